// A buffer of T with room for kStackStorageSize elements in place, moving to the heap when
// more is asked for.
//   MaybeStackBuffer<char> text;
//   text.AllocateSufficientStorage(length * 3 + 1);
//   size_t n = write(*text, text.capacity());
//   text.SetLengthAndZeroTerminate(n);
// The buffer owns its heap block. A heap block that cannot be grown is retried once after the
// current isolate (if any) was told of low memory; a second failure is a fatal check.
#ifndef VANTRI_DEBUGGER_MAYBE_STACK_BUFFER_H
#define VANTRI_DEBUGGER_MAYBE_STACK_BUFFER_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"

namespace vantri {
namespace debugger {

// realloc(pointer, bytes) with one retry after a low-memory notice to the current isolate.
// Zero bytes frees the block and gives null. Failure of the retry is a fatal check.
void* Realloc(void* pointer, size_t bytes);

template <typename T, size_t kStackStorageSize = 1024>
class MaybeStackBuffer {
  static_assert(std::is_trivially_copyable<T>::value, "elements are moved as bytes");

 public:
  MaybeStackBuffer() : length_(0), capacity_(kStackStorageSize), buf_(buf_st_) { buf_[0] = T(); }
  explicit MaybeStackBuffer(size_t storage) : MaybeStackBuffer() { AllocateSufficientStorage(storage); }
  ~MaybeStackBuffer() {
    if (IsAllocated()) free(buf_);
  }
  MaybeStackBuffer(const MaybeStackBuffer&) = delete;
  MaybeStackBuffer& operator=(const MaybeStackBuffer&) = delete;

  T* out() { return buf_; }
  const T* out() const { return buf_; }
  T* operator*() { return buf_; }
  const T* operator*() const { return buf_; }
  T& operator[](size_t index) {
    DBG_CHECK_LT(index, capacity_);
    return buf_[index];
  }
  size_t length() const { return length_; }
  size_t capacity() const { return capacity_; }
  bool IsAllocated() const { return buf_ != buf_st_; }

  // Makes room for at least `storage` elements, keeping what the buffer holds; the length
  // becomes `storage`.
  void AllocateSufficientStorage(size_t storage) {
    if (storage > capacity_) {
      DBG_CHECK_LE(storage, std::numeric_limits<size_t>::max() / sizeof(T));
      bool was_allocated = IsAllocated();
      T* allocated = static_cast<T*>(Realloc(was_allocated ? buf_ : nullptr, storage * sizeof(T)));
      if (!was_allocated && length_ > 0) memcpy(allocated, buf_st_, length_ * sizeof(T));
      buf_ = allocated;
      capacity_ = storage;
    }
    length_ = storage;
  }

  void SetLength(size_t length) {
    DBG_CHECK_LE(length, capacity_);
    length_ = length;
  }

  void SetLengthAndZeroTerminate(size_t length) {
    DBG_CHECK_LE(length + 1, capacity_);
    SetLength(length);
    buf_[length] = T();
  }

 private:
  size_t length_;
  size_t capacity_;
  T* buf_;
  T buf_st_[kStackStorageSize];
};

}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_MAYBE_STACK_BUFFER_H
