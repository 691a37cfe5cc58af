// The WebGL 1 binding frame on a real engine and GL context: the classes and their relations,
// construction, the method table, the three warning formats and the errors they record, the
// argument conversions, foreign receivers and arguments, the extension holder, and the GL
// constants of the host's runtime script.
#include <GLES3/gl3.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "js-bindings/rt-js-vm/jsb_rt_runtime.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "support/gl/webgl_script_fixture.h"
#include "support/gl/webgl_warnings.h"

using ::testing::ElementsAre;
using vantri_test::webglInvalid;
using vantri_test::webglTypeWarning;

namespace {

// Script runs through eval and native checks through run, both on one engine, so a global assigned
// in one eval is still there in the next. The tests rely on warnings() handing back what came
// since its previous call: a warning left unread turns up in the next expectation.
class WebGLFrameTest : public vantri_test::WebGLScriptTest {
 protected:
  // The result as a string. Yes-or-no checks are written as script expressions and compared with
  // "true" or "false", so one expression can join several conditions.
  std::string text(const std::string& code) { return eval(code).text; }
  // The result as a double, which holds a full unsigned 32-bit value such as 4294967295 exactly.
  double number(const std::string& code) { return eval(code).number; }
};

// A printf pattern taking the method, the required count and the present count. With "bindBuffer",
// 2 and 1 it ends in "Least 2 arguments required, but only 1 present."
const char kCount[] = "Failed to execute 'WebGLRenderingContext.%s': Least %d arguments required, but only %d present.";

// The pattern must take one string and then two ints, in that order. The text is cut to fit the
// buffer, which leaves ample room for kCount with a method name filled in.
std::string format(const char* fmt, const char* a, int b, int c) {
  char buf[256];
  snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

// The 142 methods of WebGLRenderingContext: the 103 shared with WebGL2RenderingContext, then the
// 39 of its own.
const std::vector<std::string> kShared = {"bindRenderbuffer",
                                          "bindTexture",
                                          "createBuffer",
                                          "createFramebuffer",
                                          "createProgram",
                                          "createRenderbuffer",
                                          "createShader",
                                          "createTexture",
                                          "deleteBuffer",
                                          "deleteFramebuffer",
                                          "deleteProgram",
                                          "deleteRenderbuffer",
                                          "deleteShader",
                                          "deleteTexture",
                                          "isBuffer",
                                          "isFramebuffer",
                                          "isProgram",
                                          "isRenderbuffer",
                                          "isShader",
                                          "isTexture",
                                          "disableVertexAttribArray",
                                          "enableVertexAttribArray",
                                          "getVertexAttrib",
                                          "getVertexAttribOffset",
                                          "vertexAttrib1f",
                                          "vertexAttrib1fv",
                                          "vertexAttrib2f",
                                          "vertexAttrib2fv",
                                          "vertexAttrib3f",
                                          "vertexAttrib3fv",
                                          "vertexAttrib4f",
                                          "vertexAttrib4fv",
                                          "vertexAttribPointer",
                                          "activeTexture",
                                          "copyTexImage2D",
                                          "copyTexSubImage2D",
                                          "generateMipmap",
                                          "pixelStorei",
                                          "texParameterf",
                                          "texParameteri",
                                          "attachShader",
                                          "bindAttribLocation",
                                          "compileShader",
                                          "detachShader",
                                          "getActiveAttrib",
                                          "getActiveUniform",
                                          "getAttachedShaders",
                                          "getAttribLocation",
                                          "getProgramInfoLog",
                                          "getShaderInfoLog",
                                          "getShaderParameter",
                                          "getShaderPrecisionFormat",
                                          "getShaderSource",
                                          "linkProgram",
                                          "shaderSource",
                                          "useProgram",
                                          "validateProgram",
                                          "getUniformLocation",
                                          "uniform1f",
                                          "uniform1i",
                                          "uniform2f",
                                          "uniform2i",
                                          "uniform3f",
                                          "uniform3i",
                                          "uniform4f",
                                          "uniform4i",
                                          "getContextAttributes",
                                          "getError",
                                          "getExtension",
                                          "getSupportedExtensions",
                                          "isEnabled",
                                          "blendColor",
                                          "blendEquation",
                                          "blendEquationSeparate",
                                          "blendFunc",
                                          "blendFuncSeparate",
                                          "clear",
                                          "clearColor",
                                          "clearDepth",
                                          "clearStencil",
                                          "colorMask",
                                          "cullFace",
                                          "depthFunc",
                                          "depthMask",
                                          "depthRange",
                                          "disable",
                                          "enable",
                                          "finish",
                                          "flush",
                                          "frontFace",
                                          "hint",
                                          "lineWidth",
                                          "polygonOffset",
                                          "releaseShaderCompiler",
                                          "sampleCoverage",
                                          "scissor",
                                          "stencilFunc",
                                          "stencilFuncSeparate",
                                          "stencilMask",
                                          "stencilMaskSeparate",
                                          "stencilOp",
                                          "stencilOpSeparate",
                                          "viewport"};
// A name may stand in one of the two lists but not in both: the table test merges them into a set
// and expects 103 + 39 = 142 entries, so a duplicate makes the set smaller and fails there.
const std::vector<std::string> kOwn = {"bindBuffer",
                                       "bindFramebuffer",
                                       "bufferData",
                                       "bufferSubData",
                                       "drawArrays",
                                       "drawElements",
                                       "getBufferParameter",
                                       "compressedTexImage2D",
                                       "compressedTexSubImage2D",
                                       "getTexParameter",
                                       "readPixels",
                                       "texImage2D",
                                       "_texImage2D_image",
                                       "_texImage2D_canvas",
                                       "_texImage2D_image_data",
                                       "texSubImage2D",
                                       "_texSubImage2D_image",
                                       "_texSubImage2D_canvas",
                                       "_texSubImage2D_image_data",
                                       "getProgramParameter",
                                       "getUniform",
                                       "uniform1fv",
                                       "uniform1iv",
                                       "uniform2fv",
                                       "uniform2iv",
                                       "uniform3fv",
                                       "uniform3iv",
                                       "uniform4fv",
                                       "uniform4iv",
                                       "uniformMatrix2fv",
                                       "uniformMatrix3fv",
                                       "uniformMatrix4fv",
                                       "checkFramebufferStatus",
                                       "framebufferRenderbuffer",
                                       "framebufferTexture2D",
                                       "getFramebufferAttachmentParameter",
                                       "getRenderbufferParameter",
                                       "renderbufferStorage",
                                       "getParameter"};

// Undoes a script-side join(','). An empty string gives an empty vector, and the names passed here
// hold no comma, so nothing is torn apart.
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(item);
  return out;
}

// Compares in both directions: a method absent from the prototype fails, and so does one that is
// there without being listed.
TEST_F(WebGLFrameTest, ContextClassCarriesExactlyTheMethodsOfTheTable) {
  // The sizes are asserted first, so that a slip in editing the lists is reported as such and not
  // as a difference in the class.
  ASSERT_EQ(kShared.size(), 103u);
  ASSERT_EQ(kOwn.size(), 39u);
  std::set<std::string> expected(kShared.begin(), kShared.end());
  expected.insert(kOwn.begin(), kOwn.end());
  ASSERT_EQ(expected.size(), 142u);
  // The command stream's two, which its registration puts on the same prototype.
  expected.insert({"_flushCommands", "_setFlushCommandsFunction"});
  // getOwnPropertyNames also lists properties that are not enumerable and leaves out inherited
  // ones, so a method that had moved to a parent prototype would be noticed.
  const std::vector<std::string> names =
      split(text("Object.getOwnPropertyNames(WebGLRenderingContext.prototype).filter(function (n) {"
                 "  return n !== 'constructor'; }).join(',')"));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
  // 142 methods of the table and the 2 of the command stream.
  EXPECT_EQ(names.size(), 144u);
  // Functions only: no accessor, no constant, no enumerant on the class or its prototype.
  EXPECT_EQ(text("Object.getOwnPropertyNames(WebGLRenderingContext.prototype).every(function (n) {"
                 "  return typeof Object.getOwnPropertyDescriptor(WebGLRenderingContext.prototype, n).value"
                 "      === 'function'; })"),
            "true");
  // The constants come from the runtime script, which the last test evaluates. Before that both
  // lookups give undefined, and the two typeof results are joined without a separator.
  EXPECT_EQ(text("typeof gl.TEXTURE_2D + typeof WebGLRenderingContext.TEXTURE_2D"), "undefinedundefined");
}

TEST_F(WebGLFrameTest, ObjectClassesAndTheirRelations) {
  // The keys of this global are used again below: they are pasted into the expressions, and the
  // _id check walks them. 0x8B31 is VERTEX_SHADER.
  eval(
      "var objects = {buffer: gl.createBuffer(), framebuffer: gl.createFramebuffer(), program: gl.createProgram(),"
      "  renderbuffer: gl.createRenderbuffer(), shader: gl.createShader(0x8B31), texture: gl.createTexture()};");
  // The key in the script's objects, then the class its value must belong to.
  const char* const pairs[][2] = {{"buffer", "WebGLBuffer"},   {"framebuffer", "WebGLFramebuffer"},
                                  {"program", "WebGLProgram"}, {"renderbuffer", "WebGLRenderbuffer"},
                                  {"shader", "WebGLShader"},   {"texture", "WebGLTexture"}};
  for (const auto& p : pairs) {
    const std::string o = std::string("objects.") + p[0];
    EXPECT_EQ(text(o + " instanceof " + p[1] + " && " + o + " instanceof WebGLObject"), "true") << p[1];
    // instanceof would also hold with another class in between; this pins WebGLObject as the
    // direct parent.
    EXPECT_EQ(text("Object.getPrototypeOf(" + std::string(p[1]) + ".prototype) === WebGLObject.prototype"), "true");
  }
  EXPECT_EQ(text("objects.buffer instanceof WebGLTexture"), "false");
  EXPECT_EQ(text("gl instanceof WebGLRenderingContext"), "true");
  EXPECT_EQ(text("gl instanceof WebGLObject"), "false");
  // The two tests are joined with ||, so "false" means that neither class descends from
  // WebGLObject.
  EXPECT_EQ(text("WebGLActiveInfo.prototype instanceof WebGLObject || "
                 "WebGLUniformLocation.prototype instanceof WebGLObject"),
            "false");
  // Every object has its own slot as _id.
  EXPECT_EQ(text("var ids = Object.keys(objects).map(function (k) { return objects[k]._id; });"
                 "ids.every(function (id) { return typeof id === 'number'; }) &&"
                 "new Set(ids).size === ids.length"),
            "true");
  EXPECT_EQ(text("gl.createBuffer()._id !== gl.createBuffer()._id"), "true");
  // The script's _id is the index that getObject takes, which lets a native check find the record
  // behind a script object.
  const int id = static_cast<int>(number("objects.texture._id"));
  // The link has to exist both ways: the id leads to a record of the right kind, and the record's
  // wrapper is set while the script object is alive.
  EXPECT_TRUE(run([&](se::ScriptEngine&) {
    WebGLObjectRecord* r = native().getObject(id);
    return r != nullptr && r->kind == kWebGLObjectTexture && r->wrapper != nullptr;
  }));
}

TEST_F(WebGLFrameTest, ScriptsCannotConstructTheClasses) {
  // The capture has to be in place before the first construction, because the log lines are
  // counted inside the loop.
  vantri_test::LogCapture log;
  // The class as script names it, then the native constructor's name as it appears in the log
  // line.
  const char* const refused[][2] = {
      {"WebGLBuffer", "_jsb_webgl_buffer_constructor"},
      {"WebGLFramebuffer", "_jsb_webgl_framebuffer_constructor"},
      {"WebGLProgram", "_jsb_webgl_program_constructor"},
      {"WebGLRenderbuffer", "_jsb_webgl_renderbuffer_constructor"},
      {"WebGLShader", "_jsb_webgl_shader_constructor"},
      {"WebGLTexture", "_jsb_webgl_texture_constructor"},
      {"WebGLUniformLocation", "_jsb_webgl_uniform_location_constructor"},
      {"WebGLActiveInfo", "_jsb_webgl_active_info_constructor"},
      {"WebGLRenderingContext", "_jsb_webgl_rendering_context_constructor"},
  };
  // The catch returns the type and the text together. A thrown string gives "string:Illegal
  // constructor", whereas an Error object would give "object:" first and fail.
  for (const auto& c : refused) {
    // The exception is the string itself, not an Error object.
    EXPECT_EQ(text(std::string("(function () { try { new ") + c[0] +
                   "(); return 'constructed'; } catch (e) { return typeof e + ':' + e; } })()"),
              "string:Illegal constructor")
        << c[0];
    // The capture spans the whole loop, but the constructor names differ, so a count of 1 is exact
    // for each class. The expected text stops before the location itself, which is not compared.
    EXPECT_EQ(log.count(std::string("[ERROR] Failed to invoke ") + c[1] + ", location: "), 1u) << c[1];
  }
  // The base class is the exception: it can be constructed, and the instance has no enumerable
  // property of its own, hence no _id either.
  EXPECT_EQ(text("var o = new WebGLObject(); (o instanceof WebGLObject) + ':' + Object.keys(o).length"), "true:0");
  // An instance made that way carries no record: the methods take it as no object.
  EXPECT_EQ(text("gl.isBuffer(new WebGLObject())"), "false");
}

// The steps build on one another. Each reads its warnings and its error before the next begins,
// because a leftover of either would be taken for the next step's result.
TEST_F(WebGLFrameTest, WarningFormatsAndTheErrorsTheyRecord) {
  // Count: no GL error, the pending one stays.
  run([&](se::ScriptEngine&) {
    // Planted natively, so that an error is already pending when the call with too few arguments
    // is refused.
    native().setError(GL_INVALID_VALUE);
    return 0;
  });
  eval("gl.bindBuffer(0x8892)");
  EXPECT_THAT(warnings(), ElementsAre(format(kCount, "bindBuffer", 2, 1)));
  // The first read returns the planted error and clears it, and the second shows that the refused
  // call added none of its own.
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_VALUE);
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
  // Type: the parameter's name where the method's stands; a Boolean is not a Number.
  eval("gl.bindBuffer(true, null)");
  // true is not converted to 1 and then checked as a target; the type test comes before that.
  EXPECT_THAT(warnings(), ElementsAre(webglTypeWarning("target", "number")));
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
  // The string is refused by type, which records no GL error. An object of the wrong sort gets
  // past this test and fails later with INVALID_OPERATION, as the {} below does.
  eval("gl.bindBuffer(0x8892, 'buffer')");
  EXPECT_THAT(warnings(), ElementsAre(webglTypeWarning("buffer", "WebGLBuffer")));
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
  // A deleted object: the validation format, and its GL error.
  eval("var b = gl.createBuffer(); gl.deleteBuffer(b); gl.bindBuffer(0x8892, b)");
  EXPECT_THAT(warnings(), ElementsAre(webglInvalid("bindBuffer", "null object, or attempt to use a deleted object")));
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION);
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
  // A later refusal replaces an earlier unread one.
  eval("gl.bindBuffer(0x0DE1, null); gl.bindBuffer(0x8892, {})");
  // Both calls warn, the first for its target (0x0DE1 is TEXTURE_2D) and the second for an object
  // without a record, but one error at most is pending. The read gives the second call's.
  EXPECT_EQ(warnings().size(), 2u);
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION);
  // A recorded error hides GL's own for one read.
  run([&](se::ScriptEngine&) {
    // Goes straight to GL and past the bindings, so this error waits in GL's own state while
    // setError fills the context's.
    glEnable(0x1234);  // GL records INVALID_ENUM
    native().setError(GL_INVALID_VALUE);
    return 0;
  });
  // The context's recorded error is handed out and cleared first, then GL's, then nothing is left:
  // INVALID_VALUE, INVALID_ENUM, NO_ERROR.
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_VALUE);
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_ENUM);
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
}

TEST_F(WebGLFrameTest, WarningTextsAreCutAt1023Characters) {
  // The refusal is made natively because the test needs a reason of a chosen length. The State
  // stands for a call on this context with no arguments.
  run([&](se::ScriptEngine& e) {
    se::State s(&e, static_cast<void*>(&native()), se::EmptyValueArray);
    vantri::webgl::Call call(s, "bufferData");
    call.context();
    call.reject(GL_INVALID_VALUE, std::string(2000, 'x'));
    return 0;
  });
  const std::vector<std::string> got = warnings();
  ASSERT_EQ(got.size(), 1u);
  // The prefix up to the colon and its space is 54 characters, so the full text would be 54 + 2000
  // = 2054. After the cut, 1023 - 54 = 969 of the x remain.
  EXPECT_EQ(got[0].size(), 1023u);
  // Characters 0 to 53 are the prefix and the 55th is the first x, which shows that the cut is
  // made at the end and leaves the method's name whole.
  EXPECT_EQ(got[0].substr(0, 55), "Failed to execute 'WebGLRenderingContext.bufferData': x");
  // The cut concerns the text alone; the error is recorded as for a short reason.
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_VALUE);
}

TEST_F(WebGLFrameTest, ArgumentConversionsSaturate) {
  // createShader keeps the converted type as the shader's stage.
  const struct {
    // Script source, pasted into the call as it stands.
    const char* value;
    // The stage expected in the record. Values are clamped and not wrapped: 4294967296 becomes
    // 4294967295, where JavaScript's own ToUint32 would give 0, and -1 becomes 0 instead of
    // 4294967295. Fractions are dropped, so 1.9 gives 1, and NaN gives 0.
    uint32_t type;
  } cases[] = {{"-1", 0u},   {"NaN", 0u},         {"4294967296", 4294967295u}, {"1.9", 1u},
               {"-0.5", 0u}, {"0x8B31", 0x8B31u}, {"Infinity", 4294967295u},   {"-Infinity", 0u}};
  for (const auto& c : cases) {
    const int id = static_cast<int>(number(std::string("gl.createShader(") + c.value + ")._id"));
    // Read from the native record, since that is where the converted number can be seen unchanged.
    // Values that are no shader stage still make an object here.
    EXPECT_EQ(run([&](se::ScriptEngine&) { return native().getObject(id)->shaderType; }), c.type) << c.value;
  }
  eval("gl.createShader(true)");
  // Exactly one warning is expected although nothing was read during the loop, so this also shows
  // that none of the conversions above warned.
  EXPECT_THAT(warnings(), ElementsAre(webglTypeWarning("type", "number")));
  eval("gl.createShader()");
  EXPECT_THAT(warnings(), ElementsAre(format(kCount, "createShader", 1, 0)));
}

TEST_F(WebGLFrameTest, AMethodWithAForeignThisIsRefused) {
  // Used twice below: as a receiver that does carry a record, and as a valid argument, so that the
  // receiver is the one thing wrong with the calls.
  eval("var buffer = gl.createBuffer();");
  // A plain object, a WebGL object (which carries a record), the class's prototype, and a
  // script-constructed context instance: none is taken for a native context.
  const char* const receivers[] = {"{}", "buffer", "WebGLRenderingContext.prototype", "Object.create(gl)",
                                   "(function () { try { return new WebGLRenderingContext(); } catch (e) {"
                                   "  return {}; } })()"};
  for (const char* r : receivers) {
    // Held in a global so that the four calls share one receiver. Placed after the equals sign, {}
    // is read as an object and not as a block.
    eval(std::string("var foreign = ") + r + ";");
    // isBuffer also answers undefined, not the false it gives for a foreign argument: the receiver
    // is refused before an answer is formed.
    EXPECT_EQ(text("String(gl.getError.call(foreign)) + String(gl.createBuffer.call(foreign)) +"
                   "String(gl.bindBuffer.call(foreign, 0x8892, buffer)) + String(gl.isBuffer.call(foreign, buffer))"),
              "undefinedundefinedundefinedundefined")
        << r;
    // The operands of + are evaluated from left to right, so the warnings come in the order of the
    // calls.
    EXPECT_THAT(warnings(), ElementsAre("Failed to execute 'WebGLRenderingContext.getError': Illegal invocation.",
                                        "Failed to execute 'WebGLRenderingContext.createBuffer': Illegal invocation.",
                                        "Failed to execute 'WebGLRenderingContext.bindBuffer': Illegal invocation.",
                                        "Failed to execute 'WebGLRenderingContext.isBuffer': Illegal invocation."))
        << r;
  }
  // bindBuffer was called with a valid buffer for every receiver, so a binding here would mean
  // that one of them had reached the real context.
  EXPECT_EQ(run([&](se::ScriptEngine&) { return native().getBoundBuffer(GL_ARRAY_BUFFER) == nullptr; }), true);
}

TEST_F(WebGLFrameTest, ForeignObjectsAreNeverTakenForRecords) {
  // A class of another module whose instances carry native data of their own, like the canvas
  // and the image.
  static int imageData = 42;
  run([&](se::ScriptEngine& e) {
    // Installed and registered under its name like a binding class, so that its instances are
    // native objects to the engine but have nothing to do with WebGL.
    se::ScriptClass* cls = se::ScriptClass::create(&e, "Image", e.globalObject(), nullptr, nullptr);
    cls->install();
    e.registerClass("Image", cls);
    se::Object* image = se::Object::newOfClass(&e, cls);
    // The pointer leads to a plain int. A method that took it for a record would read or write
    // past it, which is why the type must be settled before the data is used.
    image->setPrivateData(&imageData);  // the engine's map keeps the creation reference
    e.globalObject()->setProperty("image", se::ScriptValue(image));
    // The runtime object, as loadRuntime gives it.
    se::Object* runtimeObject = se::Object::newPlainObject();
    jsb_rt_register_runtime(&e, runtimeObject, nullptr);
    e.globalObject()->setProperty("runtimeObject", se::ScriptValue(runtimeObject));
    // The global property now keeps the object alive, so the creation reference can go. The image
    // above gets no such release, because its reference belongs to the engine's map.
    runtimeObject->release();
    return 0;
  });
  // A live, bound texture serves as the hardest case: it has a genuine record of this context, but
  // of the wrong kind for the buffer methods.
  eval("var texture = gl.createTexture(); gl.bindTexture(0x0DE1, texture);");
  // The list mixes objects with native data of another sort, objects with none, a record of
  // another kind and a WebGLObject without a record.
  const char* const foreign[] = {"image", "runtimeObject",  "gl",      "{}",
                                 "[]",    "function () {}", "texture", "new WebGLObject()"};
  for (const char* f : foreign) {
    eval(std::string("var f = ") + f + ";");
    // A bind that tests: the object carries no buffer, as a deleted one.
    eval("gl.bindBuffer(0x8892, f)");
    // The values are objects, so they pass the type test that a string fails, and are then refused
    // with the text used for a deleted buffer.
    EXPECT_THAT(warnings(), ElementsAre(webglInvalid("bindBuffer", "null object, or attempt to use a deleted object")))
        << f;
    // The read also clears the error, so the next value starts without one pending.
    EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION) << f;
    // The is methods answer false; a delete does nothing.
    EXPECT_EQ(text("gl.isBuffer(f) || gl.isRenderbuffer(f) || gl.isFramebuffer(f) || gl.isProgram(f) ||"
                   "gl.isShader(f)"),
              "false")
        << f;
    // deleteBuffer is given the texture too and must leave it alone. deleteTexture gets null in
    // that round, because there it would be a proper delete and the check after the loop would
    // fail.
    eval("gl.deleteBuffer(f); gl.deleteTexture(f === texture ? null : f)");
    EXPECT_TRUE(warnings().empty()) << f;
  }
  // The texture stayed bound and alive through all of it; the image's data was never touched.
  EXPECT_EQ(text("gl.isTexture(texture)"), "true");
  // The int still has its starting value, so no method wrote through the image's data.
  EXPECT_EQ(imageData, 42);
  // bindTexture tests nothing: a foreign object binds no texture.
  eval("gl.bindTexture(0x0DE1, image)");
  // The texture bound to unit 0 before the loop has been replaced by none, and the call reported
  // no error in doing so.
  EXPECT_TRUE(
      run([&](se::ScriptEngine&) { return native().getBindingState().textureBindings[0].texture2D == nullptr; }));
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
}

TEST_F(WebGLFrameTest, ObjectsOfAnotherContextAreRefused) {
  WebGLNativeContext& other = secondContext();
  // The foreign buffer is a live one, bound in its own context. Its kind is therefore right, and
  // what remains to refuse it for is the context it belongs to.
  eval("var mine = gl.createBuffer(); var theirs = gl2.createBuffer(); gl2.bindBuffer(0x8892, theirs);");
  eval("gl.bindBuffer(0x8892, theirs)");
  EXPECT_THAT(warnings(), ElementsAre(webglInvalid("bindBuffer", "null object, or attempt to use a deleted object")));
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION);
  EXPECT_EQ(text("gl.isBuffer(theirs)"), "false");
  eval("gl.deleteBuffer(theirs)");  // does nothing: the buffer is the other context's
  EXPECT_EQ(text("gl2.isBuffer(theirs)"), "true");
  // Checked on the other context's side: the buffer is still bound there, no delete was requested,
  // and its script object is still linked.
  EXPECT_TRUE(run([&](se::ScriptEngine&) {
    WebGLObjectRecord* r = other.getBoundBuffer(GL_ARRAY_BUFFER);
    return r != nullptr && r->deleteRequested == 0 && r->wrapper != nullptr;
  }));
  // The context still accepts its own buffer after the refusals, and the separation holds in the
  // other direction as well.
  EXPECT_EQ(text("gl.bindBuffer(0x8892, mine); gl.isBuffer(mine) && !gl2.isBuffer(mine)"), "true");
}

TEST_F(WebGLFrameTest, ExtensionHolderNamesTheContextAndIsEmptiedWithTheContextObject) {
  // A null holder is allowed and means that nothing is enabled.
  EXPECT_FALSE(_jsb_webgl_is_extension_enabled(nullptr, "EXT_blend_minmax"));
  run([&](se::ScriptEngine& e) {
    // The holder is found through the engine and is the one its runtime keeps; it already names
    // the context that the fixture's gl stands for.
    WebGLExtensionHolder* holder = _jsb_webgl_extension_holder_of(&e);
    EXPECT_EQ(holder, runtime().webglExtensions);
    EXPECT_EQ(holder->context, &native());
    // Two extension objects as getExtension hands them out: rooted, one reference each.
    for (const char* name : {"EXT_color_buffer_float", "OES_element_index_uint"}) {
      se::Object* o = se::Object::newPlainObject();
      o->root();
      // The holder takes over the root and the creation reference, so there is no release here.
      // Emptying the holder is what ends them.
      holder->instances.emplace(name, o);
    }
    EXPECT_TRUE(_jsb_webgl_is_extension_enabled(holder, "EXT_color_buffer_float"));
    EXPECT_FALSE(_jsb_webgl_is_extension_enabled(holder, "ext_color_buffer_float"));  // bytes, exactly
    EXPECT_FALSE(_jsb_webgl_is_extension_enabled(holder, "WEBGL_draw_buffers"));
    return 0;
  });
  // Dropping the context object finalises it: the holder is emptied, its context stays.
  eval("gl = null; delete this.gl;");
  // Nothing is checked until the context object has been finalised, since the finaliser is what
  // empties the holder.
  gc();
  gc();
  run([&](se::ScriptEngine& e) {
    WebGLExtensionHolder* holder = _jsb_webgl_extension_holder_of(&e);
    EXPECT_TRUE(holder->instances.empty());
    EXPECT_FALSE(_jsb_webgl_is_extension_enabled(holder, "EXT_color_buffer_float"));
    // The holder and the native context both outlive the script object, which is what allows a new
    // object to be made for the same context.
    EXPECT_EQ(holder->context, &native());
    // A new object for the same native context is made again.
    se::Object* again = _jsb_webgl_context_object(&e, &native(), "WebGLRenderingContext", nullptr);
    EXPECT_NE(again, nullptr);
    if (again != nullptr) again->release();
    return 0;
  });
}

TEST_F(WebGLFrameTest, ContextObjectIsFoundAgainAndOnlyContextClassesCarryIt) {
  run([&](se::ScriptEngine& e) {
    se::Object* a = _jsb_webgl_context_object(&e, &native(), "WebGLRenderingContext", nullptr);
    se::Object* b = _jsb_webgl_context_object(&e, &native(), "WebGLRenderingContext", nullptr);
    // The second request finds the existing object, but each call still hands out a reference of
    // its own, so two releases follow.
    EXPECT_EQ(a, b);
    se::ScriptValue global;
    e.globalObject()->getProperty("gl", &global);
    // It is also the very object that script holds as gl, not a second one for the same context.
    EXPECT_TRUE(global.isObject() && global.toObject()->strictEquals(a));
    a->release();
    b->release();
    // A class whose instances hold records must never be given a native context.
    EXPECT_EQ(_jsb_webgl_context_object(&e, &native(), "WebGLBuffer", nullptr), nullptr);
    EXPECT_EQ(_jsb_webgl_context_object(&e, nullptr, "WebGLRenderingContext", nullptr), nullptr);
    // The canvas property when a canvas is given.
    WebGLNativeContext fresh("webgl");
    // The test owns this reference. The context object's canvas property holds the canvas
    // separately, so releasing it at the end is correct.
    se::Object* canvas = se::Object::newPlainObject();
    se::Object* c = _jsb_webgl_context_object(&e, &fresh, "WebGLRenderingContext", canvas);
    se::ScriptValue v;
    EXPECT_TRUE(c->getProperty("canvas", &v) && v.isObject() && v.toObject()->strictEquals(canvas));
    // The native context is a local of this lambda, so the link to it must be cut before the
    // object is let go. The two releases after it give back the caller's reference and the one the
    // native-object map kept.
    c->clearPrivateData(true);  // `fresh` dies here
    c->release();
    c->release();
    canvas->release();
    return 0;
  });
}

// getContext('webgl2') after getContext('webgl') (or the reverse) is null: the object made
// for the first answers only a request for its own class.
TEST_F(WebGLFrameTest, AContextObjectAnswersOnlyARequestForItsOwnClass) {
  run([&](se::ScriptEngine& e) {
    // Needed below to read the native pointer by type: getTypedPrivateData takes the class whose
    // data is expected.
    se::ScriptClass* cls = e.findClass("WebGL2RenderingContext");
    EXPECT_NE(cls, nullptr);
    se::ScriptValue gl;
    e.globalObject()->getProperty("gl", &gl);
    // The native context already has an object of the WebGL 1 class, so the request gets null and
    // not that object under another name.
    EXPECT_EQ(_jsb_webgl_context_object(&e, &native(), "WebGL2RenderingContext", nullptr), nullptr);
    se::Object* same = _jsb_webgl_context_object(&e, &native(), "WebGLRenderingContext", nullptr);
    EXPECT_TRUE(same != nullptr && same->strictEquals(gl.toObject()));
    if (same != nullptr) same->release();
    // And the other way round, over a "webgl2" native context.
    WebGLNativeContext webgl2("webgl2");
    se::Object* two = _jsb_webgl_context_object(&e, &webgl2, "WebGL2RenderingContext", nullptr);
    // Confirms that the new object carries this native context under the WebGL 2 class.
    EXPECT_TRUE(two != nullptr && two->getTypedPrivateData<WebGLNativeContext>(cls) == &webgl2);
    EXPECT_EQ(_jsb_webgl_context_object(&e, &webgl2, "WebGLRenderingContext", nullptr), nullptr);
    se::Object* again = _jsb_webgl_context_object(&e, &webgl2, "WebGL2RenderingContext", nullptr);
    EXPECT_EQ(again, two);
    if (again != nullptr) again->release();
    if (two != nullptr) {
      two->clearPrivateData(true);  // `webgl2` dies here
      two->release();
      two->release();  // the reference the native-object map kept
    }
    // The holder follows the newest context object.
    EXPECT_EQ(_jsb_webgl_extension_holder_of(&e)->context, &webgl2);
    // Put back because webgl2 is destroyed when this lambda returns, and the holder would
    // otherwise keep a pointer to it.
    _jsb_webgl_extension_holder_of(&e)->context = &native();
    return 0;
  });
}

TEST_F(WebGLFrameTest, RuntimeScriptInstallsTheConstantsOnTheContextClasses) {
  // The host's own script is read from the source tree, so a change to its constants is tested
  // here without a copy to maintain.
  std::ifstream in(std::string(VANTRI_SOURCE_DIR) + "/host/assets/rt-script/_jsb-runtime.js");
  std::stringstream script;
  script << in.rdbuf();
  // A file that cannot be opened yields an empty string, which would evaluate without error and
  // make the checks below fail for no visible reason.
  ASSERT_FALSE(script.str().empty());
  ASSERT_TRUE(eval(script.str()).ok);
  const struct {
    const char* name;
    double value;
  } webgl1[] = {{"DEPTH_BUFFER_BIT", 0x100},       {"TRIANGLES", 4},      {"TEXTURE_2D", 0x0DE1},
                {"ARRAY_BUFFER", 0x8892},          {"TEXTURE31", 0x84DF}, {"UNPACK_FLIP_Y_WEBGL", 0x9240},
                {"BROWSER_DEFAULT_WEBGL", 0x9244}, {"NONE", 0},           {"INVALID_FRAMEBUFFER_OPERATION", 0x506},
                {"DEPTH_STENCIL", 0x84F9}};
  // Each constant must be reachable in three places: on an instance through its prototype, on the
  // constructor, and on the WebGL 2 prototype, which has the WebGL 1 set too.
  for (const auto& c : webgl1) {
    const std::string n = c.name;
    EXPECT_EQ(number("gl." + n), c.value) << n;
    EXPECT_EQ(number("WebGLRenderingContext." + n), c.value) << n;
    EXPECT_EQ(number("WebGL2RenderingContext.prototype." + n), c.value) << n;
  }
  const struct {
    const char* name;
    // A double because the table holds both -1 and 4294967295, which no 32-bit integer type can
    // represent together.
    double value;
  } webgl2[] = {{"TEXTURE_3D", 0x806F},    {"COLOR_ATTACHMENT15", 0x8CEF},
                {"DRAW_BUFFER15", 0x8834}, {"INVALID_INDEX", 4294967295.0},
                {"TIMEOUT_IGNORED", -1},   {"MAX_CLIENT_WAIT_TIMEOUT_WEBGL", 0x9247}};
  for (const auto& c : webgl2) {
    const std::string n = c.name;
    EXPECT_EQ(number("WebGL2RenderingContext.prototype." + n), c.value) << n;
    EXPECT_EQ(number("WebGL2RenderingContext." + n), c.value) << n;
    // gl is a WebGL 1 context, so the constants that WebGL 2 adds must not show on it.
    EXPECT_EQ(text("typeof gl." + n), "undefined") << n;
  }
  // Object.keys takes own enumerable properties, and the pattern keeps those beginning with a
  // capital. This leaves out the methods, which begin with a small letter or an underscore.
  EXPECT_EQ(number("Object.keys(WebGLRenderingContext.prototype).filter(function (k) {"
                   "  return /^[A-Z]/.test(k); }).length"),
            296);
  // The WebGL 2 prototype carries the 296 as its own properties besides 263 more, 559 together;
  // inherited ones would not be counted.
  EXPECT_EQ(number("Object.keys(WebGL2RenderingContext.prototype).filter(function (k) {"
                   "  return /^[A-Z]/.test(k); }).length"),
            296 + 263);
  // Read-only, and a second run of the script changes nothing.
  EXPECT_EQ(number("gl.TEXTURE_2D = 5; gl.TEXTURE_2D"), 0x0DE1);
  // The constants are already there and read-only by now, so the second run has to cope with that
  // without throwing.
  EXPECT_TRUE(eval(script.str()).ok);
  EXPECT_EQ(number("WebGLRenderingContext.prototype.TEXTURE_2D"), 0x0DE1);
}

}  // namespace
