/*
 * Checks whether a pixel buffer can be used as it stands, and otherwise converts it into aligned
 * storage. A conversion picks its row converter, proves that all sizes fit, places the first row
 * on an aligned address and only then writes the target's layout and pixels.
 */
#include "image/BitmapInfo.h"

#include <cstddef>
#include <limits>

#include "image/BitmapConverter.h"

namespace {

inline bool is_power_of_two(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

bool BitmapInfo::isCompatibleWith(const void* sourceAddress, const BitmapInfo& target,
                                  uint32_t alignment) const {
  // Avoids a division by zero below; convertTo() instead refuses an alignment of 0.
  if (alignment == 0) alignment = 1;
  return format == target.format && stride % alignment == 0 &&
         reinterpret_cast<uintptr_t>(sourceAddress) % alignment == 0 && hasAlpha() &&
         premultiplied == target.premultiplied && target.topDown != 0;
}

bool BitmapInfo::convertTo(const void* sourcePixels, uint32_t alignment, BitmapInfo& target,
                           std::vector<uint8_t>& storage) const {
  BitmapConverter converter = format == target.format
                                  ? &bitmap_convert_same_format
                                  : bitmap_find_converter(format, target.format);
  if (!converter || !is_power_of_two(alignment)) return false;

  // Every size is checked before the storage is touched: strides travel as signed 32-bit.
  constexpr uint64_t kMaxStride = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  uint64_t rowBytes = 0, targetRow = 0, targetStride = 0, imageBytes = 0, room = 0;
  if (__builtin_mul_overflow(width, pixel_format_bytes_per_pixel(format), &rowBytes) ||
      __builtin_mul_overflow(width, pixel_format_bytes_per_pixel(target.format), &targetRow) ||
      __builtin_add_overflow(targetRow, alignment - 1, &targetStride)) {
    return false;
  }
  // Rounds the row up to the alignment: 10 bytes at alignment 4 become 13 after the addition
  // above, then 12 here.
  targetStride &= ~static_cast<uint64_t>(alignment - 1);
  if (targetStride > kMaxStride || stride > kMaxStride ||
      __builtin_mul_overflow(height, targetStride, &imageBytes) ||
      __builtin_add_overflow(imageBytes, alignment - 1, &room) ||
      room > std::numeric_limits<size_t>::max() / 2) {
    return false;
  }

  // The offset below depends on the storage's address, so the room is reserved first. `room`
  // includes alignment - 1 spare bytes, enough for any offset, and the resize therefore cannot
  // move the block.
  if (storage.capacity() < room) storage.reserve(room);
  // The first target row starts at the first aligned address of the storage.
  uint64_t offset = (alignment - reinterpret_cast<uintptr_t>(storage.data()) % alignment) % alignment;
  storage.resize(offset + imageBytes);

  target.offset = offset;
  target.stride = targetStride;
  target.width = width;
  target.height = height;

  // Without source alpha both flags are 0, so equal formats are plainly copied and no failed
  // adjustment is logged.
  bool sourceAlpha = hasAlpha();
  BitmapRows source{const_cast<void*>(sourcePixels), static_cast<int32_t>(stride), format,
                    static_cast<uint8_t>(sourceAlpha ? premultiplied : 0)};
  BitmapRows out{storage.data() + offset, static_cast<int32_t>(targetStride), target.format,
                 static_cast<uint8_t>(sourceAlpha ? target.premultiplied : 0)};
  // Must precede the flip, where height - 1 would wrap around.
  if (height == 0) return true;
  if (target.topDown == 0) {
    // Writing starts at the last row and goes up: 3 rows of stride 12 start 24 bytes in, with
    // stride -12.
    out.data = storage.data() + offset + (height - 1) * targetStride;
    out.stride = -out.stride;
  }
  converter(height, rowBytes, source, out);
  return true;
}
