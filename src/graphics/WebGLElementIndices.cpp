// The kept bytes of an element-array buffer and the largest index of the ranges drawn.
#include "graphics/WebGLElementIndices.h"

#include <cstring>

namespace {

// The smallest and the largest of `count` (at least one) indices of T.
template <typename T>
void extremes(const uint8_t* bytes, uint64_t count, int64_t* min, int64_t* max) {
  // The first value seeds both results, which is why count must be at least one. They are widened
  // to 64 bits on return, so the index 0xFFFFFFFF stays 4294967295 and cannot be mistaken for the
  // -1 of a failure.
  T low;
  std::memcpy(&low, bytes, sizeof(T));  // an offset need not be aligned to T
  T top = low;
  for (uint64_t i = 1; i < count; ++i) {
    T value;
    std::memcpy(&value, bytes + i * sizeof(T), sizeof(T));
    if (value > top) top = value;
    if (value < low) low = value;
  }
  *min = static_cast<int64_t>(low);
  *max = static_cast<int64_t>(top);
}

// Zero marks a type that cannot index; bounds refuses it before dividing by the size.
uint64_t indexBytes(GLenum type) {
  switch (type) {
    case GL_UNSIGNED_BYTE:
      return 1;
    case GL_UNSIGNED_SHORT:
      return 2;
    case GL_UNSIGNED_INT:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

void WebGLElementIndices::assign(const void* data, uint32_t size) {
  if (data != nullptr) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    _bytes.assign(bytes, bytes + size);
  } else {
    // Without data the buffer is still sized, with every index 0.
    _bytes.assign(size, 0);
  }
  _changed();
}

uint8_t* WebGLElementIndices::span(uint64_t offset, uint64_t size) {
  // Comparing with the room left avoids offset + size, which could wrap. In 12 bytes, offset 8
  // with size 4 passes and size 5 gives null.
  if (offset > _bytes.size() || size > _bytes.size() - offset) return nullptr;
  // Called before the caller writes, so the bytes must be filled in before the next bounds call;
  // assign may move them.
  _changed();
  return _bytes.data() + offset;
}

bool WebGLElementIndices::write(uint64_t offset, const void* data, uint64_t size) {
  if (data == nullptr) return false;
  uint8_t* to = span(offset, size);
  if (to == nullptr) return false;
  if (size != 0) std::memcpy(to, data, size);
  return true;
}

int64_t WebGLElementIndices::maxIndex(GLenum type, uint64_t offset, uint64_t count) {
  int64_t min = -1;
  int64_t max = -1;
  bounds(type, offset, count, &min, &max);
  return max;
}

bool WebGLElementIndices::bounds(GLenum type, uint64_t offset, uint64_t count, int64_t* min, int64_t* max) {
  *min = -1;
  *max = -1;
  const uint64_t each = indexBytes(type);
  // Dividing avoids a wrapping count * each: 10 bytes from offset 2 hold 4 short indices, so a
  // count of 5 is refused.
  if (each == 0 || count == 0 || offset > _bytes.size() || count > (_bytes.size() - offset) / each) return false;
  // A repeated draw of the same range is answered without reading its indices again.
  for (const Range& r : _ranges) {
    if (r.type == type && r.offset == offset && r.count == count) {
      *min = r.min;
      *max = r.max;
      return true;
    }
  }
  const uint8_t* from = _bytes.data() + offset;
  if (each == 1) {
    extremes<uint8_t>(from, count, min, max);
  } else if (each == 2) {
    extremes<uint16_t>(from, count, min, max);
  } else {
    extremes<uint32_t>(from, count, min, max);
  }
  // The entry added first makes room; a hit does not move an entry back.
  if (_ranges.size() == kCachedRanges) _ranges.erase(_ranges.begin());
  _ranges.push_back(Range{type, offset, count, *min, *max});
  return true;
}
