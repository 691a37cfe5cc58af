/*
 * Plays the owner's PCM through an oboe output stream. open() keeps the format and callbacks, so
 * start() can build the same stream again after stop() has dropped it. While the stream runs, oboe
 * calls onAudioReady on its own thread, which lets the owner fill the buffer and then scales the
 * samples by the volume. The volume is atomic because the audio thread writes it while that
 * callback reads it.
 */
#include "audio/AudioRenderAndroid.h"

#include <cstring>

#include "audio/AudioNode.h"
#include "scripting/utils/rt_log.h"

namespace vantri {
namespace audio {

namespace {

constexpr const char* kTag = "rt_audio_render_android";
// Two seconds, in nanoseconds: the longest stop() waits for the stream to stop before closing it.
constexpr int64_t kStopTimeoutNs = 2000000000;

size_t bytesPerSample(int32_t encoding) {
  if (encoding == FLOAT) return 4;
  if (encoding == S16) return 2;
  return 1;
}

}  // namespace

AudioRender* AudioRender::create() {
  return new AudioRenderAndroid();
}

AudioRenderAndroid::~AudioRenderAndroid() {
  // The stream holds a plain pointer to this object as its callback, so it has to be closed before
  // the members go.
  stop();
}

int32_t AudioRenderAndroid::open(int32_t encoding, int32_t sampleRate, int32_t channels, DataCallback dataCallback,
                                 ErrorCallback errorCallback, void* user) {
  _encoding = encoding;
  _sampleRate = sampleRate;
  _channels = channels;
  _dataCallback = dataCallback;
  _errorCallback = errorCallback;
  _user = user;
  return _openStream();
}

int32_t AudioRenderAndroid::_openStream() {
  oboe::AudioStreamBuilder builder;
  builder.setDirection(oboe::Direction::Output)
      ->setPerformanceMode(oboe::PerformanceMode::LowLatency)
      ->setSharingMode(oboe::SharingMode::Shared);
  if (_encoding == S16) {
    builder.setFormat(oboe::AudioFormat::I16);
  } else if (_encoding == FLOAT) {
    builder.setFormat(oboe::AudioFormat::Float);
  } else {
    rt_log(RT_LOG_ERROR, kTag, "unsupported format %d", _encoding);
  }
  // With conversions off, oboe does not adapt the data: the callback has to deliver the channel
  // count, format and rate given to open().
  builder.setChannelCount(_channels)
      ->setSampleRate(_sampleRate)
      ->setUsage(oboe::Usage::Media)
      ->setContentType(oboe::ContentType::Music)
      ->setInputPreset(oboe::InputPreset::VoiceRecognition)
      ->setSessionId(oboe::SessionId::None)
      ->setChannelConversionAllowed(false)
      ->setFormatConversionAllowed(false)
      ->setSampleRateConversionQuality(oboe::SampleRateConversionQuality::None)
      ->setDeviceId(oboe::kUnspecified)
      ->setBufferCapacityInFrames(oboe::kUnspecified)
      ->setFramesPerDataCallback(oboe::kUnspecified)
      ->setDataCallback(this)
      ->setErrorCallback(this);
  oboe::Result result = builder.openStream(_stream);
  if (result != oboe::Result::OK) {
    rt_log(RT_LOG_ERROR, kTag, "Failed to open stream. Error: %s", oboe::convertToText(result));
    _stream.reset();
    return 1;
  }
  // The burst size is known only once the stream is open. A burst of 192 frames gives a buffer of
  // 384; a refusal is just logged, as the stream still plays with its own buffer size.
  auto size = _stream->setBufferSizeInFrames(_stream->getFramesPerBurst() * 2);
  if (!size) rt_log(RT_LOG_WARN, kTag, "Failed to set buffer size. Error: %s", oboe::convertToText(size.error()));
  return 0;
}

// Opens a stream only when _stream is null, so a stream the platform has closed must first be
// dropped with stop(). Calling it while the stream is starting or started changes nothing.
bool AudioRenderAndroid::start() {
  if (_stream != nullptr) {
    oboe::StreamState state = _stream->getState();
    if (state == oboe::StreamState::Starting || state == oboe::StreamState::Started) return true;
  } else if (_openStream() != 0) {
    rt_log(RT_LOG_ERROR, kTag, "_openStream fail");
    return false;
  }
  oboe::Result result = _stream->requestStart();
  if (result != oboe::Result::OK) {
    rt_log(RT_LOG_ERROR, kTag, "Failed to start stream. Error: %s", oboe::convertToText(result));
    return false;
  }
  return true;
}

void AudioRenderAndroid::stop() {
  if (_stream == nullptr) return;
  _stream->stop(kStopTimeoutNs);
  _stream->close();
  // A null _stream is what makes the next start() reopen, and what turns pause() and resume() into
  // no-ops until then.
  _stream.reset();
}

void AudioRenderAndroid::pause() {
  if (_stream != nullptr) _stream->requestPause();
}

void AudioRenderAndroid::resume() {
  if (_stream != nullptr) _stream->requestStart();
}

void AudioRenderAndroid::setVolume(float volume) {
  _volume.store(volume, std::memory_order_relaxed);
}

oboe::DataCallbackResult AudioRenderAndroid::onAudioReady(oboe::AudioStream*, void* audioData, int32_t numFrames) {
  if (_dataCallback == nullptr) return oboe::DataCallbackResult::Continue;
  const uint32_t frames = numFrames > 0 ? uint32_t(numFrames) : 0;
  // The owner is asked for data even at volume 0, so its playback moves on while the output is
  // muted.
  _dataCallback(audioData, frames, _user);
  const float v = _volume.load(std::memory_order_relaxed);
  // Samples count all channels: 192 stereo frames are 384 samples, or 768 bytes in S16.
  const size_t samples = size_t(frames) * size_t(_channels > 0 ? _channels : 0);
  if (v == 0.0f) {
    std::memset(audioData, 0, samples * bytesPerSample(_encoding));
  } else if (v > 0.0f && v < 1.0f) {
    if (_encoding == S16) {
      int16_t* s = static_cast<int16_t*>(audioData);
      // The cast cuts toward zero: at volume 0.5, 1000 becomes 500 and -3 becomes -1.
      for (size_t i = 0; i < samples; ++i) s[i] = static_cast<int16_t>(static_cast<float>(s[i]) * v);
    } else if (_encoding == FLOAT) {
      float* f = static_cast<float*>(audioData);
      for (size_t i = 0; i < samples; ++i) f[i] *= v;
    }
  }
  return oboe::DataCallbackResult::Continue;
}

void AudioRenderAndroid::onErrorAfterClose(oboe::AudioStream*, oboe::Result error) {
  rt_log(RT_LOG_ERROR, kTag, "onErrorAfterClose audio stream was closed, need to restart. Error: %s",
         oboe::convertToText(error));
  // Runs on an oboe thread after the stream is closed, so it only reports code 2 and leaves
  // _stream to the audio thread.
  if (_errorCallback != nullptr) _errorCallback(2, _user);
}

}  // namespace audio
}  // namespace vantri
