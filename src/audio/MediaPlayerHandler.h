// The script side of one player: every MediaPlayer call becomes one message to the audio
// thread's handler, and the events that come back (through Audio::_AudioCallbackHandler) update
// its duration, buffered time and seeking flag before its callbacks run.
//   MediaPlayerHandler* h = audio->createPlayer();   // only Audio makes them
//   h->onEnded = [] { ... };
//   h->setSrc(path);  h->play();  h->currentTime();
//   audio->destroyPlayer(h);                         // deletes it
// Script thread only (the playing position is the one value other threads write). Owned by the
// finaliser of its InnerAudioContext script object, which hands it to Audio::destroyPlayer.
#ifndef VANTRI_AUDIO_MEDIA_PLAYER_HANDLER_H
#define VANTRI_AUDIO_MEDIA_PLAYER_HANDLER_H

#include <cstdint>
#include <memory>
#include <string>

#include "audio/MediaPlayer.h"

class MessageHandler;

namespace vantri {
namespace audio {

class Audio;

class MediaPlayerHandler : public MediaPlayer {
 public:
  ~MediaPlayerHandler() override;

  VANTRI_AUDIO_PLAYER_OPERATIONS(VANTRI_AUDIO_PLAYER_OVERRIDE, void)

  // A source refused before it reaches the audio thread: the player drops what it was playing
  // and its script side receives one error event with this code and text, on a later turn.
  void failSource(int32_t code, const std::string& message);

  // The seek target while seeking, else the real player's position once a can-play event has
  // come, else 0.
  uint32_t currentTime() const;
  int32_t duration() const { return _duration; }
  int32_t buffered() const { return _buffered; }
  bool seeking() const { return _seeking; }
  float volume() const { return _volume; }
  uint32_t playerId() const { return _playerId; }
  void clearSeeking() { _seeking = false; }

 private:
  friend class Audio;
  // `target` is the audio thread's handler, null when the engine has no audio thread (every
  // call is then dropped).
  MediaPlayerHandler(Audio* engine, MessageHandler* target, uint32_t playerId);
  void _post(uint16_t what, uint64_t arg3 = 0, uint16_t arg1 = 0);
  void _postVolume(float effective);
  // Events from the audio thread, through the callback handler.
  void _onBuffered(int32_t ms) { _buffered = ms; }
  void _onCanPlay(int32_t durationMs);
  void _onSeeked() { _seeking = false; }

  bool _seeking = false;
  bool _canPlaySeen = false;                    // a can-play event has come
  std::shared_ptr<PlaybackPosition> _position;  // shared with the audio thread's players
  int32_t _duration = 0;
  int32_t _buffered = 0;
  int32_t _seekTarget = 0;
  float _volume = 1.0f;
  MessageHandler* _target;  // not owned
  Audio* _engine;           // not owned; null once this handler is being deleted
  uint32_t _playerId;
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_MEDIA_PLAYER_HANDLER_H
