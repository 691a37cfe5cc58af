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

  virtual void destroy() = 0;
  virtual void pause(bool byUser) = 0;
  virtual bool play() = 0;
  virtual void resume() = 0;
  virtual void seek(int32_t ms) = 0;
  virtual void setAutoPlay(bool autoPlay) = 0;
  virtual void setLoop(bool loop) = 0;
  virtual void setSrc(const std::string& src) = 0;
  virtual void setStartTime(int32_t ms) = 0;
  virtual void setVolume(float volume) = 0;
  virtual void stop() = 0;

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
