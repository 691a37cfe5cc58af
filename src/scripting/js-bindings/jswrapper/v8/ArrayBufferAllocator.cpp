/*
 * Serves V8's buffer memory from a cache of large freed blocks, falling back to the C heap. Both
 * allocating methods try _takeKept first, and Free puts a block back under its size class while
 * the total fits. Free learns only the length, so keptClass must give the same class there as at
 * allocation, or a block could be reused as larger than it is.
 */
#include "scripting/js-bindings/jswrapper/v8/ArrayBufferAllocator.h"

#include <cstdlib>
#include <cstring>

namespace se {

namespace {

thread_local bool t_uninitialized = false;

// The size class a block of length bytes is kept in; 0 when it is not kept.
size_t keptClass(size_t length) {
  if (length < ArrayBufferAllocator::kKeptMin || length > ArrayBufferAllocator::kKeptMax) return 0;
  constexpr size_t grain = ArrayBufferAllocator::kKeptGrain;
  // Rounds up to a whole grain: 200000 bytes become 4 * 65536 = 262144.
  return (length + grain - 1) / grain * grain;
}

}  // namespace

ArrayBufferAllocator::~ArrayBufferAllocator() {
  for (auto& [size, block] : _kept) free(block);
}

void* ArrayBufferAllocator::_takeKept(size_t length) {
  size_t size = keptClass(length);
  if (size == 0) return nullptr;
  std::lock_guard<std::mutex> lock(_mutex);
  for (size_t i = _kept.size(); i-- > 0;) {
    if (_kept[i].first != size) continue;
    void* block = _kept[i].second;
    _kept.erase(_kept.begin() + static_cast<ptrdiff_t>(i));
    _keptBytes -= size;
    return block;
  }
  return nullptr;
}

void* ArrayBufferAllocator::Allocate(size_t length) {
  if (t_uninitialized) return AllocateUninitialized(length);
  if (void* block = _takeKept(length)) return std::memset(block, 0, length);
  size_t size = keptClass(length);
  if (size != 0) {
    void* block = malloc(size);
    // Only the requested length is zeroed; the tail up to the size class stays unset.
    return block != nullptr ? std::memset(block, 0, length) : nullptr;
  }
  // A zero length still asks for one byte, since an allocation of none may return null and look
  // like a failure.
  return calloc(length != 0 ? length : 1, 1);
}

void* ArrayBufferAllocator::AllocateUninitialized(size_t length) {
  if (void* block = _takeKept(length)) return block;
  size_t size = keptClass(length);
  return malloc(size != 0 ? size : length != 0 ? length : 1);
}

void ArrayBufferAllocator::Free(void* data, size_t length) {
  size_t size = keptClass(length);
  if (data != nullptr && size != 0) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Two 16 MiB blocks fill the 32 MiB limit exactly; a third goes to free().
    if (_keptBytes + size <= kKeptBytes) {
      _kept.emplace_back(size, data);
      _keptBytes += size;
      return;
    }
  }
  free(data);
}

// Saving the outer value lets scopes nest: the end of an inner one does not turn zeroing back on
// for the outer.
ArrayBufferAllocator::Uninitialized::Uninitialized() : _outer(t_uninitialized) {
  t_uninitialized = true;
}

ArrayBufferAllocator::Uninitialized::~Uninitialized() {
  t_uninitialized = _outer;
}

}  // namespace se
