// One output stream's insides: its resolved parameters, its state and its callback thread.
//   auto* impl = new oboe::AudioStream::Impl(requested, resolved...);   // the builder
//   impl->requestStart();    // spawns the callback thread
//   impl->disconnect();      // the device hook
// The state is written under the stream's mutex and read without it (an atomic). The callback
// thread runs the data callback without holding the mutex.
#ifndef VANTRI_PLATFORM_OBOE_OBOE_STREAM_IMPL_H
#define VANTRI_PLATFORM_OBOE_OBOE_STREAM_IMPL_H

#include <oboe/Oboe.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace oboe {

class AudioStream::Impl {
 public:
  Impl(const StreamParameters& requested, AudioFormat format, int32_t channels, int32_t rate, int32_t burst,
       int32_t perCallback, int32_t capacity);
  ~Impl();

  const StreamParameters requested;
  const AudioFormat format;
  const int32_t channels;
  const int32_t sampleRate;
  const int32_t framesPerBurst;
  const int32_t framesPerCallback;
  const int32_t capacity;
  const int32_t bytesPerFrame;
  std::atomic<int32_t> bufferSize;
  int32_t id = 0;
  AudioStream* owner = nullptr;

  StreamState state() const { return _state.load(std::memory_order_acquire); }
  Result requestStart();
  Result requestPause();
  Result stop(int64_t timeoutNanoseconds);
  // Waits until the callback thread is out of the data callback.
  Result waitOutOfCallback(int64_t timeoutNanoseconds);
  Result close();
  // Asks the callback thread to lose the stream; false when it is closed already.
  bool disconnect();

 private:
  void _setState(StreamState s);  // under _mutex
  // Joins the callback thread unless it is the caller; unlocks around the join.
  void _join(std::unique_lock<std::mutex>& lock);
  void _spawn();  // under _mutex
  void _run();
  void _reportDisconnect();
  // Off the device's open list and out of the sink; the record keeps the final state.
  void _detach();

  mutable std::mutex _mutex;
  std::condition_variable _changed;
  std::atomic<StreamState> _state{StreamState::Open};
  bool _threadRunning = false;
  bool _inCallback = false;
  bool _disconnectRequested = false;
  bool _detached = false;
  std::thread _thread;
  std::vector<uint8_t> _buffer;  // one callback's frames
};

}  // namespace oboe

#endif  // VANTRI_PLATFORM_OBOE_OBOE_STREAM_IMPL_H
