// Shaders and programs from script on a real engine and the GL ES compiler of Mesa: compiling,
// linking, validating and using programs; parameters with their script types; info logs; the
// attached shaders, active attributes and uniforms; the precision table; the script objects that
// the program in use and the attached shaders keep alive; the warnings, log lines and errors.
#include <GLES3/gl3.h>
#include <android/log.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_roots.h"
#include "js-bindings/webgl_program_script.h"
#include "support/gl/webgl_warnings.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using vantri_test::webglCountWarning;
using vantri_test::webglInvalid;
using vantri_test::webglTypeWarning;

namespace {

// Drives the `gl` script object with evaluated snippets and compares three views of the same
// state: what the script reads back, the native record and binding state, and the script object
// the bindings keep alive. Script globals persist between `eval` calls of a test, and `link`
// leaves the shaders it made in `vs` and `fs`, so a test about lifetimes has to clear those as
// well. The usual lifetime sequence is to read the `_id`, `watch` the variable, null the script's
// references and then ask `collected`. Most tests end by checking that no warning and no GL error
// is left over.
class WebGLProgramMethodsTest : public vantri_test::WebGLProgramScriptTest {
 protected:
  // The `_id` is the slot number that `getObject` takes. Read it while the script still has the
  // object: after the variable is nulled, the saved number is the way back to the record. The
  // parentheses let any expression stand before `._id`.
  int id(const std::string& expression) { return static_cast<int>(number("(" + expression + ")._id")); }
  // The lookup goes through `run`, as all access to the native context does here. Tests also call
  // this for deleted slots and read `kind` from the result, so a freed slot still has to give a
  // readable record.
  WebGLObjectRecord* record(int slot) {
    return run([&](se::ScriptEngine&) { return native().getObject(slot); });
  }
  // The native side of the program in use. It is separate from the object the bindings keep, so
  // the tests compare both: a deleted program, for instance, gives up its script object while its
  // record waits for the next frame.
  WebGLObjectRecord* currentProgram() {
    return run([&](se::ScriptEngine&) { return native().getBindingState().currentProgram; });
  }
  // The script object the bindings keep for the program in use.
  se::Object* programInUse() {
    // A null answer has two causes: no roots exist for this engine and context, or they exist and
    // hold no program. An expected `nullptr` therefore does not tell the two apart.
    return run([&](se::ScriptEngine& e) {
      vantri::webgl::StateRoots* roots = vantri::webgl::StateRoots::find(&e, &native());
      return roots != nullptr ? roots->programInUse() : nullptr;
    });
  }
  // Dereferences the record unchecked, so the slot must exist. The result serves to compare
  // identity with `programInUse()`, not to reach into the object.
  se::Object* wrapperOf(int slot) {
    return run([&](se::ScriptEngine&) { return native().getObject(slot)->wrapper; });
  }
};

TEST_F(WebGLProgramMethodsTest, CompileAttachLinkValidateAndUse) {
  // `bindAttribLocation` has to come before `linkProgram`, because GL applies such bindings at
  // link time. Location 3 for `a_uv` in the table below shows that it took effect.
  eval(
      "var v = gl.createShader(0x8B31), f = gl.createShader(0x8B30), p = gl.createProgram();"
      "gl.shaderSource(v, vertexSource); gl.compileShader(v);"
      "gl.shaderSource(f, fragmentSource); gl.compileShader(f);"
      "gl.attachShader(p, v); gl.attachShader(p, f);"
      "gl.bindAttribLocation(p, 3, 'a_uv');"
      "gl.linkProgram(p); gl.validateProgram(p);");
  // Each parameter with its script type.
  const char* const parameters[][2] = {
      {"gl.getShaderParameter(v, 0x8B81)", "boolean:true"},   // COMPILE_STATUS
      {"gl.getShaderParameter(f, 0x8B80)", "boolean:false"},  // DELETE_STATUS
      {"gl.getShaderParameter(v, 0x8B4F)", "number:35633"},   // SHADER_TYPE
      {"gl.getShaderParameter(f, 0x8B4F)", "number:35632"},
      {"gl.getProgramParameter(p, 0x8B82)", "boolean:true"},   // LINK_STATUS
      {"gl.getProgramParameter(p, 0x8B83)", "boolean:true"},   // VALIDATE_STATUS
      {"gl.getProgramParameter(p, 0x8B80)", "boolean:false"},  // DELETE_STATUS
      {"gl.getProgramParameter(p, 0x8B85)", "number:2"},       // ATTACHED_SHADERS
      {"gl.getProgramParameter(p, 0x8B89)", "number:2"},       // ACTIVE_ATTRIBUTES
      {"gl.getProgramParameter(p, 0x8B86)", "number:2"},       // ACTIVE_UNIFORMS
      {"gl.getAttribLocation(p, 'a_uv')", "number:3"},
      {"gl.getAttribLocation(p, 'missing')", "number:-1"},
      {"gl.getShaderSource(v) === vertexSource", "boolean:true"},
      {"gl.getShaderInfoLog(v)", "string:"},
      {"gl.getProgramInfoLog(p)", "string:"},
  };
  // The function keeps `r` out of the globals and makes the call once for both type and value. The
  // type prefix tells `true` from 1, and an empty log must read "string:", where null would read
  // "object:null".
  for (const auto& c : parameters) {
    EXPECT_EQ(text(std::string("(function () { var r = ") + c[0] + "; return typeof r + ':' + r; })()"), c[1]) << c[0];
  }
  eval("gl.useProgram(p)");
  EXPECT_EQ(currentProgram(), record(id("p")));
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
  EXPECT_THAT(warnings(), IsEmpty());
  // GL itself is asked as well, since the native record could be right while the call never
  // reached the driver. The comparison uses `glName`, as the script's `_id` is a slot and not a GL
  // name.
  GLint glCurrent = 0;
  run([&](se::ScriptEngine&) {
    glGetIntegerv(GL_CURRENT_PROGRAM, &glCurrent);
    return 0;
  });
  EXPECT_EQ(static_cast<GLuint>(glCurrent), record(id("p"))->glName);
}

TEST_F(WebGLProgramMethodsTest, InfoLogsOfFailedStages) {
  // Two separate failures: the undeclared identifier stops the compiler, while the float and vec2
  // versions of `v` are each valid alone and clash when the stages are linked.
  eval(
      "var bad = gl.createShader(0x8B30); gl.shaderSource(bad, 'void main() { undeclared = 1.0; }');"
      "gl.compileShader(bad);"
      // A vertex stage that writes a varying the fragment stage reads with another type.
      "var p = link('varying float v; void main() { v = 1.0; gl_Position = vec4(v); }',"
      "             'precision mediump float; varying vec2 v; void main() { gl_FragColor = vec4(v, 0.0, 1.0); }');");
  EXPECT_EQ(text("gl.getShaderParameter(bad, 0x8B81)"), "false");
  EXPECT_EQ(text("typeof gl.getShaderInfoLog(bad)"), "string");
  // Looks for the identifier alone, because the wording around it belongs to the GL compiler.
  EXPECT_THAT(text("gl.getShaderInfoLog(bad)"), HasSubstr("undeclared"));
  // Both stages must have compiled, or the false link status below could come from a broken shader
  // instead of the mismatched varying.
  EXPECT_EQ(text("gl.getShaderParameter(vs, 0x8B81) && gl.getShaderParameter(fs, 0x8B81)"), "true");
  EXPECT_EQ(text("gl.getProgramParameter(p, 0x8B82)"), "false");
  EXPECT_EQ(text("var log = gl.getProgramInfoLog(p); typeof log + ':' + (log.length > 0)"), "string:true");
  EXPECT_THAT(warnings(), IsEmpty());
}

TEST_F(WebGLProgramMethodsTest, AttachedShadersAreTheObjectsCreateShaderMade) {
  eval("var p = gl.createProgram(), v = gl.createShader(0x8B31), f = gl.createShader(0x8B30);");
  EXPECT_EQ(text("String(gl.getAttachedShaders(p))"), "null");  // not an empty array
  // Attached fragment first: the vertex shader still comes first.
  eval("gl.attachShader(p, f); gl.attachShader(p, v);");
  EXPECT_EQ(text("var a = gl.getAttachedShaders(p); Array.isArray(a) && a.length === 2 && a[0] === v && a[1] === f"),
            "true");
  // The attachments keep the shaders' objects when the script drops them.
  const int vertex = id("v"), fragment = id("f");
  // The array `a` refers to both shaders too, so it must be cleared with the variables; otherwise
  // it would keep them alive and the attachments would not be tested.
  eval("v = f = a = null;");
  gc();
  EXPECT_EQ(text("var a = gl.getAttachedShaders(p); (a[0] instanceof WebGLShader) + ',' + a[0]._id + ',' + a[1]._id"),
            "true," + std::to_string(vertex) + "," + std::to_string(fragment));
  // Detaching through the array element works because it is the shader's own object. Slot 0 is the
  // vertex shader, so the fragment shader's id is the one that remains.
  eval("gl.detachShader(p, a[0]); a = null;");
  EXPECT_EQ(text("gl.getAttachedShaders(p).length + ':' + gl.getAttachedShaders(p)[0]._id"),
            "1:" + std::to_string(fragment));
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
}

TEST_F(WebGLProgramMethodsTest, ActiveAttributesAndUniforms) {
  // `all` sorts the descriptions, so the expected strings do not depend on which index GL gives to
  // which variable. The types are GL enums in decimal: 35666 is FLOAT_VEC4, 35664 is FLOAT_VEC2
  // and 5126 is FLOAT.
  eval(
      "var p = link(vertexSource, fragmentSource);"
      "function describe(info) {"
      "  return info === undefined ? 'undefined' :"
      "      (info instanceof WebGLActiveInfo) + ':' + info.name + ':' + info.size + ':' + info.type;"
      "}"
      "function all(get) { return [0, 1].map(function (i) { return describe(get(p, i)); }).sort().join(); }");
  // In GL's order of indices; the array uniform with its size.
  EXPECT_EQ(text("all(gl.getActiveAttrib.bind(gl))"), "true:a_position:1:35666,true:a_uv:1:35664");
  EXPECT_EQ(text("all(gl.getActiveUniform.bind(gl))"), "true:u_color:1:35666,true:u_weights[0]:3:5126");
  // The program has two of each, so 2 is the first index outside. 4294967296 is 2 to the 32nd: cut
  // to 32 bits it would become 0 and wrongly describe the first uniform. The new program is not
  // linked and has no active attributes.
  const char* const outside[] = {"gl.getActiveAttrib(p, 2)", "gl.getActiveUniform(p, 2)",
                                 "gl.getActiveAttrib(gl.createProgram(), 0)", "gl.getActiveUniform(p, 4294967296)"};
  for (const char* c : outside) EXPECT_EQ(text(std::string("describe(") + c + ")"), "undefined") << c;
  // One read serves the whole loop, since GL holds an error until it is fetched. It shows that at
  // least one of the calls reached GL, not that each of them did.
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_VALUE);  // GL's, for the indices it does not have
  // Joining the keys pins their order as well as their names, and shows that the info object
  // carries no `_id`.
  EXPECT_EQ(text("var info = gl.getActiveAttrib(p, 0); Object.keys(info).join() + ':' + (info instanceof WebGLObject)"),
            "size,type,name:false");
  EXPECT_THAT(warnings(), IsEmpty());
}

TEST_F(WebGLProgramMethodsTest, PrecisionFormatsComeFromAFixedTable) {
  const char* const cases[][2] = {
      {"0x8B31, 0x8DF0", "127,127,23"},  // VERTEX_SHADER, LOW_FLOAT
      {"0x8B30, 0x8DF1", "127,127,23"},  // FRAGMENT_SHADER, MEDIUM_FLOAT
      {"0x8B31, 0x8DF2", "127,127,23"},  // HIGH_FLOAT
      {"0x8B30, 0x8DF3", "31,30,0"},     // LOW_INT
      {"0x8B31, 0x8DF4", "31,30,0"},     // MEDIUM_INT
      {"0, 0x8DF5", "31,30,0"},          // HIGH_INT; the shader type is not read
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text(std::string("var f = gl.getShaderPrecisionFormat(") + c[0] +
                   "); Object.keys(f).join() + ':' + [f.rangeMin, f.rangeMax, f.precision].join()"),
              std::string("rangeMin,rangeMax,precision:") + c[1])
        << c[0];
  }
  // Capturing starts after the supported cases, so the count of failures below covers the four
  // refused calls alone.
  vantri_test::LogCapture log;
  // 0x8DEF and 0x8DF6 lie directly below and above the accepted range 0x8DF0 to 0x8DF5. The last
  // entry leaves the precision type out altogether.
  for (const char* outside : {"0x8B31, 0", "0x8B31, 0x8DEF", "0x8B31, 0x8DF6", "0x8B31"}) {
    EXPECT_EQ(text(std::string("String(gl.getShaderPrecisionFormat(") + outside + "))"), "undefined") << outside;
  }
  EXPECT_TRUE(log.has("getShaderPrecisionFormat: unsupported precisionType: 0", ANDROID_LOG_WARN, "rt_jsb_web_gl"));
  // The log prints the type in decimal: 36335 is 0x8DEF.
  EXPECT_TRUE(log.has("getShaderPrecisionFormat: unsupported precisionType: 36335", ANDROID_LOG_WARN, "rt_jsb_web_gl"));
  EXPECT_EQ(log.count("[ERROR] Failed to invoke _jsb_webgl_get_shader_precision_format, location: "), 4u);
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
}

TEST_F(WebGLProgramMethodsTest, TheProgramInUseOutlivesEveryScriptReference) {
  eval("var p = link(vertexSource, fragmentSource); gl.useProgram(p); gl.useProgram(p);");
  const int slot = id("p");
  watch("p");
  eval("p = vs = fs = null;");
  EXPECT_FALSE(collected("p"));
  EXPECT_EQ(currentProgram(), record(slot));
  // Checked first because the comparison below would also pass with null on both sides, which
  // would hide a lost script object.
  ASSERT_NE(wrapperOf(slot), nullptr);
  EXPECT_EQ(programInUse(), wrapperOf(slot));
  // Rooted once although used twice: one useProgram(null) lets it go.
  eval("gl.useProgram(null)");
  EXPECT_EQ(programInUse(), nullptr);
  EXPECT_TRUE(collected("p"));
  EXPECT_EQ(record(slot)->kind, kWebGLObjectFree);  // nothing uses it: deleted with its object
  // A program replaced by another goes too; no argument at all uses none.
  eval("var q = link(vertexSource, fragmentSource), r = link(vertexSource, fragmentSource); gl.useProgram(q);");
  watch("q");
  // `q` has to lose both holders, its place as the program in use and its variable. `r` keeps its
  // variable, so it is still there for the call without arguments further down.
  eval("gl.useProgram(r); q = null;");
  EXPECT_TRUE(collected("q"));
  eval("gl.useProgram();");
  EXPECT_EQ(currentProgram(), nullptr);
  EXPECT_EQ(programInUse(), nullptr);
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
}

TEST_F(WebGLProgramMethodsTest, DeletingTheProgramInUseThenUsingAnotherInOneFrame) {
  eval("var p = link(vertexSource, fragmentSource), q = link(vertexSource, fragmentSource); gl.useProgram(p);");
  const int pSlot = id("p"), qSlot = id("q");
  watch("p");
  // The deleted program stays current in GL until the frame begins, without its object.
  eval("gl.deleteProgram(p); gl.useProgram(q);");
  EXPECT_EQ(currentProgram(), record(qSlot));
  EXPECT_EQ(programInUse(), wrapperOf(qSlot));
  eval("p = null;");
  // Asked before `beginFrame`, so the script object must not wait for the native deletion, which
  // is expected after the frame begins.
  EXPECT_TRUE(collected("p"));
  beginFrame();
  EXPECT_EQ(record(pSlot)->kind, kWebGLObjectFree);
  // Finishing the delayed deletion of `p` must not disturb the program that replaced it.
  EXPECT_EQ(currentProgram(), record(qSlot));
  // Deleting the one in use lets its object go at once, and using none afterwards is harmless.
  watch("q");
  eval("gl.deleteProgram(q); q = null; gl.useProgram(null);");
  EXPECT_EQ(programInUse(), nullptr);
  EXPECT_TRUE(collected("q"));
  beginFrame();
  EXPECT_EQ(record(qSlot)->kind, kWebGLObjectFree);
  // The command stream's deletes (22 deleteProgram, 24 deleteShader) let go alike: the program in
  // use, and a shader still attached to a live program.
  eval(
      "var t = link(vertexSource, fragmentSource), keep = vs, r = link(vertexSource, fragmentSource);"
      "gl.useProgram(r);");
  watch("r");
  watch("keep");
  // Each command is its number followed by its operands, and the last argument counts array
  // elements: 22 and an id, 24 and an id, so 4. `keep` is the vertex shader of `t`, which stays
  // alive, so the delete itself has to end that attachment.
  eval("gl._flushCommands(new Float32Array([22, r._id, 24, keep._id]), 4); r = vs = fs = keep = null;");
  EXPECT_EQ(programInUse(), nullptr);
  EXPECT_TRUE(collected("r"));
  EXPECT_TRUE(collected("keep"));
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
}

TEST_F(WebGLProgramMethodsTest, AttachmentsKeepShadersUntilTheyEnd) {
  // How each attachment ends: the shader is detached or deleted, the program is deleted or
  // collected. Until then the shader's object outlives the script's references.
  const char* const endings[][2] = {
      {"gl.detachShader(p, vs)", "detached"},
      {"gl.deleteShader(vs)", "shader deleted"},
      {"gl.deleteProgram(p)", "program deleted"},
      {"p = null", "program collected"},
  };
  for (const auto& e : endings) {
    // `keep` is a second name for the vertex shader under watch, because `vs` is cleared and later
    // assigned again within the same round.
    eval("var p = link(vertexSource, fragmentSource); var keep = vs;");
    watch("keep");
    eval("vs = fs = null; keep = null;");
    EXPECT_FALSE(collected("keep")) << e[1];
    // Fetches the shader back through the program, as the script has no reference left and two of
    // the endings name `vs`. Element 0 is the vertex shader.
    eval("vs = gl.getAttachedShaders(p)[0];");
    eval(std::string(e[0]) + "; vs = null;");
    gc();  // a collected program lets its shaders go; the next collection takes them
    EXPECT_TRUE(collected("keep")) << e[1];
    // After a detach or a deleted shader, `p` is still alive with its fragment shader. Dropping it
    // and passing a frame lets the next round start without leftovers.
    eval("p = null;");
    gc();
    beginFrame();
  }
  // A detach of a shader that was never attached to the program lets nothing go.
  eval("var p = link(vertexSource, fragmentSource), other = gl.createProgram(); var keep = vs;");
  watch("keep");
  // The shader is attached to `p`, while `other` has no attachments. Releasing by shader alone,
  // without regard to the program, would wrongly free it here.
  eval("gl.detachShader(other, vs); vs = fs = keep = null;");
  EXPECT_FALSE(collected("keep"));
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION);  // GL's: not attached to `other`
  EXPECT_THAT(warnings(), IsEmpty());
}

TEST_F(WebGLProgramMethodsTest, TheCommandStreamKeepsObjectsAsTheMethodsDo) {
  // Recorded attachShader (1), useProgram (70) and detachShader (29); -1 is null.
  eval(
      "var p = gl.createProgram(), v = gl.createShader(0x8B31), f = gl.createShader(0x8B30);"
      "gl.shaderSource(v, vertexSource); gl.compileShader(v);"
      "gl.shaderSource(f, fragmentSource); gl.compileShader(f);"
      "gl._flushCommands(new Float32Array([1, p._id, v._id, 1, p._id, f._id]), 6);"
      "gl.linkProgram(p); gl._flushCommands(new Float32Array([70, p._id]), 2);");
  const int pSlot = id("p"), fSlot = id("f");
  EXPECT_EQ(text("var a = gl.getAttachedShaders(p); a[0] === v && a[1] === f && gl.getProgramParameter(p, 0x8B82)"),
            "true");
  for (const char* name : {"p", "v", "f"}) watch(name);
  eval("p = v = f = a = null;");
  // With the variables gone, `p` is held as the program in use, and `v` and `f` through their
  // attachments to `p`, all three set up by recorded commands.
  for (const char* name : {"p", "v", "f"}) EXPECT_FALSE(collected(name)) << name;
  EXPECT_EQ(currentProgram(), record(pSlot));
  EXPECT_EQ(programInUse(), wrapperOf(pSlot));
  // The direct method and the stream take turns on the same roots.
  eval("gl.useProgram(null);");
  EXPECT_EQ(programInUse(), nullptr);
  // The slot is written in as a number because the script's `p` is null. Nothing roots the program
  // between the two calls, so a `gc()` or `collected()` placed there could take it before it is
  // used again.
  eval("gl._flushCommands(new Float32Array([70, " + std::to_string(pSlot) + "]), 2);");
  EXPECT_EQ(programInUse(), wrapperOf(pSlot));
  // Three elements detach `f` and two more use no program, hence the count of 5.
  eval("gl._flushCommands(new Float32Array([29, " + std::to_string(pSlot) + ", " + std::to_string(fSlot) +
       ", 70, -1]), 5);");
  EXPECT_EQ(currentProgram(), nullptr);
  EXPECT_EQ(programInUse(), nullptr);
  EXPECT_TRUE(collected("f"));
  // The order of the checks matters: `v` is still attached to `p`, so it loses its holder when `p`
  // is collected.
  EXPECT_TRUE(collected("p"));
  EXPECT_TRUE(collected("v"));  // its program went
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
}

TEST_F(WebGLProgramMethodsTest, CheckedMethodsWarnAndRecordTheirErrors) {
  eval(
      "var p = gl.createProgram(), v = gl.createShader(0x8B31), v2 = gl.createShader(0x8B31),"
      "    f = gl.createShader(0x8B30), f2 = gl.createShader(0x8B30), dead = gl.createProgram();"
      "gl.deleteProgram(dead); gl.attachShader(p, v); gl.attachShader(p, f);");
  // The rows fall into two groups. A wrong argument count or a primitive, null or undefined
  // argument gives a warning without a GL error. An object of the wrong class, a deleted object, a
  // taken attachment or an unknown parameter name gives a warning and records an error.
  struct Case {
    const char* call;
    std::string warning;
    GLenum error;
    const char* result;
  };
  const Case cases[] = {
      {"gl.attachShader(p)", webglCountWarning("attachShader", 2, 1), GL_NO_ERROR, "undefined"},
      {"gl.attachShader(p, null)", webglTypeWarning("shader", "WebGLShader"), GL_NO_ERROR, "undefined"},
      {"gl.attachShader(undefined, v)", webglTypeWarning("program", "WebGLProgram"), GL_NO_ERROR, "undefined"},
      {"gl.attachShader(p, {})", webglInvalid("attachShader", "parameter 2 is not of type 'WebGLShader'"),
       GL_INVALID_OPERATION, "undefined"},
      {"gl.attachShader(v2, p)", webglInvalid("attachShader", "parameter 1 is not of type 'WebGLProgram'"),
       GL_INVALID_OPERATION, "undefined"},
      {"gl.attachShader(dead, v2)", webglInvalid("attachShader", "parameter 1 is not of type 'WebGLProgram'"),
       GL_INVALID_OPERATION, "undefined"},
      {"gl.attachShader(p, v2)", webglInvalid("attachShader", "shader attachment already has vertex shader"),
       GL_INVALID_OPERATION, "undefined"},
      {"gl.attachShader(p, f2)", webglInvalid("attachShader", "shader attachment already has fragment shader"),
       GL_INVALID_OPERATION, "undefined"},
      {"gl.detachShader(p)", webglCountWarning("detachShader", 2, 1), GL_NO_ERROR, "undefined"},
      {"gl.detachShader(p, 5)", webglTypeWarning("shader", "WebGLShader"), GL_NO_ERROR, "undefined"},
      {"gl.detachShader('p', v)", webglTypeWarning("program", "WebGLProgram"), GL_NO_ERROR, "undefined"},
      {"gl.bindAttribLocation(p, 0)", webglCountWarning("bindAttribLocation", 3, 2), GL_NO_ERROR, "undefined"},
      {"gl.bindAttribLocation(null, 0, 'a')", webglTypeWarning("program", "WebGLProgram"), GL_NO_ERROR, "undefined"},
      {"gl.bindAttribLocation(p, '0', 'a')", webglTypeWarning("index", "number"), GL_NO_ERROR, "undefined"},
      {"gl.bindAttribLocation(p, 0, 5)", webglTypeWarning("name", "string"), GL_NO_ERROR, "undefined"},
      {"gl.compileShader()", webglCountWarning("compileShader", 1, 0), GL_NO_ERROR, "undefined"},
      {"gl.compileShader(null)", webglTypeWarning("shader", "WebGLShader"), GL_NO_ERROR, "undefined"},
      {"gl.getProgramParameter(p)", webglCountWarning("getProgramParameter", 2, 1), GL_NO_ERROR, "undefined"},
      {"gl.getProgramParameter(p, true)", webglTypeWarning("pname", "number"), GL_NO_ERROR, "undefined"},
      {"gl.getProgramParameter(5, 0x8B82)", webglTypeWarning("program", "WebGLProgram"), GL_NO_ERROR, "undefined"},
      {"gl.getProgramParameter(p, 0x8B81)", webglInvalid("getProgramParameter", "invalid parameter name"),
       GL_INVALID_ENUM, "null"},  // COMPILE_STATUS
      {"gl.getProgramParameter(p, 0x8A36)", webglInvalid("getProgramParameter", "invalid parameter name"),
       GL_INVALID_ENUM, "null"},  // ACTIVE_UNIFORM_BLOCKS: a WebGL 2 name
      {"gl.getProgramParameter(dead, 0x8B82)",
       webglInvalid("getProgramParameter", "null object, or attempt to use a deleted object"), GL_INVALID_OPERATION,
       "null"},
      {"gl.getProgramParameter(v, 0x8B82)",
       webglInvalid("getProgramParameter", "null object, or attempt to use a deleted object"), GL_INVALID_OPERATION,
       "null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(std::string("String(") + c.call + ")"), c.result) << c.call;
    // Exactly one warning per round means that `warnings()` hands over what has gathered and
    // starts afresh. Reading the error below likewise keeps it out of the next row.
    EXPECT_THAT(warnings(), ElementsAre(c.warning)) << c.call;
    EXPECT_EQ(number("gl.getError()"), c.error) << c.call;
  }
  // None of them changed the attachments; after a detach the second vertex shader attaches.
  EXPECT_EQ(text("var a = gl.getAttachedShaders(p); a[0] === v && a[1] === f"), "true");
  eval("gl.detachShader(p, v); gl.attachShader(p, v2);");
  EXPECT_EQ(text("gl.getAttachedShaders(p)[0] === v2"), "true");
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
}

TEST_F(WebGLProgramMethodsTest, UseProgramWithANonObjectWritesToTheLogOnly) {
  eval("var p = link(vertexSource, fragmentSource); gl.useProgram(p);");
  const int slot = id("p");
  for (const char* value : {"5", "'program'", "true"}) {
    // A new capture for each value, so the three expected lines belong to this call alone.
    vantri_test::LogCapture log;
    EXPECT_EQ(text(std::string("String(gl.useProgram(") + value + "))"), "undefined") << value;
    const std::vector<std::string> lines = log.lines();
    // Stops the test on a different count, as the lines are indexed directly below.
    ASSERT_EQ(lines.size(), 3u) << value;
    EXPECT_THAT(lines[0], HasSubstr("jsb: ERROR: File jsb_rt_web_gl_programs.cpp: Line: ")) << value;
    EXPECT_THAT(lines[0], HasSubstr(", Function: _jsb_webgl_use_program")) << value;
    EXPECT_EQ(lines[1], webglTypeWarning("useProgram", "Object")) << value;
    EXPECT_THAT(lines[2], HasSubstr("[ERROR] Failed to invoke _jsb_webgl_use_program, location: ")) << value;
    // A refused primitive leaves the earlier program in use, both natively and in the roots,
    // unlike the plain object at the end of this test, which unsets it.
    EXPECT_EQ(currentProgram(), record(slot)) << value;
    EXPECT_EQ(programInUse(), wrapperOf(slot)) << value;
  }
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
  // An object that is no live program uses none and keeps nothing.
  eval("gl.useProgram({})");
  EXPECT_EQ(currentProgram(), nullptr);
  EXPECT_EQ(programInUse(), nullptr);
}

TEST_F(WebGLProgramMethodsTest, UncheckedMethodsGiveEmptyAnswersForObjectsGLRefuses) {
  // A deleted program or shader, an object of another class, a value that is no object: the
  // empty answer, and GL's error for a program or shader name it does not know.
  eval(
      "var p = link(vertexSource, fragmentSource), s = vs, deadProgram = gl.createProgram(),"
      "    deadShader = gl.createShader(0x8B31), texture = gl.createTexture();"
      "gl.deleteProgram(deadProgram); gl.deleteShader(deadShader);");
  // Columns are the call, its answer as a string, and the error in decimal, where 1281 is
  // INVALID_VALUE. `getShaderParameter` answers by parameter: false for a status, 0 for the shader
  // type. A bad name or a missing source gives the empty answer with no error.
  const char* const cases[][3] = {
      {"gl.getProgramInfoLog(deadProgram)", "undefined", "1281"},
      {"gl.getShaderInfoLog(texture)", "undefined", "1281"},
      {"gl.getShaderSource(5)", "undefined", "1281"},
      {"gl.getShaderParameter(deadShader, 0x8B81)", "false", "1281"},
      {"gl.getShaderParameter(null, 0x8B4F)", "0", "1281"},
      {"gl.getAttachedShaders(deadProgram)", "null", "1281"},
      {"gl.getActiveAttrib(deadProgram, 0)", "undefined", "1281"},
      {"gl.getActiveUniform(s, 0)", "undefined", "1281"},
      {"gl.getAttribLocation(deadProgram, 'a_uv')", "-1", "1281"},
      {"gl.getAttribLocation(p, 7)", "-1", "0"},
      {"gl.linkProgram(deadProgram)", "undefined", "1281"},
      {"gl.validateProgram({})", "undefined", "1281"},
      {"gl.shaderSource(deadShader, 'void main() {}')", "undefined", "1281"},
      {"gl.shaderSource(s)", "undefined", "0"},
      {"gl.getActiveAttrib(p) instanceof WebGLActiveInfo", "true", "0"},  // index 0
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text(std::string("String(") + c[0] + ")"), c[1]) << c[0];
    EXPECT_EQ(number("gl.getError()"), std::stod(c[2])) << c[0];
    // The second read shows that the call left a single error, and that the next row starts with
    // none.
    EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR) << c[0];
  }
  // `shaderSource(s)` without a source must have left the old text in place, and the linked
  // program must have come through all the refused calls unchanged.
  EXPECT_EQ(text("gl.getShaderSource(s) === vertexSource && gl.getProgramParameter(p, 0x8B82)"), "true");
  EXPECT_THAT(warnings(), IsEmpty());
}

}  // namespace
