// The host's platform player, which plays network streams and whatever the own player cannot:
// an AudioPlayer made by the factory of the platform layer (PlatformPlayerAndroid, installed by
// the host module's NativeInit; tests install their own).
//   PlatformPlayer::setFactory(&PlatformPlayerAndroid::create);   // once, before players exist
//   std::unique_ptr<PlatformPlayer> p(PlatformPlayer::create(id, handler, position));
// create runs on the audio thread and gives null when no factory is installed or the host
// cannot make its player. The caller owns the player.
#ifndef VANTRI_AUDIO_PLATFORM_PLAYER_H
#define VANTRI_AUDIO_PLATFORM_PLAYER_H

#include <cstdint>
#include <memory>

#include "audio/AudioPlayer.h"

namespace vantri {
namespace audio {

class PlatformPlayer : public AudioPlayer {
 public:
  using Factory = PlatformPlayer* (*)(uint32_t playerId, MessageHandler* handler,
                                      std::shared_ptr<PlaybackPosition> position);

  static PlatformPlayer* create(uint32_t playerId, MessageHandler* handler, std::shared_ptr<PlaybackPosition> position);
  // Replaces the factory (null: none). Any thread.
  static void setFactory(Factory factory);
  static Factory factory();

 protected:
  using AudioPlayer::AudioPlayer;
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_PLATFORM_PLAYER_H
