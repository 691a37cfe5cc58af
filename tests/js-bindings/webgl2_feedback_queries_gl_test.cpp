// Transform feedback, fence syncs and queries of the WebGL 2 context from script on a real engine
// and Mesa's GL ES 3: a capture of computed values read back from its buffer with the count of a
// primitives query, the captured varyings, the objects' is-tests and bindings, the fence waits,
// the active-query slots (a begin GL would refuse leaves them alone), and a table of the messages
// of every method here.
#include <GLES3/gl3.h>
#include <android/log.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "js-bindings/webgl_program_script.h"
#include "support/gl/webgl_warnings.h"
#include "vantri/platform/log_record.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vantri_test::kWebGL2Warning;
using vantri_test::webglCountWarning;
using vantri_test::webglInvalid;
using vantri_test::webglTypeWarning;

namespace {

constexpr char kCaptureVertex[] =
    "#version 300 es\n"
    "layout(location = 0) in float x;\n"
    "out float y;\n"
    "void main() { y = x * 2.0 + 1.0; gl_Position = vec4(0.0, 0.0, 0.0, 1.0); gl_PointSize = 1.0; }\n";
constexpr char kCaptureFragment[] =
    "#version 300 es\n"
    "precision mediump float;\n"
    "out vec4 c;\n"
    "void main() { c = vec4(1.0); }\n";

class WebGL2FeedbackQueriesTest : public vantri_test::WebGLProgramScriptTest {
 protected:
  const char* contextKind() const override { return "webgl2"; }

  void SetUp() override {
    WebGLProgramScriptTest::SetUp();
    // `cp` captures y in separate mode; link() links, so the varyings are declared first.
    eval("function linkCapture(names, mode) {"
         "  var v = gl.createShader(0x8B31), f = gl.createShader(0x8B30);"
         "  gl.shaderSource(v, " + quoted(kCaptureVertex) + "); gl.compileShader(v);"
         "  gl.shaderSource(f, " + quoted(kCaptureFragment) + "); gl.compileShader(f);"
         "  var q = gl.createProgram(); gl.attachShader(q, v); gl.attachShader(q, f);"
         "  gl.bindAttribLocation(q, 0, 'x'); gl.transformFeedbackVaryings(q, names, mode); gl.linkProgram(q);"
         "  return q;"
         "}"
         "var cp = linkCapture(['y'], 0x8C8D);"
         "function show(v) {"
         "  if (ArrayBuffer.isView(v)) return v.constructor.name + '[' + Array.prototype.join.call(v) + ']';"
         "  if (v instanceof WebGLActiveInfo) return 'WebGLActiveInfo(' + v.name + ',' + v.type + ',' + v.size + ')';"
         "  return v === null ? 'null' : typeof v + ':' + v;"
         "}");
    ASSERT_EQ(text("gl.getProgramParameter(cp, 0x8B82)"), "true") << text("gl.getProgramInfoLog(cp)");
    warnings();
  }
  static std::string invalid(const char* method, const char* message) {
    return webglInvalid(method, message, kWebGL2Warning);
  }
  static std::string type(const char* param, const char* typeName) {
    return webglTypeWarning(param, typeName, kWebGL2Warning);
  }
};

TEST_F(WebGL2FeedbackQueriesTest, ACaptureGivesItsValuesItsCountAndFeedsASecondPass) {
  eval("var input = gl.createBuffer(); gl.bindBuffer(0x8892, input);"
       "gl.bufferData(0x8892, new Float32Array([0, 1, 2, 3]), 0x88E4);"
       "gl.vertexAttribPointer(0, 1, 0x1406, false, 0, 0); gl.enableVertexAttribArray(0);"
       "var out = gl.createBuffer(); gl.bindBuffer(0x8C8E, out); gl.bufferData(0x8C8E, 16, 0x88E5);"
       "gl.bindBuffer(0x8C8E, null);"
       "var tf = gl.createTransformFeedback(); gl.bindTransformFeedback(0x8E22, tf);"
       "gl.bindBufferBase(0x8C8E, 0, out);"
       "var q = gl.createQuery(); gl.useProgram(cp); gl.enable(0x8C89);"
       "gl.beginQuery(0x8C88, q); gl.beginTransformFeedback(0);"
       "var during = gl.getQuery(0x8C88, 0x8865) === q;"
       "gl.drawArrays(0, 0, 4); gl.endTransformFeedback(); gl.endQuery(0x8C88); gl.disable(0x8C89);"
       "gl.bindTransformFeedback(0x8E22, null);"
       "var got = new Float32Array(4); gl.bindBuffer(0x8C8E, out); gl.getBufferSubData(0x8C8E, 0, got);"
       "gl.bindBuffer(0x8C8E, null);");
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), 0);
  EXPECT_EQ(text("show(got)"), "Float32Array[1,3,5,7]");
  EXPECT_EQ(text("String(during)"), "true");
  EXPECT_EQ(text("show(gl.getQuery(0x8C88, 0x8865))"), "null");
  EXPECT_EQ(text("gl.finish(); show(gl.getQueryParameter(q, 0x8867))"), "boolean:true");
  EXPECT_EQ(text("show(gl.getQueryParameter(q, 0x8866))"), "number:4");
  // The captured values feed a second capture: 2y + 1 of each.
  eval("var out2 = gl.createBuffer(); gl.bindBuffer(0x8C8E, out2); gl.bufferData(0x8C8E, 16, 0x88E5);"
       "gl.bindBuffer(0x8C8E, null);"
       "gl.bindBuffer(0x8892, out); gl.vertexAttribPointer(0, 1, 0x1406, false, 0, 0);"
       "gl.bindTransformFeedback(0x8E22, tf); gl.bindBufferBase(0x8C8E, 0, out2); gl.enable(0x8C89);"
       "gl.beginTransformFeedback(0); gl.drawArrays(0, 0, 4); gl.endTransformFeedback(); gl.disable(0x8C89);"
       "gl.bindTransformFeedback(0x8E22, null);"
       "gl.bindBuffer(0x8C8E, out2); gl.getBufferSubData(0x8C8E, 0, got); gl.bindBuffer(0x8C8E, null);");
  EXPECT_EQ(number("gl.getError()"), 0);
  EXPECT_EQ(text("show(got)"), "Float32Array[3,7,11,15]");
  // The varying as GL captures it.
  EXPECT_EQ(text("show(gl.getTransformFeedbackVarying(cp, 0))"), "WebGLActiveInfo(y,5126,1)");
  EXPECT_EQ(text("show(gl.getTransformFeedbackVarying(cp, 1))"), "null");
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_VALUE);  // GL's for the index past them
  EXPECT_EQ(text("show(gl.getTransformFeedbackVarying(link(vertexSource, fragmentSource), 0))"), "null");
  EXPECT_EQ(text("[gl.isTransformFeedback(tf), gl.isTransformFeedback(null), gl.isTransformFeedback({}),"
                 " gl.isTransformFeedback(q)].join()"),
            "true,false,false,false");
}

TEST_F(WebGL2FeedbackQueriesTest, VaryingListsAreNamesOfAnyElements) {
  // Names of any element type; the list is declared, so the link fails for names the shader has
  // not, and succeeds again for an empty one.
  eval("var bad = linkCapture(['y', 5], 0x8C8C);");
  EXPECT_EQ(text("gl.getProgramParameter(bad, 0x8B82)"), "false");
  EXPECT_THAT(text("gl.getProgramInfoLog(bad)"), ::testing::HasSubstr("5"));
  EXPECT_EQ(text("gl.getProgramParameter(linkCapture([], 0x8C8D), 0x8B82)"), "true");
  EXPECT_EQ(text("gl.getProgramParameter(linkCapture(new Int8Array(0), 0x8C8D), 0x8B82)"), "true");
  EXPECT_THAT(warnings(), IsEmpty());
}

TEST_F(WebGL2FeedbackQueriesTest, FencesSignalAfterFinish) {
  EXPECT_EQ(text("var s = gl.fenceSync(0x9117, 0); [s instanceof WebGLSync, typeof s._id, gl.isSync(s)].join()"),
            "true,number,true");
  eval("gl.finish()");
  const double status = number("gl.clientWaitSync(s, 0, 0)");
  EXPECT_TRUE(status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED) << status;
  EXPECT_EQ(number("gl.getSyncParameter(s, 0x9114)"), GL_SIGNALED);
  EXPECT_EQ(number("gl.getSyncParameter(s, 0x9112)"), GL_SYNC_FENCE);
  // A time-out beyond 32 bits waits at most 4294967295 ns; this fence has signalled already.
  EXPECT_EQ(number("gl.clientWaitSync(s, 1, 1e12)"), GL_ALREADY_SIGNALED);
  EXPECT_EQ(number("gl.getError()"), 0);
  // A server-side wait takes TIMEOUT_IGNORED (-1), the one time-out GL accepts for it.
  eval("gl.waitSync(s, 0, -1)");
  EXPECT_EQ(number("gl.getError()"), 0);
  eval("gl.waitSync(s, 0, 0)");
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_VALUE);
  eval("gl.deleteSync(s)");
  EXPECT_EQ(text("String(gl.isSync(s))"), "false");
  EXPECT_THAT(warnings(), IsEmpty());
}

TEST_F(WebGL2FeedbackQueriesTest, QuerySlotsNameOnlyWhatGLBegan) {
  eval("var q1 = gl.createQuery(), q2 = gl.createQuery();");
  EXPECT_EQ(text("show(gl.getQuery(0x8C2F, 0x8865))"), "null");
  eval("gl.beginQuery(0x8D6A, q1);");
  EXPECT_EQ(text("[gl.getQuery(0x8C2F, 0x8865) === q1, gl.getQuery(0x8D6A, 0x8865) === q1,"
                 " gl.getQuery(0x8C88, 0x8865), gl.getQuery(0x8892, 0x8865), gl.isQuery(q1)].join()"),
            "true,true,,,true");
  // A second begin on the busy occlusion slot: refused, the slot keeps q1, GL is not asked.
  eval("gl.beginQuery(0x8C2F, q2)");
  EXPECT_THAT(warnings(), ElementsAre(invalid("beginQuery", "a query is already active for target, or the query is "
                                                            "of another target")));
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION);
  EXPECT_EQ(number("gl.getError()"), 0);
  EXPECT_EQ(text("String(gl.getQuery(0x8C2F, 0x8865) === q1)"), "true");
  // q1 active: it cannot begin for the primitives target too.
  eval("gl.beginQuery(0x8C88, q1)");
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION);
  EXPECT_EQ(text("show(gl.getQuery(0x8C88, 0x8865))"), "null");
  warnings();
  // An end for the other occlusion target is logged, leaves the slot and still reaches GL.
  vantri::platform::LogRecord::clear();
  eval("gl.endQuery(0x8C2F)");
  EXPECT_EQ(vantri::platform::LogRecord::count(ANDROID_LOG_ERROR, "rt_web_gl", "target query is not active"), 1u);
  EXPECT_EQ(text("String(gl.getQuery(0x8D6A, 0x8865) === q1)"), "true");
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION);
  eval("gl.endQuery(0x8D6A)");
  EXPECT_EQ(text("show(gl.getQuery(0x8D6A, 0x8865))"), "null");
  EXPECT_EQ(text("gl.finish(); show(gl.getQueryParameter(q1, 0x8867))"), "boolean:true");
  EXPECT_EQ(text("show(gl.getQueryParameter(q1, 0x8866))"), "number:0");  // nothing drawn
  EXPECT_EQ(text("show(gl.getQueryParameter(q1, 0))"), "null");
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_ENUM);  // GL was asked and refused
  // q1 was begun for the conservative target: GL refuses it for the other one.
  eval("gl.beginQuery(0x8C2F, q1)");
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION);
  EXPECT_EQ(text("show(gl.getQuery(0x8C2F, 0x8865))"), "null");
  // q2 begins now; deleting it empties the slot.
  eval("gl.beginQuery(0x8C2F, q2); gl.deleteQuery(q2)");
  EXPECT_EQ(text("show(gl.getQuery(0x8C2F, 0x8865))"), "null");
  EXPECT_EQ(text("String(gl.isQuery(q2))"), "false");
  warnings();
}

// The messages of the methods here: one per failing call, in the formats of the WebGL 2 class
// (the delete methods warn as the shared ones do); a record that is no live object of its class
// is INVALID_OPERATION and reaches no native operation.
TEST_F(WebGL2FeedbackQueriesTest, MessagesNameTheFirstFailingArgument) {
  eval("var q = gl.createQuery(), tf = gl.createTransformFeedback(), s = gl.fenceSync(0x9117, 0);"
       "var goneTf = gl.createTransformFeedback(); gl.deleteTransformFeedback(goneTf);"
       "var goneSync = gl.fenceSync(0x9117, 0); gl.deleteSync(goneSync);"
       "var sparse = []; sparse.length = 4000000000; var r;");
  warnings();
  struct Case {
    const char* call;
    std::vector<std::string> warnings;
    int error;
    const char* result;
  };
  const std::string dead = "null object, or attempt to use a deleted object";
  const char* const kNone = "undefined:undefined";
  const Case cases[] = {
      // Transform feedback.
      {"gl.beginTransformFeedback()", {webglCountWarning("beginTransformFeedback", 1, 0, kWebGL2Warning)}, 0, kNone},
      {"gl.beginTransformFeedback('0')", {type("primitiveMode", "number")}, 0, kNone},
      {"gl.bindTransformFeedback(0x8E22)", {webglCountWarning("bindTransformFeedback", 2, 1, kWebGL2Warning)}, 0,
       kNone},
      {"gl.bindTransformFeedback(0x8E22, 'x')", {type("transformFeedback", "WebGLTransformFeedback")}, 0, kNone},
      {"gl.bindTransformFeedback(0x8E22, q)", {invalid("bindTransformFeedback", dead.c_str())}, GL_INVALID_OPERATION,
       kNone},
      {"gl.bindTransformFeedback(0x8E22, goneTf)", {invalid("bindTransformFeedback", dead.c_str())},
       GL_INVALID_OPERATION, kNone},
      {"gl.isTransformFeedback()", {webglCountWarning("isTransformFeedback", 1, 0, kWebGL2Warning)}, 0, kNone},
      {"gl.isTransformFeedback(3)", {type("transformFeedback", "WebGLTransformFeedback")}, 0, kNone},
      {"gl.deleteTransformFeedback(3)", {webglTypeWarning("transformFeedback", "WebGLTransformFeedback")}, 0, kNone},
      {"gl.getTransformFeedbackVarying(null, 0)", {type("program", "WebGLProgram")}, 0, kNone},
      {"gl.getTransformFeedbackVarying(cp, '0')", {type("index", "number")}, 0, kNone},
      {"gl.getTransformFeedbackVarying({}, 0)", {invalid("getTransformFeedbackVarying", dead.c_str())},
       GL_INVALID_OPERATION, "null"},
      {"gl.transformFeedbackVaryings(cp, ['y'])",
       {webglCountWarning("transformFeedbackVaryings", 3, 2, kWebGL2Warning)}, 0, kNone},
      {"gl.transformFeedbackVaryings(cp, 'y', 0x8C8C)", {type("varyings", "sequence<DOMString>")}, 0, kNone},
      {"gl.transformFeedbackVaryings(cp, {}, 0x8C8C)", {type("varyings", "sequence<DOMString>")}, 0, kNone},
      {"gl.transformFeedbackVaryings(cp, ['y'], '0')", {type("bufferMode", "number")}, 0, kNone},
      {"gl.transformFeedbackVaryings(tf, ['y'], 0x8C8C)", {invalid("transformFeedbackVaryings", dead.c_str())},
       GL_INVALID_OPERATION, kNone},
      {"gl.transformFeedbackVaryings(cp, sparse, 0x8C8C)", {invalid("transformFeedbackVaryings", "too many varyings")},
       GL_INVALID_VALUE, kNone},
      // Syncs.
      {"gl.fenceSync(0x9117)", {webglCountWarning("fenceSync", 2, 1, kWebGL2Warning)}, 0, kNone},
      {"gl.fenceSync(0x9117, false)", {type("flags", "number")}, 0, kNone},
      {"gl.clientWaitSync(null, 0, 0)", {type("sync", "WebGLSync")}, 0, kNone},
      {"gl.clientWaitSync(s, 0)", {webglCountWarning("clientWaitSync", 3, 2, kWebGL2Warning)}, 0, kNone},
      {"gl.clientWaitSync(s, 0, '0')", {type("timeout", "number")}, 0, kNone},
      {"gl.clientWaitSync({}, 0, 0)", {invalid("clientWaitSync", dead.c_str())}, GL_INVALID_OPERATION,
       "number:37149"},
      {"gl.clientWaitSync(goneSync, 0, 0)", {invalid("clientWaitSync", dead.c_str())}, GL_INVALID_OPERATION,
       "number:37149"},
      {"gl.clientWaitSync(q, 0, 0)", {invalid("clientWaitSync", dead.c_str())}, GL_INVALID_OPERATION, "number:37149"},
      {"gl.waitSync(s, 'x', 0)", {type("flags", "number")}, 0, kNone},
      {"gl.waitSync(tf, 0, 0)", {invalid("waitSync", dead.c_str())}, GL_INVALID_OPERATION, kNone},
      {"gl.getSyncParameter(s, null)", {type("pName", "number")}, 0, kNone},
      {"gl.getSyncParameter(goneSync, 0x9114)", {invalid("getSyncParameter", dead.c_str())}, GL_INVALID_OPERATION,
       "null"},
      {"gl.isSync('s')", {type("sync", "WebGLSync")}, 0, kNone},
      {"gl.isSync(q)", {}, 0, "boolean:false"},
      {"gl.deleteSync(1)", {webglTypeWarning("sync", "WebGLSync")}, 0, kNone},
      // Queries.
      {"gl.beginQuery(0x8C2F, null)", {type("query", "WebGLQuery")}, 0, kNone},
      {"gl.beginQuery(0x8C2F)", {webglCountWarning("beginQuery", 2, 1, kWebGL2Warning)}, 0, kNone},
      {"gl.beginQuery(0x8C2F, {})", {invalid("beginQuery", dead.c_str())}, GL_INVALID_OPERATION, kNone},
      {"gl.beginQuery(0x8C2F, tf)", {invalid("beginQuery", dead.c_str())}, GL_INVALID_OPERATION, kNone},
      {"gl.endQuery()", {webglCountWarning("endQuery", 1, 0, kWebGL2Warning)}, 0, kNone},
      {"gl.getQuery(0x8C2F)", {webglCountWarning("getQuery", 2, 1, kWebGL2Warning)}, 0, kNone},
      {"gl.getQuery(0x8C2F, '1')", {type("pname", "number")}, 0, kNone},
      {"gl.getQueryParameter(null, 0x8866)", {type("query", "WebGLQuery")}, 0, kNone},
      {"gl.getQueryParameter({}, 0x8866)", {invalid("getQueryParameter", dead.c_str())}, GL_INVALID_OPERATION,
       "null"},
      {"gl.isQuery(7)", {type("query", "WebGLQuery")}, 0, kNone},
      {"gl.isQuery(null)", {}, 0, "boolean:false"},
      {"gl.isQuery(gl.createBuffer())", {}, 0, "boolean:false"},
      {"gl.deleteQuery('q')", {webglTypeWarning("query", "WebGLQuery")}, 0, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    eval(std::string("r = ") + c.call);
    EXPECT_EQ(warnings(), c.warnings);
    EXPECT_EQ(number("gl.getError()"), c.error);
    EXPECT_EQ(text("show(r)"), c.result);
  }
  // The refused calls bound nothing and began nothing.
  EXPECT_EQ(text("[gl.getParameter(0x8E25), gl.getQuery(0x8C2F, 0x8865)].join()"), ",");
}

}  // namespace
