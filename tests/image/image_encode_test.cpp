/*
 * Checks the PNG and JPEG encoders by encoding in-memory bitmaps and decoding the result again
 * with decode_all. PNG must give back exact bytes, so its round trips use random pixels; JPEG is
 * lossy, so its pixel checks use smooth or flat pictures and a tolerance. Other tests cover return
 * codes, log lines, file output and the JPEG quality setting. Encodes that should succeed start
 * from a new encoder, because a second encode on the same one fails.
 */
#include <android/log.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include "codec_test_support.h"
#include "image/ImageCodec.h"
#include "image/ImageJPEGEncoder.h"
#include "image/ImagePNGEncoder.h"
#include "image/rt_pixel.h"
#include "image_fixtures.h"
#include "support/common/temp_dir.h"
#include "vantri/platform/log_record.h"

using fixtures::Bytes;
using fixtures::decode_all;
using vantri::platform::LogRecord;

namespace {

// A bitmap of random bytes whose rows carry `pad` extra bytes.
struct Bitmap {
  // Must describe pixels exactly: row() trusts height, width, format and stride and does no bounds
  // check.
  BitmapInfo info;
  Bytes pixels;
  // Takes row r in stored order without its padding. For RGB888 7 pixels wide with 3 bytes of
  // padding the stride is 24, so row 1 is bytes 24 to 44.
  Bytes row(uint64_t r) const {
    uint64_t n = info.width * pixel_format_bytes_per_pixel(info.format);
    return Bytes(pixels.begin() + static_cast<long>(r * info.stride),
                 pixels.begin() + static_cast<long>(r * info.stride + n));
  }
  // Joins the rows without padding, the layout decode_all's pixels are compared against. It
  // ignores topDown and premultiplied, so tests that set those adjust the expected bytes
  // themselves.
  Bytes packed() const {
    Bytes out;
    for (uint64_t r = 0; r < info.height; ++r) {
      Bytes one = row(r);
      out.insert(out.end(), one.begin(), one.end());
    }
    return out;
  }
};

Bitmap random_bitmap(uint32_t format, uint64_t width, uint64_t height, uint64_t pad, uint32_t seed) {
  Bitmap b;
  uint64_t stride = width * pixel_format_bytes_per_pixel(format) + pad;
  // Positional order is premultiplied, format, height, a zero, stride, width, topDown. Height
  // comes well before width, so swapping them compiles but describes another picture.
  b.info = BitmapInfo{0, format, height, 0, stride, width, 1};
  b.pixels.resize(stride * height);
  // A fixed seed gives the same bytes on each run, padding included, so a failure can be repeated.
  std::mt19937 rng(seed);
  for (auto& v : b.pixels) v = static_cast<uint8_t>(rng());
  return b;
}

// A smooth bitmap, which JPEG keeps close to the original.
Bitmap smooth_bitmap(uint32_t format, uint64_t width, uint64_t height) {
  Bitmap b;
  uint64_t bpp = pixel_format_bytes_per_pixel(format);
  b.info = BitmapInfo{0, format, height, 0, width * bpp, width, 1};
  b.pixels.resize(width * height * bpp);
  // The last channel of RGBA8888 and LA88 is alpha and stays 255, so compositing leaves the
  // colours alone. At 32x24 the largest colour value is 40 + 62 + 23 + 60 = 185, which fits a
  // byte; at 300x200 the sums wrap, which does no harm where only file bytes are compared.
  for (uint64_t y = 0; y < height; ++y)
    for (uint64_t x = 0; x < width; ++x)
      for (uint64_t c = 0; c < bpp; ++c)
        b.pixels[(y * width + x) * bpp + c] = static_cast<uint8_t>(c + 1 == bpp && (format == RGBA8888 || format == LA88)
                                                                       ? 255
                                                                       : 40 + x * 2 + y + c * 30);
  return b;
}

double mean_abs_difference(const Bytes& a, const Bytes& b) {
  // A size mismatch or an empty input yields a huge value, so an EXPECT_LT on the result fails
  // instead of passing on nothing.
  if (a.size() != b.size() || a.empty()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
  return sum / static_cast<double>(a.size());
}

// Keeps the colour channels of RGBA or LA pixels (drops alpha).
Bytes colour_of(const Bytes& packed, uint32_t format) {
  if (format != RGBA8888 && format != LA88) return packed;
  size_t bpp = format == RGBA8888 ? 4 : 2;
  Bytes out;
  // Copies bpp - 1 bytes of each pixel, relying on alpha being stored last: R, G, B of four bytes,
  // or L of two.
  for (size_t i = 0; i < packed.size(); i += bpp) out.insert(out.end(), packed.begin() + static_cast<long>(i),
                                                            packed.begin() + static_cast<long>(i + bpp - 1));
  return out;
}

int encode_memory(int format, const BitmapInfo& info, const void* px, Bytes& out) {
  // A new encoder for each call lets tests encode repeatedly. The format must be a known one, as
  // createEncoder returns null otherwise and the result is dereferenced here.
  auto encoder = ImageCodec::createEncoder(format);
  return encoder->encodeToMemory(info, px, out);
}

using vantri_test::TempDir;

}  // namespace

TEST(ImageEncode, EncodersByFormatId) {
  EXPECT_NE(dynamic_cast<ImageJPEGEncoder*>(ImageCodec::createEncoder(ImageCodec::kFormatJPEG).get()), nullptr);
  EXPECT_NE(dynamic_cast<ImagePNGEncoder*>(ImageCodec::createEncoder(ImageCodec::kFormatPNG).get()), nullptr);
  // Unknown ids give a null encoder, not a default one.
  EXPECT_EQ(ImageCodec::createEncoder(2), nullptr);
  EXPECT_EQ(ImageCodec::createEncoder(-1), nullptr);
}

TEST(PngEncode, RoundTripsEveryFormatWithPaddedRows) {
  for (uint32_t format : {RGBA8888, RGB888, L8, LA88}) {
    // The 3 padding bytes are random too, so an encoder that stepped by width instead of stride
    // would shift every row after the first and fail the comparison. The format doubles as the
    // seed.
    Bitmap b = random_bitmap(format, 7, 5, 3, format);
    Bytes file;
    ASSERT_EQ(encode_memory(ImageCodec::kFormatPNG, b.info, b.pixels.data(), file), ImageCodec::kEncodeOk) << format;
    auto d = decode_all(file);
    ASSERT_EQ(d.rc, ImageCodec::kDecodeOk) << format;
    EXPECT_EQ(d.bitmap.format, format);
    EXPECT_EQ(d.bitmap.width, 7u);
    EXPECT_EQ(d.bitmap.height, 5u);
    EXPECT_EQ(d.pixels, b.packed()) << format;
  }
}

TEST(PngEncode, BottomUpBitmapsAreWrittenUpright) {
  Bitmap b = random_bitmap(RGB888, 4, 3, 0, 1);
  BitmapInfo bottomUp = b.info;
  // Only the flag changes, not the pixels: the first stored row now counts as the bottom one.
  bottomUp.topDown = 0;
  Bytes file;
  ASSERT_EQ(encode_memory(ImageCodec::kFormatPNG, bottomUp, b.pixels.data(), file), ImageCodec::kEncodeOk);
  auto d = decode_all(file);
  ASSERT_EQ(d.rc, ImageCodec::kDecodeOk);
  Bytes flipped = b.packed();
  // A row is 4 pixels of 3 bytes, hence 12. Random rows differ from each other, so a missing flip
  // shows up.
  rt_pixel_flip_rows(flipped.data(), 12, 3);
  EXPECT_EQ(d.pixels, flipped);
}

TEST(PngEncode, PremultipliedBitmapsAreStoredStraight) {
  for (uint32_t format : {RGBA8888, LA88}) {
    Bitmap b = random_bitmap(format, 6, 4, 0, 9);
    // Make the pixels valid premultiplied ones.
    format == RGBA8888 ? rt_pixel_premultiply_rgba(b.pixels.data(), b.pixels.data(), b.pixels.size())
                       : rt_pixel_premultiply_la(b.pixels.data(), b.pixels.data(), b.pixels.size());
    // Set only after the pixels were premultiplied in place, so that flag and data agree.
    b.info.premultiplied = 1;
    Bytes file;
    ASSERT_EQ(encode_memory(ImageCodec::kFormatPNG, b.info, b.pixels.data(), file), ImageCodec::kEncodeOk);
    // Premultiplying rounds, so the first random colours can't be recovered. The expected bytes
    // therefore come from unpremultiplying the same stored pixels.
    Bytes straight(b.pixels.size());
    format == RGBA8888 ? rt_pixel_unpremultiply_rgba(straight.data(), b.pixels.data(), b.pixels.size())
                       : rt_pixel_unpremultiply_la(straight.data(), b.pixels.data(), b.pixels.size());
    auto d = decode_all(file);
    ASSERT_EQ(d.rc, ImageCodec::kDecodeOk);
    EXPECT_EQ(d.pixels, straight) << format;
  }
}

TEST(PngEncode, MemoryFormAppendsAndFileFormWritesTheSameBytes) {
  Bitmap b = random_bitmap(RGBA8888, 5, 5, 0, 4);
  Bytes alone;
  ASSERT_EQ(encode_memory(ImageCodec::kFormatPNG, b.info, b.pixels.data(), alone), ImageCodec::kEncodeOk);
  // The existing prefix must survive: the PNG encoder adds to the vector, whereas the JPEG one
  // replaces its contents.
  Bytes appended = {'a', 'b', 'c'};
  ASSERT_EQ(encode_memory(ImageCodec::kFormatPNG, b.info, b.pixels.data(), appended), ImageCodec::kEncodeOk);
  Bytes expected = {'a', 'b', 'c'};
  expected.insert(expected.end(), alone.begin(), alone.end());
  EXPECT_EQ(appended, expected);

  TempDir dir;
  std::string path = dir.file("out.png");
  {
    // The file is closed again before encoding, so the old text is on disk and would show up in
    // the comparison if the encoder appended.
    FILE* f = fopen(path.c_str(), "wb");
    fputs("old content that must be truncated away, longer than nothing", f);
    fclose(f);
  }
  ASSERT_EQ(ImageCodec::createEncoder(ImageCodec::kFormatPNG)->encodeToFile(b.info, b.pixels.data(), path),
            ImageCodec::kEncodeOk);
  EXPECT_EQ(fixtures::read_file(path), alone);
}

TEST(JpegEncode, RoundTripsEveryFormat) {
  struct Case {
    uint32_t format;
    uint32_t decoded;
  };
  // JPEG has no alpha channel, so RGBA8888 comes back as RGB888 and LA88 as L8.
  for (Case c : {Case{RGB888, RGB888}, Case{RGBA8888, RGB888}, Case{L8, L8}, Case{LA88, L8}}) {
    Bitmap b = smooth_bitmap(c.format, 32, 24);
    Bytes file;
    ASSERT_EQ(encode_memory(ImageCodec::kFormatJPEG, b.info, b.pixels.data(), file), ImageCodec::kEncodeOk);
    auto d = decode_all(file);
    ASSERT_EQ(d.rc, ImageCodec::kDecodeOk) << c.format;
    EXPECT_EQ(d.bitmap.format, c.decoded) << c.format;
    EXPECT_EQ(d.bitmap.width, 32u);
    EXPECT_EQ(d.bitmap.height, 24u);
    // Alpha is 255 throughout, so blending with black changes nothing and the source colours
    // without alpha are the reference. The 1.5 is an average per byte, leaving room for JPEG loss.
    EXPECT_LT(mean_abs_difference(d.pixels, colour_of(b.packed(), c.format)), 1.5) << c.format;
  }
}

TEST(JpegEncode, AlphaIsCompositedOntoBlack) {
  struct Case {
    uint32_t format;
    uint8_t premultiplied;
    Bytes pixel;
    Bytes expected;
  };
  // Straight colours are scaled by alpha: 200 * 128 / 255 is about 100, 100 gives 50 and 50 gives
  // 25. The premultiplied rows already hold those values, so scaling them again would give about
  // 50, 25 and 13 and fail.
  const Case cases[] = {
      {RGBA8888, 0, {200, 100, 50, 128}, {100, 50, 25}},
      {RGBA8888, 1, {100, 50, 25, 128}, {100, 50, 25}},
      {LA88, 0, {200, 128}, {100}},
      {LA88, 1, {100, 128}, {100}},
  };
  for (const Case& c : cases) {
    Bytes px;
    // A flat picture keeps JPEG loss small, so the difference measures the alpha handling.
    for (int i = 0; i < 16 * 16; ++i) px.insert(px.end(), c.pixel.begin(), c.pixel.end());
    BitmapInfo info{c.premultiplied, c.format, 16, 0, 16 * c.pixel.size(), 16, 1};
    Bytes file;
    ASSERT_EQ(encode_memory(ImageCodec::kFormatJPEG, info, px.data(), file), ImageCodec::kEncodeOk);
    auto d = decode_all(file);
    ASSERT_EQ(d.rc, ImageCodec::kDecodeOk);
    Bytes expected;
    for (int i = 0; i < 16 * 16; ++i) expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_LT(mean_abs_difference(d.pixels, expected), 1.5) << c.format << " " << +c.premultiplied;
  }
}

TEST(JpegEncode, BottomUpBitmapsAreWrittenUpright) {
  // Top half white, bottom half black as stored; written bottom-up the file shows black on top.
  Bytes px(16 * 16, 0);
  std::fill(px.begin(), px.begin() + 16 * 8, 255);
  BitmapInfo info{0, L8, 16, 0, 16, 16, 0};
  Bytes file;
  ASSERT_EQ(encode_memory(ImageCodec::kFormatJPEG, info, px.data(), file), ImageCodec::kEncodeOk);
  auto d = decode_all(file);
  ASSERT_EQ(d.rc, ImageCodec::kDecodeOk);
  // Rows 2 and 13 lie well away from the edge at row 8, where compression could blur the values.
  // File row 2 is stored row 13, which is black, and file row 13 is stored row 2, which is white.
  EXPECT_LT(d.pixels[16 * 2], 10);
  EXPECT_GT(d.pixels[16 * 13], 245);
}

TEST(JpegEncode, FileFormWritesWhatMemoryFormReturns) {
  Bitmap b = smooth_bitmap(RGB888, 300, 200);  // more than one output chunk
  // The leftover byte shows whether the output is replaced; a JPEG file begins with 0xFF.
  Bytes memory = {'x'};
  ASSERT_EQ(encode_memory(ImageCodec::kFormatJPEG, b.info, b.pixels.data(), memory), ImageCodec::kEncodeOk);
  EXPECT_EQ(memory[0], 0xFF);  // replaced, not appended
  TempDir dir;
  std::string path = dir.file("out.jpg");
  ASSERT_EQ(ImageCodec::createEncoder(ImageCodec::kFormatJPEG)->encodeToFile(b.info, b.pixels.data(), path),
            ImageCodec::kEncodeOk);
  EXPECT_EQ(fixtures::read_file(path), memory);
  auto d = decode_all(memory);
  ASSERT_EQ(d.rc, ImageCodec::kDecodeOk);
  EXPECT_EQ(d.bitmap.width, 300u);
}

TEST(JpegEncode, QualitySetting) {
  struct Case {
    float quality;
    int percent;
  };
  // Values outside 0 to 1 and NaN fall back to 100 and are not clamped to the nearest end: -0.1
  // gives 100, while 0.0 is valid and gives 0.
  for (Case c : {Case{1.5f, 100}, Case{-0.1f, 100}, Case{0.5f, 50}, Case{0.0f, 0}, Case{1.0f, 100},
                 Case{std::numeric_limits<float>::quiet_NaN(), 100}}) {
    ImageJPEGEncoder encoder;
    encoder.setQuality(c.quality);
    EXPECT_EQ(encoder.qualityPercent(), c.percent) << c.quality;
  }
  // Noise compresses badly at high quality, which makes the size gap between the two settings wide
  // enough to test. The first encoder keeps its default quality.
  Bitmap b = random_bitmap(RGB888, 64, 64, 0, 2);
  Bytes high, low;
  ImageJPEGEncoder best;
  ASSERT_EQ(best.encodeToMemory(b.info, b.pixels.data(), high), ImageCodec::kEncodeOk);
  ImageJPEGEncoder poor;
  poor.setQuality(0.1f);
  poor.setTargetSize(10, 10);
  ASSERT_EQ(poor.encodeToMemory(b.info, b.pixels.data(), low), ImageCodec::kEncodeOk);
  EXPECT_LT(low.size() * 2, high.size());
  auto d = decode_all(low);
  ASSERT_EQ(d.rc, ImageCodec::kDecodeOk);
  EXPECT_EQ(d.bitmap.width, 64u);  // the target size does not scale the file
}

TEST(ImageEncode, RefusalsAndFailures) {
  TempDir dir;
  // The parent folder is never created, so opening this path for writing fails.
  const std::string unopenable = dir.file("missing-folder/out.img");
  Bitmap rgba = random_bitmap(RGBA8888, 4, 4, 0, 1);
  BitmapInfo half = rgba.info;
  half.format = RGBA16F;
  BitmapInfo empty = rgba.info;
  // An unsupported format is refused, but a zero width is reported as a library failure; callers
  // can tell the two codes apart.
  empty.width = 0;
  for (int format : {ImageCodec::kFormatJPEG, ImageCodec::kFormatPNG}) {
    const char* name = format == ImageCodec::kFormatPNG ? "png" : "jpeg";
    Bytes out;
    EXPECT_EQ(ImageCodec::createEncoder(format)->encodeToMemory(half, rgba.pixels.data(), out),
              ImageCodec::kEncodeRefused) << name;
    EXPECT_EQ(ImageCodec::createEncoder(format)->encodeToFile(half, rgba.pixels.data(), dir.file("half")),
              ImageCodec::kEncodeRefused) << name;
    EXPECT_EQ(ImageCodec::createEncoder(format)->encodeToMemory(empty, rgba.pixels.data(), out),
              ImageCodec::kEncodeLibraryFailed) << name;
    // Cleared on each pass so that the message checked below comes from this format's file
    // attempts.
    LogRecord::clear();
    EXPECT_EQ(ImageCodec::createEncoder(format)->encodeToFile(rgba.info, rgba.pixels.data(), unopenable),
              ImageCodec::kEncodeRefused) << name;
    EXPECT_EQ(ImageCodec::createEncoder(format)->encodeToFile(rgba.info, rgba.pixels.data(), dir.file("")),
              ImageCodec::kEncodeRefused) << name << " (a directory)";
    if (format == ImageCodec::kFormatPNG) {
      EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_image_png_codec",
                                      "Could not open output file " + unopenable));
    }
    // One encode per encoder.
    auto encoder = ImageCodec::createEncoder(format);
    // Success uses the encoder up: further calls return kEncodeLibraryFailed, whether they go to
    // memory or to a file.
    ASSERT_EQ(encoder->encodeToMemory(rgba.info, rgba.pixels.data(), out), ImageCodec::kEncodeOk) << name;
    EXPECT_EQ(encoder->encodeToMemory(rgba.info, rgba.pixels.data(), out), ImageCodec::kEncodeLibraryFailed) << name;
    EXPECT_EQ(encoder->encodeToFile(rgba.info, rgba.pixels.data(), dir.file("again")),
              ImageCodec::kEncodeLibraryFailed) << name;
  }
}

TEST(JpegEncode, LibraryErrorsReturnOneAndLog) {
  // Wider than a JPEG can be: refused like a library error.
  Bytes px(4, 0);
  // JPEG stores its dimensions in 16 bits, so 70000 can't be represented. The buffer holds just 4
  // bytes, which is enough only as long as the width is rejected before pixels are read.
  BitmapInfo wide{0, L8, 1, 0, 70000, 70000, 1};
  Bytes out;
  EXPECT_EQ(ImageCodec::createEncoder(ImageCodec::kFormatJPEG)->encodeToMemory(wide, px.data(), out),
            ImageCodec::kEncodeLibraryFailed);
  // A zero height reaches the library, which reports it through the error manager.
  LogRecord::clear();
  // Width and stride are valid here, leaving the zero height as the sole cause of the error. Only
  // the log prefix is checked, since the rest of the text belongs to the library.
  BitmapInfo flat{0, L8, 0, 0, 4, 4, 1};
  EXPECT_EQ(ImageCodec::createEncoder(ImageCodec::kFormatJPEG)->encodeToMemory(flat, px.data(), out),
            ImageCodec::kEncodeLibraryFailed);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_image_jpeg_codec", "jpeg error: "));
}
