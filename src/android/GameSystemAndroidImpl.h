// The Android game system behind the host's GameSystemJNI: reports every game-state step to the
// host, answers the main-thread messages the runtime sends to the host, and keeps the global
// references of the host objects.
//   auto gs = std::make_unique<GameSystemAndroidImpl>(env, packagePath, options);  // nativeConstruct
//   return gs.release()->handle();           // the host owns it by its handle until nativeDestruct
//   auto gs = GameSystemAndroidImpl::fromHandle(handle);   // any other native, on any thread
//   if (gs) gs->setHostObject(env, thiz);                   // nativeCreate
//   delete GameSystemAndroidImpl::take(handle);             // nativeDestruct
// Main thread only, but the console sink, which the script threads call (under the game
// system's console mutex). Owns its global references (each deleted exactly once).
#ifndef VANTRI_ANDROID_GAME_SYSTEM_ANDROID_IMPL_H
#define VANTRI_ANDROID_GAME_SYSTEM_ANDROID_IMPL_H

#include <jni.h>

#include <string>

#include "runtime/game/GameSystem.h"

// The host object slots: global references, null until their class's nativeCreate.
class GameSystemAndroid : public GameSystem {
 public:
  struct HostObjects {
    jobject accelerometer = nullptr;
    jobject appLevelEvent = nullptr;
    jobject clipboard = nullptr;
    jobject context = nullptr;  // the Android Context given to nativeConstruct
    jobject compass = nullptr;
    jobject customCommand = nullptr;
    jobject debuggable = nullptr;
    jobject deviceOrientation = nullptr;
    jobject gameSystem = nullptr;  // the GameSystemJNI instance of nativeCreate
    jobject httpClient = nullptr;
    jobject keyboard = nullptr;
    jobject localStorage = nullptr;
    jobject location = nullptr;
    jobject networkState = nullptr;
    jobject permission = nullptr;
    jobject subpackage = nullptr;
    jobject systemInfo = nullptr;
    jobject screen = nullptr;
    jobject audioSession = nullptr;
  };
  HostObjects host;
  std::string appPackagePath;
};

class GameSystemAndroidImpl : public GameSystemAndroid {
 public:
  // The method identifiers of the host class, cached by GameSystemJNI.NativeInit.
  static void cacheHostMethods(JNIEnv* env, jclass gameSystemJniClass);

  GameSystemAndroidImpl(JNIEnv* env, const std::string& packagePath, jobjectArray options);
  // A game system over an environment its caller already filled (no host launch options): the
  // script thread starts after the environment is in place, so it never reads a half-set one.
  explicit GameSystemAndroidImpl(const GameEnv& given);
  ~GameSystemAndroidImpl() override;

  // A use of a live game system, found by its handle: while a use is held on one thread, the
  // game system's destruction on another waits for it to end (host threads call natives while
  // the main thread may be destroying the game). Empty when the handle names no live game
  // system. Only a named use hands out its pointer: a temporary's would outlive it (write
  // fromHandle(h).get() where the use ends with the statement). Move-only; it stays on the
  // thread that made it.
  class Use {
   public:
    Use() = default;
    ~Use();
    Use(Use&& other) noexcept : _gs(other._gs) { other._gs = nullptr; }
    Use& operator=(Use&& other) noexcept;
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    GameSystemAndroidImpl* get() const { return _gs; }
    GameSystemAndroidImpl* operator->() const { return _gs; }
    explicit operator bool() const { return _gs != nullptr; }
    operator GameSystemAndroidImpl*() const& { return _gs; }
    operator GameSystemAndroidImpl*() const&& = delete;

   private:
    friend class GameSystemAndroidImpl;
    explicit Use(GameSystemAndroidImpl* gs);
    GameSystemAndroidImpl* _gs = nullptr;
  };

  // The number the host holds for this game system (from 1, never reused), and its look-up,
  // the one road from any native's handle to its game system (the handle is never taken for an
  // address): an unknown handle, or one whose game system is gone, gives an empty use.
  jlong handle() const { return _handle; }
  static Use fromHandle(jlong handle);
  // Takes the game system of `handle` out of the look-up (later ones find none; of two callers
  // only one gets it) and hands it to the caller to delete: nativeDestruct. Null when none.
  // Deleting waits for the uses other threads still hold.
  static GameSystemAndroidImpl* take(jlong handle);

  void handleMessage(Message& msg) override;
  void queryExit(const std::string& text) override;
  AssetsBundle* openAppPackageBundle(uv_loop_s* loop, const Path& folder) override;

  // Replaces the game-system host object with a global reference of `obj` (null releases).
  void setHostObject(JNIEnv* env, jobject obj);
  void releaseHostObject(JNIEnv* env) { setHostObject(env, nullptr); }
  bool deferredReport() const { return _deferredReport; }

 protected:
  void _onCreated() override;
  void _onDestroyed() override;
  void _onPlayed() override;
  void _onPaused() override;
  void _onStarted() override;
  void _onStopped() override;
  bool _canCreate() override;
  bool _canDestroy() override;
  bool _canPlay() override;
  bool _canPause() override;
  bool _canStart() override;
  bool _canStop() override;

 private:
  // Registers the handle and starts the script thread and the graphic context over env().
  void start();
  void reportPre(int state);
  void reportChanged(int state);
  void reportFailure(int state, const char* text);
  // Makes the host object the sink of the game's console lines (when the host takes them).
  void setConsoleHost(JNIEnv* env, jobject obj);
  jlong _handle = 0;
  bool _deferredReport = false;
  jobject _pendingReportObject = nullptr;  // the host object of a destroy whose report waits
  jobject _consoleHost = nullptr;          // the console sink's host object, kept to the end
};

#endif  // VANTRI_ANDROID_GAME_SYSTEM_ANDROID_IMPL_H
