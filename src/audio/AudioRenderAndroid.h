// The render over a platform output stream (oboe): a low-latency shared stream of the player's
// encoding, rate and channels with a buffer of two bursts; the volume is applied to the PCM in
// place after the owner has filled it.
//   AudioRenderAndroid r;
//   r.open(FLOAT, 48000, 2, &pull, &onError, player);   // 0: open
//   r.start();                                          // pull runs on the stream's thread
// open, start, stop, pause, resume and setVolume run on the audio thread; onAudioReady and
// onErrorAfterClose on the stream's callback thread. Owns its stream (closed by stop and by the
// destructor).
#ifndef VANTRI_AUDIO_AUDIO_RENDER_ANDROID_H
#define VANTRI_AUDIO_AUDIO_RENDER_ANDROID_H

#include <oboe/Oboe.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "audio/AudioRender.h"

namespace vantri {
namespace audio {

class AudioRenderAndroid : public AudioRender, public oboe::AudioStreamCallback {
 public:
  AudioRenderAndroid() = default;
  ~AudioRenderAndroid() override;

  int32_t open(int32_t encoding, int32_t sampleRate, int32_t channels, DataCallback dataCallback,
               ErrorCallback errorCallback, void* user) override;
  bool start() override;
  void stop() override;
  void pause() override;
  void resume() override;
  // Kept whether or not a stream is open: a stream opened later starts at it.
  void setVolume(float volume) override;

  oboe::DataCallbackResult onAudioReady(oboe::AudioStream* stream, void* audioData, int32_t numFrames) override;
  void onErrorAfterClose(oboe::AudioStream* stream, oboe::Result error) override;

  float volume() const { return _volume.load(std::memory_order_relaxed); }

 private:
  // 0 when the stream is open.
  int32_t _openStream();

  void* _user = nullptr;
  ErrorCallback _errorCallback = nullptr;
  DataCallback _dataCallback = nullptr;
  int32_t _encoding = 0;
  int32_t _sampleRate = 0;
  int32_t _channels = 0;
  std::shared_ptr<oboe::AudioStream> _stream;
  std::atomic<float> _volume{1.0f};  // read by the callback thread
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_AUDIO_RENDER_ANDROID_H
