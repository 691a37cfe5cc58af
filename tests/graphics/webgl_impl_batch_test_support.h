// What the recording back-end's tests share: a render thread (a looper thread) that owns the
// target back-end, made and destroyed there, and hand-made batches of records for the replay.
//   vantri_test::RenderThread render([] { return std::make_unique<CallLogBackend>(); });
//   WebGLImplBatch batch(render.target(), render.looper());   // records on this thread
//   vantri_test::RawBatch raw;
//   raw.add(kWebGLCommandFinish, 8).add(75, 8);
//   render.thread().runSync([&] { WebGLImplBatch::executeCommands(render.target(), nullptr, raw.message()); });
// The render thread owns the target; the test owns the batch and deletes it before the thread.
#ifndef VANTRI_TESTS_GRAPHICS_WEBGL_IMPL_BATCH_TEST_SUPPORT_H
#define VANTRI_TESTS_GRAPHICS_WEBGL_IMPL_BATCH_TEST_SUPPORT_H

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/WebGL_Impl.h"
#include "graphics/batch/WebGLCommandBuffer.h"
#include "graphics/batch/WebGLImplBatch.h"
#include "runtime/looper_thread.h"
#include "runtime/message/Message.h"

namespace vantri_test {

class RenderThread {
 public:
  using MakeTarget = std::function<std::unique_ptr<WebGL_Impl>()>;

  explicit RenderThread(MakeTarget make, looper_test::LooperThread::ModelFactory model = plainModel())
      : thread_(std::move(model)) {
    thread_.runSync([&] { target_ = make(); });
  }
  ~RenderThread() {
    thread_.runSync([&] { target_.reset(); });
  }
  RenderThread(const RenderThread&) = delete;
  RenderThread& operator=(const RenderThread&) = delete;

  WebGL_Impl* target() const { return target_.get(); }
  template <typename T>
  T& targetAs() const {
    return static_cast<T&>(*target_);
  }
  MessageLooper* looper() const { return thread_.looper(); }
  looper_test::LooperThread& thread() { return thread_; }

  static looper_test::LooperThread::ModelFactory plainModel() {
    return [](MessageLooper* looper) { return new MessageLooper::LoopModel(looper); };
  }

 private:
  looper_test::LooperThread thread_;
  std::unique_ptr<WebGL_Impl> target_;  // made, used and destroyed on the thread
};

// Records written by hand, as the replay reads them: each at an 8-byte boundary, zero-padded.
class RawBatch {
 public:
  // A record of `id` whose size field says `size`, taking `room` bytes (its rounded size by
  // default); `words` fill the u32 fields from offset 8 on.
  RawBatch& add(uint32_t id, uint32_t size, std::initializer_list<uint32_t> words = {}, size_t room = 0) {
    const size_t at = bytes_.size();
    bytes_.resize(at + (room ? room : static_cast<size_t>(WebGLCommandBuffer::roundUp(size))));
    const uint32_t header[2] = {id, size};
    std::memcpy(&bytes_[at], header, sizeof(header));
    size_t offset = at + 8;
    for (uint32_t w : words) {
      std::memcpy(&bytes_[offset], &w, sizeof(w));
      offset += sizeof(w);
    }
    return *this;
  }
  // Writes raw bytes into the last record, at `offset` from its start.
  RawBatch& poke(size_t recordStart, size_t offset, const void* data, size_t n) {
    std::memcpy(&bytes_[recordStart + offset], data, n);
    return *this;
  }
  size_t size() const { return bytes_.size(); }
  // A message of the commands (the bytes are moved into it).
  Message message() {
    Message msg(WebGLImplBatch::kExecuteCommands);
    msg.data = std::move(bytes_);
    bytes_.clear();
    return msg;
  }

 private:
  std::vector<uint8_t> bytes_;
};

inline uint32_t floatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof(bits));
  return bits;
}

}  // namespace vantri_test

#endif  // VANTRI_TESTS_GRAPHICS_WEBGL_IMPL_BATCH_TEST_SUPPORT_H
