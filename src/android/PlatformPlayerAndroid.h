// The host's platform player: drives one object of the host class
// com/vantri/game/ModuleRuntimeAudioJNI, which fetches and plays a source and answers through
// the class's natives.
//   PlatformPlayerAndroid::cacheHostMethods(env, cls);   // NativeInit: ids, then the factory
//   PlatformPlayer* p = PlatformPlayer::create(id, handler, position);   // audio thread
//   PlatformPlayerAndroid::withHandle(handle, [&](PlatformPlayerAndroid& p) { p.onReadyToPlay(ms); });
// The host object gets a registry number, never the player's address; a host answer with an
// unknown or stale number (its host object removed) is dropped. The operations and the host
// calls run on the audio thread with its JNI environment; the answers run on the host's threads
// under the registry's lock and only post events and write the atomics. Owns the global
// reference to its host object.
#ifndef VANTRI_ANDROID_PLATFORM_PLAYER_ANDROID_H
#define VANTRI_ANDROID_PLATFORM_PLAYER_ANDROID_H

#include <jni.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audio/PlatformPlayer.h"

class PlatformPlayerAndroid : public vantri::audio::PlatformPlayer {
 public:
  // Caches the host class's method identifiers and installs create as the platform players'
  // factory.
  static void cacheHostMethods(JNIEnv* env, jclass cls);
  // Null when the host class is not ready or gives no player.
  static vantri::audio::PlatformPlayer* create(uint32_t playerId, MessageHandler* handler,
                                               std::shared_ptr<vantri::audio::PlaybackPosition> position);
  // Runs fn with the player whose host object holds `handle`; false when none does.
  static bool withHandle(jlong handle, const std::function<void(PlatformPlayerAndroid&)>& fn);

  ~PlatformPlayerAndroid() override;

  VANTRI_AUDIO_PLAYER_OPERATIONS(VANTRI_AUDIO_PLAYER_OVERRIDE, bool)

  // The host's answers.
  void onReadyToPlay(int32_t durationMs);
  void onBufferUpdate(int32_t percent);
  void onUpdateCurrentTime(int32_t ms);
  int32_t duration() const { return _duration.load(std::memory_order_relaxed); }

 private:
  PlatformPlayerAndroid(uint32_t playerId, MessageHandler* handler,
                        std::shared_ptr<vantri::audio::PlaybackPosition> position, JNIEnv* env);
  // A new registry number and host object for it; false when the host gives none.
  bool _attachHost();
  // Forgets the number (later answers are dropped), then _removeAudio and the reference.
  void _detachHost();
  // One void call of the host object, when it has one, of the method in row `method` of the
  // host class's table (the .cpp's); its exception is logged and cleared.
  void _callHost(int method, ...);

  std::atomic<int32_t> _duration{0};
  float _volume = 1.0f;
  bool _loop = false;
  bool _autoPlay = false;
  bool _playing = false;
  JNIEnv* _env;             // the audio thread's
  jobject _host = nullptr;  // global reference; null after destroy
  uint64_t _handle = 0;     // the host object's registry number, 0 without one
};

#endif  // VANTRI_ANDROID_PLATFORM_PLAYER_ANDROID_H
