// The output stream: its state machine and its callback thread, which pulls one callback's
// frames per period of the stream's rate on absolute deadlines (or back to back in fast pull),
// hands them to the device, and reports a lost stream through the error callback.
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "audio_device_internal.h"
#include "oboe_stream_impl.h"

namespace oboe {

// Runs each output stream as a state machine guarded by the Impl's mutex, with _changed signalling
// every change. Starting spawns a thread in _run, or wakes a paused one; the thread pulls PCM from
// the data callback and passes it to the stream's record and the WAV sink until the state or a
// disconnect ends the loop. Stopping and closing change the state first, then wait for the
// callback and join the thread. Callbacks and sink calls are made with the stream's mutex
// released.
int32_t DefaultStreamValues::SampleRate = 48000;
int32_t DefaultStreamValues::FramesPerBurst = 192;
int32_t DefaultStreamValues::ChannelCount = 2;

namespace {

using vantri::platform::deviceState;
using vantri::platform::DeviceState;
using vantri::platform::wavSink;

// Monotonic, so changes of the wall clock do not move deadlines or time-outs; steadyAt turns these
// values into steady_clock points for the waits.
int64_t nowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * kNanosPerSecond + ts.tv_nsec;
}

std::chrono::steady_clock::time_point steadyAt(int64_t ns) {
  return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns));
}

// A callback that ends in a silent frame most likely found its producer empty: in fast pull the
// next one waits this long, so a starving consumer is not spun on.
constexpr int64_t kFastPullIdleNs = 100 * kNanosPerMicrosecond;
// A thread this many periods behind its grid starts a new grid instead of catching up.
constexpr int64_t kLatePeriods = 4;

// Looks at the last frame only, which keeps the check cheap; zero bytes are silence in both I16
// and Float. A buffer shorter than one frame counts as silent.
bool endsInSilence(const std::vector<uint8_t>& buffer, int32_t bytesPerFrame) {
  if (buffer.size() < size_t(bytesPerFrame)) return true;
  const uint8_t* last = buffer.data() + buffer.size() - size_t(bytesPerFrame);
  for (int32_t i = 0; i < bytesPerFrame; ++i)
    if (last[i] != 0) return false;
  return true;
}

}  // namespace

// Stereo I16 takes 4 bytes a frame and stereo Float 8, so a 192-frame stereo I16 callback gets a
// 768-byte buffer. The buffer size starts at two bursts, or at the capacity if that is smaller.
AudioStream::Impl::Impl(const StreamParameters& req, AudioFormat fmt, int32_t ch, int32_t rate, int32_t burst,
                        int32_t perCallback, int32_t cap)
    : requested(req),
      format(fmt),
      channels(ch),
      sampleRate(rate),
      framesPerBurst(burst),
      framesPerCallback(perCallback),
      capacity(cap),
      bytesPerFrame(ch * (fmt == AudioFormat::Float ? 4 : 2)),
      bufferSize(std::min(cap, 2 * burst)),
      _buffer(size_t(perCallback) * size_t(ch) * (fmt == AudioFormat::Float ? 4 : 2)) {}

AudioStream::Impl::~Impl() {
  close();
  std::unique_lock<std::mutex> lock(_mutex);
  _join(lock);
}

// Call with _mutex held, so that a waiter cannot miss the change between testing its condition and
// going to sleep. The atomic store lets state() be read without the mutex.
void AudioStream::Impl::_setState(StreamState s) {
  _state.store(s, std::memory_order_release);
  _changed.notify_all();
}

// Lets go of the mutex while joining, because the ending thread needs it to finish its loop;
// callers must therefore check the state again if it matters. Moving the thread out first makes
// sure it is joined only once. On the callback thread itself this does nothing, since a thread
// cannot join itself.
void AudioStream::Impl::_join(std::unique_lock<std::mutex>& lock) {
  if (!_thread.joinable() || _thread.get_id() == std::this_thread::get_id()) return;
  std::thread t = std::move(_thread);
  lock.unlock();
  t.join();
  lock.lock();
}

// Call with _mutex held and any earlier thread joined: assigning over a joinable std::thread ends
// the process. The flag is set before the thread exists, so another start does not spawn a second
// one.
void AudioStream::Impl::_spawn() {
  _threadRunning = true;
  _thread = std::thread([this] { _run(); });
}

namespace {

// The stream's record and the sink are told after the stream's mutex is let go.
void countOn(int32_t id, bool start) {
  DeviceState& d = deviceState();
  {
    std::lock_guard<std::mutex> dl(d.mutex);
    auto it = d.records.find(id);
    // The record may be gone after a reset; the sink is told all the same.
    if (it != d.records.end()) (start ? it->second.starts : it->second.pauses)++;
  }
  wavSink().setRunning(id, start);
}

}  // namespace

Result AudioStream::Impl::requestStart() {
  StreamState before = state();
  if (before == StreamState::Closed || before == StreamState::Closing || before == StreamState::Disconnected)
    return Result::ErrorClosed;
  // An injected failure, asked for before the stream's mutex (the device's mutex comes first).
  Result injected;
  // Starting a running stream is a no-op, so it must not use up an injected failure.
  if (before != StreamState::Starting && before != StreamState::Started && deviceState().consumeStartFailure(&injected))
    return injected;
  {
    std::unique_lock<std::mutex> lock(_mutex);
    // Read again under the mutex, as the stream may have been closed or started by another thread
    // since the first look.
    StreamState s = state();
    if (s == StreamState::Closed || s == StreamState::Closing || s == StreamState::Disconnected)
      return Result::ErrorClosed;
    if (s == StreamState::Starting || s == StreamState::Started) return Result::OK;
    _setState(StreamState::Started);
    // A paused stream still has its thread, which the state change has just woken, so only a
    // stream without one needs a new thread.
    if (!_threadRunning) {
      _join(lock);                                             // a thread that ended after a stop
      if (state() != StreamState::Started) return Result::OK;  // stopped meanwhile
      _spawn();
    }
  }
  countOn(id, true);
  return Result::OK;
}

Result AudioStream::Impl::requestPause() {
  {
    std::unique_lock<std::mutex> lock(_mutex);
    StreamState s = state();
    if (s == StreamState::Closed || s == StreamState::Closing || s == StreamState::Disconnected)
      return Result::ErrorClosed;
    // Pausing a stream that is not running succeeds without changing its state: a stopped stream
    // stays stopped and no pause is counted.
    if (s != StreamState::Started && s != StreamState::Starting) return Result::OK;
    _setState(StreamState::Paused);
  }
  countOn(id, false);
  return Result::OK;
}

Result AudioStream::Impl::stop(int64_t timeoutNanoseconds) {
  std::unique_lock<std::mutex> lock(_mutex);
  StreamState s = state();
  if (s == StreamState::Closed || s == StreamState::Closing) return Result::ErrorClosed;
  if (s == StreamState::Disconnected) return Result::ErrorDisconnected;
  // A stream already stopped, by its callback's result or by a stop that timed out, skips the
  // change but still waits for the callback and joins the thread below.
  if (s != StreamState::Stopped) {
    _setState(StreamState::Stopped);
    lock.unlock();
    wavSink().setRunning(id, false);
    lock.lock();
    if (state() != StreamState::Stopped) return Result::OK;  // started again meanwhile
  }
  if (_thread.get_id() == std::this_thread::get_id()) return Result::OK;  // the callback asks
  int64_t until = nowNs() + std::max<int64_t>(0, timeoutNanoseconds);
  // On a time-out the stream stays Stopped and its thread unjoined; a later stop, start or close
  // joins it. A time-out of zero or less just tests whether a callback is under way.
  if (!_changed.wait_until(lock, steadyAt(until), [this] { return !_inCallback; })) return Result::ErrorTimeout;
  _join(lock);
  return Result::OK;
}

// Only waits and does not join, because a paused stream's thread stays alive, asleep in _run, for
// the next start.
Result AudioStream::Impl::waitOutOfCallback(int64_t timeoutNanoseconds) {
  std::unique_lock<std::mutex> lock(_mutex);
  if (_thread.get_id() == std::this_thread::get_id()) return Result::OK;
  int64_t until = nowNs() + std::max<int64_t>(0, timeoutNanoseconds);
  return _changed.wait_until(lock, steadyAt(until), [this] { return !_inCallback; }) ? Result::OK
                                                                                     : Result::ErrorTimeout;
}

Result AudioStream::Impl::close() {
  std::unique_lock<std::mutex> lock(_mutex);
  StreamState s = state();
  if (s != StreamState::Closed && s != StreamState::Disconnected) {
    _setState(StreamState::Closing);
    // Has no time-out, so close blocks for as long as the data callback does. When the callback
    // itself closes the stream, waiting for its own end would never finish, hence the thread test.
    _changed.wait(lock, [this] { return !_inCallback || _thread.get_id() == std::this_thread::get_id(); });
    _setState(StreamState::Closed);
  }
  // Also reached for a stream already closed or lost, where the join waits for error callbacks
  // still running on the stream's thread.
  _join(lock);
  lock.unlock();
  _detach();
  return Result::OK;
}

bool AudioStream::Impl::disconnect() {
  std::unique_lock<std::mutex> lock(_mutex);
  StreamState s = state();
  if (s == StreamState::Closed || s == StreamState::Closing || s == StreamState::Disconnected || _disconnectRequested)
    return false;
  // Only leaves a request: the thread in _run sees it, wakes from its wait and does the closing
  // and reporting itself. A second request returns false.
  _disconnectRequested = true;
  _changed.notify_all();
  if (!_threadRunning) {
    _join(lock);
    _spawn();  // a stream that is not running reports from a thread of its own all the same
  }
  return true;
}

void AudioStream::Impl::_detach() {
  DeviceState& d = deviceState();
  {
    std::lock_guard<std::mutex> dl(d.mutex);
    // Both close and _reportDisconnect end here, and the flag, guarded by the device's mutex, lets
    // only the first do the work.
    if (_detached) return;
    _detached = true;
    d.open.erase(id);
    auto it = d.records.find(id);
    // Keeps the final state in the record, since streams() can no longer ask the stream once it
    // has left the open map.
    if (it != d.records.end()) it->second.state = state();
  }
  wavSink().detach(id);
}

void AudioStream::Impl::_run() {
  // Linux thread names hold 15 characters; the prefix takes 13, so ids up to 99 show whole and 123
  // shows as 12.
  pthread_setname_np(pthread_self(), ("vantri-audio-" + std::to_string(id)).substr(0, 15).c_str());
  DeviceState& d = deviceState();
  int64_t gridStart = nowNs();
  int64_t n = 0;  // callbacks on the current grid
  std::unique_lock<std::mutex> lock(_mutex);
  // Counts each deadline from the start of the grid instead of adding up periods, so rounding does
  // not build up. 192 frames at 48000 Hz are 4 ms apart; at 44100 Hz the third deadline is
  // 13061224 ns, where three rounded periods would give 13061223.
  auto deadlineOf = [&](int64_t k) {
    return gridStart + k * int64_t(framesPerCallback) * kNanosPerSecond / int64_t(sampleRate);
  };
  for (;;) {
    // Tested before the state, so a lost stream reports even when it was paused, stopped or never
    // started.
    if (_disconnectRequested) break;
    StreamState s = state();
    if (s == StreamState::Paused) {
      _changed.wait(lock, [this] { return state() != StreamState::Paused || _disconnectRequested; });
      // A new grid after a pause; on the old one the paused time would count as lateness.
      gridStart = nowNs();
      n = 0;
      continue;
    }
    if (s != StreamState::Started) break;
    bool fast = d.fastPull.load(std::memory_order_relaxed);
    if (!fast) {
      int64_t deadline = deadlineOf(n);
      _changed.wait_until(lock, steadyAt(deadline),
                          [this] { return state() != StreamState::Started || _disconnectRequested; });
      // Goes back to the top so that a pause, a stop and a disconnect are told apart in one place.
      if (state() != StreamState::Started || _disconnectRequested) continue;
    }
    // Set before the mutex is let go and cleared only after the sink write, so a stop or pause
    // that has waited knows this PCM is delivered too. With the mutex free, the callback may call
    // the stream's own methods.
    _inCallback = true;
    lock.unlock();
    const int64_t startedAt = d.timing.load(std::memory_order_relaxed) ? nowNs() : 0;
    // The buffer is reused without being cleared, so a callback must write every frame or older
    // PCM goes out again. The frames are delivered even when it returns Stop.
    DataCallbackResult result = requested.dataCallback->onAudioReady(owner, _buffer.data(), framesPerCallback);
    {
      std::lock_guard<std::mutex> dl(d.mutex);
      auto it = d.records.find(id);
      if (it != d.records.end()) {
        it->second.callbacks++;
        it->second.framesPulled += framesPerCallback;
        if (d.capture.load(std::memory_order_relaxed))
          it->second.captured.insert(it->second.captured.end(), _buffer.begin(), _buffer.end());
        if (startedAt != 0) it->second.callbackTimes.push_back(startedAt);
      }
    }
    wavSink().write(id, _buffer.data(), framesPerCallback);
    bool idle = fast && endsInSilence(_buffer, bytesPerFrame);
    lock.lock();
    _inCallback = false;
    _changed.notify_all();
    if (result == DataCallbackResult::Stop) {
      // A pause or close made during the callback keeps its own state; only a stream still Started
      // becomes Stopped.
      if (state() == StreamState::Started) _setState(StreamState::Stopped);
      break;
    }
    ++n;
    // At 4 ms a period, being more than 16 ms past the next deadline drops the missed periods. A
    // smaller lag is caught up by callbacks without a wait between them, because their deadlines
    // have already passed.
    if (!fast && nowNs() > deadlineOf(n) + kLatePeriods * (deadlineOf(1) - deadlineOf(0))) {
      gridStart = nowNs();
      n = 0;
    }
    if (idle) {
      _changed.wait_until(lock, steadyAt(nowNs() + kFastPullIdleNs),
                          [this] { return state() != StreamState::Started || _disconnectRequested; });
    }
  }
  bool lost = _disconnectRequested && state() != StreamState::Closed && state() != StreamState::Closing;
  if (lost) _setState(StreamState::Disconnected);
  // Cleared in the same hold of the mutex as the last look at the state, so a later start knows it
  // must spawn a new thread.
  _threadRunning = false;
  _changed.notify_all();
  lock.unlock();
  // Runs with the mutex released, so the error callbacks can call the stream's methods.
  if (lost) _reportDisconnect();
}

void AudioStream::Impl::_reportDisconnect() {
  wavSink().setRunning(id, false);
  AudioStreamErrorCallback* cb = requested.errorCallback;
  // Returning true from onError skips only the other two callbacks; the stream is closed either
  // way, as it is without an error callback.
  bool handled = cb != nullptr && cb->onError(owner, Result::ErrorDisconnected);
  if (cb != nullptr && !handled) cb->onErrorBeforeClose(owner, Result::ErrorDisconnected);
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _setState(StreamState::Closed);
  }
  // Done before onErrorAfterClose, so the device no longer lists the stream as open when the
  // application reacts, perhaps by opening another.
  _detach();
  if (cb != nullptr && !handled) cb->onErrorAfterClose(owner, Result::ErrorDisconnected);
}

// ---- AudioStream -----------------------------------------------------------------------------

AudioStream::AudioStream(Impl* impl) : _impl(impl) {
  // The callbacks receive this pointer as their stream argument.
  _impl->owner = this;
}

AudioStream::~AudioStream() = default;  // the Impl closes and joins

Direction AudioStream::getDirection() const {
  return _impl->requested.direction;
}
AudioFormat AudioStream::getFormat() const {
  return _impl->format;
}
int32_t AudioStream::getChannelCount() const {
  return _impl->channels;
}
int32_t AudioStream::getSampleRate() const {
  return _impl->sampleRate;
}
int32_t AudioStream::getBytesPerFrame() const {
  return _impl->bytesPerFrame;
}
int32_t AudioStream::getBytesPerSample() const {
  return _impl->format == AudioFormat::Float ? 4 : 2;
}
int32_t AudioStream::getFramesPerBurst() const {
  return _impl->framesPerBurst;
}
int32_t AudioStream::getFramesPerDataCallback() const {
  return _impl->framesPerCallback;
}
int32_t AudioStream::getBufferCapacityInFrames() const {
  return _impl->capacity;
}
int32_t AudioStream::getBufferSizeInFrames() const {
  return _impl->bufferSize.load(std::memory_order_relaxed);
}
SharingMode AudioStream::getSharingMode() const {
  return _impl->requested.sharingMode;
}
PerformanceMode AudioStream::getPerformanceMode() const {
  return _impl->requested.performanceMode;
}
StreamState AudioStream::getState() const {
  return _impl->state();
}
int32_t AudioStream::deviceStreamId() const {
  return _impl->id;
}

ResultWithValue<int32_t> AudioStream::setBufferSizeInFrames(int32_t frames) {
  StreamState s = _impl->state();
  if (s == StreamState::Closed || s == StreamState::Closing || s == StreamState::Disconnected)
    return Result::ErrorClosed;
  if (frames < 1) return Result::ErrorOutOfRange;
  // With a burst of 192 and a capacity of 1536, a request for 100 gives 192 and one for 5000 gives
  // 1536. The size is stored and reported but does not change the pace, which follows
  // framesPerCallback.
  int32_t v = std::min(std::max(frames, _impl->framesPerBurst), _impl->capacity);
  _impl->bufferSize.store(v, std::memory_order_relaxed);
  {
    DeviceState& d = deviceState();
    std::lock_guard<std::mutex> dl(d.mutex);
    auto it = d.records.find(_impl->id);
    if (it != d.records.end()) it->second.bufferSizeInFrames = v;
  }
  return v;
}

Result AudioStream::requestStart() {
  return _impl->requestStart();
}
Result AudioStream::requestPause() {
  return _impl->requestPause();
}
Result AudioStream::requestStop() {
  Result r = _impl->stop(0);
  return r == Result::ErrorTimeout ? Result::OK : r;  // a callback under way ends by itself
}
// The time-out is not used: requestStart sets Started directly, so there is no Starting phase to
// wait for.
Result AudioStream::start(int64_t) {
  return _impl->requestStart();
}
Result AudioStream::pause(int64_t timeoutNanoseconds) {
  Result r = _impl->requestPause();
  // The wait is needed because requestPause returns while a callback may still be running; a
  // time-out leaves the stream paused.
  return r == Result::OK ? _impl->waitOutOfCallback(timeoutNanoseconds) : r;
}
Result AudioStream::stop(int64_t timeoutNanoseconds) {
  return _impl->stop(timeoutNanoseconds);
}
Result AudioStream::close() {
  return _impl->close();
}

}  // namespace oboe
