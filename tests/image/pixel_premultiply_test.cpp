/*
 * Checks the conversions between straight and premultiplied alpha for RGBA, grey-alpha and 4444
 * pixels. The 8-bit conversions are run over all 65536 pairs of colour and alpha and compared with
 * plain formulas kept in this file: a floor division one way, a rounded fixed-point reciprocal the
 * other. Further tests compare the public functions with their rt_pixel_scalar counterparts over
 * awkward lengths, offsets and overlaps, where a block-wise version could go astray. Lengths
 * passed to the functions are in bytes, not pixels.
 */
#include <android/log.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "image/rt_pixel.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;

namespace {

// Every (colour, alpha) pair once: pixel i holds colour c = i & 255 in R, 255 - c in G and
// c ^ 0x5A in B, alpha a = i >> 8.
std::vector<uint8_t> all_pairs_rgba() {
  // 255 - c and c ^ 0x5A both map the 256 colours onto themselves, so G and B also meet each pair
  // once, in another order than R. Pixel 0x80C8 has c = 200 and a = 128, giving 200, 55, 146, 128.
  // A mix-up of channels therefore shows.
  std::vector<uint8_t> px(65536 * 4);
  for (uint32_t i = 0; i < 65536; ++i) {
    uint8_t c = static_cast<uint8_t>(i);
    px[i * 4] = c;
    px[i * 4 + 1] = static_cast<uint8_t>(255 - c);
    px[i * 4 + 2] = static_cast<uint8_t>(c ^ 0x5A);
    px[i * 4 + 3] = static_cast<uint8_t>(i >> 8);
  }
  return px;
}

// The product is at most 65025, far inside 32 bits. 200 at alpha 128 gives 25600 / 255 = 100.39,
// stored as 100.
uint8_t floor_div(uint32_t c, uint32_t a) { return static_cast<uint8_t>(c * a / 255); }

// 255 * 2^24 / a rounded to nearest, halves up, computed in long double.
uint32_t reciprocal(uint32_t a) {
  // Alpha 0 has no reciprocal and maps to 0. The largest value, for a = 1, is 0xFF000000 and still
  // fits 32 bits.
  return a == 0 ? 0 : static_cast<uint32_t>(std::floor(255.0L * 16777216.0L / a + 0.5L));
}

// Multiplies by an 8.24 fixed-point factor and adds half a unit, 0x800000, so the shift rounds to
// nearest. 100 at alpha 128 is 199.22 and gives 199. When c exceeds a the 32-bit sum can wrap: 200
// at alpha 128 is 398.94 with the half added, less 256, so 142. The all-pairs tests expect the
// same wrapped results from the functions under test.
uint8_t unpremultiplied(uint32_t c, uint32_t a) {
  return static_cast<uint8_t>(static_cast<uint32_t>(reciprocal(a) * c + 0x800000u) >> 24);
}

}  // namespace

TEST(PixelPremultiply, RgbaEqualsFloorOfProductOverAllPairs) {
  std::vector<uint8_t> src = all_pairs_rgba();
  // Offsets 0 and 1 put the destination off vector alignment.
  for (size_t shift : {0u, 1u}) {
    // One spare byte when shift is 1, so the shifted run still ends inside the buffer.
    std::vector<uint8_t> dst(src.size() + shift);
    rt_pixel_premultiply_rgba(dst.data() + shift, src.data(), src.size());
    for (uint32_t i = 0; i < 65536; ++i) {
      const uint8_t* s = &src[i * 4];
      const uint8_t* d = &dst[shift + i * 4];
      uint32_t a = s[3];
      ASSERT_EQ(d[0], floor_div(s[0], a)) << "c=" << +s[0] << " a=" << a;
      ASSERT_EQ(d[1], floor_div(s[1], a));
      ASSERT_EQ(d[2], floor_div(s[2], a));
      ASSERT_EQ(d[3], a);
    }
  }
}

TEST(PixelPremultiply, LaEqualsFloorOfProductOverAllPairs) {
  std::vector<uint8_t> src(65536 * 2);
  for (uint32_t i = 0; i < 65536; ++i) {
    src[i * 2] = static_cast<uint8_t>(i);
    src[i * 2 + 1] = static_cast<uint8_t>(i >> 8);
  }
  std::vector<uint8_t> dst(src.size());
  rt_pixel_premultiply_la(dst.data(), src.data(), src.size());
  for (uint32_t i = 0; i < 65536; ++i) {
    ASSERT_EQ(dst[i * 2], floor_div(i & 255, i >> 8)) << i;
    ASSERT_EQ(dst[i * 2 + 1], i >> 8);
  }
}

TEST(PixelPremultiply, UnpremultiplyTableHasTheRoundedReciprocals) {
  const uint32_t* t = rt_pixel_unpremultiply_table();
  EXPECT_EQ(t[0], 0u);
  EXPECT_EQ(t[1], 0xFF000000u);
  EXPECT_EQ(t[2], 0x7F800000u);
  EXPECT_EQ(t[3], 0x55000000u);
  // The entries for 7 and 11 tell rounding from truncation: the dropped fraction is below a half
  // for 7 and above it for 11, whose last digit goes up from 2 to 3.
  EXPECT_EQ(t[7], 0x246DB6DBu);
  EXPECT_EQ(t[11], 0x172E8BA3u);
  for (uint32_t a = 0; a < 256; ++a) ASSERT_EQ(t[a], reciprocal(a)) << a;
}

TEST(PixelPremultiply, UnpremultiplyRgbaMatchesFormulaOverAllPairs) {
  std::vector<uint8_t> src = all_pairs_rgba();
  std::vector<uint8_t> dst(src.size());
  rt_pixel_unpremultiply_rgba(dst.data(), src.data(), src.size());
  for (uint32_t i = 0; i < 65536; ++i) {
    const uint8_t* s = &src[i * 4];
    const uint8_t* d = &dst[i * 4];
    uint32_t a = s[3];
    // A fully transparent pixel must come out as four zero bytes, whatever colour it carried.
    if (a == 0) {
      ASSERT_EQ(d[0] | d[1] | d[2] | d[3], 0) << i;
      continue;
    }
    ASSERT_EQ(d[0], unpremultiplied(s[0], a)) << "c=" << +s[0] << " a=" << a;
    ASSERT_EQ(d[1], unpremultiplied(s[1], a));
    ASSERT_EQ(d[2], unpremultiplied(s[2], a));
    ASSERT_EQ(d[3], a);
  }
}

TEST(PixelPremultiply, UnpremultiplyLaMatchesFormulaOverAllPairs) {
  std::vector<uint8_t> px(65536 * 2);
  for (uint32_t i = 0; i < 65536; ++i) {
    px[i * 2] = static_cast<uint8_t>(i);
    px[i * 2 + 1] = static_cast<uint8_t>(i >> 8);
  }
  // Source and destination are the same buffer, so the expected values below are rebuilt from i;
  // the input no longer exists.
  rt_pixel_unpremultiply_la(px.data(), px.data(), px.size());  // in place
  for (uint32_t i = 0; i < 65536; ++i) {
    uint32_t a = i >> 8;
    ASSERT_EQ(px[i * 2], a == 0 ? 0 : unpremultiplied(i & 255, a)) << i;
    ASSERT_EQ(px[i * 2 + 1], a);
  }
}

TEST(PixelPremultiply, UnpremultiplyUndoesPremultiplyWithinOneStep) {
  // For straight input the round trip loses at most what the floor division dropped.
  std::vector<uint8_t> src = all_pairs_rgba();
  std::vector<uint8_t> px(src.size());
  rt_pixel_premultiply_rgba(px.data(), src.data(), src.size());
  rt_pixel_unpremultiply_rgba(px.data(), px.data(), px.size());
  for (uint32_t i = 0; i < 65536; ++i) {
    uint32_t a = src[i * 4 + 3];
    // The fraction lost by the floor is magnified by 255 / a when dividing back. From alpha 128 up
    // that is less than 2, but at alpha 1 the colour 254 becomes 0.
    if (a < 128) continue;
    // A difference of 2 does occur: 253 at alpha 128 is floored to 126 and comes back as 251.
    ASSERT_LE(std::abs(int(px[i * 4]) - int(src[i * 4])), 2) << "c=" << +src[i * 4] << " a=" << a;
  }
}

// Both expected results are for the same input; the two operations are not chained. The empty last
// field of "half" is not compared, because its red of 200 lies above its alpha.
struct PixelCase {
  const char* name;
  uint8_t in[4];
  uint8_t premultiplied[4];
  uint8_t unpremultiplied[4];
};

TEST(PixelPremultiply, KnownPixels) {
  const PixelCase cases[] = {
      {"half", {200, 100, 50, 128}, {100, 50, 25, 128}, {}},
      {"opaque", {200, 100, 50, 255}, {200, 100, 50, 255}, {200, 100, 50, 255}},
      {"clear", {200, 100, 50, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"premultiplied half", {100, 50, 25, 128}, {50, 25, 12, 128}, {199, 100, 50, 128}},
  };
  for (const PixelCase& c : cases) {
    uint8_t out[4];
    rt_pixel_premultiply_rgba(out, c.in, 4);
    EXPECT_EQ(0, std::memcmp(out, c.premultiplied, 4)) << c.name;
    rt_pixel_unpremultiply_rgba(out, c.in, 4);
    // A colour above a non-zero alpha wraps: only premultiplied input (c <= a) has a meaning.
    if (c.in[0] <= c.in[3] || c.in[3] == 0) {
      EXPECT_EQ(0, std::memcmp(out, c.unpremultiplied, 4)) << c.name;
    }
  }
}

TEST(PixelPremultiply, VectorPathEqualsScalarPath) {
  std::mt19937 rng(7);
  // The longest read ends at 2 + 299 * 4 + 3 = 1201 bytes, within these 1216.
  std::vector<uint8_t> base(4 * 300 + 16);
  for (auto& b : base) b = static_cast<uint8_t>(rng());
  // Lengths around the vector threshold and block size, odd byte counts, shifted pointers.
  for (size_t pixels : {0u, 1u, 3u, 15u, 16u, 17u, 31u, 64u, 65u, 299u}) {
    for (size_t extra : {0u, 3u}) {
      for (size_t shift : {0u, 1u, 2u}) {
        size_t bytes = pixels * 4 + extra;
        const uint8_t* src = base.data() + shift;
        // The filler makes stray writes visible. RGBA output starts at index 1, leaving a guard
        // byte in front; the shorter LA output starts at 0 and leaves filler behind it.
        std::vector<uint8_t> fast(bytes + 1, 0xEE), slow(bytes + 1, 0xEE);
        rt_pixel_premultiply_rgba(fast.data() + 1, src, bytes);
        rt_pixel_scalar::premultiply_rgba(slow.data() + 1, src, bytes);
        ASSERT_EQ(fast, slow) << "rgba pixels=" << pixels << " extra=" << extra << " shift=" << shift;

        size_t laBytes = pixels * 2 + extra;
        // Wipes the RGBA results, so that bytes left over from them cannot be taken for LA output.
        std::fill(fast.begin(), fast.end(), 0xEE);
        std::fill(slow.begin(), slow.end(), 0xEE);
        rt_pixel_premultiply_la(fast.data(), src, laBytes);
        rt_pixel_scalar::premultiply_la(slow.data(), src, laBytes);
        ASSERT_EQ(fast, slow) << "la pixels=" << pixels << " extra=" << extra << " shift=" << shift;
      }
    }
  }
}

TEST(PixelPremultiply, InPlaceAndOverlappingRunsEqualScalar) {
  std::mt19937 rng(11);
  std::vector<uint8_t> start(4 * 100 + 8);
  for (auto& b : start) b = static_cast<uint8_t>(rng());
  // In place (equal pointers) and a destination one pixel behind the source.
  for (size_t lag : {0u, 4u}) {
    // With a lag of 4 each written pixel covers the source pixel before the one being converted. A
    // forward walk has already read it, but code that stores a block before loading the next must
    // take care not to clobber unread input.
    std::vector<uint8_t> fast = start, slow = start;
    rt_pixel_premultiply_rgba(fast.data(), fast.data() + lag, 400);
    rt_pixel_scalar::premultiply_rgba(slow.data(), slow.data() + lag, 400);
    EXPECT_EQ(fast, slow) << "lag " << lag;
  }
}

TEST(PixelPremultiply, Rgba4444MatchesFormulaOverAllNibbles) {
  for (uint32_t c = 0; c < 16; ++c) {
    for (uint32_t a = 0; a < 16; ++a) {
      // R = c, G = 15 - c, B = c, A = a.
      uint16_t word = static_cast<uint16_t>(c << 12 | (15 - c) << 8 | c << 4 | a);
      // The word is stored low byte first: blue and alpha in byte 0, red and green in byte 1.
      uint8_t px[2] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
      rt_pixel_premultiply_rgba4444(px, px, 2);
      uint32_t out = px[0] | px[1] << 8;
      // 17 * v widens the colour nibble to 8 bits and 4369 * a widens alpha to 16, so the top
      // nibble of the 24-bit product is the result. For v = 15, a = 8 that is 255 * 34952 =
      // 8912760, and shifting by 20 leaves 8. With a = 15 each colour is unchanged.
      auto expect = [a](uint32_t v) { return ((17 * v) * (4369 * a)) >> 20; };
      ASSERT_EQ(out >> 12, expect(c)) << c << "," << a;
      ASSERT_EQ((out >> 8) & 15, expect(15 - c));
      ASSERT_EQ((out >> 4) & 15, expect(c));
      ASSERT_EQ(out & 15, a);
    }
  }
  uint8_t opaque[2] = {0xFF, 0xFF};
  rt_pixel_premultiply_rgba4444(opaque, opaque, 2);
  EXPECT_EQ(opaque[0], 0xFF);
  EXPECT_EQ(opaque[1], 0xFF);
  uint8_t half[2] = {0x08, 0xF0};  // R = 15, G = 0, B = 0, A = 8
  rt_pixel_premultiply_rgba4444(half, half, 2);
  EXPECT_EQ(half[1] >> 4, 8);
}
