// What the recording back-end's files share: the little-endian field access of a record.
//   put(record, 8, target);                 // u32 at offset 8
//   putWords(record, 12, level, width);     // u32/i32/f32 fields from 12 on
//   putPointer(record, 16, output);         // u64
//   GLenum t = get<GLenum>(record, 8);
// Included by WebGLImplBatch*.cpp only.
#ifndef VANTRI_GRAPHICS_BATCH_WEBGLIMPLBATCH_INTERNAL_H
#define VANTRI_GRAPHICS_BATCH_WEBGLIMPLBATCH_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vantri {
namespace graphics {

template <typename T>
inline void put(uint8_t* record, size_t at, const T& value) {
  std::memcpy(record + at, &value, sizeof(T));
}

// Writes 4-byte fields one after another from `at`.
inline void putWords(uint8_t*, size_t) {}
template <typename T, typename... Rest>
inline void putWords(uint8_t* record, size_t at, T first, Rest... rest) {
  static_assert(sizeof(T) == 4, "a 4-byte field");
  put<T>(record, at, first);
  putWords(record, at + 4, rest...);
}

inline void putPointer(uint8_t* record, size_t at, const void* pointer) {
  const uint64_t value = reinterpret_cast<uintptr_t>(pointer);
  std::memcpy(record + at, &value, sizeof(value));
}

template <typename T>
inline T get(const uint8_t* record, size_t at) {
  T value;
  std::memcpy(&value, record + at, sizeof(T));
  return value;
}

template <typename T>
inline T* getPointer(const uint8_t* record, size_t at) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(get<uint64_t>(record, at)));
}

}  // namespace graphics
}  // namespace vantri

#endif  // VANTRI_GRAPHICS_BATCH_WEBGLIMPLBATCH_INTERNAL_H
