#include "audio/RuntimePlayer.h"

#include <utility>

namespace vantri {
namespace audio {

RuntimePlayer::RuntimePlayer(uint32_t playerId, MessageHandler* handler, PCMCache* cache,
                             std::shared_ptr<PlaybackPosition> position)
    : AudioPlayer(playerId, handler, std::move(position)), _cache(cache) {}

RuntimePlayer::~RuntimePlayer() = default;

void RuntimePlayer::setFallback(Fallback fallback, void* context) {
  _fallback = fallback;
  _fallbackContext = context;
}

void RuntimePlayer::requestAudioData(uint32_t) {}
void RuntimePlayer::destroy() {}
void RuntimePlayer::pause(bool) {}
bool RuntimePlayer::play() {
  return false;
}
void RuntimePlayer::resume() {}
void RuntimePlayer::seek(int32_t) {}
void RuntimePlayer::setAutoPlay(bool) {}
void RuntimePlayer::setLoop(bool) {}
bool RuntimePlayer::setSrc(const std::string&) {
  return false;
}
void RuntimePlayer::setStartTime(int32_t) {}
void RuntimePlayer::setVolume(float) {}
void RuntimePlayer::stop() {}

}  // namespace audio
}  // namespace vantri
