// The context queries from script on a real engine and GL context: getParameter over its table
// with the script types of its answers (new arrays on every call), the names it does not know,
// the bound objects, the extension-gated names; getError, isEnabled, getContextAttributes
// without a WebGL context, getSupportedExtensions from the probe; and the WebGL 2 time-out
// limit answered by the back-end without GL.
#include <GLES3/gl3.h>
#include <android/log.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/GLCapabilities.h"
#include "graphics/WebGL_Impl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "support/gl/gl_context.h"
#include "support/gl/webgl_script_fixture.h"
#include "vantri/platform/log_record.h"

using ::testing::ElementsAreArray;
using vantri::platform::LogRecord;

namespace {

class WebGLQueriesTest : public vantri_test::WebGLScriptTest {
 protected:
  void SetUp() override {
    WebGLScriptTest::SetUp();
    // The type of a value and its content: "Float32Array [0,1]", "Boolean true", "Null null".
    ASSERT_TRUE(eval("function show(v) {"
                     "  var type = Object.prototype.toString.call(v).slice(8, -1);"
                     "  var list = Array.isArray(v) || ArrayBuffer.isView(v);"
                     "  return type + ' ' + (list ? '[' + Array.prototype.join.call(v, ',') + ']' : String(v));"
                     "}")
                    .ok);
  }
  std::string text(const std::string& code) { return eval(code).text; }
  std::string shown(GLenum pname) { return text("show(gl.getParameter(" + std::to_string(pname) + "))"); }
  // GL state set directly, on the engine thread.
  void gl(const std::function<void()>& fn) {
    run([&](se::ScriptEngine&) {
      fn();
      return 0;
    });
  }
};

std::string list(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

TEST_F(WebGLQueriesTest, GetParameterAnswersEachNameWithItsScriptType) {
  const struct {
    GLenum pname;
    std::function<void()> set;  // GL state first, or nothing
    std::string shown;
  } rows[] = {
      {GL_VERSION, nullptr, "String WebGL 1.0"},
      {GL_SHADING_LANGUAGE_VERSION, nullptr, "String WebGL GLSL ES 1.0"},
      {GL_VENDOR, nullptr, "String "},
      {GL_RENDERER, nullptr, "String " + gl_capabilities().renderer},
      {GL_DEPTH_TEST, [] { glEnable(GL_DEPTH_TEST); }, "Boolean true"},
      {GL_BLEND, nullptr, "Boolean false"},
      {GL_DEPTH_WRITEMASK, [] { glDepthMask(GL_FALSE); }, "Boolean false"},
      {GL_SAMPLE_COVERAGE_INVERT, [] { glSampleCoverage(0.25f, GL_TRUE); }, "Boolean true"},
      {GL_DEPTH_FUNC, [] { glDepthFunc(GL_GEQUAL); }, "Number 518"},
      {GL_CULL_FACE_MODE, nullptr, "Number 1029"},
      {GL_STENCIL_REF, [] { glStencilFunc(GL_ALWAYS, 3, 0xFF); }, "Number 3"},
      {GL_ACTIVE_TEXTURE, nullptr, "Number 33984"},
      {GL_PACK_ALIGNMENT, [] { glPixelStorei(GL_PACK_ALIGNMENT, 2); }, "Number 2"},
      {GL_STENCIL_BITS, nullptr, "Number 8"},
      // Masks are unsigned: all bits set is 4294967295, not -1 (nor GL's clamped 2147483647).
      {GL_STENCIL_WRITEMASK, [] { glStencilMask(0xFFFFFFFFu); }, "Number 4294967295"},
      {GL_STENCIL_BACK_VALUE_MASK, [] { glStencilFuncSeparate(GL_BACK, GL_ALWAYS, 0, 0xFFFFFFFFu); },
       "Number 4294967295"},
      {GL_STENCIL_VALUE_MASK, [] { glStencilFuncSeparate(GL_FRONT, GL_ALWAYS, 0, 0x0Fu); }, "Number 15"},
      {GL_LINE_WIDTH, nullptr, "Number 1"},
      {GL_POLYGON_OFFSET_FACTOR, [] { glPolygonOffset(0.5f, 2.0f); }, "Number 0.5"},
      {GL_POLYGON_OFFSET_UNITS, nullptr, "Number 2"},
      {GL_SAMPLE_COVERAGE_VALUE, nullptr, "Number 0.25"},
      {GL_DEPTH_RANGE, [] { glDepthRangef(0.25f, 0.75f); }, "Float32Array [0.25,0.75]"},
      {GL_COLOR_CLEAR_VALUE, [] { glClearColor(0.25f, 0.5f, 0.75f, 1.0f); }, "Float32Array [0.25,0.5,0.75,1]"},
      {GL_BLEND_COLOR, [] { glBlendColor(1.0f, 0.5f, 0.0f, 0.25f); }, "Float32Array [1,0.5,0,0.25]"},
      {GL_VIEWPORT, [] { glViewport(0, 0, 300, 150); }, "Int32Array [0,0,300,150]"},
      {GL_SCISSOR_BOX, [] { glScissor(1, 2, 3, 4); }, "Int32Array [1,2,3,4]"},
      {GL_COLOR_WRITEMASK, [] { glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE); }, "Array [true,false,true,false]"},
      {GL_MAX_VIEWPORT_DIMS, nullptr,
       "Int32Array [" + std::to_string(gl_capabilities().maxViewportDims[0]) + "," +
           std::to_string(gl_capabilities().maxViewportDims[1]) + "]"},
      {0x9240 /* UNPACK_FLIP_Y_WEBGL */, nullptr, "Boolean false"},
      {0x9241 /* UNPACK_PREMULTIPLY_ALPHA_WEBGL */, nullptr, "Boolean false"},
      {0x9243 /* UNPACK_COLORSPACE_CONVERSION_WEBGL */, nullptr, "Boolean false"},
      // Not in the table: WebGL 2 names, names GL knows, nothing at all.
      {GL_SAMPLE_COVERAGE, nullptr, "Null null"},
      {GL_IMPLEMENTATION_COLOR_READ_TYPE, nullptr, "Null null"},
      {GL_READ_BUFFER, nullptr, "Null null"},
      {0x9247 /* MAX_CLIENT_WAIT_TIMEOUT_WEBGL */, nullptr, "Null null"},
      {0, nullptr, "Null null"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pname);
    if (row.set) gl(row.set);
    EXPECT_EQ(shown(row.pname), row.shown);
  }
  // The pixel-store flags are the native context's, not GL's.
  gl([this] { native().pixelStorei(0x9240, 1); });
  EXPECT_EQ(shown(0x9240), "Boolean true");
  gl([this] { native().pixelStorei(0x9243, 0x9244); });
  EXPECT_EQ(shown(0x9243), "Boolean false");
  // Ranges GL decides.
  GLfloat lines[2] = {}, points[2] = {};
  gl([&] {
    glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, lines);
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, points);
  });
  EXPECT_EQ(shown(GL_ALIASED_LINE_WIDTH_RANGE),
            text("show(new Float32Array([" + std::to_string(lines[0]) + "," + std::to_string(lines[1]) + "]))"));
  EXPECT_EQ(shown(GL_ALIASED_POINT_SIZE_RANGE),
            text("show(new Float32Array([" + std::to_string(points[0]) + "," + std::to_string(points[1]) + "]))"));
  // Reading the table raised no GL error, and the names outside it recorded none either.
  EXPECT_EQ(eval("gl.getError()").number, 0);
  EXPECT_TRUE(warnings().empty());
}

TEST_F(WebGLQueriesTest, LimitsAreTheOnesReadOnce) {
  const GLCapabilities& caps = gl_capabilities();
  const struct {
    GLenum pname;
    int32_t value;
  } limits[] = {
      {GL_MAX_TEXTURE_SIZE, caps.maxTextureSize},
      {GL_MAX_RENDERBUFFER_SIZE, caps.maxRenderbufferSize},
      {GL_MAX_CUBE_MAP_TEXTURE_SIZE, caps.maxCubeMapTextureSize},
      {GL_MAX_VERTEX_ATTRIBS, caps.maxVertexAttribs},
      {GL_MAX_TEXTURE_IMAGE_UNITS, caps.maxTextureImageUnits},
      {GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, caps.maxVertexTextureImageUnits},
      {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, caps.maxCombinedTextureImageUnits},
      {GL_MAX_VERTEX_UNIFORM_VECTORS, caps.maxVertexUniformVectors},
      {GL_MAX_VARYING_VECTORS, caps.maxVaryingVectors},
      {GL_MAX_FRAGMENT_UNIFORM_VECTORS, caps.maxFragmentUniformVectors},
  };
  for (const auto& limit : limits) {
    SCOPED_TRACE(limit.pname);
    EXPECT_GT(limit.value, 0);
    EXPECT_EQ(shown(limit.pname), "Number " + std::to_string(limit.value));
  }
}

TEST_F(WebGLQueriesTest, EveryCallMakesNewArrays) {
  for (GLenum pname : {GL_DEPTH_RANGE, GL_COLOR_CLEAR_VALUE, GL_VIEWPORT, GL_COLOR_WRITEMASK, GL_MAX_VIEWPORT_DIMS}) {
    SCOPED_TRACE(pname);
    const std::string p = std::to_string(pname);
    EXPECT_EQ(text("(function () { var a = gl.getParameter(" + p + "), b = gl.getParameter(" + p +
                   "); var was = b[0]; a[0] = 7; return a !== b && (Array.isArray(a) || a.buffer !== b.buffer) &&"
                   " b[0] === was && gl.getParameter(" +
                   p + ")[0] === was; })()"),
              "true");
  }
  EXPECT_EQ(text("gl.getParameter(0x1F02) === gl.getParameter(0x1F02)"), "true");  // strings compare by value
}

TEST_F(WebGLQueriesTest, NamesOutsideTheTableAreLoggedAndNull) {
  LogRecord::clear();
  EXPECT_EQ(text("show(gl.getParameter(0x80A0))"), "Null null");
  EXPECT_EQ(text("show(gl.getParameter(0))"), "Null null");
  EXPECT_EQ(text("show(gl.getParameter())"), "Null null");        // a missing name reads as 0
  EXPECT_EQ(text("show(gl.getParameter('3042'))"), "Null null");  // not a Number: 0 as well
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_jsb_web_gl", "getParameter: pname is not handled type=0x80a0"));
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_WARN, "rt_jsb_web_gl", "getParameter: pname is not handled type=0x0"), 3u);
  EXPECT_TRUE(warnings().empty());
  EXPECT_EQ(eval("gl.getError()").number, 0);
}

TEST_F(WebGLQueriesTest, BindingNamesAnswerTheBoundObjects) {
  ASSERT_TRUE(eval("var t = gl.createTexture(), c = gl.createTexture(), b = gl.createBuffer(),"
                   " e = gl.createBuffer(), f = gl.createFramebuffer(), r = gl.createRenderbuffer(),"
                   " p = gl.createProgram();")
                  .ok);
  const struct {
    const char* bind;
    GLenum pname;
    const char* object;
  } rows[] = {
      {"gl.bindTexture(0x0DE1, t)", GL_TEXTURE_BINDING_2D, "t"},
      {"gl.bindTexture(0x8513, c)", GL_TEXTURE_BINDING_CUBE_MAP, "c"},
      {"gl.bindBuffer(0x8892, b)", GL_ARRAY_BUFFER_BINDING, "b"},
      {"gl.bindBuffer(0x8893, e)", GL_ELEMENT_ARRAY_BUFFER_BINDING, "e"},
      {"gl.bindFramebuffer(0x8D40, f)", GL_FRAMEBUFFER_BINDING, "f"},
      {"gl.bindRenderbuffer(0x8D41, r)", GL_RENDERBUFFER_BINDING, "r"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.bind);
    const std::string get = "gl.getParameter(" + std::to_string(row.pname) + ")";
    EXPECT_EQ(text(get + " === null"), "true");
    ASSERT_TRUE(eval(row.bind).ok);
    EXPECT_EQ(text(get + " === " + row.object), "true");
  }
  // The program in use, made current natively (useProgram is the programs' method); GL refuses
  // an unlinked program, the context keeps it all the same.
  const int program = static_cast<int>(eval("p._id").number);
  gl([&] {
    native().useProgram(native().getObject(program));
    vantri_test::GLContext::clearErrors();
  });
  EXPECT_EQ(text("gl.getParameter(0x8B8D) === p"), "true");
  gl([&] { native().useProgram(nullptr); });
  EXPECT_EQ(text("gl.getParameter(0x8B8D)"), "null");
  // The texture of the active unit only.
  gl([&] { native().activeTexture(GL_TEXTURE1); });
  EXPECT_EQ(text("gl.getParameter(0x8069)"), "null");
  gl([&] { native().activeTexture(GL_TEXTURE0); });
  // A deleted object is still bound until the next frame, but has no script object any more.
  EXPECT_EQ(text("gl.deleteTexture(t); gl.getParameter(0x8069)"), "null");
  EXPECT_EQ(eval("gl.getError()").number, 0);
}

TEST_F(WebGLQueriesTest, ExtensionNamesAnswerOnlyOnceTheirExtensionIsEnabled) {
  // Anisotropy: null until getExtension handed out its object.
  EXPECT_EQ(text("show(gl.getParameter(0x84FF))"), "Null null");
  ASSERT_EQ(text("gl.getExtension('EXT_texture_filter_anisotropic') !== null"), "true");
  GLfloat anisotropy = 0;
  gl([&] { glGetFloatv(0x84FF, &anisotropy); });
  EXPECT_GE(anisotropy, 1.0f);
  EXPECT_EQ(text("show(gl.getParameter(0x84FF))"), "Number " + text("String(" + std::to_string(anisotropy) + ")"));
  // Extensions no context offers: never answered, whatever else is enabled.
  ASSERT_TRUE(eval("gl.getSupportedExtensions().forEach(function (n) { gl.getExtension(n); })").ok);
  for (GLenum pname : {0x8B8Bu, 0x8824u, 0x8825u, 0x8834u, 0x8CDFu}) {
    SCOPED_TRACE(pname);
    EXPECT_EQ(shown(pname), "Null null");
  }
  EXPECT_EQ(eval("gl.getError()").number, 0);
}

TEST_F(WebGLQueriesTest, CompressedFormatsOfTheEnabledExtensions) {
  EXPECT_EQ(shown(GL_COMPRESSED_TEXTURE_FORMATS), "Null null");
  ASSERT_EQ(text("gl.getExtension('WEBGL_compressed_texture_etc1') !== null"), "true");
  EXPECT_EQ(shown(GL_COMPRESSED_TEXTURE_FORMATS), "Uint32Array [36196]");
  ASSERT_EQ(text("gl.getExtension('webgl_compressed_texture_astc') !== null"), "true");
  std::string expected = "36196";
  for (int f = 0x93B0; f <= 0x93BD; ++f) expected += "," + std::to_string(f);
  for (int f = 0x93D0; f <= 0x93DD; ++f) expected += "," + std::to_string(f);
  // In the holder's own order: compared sorted.
  EXPECT_EQ(text("Array.prototype.slice.call(gl.getParameter(0x86A3)).sort(function (a, b) { return a - b; }).join()"),
            expected);
  EXPECT_EQ(text("gl.getParameter(0x86A3).length"), "29");
  // Extensions of no compressed formats add nothing.
  ASSERT_EQ(text("gl.getExtension('EXT_blend_minmax') !== null"), "true");
  EXPECT_EQ(text("gl.getParameter(0x86A3).length"), "29");
}

TEST_F(WebGLQueriesTest, VertexArrayBindingIsTheBoundVertexArrayObject) {
  EXPECT_EQ(shown(0x85B5), "Null null");
  ASSERT_TRUE(eval("var vao = gl.getExtension('OES_vertex_array_object'), a = vao.createVertexArrayOES();").ok);
  EXPECT_EQ(shown(0x85B5), "Null null");
  EXPECT_EQ(text("vao.bindVertexArrayOES(a); gl.getParameter(0x85B5) === a"), "true");
  EXPECT_EQ(text("vao.bindVertexArrayOES(null); gl.getParameter(0x85B5)"), "null");
}

TEST_F(WebGLQueriesTest, WithoutAHolderNothingIsEnabledOrOffered) {
  ASSERT_EQ(text("gl.getExtension('OES_vertex_array_object').createVertexArrayOES() !== null"), "true");
  WebGLExtensionHolder* holder = run([this](se::ScriptEngine&) {
    WebGLExtensionHolder* h = runtime().webglExtensions;
    runtime().webglExtensions = nullptr;
    return h;
  });
  EXPECT_EQ(text("gl.getExtension('OES_vertex_array_object')"), "null");
  EXPECT_EQ(text("show(gl.getSupportedExtensions())"), "Array []");
  EXPECT_EQ(shown(0x85B5), "Null null");
  EXPECT_EQ(shown(GL_COMPRESSED_TEXTURE_FORMATS), "Null null");
  run([&](se::ScriptEngine&) {
    runtime().webglExtensions = holder;
    return 0;
  });
  EXPECT_EQ(text("gl.getExtension('OES_vertex_array_object') !== null"), "true");
}

TEST_F(WebGLQueriesTest, GetErrorGivesTheRecordedErrorOnceThenGLs) {
  EXPECT_EQ(text("show(gl.getError())"), "Number 0");
  // GL's own error (a cap it does not know), then one recorded by a refused call over it.
  EXPECT_EQ(text("show(gl.isEnabled(0x1234))"), "Boolean false");
  ASSERT_TRUE(eval("var d = gl.createBuffer(); gl.deleteBuffer(d); gl.bindBuffer(0x8892, d)").ok);
  EXPECT_EQ(text("gl.getError()"), "1282");  // INVALID_OPERATION, recorded
  EXPECT_EQ(text("gl.getError()"), "1280");  // INVALID_ENUM, GL's
  EXPECT_EQ(text("gl.getError()"), "0");
  gl([] { glEnable(GL_SCISSOR_TEST); });
  EXPECT_EQ(text("show(gl.isEnabled(0x0C11))"), "Boolean true");
  EXPECT_EQ(text("show(gl.isEnabled())"), "Boolean false");  // a missing cap reads as 0
  EXPECT_EQ(text("gl.getError()"), "1280");
}

TEST_F(WebGLQueriesTest, ContextAttributesNeedTheGamesWebGLContext) {
  LogRecord::clear();
  // This engine's runtime has no game, so no WebGL context of a graphic context.
  EXPECT_EQ(text("show(gl.getContextAttributes())"), "Undefined undefined");
  EXPECT_THAT(warnings(), ElementsAreArray({"Failed to execute 'WebGLRenderingContext.getContextAttributes with "
                                            "context undefined': number"}));
  EXPECT_TRUE(
      LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to invoke _jsb_webgl_get_context_attributes"));
  EXPECT_EQ(eval("gl.getError()").number, 0);
}

TEST_F(WebGLQueriesTest, SupportedExtensionsAreTheProbesListOfTheHoldersContextKind) {
  const GLCapabilities& caps = gl_capabilities();
  ASSERT_FALSE(caps.webgl1Extensions.empty());
  EXPECT_EQ(text("gl.getSupportedExtensions().join()"), list(caps.webgl1Extensions));
  EXPECT_EQ(text("gl.getSupportedExtensions() !== gl.getSupportedExtensions()"), "true");
  // Every name offered is one getExtension accepts.
  EXPECT_EQ(text("gl.getSupportedExtensions().filter(function (n) { return gl.getExtension(n) === null; }).join()"),
            "");
  // A "webgl2" context is offered the WebGL 2 list, which lacks the extensions WebGL 2 has built in.
  WebGLNativeContext webgl2("webgl2");
  run([&](se::ScriptEngine&) {
    webgl2.setImpl(native().getImpl());
    runtime().webglExtensions->context = &webgl2;
    return 0;
  });
  EXPECT_EQ(text("gl.getSupportedExtensions().join()"), list(caps.webgl2Extensions));
  EXPECT_EQ(text("gl.getExtension('OES_vertex_array_object')"), "null");
  EXPECT_EQ(text("gl.getExtension('ANGLE_instanced_arrays')"), "null");
  EXPECT_EQ(text("gl.getSupportedExtensions().filter(function (n) { return gl.getExtension(n) === null; }).join()"),
            "");
  EXPECT_TRUE(warnings().empty());
  run([&](se::ScriptEngine&) {
    runtime().webglExtensions->context = &native();
    return 0;
  });
}

// MAX_CLIENT_WAIT_TIMEOUT_WEBGL is WebGL's name; GL would record INVALID_ENUM for it.
TEST_F(WebGLQueriesTest, TheClientWaitLimitIsAnsweredWithoutGL) {
  const bool ok = run([this](se::ScriptEngine&) {
    vantri_test::GLContext::clearErrors();
    GLint64 value = 0;
    native().getImpl()->getInteger64v(kGLMaxClientWaitTimeoutWebGL, &value);
    return value == kWebGLMaxClientWaitTimeout && value == 0xFFFFFFFFll && glGetError() == GL_NO_ERROR;
  });
  EXPECT_TRUE(ok);
  // Other names still go to GL.
  const bool gl64 = run([this](se::ScriptEngine&) {
    GLint64 value = 0;
    native().getImpl()->getInteger64v(GL_MAX_TEXTURE_SIZE, &value);
    return value == gl_capabilities().maxTextureSize && glGetError() == GL_NO_ERROR;
  });
  EXPECT_TRUE(gl64);
}

}  // namespace
