// The player interface shared by the script side (MediaPlayerHandler, which turns each call
// into a message) and the audio thread (MediaPlayerProxy, which carries it out), and the
// playing position that links the two.
//   player->onCanPlay = [] { ... };        // the nine event callbacks, empty by default
//   player->setSrc("music/a.mp3");  player->play();
// A MediaPlayer is used on one thread only: the handler on the script thread, the proxy on the
// audio thread. Copying is deleted; each player is owned by whoever created it.
#ifndef VANTRI_AUDIO_MEDIA_PLAYER_H
#define VANTRI_AUDIO_MEDIA_PLAYER_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// The operations of every player, in one list: the script side's MediaPlayer (the handler and
// the audio thread's proxy) and the real players the proxy forwards them to (AudioPlayer: the
// own RuntimePlayer and the host's PlatformPlayer). A row: the result, the name and the
// parameters. setSrc's result is the list's second parameter: void for a MediaPlayer, bool for
// a real player (false: it cannot play the source).
//   class MyPlayer : public AudioPlayer {
//     VANTRI_AUDIO_PLAYER_OPERATIONS(VANTRI_AUDIO_PLAYER_OVERRIDE, bool)   // declares them all
//   };
#define VANTRI_AUDIO_PLAYER_OPERATIONS(OP, SET_SRC_RESULT) \
  OP(void, destroy, ())                                    \
  OP(void, pause, (bool byUser))                           \
  OP(bool, play, ())                                       \
  OP(void, resume, ())                                     \
  OP(void, seek, (int32_t ms))                             \
  OP(void, setAutoPlay, (bool autoPlay))                   \
  OP(void, setLoop, (bool loop))                           \
  OP(SET_SRC_RESULT, setSrc, (const std::string& src))     \
  OP(void, setStartTime, (int32_t ms))                     \
  OP(void, setVolume, (float volume))                      \
  OP(void, stop, ())
#define VANTRI_AUDIO_PLAYER_PURE_VIRTUAL(result, name, parameters) virtual result name parameters = 0;
#define VANTRI_AUDIO_PLAYER_OVERRIDE(result, name, parameters) result name parameters override;

namespace vantri {
namespace audio {

// The playing position of one script player in ms. The handler makes it; its proxy and the
// proxy's real players hold shares and write it (the audio thread, the host's threads, the
// output's callback thread); the script thread reads it. It outlives every real player that
// feeds it, so a reader never follows a player that the audio thread has deleted.
struct PlaybackPosition {
  std::atomic<uint32_t> ms{0};
};

class MediaPlayer {
 public:
  MediaPlayer() = default;
  virtual ~MediaPlayer();
  MediaPlayer(const MediaPlayer&) = delete;
  MediaPlayer& operator=(const MediaPlayer&) = delete;

  VANTRI_AUDIO_PLAYER_OPERATIONS(VANTRI_AUDIO_PLAYER_PURE_VIRTUAL, void)

  std::function<void(int32_t code, const std::string& message)> onError;
  std::function<void()> onCanPlay;
  std::function<void()> onEnded;
  std::function<void()> onPause;
  std::function<void()> onPlay;
  std::function<void()> onSeeking;
  std::function<void()> onSeeked;
  std::function<void()> onStop;
  std::function<void()> onWaiting;
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_MEDIA_PLAYER_H
