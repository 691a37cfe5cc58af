// The base of the real players (the own RuntimePlayer and the host's PlatformPlayer): the
// operations the proxy forwards, the event notifiers that post player events to the audio
// thread's handler, and the playing position the player feeds.
//   class MyPlayer : public AudioPlayer { ... };            // the operations
//   notifyCanPlay(durationMs);  setCurrentTime(ms);  notifyEnded();
// The operations run on the audio thread. The notifiers and setCurrentTime may run on any
// thread while the player lives (host callbacks, the output's callback thread). The player does
// not own its handler; it shares the position with its script player's handler.
#ifndef VANTRI_AUDIO_AUDIO_PLAYER_H
#define VANTRI_AUDIO_AUDIO_PLAYER_H

#include <cstdint>
#include <memory>
#include <string>

#include "audio/MediaPlayer.h"

class MessageHandler;

namespace vantri {
namespace audio {

class AudioPlayer {
 public:
  // The position is reset to 0: a new real player starts at the beginning. A null position
  // makes one of the player's own.
  AudioPlayer(uint32_t playerId, MessageHandler* handler, std::shared_ptr<PlaybackPosition> position);
  virtual ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // The player operations (MediaPlayer.h); setSrc is false when this player cannot play the
  // source.
  VANTRI_AUDIO_PLAYER_OPERATIONS(VANTRI_AUDIO_PLAYER_PURE_VIRTUAL, bool)

  // Each posts one event with this player's id to the handler (nothing without a handler).
  void notifyBuffered(int32_t ms);
  // The duration goes with the event; the position is read through the shared value.
  void notifyCanPlay(int32_t durationMs);
  void notifyEnded();
  // The code travels in 16 bits: a code outside [-32768, 32767] is clamped to that range.
  void notifyError(int32_t code, const std::string& message);
  void notifyPause();
  void notifyPlay();
  void notifySeeking();
  void notifySeeked();
  void notifyStop();
  void notifyWaiting();

  uint32_t currentTime() const;
  void setCurrentTime(uint32_t ms);

  uint32_t playerId() const { return _playerId; }
  MessageHandler* handler() const { return _handler; }
  // Unique among the real players of the process (from 1): tells the current one of a proxy
  // from one it has replaced.
  uint64_t serial() const { return _serial; }

 private:
  void _post(uint16_t what);

  MessageHandler* _handler;  // not owned
  uint32_t _playerId;
  uint64_t _serial;
  std::shared_ptr<PlaybackPosition> _position;
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_AUDIO_PLAYER_H
