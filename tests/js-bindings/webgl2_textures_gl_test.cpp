// WebGL 2 textures and samplers from script on a real engine and Mesa's GL ES 3: array and 3D
// textures drawn as strips and read back (immutable storage filled layer by layer, a
// PIXEL_UNPACK_BUFFER offset, a copy of the framebuffer into a layer, ImageData and canvas
// sources of several images); srcOffset scaled by the view's element size; a script number only
// ever as an offset into a bound PIXEL_UNPACK_BUFFER; views too short for the unpack parameters;
// compressed uploads with byte offsets and overrides, several slices at once; getTexParameter's
// types and bindings; sampler objects overriding a texture's filter, and the sampler methods
// refusing objects that carry no sampler.
#include <GLES3/gl3.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_sources.h"
#include "js-bindings/webgl_program_script.h"
#include "js-bindings/webgl_source_stand_ins.h"
#include "support/gl/webgl_warnings.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vantri_test::kWebGL2Warning;
using vantri_test::StandInSources;

namespace {

// Positions run from -1 to 1 and uv from 0 to 1, so the one quad stretches the texture over the
// whole surface. Fixing position at location 0 lets the three programs share a single
// vertexAttribPointer set-up.
constexpr char kStripVertex[] =
    "#version 300 es\n"
    "layout(location = 0) in vec2 position;\n"
    "out vec2 uv;\n"
    "void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }\n";

// A fragment shader drawing three strips from left to right: layer (or slice) 0, 1 and 2.
std::string stripFragment(const std::string& sampler, const std::string& lookup) {
  // GLSL ES 3.00 gives sampler3D and sampler2DArray no default precision, so without the sampler
  // precision line those shaders would not compile. On the 16 pixel wide surface, pixel 8 has uv.x
  // = 8.5 / 16 = 0.53, times 3 is 1.59, so its strip is 1; pixels 2 and 13 give 0.47 and 2.53,
  // strips 0 and 2. min() holds an uv.x of exactly 1 in the last strip.
  return "#version 300 es\n"
         "precision mediump float;\n"
         "precision mediump " +
         sampler +
         ";\n"
         "uniform " +
         sampler +
         " tex;\n"
         "in vec2 uv;\n"
         "out vec4 colour;\n"
         "void main() { float strip = min(floor(uv.x * 3.0), 2.0); colour = " +
         lookup + "; }\n";
}

// These must match the text of the script's pixel(): four bytes joined by commas, with no spaces.
constexpr char kRed[] = "255,0,0,255";
constexpr char kGreen[] = "0,255,0,255";
constexpr char kBlue[] = "0,0,255,255";
constexpr char kYellow[] = "255,255,0,255";

// The three helpers fix the WebGL 2 flavour of the shared texts, so a table that forgot it cannot
// arise case by case. The method name is the public one, also for the underscored source forms.
std::string warn(const char* method, const char* message) {
  return vantri_test::webglInvalid(method, message, kWebGL2Warning);
}
std::string typeWarning(const char* param, const char* type) {
  return vantri_test::webglTypeWarning(param, type, kWebGL2Warning);
}
// The required count comes first, then the number given: a texImage2D call with eight arguments is
// (9, 8).
std::string countWarning(const char* method, int required, int given) {
  return vantri_test::webglCountWarning(method, required, given, kWebGL2Warning);
}

// Globals made by eval() in SetUp or in a test stay visible to later eval(), text(), number() and
// attempt() calls of that test; the tests lean on this throughout, for instance by storing a
// result in r and reading it afterwards.
class WebGL2TextureTest : public vantri_test::WebGLProgramScriptTest {
 protected:
  // GLSL ES 3.00 shaders, 3D and array textures and sampler objects all need a WebGL 2 context.
  const char* contextKind() const override { return "webgl2"; }

  // The base class must set up first, since link(), quoted() shaders and gl are used straight
  // away. No sampler uniform is ever set: they start at 0, so the programs read whatever is bound
  // to unit 0 for their own target. texture() leaves its new texture bound and replaces the
  // default mipmapped minification filter, under which a texture with one level would be
  // incomplete and sample as black. It sets two wrap modes only, leaving the third at its default.
  void SetUp() override {
    WebGLProgramScriptTest::SetUp();
    // The 16x16 surface covered by one quad; strips(p) draws it with p and reads the middle of
    // the three strips, pixel(x, y) one pixel.
    eval("var layers = link(" + quoted(kStripVertex) + ", " +
         quoted(stripFragment("sampler2DArray", "texture(tex, vec3(uv, strip))")) +
         ");"
         "var slices = link(" +
         quoted(kStripVertex) + ", " + quoted(stripFragment("sampler3D", "texture(tex, vec3(uv, (strip + 0.5) / 3.0))")) +
         ");"
         "var flat = link(" +
         quoted(kStripVertex) + ", " + quoted(stripFragment("sampler2D", "texture(tex, uv)")) +
         ");"
         "var quad = gl.createBuffer(); gl.bindBuffer(0x8892, quad);"
         "gl.bufferData(0x8892, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), 0x88E4);"
         "gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 0); gl.enableVertexAttribArray(0);"
         "function drawWith(p) { gl.useProgram(p); gl.drawArrays(5, 0, 4); }"
         "function pixel(x, y) {"
         "  var p = new Uint8Array(4); gl.readPixels(x, y, 1, 1, 0x1908, 0x1401, p);"
         "  return Array.prototype.join.call(p);"
         "}"
         "function strips(p) { drawWith(p); return [pixel(2, 8), pixel(8, 8), pixel(13, 8)].join(' '); }"
         "function centre() { drawWith(flat); return pixel(8, 8); }"
         "function nearest(target) {"
         "  gl.texParameteri(target, 0x2801, 0x2600); gl.texParameteri(target, 0x2800, 0x2600);"
         "  gl.texParameteri(target, 0x2802, 0x812F); gl.texParameteri(target, 0x2803, 0x812F);"
         "}"
         "function texture(target) { var t = gl.createTexture(); gl.bindTexture(target, t); nearest(target); return t; }"
         "function filled(c, n) { var o = new Uint8Array(n * 4); for (var i = 0; i < o.length; ++i) o[i] = c[i % 4];"
         "  return o; }"
         "var RED = [255, 0, 0, 255], GREEN = [0, 255, 0, 255], BLUE = [0, 0, 255, 255];");
    // A fatal failure here keeps the test body from running, so a shader problem shows up with its
    // info log rather than as wrong colours in the checks that follow.
    for (const char* p : {"layers", "slices", "flat"}) {
      ASSERT_EQ(text(std::string("gl.getProgramParameter(") + p + ", 0x8B82)"), "true")
          << text(std::string("gl.getProgramInfoLog(") + p + ")");
    }
    // Called only to drop what set-up has logged, so that the tests see the warnings of their own
    // calls.
    warnings();
    // The upload forms for images and canvases take their pixels through these function pointers,
    // so plain script objects marked __imageData or __canvas can stand for the real sources.
    WebGLSourceReaders readers;
    readers.imageData = &StandInSources::imageData;
    readers.lockCanvas = &StandInSources::lockCanvas;
    readers.unlockCanvas = &StandInSources::unlockCanvas;
    _jsb_webgl_set_source_readers(readers);
    // The counters are static and outlive a test. Without the reset, the test that expects exactly
    // three locks would depend on which tests ran before it.
    StandInSources::locks = StandInSources::unlocks = 0;
  }
  // The order matters: script values and readers are let go first, and the base class ends the
  // set-up last.
  void TearDown() override {
    // heldData is static and holds a script value, so it has to be emptied while the engine is
    // still there; left alone it would be destroyed or overwritten after its engine had gone.
    run([](se::ScriptEngine&) {
      StandInSources::heldData = se::ScriptValue();
      return 0;
    });
    _jsb_webgl_set_source_readers(WebGLSourceReaders());
    WebGLProgramScriptTest::TearDown();
  }

  // Native twin of the script's strips(): the three texels from left to right, separated by one
  // space.
  static std::string strips(const char* a, const char* b, const char* c) {
    return std::string(a) + " " + b + " " + c;
  }
};

// Each layer is 2x2 RGBA, so filled(c, 4) supplies 16 bytes, and the forEach index serves as the
// zoffset. Three different colours make a swapped or repeated layer visible.
TEST_F(WebGL2TextureTest, ImmutableArrayFilledLayerByLayerDrawsEachLayer) {
  eval("var arr = texture(0x8C1A); gl.texStorage3D(0x8C1A, 1, 0x8058, 2, 2, 3);"
       "[RED, GREEN, BLUE].forEach(function (c, layer) {"
       "  gl.texSubImage3D(0x8C1A, 0, 0, 0, layer, 2, 2, 1, 0x1908, 0x1401, filled(c, 4), 0);"
       "});");
  EXPECT_EQ(text("strips(layers)"), strips(kRed, kGreen, kBlue));
  EXPECT_EQ(number("gl.getError()"), 0);
  // Storage made by texStorage3D is immutable, and the next query gives the number of levels it
  // was asked for, here one.
  EXPECT_EQ(text("gl.getTexParameter(0x8C1A, 0x912F)"), "true");
  EXPECT_EQ(number("gl.getTexParameter(0x8C1A, 0x82DF)"), 1);
  // A layer past the storage is GL's to refuse; the texture stays as it was.
  EXPECT_EQ(attempt("gl.texSubImage3D(0x8C1A, 0, 0, 0, 3, 2, 2, 1, 0x1908, 0x1401, filled(RED, 4), 0)").error,
            GL_INVALID_VALUE);
  EXPECT_EQ(text("strips(layers)"), strips(kRed, kGreen, kBlue));
  // copyTexSubImage3D puts the framebuffer into layer 1.
  eval("gl.clearColor(1, 1, 0, 1); gl.clear(0x4000); gl.copyTexSubImage3D(0x8C1A, 0, 0, 0, 1, 0, 0, 2, 2);");
  // The yellow clear also wipes the surface, but the quad covers all of it before the pixels are
  // read, so yellow in the middle strip can come only from layer 1. Red and blue at the sides show
  // that the copy left the neighbouring layers alone.
  EXPECT_EQ(text("strips(layers)"), strips(kRed, kYellow, kBlue));
  EXPECT_EQ(number("gl.getError()"), 0);
  EXPECT_THAT(warnings(), IsEmpty());
}

// The buffer holds 8 filler bytes of value 9 and then three RGBA texels, 8 + 3 * 4 = 20 bytes in
// all. An upload that ignored the offset would show 9,9,9,9 in the first slice, and one that read
// any further would pass the buffer's end.
TEST_F(WebGL2TextureTest, VolumeFromAPixelUnpackBufferOffset) {
  eval("var vol = texture(0x806F); var pb = gl.createBuffer(); gl.bindBuffer(0x88EC, pb);"
       "var bytes = new Uint8Array(20); bytes.fill(9, 0, 8);"
       "bytes.set([255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255], 8);"
       "gl.bufferData(0x88EC, bytes, 0x88E4);"
       "gl.texImage3D(0x806F, 0, 0x8058, 1, 1, 3, 0, 0x1908, 0x1401, 8, 0);"
       "gl.bindBuffer(0x88EC, null);");
  EXPECT_EQ(number("gl.getError()"), 0);
  // The shader samples at (strip + 0.5) / 3, that is 1/6, 1/2 and 5/6, the centres of the three
  // slices.
  EXPECT_EQ(text("strips(slices)"), strips(kRed, kGreen, kBlue));
  // texSubImage3D from the buffer too: slice 1 from the first texel of the data.
  eval("gl.bindBuffer(0x88EC, pb); gl.texSubImage3D(0x806F, 0, 0, 0, 1, 1, 1, 1, 0x1908, 0x1401, 8, 0);"
       "gl.bindBuffer(0x88EC, null);");
  // Offset 8 is the red texel again, and zoffset 1 sends it to the middle slice; the outer slices
  // keep their colours.
  EXPECT_EQ(text("strips(slices)"), strips(kRed, kRed, kBlue));
  EXPECT_THAT(warnings(), IsEmpty());
}

// The source of an uncompressed upload: a number only as an offset into a bound
// PIXEL_UNPACK_BUFFER, within it; a view or null only with none bound; views that the skip
// passes or that hold fewer bytes than GL reads. Nothing is uploaded on a refusal.
TEST_F(WebGL2TextureTest, PixelSourcesAreCheckedAgainstTheUnpackState) {
  // The 1x1 green texture is the witness for the refusals, and the buffer is exactly 16 bytes
  // long, four RGBA texels. withBuffer() unbinds in a finally block, so even a call that throws
  // cannot leave the buffer bound for the next case.
  eval("var t = texture(0x0DE1); gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, filled(GREEN, 1), 0);"
       "var vol = texture(0x806F); gl.texImage3D(0x806F, 0, 0x8058, 2, 2, 2, 0, 0x1908, 0x1401, null, 0);"
       "var pb = gl.createBuffer(); gl.bindBuffer(0x88EC, pb); gl.bufferData(0x88EC, 16, 0x88E4);"
       "gl.bindBuffer(0x88EC, null); gl.bindTexture(0x0DE1, t);"
       "function withBuffer(f) { gl.bindBuffer(0x88EC, pb); try { f(); } finally { gl.bindBuffer(0x88EC, null); } }");
  warnings();
  // Each of these calls must give one GL error and exactly one warning.
  struct Case {
    const char* call;
    double error;
    std::string warning;
  };
  // Offset 0 is refused as well when nothing is bound: a number is never taken for null or for an
  // address.
  const char* const noBuffer = "no PIXEL_UNPACK_BUFFER bound";
  // With a buffer bound it is the kind of source that counts, not its size: null and an empty view
  // are refused just like a view with enough bytes.
  const char* const bound = "a buffer is bound to PIXEL_UNPACK_BUFFER";
  // One RGBA texel at offset 13 ends at 17, past the 16 bytes; so does a 2x2 slice of 16 bytes at
  // offset 1. With 4294967295 the sum would wrap to 3 in 32 bits and seem to fit, so it must be
  // compared without overflow.
  const char* const small = "pixel unpack buffer not big enough for request";
  // The bytes GL would read include the skips. An image height of 3 makes a 2x2x2 upload need 3 *
  // 8 + 2 * 8 = 40 bytes, more than 32. Skipping one 2x2 image needs 16 + 16 = 32, more than 16. A
  // row length of 4 makes a 2x2 upload need 16 + 8 = 24, again more than 16.
  const char* const shortView = "ArrayBufferView not big enough for request";
  // For a Uint16Array of 8 elements, srcOffset 9 lies past the end and is a bad value, while 8 is
  // allowed as an offset but leaves no bytes for the texel. Cases that change a pixelStorei
  // setting put it back to 0 in the same string, since the context keeps it for later calls.
  const Case cases[] = {
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, 64, 0)", GL_INVALID_OPERATION,
       warn("texImage2D", noBuffer)},
      {"gl.texSubImage2D(0x0DE1, 0, 0, 0, 1, 1, 0x1908, 0x1401, 0, 0)", GL_INVALID_OPERATION,
       warn("texSubImage2D", noBuffer)},
      {"gl.texImage3D(0x806F, 0, 0x8058, 2, 2, 2, 0, 0x1908, 0x1401, 4, 0)", GL_INVALID_OPERATION,
       warn("texImage3D", noBuffer)},
      {"withBuffer(function () { gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, 13, 0); })",
       GL_INVALID_OPERATION, warn("texImage2D", small)},
      {"withBuffer(function () { gl.texSubImage3D(0x806F, 0, 0, 0, 0, 2, 2, 1, 0x1908, 0x1401, 1, 0); })",
       GL_INVALID_OPERATION, warn("texSubImage3D", small)},
      {"withBuffer(function () { gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, 4294967295, 0); })",
       GL_INVALID_OPERATION, warn("texImage2D", small)},
      {"withBuffer(function () { gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, filled(RED, 1), 0); })",
       GL_INVALID_OPERATION, warn("texImage2D", bound)},
      {"withBuffer(function () { gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, new Uint8Array(0), 0); })",
       GL_INVALID_OPERATION, warn("texImage2D", bound)},
      {"withBuffer(function () { gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, null, 0); })",
       GL_INVALID_OPERATION, warn("texImage2D", bound)},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, new Uint16Array(8), 9)", GL_INVALID_VALUE,
       warn("texImage2D", "srcOffset > dataSize")},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, new Uint16Array(8), 8)", GL_INVALID_OPERATION,
       warn("texImage2D", shortView)},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, new Float64Array(2), 4294967295)", GL_INVALID_VALUE,
       warn("texImage2D", "srcOffset > dataSize")},
      {"gl.texSubImage2D(0x0DE1, 0, 0, 0, 1, 1, 0x1908, 0x1401, new Uint8Array(3), 0)", GL_INVALID_OPERATION,
       warn("texSubImage2D", shortView)},
      {"gl.texSubImage3D(0x806F, 0, 0, 0, 0, 2, 2, 2, 0x1908, 0x1401, new Uint8Array(31), 0)", GL_INVALID_OPERATION,
       warn("texSubImage3D", shortView)},
      // Image height and image skips count for the three-dimensional uploads.
      {"gl.pixelStorei(0x806E, 3); gl.texSubImage3D(0x806F, 0, 0, 0, 0, 2, 2, 2, 0x1908, 0x1401, new Uint8Array(32), 0);"
       "gl.pixelStorei(0x806E, 0)",
       GL_INVALID_OPERATION, warn("texSubImage3D", shortView)},
      {"gl.pixelStorei(0x806D, 1); gl.texImage3D(0x806F, 0, 0x8058, 2, 2, 1, 0, 0x1908, 0x1401, new Uint8Array(16), 0);"
       "gl.pixelStorei(0x806D, 0)",
       GL_INVALID_OPERATION, warn("texImage3D", shortView)},
      {"gl.pixelStorei(0x0CF2, 4); gl.texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, new Uint8Array(16), 0);"
       "gl.pixelStorei(0x0CF2, 0)",
       GL_INVALID_OPERATION, warn("texImage2D", shortView)},
  };
  // ElementsAre with one entry also fails on a second warning, so a refused call may not go on and
  // complain again further down.
  for (const Case& c : cases) {
    const auto o = attempt(c.call);
    EXPECT_EQ(o.error, c.error) << c.call;
    EXPECT_THAT(o.warnings, ElementsAre(c.warning)) << c.call;
  }
  // The 1x1 texture kept its texel through every refusal.
  EXPECT_EQ(text("gl.bindTexture(0x0DE1, t); centre()"), kGreen);
  // What passes: an offset whose bytes end at the buffer's end; the exact view after a skip.
  EXPECT_EQ(attempt("withBuffer(function () { gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, 12, 0); })")
                .error,
            0);
  // Four 16-bit elements are 8 bytes; skipping two of them leaves 4, just enough for one RGBA
  // texel.
  EXPECT_EQ(attempt("gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, new Uint16Array(4), 2)").error, 0);
}

// srcOffset counts elements of a typed array and bytes of an ArrayBuffer.
TEST_F(WebGL2TextureTest, SrcOffsetScalesByTheElementSize) {
  // On a little-endian machine, elements 2 and 3 of shorts are the bytes FF 00 00 FF, red, and
  // element 2 of words is 00 00 FF FF, blue. Bytes 2 to 5 of buffer are 0, 255, 0, 255, green. The
  // values around them are chosen so that a wrongly scaled offset draws another colour.
  eval("var t = texture(0x0DE1);"
       "var shorts = new Uint16Array([0x0101, 0x0202, 0x00FF, 0xFF00, 0, 0, 0, 0]);"
       "var buffer = new ArrayBuffer(16); new Uint8Array(buffer).set([1, 1, 0, 255, 0, 255, 2, 2]);"
       "var words = new Uint32Array([7, 7, 0xFFFF0000, 7]);");
  struct Case {
    const char* call;
    const char* texel;
  };
  // The last case first makes a call that is refused for want of a buffer and clears its error.
  // The upload after it, with srcOffset -5, starts at element 0: 0x0101 and 0x0202 give the texel
  // 1,1,2,2.
  const Case cases[] = {
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, shorts, 2)", kRed},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, buffer, 2)", kGreen},
      {"gl.texSubImage2D(0x0DE1, 0, 0, 0, 1, 1, 0x1908, 0x1401, words, 2)", kBlue},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, 256, 8); gl.getError();"
       "gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, shorts, -5)",
       "1,1,2,2"},
  };
  // Only the GL error and the drawn texel are compared here, not the warnings. The cases share one
  // texture, so the texSubImage2D case relies on the 1x1 image the case before it has made.
  for (const Case& c : cases) {
    EXPECT_EQ(attempt(c.call).error, 0) << c.call;
    EXPECT_EQ(text("centre()"), c.texel) << c.call;
  }
  // The 3D uploads scale the same way.
  eval("var vol = texture(0x806F);"
       "gl.texImage3D(0x806F, 0, 0x8058, 1, 1, 3, 0, 0x1908, 0x1401,"
       "  new Uint16Array([1, 1, 0x00FF, 0xFF00, 0xFF00, 0xFF00, 0, 0xFFFF]), 2);");
  // Skipping two 16-bit elements passes over 4 bytes, and the remaining six elements are 12 bytes,
  // exactly three texels.
  EXPECT_EQ(text("strips(slices)"), strips(kRed, kGreen, kBlue));
  EXPECT_EQ(number("gl.getError()"), 0);
}

TEST_F(WebGL2TextureTest, TheMethodsTextsForCountsTypesAndSources) {
  eval("var t = texture(0x0DE1); var arr = texture(0x8C1A);");
  warnings();
  // An error of 0 stands for calls refused over their argument count or types: these warn but
  // raise no GL error. Refusals over a value or the state do both.
  struct Case {
    const char* call;
    std::string warning;
    double error;
  };
  // In the compressed calls the type of the data argument picks the form: a number means size and
  // offset and needs one argument more than a view does. Lengths are checked as sums, so 4 + 5 = 9
  // is past a view of 8. For the source forms, 2x2 pixels need 16 bytes and 15 make the source
  // invalid; two images of 2 rows need 4 rows and the source has 3. A canvas that cannot be locked
  // ends with the same text as one that is too small.
  const Case cases[] = {
      // srcOffset may be left out; srcData may not.
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401)", countWarning("texImage2D", 9, 8), 0},
      {"gl.texSubImage2D(0x0DE1, 0, 0, 0, 1, 1, 0x1908, 0x1401)", countWarning("texSubImage2D", 9, 8), 0},
      {"gl.texImage3D(0x8C1A, 0, 0x8058, 1, 1, 1, 0, 0x1908, 0x1401)", countWarning("texImage3D", 10, 9), 0},
      {"gl.texSubImage3D(0x8C1A, 0, 0, 0, 0, 1, 1, 1, 0x1908, 0x1401)", countWarning("texSubImage3D", 11, 10), 0},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, 'pixels', 0)",
       typeWarning("srcData", "ArrayBufferView"), 0},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, true, 0)", typeWarning("srcData", "ArrayBufferView"),
       0},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, {}, 0)", typeWarning("srcData", "ArrayBufferView"), 0},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, null, '0')", typeWarning("srcOffset", "number"), 0},
      {"gl.texImage2D(0x0DE1, 0, 0x1908, 1, '1', 0, 0x1908, 0x1401, null, 0)", typeWarning("height", "number"), 0},
      {"gl.texSubImage3D(0x8C1A, 0, 0, 0, true, 1, 1, 1, 0x1908, 0x1401, null, 0)", typeWarning("zoffset", "number"),
       0},
      {"gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, 8)", countWarning("compressedTexImage2D", 8, 7), 0},
      {"gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, 8, 'x')", typeWarning("offset", "number"), 0},
      {"gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, 'x')", typeWarning("srcData", "ArrayBufferView"), 0},
      {"gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, new Uint8Array(8), null)",
       typeWarning("srcOffset", "number"), 0},
      {"gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, new Uint8Array(8), 0, false)",
       typeWarning("srcLengthOverride", "number"), 0},
      {"gl.compressedTexImage3D(0x8C1A, 0, 0x9274, 4, 4, 1, 0, 8)", countWarning("compressedTexImage3D", 9, 8), 0},
      {"gl.compressedTexSubImage3D(0x8C1A, 0, 0, 0, 0, 4, 4, 1, 0x9274, 8)",
       countWarning("compressedTexSubImage3D", 11, 10), 0},
      {"gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, new Uint8Array(8), 9)",
       warn("compressedTexImage2D", "srcOffset > dataSize"), GL_INVALID_VALUE},
      {"gl.compressedTexSubImage2D(0x0DE1, 0, 0, 0, 4, 4, 0x9274, new Uint8Array(8), 4, 5)",
       warn("compressedTexSubImage2D", "srcOffset + srcLengthOverride > dataSize"), GL_INVALID_VALUE},
      {"gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, 0, 0)",
       warn("compressedTexImage2D", "no PIXEL_UNPACK_BUFFER bound"), GL_INVALID_OPERATION},
      {"gl.texStorage2D(0x0DE1, 1, 0x8058, 1)", countWarning("texStorage2D", 5, 4), 0},
      {"gl.texStorage3D(0x8C1A, 1, 0x8058, 1, 1, null)", typeWarning("depth", "number"), 0},
      {"gl.copyTexSubImage3D(0x8C1A, 0, 0, 0, 0, 0, 0, 1)", countWarning("copyTexSubImage3D", 9, 8), 0},
      {"gl.getTexParameter(0x0DE1)", countWarning("getTexParameter", 2, 1), 0},
      {"gl._texImage2D_image(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401)", countWarning("texImage2D", 9, 8), 0},
      {"gl._texImage3D_image_data(0x8C1A, 0, 0x8058, 1, 1, 1, 0, 0x1908, 0x1401)", countWarning("texImage3D", 10, 9),
       0},
      {"gl._texSubImage3D_canvas(0x8C1A, 0, 0, 0, 0, 1, 1, 1, 0x1908, 0x1401)", countWarning("texSubImage3D", 11, 10),
       0},
      {"gl._texImage2D_image(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, null)", typeWarning("source", "Image"), 0},
      {"gl._texSubImage2D_image_data(0x0DE1, 0, 0, 0, 1, 1, 0x1908, 0x1401, 5)", typeWarning("source", "Image"), 0},
      {"gl._texImage2D_canvas(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, 'canvas')",
       typeWarning("source", "CanvasRenderingContext2D"), 0},
      // An object of another kind: the form's type text, never its private data read as a source.
      {"gl._texImage2D_image(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, t)", typeWarning("source", "Image"), 0},
      {"gl._texImage3D_image(0x8C1A, 0, 0x8058, 1, 1, 1, 0, 0x1908, 0x1401, gl)", typeWarning("source", "Image"), 0},
      {"gl._texImage2D_canvas(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, {__imageData: true})",
       typeWarning("source", "CanvasRenderingContext2D"), 0},
      {"gl._texSubImage3D_image_data(0x8C1A, 0, 0, 0, 0, 1, 1, 1, 0x1908, 0x1401, {__canvas: true})",
       typeWarning("source", "Image"), 0},
      {"gl._texImage2D_image_data(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401,"
       "  {__imageData: true, width: 2, height: 2, data: new Uint8ClampedArray(15)})",
       warn("texImage2D", "invalid source"), GL_INVALID_VALUE},
      {"gl._texImage3D_image_data(0x8C1A, 0, 0x8058, 2, 2, 2, 0, 0x1908, 0x1401,"
       "  {__imageData: true, width: 2, height: 3, data: new Uint8ClampedArray(24)})",
       warn("texImage3D", "width, height or depth beyond the source"), GL_INVALID_VALUE},
      {"gl._texImage2D_canvas(0x0DE1, 0, 0x1908, 3, 2, 0, 0x1908, 0x1401, {__canvas: true, width: 2, height: 2})",
       warn("texImage2D", "width, height or depth beyond the source"), GL_INVALID_VALUE},
      {"gl._texSubImage2D_canvas(0x0DE1, 0, 0, 0, 1, 1, 0x1908, 0x1401, {__canvas: true, lockFails: true})",
       warn("texSubImage2D", "width, height or depth beyond the source"), GL_INVALID_VALUE},
  };
  // The cases run in order on one context, and each must leave it without a pending error, or the
  // next one would report it.
  for (const Case& c : cases) {
    const auto o = attempt(c.call);
    EXPECT_THAT(o.warnings, ElementsAre(c.warning)) << c.call;
    EXPECT_EQ(o.error, c.error) << c.call;
  }
  // Every canvas that was locked was given back.
  EXPECT_EQ(StandInSources::locks, StandInSources::unlocks);
}

// The pixels are split by rows: 2x2 RGBA is 16 bytes, so the layers start at bytes 0, 16 and 32 of
// the 48.
TEST_F(WebGL2TextureTest, SourceFormsUploadImagesAndLayersWithinTheSource) {
  // An ImageData of 2x6 pixels holds three 2x2 layers, one below the other.
  eval("var arr = texture(0x8C1A); var data = new Uint8ClampedArray(48);"
       "data.set(filled(GREEN, 4), 0); data.set(filled(BLUE, 4), 16); data.set(filled(RED, 4), 32);"
       "var source = {__imageData: true, width: 2, height: 6, data: data};"
       "gl._texImage3D_image_data(0x8C1A, 0, 0x8058, 2, 2, 3, 0, 0x1908, 0x1401, source);");
  EXPECT_EQ(number("gl.getError()"), 0);
  EXPECT_EQ(text("strips(layers)"), strips(kGreen, kBlue, kRed));
  // Its first two layers into layers 1 and 2.
  eval("gl._texSubImage3D_image_data(0x8C1A, 0, 0, 0, 1, 2, 2, 2, 0x1908, 0x1401, source);");
  // Layer 0 keeps its green from the first upload, while the source's green and blue layers move
  // up by one and replace blue and red.
  EXPECT_EQ(text("strips(layers)"), strips(kGreen, kGreen, kBlue));
  // A canvas of 3x2 pixels (rows padded past the width): the full size, then its top-left pixel.
  eval("var t = texture(0x0DE1); var canvas = {__canvas: true, width: 3, height: 2};"
       "gl._texImage2D_canvas(0x0DE1, 0, 0x1908, 3, 2, 0, 0x1908, 0x1401, canvas);");
  // Pixel (8, 8) has uv 0.53 in both directions. Over 3 columns that is 1.59 and over 2 rows 1.06,
  // so the nearest texel is (1, 1).
  EXPECT_EQ(number("gl.getError()"), 0);
  // Texel (1, 1) at the centre: row 1 in red, column 1 in green.
  EXPECT_EQ(text("centre()"), "1,1,255,255");
  eval("gl._texImage2D_canvas(0x0DE1, 0, 0x1908, 1, 1, 0, 0x1908, 0x1401, canvas);");
  // The upload may be smaller than the source; the texture is now 1x1, so its only texel, the
  // canvas's (0, 0), fills the surface.
  EXPECT_EQ(text("centre()"), "0,0,255,255");
  eval("gl._texSubImage2D_canvas(0x0DE1, 0, 0, 0, 1, 1, 0x1908, 0x1401, {__canvas: true, width: 2, height: 2});");
  EXPECT_EQ(text("centre()"), "0,0,255,255");
  EXPECT_EQ(number("gl.getError()"), 0);
  // One lock for each of the three canvas uploads; the ImageData uploads take none.
  EXPECT_EQ(StandInSources::locks, 3);
  EXPECT_EQ(StandInSources::unlocks, 3);
  EXPECT_THAT(warnings(), IsEmpty());
}

// ETC2 is core in OpenGL ES 3, and so offered by Mesa: a block of red in individual mode (both
// halves' base colours red).
TEST_F(WebGL2TextureTest, CompressedUploadsWithByteOffsetsOverridesAndSlices) {
  // WebGL offers these formats only through the extension, and asking for it enables it, so this
  // has to come before the first compressed upload.
  ASSERT_EQ(text("gl.getExtension('WEBGL_compressed_texture_etc') !== null"), "true");
  // The 7s are filler around the 8-byte block, which is at bytes 3 to 10 of block and, on a
  // little-endian machine, at bytes 2 to 9 of shorts. Scaling the offset by the element size would
  // start at byte 4 and miss the red byte.
  eval("var t = texture(0x0DE1);"
       "var block = new Uint8Array([7, 7, 7, 0xFF, 0, 0, 0, 0, 0, 0, 0, 7]);"
       "var shorts = new Uint16Array([0x0707, 0x00FF, 0, 0, 0, 0x0707]);");
  warnings();
  // Bytes 3..10: the block alone.
  EXPECT_EQ(attempt("gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, block, 3, 8)").error, 0);
  // Not pure red: with its other bytes zero the block adds the smallest modifier, 2, to every
  // channel. Red is clamped at 255, and green and blue become 2.
  EXPECT_EQ(text("centre()"), "255,2,2,255");
  // srcOffset counts bytes in a Uint16Array too: 2 bytes in, then the rest (8 bytes).
  EXPECT_EQ(attempt("gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, shorts, 2, 8)").error, 0);
  EXPECT_EQ(text("centre()"), "255,2,2,255");
  // An offset equal to the length leaves no bytes: the size check refuses them.
  auto o = attempt("gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, block, 12)");
  // Offset 12 on 12 bytes is not past the end, so the offset check lets it through; the 0 bytes
  // left then differ from the 8 that one 4x4 block takes.
  EXPECT_EQ(o.error, GL_INVALID_VALUE);
  EXPECT_THAT(o.warnings, ElementsAre(warn("compressedTexImage2D", "invalid size")));
  // With a PIXEL_UNPACK_BUFFER: the offset form, within the buffer; a view is refused.
  eval("var pb = gl.createBuffer(); gl.bindBuffer(0x88EC, pb); gl.bufferData(0x88EC, block, 0x88E4);");
  // The arguments are size and then offset. 3 + 8 = 11 fits the 12 bytes of the buffer, while 5 +
  // 8 = 13 in the next call does not.
  EXPECT_EQ(attempt("gl.compressedTexSubImage2D(0x0DE1, 0, 0, 0, 4, 4, 0x9274, 8, 3)").error, 0);
  o = attempt("gl.compressedTexSubImage2D(0x0DE1, 0, 0, 0, 4, 4, 0x9274, 8, 5)");
  EXPECT_EQ(o.error, GL_INVALID_OPERATION);
  EXPECT_THAT(o.warnings,
              ElementsAre(warn("compressedTexSubImage2D", "pixel unpack buffer not big enough for request")));
  o = attempt("gl.compressedTexImage2D(0x0DE1, 0, 0x9274, 4, 4, 0, block, 3, 8)");
  EXPECT_EQ(o.error, GL_INVALID_OPERATION);
  EXPECT_THAT(o.warnings, ElementsAre(warn("compressedTexImage2D", "a buffer is bound to PIXEL_UNPACK_BUFFER")));
  eval("gl.bindBuffer(0x88EC, null);");
  // The refused calls in between have left the red block in place.
  EXPECT_EQ(text("centre()"), "255,2,2,255");
  // Several slices at once: the slice's size times the depth.
  eval("var arr = texture(0x8C1A);");
  struct Case {
    const char* call;
    double error;
  };
  // A 4x4 slice is one block of 8 bytes, so three slices take exactly 24; both 8 and 28 are
  // refused. An 8x4 slice is two blocks, so two slices take 32, which is what 40 bytes leave after
  // an offset of 8. The last two entries must stay last: they remake the texture as three zero
  // slices and put the red block into layer 1, which is then drawn.
  const Case slices[] = {
      {"gl.compressedTexImage3D(0x8C1A, 0, 0x9274, 4, 4, 3, 0, new Uint8Array(24))", 0},
      {"gl.compressedTexImage3D(0x8C1A, 0, 0x9274, 4, 4, 3, 0, new Uint8Array(8))", GL_INVALID_VALUE},
      {"gl.compressedTexImage3D(0x8C1A, 0, 0x9274, 4, 4, 3, 0, new Uint8Array(28))", GL_INVALID_VALUE},
      {"gl.compressedTexImage3D(0x8C1A, 0, 0x9274, 8, 4, 2, 0, new Uint8Array(40), 8)", 0},
      {"gl.compressedTexSubImage3D(0x8C1A, 0, 0, 0, 0, 4, 4, 2, 0x9274, new Uint8Array(16))", 0},
      {"gl.compressedTexSubImage3D(0x8C1A, 0, 0, 0, 0, 4, 4, 2, 0x9274, new Uint8Array(8))", GL_INVALID_VALUE},
      {"gl.compressedTexImage3D(0x8C1A, 0, 0x9274, 4, 4, 3, 0, new Uint8Array(24))", 0},
      {"gl.compressedTexSubImage3D(0x8C1A, 0, 0, 0, 1, 4, 4, 1, 0x9274, block, 3, 8)", 0},
  };
  // Run in order, as the partial uploads write into the texture that the entry before them made or
  // kept.
  for (const Case& c : slices) EXPECT_EQ(attempt(c.call).error, c.error) << c.call;
  // An all-zero block is (2, 2, 2); layer 1 got the red one.
  EXPECT_EQ(text("strips(layers)"), strips("2,2,2,255", "255,2,2,255", "2,2,2,255"));
}

TEST_F(WebGL2TextureTest, GetTexParameterTypesAndBindings) {
  // Two levels and a base level of 1 differ from the defaults, so the queries below cannot pass by
  // returning default values.
  eval("var t = texture(0x0DE1); gl.texStorage2D(0x0DE1, 2, 0x8058, 4, 4); gl.texParameteri(0x0DE1, 0x813C, 1);");
  // typeof is checked too: GL gives this state as an integer, but script must receive a boolean,
  // not 1.
  EXPECT_EQ(text("typeof gl.getTexParameter(0x0DE1, 0x912F) + ' ' + gl.getTexParameter(0x0DE1, 0x912F)"),
            "boolean true");
  EXPECT_EQ(text("var b = gl.getTexParameter(0x0DE1, 0x813C); typeof b + ' ' + b"), "number 1");
  // This value, the next one and the comparison function are never set here, so they read as GL's
  // initial values.
  EXPECT_EQ(number("gl.getTexParameter(0x0DE1, 0x813A)"), -1000);
  EXPECT_EQ(number("gl.getTexParameter(0x0DE1, 0x813B)"), 1000);
  EXPECT_EQ(number("gl.getTexParameter(0x0DE1, 0x82DF)"), 2);
  EXPECT_EQ(number("gl.getTexParameter(0x0DE1, 0x884D)"), GL_LEQUAL);
  // Set by nearest() when texture() made the texture; GL's initial value would be a mipmapped
  // filter.
  EXPECT_EQ(number("gl.getTexParameter(0x0DE1, 0x2801)"), GL_NEAREST);
  EXPECT_EQ(number("gl.getError()"), 0);
  // A 3D texture bound only on unit 1 is not the active unit's.
  eval("gl.activeTexture(0x84C1); var vol = texture(0x806F); gl.activeTexture(0x84C0);");
  auto o = attempt("var r = gl.getTexParameter(0x806F, 0x8072);");
  EXPECT_EQ(o.error, GL_INVALID_OPERATION);
  EXPECT_THAT(o.warnings, ElementsAre(warn("getTexParameter", "no texture bound to target")));
  // A refused query gives null, not undefined; r is a script global that outlives the attempt()
  // call.
  EXPECT_EQ(text("String(r)"), "null");
  EXPECT_EQ(attempt("gl.getTexParameter(0x8C1A, 0x8072)").error, GL_INVALID_OPERATION);
  eval("gl.activeTexture(0x84C1);");
  // With unit 1 active the same query succeeds. nearest() does not touch this third wrap mode, so
  // it still has its initial value.
  EXPECT_EQ(number("gl.getTexParameter(0x806F, 0x8072)"), GL_REPEAT);
  // The texture is bound this time, so the error comes from the parameter name alone.
  o = attempt("var r = gl.getTexParameter(0x806F, 0x1234);");
  EXPECT_EQ(o.error, GL_INVALID_ENUM);
  EXPECT_EQ(text("String(r)"), "null");
}

TEST_F(WebGL2TextureTest, ASamplerOverridesTheTexturesFilter) {
  // Red then blue, filtered LINEAR by the texture: pixel 7 lies just left of the boundary.
  eval("var t = texture(0x0DE1);"
       "gl.texImage2D(0x0DE1, 0, 0x1908, 2, 1, 0, 0x1908, 0x1401, new Uint8Array(RED.concat(BLUE)), 0);"
       "gl.texParameteri(0x0DE1, 0x2801, 0x2601); gl.texParameteri(0x0DE1, 0x2800, 0x2601);"
       "function boundary() { drawWith(flat); return pixel(7, 8); }"
       "var linear = boundary();"
       "var s = gl.createSampler(); gl.bindSampler(0, s);"
       "gl.samplerParameteri(s, 0x2801, 0x2600); gl.samplerParameteri(s, 0x2800, 0x2600);");
  // Pixel 7 is at 7.5 / 16 * 2 = 0.94 texels. The texel centres are at 0.5 and 1.5, so LINEAR
  // mixes in about 44% blue, while NEAREST picks texel 0, pure red. The exact mix is left to the
  // driver, so it is only compared with red here and with itself below.
  EXPECT_NE(text("linear"), kRed);
  EXPECT_EQ(text("boundary()"), kRed);
  // Two texels over 16 pixels are magnified, so this one filter decides the picture. It is set
  // through the float setter and read back as the enum.
  eval("gl.samplerParameterf(s, 0x2800, 0x2601);");
  EXPECT_EQ(text("boundary()"), text("linear"));
  EXPECT_EQ(number("gl.getSamplerParameter(s, 0x2800)"), GL_LINEAR);
  EXPECT_EQ(number("gl.getSamplerParameter(s, 0x813A)"), -1000);
  EXPECT_EQ(number("gl.getSamplerParameter(s, 0x813B)"), 1000);
  // A parameter that is not answered gives null, and the checks below show that it leaves neither
  // a GL error nor a warning.
  EXPECT_EQ(text("String(gl.getSamplerParameter(s, 0x84FE))"), "null");
  eval("var arr = texture(0x8C1A);");
  // The queries must return the very objects that script bound, hence ===, and not new wrappers
  // around the same GL names.
  EXPECT_EQ(text("gl.getParameter(0x8919) === s && gl.getParameter(0x8C1D) === arr && gl.isSampler(s)"), "true");
  EXPECT_EQ(number("gl.getError()"), 0);
  // Unbound, the texture's own filter again; deleted, no longer a sampler.
  eval("gl.bindSampler(0, null);");
  EXPECT_EQ(text("boundary()"), text("linear"));
  EXPECT_EQ(text("String(gl.getParameter(0x8919))"), "null");
  eval("gl.bindSampler(0, s); gl.deleteSampler(s);");
  // Deleting a sampler that is bound also unbinds it, so the unit reads null without a bindSampler
  // call.
  EXPECT_EQ(text("String(gl.getParameter(0x8919)) + ' ' + gl.isSampler(s)"), "null false");
  EXPECT_THAT(warnings(), IsEmpty());
}

// A unit past the table is never written; an object that carries no sampler never reaches the
// native context.
TEST_F(WebGL2TextureTest, SamplerMethodsRefuseWhatIsNoSampler) {
  // gone keeps its script object after its sampler is deleted, and t and q are live objects of
  // other kinds, so the refusals cannot rest on a missing object alone.
  eval("var s = gl.createSampler(); var gone = gl.createSampler(); gl.deleteSampler(gone);"
       "var t = gl.createTexture(); var q = gl.createBuffer();");
  // Units count from 0, so this number is itself the first unit out of range. It is also the size
  // expected of the native table at the end.
  const double units = number("gl.getParameter(0x8B4D)");
  warnings();
  // call is a std::string because one of them is built from the unit count at run time, and
  // warnings is a list because the isSampler() case expects none.
  struct Case {
    std::string call;
    double error;
    std::vector<std::string> warnings;
  };
  const std::string noSampler = "object is not a sampler of this context";
  // A value that is no object gets the type text and no GL error, while an object without a live
  // sampler gets INVALID_OPERATION. null may be bound, yet its unit is still checked; the
  // parameter setters refuse it as a type. Return values differ too: getSamplerParameter gives
  // null for a wrong object and undefined for a wrong type, and isSampler simply answers false for
  // any object without a sampler.
  const std::vector<Case> cases = {
      {"gl.bindSampler(" + std::to_string(static_cast<int>(units)) + ", s)", GL_INVALID_VALUE,
       {warn("bindSampler", "unit out of range")}},
      {"gl.bindSampler(4294967295, null)", GL_INVALID_VALUE, {warn("bindSampler", "unit out of range")}},
      {"gl.bindSampler(0, {})", GL_INVALID_OPERATION, {warn("bindSampler", noSampler.c_str())}},
      {"gl.bindSampler(0, gone)", GL_INVALID_OPERATION, {warn("bindSampler", noSampler.c_str())}},
      {"gl.bindSampler(0, t)", GL_INVALID_OPERATION, {warn("bindSampler", noSampler.c_str())}},
      {"gl.bindSampler(0, 's')", 0, {typeWarning("sampler", "WebGLSampler")}},
      {"gl.bindSampler(0)", 0, {countWarning("bindSampler", 2, 1)}},
      {"gl.samplerParameteri({}, 0x2801, 0x2600)", GL_INVALID_OPERATION,
       {warn("samplerParameteri", noSampler.c_str())}},
      {"gl.samplerParameterf(gone, 0x2801, 0x2600)", GL_INVALID_OPERATION,
       {warn("samplerParameterf", noSampler.c_str())}},
      {"gl.samplerParameteri(q, 0x2801, 0x2600)", GL_INVALID_OPERATION,
       {warn("samplerParameteri", noSampler.c_str())}},
      {"gl.samplerParameteri(null, 0x2801, 0x2600)", 0, {typeWarning("sampler", "WebGLSampler")}},
      {"gl.samplerParameteri(s, '0x2801', 0x2600)", 0, {typeWarning("pname", "number")}},
      {"gl.samplerParameterf(s, 0x2801)", 0, {countWarning("samplerParameterf", 3, 2)}},
      {"var r = gl.getSamplerParameter(t, 0x2801); if (r !== null) throw 1", GL_INVALID_OPERATION,
       {warn("getSamplerParameter", noSampler.c_str())}},
      {"var r = gl.getSamplerParameter(undefined, 0x2801); if (r !== undefined) throw 1", 0,
       {typeWarning("sampler", "WebGLSampler")}},
      {"if (gl.isSampler({}) !== false || gl.isSampler(gone) !== false || gl.isSampler(t) !== false ||"
       "    gl.isSampler(null) !== false || gl.isSampler(q) !== false) throw 1",
       0,
       {}},
      {"if (gl.isSampler(7) !== undefined) throw 1", 0, {typeWarning("sampler", "WebGLSampler")}},
  };
  for (const Case& c : cases) {
    const auto o = attempt(c.call);
    EXPECT_EQ(o.error, c.error) << c.call;
    // The whole list is compared, so a call that should be silent fails on any warning.
    EXPECT_EQ(o.warnings, c.warnings) << c.call;
  }
  // No refused call bound or set anything.
  EXPECT_EQ(text("String(gl.getParameter(0x8919))"), "null");
  // s still has a sampler's initial minification filter, although several refused calls tried to
  // set NEAREST.
  EXPECT_EQ(number("gl.getSamplerParameter(s, 0x2801)"), GL_NEAREST_MIPMAP_LINEAR);
  // Read from the native side: the unit 4294967295 must neither have grown the table nor been
  // written past its end.
  const size_t table = run([&](se::ScriptEngine&) { return native().getBindingState().samplerBindings.size(); });
  EXPECT_EQ(static_cast<double>(table), units);
}

}  // namespace
