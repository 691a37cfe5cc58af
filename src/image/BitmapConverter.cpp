/*
 * Converts pixel rows between formats and brings their colour to the premultiplication the target
 * asks for. A caller looks up a function by its pair of formats, then runs it over all rows; equal
 * formats have their own entry point. Sources with alpha pass through a scratch row, where
 * same_format_row adjusts the colour before the pixels are repacked, while RGB888 and L8 sources
 * are expanded directly. The lookup table is the only shared state and does not change once built.
 */
#include "image/BitmapConverter.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "image/PixelFormat.h"
#include "image/rt_pixel.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_bitmap";

// The product is signed, so a negative stride walks back from `data`: with a stride of -16, row 2
// starts 32 bytes before it. `data` must then point to the last row in memory.
inline const uint8_t* row_in(const BitmapRows& side, uint64_t r) {
  return static_cast<const uint8_t*>(side.data) + static_cast<int64_t>(r) * side.stride;
}
inline uint8_t* row_out(const BitmapRows& side, uint64_t r) {
  return static_cast<uint8_t*>(side.data) + static_cast<int64_t>(r) * side.stride;
}

// One row from `src` to `dst` in the same format, adjusting premultiplication. Returns false
// when the format cannot be adjusted (the row is then copied as it is).
bool same_format_row(uint32_t format, uint8_t* dst, const uint8_t* src, uint64_t bytes,
                     uint8_t srcPremultiplied, uint8_t dstPremultiplied) {
  if (srcPremultiplied == dstPremultiplied) {
    std::memcpy(dst, src, bytes);
    return true;
  }
  // The flags differ from here on, so the target's flag alone gives the direction: set means the
  // source is still unpremultiplied.
  if (format == RGBA8888) {
    dstPremultiplied ? rt_pixel_premultiply_rgba(dst, src, bytes)
                     : rt_pixel_unpremultiply_rgba(dst, src, bytes);
    return true;
  }
  if (format == LA88) {
    dstPremultiplied ? rt_pixel_premultiply_la(dst, src, bytes)
                     : rt_pixel_unpremultiply_la(dst, src, bytes);
    return true;
  }
  std::memcpy(dst, src, bytes);
  return false;
}

// Converters whose source has alpha first bring a row to the target's premultiplication in a
// scratch row, then pack it.
template <uint32_t kSourceFormat, uint32_t kSourceBpp, typename Pack>
void convert_through_scratch(uint64_t rows, uint64_t rowBytes, const BitmapRows& source,
                             const BitmapRows& target, Pack pack) {
  // Holds one source row and is reused for each, which leaves the source pixels unchanged.
  std::vector<uint8_t> scratch(rowBytes);
  uint64_t width = rowBytes / kSourceBpp;
  for (uint64_t r = 0; r < rows; ++r) {
    // The result can be ignored: the converters below use this with RGBA8888 and LA88, the two
    // formats that can be adjusted.
    same_format_row(kSourceFormat, scratch.data(), row_in(source, r), rowBytes,
                    source.premultiplied, target.premultiplied);
    uint8_t* out = row_out(target, r);
    const uint8_t* s = scratch.data();
    // `pack` returns the position after the pixel it wrote, so source and target advance by their
    // own pixel sizes. Bytes between the end of the pixels and the target's stride are not
    // written.
    for (uint64_t x = 0; x < width; ++x, s += kSourceBpp) out = pack(out, s);
  }
}

void rgba_to_rgb(uint64_t rows, uint64_t rowBytes, const BitmapRows& source, const BitmapRows& target) {
  convert_through_scratch<RGBA8888, 4>(rows, rowBytes, source, target, [](uint8_t* o, const uint8_t* s) {
    o[0] = s[0];
    o[1] = s[1];
    o[2] = s[2];
    return o + 3;
  });
}

// Takes the red channel as the grey value, with no weighting of the three: (200, 10, 10) becomes
// 200.
void rgba_to_l(uint64_t rows, uint64_t rowBytes, const BitmapRows& source, const BitmapRows& target) {
  convert_through_scratch<RGBA8888, 4>(rows, rowBytes, source, target, [](uint8_t* o, const uint8_t* s) {
    o[0] = s[0];
    return o + 1;
  });
}

// The grey value fills three channels and alpha the fourth: (80, 128) becomes (80, 80, 80, 128).
void la_to_rgba(uint64_t rows, uint64_t rowBytes, const BitmapRows& source, const BitmapRows& target) {
  convert_through_scratch<LA88, 2>(rows, rowBytes, source, target, [](uint8_t* o, const uint8_t* s) {
    o[0] = o[1] = o[2] = s[0];
    o[3] = s[1];
    return o + 4;
  });
}

// The premultiplied flags are not read, as the source has no alpha. The pixel count is rowBytes /
// 3 here and rowBytes itself for L8, which has one byte per pixel.
void rgb_to_rgba(uint64_t rows, uint64_t rowBytes, const BitmapRows& source, const BitmapRows& target) {
  for (uint64_t r = 0; r < rows; ++r) rt_pixel_rgb_to_rgba(row_out(target, r), row_in(source, r), rowBytes / 3, 1, 0);
}

void l_to_rgba(uint64_t rows, uint64_t rowBytes, const BitmapRows& source, const BitmapRows& target) {
  for (uint64_t r = 0; r < rows; ++r) rt_pixel_l_to_rgba(row_out(target, r), row_in(source, r), rowBytes, 1, 0);
}

// The source takes the low 16 bits and the target the high ones, so the two directions of a pair
// differ: source 2 with target 5 gives 327682.
constexpr uint32_t key(uint32_t source, uint32_t target) { return source | target << 16; }

const std::unordered_map<uint32_t, BitmapConverter>& converter_map() {
  static const std::unordered_map<uint32_t, BitmapConverter> map = [] {
    std::unordered_map<uint32_t, BitmapConverter> m;
    m.max_load_factor(1.0f);
    m.emplace(key(RGBA8888, RGB888), &rgba_to_rgb);
    m.emplace(key(RGB888, RGBA8888), &rgb_to_rgba);
    m.emplace(key(L8, RGBA8888), &l_to_rgba);
    m.emplace(key(LA88, RGBA8888), &la_to_rgba);
    m.emplace(key(RGBA8888, L8), &rgba_to_l);
    return m;
  }();
  return map;
}
// Built while the library loads, before any thread can race for it.
const bool kConverterMapBuilt = !converter_map().empty();

}  // namespace

BitmapConverter bitmap_find_converter(uint32_t sourceFormat, uint32_t targetFormat) {
  (void)kConverterMapBuilt;
  // A larger id would spill into the other half of the key: source 0x10001 with target 0 would
  // match source 1 with target 1.
  if (sourceFormat > 0xFFFF || targetFormat > 0xFFFF) return nullptr;
  const auto& map = converter_map();
  auto it = map.find(key(sourceFormat, targetFormat));
  return it == map.end() ? nullptr : it->second;
}

void bitmap_convert_same_format(uint64_t rows, uint64_t rowBytes, const BitmapRows& source,
                                const BitmapRows& target) {
  bool logged = false;
  for (uint64_t r = 0; r < rows; ++r) {
    // The row function must stay on the left of &&: it does the copying, and with `!logged` first
    // the rows after the first logged one would be skipped.
    if (!same_format_row(source.format, row_out(target, r), row_in(source, r), rowBytes,
                         source.premultiplied, target.premultiplied) &&
        !logged) {
      rt_log(RT_LOG_ERROR, kTag, target.premultiplied ? "not support format when premultiply"
                                           : "not support format when revert premultiply");
      logged = true;
    }
  }
}
