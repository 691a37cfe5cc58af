// The tables the WebGL contexts build at load: the pixel format of each (type, format) pair of
// the uploads, the version strings and the extension names; and the layout GL reads client
// pixels in.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "graphics/WebGLTables.h"
#include "graphics/WebGLTextureFormat.h"
#include "graphics/WebGLUnpackLayout.h"
#include "image/PixelFormat.h"

// A pair that is not listed yields NONE, not a near match: half-float RGBA is known, half-float
// RGB is not. GL_HALF_FLOAT and kGLHalfFloatOES are different numbers for the same kind of data,
// so both must lead to RGBA16F. The two sRGB formats share the result of their linear
// counterparts, since only the byte layout is described here.
TEST(WebGLTables, PixelFormatsOfTheUploadPairs) {
  struct Row {
    GLenum type, format;
    uint32_t pixelFormat;
  } rows[] = {
      {GL_UNSIGNED_BYTE, GL_RGBA, RGBA8888},
      {GL_UNSIGNED_BYTE, GL_RGB, RGB888},
      {GL_UNSIGNED_BYTE, GL_LUMINANCE, L8},
      {GL_UNSIGNED_BYTE, GL_LUMINANCE_ALPHA, LA88},
      {GL_UNSIGNED_BYTE, GL_ALPHA, A8},
      {GL_UNSIGNED_BYTE, GL_RED, R8},
      {GL_UNSIGNED_BYTE, GL_RG, RG88},
      {GL_UNSIGNED_BYTE, 0x8C40, RGB888},    // SRGB
      {GL_UNSIGNED_BYTE, 0x8C42, RGBA8888},  // SRGB_ALPHA
      {GL_FLOAT, GL_RGBA, RGBA32F},
      {GL_FLOAT, GL_RGB, RGB32F},
      {GL_FLOAT, GL_RG, RG32F},
      {GL_FLOAT, GL_RED, R32F},
      {GL_UNSIGNED_INT_24_8, GL_DEPTH_STENCIL, D24S8},
      {GL_UNSIGNED_INT, GL_DEPTH_COMPONENT, D24},
      {GL_FLOAT, GL_DEPTH_COMPONENT, D32F},
      {GL_HALF_FLOAT, GL_RGBA, RGBA16F},
      {GL_UNSIGNED_SHORT_4_4_4_4, GL_RGBA, RGBA4444},
      {kGLHalfFloatOES, GL_RGBA, RGBA16F},
      // Not in the table.
      {GL_UNSIGNED_SHORT_5_6_5, GL_RGB, NONE},
      {GL_UNSIGNED_BYTE, GL_RGBA_INTEGER, NONE},
      {GL_HALF_FLOAT, GL_RGB, NONE},
      // Only the low 16 bits of the format count in the key.
      {GL_UNSIGNED_BYTE, 0x10000u | GL_RGBA, RGBA8888},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(webgl_pixel_format(row.type, row.format), row.pixelFormat)
        << std::hex << "type 0x" << row.type << " format 0x" << row.format;
  }
}

// The context type passed in, "webgl" or "webgl2", selects the version strings.
TEST(WebGLTables, StringsAndExtensionNames) {
  EXPECT_EQ(webgl_vendor_string(), "");
  EXPECT_EQ(webgl_version_string("webgl"), "WebGL 1.0");
  EXPECT_EQ(webgl_version_string("webgl2"), "WebGL 2.0");
  EXPECT_EQ(webgl_shading_language_version_string("webgl"), "WebGL GLSL ES 1.0");
  EXPECT_EQ(webgl_shading_language_version_string("webgl2"), "WebGL GLSL ES 3.00");
  const char* names[] = {"OES_vertex_array_object",
                         "ANGLE_instanced_arrays",
                         "WEBGL_compressed_texture_etc1",
                         "WEBGL_compressed_texture_pvrtc",
                         "EXT_sRGB",
                         "WEBGL_depth_texture",
                         "OES_texture_half_float",
                         "OES_texture_float",
                         "WEBGL_compressed_texture_s3tc",
                         "WEBGL_compressed_texture_s3tc_srgb",
                         "WEBGL_compressed_texture_etc",
                         "WEBGL_compressed_texture_astc",
                         "EXT_texture_filter_anisotropic",
                         "EXT_color_buffer_float",
                         "EXT_color_buffer_half_float",
                         "WEBGL_color_buffer_float",
                         "OES_texture_float_linear",
                         "OES_texture_half_float_linear",
                         "EXT_float_blend",
                         "OES_element_index_uint",
                         "EXT_blend_minmax",
                         "OES_fbo_render_mipmap"};
  // A known name comes back character for character. EXPECT_STREQ accepts null, so a name dropped
  // from the table fails here without crashing the test.
  for (const char* name : names) EXPECT_STREQ(webgl_extension_class_name(name), name);
  // Exact names only; the case-blind match is getExtension's, against the supported list.
  EXPECT_EQ(webgl_extension_class_name("oes_texture_float"), nullptr);
  // A real WebGL extension still gives null when the table has no entry for it.
  EXPECT_EQ(webgl_extension_class_name("WEBGL_lose_context"), nullptr);
}

// The stride is width times pixel size, rounded up to the alignment, but the last row is read
// without its padding. For RGB bytes, width 3, height 2 and alignment 4, a row of 9 becomes a
// stride of 12, and the read is 12 + 9 = 21 bytes, not 24. A caller that demanded 24 would turn
// away buffers GL accepts.
TEST(WebGLUnpackLayout, RowsArePaddedToTheAlignmentAsGLReadsThem) {
  struct Row {
    GLenum format, type;
    int32_t alignment, width, height;
    uint64_t stride, readBytes;
  } rows[] = {
      {GL_RGB, GL_UNSIGNED_BYTE, 1, 3, 2, 9, 18},
      {GL_RGB, GL_UNSIGNED_BYTE, 2, 3, 2, 10, 19},
      {GL_RGB, GL_UNSIGNED_BYTE, 4, 3, 2, 12, 21},
      {GL_RGB, GL_UNSIGNED_BYTE, 8, 3, 2, 16, 25},
      {GL_RGBA, GL_UNSIGNED_BYTE, 8, 3, 2, 16, 28},
      {GL_RGBA, GL_UNSIGNED_BYTE, 4, 3, 2, 12, 24},
      {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 4, 1, 3, 4, 10},
      {GL_RGB, GL_FLOAT, 8, 1, 2, 16, 28},
      {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 4, 3, 2, 8, 14},
      {GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, 2, 2, 8, 16},
      {GL_RGBA, GL_UNSIGNED_BYTE, 4, 0, 5, 0, 0},  // nothing is read
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << "format 0x" << row.format << " type 0x" << row.type << std::dec
                                    << " alignment " << row.alignment << " width " << row.width);
    WebGLUnpackParams p;
    p.alignment = row.alignment;
    WebGLUnpackLayout l;
    // The depth of 1 and the false flag ask for a two-dimensional upload. ASSERT stops the test on
    // refusal, so the fields of l are not compared when no layout was produced.
    ASSERT_TRUE(
        webgl_unpack_layout(p, row.width, row.height, 1, webgl_client_pixel_bytes(row.format, row.type), false, &l));
    EXPECT_EQ(l.rowStride, row.stride);
    EXPECT_EQ(l.readBytes, row.readBytes);
    // Only the alignment was set, so this also pins the skips to a default of zero.
    EXPECT_EQ(l.firstPixel, 0u);
  }
}

// The row length and image height replace the upload's own width and height in the strides, while
// the width still decides how much of the last row is read.
TEST(WebGLUnpackLayout, RowLengthImageHeightAndSkips) {
  WebGLUnpackParams p;
  p.alignment = 4;
  p.rowLength = 10;
  p.imageHeight = 4;
  p.skipPixels = 1;
  p.skipRows = 2;
  p.skipImages = 1;
  WebGLUnpackLayout l;
  // RGBA: rows of 40 bytes, images of 160.
  ASSERT_TRUE(webgl_unpack_layout(p, 3, 2, 2, 4, true, &l));
  EXPECT_EQ(l.rowStride, 40u);
  EXPECT_EQ(l.imageStride, 160u);
  // One image, two rows and one pixel are skipped: 160 + 80 + 4 = 244.
  EXPECT_EQ(l.firstPixel, 160u + 80u + 4u);
  // The count starts at the beginning of the client's buffer, so it includes the skipped bytes:
  // 244, then one image stride, one row stride and a last row of 3 pixels, 456 in all.
  EXPECT_EQ(l.readBytes, 244u + 160u + 40u + 12u);
  // Two-dimensional uploads ignore the image height and image skips.
  ASSERT_TRUE(webgl_unpack_layout(p, 3, 2, 2, 4, false, &l));
  // The depth of 2 is still passed but has no effect either: the read ends after the second row of
  // a single image, at 84 + 40 + 12 = 136.
  EXPECT_EQ(l.firstPixel, 84u);
  EXPECT_EQ(l.readBytes, 84u + 40u + 12u);
}

TEST(WebGLUnpackLayout, SizesThatDoNotFitOrAreNegativeAreRefused) {
  WebGLUnpackParams p;
  WebGLUnpackLayout l;
  EXPECT_FALSE(webgl_unpack_layout(p, -1, 2, 1, 4, false, &l));
  // Each factor is close to 2^31, so skipping the images at 16 bytes a pixel comes to about 2^97
  // bytes. The product must be refused, because a wrapped 64-bit value could look like a small,
  // valid offset.
  p.skipImages = std::numeric_limits<int32_t>::max();
  p.imageHeight = std::numeric_limits<int32_t>::max();
  p.rowLength = std::numeric_limits<int32_t>::max();
  EXPECT_FALSE(webgl_unpack_layout(p, 1, 1, 1, 16, true, &l));
  // A packed type holds the whole pixel, so its size comes from the type and not from the number
  // of components.
  EXPECT_EQ(webgl_client_pixel_bytes(GL_RGBA, GL_UNSIGNED_SHORT_5_6_5), 2u);  // GL refuses the pair itself
  // Zero means that the pair has no known pixel size.
  EXPECT_EQ(webgl_client_pixel_bytes(GL_DEPTH_STENCIL, GL_UNSIGNED_BYTE), 0u);
  EXPECT_EQ(webgl_client_pixel_bytes(GL_RGBA, 0x1234), 0u);
  // Four components of 4 bytes each.
  EXPECT_EQ(webgl_client_pixel_bytes(GL_RGBA_INTEGER, GL_INT), 16u);
}
