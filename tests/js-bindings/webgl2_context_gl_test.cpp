// The WebGL 2 context from script on a real engine and Mesa's GL ES 3: its classes and method
// table, the draws checked as WebGL 1 draws are (per-instance attributes against their
// instances, drawRangeElements' indices within start..end), vertex arrays, the integer
// attributes, the buffer methods' ranges and element-array rules, getParameter's own names,
// the indexed queries and readPixels' destinations.
#include <GLES3/gl3.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/WebGLTables.h"
#include "graphics/WebGL_Impl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/webgl_program_script.h"
#include "support/gl/webgl_warnings.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vantri_test::kWebGL2Warning;
using vantri_test::webglCountWarning;
using vantri_test::webglInvalid;
using vantri_test::webglTypeWarning;

namespace {

// A position per vertex (0), an offset per instance (1) and an integer colour per instance (2).
constexpr char kInstancedVertex[] =
    "#version 300 es\n"
    "layout(location = 0) in vec2 position;\n"
    "layout(location = 1) in vec2 offset;\n"
    "layout(location = 2) in uvec4 colour;\n"
    "flat out uvec4 v_colour;\n"
    "void main() { v_colour = colour; gl_Position = vec4(position + offset, 0.0, 1.0); }\n";
// Integer outputs cannot be interpolated, so v_colour is declared flat on both sides of the link.
// Dividing by 255 turns a colour byte of 255 into 1.0. GLSL ES 3.00 has no default float precision
// in fragment shaders, hence the precision line.
constexpr char kInstancedFragment[] =
    "#version 300 es\n"
    "precision mediump float;\n"
    "flat in uvec4 v_colour;\n"
    "layout(location = 0) out vec4 fragment;\n"
    "void main() { fragment = vec4(v_colour) / 255.0; }\n";

// Fixture for the tests below: a linked program whose three attributes have different step rates,
// four buffers holding its data, and a script function reset(). The script names prog, vb, ib, cb,
// eb and reset are globals that the test bodies use directly, so renaming one here breaks their
// strings.
class WebGL2ContextTest : public vantri_test::WebGLProgramScriptTest {
 protected:
  using Outcome = CallOutcome;

  // The same kind string is passed to webgl_supported_extensions in the getParameter test, so the
  // two must stay equal for the extension lists to match.
  const char* contextKind() const override { return "webgl2"; }

  // The buffer sizes decide which draws pass. Six floats in vb make three vec2 vertices, four
  // floats in ib two offsets, and eight bytes in cb two colours. reset() rebinds these buffers but
  // does not refill them, so a case that replaces a buffer's data leaves it replaced for the cases
  // after it.
  void SetUp() override {
    // The base set-up runs first because the script below already needs gl and link(), which this
    // class does not define. reset() also calls getError until it answers 0, since GL keeps an
    // error until it is read and an old one would be charged to the next case.
    WebGLProgramScriptTest::SetUp();
    // Three vertices, two instances of offsets and colours, and the indices [0, 1, 2, 2, 1, 0, 0, 1, 5];
    // reset() puts the state of a draw that passes back (the divisors at 1, in the default
    // vertex array).
    eval("var prog = link(" + quoted(kInstancedVertex) + ", " + quoted(kInstancedFragment) + ");"
         "var vb = gl.createBuffer(), ib = gl.createBuffer(), cb = gl.createBuffer(), eb = gl.createBuffer();"
         "gl.bindBuffer(0x8892, vb); gl.bufferData(0x8892, new Float32Array([-1, -1, 1, -1, 0, 1]), 0x88E4);"
         "gl.bindBuffer(0x8892, ib); gl.bufferData(0x8892, new Float32Array([0, 0, 0.5, 0]), 0x88E4);"
         "gl.bindBuffer(0x8892, cb); gl.bufferData(0x8892, new Uint8Array([255, 0, 0, 255, 0, 255, 0, 255]), 0x88E4);"
         "gl.bindBuffer(0x8893, eb);"
         "gl.bufferData(0x8893, new Uint16Array([0, 1, 2, 2, 1, 0, 0, 1, 5]), 0x88E4);"
         "function reset() {"
         "  gl.bindVertexArray(null); gl.useProgram(prog); gl.bindBuffer(0x8893, eb);"
         "  gl.bindBuffer(0x8892, vb); gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 0);"
         "  gl.bindBuffer(0x8892, ib); gl.vertexAttribPointer(1, 2, 0x1406, false, 0, 0);"
         "  gl.bindBuffer(0x8892, cb); gl.vertexAttribIPointer(2, 4, 0x1401, 0, 0);"
         "  gl.vertexAttribDivisor(1, 1); gl.vertexAttribDivisor(2, 1);"
         "  for (var i = 0; i < 3; ++i) gl.enableVertexAttribArray(i);"
         "  while (gl.getError() !== 0) {}"
         "}");
    // A fatal assertion here keeps the test body from running with an unlinked program, where the
    // draws would fail for an unrelated reason. The info log is printed with the failure.
    ASSERT_EQ(text("gl.getProgramParameter(prog, 0x8B82)"), "true") << text("gl.getProgramInfoLog(prog)");
    // Discards what the set-up may have logged, so that a test's first warnings() call returns
    // that test's warnings alone.
    warnings();
  }

  // Binds the WebGL 2 class to webglInvalid, so the expectations below name just the method and
  // the message.
  static std::string invalid(const char* method, const char* message) {
    return webglInvalid(method, message, kWebGL2Warning);
  }
};

// The count is taken from the prototype's own function properties, with constructor left out.
// Adding or removing a script method changes it, so the number has to be updated along with the
// method table.
TEST_F(WebGL2ContextTest, ClassesCarryTheWholeMethodTableAndRefuseConstruction) {
  // 236 methods, of which the 103 shared ones carry the callbacks of WebGLRenderingContext's.
  EXPECT_EQ(number("Object.getOwnPropertyNames(WebGL2RenderingContext.prototype).filter(function (n) {"
                   "  return n !== 'constructor' && typeof WebGL2RenderingContext.prototype[n] === 'function';"
                   "}).length"),
            236);
  // The two prototypes share no function object for bindBuffer, and WebGL2RenderingContext does
  // not inherit from WebGLRenderingContext. That is why the last instanceof is false although both
  // classes offer the shared methods.
  EXPECT_EQ(text("var p1 = WebGLRenderingContext.prototype, p2 = WebGL2RenderingContext.prototype;"
                 "[typeof p2.activeTexture, p1.bindBuffer !== p2.bindBuffer, 'drawArraysInstanced' in p1,"
                 " typeof p2.drawArraysInstanced, Object.getPrototypeOf(p2) === Object.prototype,"
                 " gl instanceof WebGL2RenderingContext, gl instanceof WebGLRenderingContext].join()"),
            "function,true,false,function,true,true,false");
  // A shared method warns as WebGLRenderingContext's, an own one as WebGL2RenderingContext's.
  eval("gl.deleteVertexArray(5); gl.isVertexArray(5)");
  EXPECT_THAT(warnings(), ElementsAre(webglTypeWarning("vertexArray", "WebGLVertexArrayObject"),
                                      webglTypeWarning("vertexArray", "WebGLVertexArrayObject", kWebGL2Warning)));
  for (const char* name :
       {"WebGLQuery", "WebGLSampler", "WebGLSync", "WebGLTransformFeedback", "WebGLVertexArrayObject"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(text(std::string("Object.getPrototypeOf(") + name + ".prototype) === WebGLObject.prototype"), "true");
  }
  // WebGL2RenderingContext joins this list but not the one above, because its prototype sits
  // directly under Object.prototype rather than WebGLObject's.
  for (const char* name : {"WebGLQuery", "WebGLSampler", "WebGLSync", "WebGLTransformFeedback",
                           "WebGLVertexArrayObject", "WebGL2RenderingContext"}) {
    SCOPED_TRACE(name);
    // The caught value is returned as it is and compared as text. A TypeError would read
    // "TypeError: Illegal constructor", so the match also fixes that what is thrown converts to
    // the bare message.
    EXPECT_EQ(text(std::string("(function () { try { new ") + name + "(); return 'made'; } catch (e) { return e; } })()"),
              "Illegal constructor");
  }
  // The objects the methods make are of the five classes, under WebGLObject.
  EXPECT_EQ(text("[gl.createQuery() instanceof WebGLQuery, gl.createSampler() instanceof WebGLSampler,"
                 " gl.createTransformFeedback() instanceof WebGLTransformFeedback,"
                 " gl.createVertexArray() instanceof WebGLObject, gl.getError()].join()"),
            "true,true,true,true,0");
}

// Each case sets up at most a small change to the passing state, draws once, and is judged by
// three things: the warnings logged, whether the draw went through, and the GL error left behind.
TEST_F(WebGL2ContextTest, DrawsAreCheckedAsWebGL1DrawsAre) {
  struct Case {
    const char* call;
    const char* method;
    const char* message;  // null: the draw passes
    int error;
  };
  // Indices take two bytes, so offset 12 skips six of them and reads 0, 1, 5, where 5 is past the
  // three vertices. A divisor of 2 makes five instances read elements 0, 0, 1, 1, 2, one more than
  // the buffers hold. Offset 4294967294 is -2 as a signed 32-bit number and is refused, while -2
  // itself passes. A start..end of 0..5 does not excuse index 5: the vertex check still applies. A
  // count of 0 counts as a draw that went through.
  const Case cases[] = {
      {"gl.drawArraysInstanced(4, 0, 3, 2)", "drawArraysInstanced", nullptr, 0},
      // Two instances of offsets and colours: a third reads past them.
      {"gl.drawArraysInstanced(4, 0, 3, 3)", "drawArraysInstanced", "attempt to access out of range vertices",
       GL_INVALID_OPERATION},
      // With divisor 2, four instances read two elements.
      {"gl.vertexAttribDivisor(1, 2); gl.vertexAttribDivisor(2, 2); gl.drawArraysInstanced(4, 0, 3, 4)",
       "drawArraysInstanced", nullptr, 0},
      {"gl.vertexAttribDivisor(1, 2); gl.vertexAttribDivisor(2, 2); gl.drawArraysInstanced(4, 0, 3, 5)",
       "drawArraysInstanced", "attempt to access out of range vertices", GL_INVALID_OPERATION},
      {"gl.drawArraysInstanced(4, 1, 3, 1)", "drawArraysInstanced", "attempt to access out of range vertices",
       GL_INVALID_OPERATION},
      {"gl.drawArraysInstanced(4, 0, 3, -1)", "drawArraysInstanced", "primCount < 0", GL_INVALID_VALUE},
      {"gl.useProgram(null); gl.drawArraysInstanced(4, 0, 3, 1)", "drawArraysInstanced",
       "no valid shader program in use", GL_INVALID_OPERATION},
      // drawArrays draws one instance: the per-instance attributes hold it.
      {"gl.drawArrays(4, 0, 3)", "drawArrays", nullptr, 0},
      {"gl.drawArrays(4, 0, 4)", "drawArrays", "attempt to access out of range vertices", GL_INVALID_OPERATION},
      {"gl.drawArrays(4, -1, 3)", "drawArrays", "first < 0", GL_INVALID_VALUE},
      {"gl.drawElementsInstanced(4, 6, 0x1403, 0, 2)", "drawElementsInstanced", nullptr, 0},
      {"gl.drawElementsInstanced(4, 6, 0x1403, 0, 3)", "drawElementsInstanced",
       "attempt to access out of range vertices", GL_INVALID_OPERATION},
      {"gl.drawElementsInstanced(4, 3, 0x1403, 12, 1)", "drawElementsInstanced",
       "attempt to access out of range vertices", GL_INVALID_OPERATION},
      {"gl.drawElementsInstanced(4, 6, 0x1403, 0, -1)", "drawElementsInstanced", "primCount < 0", GL_INVALID_VALUE},
      {"gl.drawElements(4, 6, 0x1403, 0)", "drawElements", nullptr, 0},
      {"gl.drawElements(4, 9, 0x1403, 0)", "drawElements", "attempt to access out of range vertices",
       GL_INVALID_OPERATION},
      {"gl.drawElements(4, 3, 0x1403, 4294967294)", "drawElements", "offset < 0", GL_INVALID_VALUE},
      // A negative offset converts to 0.
      {"gl.drawElements(4, 6, 0x1403, -2)", "drawElements", nullptr, 0},
      // drawRangeElements: the indices 0..2 of the first six, within start..end or not.
      {"gl.drawRangeElements(4, 0, 2, 6, 0x1403, 0)", "drawRangeElements", nullptr, 0},
      {"gl.drawRangeElements(4, 0, 5, 6, 0x1403, 0)", "drawRangeElements", nullptr, 0},
      {"gl.drawRangeElements(4, 1, 2, 6, 0x1403, 0)", "drawRangeElements", "attempt to access out of range vertices",
       GL_INVALID_OPERATION},
      {"gl.drawRangeElements(4, 0, 1, 6, 0x1403, 0)", "drawRangeElements", "attempt to access out of range vertices",
       GL_INVALID_OPERATION},
      {"gl.drawRangeElements(4, 2, 1, 6, 0x1403, 0)", "drawRangeElements", "end < start", GL_INVALID_VALUE},
      {"gl.drawRangeElements(4, 0, 5, 3, 0x1403, 12)", "drawRangeElements", "attempt to access out of range vertices",
       GL_INVALID_OPERATION},
      {"gl.bindBuffer(0x8893, null); gl.drawRangeElements(4, 0, 2, 3, 0x1403, 0)", "drawRangeElements", "no buffer",
       GL_INVALID_OPERATION},
      {"gl.drawRangeElements(4, 0, 2, 0, 0x1403, 0)", "drawRangeElements", nullptr, 0},
  };
  // Cases unbind the program, change divisors and drop the element buffer, and later cases are
  // expected to pass, so none may depend on the state the previous one left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // One call yields warnings, error and drew together, so the three expectations below describe
    // the same draw.
    const Outcome o = attempt(c.call);
    if (c.message == nullptr) {
      EXPECT_THAT(o.warnings, IsEmpty());
      EXPECT_TRUE(o.drew);
    } else {
      // ElementsAre with one matcher demands exactly one warning. A refused draw that also logged
      // a second message would fail here.
      EXPECT_THAT(o.warnings, ElementsAre(invalid(c.method, c.message)));
      EXPECT_FALSE(o.drew);
    }
    // Checked for passing draws too, where the expected error is 0, so a draw that got past the
    // checks but was then rejected by GL is also caught.
    EXPECT_EQ(o.error, c.error);
  }
}

// Pins the exact warning text for wrong argument counts, wrong types and refused values. The text
// is not uniform: the last argument of drawArraysInstanced is instanceCount when its type is
// wrong, but primCount in the message for a negative value.
TEST_F(WebGL2ContextTest, CountAndTypeWarningsNameTheWebGL2Class) {
  // The warning is a std::string because it is built by the helpers when the table is initialised,
  // unlike the plain literals of the other tables.
  struct Case {
    const char* call;
    std::string warning;
  };
  // The vertexAttribI4iv and vertexAttribI4uiv rows separate two kinds of refusal. A number or a
  // bare ArrayBuffer is a type warning, while an array or typed array of three elements has an
  // accepted type but too few values, so it is an invalid array.
  const Case cases[] = {
      {"gl.drawArrays('4', 0, 3)", webglTypeWarning("mode", "number", kWebGL2Warning)},
      {"gl.drawArrays(4, 0)", webglCountWarning("drawArrays", 3, 2, kWebGL2Warning)},
      {"gl.drawRangeElements(4, 0, 2, 3, 0x1403)", webglCountWarning("drawRangeElements", 6, 5, kWebGL2Warning)},
      {"gl.drawArraysInstanced(4, 0, 3, true)", webglTypeWarning("instanceCount", "number", kWebGL2Warning)},
      {"gl.vertexAttribDivisor(99, 1)", invalid("vertexAttribDivisor", "index out of range")},
      {"gl.isVertexArray(5)", webglTypeWarning("vertexArray", "WebGLVertexArrayObject", kWebGL2Warning)},
      {"gl.bindVertexArray('v')", webglTypeWarning("vertexArray", "WebGLVertexArrayObject", kWebGL2Warning)},
      {"gl.vertexAttribI4iv(0, 5)", webglTypeWarning("values", "Int32Array", kWebGL2Warning)},
      {"gl.vertexAttribI4uiv(0, new ArrayBuffer(16))", webglTypeWarning("values", "Uint32Array", kWebGL2Warning)},
      {"gl.vertexAttribI4iv(0, [1, 2, 3])", invalid("vertexAttribI4iv", "invalid array")},
      {"gl.vertexAttribI4uiv(0, new Uint32Array(3))", invalid("vertexAttribI4uiv", "invalid array")},
      {"gl.vertexAttribIPointer(0, 4, 0x1401, 0)", webglCountWarning("vertexAttribIPointer", 5, 4, kWebGL2Warning)},
      {"gl.bufferData(0x8892, {}, 0x88E4)", webglTypeWarning("data", "ArrayBufferView", kWebGL2Warning)},
      {"gl.bufferData(0x8892, 8, 0x88E4, '1')", webglTypeWarning("offset", "number", kWebGL2Warning)},
      {"gl.bufferSubData(0x8892, 0, 5)", webglTypeWarning("srcData", "ArrayBuffer", kWebGL2Warning)},
      {"gl.bufferData(0x1234, new Uint8Array(4), 0x88E4)", invalid("bufferData", "invalid target")},
      {"gl.bufferData(0x8892, new Uint8Array(4), 0x88E3)", invalid("bufferData", "invalid usage")},
      {"gl.getBufferParameter(0x8892, 0x88BC)", invalid("getBufferParameter", "invalid pName")},
      {"gl.bindBufferRange(0x8892, 0, vb, 0, 4)", invalid("bindBufferRange", "invalid target")},
      {"gl.readPixels(0, 0, 1, 1, '6408', 0x1401, new Uint8Array(4))",
       webglTypeWarning("formate", "number", kWebGL2Warning)},
      {"gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, null)", webglTypeWarning("dstData", "ArrayBufferView", kWebGL2Warning)},
      {"gl.getFragDataLocation(prog, 5)", webglTypeWarning("name", "string", kWebGL2Warning)},
      {"gl.getProgramParameter(null, 0x8B82)", webglTypeWarning("program", "WebGLProgram", kWebGL2Warning)},
      {"gl.getParameter()", webglCountWarning("getParameter", 1, 0, kWebGL2Warning)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Brings back the bindings that an earlier row may have changed, and empties the GL error
    // flag.
    eval("reset()");
    // Dropped so that the single warning expected below can only come from the call under test.
    warnings();
    eval(c.call);
    EXPECT_THAT(warnings(), ElementsAre(c.warning));
  }
  // Nothing but the refused values recorded an error, and bufferData with null says nothing.
  eval("reset(); gl.bufferData(0x8892, null, 0x88E4)");
  EXPECT_THAT(warnings(), IsEmpty());
  // reset() emptied the error flag just before, so this 0 speaks for the bufferData call with null
  // alone.
  EXPECT_EQ(number("gl.getError()"), 0);
}

// Follows one vertex array through binding, the state it holds, refusal of other objects, deletion
// and garbage collection. The steps depend on each other: v stays bound from the start until it is
// deleted.
TEST_F(WebGL2ContextTest, VertexArraysKeepTheirAttributesAndBindOnlyAsVertexArrays) {
  eval("reset(); var v = gl.createVertexArray(); gl.bindVertexArray(v);");
  // join() writes null as an empty string, so the gap in the expected text is the element buffer
  // binding. It is null because a new vertex array starts without one, even though reset() had
  // bound eb in the default vertex array.
  EXPECT_EQ(text("[gl.getParameter(0x85B5) === v, gl.isVertexArray(v), gl.isVertexArray(null),"
                 " gl.isVertexArray(vb), gl.getParameter(0x8895), v instanceof WebGLVertexArrayObject].join()"),
            "true,true,false,false,,true");
  // The element buffer and the attributes belong to the vertex array bound when they were set.
  eval("gl.bindBuffer(0x8893, eb); gl.bindBuffer(0x8892, vb); gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 0);"
       "gl.enableVertexAttribArray(0);");
  // The array's elements are evaluated left to right, and the comma expressions switch the vertex
  // array between the reads. With null bound, eb is still found because reset() bound it there;
  // going back to v finds the eb bound to v just above.
  EXPECT_EQ(text("[gl.getParameter(0x8895) === eb, (gl.bindVertexArray(null), gl.getParameter(0x85B5)),"
                 " gl.getParameter(0x8895) === eb, (gl.bindVertexArray(v), gl.getParameter(0x8895) === eb)].join()"),
            "true,,true,true");
  // The counter is compared before and after because a refused draw would leave it unchanged. In v
  // attribute 0 alone is enabled, so the six indices 0..2 are checked against the three vertices
  // of vb, without any per-instance arrays.
  const int before = static_cast<int>(draws());
  eval("gl.drawElements(4, 6, 0x1403, 0)");
  EXPECT_EQ(static_cast<int>(draws()), before + 1);

  // Any object but a vertex array is refused, and nothing changes.
  const std::string refused = invalid("bindVertexArray", "null object, or attempt to use a deleted object");
  // A buffer, a program, a plain object and an extension object stand for the wrong kinds. The "||
  // {}" is needed because getExtension answers null for that name on this context, and null is a
  // valid argument that unbinds.
  for (const char* other : {"vb", "prog", "{}", "gl.getExtension('OES_vertex_array_object') || {}"}) {
    SCOPED_TRACE(other);
    warnings();
    eval(std::string("gl.bindVertexArray(") + other + ")");
    EXPECT_THAT(warnings(), ElementsAre(refused));
    // Reading the error also clears it, so the next round starts from none.
    EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION);
    // The refused call must leave v bound, not fall back to the default vertex array.
    EXPECT_EQ(text("gl.getParameter(0x85B5) === v"), "true");
  }
  // Deleted: refused, and no longer a vertex array; the GL object goes at the next frame begin.
  const int id = static_cast<int>(number("v._id"));
  // The id was read beforehand so that the native object can still be looked up after script has
  // given v up. Unbinding first means the delete does not act on the bound vertex array.
  eval("gl.bindVertexArray(null); gl.deleteVertexArray(v)");
  // Deletion of the GL object is deferred to this point, so the native lookup below would be too
  // early without it.
  beginFrame();
  eval("gl.bindVertexArray(v)");
  EXPECT_THAT(warnings(), ElementsAre(refused));
  EXPECT_EQ(text("[gl.getError(), gl.isVertexArray(v)].join()"), "1282,false");
  // Two outcomes count as gone: the id no longer resolves, or it resolves to an entry whose kind
  // is marked free.
  EXPECT_EQ(run([&](se::ScriptEngine&) { return native().getObject(id) == nullptr ||
                                                native().getObject(id)->kind == kWebGLObjectFree; }),
            true);
  // Collected without a delete: its GL vertex array is deleted at collection, once.
  const unsigned glName = static_cast<unsigned>(run([&](se::ScriptEngine& e) {
    // The GL name is fetched while w is still referenced. After collection there would be no
    // object left to ask.
    e.evalString("var w = gl.createVertexArray(); var wid = w._id;");
    se::ScriptValue wid;
    e.globalObject()->getProperty("wid", &wid);
    return native().getObject(wid.toInt32())->glName;
  }));
  // Name 0 is GL's default vertex array, for which glIsVertexArray answers false in any case, so
  // the check after collection needs a name other than 0.
  ASSERT_NE(glName, 0u);
  // Both globals have to let go, or the script objects stay reachable. v was deleted earlier, so
  // its collection must cope with a GL object that is already gone.
  eval("w = null; v = null;");
  gc();
  gc();
  EXPECT_EQ(run([&](se::ScriptEngine&) { return glIsVertexArray(glName) == GL_TRUE; }), false);
  EXPECT_EQ(number("gl.getError()"), 0);
}

TEST_F(WebGL2ContextTest, MethodsActOnTheirOwnContextWhateverTheHolderKeeps) {
  // The extension holder without a context (none made through the canvas): the methods that the
  // holder's context used to serve act on `this`'s, which is the same one.
  run([](se::ScriptEngine& e) {
    // With the holder's pointer null, a method that still went through the holder would have no
    // context to work on, whereas one that uses its own this carries on as usual.
    _jsb_webgl_extension_holder_of(&e)->context = nullptr;
    return 0;
  });
  // Runs vertex array, copy, read-back and divisor calls in one script. The two copied bytes join
  // as "1,2", the divisor read back is 3 and the error is 0, which gives the tail "1,2,3,0" of the
  // expected text.
  EXPECT_EQ(text("var v = gl.createVertexArray(); gl.bindVertexArray(v);"
                 "var c = gl.createBuffer(); gl.bindBuffer(0x8F36, c); gl.bufferData(0x8F36, new Uint8Array([1, 2]), 0x88E4);"
                 "var d = gl.createBuffer(); gl.bindBuffer(0x8F37, d); gl.bufferData(0x8F37, 2, 0x88E4);"
                 "gl.copyBufferSubData(0x8F36, 0x8F37, 0, 0, 2); var out = new Uint8Array(2);"
                 "gl.getBufferSubData(0x8F37, 0, out);"
                 "[v instanceof WebGLVertexArrayObject, gl.isVertexArray(v), gl.getParameter(0x85B5) === v, out.join(),"
                 " (gl.vertexAttribDivisor(1, 3), gl.getVertexAttrib(1, 0x88FE)), gl.getError()].join()"),
            "true,true,true,1,2,3,0");
  EXPECT_THAT(warnings(), IsEmpty());
  // The holder is reached through the engine and is not local to this test, so its pointer is set
  // again before the fixture is taken down.
  run([this](se::ScriptEngine& e) {
    _jsb_webgl_extension_holder_of(&e)->context = &native();
    return 0;
  });
}

// Writes the current value of attribute 2 from script and reads it back from GL itself, so what is
// compared is the value GL received and not something the binding remembers.
TEST_F(WebGL2ContextTest, IntegerAttributesTakeFourValuesAndNeverReadPast) {
  // Signed and unsigned current values have separate GL queries, and the caller picks the one that
  // matches the setter it used.
  auto current = [&](bool isSigned) {
    return run([&](se::ScriptEngine&) {
      GLint v[4] = {};
      if (isSigned) {
        glGetVertexAttribIiv(2, GL_CURRENT_VERTEX_ATTRIB, v);
      } else {
        // The unsigned query writes into the same four GLints and the result is printed as signed.
        // That gives the same digits here because the unsigned values used are small.
        glGetVertexAttribIuiv(2, GL_CURRENT_VERTEX_ATTRIB, reinterpret_cast<GLuint*>(v));
      }
      return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," +
             std::to_string(v[3]);
    });
  };
  struct Case {
    const char* call;
    bool isSigned;
    const char* values;
  };
  // Array elements are converted one by one, so 7.9 becomes 7. A fifth element is ignored, since
  // four are taken. The subarray begins four bytes into its buffer, so reading from the buffer's
  // start would give 0, 21, 22, 23 instead.
  const Case cases[] = {
      {"gl.vertexAttribI4i(2, -1, 2, -3, 4)", true, "-1,2,-3,4"},
      {"gl.vertexAttribI4iv(2, [5, -6, 7.9, 8])", true, "5,-6,7,8"},
      {"gl.vertexAttribI4iv(2, new Int32Array([9, 10, 11, 12, 13]))", true, "9,10,11,12"},
      // A Float32Array's bytes are taken as they are: 1.0f is 0x3F800000.
      {"gl.vertexAttribI4iv(2, new Float32Array([1, 0, 0, 0]))", true, "1065353216,0,0,0"},
      // From the view's own first byte.
      {"gl.vertexAttribI4iv(2, new Int32Array([0, 21, 22, 23, 24]).subarray(1))", true, "21,22,23,24"},
      {"gl.vertexAttribI4ui(2, 1, 2, 3, 4)", false, "1,2,3,4"},
      {"gl.vertexAttribI4uiv(2, [4, 3, 2, 1])", false, "4,3,2,1"},
  };
  // No reset is needed between rows. Every row expects values different from those of the row
  // before it, so a call that silently did nothing would be noticed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    eval(c.call);
    EXPECT_THAT(warnings(), IsEmpty());
    EXPECT_EQ(current(c.isSigned), c.values);
  }
  // Too few values: refused, the current value stays.
  eval("gl.vertexAttribI4uiv(2, new Uint32Array([9, 9, 9]))");
  // Three elements are twelve bytes where sixteen are needed, so the call must stop before
  // anything is read from the view.
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_VALUE);
  eval("gl.vertexAttribI4iv(2, [])");
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_VALUE);
  // The last table row left 4,3,2,1, and neither refused call may have changed a part of it.
  EXPECT_EQ(current(false), "4,3,2,1");
}

// Covers offsets and lengths of the buffer methods, then the rule that element array data keeps to
// its own targets. Each row gives a call, its expected warning and error, and a script expression
// for the state afterwards.
TEST_F(WebGL2ContextTest, BufferRangesAndTheElementArrayRules) {
  // check proves the effect and not just the silence: for a refused call it shows, where it is
  // more than "true", that the earlier size or binding survived.
  struct Case {
    const char* call;
    const char* method;
    const char* message;  // null: passes
    int error;
    const char* check;  // then evaluates to "true"
  };
  // Row order matters, because reset() does not restore vb's contents: the refused rows expect the
  // size left by the row before, first 0 and later 32. An offset equal to the element count is
  // allowed and leaves nothing to upload, while one past it overflows. The copy into ib fails
  // because 8 + 16 = 24 is more than its 16 bytes. Writing one byte at 4294967295 would wrap to 0
  // in a 32-bit sum, so it must be refused as an overflow.
  const Case cases[] = {
      {"gl.bindBuffer(0x8892, vb); gl.bufferData(0x8892, new Float32Array([0,1,2,3,4,5,6,7]), 0x88E4, 8, 0)",
       "bufferData", nullptr, 0, "gl.getBufferParameter(0x8892, 0x8764) === 0"},
      {"gl.bindBuffer(0x8892, vb); gl.bufferData(0x8892, new Uint8Array(8), 0x88E4, 9)", "bufferData",
       "buffer overflow", GL_INVALID_VALUE, "gl.getBufferParameter(0x8892, 0x8764) === 0"},
      // The sized form: its offset and length are not looked at.
      {"gl.bindBuffer(0x8892, vb); gl.bufferData(0x8892, 32, 0x88E4, 100, 100)", "bufferData", nullptr, 0,
       "gl.getBufferParameter(0x8892, 0x8764) === 32"},
      {"gl.bindBuffer(0x8892, vb); gl.bufferData(0x8892, new ArrayBuffer(0), 0x88E4, 1)", "bufferData",
       "buffer overflow", GL_INVALID_VALUE, "gl.getBufferParameter(0x8892, 0x8764) === 32"},
      {"gl.bindBuffer(0x8892, vb); gl.bufferData(0x8892, new Uint8Array(0), 0x88E4)", "bufferData", nullptr, 0,
       "gl.getBufferParameter(0x8892, 0x8764) === 0"},
      {"gl.bindBuffer(0x8892, null); gl.bufferData(0x8892, 4, 0x88E4)", "bufferData", "no buffer",
       GL_INVALID_OPERATION, "true"},
      {"var u = gl.createBuffer(); gl.bindBuffer(0x8A11, u); gl.bufferData(0x8A11, new Uint8Array(16), 0x88EA)",
       "bufferData", nullptr, 0, "gl.getBufferParameter(0x8A11, 0x8765) === 0x88EA"},
      // An ArrayBuffer counts bytes, a Uint16Array elements.
      {"gl.bindBuffer(0x8892, vb); gl.bufferData(0x8892, 16, 0x88E4);"
       "gl.bufferSubData(0x8892, 0, new Uint16Array([1, 2, 3, 4]), 1, 2);"
       "gl.bufferSubData(0x8892, 8, new Uint8Array([7, 8, 9]).buffer, 2)",
       "bufferSubData", nullptr, 0,
       "(function () { var d = new Uint8Array(9); gl.getBufferSubData(0x8892, 0, d); return d.join(); })()"
       " === '2,0,3,0,0,0,0,0,9'"},
      {"gl.bindBuffer(0x8892, vb); gl.bufferSubData(0x8892, 0, new Uint16Array(4), 3, 2)", "bufferSubData",
       "buffer overflow", GL_INVALID_VALUE, "true"},
      {"gl.bindBuffer(0x8892, vb); gl.bufferSubData(0x8892, 4294967295, new Uint8Array(1))", "bufferSubData",
       "buffer overflow", GL_INVALID_VALUE, "true"},
      {"gl.bindBuffer(0x8892, vb); gl.getBufferSubData(0x8892, 0, new DataView(new ArrayBuffer(8)), 9)",
       "getBufferSubData", "buffer overflow", GL_INVALID_VALUE, "true"},
      {"gl.getBufferSubData(0x1234, 0, new Uint8Array(1))", "getBufferSubData", "invalid target", GL_INVALID_ENUM,
       "true"},
      {"gl.copyBufferSubData(0x1234, 0x8F37, 0, 0, 4)", "copyBufferSubData", "invalid read target", GL_INVALID_ENUM,
       "true"},
      {"gl.bindBuffer(0x8F36, vb); gl.bindBuffer(0x8F37, ib);"
       "gl.copyBufferSubData(0x8F36, 0x8F37, 0, 8, 16)",
       "copyBufferSubData", "buffer overflow", GL_INVALID_VALUE, "true"},
      {"gl.bindBuffer(0x8F36, vb); gl.bindBuffer(0x8F37, ib); gl.copyBufferSubData(0x8F36, 0x8F37, 0, 0, -1)",
       "copyBufferSubData", "offset or size < 0", GL_INVALID_VALUE, "true"},
      // An element array buffer keeps out of every target GL could write it through.
      {"gl.bindBufferBase(0x8C8E, 0, eb)", "bindBufferBase",
       "element array buffers can not be bound to a different target", GL_INVALID_OPERATION, "true"},
      {"gl.bindBuffer(0x8F37, eb); gl.bindBuffer(0x88EB, eb)", "bindBuffer",
       "element array buffers can not be bound to a different target", GL_INVALID_OPERATION,
       "gl.getParameter(0x88ED) === null"},
      {"gl.bindBuffer(0x8C8E, vb); gl.bindBuffer(0x8893, vb)", "bindBuffer",
       "buffers bound to non ELEMENT_ARRAY_BUFFER targets can not be bound to ELEMENT_ARRAY_BUFFER target",
       GL_INVALID_OPERATION, "gl.getParameter(0x8895) === eb"},
      {"gl.bindBufferBase(0x8A11, 0, vb)", "bindBufferBase", nullptr, 0,
       "gl.getIndexedParameter(0x8A28, 0) === vb && gl.getParameter(0x8A28) === vb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Binds eb, vb, ib and cb again, since rows leave other buffers or none on the shared targets.
    eval("reset()");
    warnings();
    eval(c.call);
    if (c.message == nullptr) {
      EXPECT_THAT(warnings(), IsEmpty());
    } else {
      EXPECT_THAT(warnings(), ElementsAre(invalid(c.method, c.message)));
    }
    // Read before the check expression, because that makes gl calls of its own and could add an
    // error.
    EXPECT_EQ(number("gl.getError()"), c.error);
    EXPECT_EQ(text(c.check), "true");
  }
}

// The vertex check of an indexed draw depends on the index values, so every way of changing the
// buffer has to be taken into account, including writes through a target other than the element
// array one.
TEST_F(WebGL2ContextTest, AnElementDrawFollowsCopiesIntoItsBuffer) {
  // eb's bytes reach a copy target: a copy of [0, 1, 7] over its first indices is seen by the
  // next draw, which then reads past the three vertices.
  const std::string draw = "gl.drawElements(4, 3, 0x1403, 0)";
  // Drawing first matters: the indices are examined once with their old values, so a result kept
  // from this draw would show as a wrong answer after the copy.
  EXPECT_TRUE(attempt(draw).drew);
  // Six bytes are three 16-bit indices, exactly the ones the draw reads. The copy happens without
  // script handing over new bytes for eb.
  eval("var src = gl.createBuffer(); gl.bindBuffer(0x8F36, src);"
       "gl.bufferData(0x8F36, new Uint16Array([0, 1, 7]), 0x88E4);"
       "gl.bindBuffer(0x8F37, eb); gl.copyBufferSubData(0x8F36, 0x8F37, 0, 0, 6);");
  const Outcome o = attempt(draw);
  EXPECT_FALSE(o.drew);
  EXPECT_THAT(o.warnings, ElementsAre(invalid("drawElements", "attempt to access out of range vertices")));
  // Byte 4 is the third index, so the 7 becomes 2 and the indices are 0, 1, 2 again. The draw must
  // recover as well as fail, this time after a bufferSubData through the copy target.
  eval("gl.bindBuffer(0x8F37, eb); gl.bufferSubData(0x8F37, 4, new Uint16Array([2]))");
  EXPECT_TRUE(attempt(draw).drew);
}

// Compares script answers with direct GL queries where the value depends on the driver, and with
// fixed text or constants where the binding decides. In the joined lists an empty entry means
// null.
TEST_F(WebGL2ContextTest, GetParameterAnswersTheWebGL2Names) {
  // Reads limits that may not fit a signed 32-bit integer. The result becomes a double because
  // that is what a script number is, and it holds any 32-bit limit exactly.
  const auto gl64 = [&](GLenum pname) {
    return run([&](se::ScriptEngine&) {
      GLint64 v = 0;
      glGetInteger64v(pname, &v);
      return static_cast<double>(v);
    });
  };
  // For limits that fit a GLint, including the negative texel offset.
  const auto gl32 = [&](GLenum pname) {
    return run([&](se::ScriptEngine&) {
      GLint v = 0;
      glGetIntegerv(pname, &v);
      return v;
    });
  };
  EXPECT_EQ(text("gl.getParameter(0x1F02)"), "WebGL 2.0");
  EXPECT_EQ(text("gl.getParameter(0x8B8C)"), "WebGL GLSL ES 3.00");
  // Checked on its own besides the comparison with GL: the limit is negative, and handling it as
  // unsigned would turn it into a huge positive number.
  EXPECT_LT(number("gl.getParameter(0x8904)"), 0);
  EXPECT_EQ(number("gl.getParameter(0x8904)"), gl32(GL_MIN_PROGRAM_TEXEL_OFFSET));
  EXPECT_EQ(number("gl.getParameter(0x8D6B)"), gl64(GL_MAX_ELEMENT_INDEX));
  EXPECT_EQ(number("gl.getParameter(0x8A30)"), gl64(GL_MAX_UNIFORM_BLOCK_SIZE));
  EXPECT_EQ(number("gl.getParameter(0x8824)"), gl32(GL_MAX_DRAW_BUFFERS));
  // This limit comes from a constant of the implementation, not from a GL query.
  EXPECT_EQ(number("gl.getParameter(0x9247)"), static_cast<double>(kWebGLMaxClientWaitTimeout));
  EXPECT_EQ(text("[typeof gl.getParameter(0x8C89), gl.getParameter(0x8825), gl.getParameter(0x8CA6),"
                 " gl.getParameter(0x8C8F), gl.getParameter(0x806A), gl.getParameter(0x8919)].join()"),
            "boolean,1029,,,,");
  EXPECT_EQ(text("gl.bindBuffer(0x8F36, vb); gl.bindBuffer(0x88EC, ib);"
                 "[gl.getParameter(0x8F36) === vb, gl.getParameter(0x88EF) === ib, gl.getParameter(0x8F37)].join()"),
            "true,true,");
  // The 3D and array textures of the active unit only.
  EXPECT_EQ(text("var t3 = gl.createTexture(), ta = gl.createTexture(); gl.bindTexture(0x806F, t3);"
                 "gl.bindTexture(0x8C1A, ta); [gl.getParameter(0x806A) === t3, gl.getParameter(0x8C1D) === ta].join()"),
            "true,true");
  // Switches the unit on the native context directly. Unit 1 has no 3D or array texture bound, so
  // both queries must now answer null although t3 and ta are still bound on unit 0.
  run([this](se::ScriptEngine&) {
    native().activeTexture(GL_TEXTURE1);
    return 0;
  });
  EXPECT_EQ(text("[gl.getParameter(0x806A), gl.getParameter(0x8C1D)].join()"), ",");
  // Goes back to unit 0 so that the remaining queries run in the usual state.
  run([this](se::ScriptEngine&) {
    native().activeTexture(GL_TEXTURE0);
    return 0;
  });
  // A draw-buffer name past the count goes to the shared body, which answers null.
  const int count = gl32(GL_MAX_DRAW_BUFFERS);
  // With a count of 8 the first name past it is 0x882D. A null converted on its own reads "null",
  // unlike the empty entries that join() makes of it.
  EXPECT_EQ(text("gl.getParameter(" + std::to_string(0x8825 + count) + ")"), "null");
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), 0);  // none of these reached GL with a name it refuses

  // The WebGL 2 extension list, and no WebGL 1-only extension.
  const std::string offered = text("gl.getSupportedExtensions().join()");
  std::string expected;
  // Builds the same comma-separated form that join() gives, with no comma before the first name.
  // The comparison therefore checks the order of the extensions as well as their names.
  for (const std::string& name : webgl_supported_extensions("webgl2")) expected += (expected.empty() ? "" : ",") + name;
  EXPECT_EQ(offered, expected);
  EXPECT_EQ(text("[gl.getExtension('OES_vertex_array_object'), gl.getExtension('ANGLE_instanced_arrays')].join()"),
            ",");
}

TEST_F(WebGL2ContextTest, IndexedAndProgramQueries) {
  // The offset a is asked from GL, because a uniform buffer range must start at a multiple of a
  // driver-dependent alignment. With 256 the range covers bytes 256 to 288 of the 512. Index 1 was
  // never bound and answers null, and so does 0x8A11, which is a bind target here and not a query
  // name; neither raises an error.
  EXPECT_EQ(text("var u = gl.createBuffer(); gl.bindBuffer(0x8A11, u); gl.bufferData(0x8A11, 512, 0x88E8);"
                 "var a = gl.getParameter(0x8A34); gl.bindBufferRange(0x8A11, 2, u, a, 32);"
                 "[gl.getIndexedParameter(0x8A28, 2) === u, gl.getIndexedParameter(0x8A29, 2) === a,"
                 " gl.getIndexedParameter(0x8A2A, 2), gl.getIndexedParameter(0x8A28, 1),"
                 " gl.getIndexedParameter(0x8A11, 0), gl.getIndexedParameter(0x8C8F, 0), gl.getError()].join()"),
            "true,true,32,,,,0");
  EXPECT_THAT(warnings(), IsEmpty());
  // The number of binding points depends on the driver, so it is read from GL instead of being
  // fixed in the test.
  const int points = run([](se::ScriptEngine&) {
    GLint v = 0;
    glGetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &v);
    return v;
  });
  // Valid indices run from 0 to points - 1, so points itself is the first one refused. The query
  // answers null and leaves 1281, which is GL_INVALID_VALUE.
  EXPECT_EQ(text("[gl.getIndexedParameter(0x8A28, " + std::to_string(points) + "), gl.getError()].join()"), ",1281");
  EXPECT_EQ(text("gl.bindBufferBase(0x8A11, " + std::to_string(points) + ", u); gl.getError()"), "1281");
  // Warnings come in call order, one per refused call. The earlier check had already emptied the
  // list.
  EXPECT_THAT(warnings(), ElementsAre(invalid("getIndexedParameter", "index out of range"),
                                      invalid("bindBufferBase", "index out of range")));

  // The 3 counts the vertex shader's inputs: position, offset and colour. The location 0 comes
  // from the layout qualifier on fragment, and a name that the program lacks gives -1 without a
  // warning.
  EXPECT_EQ(text("[gl.getProgramParameter(prog, 0x8B82), gl.getProgramParameter(prog, 0x8C7F),"
                 " gl.getProgramParameter(prog, 0x8B89), gl.getFragDataLocation(prog, 'fragment'),"
                 " gl.getFragDataLocation(prog, 'none')].join()"),
            "true,35980,3,0,-1");
  // A name that getProgramParameter does not take answers null and leaves 1280, GL_INVALID_ENUM.
  EXPECT_EQ(text("[gl.getProgramParameter(prog, 0x8B81), gl.getError()].join()"), ",1280");
  EXPECT_THAT(warnings(), ElementsAre(invalid("getProgramParameter", "invalid parameter name")));
}

// Checks that the space a read needs is worked out before GL writes, for views, array buffers and
// a bound pack buffer.
TEST_F(WebGL2ContextTest, ReadPixelsWritesOnlyWhereTheBytesFit) {
  // Opaque red reads back as 255,0,0,255, which differs from the zeros of a new array, so the
  // checks can tell written bytes from untouched ones.
  eval("gl.clearColor(1, 0, 0, 1); gl.clear(0x4000);");
  struct Case {
    const char* call;
    const char* message;  // null: passes
    int error;
    const char* check;  // then evaluates to "true"
  };
  // Rows share script globals: the last two need the 8-byte buffer p made by the row before them.
  // There, offset 4 plus 4 bytes just fits and offset 5 would end at byte 9. A read of 65536 by
  // 65536 pixels has 2 to the power 32 of them, so a size kept in 32 bits would wrap to 0 and
  // appear to fit in four bytes.
  const Case cases[] = {
      {"var d = new Uint8Array(4); gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, d)", nullptr, 0,
       "d.join() === '255,0,0,255'"},
      // dstOffset counts elements: a Float32Array's third starts at byte 12.
      {"var f = new Float32Array(4); gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, f, 3)", nullptr, 0,
       "new Uint8Array(f.buffer, 12).join() === '255,0,0,255' && f[0] === 0"},
      {"var b = new ArrayBuffer(6); gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, b, 2)", nullptr, 0,
       "new Uint8Array(b).join() === '0,0,255,0,0,255'"},
      {"gl.readPixels(0, 0, 2, 1, 0x1908, 0x1401, new Uint8Array(7))", "destination too small", GL_INVALID_OPERATION,
       "true"},
      {"gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, new Uint8Array(4), 1)", "destination too small",
       GL_INVALID_OPERATION, "true"},
      {"gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, new Uint8Array(4), 5)", "destination too small",
       GL_INVALID_OPERATION, "true"},
      {"gl.readPixels(0, 0, 65536, 65536, 0x1908, 0x1406, new Uint8Array(4))", "destination too small",
       GL_INVALID_OPERATION, "true"},
      {"gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, 0)", "no PIXEL_PACK_BUFFER bound", GL_INVALID_OPERATION, "true"},
      {"gl.readPixels(0, 0, 1, -1, 0x1908, 0x1401, new Uint8Array(4))", "invalid width or height", GL_INVALID_VALUE,
       "true"},
      {"gl.readPixels(0, 0, 1, 1, 0x1908, 0x1234, new Uint8Array(64))", "invalid format or type", GL_INVALID_ENUM,
       "true"},
      // Into a PIXEL_PACK_BUFFER: an offset only, and within the buffer.
      {"var p = gl.createBuffer(); gl.bindBuffer(0x88EB, p); gl.bufferData(0x88EB, 8, 0x88E1);"
       "gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, 4); gl.bindBuffer(0x88EB, null);"
       "gl.bindBuffer(0x8F36, p); var q = new Uint8Array(8); gl.getBufferSubData(0x8F36, 0, q)",
       nullptr, 0, "q.join() === '0,0,0,0,255,0,0,255'"},
      {"gl.bindBuffer(0x88EB, p); gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, 5)", "destination too small",
       GL_INVALID_OPERATION, "true"},
      {"gl.bindBuffer(0x88EB, p); gl.readPixels(0, 0, 1, 1, 0x1908, 0x1401, new Uint8Array(4))",
       "a PIXEL_PACK_BUFFER is bound", GL_INVALID_OPERATION, "true"},
  };
  // There is no reset() here, as the rows need just the cleared colour and the pack binding, which
  // the loop itself puts back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    warnings();
    eval(c.call);
    if (c.message == nullptr) {
      EXPECT_THAT(warnings(), IsEmpty());
    } else {
      EXPECT_THAT(warnings(), ElementsAre(invalid("readPixels", c.message)));
    }
    EXPECT_EQ(number("gl.getError()"), c.error);
    EXPECT_EQ(text(c.check), "true");
    // A pack buffer left bound would make the next row's read into a view fail for the wrong
    // reason.
    eval("gl.bindBuffer(0x88EB, null)");
  }
  // GL's pack row length counts too: two rows of 8 pixels' stride need 36 bytes.
  run([](se::ScriptEngine&) {
    glPixelStorei(GL_PACK_ROW_LENGTH, 8);
    return 0;
  });
  // A row of 8 pixels at 4 bytes is a stride of 32. The second row starts at byte 32 and needs
  // just its own 4 bytes, not a full stride, which makes 36; an array of 35 is one byte short and
  // gets 1282, GL_INVALID_OPERATION.
  EXPECT_EQ(text("gl.readPixels(0, 0, 1, 2, 0x1908, 0x1401, new Uint8Array(35)); gl.getError()"), "1282");
  // The exact size passes, so the check does not ask for a whole stride after the last row.
  EXPECT_EQ(text("gl.readPixels(0, 0, 1, 2, 0x1908, 0x1401, new Uint8Array(36)); gl.getError()"), "0");
  // Pack state belongs to the GL context and not to this read, so the row length returns to 0, its
  // default.
  run([](se::ScriptEngine&) {
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return 0;
  });
}

}  // namespace
