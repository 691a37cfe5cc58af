/*
 * Checks how the JPEG decoder obtained through ImageCodec turns files into pixel blocks and how it
 * refuses damaged or oversized ones. Images are encoded in memory from a gradient or a flat
 * colour, some are then cut or patched, and decode_all reports how far each one got: found, info,
 * decode result, bitmap description and pixels. The log record is shared state, so tests that look
 * for a message clear it first. The last test drives a decoder directly to pin down the order of
 * readInfo and decode.
 */
#include <android/log.h>
#include <gtest/gtest.h>

#include "codec_test_support.h"
#include "image/ImageCodec.h"
#include "image_fixtures.h"
#include "vantri/platform/log_record.h"

using fixtures::Bytes;
using fixtures::decode_all;
using vantri::platform::LogRecord;

namespace {

// Values wrap at 256: x = 20, y = 12, c = 2 gives 140 + 36 + 120 = 296, stored as 40. Sizes are
// widened to size_t before multiplying, so the products are not limited to 32 bits.
Bytes gradient(uint32_t width, uint32_t height, int components) {
  Bytes px(static_cast<size_t>(width) * height * components);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c)
        px[(static_cast<size_t>(y) * width + x) * components + c] = static_cast<uint8_t>(x * 7 + y * 3 + c * 60);
  return px;
}

// Offset of the first SOF0 segment's marker.
size_t find_sof(const Bytes& file) {
  // Comparing i + 1 with the size keeps the look-ahead in range and copes with an empty file,
  // where size() - 1 would wrap.
  for (size_t i = 0; i + 1 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == 0xC0) return i;
  // 0 can mean "not found" because a JPEG file starts with FF D8, so no frame header sits there.
  return 0;
}

}  // namespace

TEST(JpegDecode, GreyAndColourMatchTheLibrarysOwnDecode) {
  struct Case {
    const char* name;
    int components;
    J_COLOR_SPACE space;
    uint32_t format;
  };
  for (Case c : {Case{"grey", 1, JCS_GRAYSCALE, L8}, Case{"colour", 3, JCS_RGB, RGB888}}) {
    Bytes file = fixtures::jpeg(21, 13, c.components, c.space, gradient(21, 13, c.components), 90);
    uint32_t w = 0, h = 0;
    int comps = 0;
    // JPEG is lossy, so the pixels are held against a reference decode of the same file, not
    // against the gradient.
    Bytes reference = fixtures::jpeg_reference_decode(file, &w, &h, &comps);
    auto d = decode_all(file);
    ASSERT_TRUE(d.info) << c.name;
    ASSERT_EQ(d.rc, ImageCodec::kDecodeOk) << c.name;
    EXPECT_EQ(d.bitmap.format, c.format) << c.name;
    EXPECT_EQ(d.bitmap.width, 21u);
    EXPECT_EQ(d.bitmap.height, 13u);
    // Rows carry no padding: 21 bytes for grey, 63 for colour.
    EXPECT_EQ(d.bitmap.stride, 21u * c.components) << c.name;
    EXPECT_EQ(d.bitmap.premultiplied, 0);
    EXPECT_EQ(d.bitmap.topDown, 1u);
    EXPECT_EQ(d.pixels, reference) << c.name;
  }
}

TEST(JpegDecode, CmykComesOutAsRgb) {
  // The library marks CMYK files as Adobe ones, whose inks are stored inverted: (255, 0, 255, 255)
  // is full magenta ink over no black, i.e. green-free magenta.
  Bytes px;
  for (int i = 0; i < 16 * 8; ++i) px.insert(px.end(), {255, 0, 255, 255});
  auto d = decode_all(fixtures::jpeg(16, 8, 4, JCS_CMYK, px, 95));
  ASSERT_EQ(d.rc, ImageCodec::kDecodeOk);
  EXPECT_EQ(d.bitmap.format, RGB888);
  EXPECT_EQ(d.bitmap.stride, 48u);
  ASSERT_EQ(d.pixels.size(), 16u * 8 * 3);
  // Lossy coding shifts values slightly, hence a margin of 5 around the expected 255, 0, 255.
  for (size_t i = 0; i < d.pixels.size(); i += 3) {
    ASSERT_GE(d.pixels[i], 250) << i;
    ASSERT_LE(d.pixels[i + 1], 5) << i;
    ASSERT_GE(d.pixels[i + 2], 250) << i;
  }
}

// Files whose components are neither grey, colour nor CMYK (2, 5, ...) come out of the library
// as they are stored: they would be labelled RGB888 with rows narrower than RGB888 rows, so
// every reader of the info would run past the block. They are refused.
TEST(JpegDecode, ComponentCountsWithoutAPixelFormatAreRefused) {
  auto d = decode_all(fixtures::jpeg(16, 8, 2, JCS_UNKNOWN, gradient(16, 8, 2), 90));
  ASSERT_TRUE(d.found);
  EXPECT_FALSE(d.info);
  if (d.info) {
    EXPECT_GE(d.bitmap.stride, d.bitmap.width * pixel_format_bytes_per_pixel(d.bitmap.format));
  }
}

TEST(JpegDecode, CutShortInsideTheHeaderFailsReadInfo) {
  Bytes file = fixtures::jpeg(16, 16, 3, JCS_RGB, gradient(16, 16, 3), 90);
  // Keeps the marker and the length field of SOF0 and drops everything from the precision byte on,
  // so the dimensions are gone.
  file.resize(find_sof(file) + 4);
  LogRecord::clear();
  auto d = decode_all(file);
  ASSERT_TRUE(d.found);
  EXPECT_FALSE(d.info);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_image_jpeg_codec", "jpeg error: "));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_image_jpeg_codec", "detect bitmap info error"));
}

TEST(JpegDecode, CutShortInTheScanDataStillDecodes) {
  // The library pads a cut scan with an end marker after a warning: the rows that arrived are
  // kept, the rest is filled.
  Bytes file = fixtures::jpeg(64, 64, 3, JCS_RGB, gradient(64, 64, 3), 90);
  file.resize(file.size() * 2 / 3);
  auto d = decode_all(file);
  ASSERT_TRUE(d.info);
  EXPECT_EQ(d.rc, ImageCodec::kDecodeOk);
}

TEST(JpegDecode, EveryTruncationEndsCleanly) {
  Bytes file = fixtures::jpeg(24, 16, 3, JCS_RGB, gradient(24, 16, 3), 80);
  for (size_t n = 0; n < file.size(); ++n) {
    Bytes cut(file.begin(), file.begin() + static_cast<long>(n));
    auto d = decode_all(cut);
    // A cut file may go unrecognised, fail in readInfo, or reach decode. Both decode results are
    // accepted there, since a cut scan can still decode.
    EXPECT_TRUE(!d.found || !d.info || d.rc == ImageCodec::kDecodeOk || d.rc == ImageCodec::kDecodeFailed)
        << "length " << n;
  }
}

TEST(JpegDecode, DimensionsAboveTheLimitAreRefused) {
  Bytes file = fixtures::jpeg(8, 8, 3, JCS_RGB, gradient(8, 8, 3), 90);
  size_t sof = find_sof(file);
  ASSERT_GT(sof, 0u);
  struct Case {
    uint16_t width, height;
  };
  // Both the sides and the area are limited: 16385 is one past the longest side, while 4097 x 4096
  // has short sides but 16,781,312 pixels, more than 4096 x 4096.
  for (Case c : {Case{16385, 8}, Case{8, 16385}, Case{65500, 65500}, Case{4097, 4096}, Case{16384, 16384}}) {
    // Only the size fields are patched, high byte first: 16385 is 0x4001, stored as 40 01. The
    // scan data still belongs to an 8 x 8 image, so the refusal has to come from readInfo.
    Bytes big = file;
    // SOF0: FF C0, length (2), precision (1), height (2), width (2).
    big[sof + 5] = static_cast<uint8_t>(c.height >> 8);
    big[sof + 6] = static_cast<uint8_t>(c.height);
    big[sof + 7] = static_cast<uint8_t>(c.width >> 8);
    big[sof + 8] = static_cast<uint8_t>(c.width);
    LogRecord::clear();
    auto d = decode_all(big);
    EXPECT_FALSE(d.info) << c.width << "x" << c.height;
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_image_jpeg_codec", "out of bounds"));
  }
}

TEST(JpegDecode, MisuseGivesTheFailureResults) {
  Bytes file = fixtures::jpeg(8, 8, 1, JCS_GRAYSCALE, gradient(8, 8, 1), 90);
  auto decoder = ImageCodec::findDecoder(file.data(), file.size());
  ASSERT_TRUE(decoder);
  // Filled in by hand with values that fit the file, so that the first decode fails for want of
  // readInfo and not because of the description.
  BitmapInfo info{0, L8, 8, 0, 8, 8, 1};
  Bytes px(64);
  LogRecord::clear();
  EXPECT_EQ(decoder->decode(1, &info, px.data()), ImageCodec::kDecodeFailed);  // before readInfo
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_image_jpeg_codec", "decode error"));
  ASSERT_TRUE(decoder->readInfo(&info));
  EXPECT_EQ(decoder->decode(1, &info, nullptr), ImageCodec::kDecodeFailed);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_image_jpeg_codec", "decode jpeg pixelBuffers is nullptr"));
  // Nine rows of 8 bytes would need 72 bytes, but the image has 8 rows and px holds 64.
  BitmapInfo tall = info;
  tall.height = 9;
  EXPECT_EQ(decoder->decode(1, &tall, px.data()), ImageCodec::kDecodeFailed);
  // Succeeds after the two refusals above, which shows that a rejected call does not use up the
  // single decode.
  EXPECT_EQ(decoder->decode(1, &info, px.data()), ImageCodec::kDecodeOk);
  EXPECT_EQ(decoder->decode(1, &info, px.data()), ImageCodec::kDecodeFailed);  // only once

  // Five bytes are enough for the signature to select the JPEG decoder, but hold no header to
  // read.
  Bytes five = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};
  auto tiny = ImageCodec::findDecoder(five.data(), five.size());
  ASSERT_TRUE(tiny);
  EXPECT_FALSE(tiny->readInfo(&info));
}
