// Float and half-float texture formats adapted to OpenGL ES 3, and buffer data: zero fill for a
// sized bufferData without data, reads through mapping.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/WebGLTextureFormat.h"
#include "graphics/webgl_ogles_test_support.h"

using vantri_test::WebGLBackendTest;

// Checks texture uploads and buffer transfers by reading the results back from GL. Each of the two
// fixtures creates one object and leaves it bound, so the tests address it through its target,
// GL_TEXTURE_2D or GL_ARRAY_BUFFER. The texture tests look at the internal format GL ended up
// with, the errors it reports and the float values that return through a framebuffer. The buffer
// tests fill memory with marker bytes first, so that data left over or never written shows up.
class WebGLTexturesTest : public WebGLBackendTest {
 protected:
  void SetUp() override {
    WebGLBackendTest::SetUp();
    if (HasFatalFailure()) return;
    texture_ = record(kWebGLObjectTexture);
    be().createTexture(texture_);
    be().bindTexture(GL_TEXTURE_2D, texture_, 0);
  }
  static GLint internalFormat() {
    GLint v = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &v);
    return v;
  }
  WebGLObjectRecord* texture_ = nullptr;
};

TEST_F(WebGLTexturesTest, FloatAndHalfFloatImagesGetSizedFormats) {
  // The first three values go to texImage2D as they are; expected is the sized format GL should
  // then report, and error is what the next getError returns.
  struct Row {
    GLenum internal, format, type;
    GLint expected;  // 0: whatever GL makes of it
    GLenum error = GL_NO_ERROR;
  } rows[] = {
      {GL_RGBA, GL_RGBA, GL_FLOAT, GL_RGBA32F},
      {GL_RGB, GL_RGB, GL_FLOAT, GL_RGB32F},
      {GL_RGBA, GL_RGBA, kGLHalfFloatOES, GL_RGBA16F},
      {GL_RGB, GL_RGB, kGLHalfFloatOES, GL_RGB16F},
      {GL_RED, GL_RED, kGLHalfFloatOES, GL_R16F},
      {GL_RG, GL_RG, kGLHalfFloatOES, GL_RG16F},
      // Other formats keep their internal format; the type still becomes HALF_FLOAT, which
      // GL ES 3 does not take for LUMINANCE (while it takes the extension's HALF_FLOAT_OES):
      // GL reports it for the caller's next getError.
      {GL_LUMINANCE, GL_LUMINANCE, kGLHalfFloatOES, 0, GL_INVALID_OPERATION},
      {GL_ALPHA, GL_ALPHA, GL_FLOAT, 0},
      {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 0},
  };
  // 256 bytes: 4 by 4 texels at 16 bytes each, enough for RGBA with 32-bit floats, the largest
  // row. Smaller formats use only the start.
  std::vector<unsigned char> pixels(4 * 4 * 16, 0);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << "format 0x" << row.format << " type 0x" << row.type);
    be().texImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(row.internal), 4, 4, 0, row.format,
                    row.type, pixels.data(), static_cast<uint32_t>(pixels.size()));
    // Reading the error also clears it, so the LUMINANCE row's failure does not leak into the row
    // after it.
    EXPECT_EQ(be().getError(), row.error);
    if (row.expected) {
      EXPECT_EQ(internalFormat(), row.expected);
    }
  }
}

TEST_F(WebGLTexturesTest, HalfFloatSubImageType) {
  // Null pixels allocate the 2 by 2 image without filling it, giving the sub-image call a level to
  // write into.
  be().texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, kGLHalfFloatOES, nullptr, 0);
  const GLushort one = 0x3C00;  // 1.0 as a half float
  std::vector<GLushort> texel(4, one);
  // One RGBA texel of half floats is 4 times 2 bytes, hence 8. HALF_FLOAT_OES and the HALF_FLOAT
  // of GL ES 3 are different values, so the type has to be adapted here as it is in texImage2D.
  be().texSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 1, 1, GL_RGBA, kGLHalfFloatOES, texel.data(), 8);
  EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The float data arrives unchanged: render the RGBA32F texture's level into a framebuffer and
// read it back as floats.
TEST_F(WebGLTexturesTest, FloatPixelsRoundTrip) {
  // Some values need full 32-bit storage: 1024.25 would come back as 1024 from a half-float
  // texture, where the step at that size is 1.
  const GLfloat texels[4 * 4] = {0.5f, -2.0f, 1024.25f, 1.0f,  3.0f,    4.0f, 5.0f,  6.0f,
                                 7.0f, 8.0f,  9.0f,     10.0f, -0.125f, 0.0f, 1e-3f, 65504.0f};
  be().texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_FLOAT, texels, sizeof(texels));
  WebGLObjectRecord* fbo = record(kWebGLObjectFramebuffer);
  be().createFramebuffer(fbo);
  be().bindFramebuffer(GL_FRAMEBUFFER, fbo, 0);
  be().framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0, 0);
  // Core GL ES 3.0 does not promise that 32-bit float textures can be rendered to, so an
  // incomplete framebuffer ends the test before the read.
  ASSERT_EQ(be().checkFramebufferStatus(GL_FRAMEBUFFER),
            static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  GLfloat read[4 * 4] = {};
  // No draw is involved: the texture is the colour attachment, so readPixels takes its level 0
  // directly.
  be().readPixels(0, 0, 2, 2, GL_RGBA, GL_FLOAT, read);
  EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(std::memcmp(read, texels, sizeof(texels)), 0);
}

// The buffer stays bound to GL_ARRAY_BUFFER for the whole test, and every call in the tests below
// goes through that target.
class WebGLBuffersTest : public WebGLBackendTest {
 protected:
  void SetUp() override {
    WebGLBackendTest::SetUp();
    if (HasFatalFailure()) return;
    buffer_ = record(kWebGLObjectBuffer);
    be().createBuffer(buffer_);
    be().bindBuffer(GL_ARRAY_BUFFER, buffer_, 0);
  }
  WebGLObjectRecord* buffer_ = nullptr;
};

TEST_F(WebGLBuffersTest, SizedDataWithoutBytesReadsZeros) {
  for (uint32_t size : {16u, 1u, 65536u}) {
    SCOPED_TRACE(size);
    std::vector<unsigned char> pattern(size, 0xAB);
    // The buffer first gets 0xAB bytes at the same size, so storage reused without a zero fill
    // would show them.
    be().bufferData(GL_ARRAY_BUFFER, size, pattern.data(), GL_DYNAMIC_DRAW);
    be().bufferData(GL_ARRAY_BUFFER, size, nullptr, GL_DYNAMIC_DRAW);
    EXPECT_EQ(be().getBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE), static_cast<GLint>(size));
    // Starting from 0x55 tells a real read of zeros from a read that copied nothing.
    std::vector<unsigned char> read(size, 0x55);
    be().getBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<int32_t>(size), read.data());
    EXPECT_EQ(read, std::vector<unsigned char>(size, 0));
  }
  // Size 0 without data must also pass cleanly: the buffer ends up empty and GL reports no error.
  be().bufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STATIC_DRAW);
  EXPECT_EQ(be().getBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE), 0);
  EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WebGLBuffersTest, SubDataReadsAndFailedMappingCopiesNothing) {
  const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  be().bufferData(GL_ARRAY_BUFFER, sizeof(bytes), bytes, GL_STATIC_DRAW);
  const unsigned char patch[2] = {9, 9};
  // Offsets 3 and 4 are overwritten, giving 1 2 3 9 9 6 7 8; the four bytes from offset 2 are then
  // 3 9 9 6.
  be().bufferSubData(GL_ARRAY_BUFFER, 3, 2, patch);
  unsigned char read[4] = {};
  be().getBufferSubData(GL_ARRAY_BUFFER, 2, 4, read);
  const unsigned char expected[4] = {3, 9, 9, 6};
  EXPECT_EQ(std::memcmp(read, expected, 4), 0);
  EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_NO_ERROR));

  // Past the end: GL refuses the mapping, nothing is copied, GL keeps its error.
  unsigned char untouched[4] = {0x55, 0x55, 0x55, 0x55};
  // Offsets 6 to 9 are asked for, but the buffer ends at offset 7.
  be().getBufferSubData(GL_ARRAY_BUFFER, 6, 4, untouched);
  EXPECT_EQ(untouched[0], 0x55);
  EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_INVALID_VALUE));
}
