#include "android/GameViewAndroidImpl.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "android/GameSystemAndroidImpl.h"
#include "graphics/GraphicContext.h"
#include "runtime/message/MessageIds.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/message/TouchRecords.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_game_view";
constexpr const char* kCallbackName = "rt_game_view";

enum Method { kOnFinishDrawing, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_onFinishDrawing", "(J)V"},
};
JniMethodTable<kMethodCount> g_methods("com/vantri/game/GameViewJNI", "GameViewJNI", kRows);

std::mutex g_registryMutex;
jlong g_lastHandle = 0;
std::unordered_map<jlong, GameViewAndroidImpl*>& registry() {
  static auto* r = new std::unordered_map<jlong, GameViewAndroidImpl*>();
  return *r;
}

}  // namespace

void GameViewAndroidImpl::cacheHostMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

Message GameViewAndroidImpl::touchMessage(int32_t action, int32_t count, const int32_t* ids, const float* positions,
                                          const std::vector<int32_t>& changed) {
  Message msg(message_id::kTouch, static_cast<uint16_t>(action), static_cast<uint32_t>(count));
  if (count <= 0) return msg;
  msg.data.reserve(static_cast<size_t>(count) * kTouchRecordSize);
  for (int32_t i = 0; i < count; ++i) {
    TouchRecord r;
    r.identifier = ids[i];
    r.x = positions[i];
    r.y = positions[count + i];
    r.force = positions[2 * static_cast<int64_t>(count) + i];
    r.changed = std::find(changed.begin(), changed.end(), ids[i]) != changed.end();
    touch_record_append(msg.data, r);
  }
  return msg;
}

GameViewAndroidImpl::GameViewAndroidImpl(GameSystemAndroidImpl* gameSystem)
    : GameViewAndroid(gameSystem), _gameHandle(gameSystem != nullptr ? gameSystem->handle() : 0) {
  {
    std::lock_guard<std::mutex> lock(g_registryMutex);
    _handle = ++g_lastHandle;
    registry().emplace(_handle, this);
  }
  if (gameSystem != nullptr) gameSystem->setGameView(this);
}

GameViewAndroidImpl::~GameViewAndroidImpl() {
  {
    std::lock_guard<std::mutex> lock(g_registryMutex);
    registry().erase(_handle);
  }
  // Nothing of the game may call this view once it is gone.
  if (auto gs = _gameSystem()) {
    if (GraphicContext* gc = gs->graphicContext()) gc->removeEndFrameCallback(kCallbackName);
    if (gs->gameView() == this) gs->setGameView(nullptr);
  }
  delete _callbackHandler;
  if (JNIEnv* env = _hostView != nullptr ? JniHelper::getEnv() : nullptr) env->DeleteGlobalRef(_hostView);
  if (_window != nullptr) ANativeWindow_release(_window);
}

GameViewAndroidImpl* GameViewAndroidImpl::fromHandle(jlong handle) {
  std::lock_guard<std::mutex> lock(g_registryMutex);
  auto it = registry().find(handle);
  return it == registry().end() ? nullptr : it->second;
}

GameSystemAndroidImpl::Use GameViewAndroidImpl::_gameSystem() const {
  return GameSystemAndroidImpl::fromHandle(_gameHandle);
}

GraphicContext* GameViewAndroidImpl::_graphicContext(const GameSystemAndroidImpl::Use& gs) {
  return gs ? gs->graphicContext() : nullptr;
}

void GameViewAndroidImpl::setHostView(JNIEnv* env, jobject view) {
  if (_hostView != nullptr) env->DeleteGlobalRef(_hostView);
  _hostView = view != nullptr ? env->NewGlobalRef(view) : nullptr;
  if (_callbackHandler != nullptr) _callbackHandler->hostView = _hostView;
}

void GameViewAndroidImpl::setSize(int32_t w, int32_t h) {
  width.store(w, std::memory_order_relaxed);
  height.store(h, std::memory_order_relaxed);
}

void GameViewAndroidImpl::surfaceChanged(ANativeWindow* window, int32_t w, int32_t h) {
  setSize(w, h);
  ANativeWindow* previous = _window;
  _window = window;
  auto gs = _gameSystem();
  if (GraphicContext* gc = _graphicContext(gs)) gc->setSurface(window, w, h);
  if (previous != nullptr) ANativeWindow_release(previous);
}

void GameViewAndroidImpl::surfaceDestroyed() {
  if (_window != nullptr) ANativeWindow_release(_window);
  _window = nullptr;
  auto gs = _gameSystem();
  if (GraphicContext* gc = _graphicContext(gs)) gc->setSurface(nullptr, gc->getWidth(), gc->getHeight());
}

void GameViewAndroidImpl::registerRenderCallback(bool enable) {
  if (_callbackHandler == nullptr) {
    MessageLooper* looper = MessageLooper::current();
    if (looper == nullptr) {
      rt_log(RT_LOG_ERROR, kTag, "render callback registered on a thread without a looper");
      return;
    }
    _registeringThread = uv_thread_self();
    _callbackHandler = new _CallbackHandler(looper, _hostView);
  }
  auto gs = _gameSystem();
  GraphicContext* gc = _graphicContext(gs);
  if (gc == nullptr) return;
  if (enable) {
    gc->addEndFrameCallback(kCallbackName,
                            [this](unsigned long frames, unsigned int calls) { onFrameEnd(frames, calls); });
  } else {
    gc->removeEndFrameCallback(kCallbackName);
  }
}

void GameViewAndroidImpl::postTouch(Message&& msg) {
  if (auto gs = _gameSystem()) gs->postMessage(1, std::move(msg));
}

void GameViewAndroidImpl::onFrameEnd(uint64_t frames, uint32_t) {
  if (_callbackHandler == nullptr) return;
  Message msg(0, 0, static_cast<uint32_t>(frames),
              static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(frames >> 32))));
  uv_thread_t self = uv_thread_self();
  if (uv_thread_equal(&self, &_registeringThread)) {
    _callbackHandler->handleMessage(msg);
  } else {
    _callbackHandler->post(std::move(msg));
  }
}

void GameViewAndroidImpl::_CallbackHandler::handleMessage(Message& msg) {
  const JniMethod finishDrawing = g_methods[kOnFinishDrawing];
  if (msg.what != 0 || hostView == nullptr || !finishDrawing) return;
  JNIEnv* env = JniHelper::getEnv();
  if (env == nullptr) return;
  const jlong frames = static_cast<jlong>(static_cast<uint64_t>(msg.arg2) | ((msg.arg3 & 0xffffffffull) << 32));
  finishDrawing.callVoid(env, hostView, frames);
}
