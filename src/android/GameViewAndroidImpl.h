// The native side of the host's game view (com/vantri/game/GameViewJNI): the view size, the
// surface handed to the game's graphic context, touch events as one message for the game's
// script thread, and the host's report after every presented frame.
//   GameViewAndroidImpl* view = new GameViewAndroidImpl(gs);   // nativeConstruct; gs->gameView()
//   jlong value = view->handle();                  // what the host holds; fromHandle looks it up
//   view->surfaceChanged(window, 1280, 720);       // the context keeps its own window reference
//   view->registerRenderCallback(true);            // _onFinishDrawing(frames) after each present
//   delete view;                                   // nativeDestruct
// The view belongs to the host from nativeConstruct to nativeDestruct; it reaches its game
// system only through the game system's handle, so a view outliving its game touches nothing.
// Everything runs on the main thread but touchMessage and postTouch, which any thread may call.
// Owns its callback handler (on the registering thread's looper) and its host object's global
// reference.
#ifndef VANTRI_ANDROID_GAME_VIEW_ANDROID_IMPL_H
#define VANTRI_ANDROID_GAME_VIEW_ANDROID_IMPL_H

#include <android/native_window.h>
#include <jni.h>
#include <uv.h>

#include <cstdint>
#include <vector>

#include "android/GameSystemAndroidImpl.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageHandler.h"

class GraphicContext;

class GameViewAndroid : public GameView {
 public:
  using GameView::GameView;
};

class GameViewAndroidImpl : public GameViewAndroid {
 public:
  // The end-frame report's receiver on the registering thread: _onFinishDrawing(frames).
  class _CallbackHandler : public MessageHandler {
   public:
    _CallbackHandler(MessageLooper* looper, jobject hostView) : MessageHandler(looper), hostView(hostView) {}
    void handleMessage(Message& msg) override;
    jobject hostView;  // the view's global reference (not owned here)
  };

  // The identifier of GameViewJNI._onFinishDrawing, cached by NativeInit.
  static void cacheHostMethods(JNIEnv* env, jclass cls);
  // Builds the touch message: the first `count` identifiers, the positions by plane (all x,
  // then all y, then all forces) and the changed flag of each touch whose identifier is among
  // `changed`.
  static Message touchMessage(int32_t action, int32_t count, const int32_t* ids, const float* positions,
                              const std::vector<int32_t>& changed);

  // Registers itself with the game system (setGameView).
  explicit GameViewAndroidImpl(GameSystemAndroidImpl* gameSystem);
  ~GameViewAndroidImpl() override;
  GameViewAndroidImpl(const GameViewAndroidImpl&) = delete;
  GameViewAndroidImpl& operator=(const GameViewAndroidImpl&) = delete;

  // A number for the host (from 1, never reused) and its look-up: null when unknown or gone.
  jlong handle() const { return _handle; }
  static GameViewAndroidImpl* fromHandle(jlong handle);

  void setHostView(JNIEnv* env, jobject view);  // null deletes the reference
  void setSize(int32_t width, int32_t height);
  // Takes over the reference `window` holds (or null) and hands it to the graphic context.
  void surfaceChanged(ANativeWindow* window, int32_t width, int32_t height);
  void surfaceDestroyed();
  void registerRenderCallback(bool enable);
  // Posts the message to the game's script thread, whatever the game state.
  void postTouch(Message&& msg);
  // The graphic context's end-frame callback.
  void onFrameEnd(uint64_t frames, uint32_t nativeCalls);

  // The window the view holds a reference to (the context's current one), or null.
  ANativeWindow* heldWindow() const { return _window; }

 private:
  // The game system of the view, held for the caller's statement or scope.
  GameSystemAndroidImpl::Use _gameSystem() const;
  // gs's graphic context, good while gs is held; null for none.
  static GraphicContext* _graphicContext(const GameSystemAndroidImpl::Use& gs);

  jlong _handle = 0;
  jlong _gameHandle = 0;
  jobject _hostView = nullptr;                   // global reference
  _CallbackHandler* _callbackHandler = nullptr;  // owned
  uv_thread_t _registeringThread{};
  ANativeWindow* _window = nullptr;  // the reference taken at the last surface change
};

#endif  // VANTRI_ANDROID_GAME_VIEW_ANDROID_IMPL_H
