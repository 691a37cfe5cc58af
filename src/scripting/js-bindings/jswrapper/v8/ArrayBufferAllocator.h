// The engines' ArrayBuffer allocator: zero-filled memory as V8's default gives it, except for a
// buffer that a native fills whole at once, which is handed out without the zeroing
// (Object::newArrayBufferToFill):
//   {
//     se::ArrayBufferAllocator::Uninitialized scope;        // this thread's allocations
//     store = v8::ArrayBuffer::NewBackingStore(isolate, n);  // not zeroed
//   }
// Large blocks the engine gives back are kept (up to kKeptBytes in all) for the next buffer of
// the same size class, so that a game reading or making large buffers over and over does not
// have the process's heap shrink and grow again, with a page fault for every page, each time
// the engine collects them together. Shared by an engine's isolate and its collector threads:
// the kept blocks are under a mutex.
#ifndef VANTRI_SE_ARRAY_BUFFER_ALLOCATOR_H
#define VANTRI_SE_ARRAY_BUFFER_ALLOCATOR_H

#include <v8.h>

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace se {

class ArrayBufferAllocator : public v8::ArrayBuffer::Allocator {
 public:
  // Blocks from kKeptMin bytes up to kKeptMax are kept, rounded up to kKeptGrain.
  static constexpr size_t kKeptMin = 128 << 10;
  static constexpr size_t kKeptMax = 16 << 20;
  static constexpr size_t kKeptGrain = 64 << 10;
  static constexpr size_t kKeptBytes = 32 << 20;

  ArrayBufferAllocator() = default;
  ~ArrayBufferAllocator() override;
  ArrayBufferAllocator(const ArrayBufferAllocator&) = delete;
  ArrayBufferAllocator& operator=(const ArrayBufferAllocator&) = delete;

  void* Allocate(size_t length) override;
  void* AllocateUninitialized(size_t length) override;
  void Free(void* data, size_t length) override;

  // While one lives, allocations of its thread are not zeroed.
  class Uninitialized {
   public:
    Uninitialized();
    ~Uninitialized();
    Uninitialized(const Uninitialized&) = delete;
    Uninitialized& operator=(const Uninitialized&) = delete;

   private:
    bool _outer;
  };

 private:
  // A kept block of the size class of length, or null.
  void* _takeKept(size_t length);

  std::mutex _mutex;
  std::vector<std::pair<size_t, void*>> _kept;  // (size class, block), newest last
  size_t _keptBytes = 0;
};

}  // namespace se

#endif  // VANTRI_SE_ARRAY_BUFFER_ALLOCATOR_H
