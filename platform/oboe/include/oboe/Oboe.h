// The desktop's stand-in of the audio-output library the runtime's output uses: a builder that
// opens output streams, the streams' calls, the data and error callbacks, result codes and their
// text, and the process-wide default stream values. Only what the runtime calls is here.
//   oboe::AudioStreamBuilder b;
//   b.setFormat(oboe::AudioFormat::I16)->setChannelCount(2)->setSampleRate(44100)->setDataCallback(cb);
//   std::shared_ptr<oboe::AudioStream> s;
//   if (b.openStream(s) == oboe::Result::OK) s->requestStart();   // cb->onAudioReady on its thread
//   s->stop();  s->close();
// A started stream calls its data callback from a callback thread of its own, one burst per
// period of the stream's rate on absolute deadlines; the PCM goes to the desktop's audio device
// (vantri/platform/audio_device.h: a WAV sink, test capture, or nothing at real-time pace). The
// stream calls are thread-safe; the caller owns the stream through the shared pointer and must
// close it (or let the last pointer go) before its callbacks' objects die.
#ifndef VANTRI_PLATFORM_OBOE_OBOE_H
#define VANTRI_PLATFORM_OBOE_OBOE_H

#include <cstdint>
#include <memory>

namespace oboe {

constexpr int32_t kUnspecified = 0;
constexpr int64_t kNanosPerMicrosecond = 1000;
constexpr int64_t kNanosPerMillisecond = kNanosPerMicrosecond * 1000;
constexpr int64_t kNanosPerSecond = kNanosPerMillisecond * 1000;
constexpr int64_t kDefaultTimeoutNanos = 2000 * kNanosPerMillisecond;

enum class Result : int32_t {
  OK = 0,
  ErrorDisconnected = -1,
  ErrorIllegalArgument = -2,
  ErrorInternal = -3,
  ErrorInvalidState = -4,
  ErrorInvalidHandle = -5,
  ErrorUnimplemented = -6,
  ErrorUnavailable = -7,
  ErrorNoFreeHandles = -8,
  ErrorNoMemory = -9,
  ErrorNull = -10,
  ErrorTimeout = -11,
  ErrorWouldBlock = -12,
  ErrorInvalidFormat = -13,
  ErrorOutOfRange = -14,
  ErrorNoService = -15,
  ErrorInvalidRate = -16,
  ErrorClosed = -17,
};

enum class StreamState : int32_t {
  Uninitialized,
  Unknown,
  Open,
  Starting,
  Started,
  Pausing,
  Paused,
  Flushing,
  Flushed,
  Stopping,
  Stopped,
  Closing,
  Closed,
  Disconnected,
};

enum class Direction : int32_t { Output, Input };
enum class AudioFormat : int32_t { Invalid = -1, Unspecified = 0, I16, Float, I24, I32 };
enum class DataCallbackResult : int32_t { Continue, Stop };
enum class SharingMode : int32_t { Exclusive, Shared };
enum class PerformanceMode : int32_t { None, PowerSaving, LowLatency };
enum class Usage : int32_t {
  Media = 1,
  VoiceCommunication,
  VoiceCommunicationSignalling,
  Alarm,
  Notification,
  NotificationRingtone,
  NotificationEvent,
  AssistanceAccessibility,
  AssistanceNavigationGuidance,
  AssistanceSonification,
  Game,
  Assistant,
};
enum class ContentType : int32_t { Speech = 1, Music, Movie, Sonification };
enum class InputPreset : int32_t {
  Generic = 1,
  Camcorder,
  VoiceRecognition,
  VoiceCommunication,
  Unprocessed,
  VoicePerformance,
};
enum class SessionId : int32_t { None = -1, Allocate = 0 };
enum class SampleRateConversionQuality : int32_t { None, Fastest, Low, Medium, High, Best };

// The names of the values ("OK", "ErrorDisconnected", "Started", "I16", ...); "?" for others.
const char* convertToText(Result value);
const char* convertToText(StreamState value);
const char* convertToText(AudioFormat value);

// A result that carries a value when it is OK.
template <typename T>
class ResultWithValue {
 public:
  ResultWithValue(Result error) : _value(), _error(error) {}       // NOLINT: converts like a Result
  ResultWithValue(T value) : _value(value), _error(Result::OK) {}  // NOLINT
  T value() const { return _value; }
  Result error() const { return _error; }
  explicit operator bool() const { return _error == Result::OK; }

 private:
  T _value;
  Result _error;
};

// The values a stream takes where its builder leaves them unspecified, and the burst every
// stream of this device has. The host sets the first two before audio starts.
class DefaultStreamValues {
 public:
  static int32_t SampleRate;      // 48000
  static int32_t FramesPerBurst;  // 192
  static int32_t ChannelCount;    // 2
};

class AudioStream;

class AudioStreamDataCallback {
 public:
  virtual ~AudioStreamDataCallback() = default;
  // Fills numFrames frames at audioData, on the stream's callback thread.
  virtual DataCallbackResult onAudioReady(AudioStream* stream, void* audioData, int32_t numFrames) = 0;
};

class AudioStreamErrorCallback {
 public:
  virtual ~AudioStreamErrorCallback() = default;
  // True: the application handles the error itself (the two below are not called).
  virtual bool onError(AudioStream* stream, Result error) { return false; }
  virtual void onErrorBeforeClose(AudioStream* stream, Result error) {}
  // The stream has been closed after the error; it takes no more calls but close.
  virtual void onErrorAfterClose(AudioStream* stream, Result error) {}
};

class AudioStreamCallback : public AudioStreamDataCallback, public AudioStreamErrorCallback {};

// What a builder asks for and what an open stream has.
struct StreamParameters {
  Direction direction = Direction::Output;
  PerformanceMode performanceMode = PerformanceMode::None;
  SharingMode sharingMode = SharingMode::Shared;
  AudioFormat format = AudioFormat::Unspecified;
  int32_t channelCount = kUnspecified;
  int32_t sampleRate = kUnspecified;
  Usage usage = Usage::Media;
  ContentType contentType = ContentType::Music;
  InputPreset inputPreset = InputPreset::VoiceRecognition;
  SessionId sessionId = SessionId::None;
  bool channelConversionAllowed = false;
  bool formatConversionAllowed = false;
  SampleRateConversionQuality sampleRateConversionQuality = SampleRateConversionQuality::Medium;
  int32_t deviceId = kUnspecified;
  int32_t bufferCapacityInFrames = kUnspecified;
  int32_t framesPerDataCallback = kUnspecified;
  AudioStreamDataCallback* dataCallback = nullptr;
  AudioStreamErrorCallback* errorCallback = nullptr;
};

class AudioStreamBuilder {
 public:
  AudioStreamBuilder* setDirection(Direction v);
  AudioStreamBuilder* setPerformanceMode(PerformanceMode v);
  AudioStreamBuilder* setSharingMode(SharingMode v);
  AudioStreamBuilder* setFormat(AudioFormat v);
  AudioStreamBuilder* setChannelCount(int32_t v);
  AudioStreamBuilder* setSampleRate(int32_t v);
  AudioStreamBuilder* setUsage(Usage v);
  AudioStreamBuilder* setContentType(ContentType v);
  AudioStreamBuilder* setInputPreset(InputPreset v);
  AudioStreamBuilder* setSessionId(SessionId v);
  AudioStreamBuilder* setChannelConversionAllowed(bool v);
  AudioStreamBuilder* setFormatConversionAllowed(bool v);
  AudioStreamBuilder* setSampleRateConversionQuality(SampleRateConversionQuality v);
  AudioStreamBuilder* setDeviceId(int32_t v);
  AudioStreamBuilder* setBufferCapacityInFrames(int32_t v);
  AudioStreamBuilder* setFramesPerDataCallback(int32_t v);
  AudioStreamBuilder* setDataCallback(AudioStreamDataCallback* v);
  AudioStreamBuilder* setErrorCallback(AudioStreamErrorCallback* v);
  // Both callbacks at once.
  AudioStreamBuilder* setCallback(AudioStreamCallback* v);

  const StreamParameters& parameters() const { return _parameters; }

  // A new open stream, or an error (the stream pointer is then reset). Only output streams
  // with a data callback are offered by this device.
  Result openStream(std::shared_ptr<AudioStream>& stream);

 private:
  StreamParameters _parameters;
};

class AudioStream {
 public:
  virtual ~AudioStream();
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  // The parameters the stream was opened with, the unspecified ones resolved.
  Direction getDirection() const;
  AudioFormat getFormat() const;
  int32_t getChannelCount() const;
  int32_t getSampleRate() const;
  int32_t getBytesPerFrame() const;
  int32_t getBytesPerSample() const;
  int32_t getFramesPerBurst() const;
  int32_t getFramesPerDataCallback() const;
  int32_t getBufferCapacityInFrames() const;
  int32_t getBufferSizeInFrames() const;
  SharingMode getSharingMode() const;
  PerformanceMode getPerformanceMode() const;
  // Between a burst and the capacity; the size set is the value.
  ResultWithValue<int32_t> setBufferSizeInFrames(int32_t frames);
  StreamState getState() const;

  Result requestStart();
  Result requestPause();
  Result requestStop();
  Result start(int64_t timeoutNanoseconds = kDefaultTimeoutNanos);
  // Pauses and waits (up to the time-out) until no data callback runs.
  Result pause(int64_t timeoutNanoseconds = kDefaultTimeoutNanos);
  // Stops the callbacks and waits (up to the time-out) until the callback thread has left the
  // data callback; from inside the data callback it only asks.
  Result stop(int64_t timeoutNanoseconds = kDefaultTimeoutNanos);
  // Stops, then closes: no callback runs after it returns (unless called from the callback).
  Result close();

  // The device's number of this stream (tests).
  int32_t deviceStreamId() const;

  class Impl;

 protected:
  friend class AudioStreamBuilder;
  explicit AudioStream(Impl* impl);

 private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace oboe

#endif  // VANTRI_PLATFORM_OBOE_OBOE_H
