// Texture uploads of the native WebGL context on Mesa: client rows laid out as GL reads them
// (padded to UNPACK_ALIGNMENT, or to the row length after the skips), converted for flip-Y and
// premultiplied alpha, and read back by drawing the texture into a framebuffer; refusals of
// pixels too short, of client pixels while an unpack buffer is bound, and of pairs no converter
// takes; image sources; the WebGL strings and extension names after the capability probe.
#include <GLES3/gl31.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GLCapabilities.h"
#include "graphics/WebGLTables.h"
#include "support/gl/webgl_context_fixture.h"
#include "support/gl/webgl_program.h"

namespace {

constexpr uint8_t kPadding = 0xEE;  // bytes GL must not read

struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& os, const Rgba& p) {
  return os << "(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}

uint32_t channelsOf(GLenum format) {
  switch (format) {
    case GL_RGBA:
      return 4;
    case GL_RGB:
      return 3;
    case GL_LUMINANCE_ALPHA:
    case GL_RG:
      return 2;
    default:
      return 1;
  }
}

// What the sampler returns for one texel of `format` (8-bit channels).
Rgba sampled(GLenum format, const uint8_t* c) {
  switch (format) {
    case GL_RGBA:
      return {c[0], c[1], c[2], c[3]};
    case GL_RGB:
      return {c[0], c[1], c[2], 255};
    case GL_LUMINANCE_ALPHA:
      return {c[0], c[0], c[0], c[1]};
    case GL_LUMINANCE:
      return {c[0], c[0], c[0], 255};
    case GL_ALPHA:
      return {0, 0, 0, c[0]};
    case GL_RG:
      return {c[0], c[1], 0, 255};
    default:  // RED
      return {c[0], 0, 0, 255};
  }
}

// floor(c * a / 255), the premultiplied channel.
uint8_t premultiplied(uint8_t c, uint8_t a) {
  return static_cast<uint8_t>(c * a / 255);
}

// Client rows of `width` x `height` texels of `format`: row y, texel x, channel k holds a value
// of its own; every byte after a row's texels up to the aligned stride is padding.
struct ClientImage {
  GLenum format;
  uint32_t width, height, stride;
  std::vector<uint8_t> bytes;

  ClientImage(GLenum f, uint32_t w, uint32_t h, uint32_t alignment) : format(f), width(w), height(h) {
    const uint32_t row = w * channelsOf(f);
    stride = (row + alignment - 1) / alignment * alignment;
    bytes.assign(static_cast<size_t>(stride) * (h - 1) + row, kPadding);
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        for (uint32_t k = 0; k < channelsOf(f); ++k) {
          bytes[y * stride + x * channelsOf(f) + k] = static_cast<uint8_t>(17 + 40 * y + 13 * x + 61 * k);
        }
      }
    }
  }
  // The texel GL should hold at (x, y) (y counted from the first row GL stores) after the
  // upload with the flags.
  Rgba expected(uint32_t x, uint32_t y, bool flip, bool premultiply) const {
    const uint32_t row = flip ? height - 1 - y : y;
    uint8_t c[4] = {};
    for (uint32_t k = 0; k < channelsOf(format); ++k) c[k] = bytes[row * stride + x * channelsOf(format) + k];
    if (premultiply && format == GL_RGBA) {
      for (int k = 0; k < 3; ++k) c[k] = premultiplied(c[k], c[3]);
    }
    if (premultiply && format == GL_LUMINANCE_ALPHA) c[0] = premultiplied(c[0], c[1]);
    return sampled(format, c);
  }
};

const char kVertex[] =
    "attribute vec2 p;\n"
    "varying vec2 uv;\n"
    "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }\n";
const char kFragment[] =
    "precision mediump float;\n"
    "uniform sampler2D t;\n"
    "varying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(t, uv); }\n";

}  // namespace

class WebGLUploadsTest : public vantri_test::WebGLNativeContextTest {
 protected:
  void SetUp() override {
    WebGLNativeContextTest::SetUp();
    if (HasFatalFailure()) return;
    WebGLNativeContext& n = native();
    texture_ = n.createTexture();
    n.bindTexture(GL_TEXTURE_2D, texture_);
    n.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    n.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    n.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    n.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    std::string log;
    program_ = vantri_test::linkProgram(n, kVertex, kFragment, "p", &log);
    ASSERT_NE(program_, nullptr) << log;
    quad_ = n.createBuffer();
    n.bindBuffer(GL_ARRAY_BUFFER, quad_);
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    n.bufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    n.vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, 0);
    n.enableVertexAttribArray(0);
    EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_NO_ERROR));
  }

  // Draws the texture into a width x height RGBA8 framebuffer and reads it back, first row first.
  std::vector<Rgba> readBack(uint32_t width, uint32_t height) {
    WebGLNativeContext& n = native();
    WebGLObjectRecord* target = n.createTexture();
    WebGLObjectRecord* fb = n.createFramebuffer();
    n.bindTexture(GL_TEXTURE_2D, target);
    n.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr, 0);
    n.bindFramebuffer(GL_FRAMEBUFFER, fb);
    n.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    n.bindTexture(GL_TEXTURE_2D, texture_);
    n.viewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    n.useProgram(program_);
    n.drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    std::vector<Rgba> out(static_cast<size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    n.readPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 out.data());
    n.bindFramebuffer(GL_FRAMEBUFFER, nullptr);
    n.deleteFramebuffer(fb);
    n.deleteTexture(target);
    return out;
  }

  void expectTexels(const ClientImage& image, bool flip, bool premultiply) {
    const std::vector<Rgba> texels = readBack(image.width, image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
      for (uint32_t x = 0; x < image.width; ++x) {
        EXPECT_EQ(texels[y * image.width + x], image.expected(x, y, flip, premultiply)) << "texel " << x << "," << y;
      }
    }
  }

  void setFlags(GLint alignment, bool flip, bool premultiply) {
    native().pixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    native().pixelStorei(kGLUnpackFlipYWebGL, flip ? 1 : 0);
    native().pixelStorei(kGLUnpackPremultiplyAlphaWebGL, premultiply ? 1 : 0);
  }

  WebGLObjectRecord* texture_ = nullptr;
  WebGLObjectRecord* program_ = nullptr;
  WebGLObjectRecord* quad_ = nullptr;
};

TEST_F(WebGLUploadsTest, ArrayRowsAreReadAtEveryAlignmentWithAndWithoutFlipAndPremultiply) {
  // Widths whose rows need padding at some alignment; RGBA rows of 3 texels are 12 bytes, so at
  // alignment 8 they are padded too.
  const GLenum formats[] = {GL_RGBA, GL_RGB, GL_LUMINANCE_ALPHA, GL_LUMINANCE, GL_ALPHA, GL_RG, GL_RED};
  for (GLenum format : formats) {
    for (GLint alignment : {1, 2, 4, 8}) {
      for (bool flip : {false, true}) {
        for (bool premultiply : {false, true}) {
          SCOPED_TRACE(testing::Message() << std::hex << "format 0x" << format << std::dec << " alignment " << alignment
                                          << " flip " << flip << " premultiply " << premultiply);
          ClientImage image(format, 3, 4, static_cast<uint32_t>(alignment));
          setFlags(alignment, flip, premultiply);
          ASSERT_TRUE(native().texImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), 3, 4, 0, format,
                                          GL_UNSIGNED_BYTE, image.bytes.data(),
                                          static_cast<uint32_t>(image.bytes.size())));
          EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_NO_ERROR));
          EXPECT_EQ(texture_->width, 3);
          EXPECT_EQ(texture_->height, 4);
          EXPECT_EQ(texture_->internalFormat, format);
          setFlags(4, false, false);
          expectTexels(image, flip, premultiply);
        }
      }
    }
  }
}

TEST_F(WebGLUploadsTest, SubImagesAreConvertedLikeImages) {
  ClientImage base(GL_RGBA, 4, 4, 4);
  ASSERT_TRUE(native().texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, base.bytes.data(),
                                  static_cast<uint32_t>(base.bytes.size())));
  // A 3 x 2 patch at (1, 1), rows of 12 bytes padded to 16 at alignment 8, flipped and
  // premultiplied.
  ClientImage patch(GL_RGBA, 3, 2, 8);
  setFlags(8, true, true);
  ASSERT_TRUE(native().texSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 3, 2, GL_RGBA, GL_UNSIGNED_BYTE, patch.bytes.data(),
                                     static_cast<uint32_t>(patch.bytes.size())));
  setFlags(4, false, false);
  EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_NO_ERROR));
  const std::vector<Rgba> texels = readBack(4, 4);
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      const bool inPatch = x >= 1 && y >= 1 && y <= 2;
      const Rgba want = inPatch ? patch.expected(x - 1, y - 1, true, true) : base.expected(x, y, false, false);
      EXPECT_EQ(texels[y * 4 + x], want) << "texel " << x << "," << y;
    }
  }
}

TEST_F(WebGLUploadsTest, RowLengthAndSkipsMoveTheRowsBothUnconvertedAndConverted) {
  // A 6 x 5 RGBA client image of which the 3 x 2 block at (2, 1) is uploaded.
  ClientImage whole(GL_RGBA, 6, 5, 4);
  native().pixelStorei(GL_UNPACK_ROW_LENGTH, 6);
  native().pixelStorei(GL_UNPACK_SKIP_PIXELS, 2);
  native().pixelStorei(GL_UNPACK_SKIP_ROWS, 1);
  const WebGLUnpackParams p = native().getUnpackParams();
  EXPECT_EQ(p.rowLength, 6);
  EXPECT_EQ(p.skipPixels, 2);
  EXPECT_EQ(p.skipRows, 1);
  for (bool flip : {false, true}) {
    SCOPED_TRACE(testing::Message() << "flip " << flip);
    native().pixelStorei(kGLUnpackFlipYWebGL, flip ? 1 : 0);
    ASSERT_TRUE(native().texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 3, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, whole.bytes.data(),
                                    static_cast<uint32_t>(whole.bytes.size())));
    EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_NO_ERROR));
    native().pixelStorei(kGLUnpackFlipYWebGL, 0);
    // The converted upload restored the script's parameters.
    GLint rowLength = 0;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    EXPECT_EQ(rowLength, 6);
    const std::vector<Rgba> texels = readBack(3, 2);
    for (uint32_t y = 0; y < 2; ++y) {
      for (uint32_t x = 0; x < 3; ++x) {
        EXPECT_EQ(texels[y * 3 + x], whole.expected(x + 2, (flip ? 1 - y : y) + 1, false, false));
      }
    }
  }
  // The last row GL reads ends 4 bytes before the image's end: one byte less than needed fails.
  const uint32_t needed = (1 + 1) * 24 + 2 * 4 + 3 * 4;
  std::vector<uint8_t> shortRows(needed - 1, 0);
  EXPECT_TRUE(native().texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 3, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, shortRows.data(),
                                  static_cast<uint32_t>(shortRows.size())));
  EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_INVALID_OPERATION));
  native().pixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  native().pixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  native().pixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  EXPECT_TRUE(native().getUnpackParams().plain());
}

TEST_F(WebGLUploadsTest, RefusedUploadsMakeNoGLCall) {
  WebGLNativeContext& n = native();
  struct Row {
    const char* what;
    GLenum format, type;
    GLint alignment;
    bool flip;
    uint32_t bytes;  // of a 3 x 2 image
    bool result;
    uint32_t error;
  } rows[] = {
      // Rows of 9 bytes padded to 12: the last row needs 9 of its 12.
      {"RGB rows padded to 4, one byte short", GL_RGB, GL_UNSIGNED_BYTE, 4, false, 12 + 9 - 1, true,
       GL_INVALID_OPERATION},
      {"RGB rows padded to 4, exact", GL_RGB, GL_UNSIGNED_BYTE, 4, false, 12 + 9, true, GL_NO_ERROR},
      {"RGB rows unpadded at 1, exact", GL_RGB, GL_UNSIGNED_BYTE, 1, false, 18, true, GL_NO_ERROR},
      {"RGBA, one byte short", GL_RGBA, GL_UNSIGNED_BYTE, 4, false, 23, true, GL_INVALID_OPERATION},
      // A pair no converter takes goes to GL as it is while nothing asks for a conversion.
      {"RGB 5_6_5 goes as it is", GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 4, false, 64, true, GL_NO_ERROR},
      {"RGB 5_6_5 flipped has no converter", GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 4, true, 64, false, GL_NO_ERROR},
      {"RGBA 4_4_4_4 goes as it is", GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 4, false, 16, true, GL_NO_ERROR},
  };
  std::vector<uint8_t> pixels(64, 0x40);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    n.pixelStorei(GL_UNPACK_ALIGNMENT, row.alignment);
    n.pixelStorei(kGLUnpackFlipYWebGL, row.flip ? 1 : 0);
    texture_->width = 0;
    EXPECT_EQ(n.texImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(row.format), 3, 2, 0, row.format, row.type,
                           pixels.data(), row.bytes),
              row.result);
    EXPECT_EQ(n.getError(), row.error);
    // A refused upload records no size.
    EXPECT_EQ(texture_->width, row.error == GL_NO_ERROR && row.result ? 3 : 0);
  }
  n.pixelStorei(kGLUnpackFlipYWebGL, 0);
  n.pixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // An alignment GL refuses is not kept either.
  n.pixelStorei(GL_UNPACK_ALIGNMENT, 3);
  EXPECT_EQ(n.getBindingState().unpackAlignment, 4);
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_INVALID_VALUE));  // GL's own
}

TEST_F(WebGLUploadsTest, NoPixelsAllocatesTheLevelAndRecordsItsSize) {
  WebGLNativeContext& n = native();
  uint8_t ignored[4] = {};
  EXPECT_TRUE(n.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 5, 7, 0, GL_RGBA, GL_UNSIGNED_BYTE, ignored, 0));
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_NO_ERROR));
  EXPECT_EQ(texture_->width, 5);
  EXPECT_EQ(texture_->height, 7);
  GLint width = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  EXPECT_EQ(width, 5);
  // SRGB_ALPHA with unsigned bytes is RGBA8888: a no-flip, no-premultiply upload of aligned rows
  // goes to GL as it is.
  EXPECT_EQ(webgl_pixel_format(GL_UNSIGNED_BYTE, 0x8C42), static_cast<uint32_t>(RGBA8888));
}

TEST_F(WebGLUploadsTest, ClientPixelsWhileAnUnpackBufferIsBoundAreRefused) {
  WebGLNativeContext& n = native();
  WebGLObjectRecord* unpack = n.createBuffer();
  n.bindBuffer(GL_PIXEL_UNPACK_BUFFER, unpack);
  std::vector<uint8_t> pixels(4 * 4, 0x80);
  n.bufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<uint32_t>(pixels.size()), pixels.data(), GL_STATIC_DRAW);
  EXPECT_TRUE(n.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(),
                           static_cast<uint32_t>(pixels.size())));
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_INVALID_OPERATION));
  // The number form: the pointer is an offset into the buffer, with no client bytes.
  EXPECT_TRUE(n.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 0));
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_NO_ERROR));
  n.bindBuffer(GL_PIXEL_UNPACK_BUFFER, nullptr);
  const std::vector<Rgba> texels = readBack(2, 2);
  EXPECT_EQ(texels[3], (Rgba{0x80, 0x80, 0x80, 0x80}));
}

TEST_F(WebGLUploadsTest, SourcesUploadTheirRows) {
  WebGLNativeContext& n = native();
  // A premultiplied 2 x 2 RGBA source with rows 12 bytes apart (4 of padding).
  std::vector<uint8_t> pixels = {100,      50,       25, 128, 10, 20, 30, 255, kPadding, kPadding,
                                 kPadding, kPadding, 0,  0,   0,  0,  64, 32,  16,       64};
  const BitmapInfo source{1, RGBA8888, 2, 0, 12, 2, 1};
  struct Row {
    bool premultiply;
    Rgba first;  // texel (0, 0)
  } rows[] = {
      {true, {100, 50, 25, 128}},    // kept as it is
      {false, {199, 100, 50, 128}},  // un-premultiplied
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "premultiply " << row.premultiply);
    n.pixelStorei(kGLUnpackPremultiplyAlphaWebGL, row.premultiply ? 1 : 0);
    ASSERT_TRUE(n.texImage2DFromSource(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(),
                                       static_cast<uint32_t>(pixels.size()), source));
    n.pixelStorei(kGLUnpackPremultiplyAlphaWebGL, 0);
    EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_NO_ERROR));
    const std::vector<Rgba> texels = readBack(2, 2);
    EXPECT_EQ(texels[0], row.first);
    EXPECT_EQ(texels[2], (Rgba{0, 0, 0, 0}));
  }
  // A source that claims more rows than its bytes hold, or another size than the upload's.
  EXPECT_TRUE(
      n.texImage2DFromSource(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), 19, source));
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_INVALID_OPERATION));
  EXPECT_TRUE(n.texSubImage2DFromSource(GL_TEXTURE_2D, 0, 0, 0, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(),
                                        static_cast<uint32_t>(pixels.size()), source));
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_INVALID_VALUE));
  // No converter from RGB888 to a float destination.
  const BitmapInfo rgb{0, RGB888, 1, 0, 6, 2, 1};
  EXPECT_FALSE(n.texImage2DFromSource(GL_TEXTURE_2D, 0, GL_RGBA32F, 2, 1, 0, GL_RGBA, GL_FLOAT, pixels.data(), 6, rgb));
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_NO_ERROR));
}

TEST_F(WebGLUploadsTest, ArraySourcesOfThreeDimensionsAreMeasured) {
  WebGLNativeContext& n = native();
  WebGLObjectRecord* volume = n.createTexture();
  n.bindTexture(GL_TEXTURE_3D, volume);
  std::vector<uint8_t> pixels(2 * 2 * 2 * 4, 0x30);
  n.texImage3D(GL_TEXTURE_3D, 0, GL_RGBA, 2, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(),
               static_cast<uint32_t>(pixels.size()) - 1);
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_INVALID_OPERATION));
  EXPECT_EQ(volume->width, 0);
  n.texImage3D(GL_TEXTURE_3D, 0, GL_RGBA, 2, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(),
               static_cast<uint32_t>(pixels.size()));
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_NO_ERROR));
  EXPECT_EQ(volume->width, 2);
  n.texSubImage3D(GL_TEXTURE_3D, 0, 0, 0, 0, 2, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), 8);
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_INVALID_OPERATION));
  // Two 2 x 1 images one below the other in a source, each flipped on its own.
  std::vector<uint8_t> layers = {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255};
  const BitmapInfo source{0, RGBA8888, 2, 0, 8, 2, 1};
  n.pixelStorei(kGLUnpackFlipYWebGL, 1);
  EXPECT_TRUE(n.texImage3DFromSource(GL_TEXTURE_3D, 0, GL_RGBA, 2, 1, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, layers.data(),
                                     static_cast<uint32_t>(layers.size()), source));
  n.pixelStorei(kGLUnpackFlipYWebGL, 0);
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_NO_ERROR));
}

TEST_F(WebGLUploadsTest, StringsAndExtensionNamesFollowTheProbe) {
  EXPECT_EQ(webgl_vendor_string(), "");
  EXPECT_EQ(webgl_renderer_string(), gl_capabilities().renderer);
  EXPECT_FALSE(webgl_renderer_string().empty());
  EXPECT_EQ(webgl_version_string("webgl"), "WebGL 1.0");
  EXPECT_EQ(webgl_version_string("webgl2"), "WebGL 2.0");
  EXPECT_EQ(webgl_shading_language_version_string("webgl"), "WebGL GLSL ES 1.0");
  EXPECT_EQ(webgl_shading_language_version_string("webgl2"), "WebGL GLSL ES 3.00");
  // Mesa's GL ES 3 gives WebGL 1 contexts OES_texture_float; WebGL 2 contexts have it built in.
  const std::string* found = webgl_find_extension("webgl", "oes_texture_float");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(*found, "OES_texture_float");
  EXPECT_STREQ(webgl_extension_class_name(*found), "OES_texture_float");
  EXPECT_EQ(webgl_find_extension("webgl2", "oes_texture_float"), nullptr);
  EXPECT_EQ(webgl_find_extension("webgl", "OES_texture_floa"), nullptr);
  EXPECT_EQ(&webgl_supported_extensions("webgl"), &gl_capabilities().webgl1Extensions);
  EXPECT_EQ(&webgl_supported_extensions("webgl2"), &gl_capabilities().webgl2Extensions);
  for (const std::string& name : gl_capabilities().webgl2Extensions) {
    EXPECT_STREQ(webgl_extension_class_name(name), name.c_str()) << "every probed name is in the table";
  }
}
