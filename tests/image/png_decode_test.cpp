/*
 * Checks how ImageCodec picks a decoder from a file's first bytes, how PNG files become pixel
 * blocks, and how block sizes are computed. PNG images are built in memory with chosen colour
 * types, depths and interlacing, then decoded through decode_all or by calling findDecoder,
 * readInfo and decode in that order. Low-bit and palette images are expected to be expanded to
 * whole bytes, and 16-bit samples reduced to 8. The remaining tests feed cut files, excessive
 * dimensions and calls out of order, and expect failure results.
 */
#include <android/log.h>
#include <gtest/gtest.h>

#include <random>

#include "image/ImageCodec.h"
#include "image/ImageJPEGDecoder.h"
#include "image/ImagePNGDecoder.h"
#include "image_fixtures.h"
#include "codec_test_support.h"
#include "vantri/platform/log_record.h"

using fixtures::Bytes;
using fixtures::decode_all;
using vantri::platform::LogRecord;

namespace {

// Gives the same pixels twice: appended to rows for the encoder, and returned as one packed block
// to compare a decode with. The rows vector is not cleared, so callers pass an empty one. A fixed
// seed yields the same image on each run.
Bytes random_rgba_rows(uint32_t width, uint32_t height, std::vector<Bytes>* rows, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes packed;
  for (uint32_t y = 0; y < height; ++y) {
    Bytes row(width * 4);
    for (auto& b : row) b = static_cast<uint8_t>(rng());
    rows->push_back(row);
    packed.insert(packed.end(), row.begin(), row.end());
  }
  return packed;
}

}  // namespace

TEST(ImageCodecRegistry, FindsDecodersBySignature) {
  const Bytes pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The eight signature bytes alone are not accepted; a ninth byte of any content is what the
  // shortest accepted case adds.
  Bytes png9 = pngSignature;
  png9.push_back(0);
  struct Case {
    const char* name;
    Bytes data;
    const char* kind;  // "jpeg", "png" or "" (none)
  };
  const Case cases[] = {
      {"jpeg too short", {0xFF, 0xD8, 0xFF, 0xE0}, ""},
      {"jpeg five bytes", {0xFF, 0xD8, 0xFF, 0xE0, 0x00}, "jpeg"},
      {"png signature alone", pngSignature, ""},
      {"png nine bytes", png9, "png"},
      {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, ""},
      {"webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, ""},
      {"empty", {}, ""},
  };
  for (const Case& c : cases) {
    auto d = ImageCodec::findDecoder(c.data.data(), c.data.size());
    // The concrete class tells which decoder was chosen. "?" matches no expected kind, so a
    // decoder of another class fails the comparison.
    std::string kind = !d ? "" : dynamic_cast<ImageJPEGDecoder*>(d.get()) ? "jpeg"
                             : dynamic_cast<ImagePNGDecoder*>(d.get())  ? "png"
                                                                        : "?";
    EXPECT_EQ(kind, c.kind) << c.name;
    if (d) {
      EXPECT_EQ(d->getFrameCount(), 1) << c.name;
    }
  }
  // A null pointer is refused even though the length claims 100 bytes.
  EXPECT_EQ(ImageCodec::findDecoder(nullptr, 100), nullptr);
}

TEST(PngDecode, PaletteWithTransparencyBecomesRgba) {
  fixtures::PngOptions options;
  options.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
  // Shorter than the palette on purpose: entries without a transparency value are opaque, so
  // indices 2 and 3 get alpha 255.
  options.trnsAlpha = {0, 128};
  // 2-bit indices, 5 a row: 0 1 2 3 0 / 3 2 1 0 1.
  Bytes file = fixtures::png(5, 2, PNG_COLOR_TYPE_PALETTE, 2, {{0x1B, 0x00}, {0xE4, 0x40}}, options);
  auto d = decode_all(file);
  ASSERT_TRUE(d.info);
  ASSERT_EQ(d.rc, ImageCodec::kDecodeOk);
  EXPECT_EQ(d.bitmap.format, RGBA8888);
  EXPECT_EQ(d.bitmap.width, 5u);
  EXPECT_EQ(d.bitmap.height, 2u);
  // Five pixels of 4 bytes. The source row took only 2 bytes, as 0x1B unpacks to 0, 1, 2, 3 and
  // the top bits of the next byte give the fifth index.
  EXPECT_EQ(d.bitmap.stride, 20u);
  EXPECT_EQ(d.bitmap.premultiplied, 0);
  EXPECT_EQ(d.bitmap.topDown, 1u);
  EXPECT_EQ(d.bitmap.offset, 0u);
  // Pixels with alpha 0 keep their red of 255, as fits the premultiplied flag of 0: colours are
  // handed out straight.
  EXPECT_EQ(d.pixels, (Bytes{255, 0, 0, 0,   0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 255, 255, 0, 0, 0,
                             10, 20, 30, 255, 0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 0,    0, 255, 0, 128}));
}

TEST(PngDecode, ColourTypesAndDepthsMapToFormats) {
  struct Case {
    const char* name;
    int colorType;
    int depth;
    std::vector<Bytes> rows;  // 2 x 1 images
    uint32_t format;
    Bytes pixels;
  };
  // Low-depth grey is stretched to the full range: 0x3F holds the nibbles 3 and 15, which become 3
  // * 17 = 51 and 255. 16-bit samples are cut, not rounded: 0x01AA becomes 0x01, although 426 /
  // 257 is nearer to 2.
  const Case cases[] = {
      {"16-bit rgb keeps the high bytes", PNG_COLOR_TYPE_RGB, 16,
       {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00, 0x00, 0x01, 0x80, 0x80, 0x7F, 0xFF}}, RGB888,
       {0x12, 0xAB, 0xFF, 0x00, 0x80, 0x7F}},
      {"1-bit grey", PNG_COLOR_TYPE_GRAY, 1, {{0x80}}, L8, {255, 0}},
      {"4-bit grey", PNG_COLOR_TYPE_GRAY, 4, {{0x3F}}, L8, {51, 255}},
      {"8-bit grey", PNG_COLOR_TYPE_GRAY, 8, {{7, 200}}, L8, {7, 200}},
      {"16-bit grey", PNG_COLOR_TYPE_GRAY, 16, {{0xAA, 0x01, 0x01, 0xAA}}, L8, {0xAA, 0x01}},
      {"grey alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{1, 2, 3, 4}}, LA88, {1, 2, 3, 4}},
      {"rgb", PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}}, RGB888, {1, 2, 3, 4, 5, 6}},
      {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, {{1, 2, 3, 4, 5, 6, 7, 8}}, RGBA8888, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"16-bit rgba", PNG_COLOR_TYPE_RGB_ALPHA, 16,
       {{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0}}, RGBA8888, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    auto d = decode_all(fixtures::png(2, 1, c.colorType, c.depth, c.rows));
    ASSERT_TRUE(d.info) << c.name;
    ASSERT_EQ(d.rc, ImageCodec::kDecodeOk) << c.name;
    EXPECT_EQ(d.bitmap.format, c.format) << c.name;
    // The images are one row high, so the stride equals the size of the whole block. This also
    // rules out row padding.
    EXPECT_EQ(d.bitmap.stride, c.pixels.size()) << c.name;
    EXPECT_EQ(d.pixels, c.pixels) << c.name;
  }
}

TEST(PngDecode, OneBitGreyGivesZeroAnd255) {
  // 10 pixels: 1010110011 / 0101001100.
  auto d = decode_all(fixtures::png(10, 2, PNG_COLOR_TYPE_GRAY, 1, {{0xAC, 0xC0}, {0x53, 0x00}}));
  ASSERT_EQ(d.rc, ImageCodec::kDecodeOk);
  EXPECT_EQ(d.bitmap.format, L8);
  EXPECT_EQ(d.bitmap.stride, 10u);
  EXPECT_EQ(d.pixels, (Bytes{255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0}));
}

TEST(PngDecode, InterlacedEqualsNonInterlaced) {
  std::vector<Bytes> rows;
  // Neither 13 nor 11 is a multiple of 8, so the 8 x 8 interlacing pattern is cut off at the right
  // and bottom edges.
  Bytes packed = random_rgba_rows(13, 11, &rows, 3);
  fixtures::PngOptions interlaced;
  interlaced.interlaced = true;
  auto plain = decode_all(fixtures::png(13, 11, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows));
  auto adam7 = decode_all(fixtures::png(13, 11, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows, interlaced));
  ASSERT_EQ(plain.rc, ImageCodec::kDecodeOk);
  ASSERT_EQ(adam7.rc, ImageCodec::kDecodeOk);
  EXPECT_EQ(plain.pixels, packed);
  EXPECT_EQ(adam7.pixels, plain.pixels);

  // The same with a low-bit palette, which goes through packing and expansion too.
  fixtures::PngOptions palette;
  palette.palette = {{0, 0, 0}, {255, 255, 255}};
  palette.trnsAlpha = {7};
  fixtures::PngOptions paletteInterlaced = palette;
  paletteInterlaced.interlaced = true;
  std::vector<Bytes> bits;
  // Twelve pixels use the first byte and the high half of the second. The XOR makes the rows
  // differ, y = 0 giving 0x5A and y = 1 giving 0x7F, so rows placed wrongly by the interlaced path
  // are noticed.
  for (int y = 0; y < 9; ++y) bits.push_back({static_cast<uint8_t>(0x5A ^ (y * 37)), 0xF0});
  auto p1 = decode_all(fixtures::png(12, 9, PNG_COLOR_TYPE_PALETTE, 1, bits, palette));
  auto p2 = decode_all(fixtures::png(12, 9, PNG_COLOR_TYPE_PALETTE, 1, bits, paletteInterlaced));
  ASSERT_EQ(p1.rc, ImageCodec::kDecodeOk);
  ASSERT_EQ(p2.rc, ImageCodec::kDecodeOk);
  EXPECT_EQ(p1.bitmap.format, RGBA8888);
  EXPECT_EQ(p2.pixels, p1.pixels);
}

TEST(PngDecode, CutShortInsideTheHeaderFailsReadInfo) {
  Bytes file = fixtures::png(4, 4, PNG_COLOR_TYPE_RGB, 8, std::vector<Bytes>(4, Bytes(12, 9)));
  // 20 bytes are the signature (8), the chunk's length and type (8) and the width (4); the height
  // is missing. The signature is whole, so a decoder is still found.
  file.resize(20);  // inside IHDR
  auto d = decode_all(file);
  ASSERT_TRUE(d.found);
  EXPECT_FALSE(d.info);
}

TEST(PngDecode, CutShortInThePixelDataFailsDecode) {
  std::vector<Bytes> rows;
  random_rgba_rows(32, 32, &rows, 5);
  Bytes file = fixtures::png(32, 32, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows);
  // 4096 random bytes hardly compress, so cutting 100 bytes goes past the closing 12-byte IEND
  // chunk and into the image data. The header stays whole, which is why readInfo still succeeds.
  file.resize(file.size() - 100);  // inside IDAT
  LogRecord::clear();
  auto d = decode_all(file);
  ASSERT_TRUE(d.info);
  EXPECT_EQ(d.rc, ImageCodec::kDecodeFailed);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_image_png_codec", "decode png error"));
}

TEST(PngDecode, EveryTruncationFailsCleanly) {
  std::vector<Bytes> rows;
  random_rgba_rows(9, 7, &rows, 8);
  fixtures::PngOptions interlaced;
  interlaced.interlaced = true;
  Bytes file = fixtures::png(9, 7, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows, interlaced);
  for (size_t n = 0; n < file.size(); ++n) {
    // A copy of exactly n bytes, so that a read past the end is seen by the sanitizers.
    Bytes cut(file.begin(), file.begin() + static_cast<long>(n));
    auto d = decode_all(cut);
    // Stricter than the JPEG counterpart: kDecodeOk is not allowed for any cut, not even when just
    // the last byte of the file is gone. Decoding therefore has to read through to the end of the
    // file before it reports success.
    EXPECT_TRUE(!d.found || !d.info || d.rc == ImageCodec::kDecodeFailed) << "length " << n;
  }
  EXPECT_EQ(decode_all(file).rc, ImageCodec::kDecodeOk);
}

TEST(PngDecode, DimensionsAboveTheLimitAreRefused) {
  struct Case {
    uint32_t width, height;
    bool accepted;
  };
  // A side may be at most 16384 and the area at most 4096 * 4096 = 16,777,216 pixels. 16384 x 1024
  // hits that area exactly and passes; 16384 x 1025 is 16384 pixels over.
  for (Case c : {Case{16385, 1, false}, Case{1, 16385, false}, Case{100000, 100000, false},
                 Case{0x80000000u, 1, false}, Case{16384, 16384, false}, Case{16384, 1025, false},
                 Case{4097, 4096, false}, Case{4096, 4096, true}, Case{16384, 1024, true}}) {
    LogRecord::clear();
    // There is no pixel data here, so accepted sizes are tested without building images of 16
    // million pixels. readInfo has to decide from the header alone.
    Bytes file = fixtures::png_header_only(c.width, c.height);
    auto decoder = ImageCodec::findDecoder(file.data(), file.size());
    ASSERT_TRUE(decoder);
    BitmapInfo info{};
    EXPECT_EQ(decoder->readInfo(&info), c.accepted) << c.width << "x" << c.height;
    // PNG limits dimensions to 31 bits, so a width of 0x80000000 is invalid in the format itself.
    // Just the refusal is checked for it, not the message.
    if (!c.accepted && c.width <= 1000000) {
      EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_image_png_codec", "out of bounds"));
    }
  }
  // A real image at the limit decodes.
  auto d = decode_all(fixtures::png(16384, 1, PNG_COLOR_TYPE_GRAY, 8, {Bytes(16384, 42)}));
  ASSERT_EQ(d.rc, ImageCodec::kDecodeOk);
  EXPECT_EQ(d.pixels, Bytes(16384, 42));
}

TEST(ImageCodecSizes, FrameBytesRefusesOverflowAndOversize) {
  struct Case {
    const char* name;
    std::vector<BitmapInfo> frames;
    bool ok;
    size_t bytes;
  };
  // Takes width, height and stride, while the aggregate wants height before stride and width.
  // Swapping the fields would still compile.
  auto frame = [](uint64_t w, uint64_t h, uint64_t stride) { return BitmapInfo{0, RGBA8888, h, 0, stride, w, 1}; };
  // Sizes are stride times height, summed over the frames: 2 * 12 + 1 * 4 = 28. The overflow rows
  // have small dimensions, so the arithmetic alone must catch them: 16 * 2^62 exceeds 64 bits at
  // once, while 8 * 2^60 = 2^63 fits for each frame and only the sum of the two wraps to 0.
  const Case cases[] = {
      {"one frame", {frame(3, 2, 12)}, true, 24},
      {"two frames", {frame(3, 2, 12), frame(1, 1, 4)}, true, 28},
      {"largest", {frame(4096, 4096, 16384)}, true, size_t{1} << 26},
      {"too many pixels", {frame(16384, 16384, 65536)}, false, 0},
      {"too wide", {frame(16385, 1, 65540)}, false, 0},
      {"empty", {frame(0, 1, 0)}, false, 0},
      {"stride overflows", {frame(16, 16, 1ull << 62)}, false, 0},
      {"sum overflows", {frame(1, 8, 1ull << 60), frame(1, 8, 1ull << 60)}, false, 0},
      {"no frames", {}, false, 0},
  };
  for (const Case& c : cases) {
    size_t bytes = 0;
    EXPECT_EQ(ImageCodec::frameBytes(c.frames.data(), static_cast<int>(c.frames.size()), &bytes), c.ok) << c.name;
    // The byte count is compared for accepted lists only; nothing is expected of it after a
    // refusal.
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes) << c.name;
    }
  }
}

TEST(PngDecode, MisuseGivesTheFailureResults) {
  Bytes file = fixtures::png(2, 2, PNG_COLOR_TYPE_GRAY, 8, {{1, 2}, {3, 4}});
  LogRecord::clear();
  auto decoder = ImageCodec::findDecoder(file.data(), file.size());
  BitmapInfo info{};
  uint8_t px[4];
  EXPECT_EQ(decoder->decode(1, &info, px), ImageCodec::kDecodeFailed);  // before readInfo
  ASSERT_TRUE(decoder->readInfo(&info));
  EXPECT_EQ(decoder->decode(1, &info, nullptr), ImageCodec::kDecodeFailed);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_image_png_codec", "decode png pixelBuffers is nullptr"));
  BitmapInfo narrow = info;
  // One byte a row cannot hold two grey pixels, so decode has to refuse the description rather
  // than let rows overlap.
  narrow.stride = 1;
  EXPECT_EQ(decoder->decode(1, &narrow, px), ImageCodec::kDecodeFailed);
  // The refused calls before this one leave the decoder usable; a successful decode is what uses
  // it up.
  ASSERT_EQ(decoder->decode(1, &info, px), ImageCodec::kDecodeOk);
  EXPECT_EQ(Bytes(px, px + 4), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(decoder->decode(1, &info, px), ImageCodec::kDecodeFailed);  // only once
}
