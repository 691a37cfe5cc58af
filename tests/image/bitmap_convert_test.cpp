/*
 * Converts small images whose bytes were worked out by hand and compares the resulting storage,
 * along with the format table, the compatibility check and the row helpers beneath. A source is
 * described by one BitmapInfo and the wanted result by another, which carries format,
 * premultiplication and row direction into convertTo and comes back with stride, offset and size
 * filled in. The pixels land in a byte vector that convertTo sizes itself. Log checks read a
 * record shared by the process, so those tests clear it before they start.
 */
#include <android/log.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/BitmapConverter.h"
#include "image/BitmapInfo.h"
#include "image/rt_pixel.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;
using Bytes = std::vector<uint8_t>;

namespace {

// The initialiser follows the declaration order of the struct, not the order of the parameters:
// height comes before stride and width. These are all 64-bit integers, so a mix-up would compile
// silently.
BitmapInfo info(uint32_t format, uint64_t width, uint64_t height, uint64_t stride, uint8_t premultiplied = 0) {
  return BitmapInfo{premultiplied, format, height, 0, stride, width, 1};
}

// Stride, offset and size stay zero here, because convertTo works them out and writes them back.
BitmapInfo target(uint32_t format, uint8_t premultiplied = 0, uint32_t topDown = 1) {
  BitmapInfo t{};
  t.format = format;
  t.premultiplied = premultiplied;
  t.topDown = topDown;
  return t;
}

// Collects the pixel bytes of each row and leaves out the padding, whose content the tests do not
// pin down. It starts at t.offset because the first row need not lie at the start of the storage.
Bytes rows_of(const Bytes& storage, const BitmapInfo& t, uint64_t rowBytes) {
  Bytes out;
  for (uint64_t r = 0; r < t.height; ++r) {
    auto start = storage.begin() + static_cast<long>(t.offset + r * t.stride);
    out.insert(out.end(), start, start + static_cast<long>(rowBytes));
  }
  return out;
}

}  // namespace

TEST(PixelFormatTable, BitsAndAlphaOfEveryFormat) {
  struct Row {
    uint32_t id;
    uint64_t bits;
    bool alpha;
  };
  const Row table[] = {{NONE, 0, false},      {RGBA8888, 32, true}, {RGB888, 24, false},
                       {L8, 8, false},        {LA88, 16, true},     {A8, 8, true},
                       {R8, 8, false},        {RG88, 16, false},    {RGBA32F, 128, true},
                       {RGB32F, 96, false},   {RG32F, 64, false},   {R32F, 32, false},
                       {D24S8, 32, false},    {UNMAPPED16, 16, false}, {D24, 24, false},
                       {D32F, 32, false},     {RGBA16F, 64, true},  {RGBA4444, 16, true}};
  // Ties the list to the format count, so a format added without a row here fails the test.
  ASSERT_EQ(sizeof(table) / sizeof(table[0]), kPixelFormatCount);
  for (const Row& r : table) {
    BitmapInfo i = info(r.id, 1, 1, 1);
    EXPECT_EQ(i.getBitsPerPixel(), r.bits) << r.id;
    EXPECT_EQ(i.hasAlpha(), r.alpha) << r.id;
    EXPECT_EQ(pixel_format_bytes_per_pixel(r.id), r.bits / 8) << r.id;
  }
  // An id outside the table gives an entry of zero bits, not a read past its end.
  EXPECT_EQ(pixel_format_info(99).bitsPerPixel, 0u);
}

TEST(BitmapConvert, RgbToRgbaAlignedRowsAndFlip) {
  // 3 x 2 RGB888, packed rows of 9 bytes.
  const Bytes src = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  const Bytes top = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255};
  const Bytes bottom = {10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255};
  // With topDown 0 the last source row is written first; the pixels within a row keep their order.
  for (uint32_t topDown : {1u, 0u}) {
    BitmapInfo t = target(RGBA8888, 0, topDown);
    Bytes storage;
    ASSERT_TRUE(info(RGB888, 3, 2, 9).convertTo(src.data(), 4, t, storage));
    EXPECT_EQ(t.stride, 12u);
    EXPECT_EQ(t.offset, 0u);
    EXPECT_EQ(t.width, 3u);
    EXPECT_EQ(t.height, 2u);
    EXPECT_EQ(storage.size(), 24u);
    Bytes expected = topDown ? top : bottom;
    expected.insert(expected.end(), (topDown ? bottom : top).begin(), (topDown ? bottom : top).end());
    EXPECT_EQ(storage, expected) << "topDown " << topDown;
  }
}

// The 0xEE bytes are source padding. If the converter stepped by 3 bytes a row instead of the
// stride of 5, they would show up as pixels.
TEST(BitmapConvert, PaddedSourceStrideAndTargetAlignments) {
  // 3 x 2 L8 with a source stride of 5 (2 padding bytes a row).
  const Bytes src = {10, 20, 30, 0xEE, 0xEE, 40, 50, 60, 0xEE, 0xEE};
  struct Case {
    uint32_t alignment;
    uint64_t stride;
  };
  // A row takes 3 x 4 = 12 bytes, which rounds up to 16 for alignments 8 and 16 and to 32 for 32.
  for (Case c : {Case{1, 12}, Case{2, 12}, Case{8, 16}, Case{16, 16}, Case{32, 32}}) {
    BitmapInfo t = target(RGBA8888);
    Bytes storage;
    ASSERT_TRUE(info(L8, 3, 2, 5).convertTo(src.data(), c.alignment, t, storage));
    EXPECT_EQ(t.stride, c.stride) << c.alignment;
    // The vector's own address may fall short of the alignment, so the offset must make up the
    // difference. The storage has to grow by that offset to hold both full strides.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(storage.data() + t.offset) % c.alignment, 0u);
    EXPECT_EQ(storage.size(), t.offset + 2 * c.stride);
    EXPECT_EQ(rows_of(storage, t, 12),
              (Bytes{10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255,
                     40, 40, 40, 255, 50, 50, 50, 255, 60, 60, 60, 255}));
  }
}

// Premultiplying takes 200 at alpha 128 to 200 x 128 / 255 = 100. L8 takes the red channel and not
// an average: the pixel 10, 20, 30 becomes 10.
TEST(BitmapConvert, RgbaToRgbAndLFollowTheTargetsPremultiplication) {
  const Bytes src = {200, 100, 50, 128, 10, 20, 30, 255};  // 2 x 1, straight alpha
  struct Case {
    uint32_t format;
    uint8_t sourcePremultiplied;
    uint8_t targetPremultiplied;
    Bytes expected;
  };
  const Case cases[] = {
      {RGB888, 0, 0, {200, 100, 50, 10, 20, 30}},
      {RGB888, 0, 1, {100, 50, 25, 10, 20, 30}},
      {L8, 0, 1, {100, 10}},
      {L8, 0, 0, {200, 10}},
  };
  for (const Case& c : cases) {
    BitmapInfo t = target(c.format, c.targetPremultiplied);
    Bytes storage;
    ASSERT_TRUE(info(RGBA8888, 2, 1, 8, c.sourcePremultiplied).convertTo(src.data(), 1, t, storage));
    EXPECT_EQ(storage, c.expected) << c.format << " " << +c.targetPremultiplied;
  }
  // Premultiplied source to a straight target is un-premultiplied on the way.
  const Bytes premultiplied = {100, 50, 25, 128};
  BitmapInfo t = target(RGB888, 0);
  Bytes storage;
  ASSERT_TRUE(info(RGBA8888, 1, 1, 4, 1).convertTo(premultiplied.data(), 1, t, storage));
  EXPECT_EQ(storage, (Bytes{199, 100, 50}));
}

// The same storage serves conversions of 8, 4 and 3 bytes. The comparisons cover the whole vector,
// so convertTo must also shrink it.
TEST(BitmapConvert, LaToRgbaAndSameFormatPremultiplication) {
  BitmapInfo t = target(RGBA8888, 1);
  Bytes storage;
  const Bytes la = {200, 128, 90, 255};
  ASSERT_TRUE(info(LA88, 2, 1, 4).convertTo(la.data(), 1, t, storage));
  EXPECT_EQ(storage, (Bytes{100, 100, 100, 128, 90, 90, 90, 255}));

  struct Case {
    uint8_t from, to;
    Bytes expected;
  };
  const Bytes rgba = {100, 50, 25, 128};
  // Premultiplying rounds down where the reverse rounds to nearest: 25 x 128 / 255 = 12.5 gives
  // 12. Equal flags leave the bytes alone.
  for (const Case& c : {Case{0, 0, {100, 50, 25, 128}}, Case{0, 1, {50, 25, 12, 128}},
                        Case{1, 0, {199, 100, 50, 128}}, Case{1, 1, {100, 50, 25, 128}}}) {
    BitmapInfo same = target(RGBA8888, c.to);
    ASSERT_TRUE(info(RGBA8888, 1, 1, 4, c.from).convertTo(rgba.data(), 1, same, storage));
    EXPECT_EQ(storage, c.expected) << +c.from << "->" << +c.to;
  }
  // RGB888 has no alpha: its flags are ignored and the rows copied.
  const Bytes rgb = {9, 8, 7};
  BitmapInfo same = target(RGB888, 1);
  ASSERT_TRUE(info(RGB888, 1, 1, 3, 0).convertTo(rgb.data(), 1, same, storage));
  EXPECT_EQ(storage, rgb);
}

// A premultiplication change that cannot be carried out for a format is not a failure: convertTo
// returns true and the pixels keep their values. The message comes once for the image, although it
// has two rows.
TEST(BitmapConvert, OtherAlphaFormatsAreCopiedWithOneLogLine) {
  LogRecord::clear();
  const Bytes src = {0x08, 0xF0, 0x08, 0xF0, 0x08, 0xF0, 0x08, 0xF0};  // 2 x 2 RGBA4444
  BitmapInfo t = target(RGBA4444, 1);
  Bytes storage;
  ASSERT_TRUE(info(RGBA4444, 2, 2, 4, 0).convertTo(src.data(), 1, t, storage));
  EXPECT_EQ(storage, src);
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "rt_bitmap", "not support format when premultiply"), 1u);
  t = target(RGBA4444, 0);
  ASSERT_TRUE(info(RGBA4444, 2, 2, 4, 1).convertTo(src.data(), 1, t, storage));
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "rt_bitmap", "not support format when revert premultiply"), 1u);
}

// The converter has to be looked up before the target or the storage is written, so that a caller
// can go on using both after a refusal. The 77 and the three bytes are markers that would reveal
// an early write.
TEST(BitmapConvert, PairsWithoutConverterTouchNothing) {
  struct Pair {
    uint32_t from, to;
  };
  const Bytes src(64, 1);
  for (Pair p : {Pair{RGB888, L8}, Pair{RGBA32F, RGBA8888}, Pair{RGBA8888, RGBA4444}, Pair{L8, LA88}}) {
    Bytes storage = {5, 6, 7};
    BitmapInfo t = target(p.to);
    t.stride = 77;
    EXPECT_FALSE(info(p.from, 2, 2, 16).convertTo(src.data(), 4, t, storage)) << p.from << "->" << p.to;
    EXPECT_EQ(storage, (Bytes{5, 6, 7}));
    EXPECT_EQ(t.stride, 77u);
  }
  // The five pairs with converters.
  for (Pair p : {Pair{RGBA8888, RGB888}, Pair{RGB888, RGBA8888}, Pair{L8, RGBA8888}, Pair{LA88, RGBA8888},
                 Pair{RGBA8888, L8}}) {
    EXPECT_NE(bitmap_find_converter(p.from, p.to), nullptr) << p.from << "->" << p.to;
  }
}

// The source holds only 16 bytes, so each refusal must come from the arithmetic, before any pixel
// is read.
TEST(BitmapConvert, SizesThatDoNotFitAreRefused) {
  const Bytes src(16, 0);
  Bytes storage = {1};
  BitmapInfo t = target(RGBA8888);
  EXPECT_FALSE(info(RGB888, 1, 1, 3).convertTo(src.data(), 3, t, storage));  // not a power of two
  EXPECT_FALSE(info(RGB888, 1, 1, 3).convertTo(src.data(), 0, t, storage));
  // At 4 bytes a pixel, 2^62 pixels make 2^64 bytes, which wraps to 0 in 64 bits.
  EXPECT_FALSE(info(RGB888, 1ull << 62, 1, 3).convertTo(src.data(), 4, t, storage));  // row overflows
  // The row of 2^32 bytes fits in 64 bits but not in a signed 32-bit stride.
  EXPECT_FALSE(info(RGB888, 1ull << 30, 1, 3).convertTo(src.data(), 4, t, storage));  // stride > int32
  // Here the stride of 16 is fine, and only its product with the height, 2^66, overflows.
  EXPECT_FALSE(info(RGB888, 4, 1ull << 62, 12).convertTo(src.data(), 4, t, storage));  // image overflows
  EXPECT_EQ(storage, (Bytes{1}));
}

TEST(BitmapCompatible, OnlyAlphaFormatsInTheTargetsLayout) {
  // The fixed alignment makes buffer + 2 miss a 4-byte boundary while still meeting a 2-byte one,
  // as the cases below need.
  alignas(16) uint8_t buffer[64] = {};
  struct Case {
    const char* name;
    BitmapInfo source;
    const void* address;
    BitmapInfo target;
    uint32_t alignment;
    bool compatible;
  };
  const Case cases[] = {
      {"same layout", info(RGBA8888, 2, 2, 8), buffer, target(RGBA8888), 4, true},
      {"no alpha", info(RGB888, 4, 2, 12), buffer, target(RGB888), 4, false},
      {"other format", info(RGBA8888, 2, 2, 8), buffer, target(RGB888), 4, false},
      {"stride off alignment", info(RGBA8888, 2, 2, 10), buffer, target(RGBA8888), 4, false},
      {"address off alignment", info(RGBA8888, 2, 2, 8), buffer + 2, target(RGBA8888), 4, false},
      {"premultiplied differs", info(RGBA8888, 2, 2, 8, 1), buffer, target(RGBA8888, 0), 4, false},
      {"flip asked", info(RGBA8888, 2, 2, 8), buffer, target(RGBA8888, 0, 0), 4, false},
      {"la alignment 2", info(LA88, 3, 2, 6), buffer + 2, target(LA88), 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.source.isCompatibleWith(c.address, c.target, c.alignment), c.compatible) << c.name;
  }
}

TEST(PixelRows, FlipCopyAndExpand) {
  // With an odd number of rows the middle one stays where it is.
  Bytes px = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // 3 rows of 3
  rt_pixel_flip_rows(px.data(), 3, 3);
  EXPECT_EQ(px, (Bytes{7, 8, 9, 4, 5, 6, 1, 2, 3}));
  Bytes big(600 * 2);
  // The first row is all 0 and the second all 1, so checking both ends of the first row shows that
  // the swap reached its tail.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i / 600);
  rt_pixel_flip_rows(big.data(), 600, 2);  // rows longer than the swap buffer
  EXPECT_EQ(big[0], 1);
  EXPECT_EQ(big[599], 1);
  EXPECT_EQ(big[600], 0);

  LogRecord::clear();
  Bytes dst(2 * 8, 0xEE);
  const Bytes packed = {1, 2, 3, 4, 5, 6};
  // The warning must not have been logged earlier in the process, or the count after the clear
  // would be 0.
  rt_pixel_copy_rows(dst.data(), 8, packed.data(), 2, 3);
  rt_pixel_copy_rows(dst.data(), 8, packed.data(), 2, 3);
  // Only 3 bytes of each 8-byte row are written; the padding keeps its 0xEE.
  EXPECT_EQ(dst, (Bytes{1, 2, 3, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 4, 5, 6, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
  // Logged once per process, however often rows are copied.
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_WARN, "rt_pixel",
                             "affecting render performance due to misalignment of data non-conformity "
                             "with GL_UNPACK_ALIGNMENT"),
            1u);

  // 2 x 2 sources with a stride of one padding pixel.
  const Bytes rgb = {1, 2, 3, 4, 5, 6, 0, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0, 0};
  Bytes out(16);
  RtPixelEnds ends = rt_pixel_rgb_to_rgba(out.data(), rgb.data(), 2, 2, 9);
  EXPECT_EQ(out, (Bytes{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));
  EXPECT_EQ(ends.dst, out.data() + 16);
  // The source end counts the padding of the last row too: two strides of 9, not 9 + 6.
  EXPECT_EQ(ends.src, rgb.data() + 18);
  const Bytes la = {1, 10, 2, 20, 0, 0, 3, 30, 4, 40, 0, 0};
  rt_pixel_la_to_rgba(out.data(), la.data(), 2, 2, 6);
  EXPECT_EQ(out, (Bytes{1, 1, 1, 10, 2, 2, 2, 20, 3, 3, 3, 30, 4, 4, 4, 40}));
  const Bytes l = {1, 2, 0, 3, 4, 0};
  rt_pixel_l_to_rgba(out.data(), l.data(), 2, 2, 3);
  EXPECT_EQ(out, (Bytes{1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255}));
}
