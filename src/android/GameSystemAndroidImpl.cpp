#include "android/GameSystemAndroidImpl.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "android/AppPackageBundle.h"
#include "android/CustomCommand.h"
#include "android/LaunchOptions.h"
#include "android/module/DeviceModule.h"
#include "graphics/GraphicContextEGLAndroid.h"
#include "runtime/game/RuntimeGame.h"
#include "runtime/message/MessageIds.h"
#include "runtime/path/Path.h"
#include "runtime/vm/JSVM.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"
#include "scripting/jni/jni_string.h"
#include "scripting/utils/rt_log.h"

namespace {

enum Method {
  kPreStateChanged,
  kStateChanged,
  kStateChangeFailure,
  kQueryExit,
  kFatalError,
  kConsoleMessage,
  kScriptError,
  kMethodCount
};
constexpr JniMethodRow kRows[] = {
    {"_onPreStateChanged", "(I)V"},
    {"_onStateChanged", "(I)V"},
    {"_onStateChangeFailure", "(ILjava/lang/String;)V"},
    {"_onJniGameQueryExit", "(Ljava/lang/String;)V"},
    {"_onFatalError", "(Ljava/lang/String;)V"},
    // Optional: a host without it leaves the console lines to the log.
    {"_onConsoleMessage", "(ILjava/lang/String;Ljava/lang/String;)Z", JniMethodRow::kInstance, nullptr,
     JniMethodRow::kOptional},
    // Optional: a host without it has the log.
    {"_onEntryScriptError", "(Ljava/lang/String;)V", JniMethodRow::kInstance, nullptr, JniMethodRow::kOptional},
};
// Reported under the methods' names.
JniMethodTable<kMethodCount> g_methods("com/vantri/game/GameSystemJNI", nullptr, kRows);

// Console sources the host is told.
constexpr jint kConsoleGame = 0;
constexpr jint kConsoleWorker = 1;

}  // namespace

void GameSystemAndroidImpl::cacheHostMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

namespace {

// The live game systems by the handle the host holds; the uses of them (GameSystemAndroidImpl::
// Use) are counted under the same mutex, and their ends are announced on g_useEnded.
std::mutex g_registryMutex;
std::condition_variable g_useEnded;
jlong g_lastHandle = 0;
std::unordered_map<jlong, GameSystemAndroidImpl*>& registry() {
  static auto* r = new std::unordered_map<jlong, GameSystemAndroidImpl*>();
  return *r;
}

// The live uses by game system, on every thread (under g_registryMutex), and the ones this
// thread holds: a destruction waits only for other threads' (a native that ends its own game
// system must not wait for itself), and a use of this thread whose game system ended under it
// touches nothing at its end.
std::unordered_map<const GameSystemAndroidImpl*, size_t>& useCounts() {
  static auto* counts = new std::unordered_map<const GameSystemAndroidImpl*, size_t>();
  return *counts;
}
thread_local std::vector<const GameSystemAndroidImpl*> t_uses;

size_t usesOnThisThread(const GameSystemAndroidImpl* gs) {
  return static_cast<size_t>(std::count(t_uses.begin(), t_uses.end(), gs));
}

}  // namespace

GameSystemAndroidImpl::Use::Use(GameSystemAndroidImpl* gs) : _gs(gs) {
  // Under g_registryMutex (fromHandle).
  ++useCounts()[_gs];
  t_uses.push_back(_gs);
}

GameSystemAndroidImpl::Use::~Use() {
  if (_gs == nullptr) return;
  auto it = std::find(t_uses.begin(), t_uses.end(), _gs);
  if (it == t_uses.end()) return;  // its game system was deleted on this thread meanwhile
  t_uses.erase(it);
  std::lock_guard<std::mutex> lock(g_registryMutex);
  auto count = useCounts().find(_gs);
  if (count != useCounts().end() && --count->second == 0) useCounts().erase(count);
  g_useEnded.notify_all();
}

GameSystemAndroidImpl::Use& GameSystemAndroidImpl::Use::operator=(Use&& other) noexcept {
  if (this != &other) {
    Use old(std::move(*this));
    _gs = other._gs;
    other._gs = nullptr;
  }
  return *this;
}

GameSystemAndroidImpl::Use GameSystemAndroidImpl::fromHandle(jlong handle) {
  std::lock_guard<std::mutex> lock(g_registryMutex);
  auto it = registry().find(handle);
  return it == registry().end() ? Use() : Use(it->second);
}

GameSystemAndroidImpl* GameSystemAndroidImpl::take(jlong handle) {
  std::lock_guard<std::mutex> lock(g_registryMutex);
  auto it = registry().find(handle);
  if (it == registry().end()) return nullptr;
  GameSystemAndroidImpl* gs = it->second;
  registry().erase(it);
  return gs;
}

GameSystemAndroidImpl::GameSystemAndroidImpl(JNIEnv* env, const std::string& packagePath, jobjectArray options) {
  appPackagePath = packagePath;
  if (env != nullptr && options != nullptr) parseLaunchOptions(env, options, this->env());
  start();
}

GameSystemAndroidImpl::GameSystemAndroidImpl(const GameEnv& given) {
  this->env() = given;
  start();
}

void GameSystemAndroidImpl::start() {
  {
    std::lock_guard<std::mutex> lock(g_registryMutex);
    _handle = ++g_lastHandle;
    registry().emplace(_handle, this);
  }
  JSVM* vm = JSVM::create(runtime());
  if (vm == nullptr) {
    dropRuntime();  // deleted by the failed create
    rt_log(RT_LOG_ERROR, "rt_game_system_android", "fail to start the game's script thread");
  }
  setJSVM(vm);
  MessageHandler* gameHandler = vm != nullptr ? runtime()->getMessageHandler() : nullptr;
  setGraphicContext(new GraphicContextEGLAndroid(this, gameHandler), &GraphicContext::kGameSystemHooks);
}

GameSystemAndroidImpl::~GameSystemAndroidImpl() {
  {
    // No new use from here on; the ones other threads hold end before anything goes.
    std::unique_lock<std::mutex> lock(g_registryMutex);
    auto it = registry().find(_handle);
    if (it != registry().end() && it->second == this) registry().erase(it);
    const size_t own = usesOnThisThread(this);
    const auto others = [this, own] {
      auto count = useCounts().find(this);
      return count == useCounts().end() || count->second <= own ? 0 : count->second - own;
    };
    if (others() > 0) {
      rt_log(RT_LOG_DEBUG, "rt_game_system_android", "destruction waits for %zu native call(s) on other threads",
             others());
    }
    g_useEnded.wait(lock, [&others] { return others() == 0; });
    useCounts().erase(this);
    t_uses.erase(std::remove(t_uses.begin(), t_uses.end(), this), t_uses.end());
  }
  // Script threads may still write lines until the game system's base ends them: to the log.
  setConsoleSink(nullptr);
  JNIEnv* env = JniHelper::getEnv();
  if (env != nullptr) {
    for (jobject* slot : {&host.accelerometer, &host.appLevelEvent, &host.clipboard,    &host.context,
                          &host.compass,       &host.customCommand, &host.debuggable,   &host.deviceOrientation,
                          &host.gameSystem,    &host.httpClient,    &host.keyboard,     &host.localStorage,
                          &host.location,      &host.networkState,  &host.permission,   &host.subpackage,
                          &host.systemInfo,    &host.screen,        &host.audioSession, &_pendingReportObject,
                          &_consoleHost}) {
      if (*slot != nullptr) env->DeleteGlobalRef(*slot);
      *slot = nullptr;
    }
  }
}

// Under the slots' lock: the vibrate module reads this object on the game thread.
void GameSystemAndroidImpl::setHostObject(JNIEnv* env, jobject obj) {
  device_module::setHostObject(env, &host.gameSystem, obj);
  if (obj != nullptr) setConsoleHost(env, obj);
}

void GameSystemAndroidImpl::setConsoleHost(JNIEnv* env, jobject obj) {
  const JniMethod consoleMessage = g_methods[kConsoleMessage];
  if (!consoleMessage) return;
  // Its own reference: the console lines of every script thread reach the host until the game
  // system goes, whatever the state reports do with the host object meanwhile.
  jobject ref = env->NewGlobalRef(obj);
  setConsoleSink([ref, consoleMessage](bool fromWorker, const char* method, const std::string& message) {
    JNIEnv* env = JniHelper::getEnv();  // the writing script thread's, attached on first use
    if (env == nullptr) return false;
    jstring jmethod = std_string_to_jstring(env, method);
    jstring jmessage = std_string_to_jstring(env, message);
    jboolean taken = JNI_FALSE;
    bool called = consoleMessage.call(env, ref, &taken, fromWorker ? kConsoleWorker : kConsoleGame, jmethod, jmessage);
    if (jmethod != nullptr) env->DeleteLocalRef(jmethod);
    if (jmessage != nullptr) env->DeleteLocalRef(jmessage);
    return called && taken == JNI_TRUE;
  });
  if (_consoleHost != nullptr) env->DeleteGlobalRef(_consoleHost);  // no longer reachable by the sink
  _consoleHost = ref;
}

AssetsBundle* GameSystemAndroidImpl::openAppPackageBundle(uv_loop_s* loop, const Path& folder) {
  if (appPackagePath.empty()) return nullptr;
  return ::openAppPackageBundle(loop, appPackagePath, folder.str());
}

void GameSystemAndroidImpl::reportPre(int state) {
  JNIEnv* env = JniHelper::getEnv();
  g_methods[kPreStateChanged].callVoid(env, host.gameSystem, static_cast<jint>(state));
}

void GameSystemAndroidImpl::reportChanged(int state) {
  JNIEnv* env = JniHelper::getEnv();
  g_methods[kStateChanged].callVoid(env, host.gameSystem, static_cast<jint>(state));
}

void GameSystemAndroidImpl::reportFailure(int state, const char* text) {
  JNIEnv* env = JniHelper::getEnv();
  const JniMethod failure = g_methods[kStateChangeFailure];
  if (env == nullptr || host.gameSystem == nullptr || !failure) return;
  jstring jtext = std_string_to_jstring(env, text);
  failure.callVoid(env, host.gameSystem, static_cast<jint>(state), jtext);
  if (jtext != nullptr) env->DeleteLocalRef(jtext);
}

void GameSystemAndroidImpl::_onCreated() {
  GameSystem::_onCreated();
  reportChanged(WAITING);
}

void GameSystemAndroidImpl::_onDestroyed() {
  GameSystem::_onDestroyed();
  if (_deferredReport) {
    // The engine-stopped notice reports to this object and releases it; a game created again
    // before that notice holds a host object of its own.
    JNIEnv* env = JniHelper::getEnv();
    if (env != nullptr && _pendingReportObject != nullptr) env->DeleteGlobalRef(_pendingReportObject);
    _pendingReportObject = device_module::takeHostObject(&host.gameSystem);
    _deferredReport = false;
    return;
  }
  reportChanged(UNAVAILABLE);
  if (JNIEnv* env = JniHelper::getEnv()) releaseHostObject(env);
}

void GameSystemAndroidImpl::_onPlayed() {
  GameSystem::_onPlayed();
  reportChanged(PLAYING);
}

void GameSystemAndroidImpl::_onPaused() {
  GameSystem::_onPaused();
  reportChanged(RUNNING);
}

void GameSystemAndroidImpl::_onStarted() {
  GameSystem::_onStarted();
  reportChanged(RUNNING);
}

void GameSystemAndroidImpl::_onStopped() {
  GameSystem::_onStopped();
  reportChanged(WAITING);
}

bool GameSystemAndroidImpl::_canCreate() {
  bool ok = GameSystem::_canCreate();
  reportPre(WAITING);
  if (!ok) reportFailure(WAITING, "fail to execute create");
  return ok;
}

bool GameSystemAndroidImpl::_canDestroy() {
  JSVM* vm = jsvm();
  _deferredReport = vm != nullptr && vm->state() == JSVM::STATE_STARTED;
  reportPre(UNAVAILABLE);
  bool ok = GameSystem::_canDestroy();
  if (!ok) {
    reportFailure(UNAVAILABLE, "fail to execute destroy");
    _deferredReport = false;
  }
  return ok;
}

bool GameSystemAndroidImpl::_canPlay() {
  reportPre(PLAYING);
  bool ok = GameSystem::_canPlay();
  if (!ok) reportFailure(PLAYING, "fail to execute play");
  return ok;
}

bool GameSystemAndroidImpl::_canPause() {
  reportPre(RUNNING);
  bool ok = GameSystem::_canPause();
  if (!ok) reportFailure(RUNNING, "fail to execute pause");
  return ok;
}

bool GameSystemAndroidImpl::_canStart() {
  reportPre(RUNNING);
  bool ok = GameSystem::_canStart();
  if (!ok) reportFailure(RUNNING, "fail to execute start");
  return ok;
}

bool GameSystemAndroidImpl::_canStop() {
  reportPre(WAITING);
  bool ok = GameSystem::_canStop();
  if (!ok) reportFailure(WAITING, "fail to execute stop");
  return ok;
}

void GameSystemAndroidImpl::queryExit(const std::string& text) {
  Message msg(message_id::kCustomCommand, 2);
  msg.str = text;
  postMessage(0, std::move(msg));
}

void GameSystemAndroidImpl::handleMessage(Message& msg) {
  JNIEnv* env = JniHelper::getEnv();
  if (env == nullptr) return;
  switch (msg.what) {
    case message_id::kCustomCommand:
      if (msg.arg1 == 0) {
        if (auto* script = dynamic_cast<RunScript*>(msg.obj.get())) script->complete(this);
      } else if (msg.arg1 == 1) {
        if (auto* request = dynamic_cast<CustomCommandRequest*>(msg.obj.get())) request->send(this);
      } else if (msg.arg1 == 2 && host.gameSystem != nullptr && g_methods[kQueryExit]) {
        jstring text = msg.str.empty() ? nullptr : std_string_to_jstring(env, msg.str);
        g_methods[kQueryExit].callVoid(env, host.gameSystem, text);
        if (text != nullptr) env->DeleteLocalRef(text);
      }
      return;
    case message_id::kEngineStopped: {
      if (msg.arg1 != 0) return;
      if (state() != UNAVAILABLE) {
        rt_log(RT_LOG_ERROR, "rt_game_system_android", "destroy error current state:%s", stateName(state()));
      }
      jobject hostObject = _pendingReportObject;
      if (hostObject == nullptr) return;
      jobject local = env->NewLocalRef(hostObject);
      env->DeleteGlobalRef(hostObject);
      _pendingReportObject = nullptr;
      g_methods[kStateChanged].callVoid(env, local, static_cast<jint>(state()));
      env->DeleteLocalRef(local);
      return;
    }
    case message_id::kAudioSession:
      // The audio session's answer, handed on to the game thread as its second form.
      if (msg.arg1 == 4) {
        Message forward(std::move(msg));
        forward.arg1 = 5;
        postMessage(1, std::move(forward));
      }
      return;
    case message_id::kFatalError: {
      if (msg.arg1 == message_id::kFatalStartFailure) {
        // The game's entry scripts failed: the start the host asked for did not happen.
        reportFailure(RUNNING, ("fail to execute start: " + msg.str).c_str());
        return;
      }
      if (msg.arg1 == message_id::kEntryScriptError) {
        // The game runs on; the host may want to know all the same (a test run fails on it).
        const JniMethod scriptError = g_methods[kScriptError];
        if (host.gameSystem == nullptr || !scriptError) return;
        jstring text = std_string_to_jstring(env, msg.str);
        scriptError.callVoid(env, host.gameSystem, text);
        if (text != nullptr) env->DeleteLocalRef(text);
        return;
      }
      const JniMethod fatalError = g_methods[kFatalError];
      if (host.gameSystem == nullptr || !fatalError) return;
      jstring text = std_string_to_jstring(env, msg.str);
      fatalError.callVoid(env, host.gameSystem, text);
      if (text != nullptr) env->DeleteLocalRef(text);
      return;
    }
    default:
      return;
  }
}
