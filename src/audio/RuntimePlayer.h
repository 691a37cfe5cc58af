// The system's own player for local files. Its pipeline (source reader, demuxer, decoder, PCM
// queue and output) is not here yet: this player refuses every source, so the proxy hands
// each one to the platform player.
//   RuntimePlayer p(id, handler, cache, position);
//   p.setFallback(&onFallback, proxy);   // called when it gives up on an accepted source
//   if (!p.setSrc(src)) { ... the platform player plays it ... }
// Audio thread only. Does not own the handler or the cache.
#ifndef VANTRI_AUDIO_RUNTIME_PLAYER_H
#define VANTRI_AUDIO_RUNTIME_PLAYER_H

#include <cstdint>
#include <memory>
#include <string>

#include "audio/AudioPlayer.h"

namespace vantri {
namespace audio {

class PCMCache;

class RuntimePlayer : public AudioPlayer {
 public:
  // Asks the proxy (context) to take the source over, playing at once when playNow is set.
  using Fallback = void (*)(void* context, bool playNow);

  RuntimePlayer(uint32_t playerId, MessageHandler* handler, PCMCache* cache,
                std::shared_ptr<PlaybackPosition> position);
  ~RuntimePlayer() override;

  void setFallback(Fallback fallback, void* context);
  // More PCM for the output (the audio-data request).
  void requestAudioData(uint32_t size);

  void destroy() override;
  void pause(bool byUser) override;
  bool play() override;
  void resume() override;
  void seek(int32_t ms) override;
  void setAutoPlay(bool autoPlay) override;
  void setLoop(bool loop) override;
  // False for every source until the pipeline exists.
  bool setSrc(const std::string& src) override;
  void setStartTime(int32_t ms) override;
  void setVolume(float volume) override;
  void stop() override;

 private:
  PCMCache* _cache;  // not owned
  Fallback _fallback = nullptr;
  void* _fallbackContext = nullptr;
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_RUNTIME_PLAYER_H
