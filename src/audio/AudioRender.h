// The output of a RuntimePlayer: asks its owner for PCM from the output's own callback thread and
// plays it at a volume.
//   std::unique_ptr<AudioRender> r(AudioRender::create());
//   if (r->open(S16, 44100, 2, &pull, &onError, player) == 0 && r->start()) { ... }
//   r->pause();  r->resume();  r->setVolume(0.5f);  r->stop();   // stop closes; start reopens
// The operations run on the audio thread; the data callback and the error callback run on the
// output's callback thread. The caller owns the render; the render does not own `user`.
#ifndef VANTRI_AUDIO_AUDIO_RENDER_H
#define VANTRI_AUDIO_AUDIO_RENDER_H

#include <cstdint>

namespace vantri {
namespace audio {

class AudioRender {
 public:
  // Fills frameCount frames at audioData.
  using DataCallback = void (*)(void* audioData, uint32_t frameCount, void* user);
  // The output was closed by the platform (code 2).
  using ErrorCallback = void (*)(int32_t code, void* user);

  // A new AudioRenderAndroid.
  static AudioRender* create();

  AudioRender() = default;
  virtual ~AudioRender() = default;
  AudioRender(const AudioRender&) = delete;
  AudioRender& operator=(const AudioRender&) = delete;

  // 0 when the output stream is open, 1 when it could not be opened. encoding is a PcmEncoding.
  virtual int32_t open(int32_t encoding, int32_t sampleRate, int32_t channels, DataCallback dataCallback,
                       ErrorCallback errorCallback, void* user) = 0;
  // True when the stream plays (opening it again after a stop).
  virtual bool start() = 0;
  // Stops and closes the stream.
  virtual void stop() = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
  virtual void setVolume(float volume) = 0;
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_AUDIO_RENDER_H
