// The audio thread's player for one script player: remembers what the script set (auto-play,
// loop, volume, start time, source) and, for each source, picks the real player that plays it:
// the own RuntimePlayer for local files, the host's platform player for network streams and for
// whatever the own player refuses or gives up on.
//   auto p = std::make_unique<MediaPlayerProxy>(id, audioHandler, cache, position);  // message 2
//   p->setSrc("http://host/a.wav");  p->play();
// Audio thread only. Owns its real player (at most one exists); not the handler or the cache.
#ifndef VANTRI_AUDIO_MEDIA_PLAYER_PROXY_H
#define VANTRI_AUDIO_MEDIA_PLAYER_PROXY_H

#include <cstdint>
#include <memory>
#include <string>

#include "audio/MediaPlayer.h"

class MessageHandler;

namespace vantri {
namespace audio {

class AudioPlayer;
class PCMCache;
class PlatformPlayer;
class RuntimePlayer;

class MediaPlayerProxy : public MediaPlayer {
 public:
  enum Mode : int32_t { MODE_NONE = 0, MODE_RUNTIME = 1, MODE_PLATFORM = 2 };

  MediaPlayerProxy(uint32_t playerId, MessageHandler* handler, PCMCache* cache,
                   std::shared_ptr<PlaybackPosition> position);
  ~MediaPlayerProxy() override;

  VANTRI_AUDIO_PLAYER_OPERATIONS(VANTRI_AUDIO_PLAYER_OVERRIDE, void)

  int32_t mode() const { return _mode; }
  const std::string& source() const { return _source; }
  RuntimePlayer* runtimePlayer() const { return _runtimePlayer.get(); }
  PlatformPlayer* platformPlayer() const { return _platformPlayer.get(); }
  // The serial of the real player now playing, 0 when there is none.
  uint64_t activeSerial() const;

 private:
  AudioPlayer* _active() const;
  void _releasePlayers();
  // A platform player for the stored source; false (after an error event) when none can be made.
  bool _makePlatformPlayer();
  // The runtime player gave up on an accepted source: the platform player takes it over.
  static void _fallback(void* context, bool playNow);

  bool _autoPlay = false;
  bool _loop = false;
  float _volume = 1.0f;
  MessageHandler* _handler;  // not owned
  PCMCache* _cache;          // not owned
  uint32_t _playerId;
  int32_t _startTime = 0;
  std::unique_ptr<PlatformPlayer> _platformPlayer;
  std::unique_ptr<RuntimePlayer> _runtimePlayer;
  std::string _source;
  int32_t _seekPosition = 0;  // the last seek (kept, not read)
  int32_t _mode = MODE_NONE;
  std::shared_ptr<PlaybackPosition> _position;  // given to each real player
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_MEDIA_PLAYER_PROXY_H
