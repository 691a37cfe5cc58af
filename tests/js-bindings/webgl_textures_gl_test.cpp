// Textures and pixel transfer from script on a real engine and Mesa's GL ES: a 2x2 texture drawn
// on a quad reads back its exact texels (also flipped, premultiplied, re-uploaded in part and with
// other alignments); views that hold fewer bytes than GL reads, zero-length views and views of
// the wrong type are refused; the ImageData and canvas forms read their sources through the
// readers the canvas module installs (stand-ins here) and always give the canvas lock back;
// compressed uploads wait for their extension; readPixels into an exact view leaves the bytes
// after it alone; the texture setters' and getTexParameter's answers.
#include <GLES3/gl3.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/WebGL_Impl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_sources.h"
#include "js-bindings/webgl_program_script.h"
#include "js-bindings/webgl_source_stand_ins.h"
#include "support/gl/webgl_warnings.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vantri_test::webglCountWarning;
using vantri_test::webglInvalid;
using vantri_test::webglTypeWarning;

namespace {

constexpr char kQuadVertex[] =
    "attribute vec2 position;\n"
    "varying vec2 uv;\n"
    "void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }\n";
constexpr char kQuadFragment[] =
    "precision mediump float;\n"
    "uniform sampler2D tex;\n"
    "varying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(tex, uv); }\n";

using vantri_test::StandInSources;

class WebGLTextureMethodsTest : public vantri_test::WebGLProgramScriptTest {
 protected:
  void SetUp() override {
    WebGLProgramScriptTest::SetUp();
    // A quad over the whole 16x16 surface sampling `tex` on unit 0 with NEAREST filtering: each
    // texel of a 2x2 texture covers one 8x8 quadrant, texel (0, 0) at the bottom left.
    eval("var prog = link(" + quoted(kQuadVertex) + ", " + quoted(kQuadFragment) +
         ", {position: 0});"
         "var quad = gl.createBuffer();"
         "gl.bindBuffer(0x8892, quad);"
         "gl.bufferData(0x8892, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), 0x88E4);"
         "function texture() {"
         "  var t = gl.createTexture(); gl.bindTexture(0x0DE1, t);"
         "  gl.texParameteri(0x0DE1, 0x2801, 0x2600); gl.texParameteri(0x0DE1, 0x2800, 0x2600);"
         "  gl.texParameteri(0x0DE1, 0x2802, 0x812F); gl.texParameteri(0x0DE1, 0x2803, 0x812F);"
         "  return t;"
         "}"
         "function drawQuad() {"
         "  gl.useProgram(prog); gl.bindBuffer(0x8892, quad);"
         "  gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 0); gl.enableVertexAttribArray(0);"
         "  gl.drawArrays(5, 0, 4);"
         "}"
         "function pixel(x, y) {"
         "  var p = new Uint8Array(4); gl.readPixels(x, y, 1, 1, 0x1908, 0x1401, p);"
         "  return Array.prototype.join.call(p);"
         "}"
         "function quadrants() {"
         "  drawQuad();"
         "  return [pixel(4, 4), pixel(12, 4), pixel(4, 12), pixel(12, 12)].join(' ');"
         "}"
         "var texels = new Uint8Array([255, 0, 0, 255,  0, 255, 0, 255,  0, 0, 255, 255,  255, 255, 255, 255]);"
         "var tex = texture();");
    warnings();
    WebGLSourceReaders readers;
    readers.imageData = &StandInSources::imageData;
    readers.lockCanvas = &StandInSources::lockCanvas;
    readers.unlockCanvas = &StandInSources::unlockCanvas;
    _jsb_webgl_set_source_readers(readers);
    StandInSources::locks = StandInSources::unlocks = 0;
  }
  void TearDown() override {
    run([](se::ScriptEngine&) {
      StandInSources::heldData = se::ScriptValue();
      return 0;
    });
    _jsb_webgl_set_source_readers(WebGLSourceReaders());
    WebGLProgramScriptTest::TearDown();
  }
  using Outcome = CallOutcome;
};

constexpr char kRed[] = "255,0,0,255";
constexpr char kGreen[] = "0,255,0,255";
constexpr char kBlue[] = "0,0,255,255";
constexpr char kWhite[] = "255,255,255,255";

std::string quads(const char* a, const char* b, const char* c, const char* d) {
  return std::string(a) + " " + b + " " + c + " " + d;
}

TEST_F(WebGLTextureMethodsTest, ATwoByTwoTextureDrawnOnAQuadReadsBackItsExactTexels) {
  EXPECT_EQ(number("gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, texels); gl.getError()"), 0);
  EXPECT_EQ(text("quadrants()"), quads(kRed, kGreen, kBlue, kWhite));
  // Flip-Y makes the first row of the data the top one.
  eval("gl.pixelStorei(0x9240, true); gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, texels);");
  EXPECT_EQ(text("quadrants()"), quads(kBlue, kWhite, kRed, kGreen));
  // The flag stays until it is cleared; texSubImage2D honours it too.
  eval("gl.texSubImage2D(0x0DE1, 0, 0, 0, 2, 1, 0x1908, 0x1401, texels.subarray(8))");
  EXPECT_EQ(text("quadrants()"), quads(kBlue, kWhite, kRed, kGreen));
  eval("gl.pixelStorei(0x9240, false); gl.texSubImage2D(0x0DE1, 0, 1, 1, 1, 1, 0x1908, 0x1401, texels);");
  EXPECT_EQ(text("quadrants()"), quads(kBlue, kWhite, kRed, kRed));
  // Premultiplied on the way: the colour scaled by the alpha of 128.
  eval("gl.pixelStorei(0x9241, 1);"
       "gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, new Uint8Array([255, 102, 0, 128]));"
       "gl.pixelStorei(0x9241, 0);");
  EXPECT_EQ(text("drawQuad(); pixel(8, 8)"), "128,51,0,128");
  // An ArrayBuffer gives all its bytes; a typed array of another element type its bytes.
  eval("gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, texels.slice().buffer)");
  EXPECT_EQ(text("quadrants()"), quads(kRed, kGreen, kBlue, kWhite));
  eval("gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, new Uint32Array(texels.slice().buffer))");
  EXPECT_EQ(text("quadrants()"), quads(kRed, kGreen, kBlue, kWhite));
  EXPECT_EQ(number("gl.getError()"), 0);
  EXPECT_THAT(warnings(), IsEmpty());
}

TEST_F(WebGLTextureMethodsTest, RowsAreReadAtTheUnpackAlignment) {
  // RGB rows of 6 bytes: at an alignment of 4 the first row takes 8 bytes, so 2x2 reads 14.
  eval("var rgb = new Uint8Array([255, 0, 0,  0, 255, 0,  9, 9,  0, 0, 255,  255, 255, 255]);");
  Outcome short4 = attempt("gl.texImage2D(0x0DE1, 0, 0x1907, 2, 2, 0, 0x1907, 0x1401, rgb.subarray(0, 13))");
  EXPECT_THAT(short4.warnings, ElementsAre(webglInvalid("texImage2D", "ArrayBufferView not big enough for request")));
  EXPECT_EQ(short4.error, GL_INVALID_OPERATION);
  EXPECT_THAT(attempt("gl.texImage2D(0x0DE1, 0, 0x1907, 2, 2, 0, 0x1907, 0x1401, rgb)").warnings, IsEmpty());
  EXPECT_EQ(text("quadrants()"), quads(kRed, kGreen, kBlue, kWhite));
  // Tightly packed at an alignment of 1: 12 bytes are enough.
  eval("gl.pixelStorei(0x0CF5, 1);");
  const Outcome packed = attempt(
      "gl.texImage2D(0x0DE1, 0, 0x1907, 2, 2, 0, 0x1907, 0x1401,"
      "  new Uint8Array([0, 0, 255,  255, 255, 255,  255, 0, 0,  0, 255, 0]))");
  EXPECT_THAT(packed.warnings, IsEmpty());
  EXPECT_EQ(packed.error, 0);
  EXPECT_EQ(text("quadrants()"), quads(kBlue, kWhite, kRed, kGreen));
  // At 8, a 2x2 RGBA upload needs 16 bytes still; 3x1 RGB rows of 9 bytes need 9.
  eval("gl.pixelStorei(0x0CF5, 8);");
  EXPECT_EQ(attempt("gl.texImage2D(0x0DE1, 0, 0x1907, 3, 1, 0, 0x1907, 0x1401, new Uint8Array(9))").error, 0);
  EXPECT_EQ(attempt("gl.texImage2D(0x0DE1, 0, 0x1907, 3, 2, 0, 0x1907, 0x1401, new Uint8Array(24))").error,
            GL_INVALID_OPERATION);
  EXPECT_EQ(attempt("gl.texImage2D(0x0DE1, 0, 0x1907, 3, 2, 0, 0x1907, 0x1401, new Uint8Array(25))").error, 0);
}

TEST_F(WebGLTextureMethodsTest, ViewsThatHoldFewerBytesThanGLReadsAreRefused) {
  eval("gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, texels);");
  const std::string tooSmall = "ArrayBufferView not big enough for request";
  struct Case {
    const char* call;
    const char* method;  // null: passes
    int error;
  };
  const Case cases[] = {
      // A zero-length view is data of no bytes, not "no pixels".
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, new Uint8Array(0))", "texImage2D",
       GL_INVALID_OPERATION},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, new Uint8Array(15))", "texImage2D",
       GL_INVALID_OPERATION},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, new ArrayBuffer(15))", "texImage2D",
       GL_INVALID_OPERATION},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, new Uint8Array(new ArrayBuffer(32), 17))",
       "texImage2D", GL_INVALID_OPERATION},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x8033, new Uint16Array(3))", "texImage2D",
       GL_INVALID_OPERATION},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 65536, 65536, 0, 0x1908, 0x1401, new Uint8Array(16))", "texImage2D",
       GL_INVALID_OPERATION},
      {"gl.texSubImage2D(0x0DE1, 0, 0, 0, 2, 2, 0x1908, 0x1401, new Uint8Array(0))", "texSubImage2D",
       GL_INVALID_OPERATION},
      {"gl.texSubImage2D(0x0DE1, 0, 0, 0, 2, 2, 0x1908, 0x1401, new Float32Array(3))", "texSubImage2D",
       GL_INVALID_OPERATION},
      {"gl.texSubImage2D(0x0DE1, 0, 1, 1, 1, 1, 0x1908, 0x1401, new Uint8Array(3))", "texSubImage2D",
       GL_INVALID_OPERATION},
      // Uploads that read nothing pass a zero-length view.
      {"gl.texSubImage2D(0x0DE1, 0, 0, 0, 0, 0, 0x1908, 0x1401, new Uint8Array(0))", nullptr, 0},
      {"gl.texSubImage2D(0x0DE1, 0, 0, 0, 2, 0, 0x1908, 0x1401, new Uint8Array(0))", nullptr, 0},
      {"gl.texSubImage2D(0x0DE1, 0, 1, 0, 1, 2, 0x1908, 0x1401, texels.subarray(0, 8))", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const Outcome o = attempt(c.call);
    EXPECT_EQ(o.error, c.error);
    if (c.method != nullptr) {
      EXPECT_THAT(o.warnings, ElementsAre(webglInvalid(c.method, tooSmall.c_str())));
    } else {
      EXPECT_THAT(o.warnings, IsEmpty());
    }
  }
  // None of them changed a texel (the last one wrote texels' first 8 bytes into column 1).
  EXPECT_EQ(text("quadrants()"), quads(kRed, kRed, kBlue, kGreen));
  // Only null (or undefined) means storage alone: a 4x4 level, whose last texel a sub-image
  // then reaches (GL refuses one outside the level).
  const Outcome storage = attempt("gl.texImage2D(0x0DE1, 0, 0x1908, 4, 4, 0, 0x1908, 0x1401, null)");
  EXPECT_THAT(storage.warnings, IsEmpty());
  EXPECT_EQ(storage.error, 0);
  EXPECT_EQ(attempt("gl.texSubImage2D(0x0DE1, 0, 3, 3, 1, 1, 0x1908, 0x1401, texels)").error, 0);
  EXPECT_EQ(attempt("gl.texSubImage2D(0x0DE1, 0, 4, 4, 1, 1, 0x1908, 0x1401, texels)").error, GL_INVALID_VALUE);
  EXPECT_EQ(attempt("gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, undefined)").error, 0);
  EXPECT_EQ(attempt("gl.texSubImage2D(0x0DE1, 0, 3, 3, 1, 1, 0x1908, 0x1401, texels)").error, GL_INVALID_VALUE);
}

TEST_F(WebGLTextureMethodsTest, UploadArgumentsWarnWithoutAnError) {
  struct Case {
    const char* call;
    std::string warning;
  };
  const Case cases[] = {
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401)", webglCountWarning("texImage2D", 9, 8)},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, '2', 2, 0, 0x1908, 0x1401, texels)", webglTypeWarning("width", "number")},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, true, texels)", webglTypeWarning("type", "number")},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 4, 4, 0, 0x1908, 0x1401, [])",
       webglTypeWarning("pixels", "ArrayBufferView")},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 4, 4, 0, 0x1908, 0x1401, 16)",
       webglTypeWarning("pixels", "ArrayBufferView")},
      {"gl.texSubImage2D(0x0DE1, 0, 0, 0, 1, 1, 0x1908, 0x1401, null)",
       webglTypeWarning("pixels", "ArrayBufferView")},
      {"gl.texSubImage2D(0x0DE1, 0, 0, 0, 1, 1, 0x1908, 0x1401, {length: 4})",
       webglTypeWarning("pixels", "ArrayBufferView")},
      {"gl.texSubImage2D(0x0DE1, 0, 0, null, 1, 1, 0x1908, 0x1401, texels)", webglTypeWarning("yoffset", "number")},
      {"gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0)", webglCountWarning("compressedTexImage2D", 7, 6)},
      {"gl.compressedTexImage2D(0x0DE1, 0, '0x9274', 4, 4, 0, new Uint8Array(8))",
       webglTypeWarning("internalFormat", "number")},
      {"gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, 'bytes')",
       webglTypeWarning("srcData", "ArrayBufferView")},
      {"gl.compressedTexSubImage2D(0x0DE1, 0, 0, 0, 4, 4, 0x9274)",
       webglCountWarning("compressedTexSubImage2D", 8, 7)},
      {"gl.compressedTexSubImage2D(0x0DE1, 0, 0, '0', 4, 4, 0x9274, new Uint8Array(8))",
       webglTypeWarning("yOffset", "number")},
      {"gl.getTexParameter(0x0DE1)", webglCountWarning("getTexParameter", 2, 1)},
      {"gl.getTexParameter(0x0DE1, '0x2801')", webglTypeWarning("pname", "number")},
      {"gl._texImage2D_image(0x0DE1, 0, 0x1908, 0x1908, 0x1401)", webglCountWarning("texImage2D", 6, 5)},
      {"gl._texImage2D_image(0x0DE1, 0, 0x1908, 0x1908, 0x1401, null)", webglTypeWarning("source", "Image")},
      {"gl._texImage2D_image(0x0DE1, 0, 0x1908, 0x1908, 0x1401, {})", webglTypeWarning("source", "Image")},
      {"gl._texImage2D_image(0x0DE1, 0, 0x1908, 0x1908, 0x1401, gl)", webglTypeWarning("source", "Image")},
      {"gl._texImage2D_image(0x0DE1, 0, 0x1908, 0x1908, 0x1401, tex)", webglTypeWarning("source", "Image")},
      {"gl._texImage2D_canvas(0x0DE1, 0, 0x1908, 0x1908, 0x1401, {__imageData: true})",
       webglTypeWarning("source", "CanvasRenderingContext2D")},
      {"gl._texImage2D_image_data(0x0DE1, 0, 0x1908, 0x1908, 0x1401, {__canvas: true})",
       webglTypeWarning("source", "Image")},
      {"gl._texSubImage2D_image_data(0x0DE1, 0, 0, 0, 0x1908, 0x1401)", webglCountWarning("texSubImage2D", 7, 6)},
      {"gl._texSubImage2D_canvas(0x0DE1, 0, 0, '0', 0x1908, 0x1401, {__canvas: true})",
       webglTypeWarning("yoffset", "number")},
      {"gl._texSubImage2D_image(0x0DE1, 0, 0, 0, 0x1908, 0x1401, 7)", webglTypeWarning("source", "Image")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const Outcome o = attempt(c.call);
    EXPECT_THAT(o.warnings, ElementsAre(c.warning));
    EXPECT_EQ(o.error, 0);
  }
  EXPECT_EQ(StandInSources::locks, 0);
}

TEST_F(WebGLTextureMethodsTest, ImageDataUploadsItsRowsAndAShortArrayIsRefused) {
  eval("function imageData(w, h, data) { return {__imageData: true, width: w, height: h, data: data}; }"
       "var image = imageData(2, 2, new Uint8ClampedArray(texels));");
  EXPECT_EQ(attempt("gl._texImage2D_image_data(0x0DE1, 0, 0x1908, 0x1908, 0x1401, image)").error, 0);
  EXPECT_EQ(text("quadrants()"), quads(kRed, kGreen, kBlue, kWhite));
  // Straight alpha: premultiplied on the way when asked; flipped when asked.
  eval("gl.pixelStorei(0x9240, 1);"
       "gl._texImage2D_image_data(0x0DE1, 0, 0x1908, 0x1908, 0x1401, image);"
       "gl.pixelStorei(0x9240, 0);");
  EXPECT_EQ(text("quadrants()"), quads(kBlue, kWhite, kRed, kGreen));
  eval("gl.pixelStorei(0x9241, 1);"
       "gl._texImage2D_image_data(0x0DE1, 0, 0x1908, 0x1908, 0x1401,"
       "  imageData(1, 1, new Uint8ClampedArray([255, 102, 0, 128])));"
       "gl.pixelStorei(0x9241, 0);");
  EXPECT_EQ(text("drawQuad(); pixel(8, 8)"), "128,51,0,128");
  // A sub-image at its offset; the rows follow the alignment of the kept state, not the array.
  eval("gl._texImage2D_image_data(0x0DE1, 0, 0x1908, 0x1908, 0x1401, image);"
       "gl._texSubImage2D_image_data(0x0DE1, 0, 1, 0, 0x1908, 0x1401,"
       "  imageData(1, 2, new Uint8ClampedArray([0, 0, 255, 255,  255, 0, 0, 255])));");
  EXPECT_EQ(text("quadrants()"), quads(kRed, kBlue, kBlue, kRed));
  EXPECT_EQ(number("gl.getError()"), 0);
  EXPECT_THAT(warnings(), IsEmpty());

  // An array shorter than width x height x 4 bytes, or none, is refused before anything is read.
  const char* const refused[] = {
      "gl._texImage2D_image_data(0x0DE1, 0, 0x1908, 0x1908, 0x1401, imageData(2, 2, new Uint8ClampedArray(15)))",
      "gl._texImage2D_image_data(0x0DE1, 0, 0x1908, 0x1908, 0x1401, imageData(2, 2, new Uint8ClampedArray(0)))",
      "gl._texImage2D_image_data(0x0DE1, 0, 0x1908, 0x1908, 0x1401, imageData(65536, 65536, new Uint8Array(64)))",
      "gl._texImage2D_image_data(0x0DE1, 0, 0x1908, 0x1908, 0x1401, imageData(2, 2, undefined))",
      "gl._texImage2D_image_data(0x0DE1, 0, 0x1908, 0x1908, 0x1401, imageData(2, 2, {length: 16}))",
      "gl._texSubImage2D_image_data(0x0DE1, 0, 0, 0, 0x1908, 0x1401, imageData(1, 2, new Uint8ClampedArray(7)))",
  };
  for (const char* call : refused) {
    SCOPED_TRACE(call);
    const Outcome o = attempt(call);
    EXPECT_THAT(o.warnings, ElementsAre(webglInvalid(strstr(call, "Sub") ? "texSubImage2D" : "texImage2D",
                                                     "invalid source")));
    EXPECT_EQ(o.error, GL_INVALID_VALUE);
  }
  EXPECT_EQ(text("quadrants()"), quads(kRed, kBlue, kBlue, kRed));
}

TEST_F(WebGLTextureMethodsTest, TheCanvasIsUnlockedAfterEveryUploadThatLockedIt) {
  eval("function canvas(w, h) { return {__canvas: true, width: w, height: h}; }");
  // Rows wider than the pixels (the stride has 8 bytes more) and premultiplied already.
  EXPECT_EQ(attempt("gl._texImage2D_canvas(0x0DE1, 0, 0x1908, 0x1908, 0x1401, canvas(2, 2))").error, 0);
  EXPECT_EQ(StandInSources::locks, 1);
  EXPECT_EQ(StandInSources::unlocks, 1);
  EXPECT_EQ(text("quadrants()"), quads("0,0,255,255", "0,1,255,255", "1,0,255,255", "1,1,255,255"));
  eval("gl._texSubImage2D_canvas(0x0DE1, 0, 1, 1, 0x1908, 0x1401, canvas(1, 1));");
  EXPECT_EQ(text("quadrants()"), quads("0,0,255,255", "0,1,255,255", "1,0,255,255", "0,0,255,255"));
  EXPECT_EQ(StandInSources::unlocks, 2);
  // An upload that fails (no converter to the float type; a sub-image outside the level) still
  // gives the lock back.
  const Outcome conversion = attempt("gl._texImage2D_canvas(0x0DE1, 0, 0x1908, 0x1908, 0x1406, canvas(2, 2))");
  EXPECT_EQ(StandInSources::locks, 3);
  EXPECT_EQ(StandInSources::unlocks, 3);
  const Outcome outside = attempt("gl._texSubImage2D_canvas(0x0DE1, 0, 1, 1, 0x1908, 0x1401, canvas(2, 2))");
  EXPECT_EQ(outside.error, GL_INVALID_VALUE);
  EXPECT_EQ(StandInSources::unlocks, 4);
  EXPECT_THAT(conversion.warnings, ElementsAre(webglInvalid("texImage2D", "pixel data format conversion failed")));
  EXPECT_EQ(conversion.error, GL_INVALID_OPERATION);
  // A lock that fails uploads an empty image and has nothing to give back.
  EXPECT_EQ(attempt("var c = canvas(2, 2); c.lockFails = true;"
                    "gl._texImage2D_canvas(0x0DE1, 0, 0x1908, 0x1908, 0x1401, c)")
                .error,
            0);
  EXPECT_EQ(StandInSources::unlocks, 4);
  EXPECT_EQ(StandInSources::locks, StandInSources::unlocks);
}

TEST_F(WebGLTextureMethodsTest, CompressedUploadsWaitForTheirExtension) {
  // One ETC2 RGB block (individual mode, table 0, every pixel at index 2: -2): 253, 0, 0.
  eval("var block = new Uint8Array([0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00]);");
  const Outcome before = attempt("gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, block)");
  EXPECT_THAT(before.warnings, ElementsAre(webglInvalid("compressedTexImage2D", "texture format not supported")));
  EXPECT_EQ(before.error, GL_INVALID_ENUM);
  const Outcome sub = attempt("gl.compressedTexSubImage2D(0x0DE1, 0, 0, 0, 4, 4, 0x9274, block)");
  EXPECT_THAT(sub.warnings, ElementsAre(webglInvalid("compressedTexSubImage2D", "texture format not supported")));
  EXPECT_EQ(sub.error, GL_INVALID_ENUM);
  // Enabled as getExtension enables it: the holder keeps the extension's object.
  run([](se::ScriptEngine& e) {
    WebGLExtensionHolder* holder = _jsb_webgl_extension_holder_of(&e);
    se::Object* object = se::Object::newPlainObject();
    object->root();
    holder->instances.emplace("WEBGL_compressed_texture_etc", object);
    return 0;
  });
  const Outcome wrongSize = attempt("gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, block.subarray(1))");
  EXPECT_THAT(wrongSize.warnings, ElementsAre(webglInvalid("compressedTexImage2D", "invalid size")));
  EXPECT_EQ(wrongSize.error, GL_INVALID_VALUE);
  EXPECT_EQ(attempt("gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, new Uint8Array(0))").error,
            GL_INVALID_VALUE);
  const Outcome upload = attempt("gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, block)");
  EXPECT_THAT(upload.warnings, IsEmpty());
  EXPECT_EQ(upload.error, 0);
  EXPECT_EQ(text("drawQuad(); pixel(3, 3) + ' ' + pixel(12, 12)"), "253,0,0,255 253,0,0,255");
  // A sub-image over the block: index 0 (+2) on a green base.
  EXPECT_EQ(attempt("gl.compressedTexSubImage2D(0x0DE1, 0, 0, 0, 4, 4, 0x9274,"
                    "  new Uint8Array([0x00, 0xFF, 0x00, 0x00, 0, 0, 0, 0]))")
                .error,
            0);
  EXPECT_EQ(text("drawQuad(); pixel(8, 8)"), "2,255,2,255");
  EXPECT_THAT(attempt("gl.compressedTexSubImage2D(0x0DE1, 0, 0, 0, 4, 4, 0x9274, new Uint8Array(9))").warnings,
              ElementsAre(webglInvalid("compressedTexSubImage2D", "invalid size")));
  // Another family stays off while its own extension is not enabled.
  EXPECT_EQ(attempt("gl.compressedTexImage2D(0x0DE1, 0, 0x83F0, 4, 4, 0, new Uint8Array(8))").error,
            GL_INVALID_ENUM);
}

TEST_F(WebGLTextureMethodsTest, ReadPixelsFillsAnExactViewAndNothingAfterIt) {
  eval("gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, texels); drawQuad();"
       "var store = new Uint8Array(48).fill(0xAB);"
       "function guarded(view) {"
       "  for (var i = view.byteOffset + view.byteLength; i < store.length; ++i) if (store[i] !== 0xAB) return false;"
       "  for (var j = 0; j < view.byteOffset; ++j) if (store[j] !== 0xAB) return false;"
       "  return true;"
       "}");
  // 2x2 from (7, 7): the four texels meeting in the middle, in an exact 16-byte view.
  EXPECT_EQ(text("var exact = new Uint8Array(store.buffer, 8, 16);"
                 "gl.readPixels(7, 7, 2, 2, 0x1908, 0x1401, exact);"
                 "Array.prototype.join.call(exact) + '|' + gl.getError() + '|' + guarded(exact)"),
            "255,0,0,255,0,255,0,255,0,0,255,255,255,255,255,255|0|true");
  // One byte short, in any view type: nothing written at all.
  eval("store.fill(0xAB);");
  EXPECT_EQ(text("var short = new Uint8Array(store.buffer, 8, 15);"
                 "gl.readPixels(7, 7, 2, 2, 0x1908, 0x1401, short);"
                 "gl.getError() + '|' + store.every(function (b) { return b === 0xAB; })"),
            "1282|true");
  EXPECT_EQ(text("gl.readPixels(7, 7, 2, 2, 0x1908, 0x1401, new Float32Array(store.buffer, 8, 3));"
                 "gl.getError() + '|' + store.every(function (b) { return b === 0xAB; })"),
            "1282|true");
  // The pack alignment counts: at 8, rows of one RGBA pixel take 8 bytes, so 2 rows need 12;
  // the padding is not written.
  eval("store.fill(0xAB); gl.pixelStorei(0x0D05, 8);");
  EXPECT_EQ(text("gl.readPixels(8, 7, 1, 2, 0x1908, 0x1401, new Uint8Array(store.buffer, 0, 11));"
                 "gl.getError() + '|' + store.every(function (b) { return b === 0xAB; })"),
            "1282|true");
  EXPECT_EQ(text("var padded = new Uint8Array(store.buffer, 20, 12);"
                 "gl.readPixels(8, 7, 1, 2, 0x1908, 0x1401, padded);"
                 "Array.prototype.join.call(padded) + '|' + gl.getError() + '|' + guarded(padded)"),
            "0,255,0,255,171,171,171,171,255,255,255,255|0|true");
  eval("gl.pixelStorei(0x0D05, 4);");
}

TEST_F(WebGLTextureMethodsTest, SettersAndGetTexParameter) {
  // No texture bound on unit 1: null and INVALID_OPERATION; a 3D target: INVALID_ENUM.
  Outcome unbound = attempt("gl.activeTexture(0x84C1); var r1 = gl.getTexParameter(0x0DE1, 0x2801);");
  EXPECT_EQ(text("String(r1)"), "null");
  EXPECT_THAT(unbound.warnings, ElementsAre(webglInvalid("getTexParameter", "no texture bound to target")));
  EXPECT_EQ(unbound.error, GL_INVALID_OPERATION);
  Outcome threeD = attempt("var r2 = gl.getTexParameter(0x806F, 0x2801);");
  EXPECT_EQ(text("String(r2)"), "null");
  EXPECT_THAT(threeD.warnings, ElementsAre(webglInvalid("getTexParameter", "invalid target")));
  EXPECT_EQ(threeD.error, GL_INVALID_ENUM);
  // Unit 0 keeps `tex`, with the filters and wraps the setters gave it.
  EXPECT_EQ(text("gl.activeTexture(0x84C0); [0x2800, 0x2801, 0x2802, 0x2803].map(function (p) {"
                 "  return gl.getTexParameter(0x0DE1, p); }).join()"),
            "9728,9728,33071,33071");
  eval("gl.texParameterf(0x0DE1, 0x2802, 10497); gl.texParameteri(0x0DE1, 0x2801, 0x2601);");
  EXPECT_EQ(text("gl.getTexParameter(0x0DE1, 0x2802) + ',' + gl.getTexParameter(0x0DE1, 0x2801)"), "10497,9729");
  Outcome anisotropy = attempt("var r3 = gl.getTexParameter(0x0DE1, 0x84FE)");
  EXPECT_EQ(text("String(r3)"), "null");
  EXPECT_EQ(anisotropy.error, GL_INVALID_ENUM);
  // A unit beyond the combined count changes nothing and records no error.
  EXPECT_EQ(attempt("gl.activeTexture(0x84C0 + 1000)").error, 0);
  EXPECT_EQ(text("gl.getTexParameter(0x0DE1, 0x2802)"), "10497");
  // The WebGL pixel-store flags stay in the native context; GL is not told.
  EXPECT_EQ(attempt("gl.pixelStorei(0x9240, true); gl.pixelStorei(0x9241, 2)").error, 0);
  run([&](se::ScriptEngine&) {
    EXPECT_EQ(native().getBindingState().unpackFlipY, 1);
    EXPECT_EQ(native().getBindingState().unpackPremultiplyAlpha, 1);
    return 0;
  });
  eval("gl.pixelStorei(0x9240, 0); gl.pixelStorei(0x9241, false);");
  // copyTexImage2D from the drawn surface, then generateMipmap over the copy.
  eval("gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, texels); gl.texParameteri(0x0DE1, 0x2801, 0x2600);"
       "drawQuad(); var copy = texture(); gl.copyTexImage2D(0x0DE1, 0, 0x1908, 4, 4, 8, 8, 0);");
  EXPECT_EQ(number("gl.getError()"), 0);
  EXPECT_EQ(text("quadrants()"), quads(kRed, kGreen, kBlue, kWhite));
  eval("gl.bindTexture(0x0DE1, tex); drawQuad(); gl.bindTexture(0x0DE1, copy);"
       "gl.copyTexSubImage2D(0x0DE1, 0, 0, 0, 12, 12, 4, 4);");
  EXPECT_EQ(text("quadrants()"), quads(kWhite, kGreen, kBlue, kWhite));
  EXPECT_EQ(attempt("gl.generateMipmap(0x0DE1)").error, 0);
  EXPECT_EQ(attempt("gl.generateMipmap(0x1234)").error, GL_INVALID_ENUM);
}

}  // namespace
