// The stream builder: records every setting and opens a stream of the desktop's audio device.
// Unspecified values take the device's: the default sample rate and channel count, 16-bit
// samples, one burst (the default frames per burst) per callback, a capacity of eight bursts.
#include <algorithm>
#include <utility>

#include "audio_device_internal.h"
#include "oboe_stream_impl.h"

namespace oboe {

namespace {

// Collects settings without checking them and does the checking in openStream, which resolves each
// unspecified value, builds the stream's Impl, registers it with the device under a new id and
// attaches it to the WAV sink. The stream is handed back open but not started; its callback thread
// comes with a later start. A builder can open several streams, since openStream only reads the
// settings.
constexpr int32_t kFallbackRate = 48000;
constexpr int32_t kFallbackBurst = 192;
// Bounds both the device's burst and a requested callback size, and with them the buffer each
// stream allocates.
constexpr int32_t kMaxBurst = 16384;
constexpr int32_t kMaxChannels = 8;
constexpr int32_t kMinRate = 8000;
constexpr int32_t kMaxRate = 192000;
constexpr int32_t kCapacityBursts = 8;

}  // namespace

// Each setter returns the builder so that calls chain; a bad value shows up only as an error from
// openStream.
#define VANTRI_OBOE_SETTER(Name, Type, field)            \
  AudioStreamBuilder* AudioStreamBuilder::Name(Type v) { \
    _parameters.field = v;                               \
    return this;                                         \
  }
VANTRI_OBOE_SETTER(setDirection, Direction, direction)
VANTRI_OBOE_SETTER(setPerformanceMode, PerformanceMode, performanceMode)
VANTRI_OBOE_SETTER(setSharingMode, SharingMode, sharingMode)
VANTRI_OBOE_SETTER(setFormat, AudioFormat, format)
VANTRI_OBOE_SETTER(setChannelCount, int32_t, channelCount)
VANTRI_OBOE_SETTER(setSampleRate, int32_t, sampleRate)
VANTRI_OBOE_SETTER(setUsage, Usage, usage)
VANTRI_OBOE_SETTER(setContentType, ContentType, contentType)
VANTRI_OBOE_SETTER(setInputPreset, InputPreset, inputPreset)
VANTRI_OBOE_SETTER(setSessionId, SessionId, sessionId)
VANTRI_OBOE_SETTER(setChannelConversionAllowed, bool, channelConversionAllowed)
VANTRI_OBOE_SETTER(setFormatConversionAllowed, bool, formatConversionAllowed)
VANTRI_OBOE_SETTER(setSampleRateConversionQuality, SampleRateConversionQuality, sampleRateConversionQuality)
VANTRI_OBOE_SETTER(setDeviceId, int32_t, deviceId)
VANTRI_OBOE_SETTER(setBufferCapacityInFrames, int32_t, bufferCapacityInFrames)
VANTRI_OBOE_SETTER(setFramesPerDataCallback, int32_t, framesPerDataCallback)
VANTRI_OBOE_SETTER(setDataCallback, AudioStreamDataCallback*, dataCallback)
VANTRI_OBOE_SETTER(setErrorCallback, AudioStreamErrorCallback*, errorCallback)
#undef VANTRI_OBOE_SETTER

AudioStreamBuilder* AudioStreamBuilder::setCallback(AudioStreamCallback* v) {
  // One object takes both roles, so null clears both callbacks, and a later setDataCallback or
  // setErrorCallback replaces just its own half.
  _parameters.dataCallback = v;
  _parameters.errorCallback = v;
  return this;
}

Result AudioStreamBuilder::openStream(std::shared_ptr<AudioStream>& stream) {
  // Dropping the caller's pointer first means that, if it was the last one, the old stream closes
  // before the new one is opened, and that an error leaves the pointer empty.
  stream.reset();
  const StreamParameters& p = _parameters;
  if (p.direction != Direction::Output || p.dataCallback == nullptr) return Result::ErrorUnimplemented;
  vantri::platform::DeviceState& d = vantri::platform::deviceState();
  Result injected;
  // Comes after the direction and callback check but before the format, channel and rate checks:
  // an input stream does not use up an injected failure, while a stream with a bad format does.
  if (d.consumeOpenFailure(&injected)) return injected;

  AudioFormat format = p.format == AudioFormat::Unspecified ? AudioFormat::I16 : p.format;
  if (format != AudioFormat::I16 && format != AudioFormat::Float) return Result::ErrorInvalidFormat;
  int32_t channels = p.channelCount == kUnspecified ? DefaultStreamValues::ChannelCount : p.channelCount;
  if (channels < 1 || channels > kMaxChannels) return Result::ErrorOutOfRange;
  int32_t rate = p.sampleRate == kUnspecified ? DefaultStreamValues::SampleRate : p.sampleRate;
  if (rate == kUnspecified) rate = kFallbackRate;  // a host that gave no device rate
  if (rate < kMinRate || rate > kMaxRate) return Result::ErrorInvalidRate;
  int32_t burst = DefaultStreamValues::FramesPerBurst;
  // A default burst out of range is replaced rather than refused, unlike a bad channel count or
  // rate.
  if (burst < 1 || burst > kMaxBurst) burst = kFallbackBurst;
  int32_t perCallback = p.framesPerDataCallback > 0 ? std::min(p.framesPerDataCallback, kMaxBurst) : burst;
  // With a burst of 192, an unspecified capacity becomes 1536 frames and a requested 100 is raised
  // to 192, so the capacity holds at least one burst.
  int32_t capacity = p.bufferCapacityInFrames > 0 ? std::max(p.bufferCapacityInFrames, burst) : kCapacityBursts * burst;

  auto* impl = new AudioStream::Impl(p, format, channels, rate, burst, perCallback, capacity);
  vantri::platform::StreamRecord record;
  record.requested = p;
  record.format = format;
  record.channelCount = channels;
  record.sampleRate = rate;
  record.framesPerBurst = burst;
  record.framesPerCallback = perCallback;
  record.bufferCapacityInFrames = capacity;
  record.bufferSizeInFrames = impl->bufferSize.load();
  record.state = StreamState::Open;
  {
    // The id, the record and the open entry are made under one lock, so streams() never sees an
    // open stream without its record.
    std::lock_guard<std::mutex> lock(d.mutex);
    impl->id = d.nextId++;
    record.id = impl->id;
    d.records[impl->id] = std::move(record);
    d.open[impl->id] = impl;
  }
  // Called once the device's mutex is let go, because the sink's mutex must not be taken while
  // that one is held.
  vantri::platform::wavSink().attach(impl->id, format, channels, rate);
  stream.reset(new AudioStream(impl));
  return Result::OK;
}

}  // namespace oboe
