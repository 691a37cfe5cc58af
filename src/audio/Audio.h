// The audio engine of one game: the audio thread on which every player lives, the decoded-PCM
// cache the players share, and the game-wide volume factor.
//   Audio audio;                                    // starts the audio thread (RuntimeGame's ctor)
//   audio.ensureCallbackHandler();                  // script thread, at the binding's registration
//   MediaPlayerHandler* h = audio.createPlayer();   // ids 1, 2, ... never reused
//   h->setSrc(src);  h->play();                     // each call is a message to the audio thread
//   audio.destroyPlayer(h);                         // the script object's finaliser
//   audio.clearCache();                             // the decoded PCM kept so far is freed
//   audio.clearPlayers();                           // the engine's post-clean-up: every player gone
// Every operation but the constructor and destructor runs on the game's script thread; the
// constructor and destructor run on the thread that makes and deletes the game's runtime.
// Owns the audio thread (and through it every real player), the callback handler and the cache;
// not the MediaPlayerHandlers, which their script objects own.
#ifndef VANTRI_AUDIO_AUDIO_H
#define VANTRI_AUDIO_AUDIO_H

#include <uv.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "runtime/game/RuntimeAudio.h"
#include "runtime/message/MessageHandler.h"

class MessageLooper;

namespace vantri {
namespace audio {

class MediaPlayerHandler;
class PCMCache;
class _AudioMessageHandler;

class Audio : public RuntimeAudio {
 public:
  // How the audio thread is started: uv_thread_create, or a test's start that fails.
  using ThreadStart = int (*)(uv_thread_t* thread, uv_thread_cb body, void* arg);

  // Returns once the audio thread can receive messages; when it cannot be started, logs
  // "create audio thread error" and the engine has no audio thread (calls then post nothing).
  Audio();
  explicit Audio(ThreadStart start);
  // Ends and joins the audio thread (deleting any player left on it), then deletes the callback
  // handler and the cache.
  ~Audio() override;

  void ensureCallbackHandler();
  // Never fails; without an audio thread the handler's calls are dropped.
  MediaPlayerHandler* createPlayer();
  void destroyPlayer(MediaPlayerHandler* handler);
  void pauseAll();
  void resumeAll();
  // Refuses a factor outside [0, 1] with "invalid value for volume factor".
  void setVolumeFactor(float factor);
  float volumeFactor() const { return _volumeFactor; }
  // Deletes every player on the audio thread and waits for it, then deletes the callback
  // handler.
  void clearPlayers();
  // Frees the PCM cache's memory, on the audio thread, and waits for it: the players keep
  // copies of what they have queued, so nothing they play is lost. Nothing in the system calls
  // it.
  void clearCache();
  // The bytes the cache has allocated (tests: read while the audio thread is idle).
  uint32_t cacheBytes() const;

  bool hasThread() const { return _thread != nullptr; }
  // The audio thread's handler, or null without a thread.
  MessageHandler* audioHandler() const;
  // The script thread's handler of the player events, or null before ensureCallbackHandler.
  MessageHandler* callbackHandler() const;
  size_t livePlayers() const;

  class _AudioCallbackHandler;

 private:
  struct _ThreadRecord;
  static void _threadMain(void* record);
  void _postToThread(Message&& msg);

  std::unique_ptr<_ThreadRecord> _thread;         // null when the thread could not be started
  _AudioMessageHandler* _audioHandler = nullptr;  // the thread's; valid while _thread is set
  std::unique_ptr<_AudioCallbackHandler> _callbackHandler;
  std::unique_ptr<PCMCache> _cache;
  float _volumeFactor = 1.0f;
};

// Script thread: hands each player event to its MediaPlayerHandler, found by the player id; an
// event for a player whose handler is gone is dropped. Owned by the Audio.
class Audio::_AudioCallbackHandler : public MessageHandler {
 public:
  explicit _AudioCallbackHandler(MessageLooper* looper) : MessageHandler(looper) { _handlers.max_load_factor(1.0f); }
  void handleMessage(Message& msg) override;

 private:
  friend class Audio;
  uint32_t _idCounter = 0;
  std::unordered_map<uint32_t, MediaPlayerHandler*> _handlers;  // not owned
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_AUDIO_H
