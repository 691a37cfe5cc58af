/*
 * Walks a game through its four states one neighbour at a time and parks script threads while the
 * game is stopped. changeState breaks a far target into single steps; each step asks a _can hook,
 * stores the state, tells the graphic context and then runs the matching _on hook. Stopping sets a
 * deadline five seconds ahead, after which checkSuspend blocks the game and worker threads for as
 * long as the state reads WAITING. Starting, destroying or deleting the game ends these waits
 * through wakeAll, which relies on the state having been stored first.
 */
#include "runtime/game/GameSystem.h"

#include "runtime/clock/rt_clock.h"
#include "runtime/game/RuntimeGame.h"
#include "runtime/message/JSVMLoopModel.h"
#include "runtime/message/MessageIds.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/vm/JSVM.h"
#include "scripting/utils/rt_log.h"

namespace {
constexpr const char* kTag = "rt_game_system";
}

GameSystem::GameSystem() : MessageHandler(MessageLooper::mainLooper()) {
  uv_cond_init(&_gameCondition);
  uv_cond_init(&_workerCondition);
  uv_mutex_init(&_gameMutex);
  uv_mutex_init(&_workerMutex);
  JSVMLoopModel::setCheckSuspendHook([](GameSystem* gs) { gs->checkSuspend(); });
  _runtime = new RuntimeGame(this);
}

GameSystem::~GameSystem() {
  // A script thread suspended at this game's suspend point could never end: release it first.
  _state.store(UNAVAILABLE, std::memory_order_release);
  wakeAll(nullptr);
  if (_graphicContext != nullptr) _graphicHooks->gameThreadEnding(_graphicContext);
  // Swapped out before the deletion, so that jsvm() reads null while the game thread ends and
  // postMessage drops what is still sent to it.
  if (JSVM* vm = _jsvm.exchange(nullptr)) {
    delete vm;  // ends the game thread, deletes the runtime
  } else {
    delete _runtime;  // never handed to a JSVM
  }
  _runtime = nullptr;
  if (_graphicContext != nullptr) _graphicHooks->destroy(_graphicContext);
  _graphicContext = nullptr;
  uv_cond_destroy(&_gameCondition);
  uv_cond_destroy(&_workerCondition);
  uv_mutex_destroy(&_gameMutex);
  uv_mutex_destroy(&_workerMutex);
}

const char* GameSystem::stateName(uint8_t state) {
  switch (state) {
    case UNAVAILABLE: return "UNAVAILABLE";
    case WAITING: return "WAITING";
    case RUNNING: return "RUNNING";
    case PLAYING: return "PLAYING";
    default: return "UNKNOWN";
  }
}

AssetsBundle* GameSystem::openAppPackageBundle(uv_loop_s*, const Path&) {
  return nullptr;
}

void GameSystem::setConsoleSink(ConsoleSink sink) {
  std::lock_guard<std::mutex> lock(_consoleMutex);
  _consoleSink = std::move(sink);
}

void GameSystem::consoleMessage(bool fromWorker, const char* method, const std::string& message) {
  std::lock_guard<std::mutex> lock(_consoleMutex);
  // A sink that answers false leaves the line to the log. It runs with _consoleMutex held, so a
  // sink that called consoleMessage or setConsoleSink itself would lock the same mutex twice.
  if (_consoleSink && _consoleSink(fromWorker, method, message)) return;
  int level = RT_LOG_INFO;
  if (method[0] == 'd') level = RT_LOG_DEBUG;
  if (method[0] == 'w') level = RT_LOG_WARN;
  if (method[0] == 'e') level = RT_LOG_ERROR;
  rt_log(level, "rt_console", "%sconsole.%s('%s')", fromWorker ? "worker: " : "", method, message.c_str());
}

void GameSystem::setGraphicContext(GraphicContext* context, const GraphicContextHooks* hooks) {
  _graphicContext = context;
  _graphicHooks = context != nullptr ? hooks : nullptr;
}

bool GameSystem::step(uint8_t from, uint8_t to) {
  bool ok = false;
  if (from == UNAVAILABLE && to == WAITING) ok = _canCreate();
  else if (from == WAITING && to == RUNNING) ok = _canStart();
  else if (from == RUNNING && to == PLAYING) ok = _canPlay();
  else if (from == PLAYING && to == RUNNING) ok = _canPause();
  else if (from == RUNNING && to == WAITING) ok = _canStop();
  else if (from == WAITING && to == UNAVAILABLE) ok = _canDestroy();
  if (!ok) {
    rt_log(RT_LOG_ERROR, kTag, "Failure of change state from '%s' to '%s'.", stateName(from), stateName(to));
    return false;
  }
  // Stored before the _on hooks, because _onStarted and _onDestroyed wake threads that test this
  // value again.
  _state.store(to, std::memory_order_release);
  rt_log(RT_LOG_INFO, kTag, "Game state changed from %s to %s.", stateName(from), stateName(to));
  if (_graphicContext != nullptr) _graphicHooks->stateChanged(_graphicContext, from, to);
  if (from == UNAVAILABLE && to == WAITING) _onCreated();
  else if (from == WAITING && to == RUNNING) _onStarted();
  else if (from == RUNNING && to == PLAYING) _onPlayed();
  else if (from == PLAYING && to == RUNNING) _onPaused();
  else if (from == RUNNING && to == WAITING) _onStopped();
  else _onDestroyed();
  return true;
}

bool GameSystem::changeState(uint8_t target) {
  if (target > PLAYING) return false;
  uint8_t current = state();
  if (target == current) return true;
  // The neighbour one step before the target, on the way from the current state.
  uint8_t via = target > current ? static_cast<uint8_t>(target - 1) : static_cast<uint8_t>(target + 1);
  // Recursion takes the earlier steps first. From UNAVAILABLE (0) to PLAYING (3) via is 2, then 1,
  // then 0, which is current; so the steps run 0 to 1, 1 to 2, 2 to 3. A refused step stops the
  // walk, and the steps already taken stay.
  if (via != current && !changeState(via)) {
    rt_log(RT_LOG_ERROR, kTag, "Failure of change state from '%s' to '%s'.", stateName(state()), stateName(target));
    return false;
  }
  return step(via, target);
}

bool GameSystem::_canCreate() {
  struct Required {
    const std::string* text;
    const char* option;
  };
  const Required required[] = {
      {&_env.configPath, "_rt_game_env_app_config_path"},
      {&_env.packageDir, "_rt_game_env_app_package_dir"},
      {&_env.tempDir, "_rt_game_env_app_temp_dir"},
      {&_env.userDataDir, "_rt_game_env_app_user_data_dir"},
      {&_env.coreAssetsDir, "_rt_game_env_core_assets_dir"},
  };
  for (const Required& r : required) {
    if (r.text->empty()) {
      rt_log(RT_LOG_ERROR, kTag, "Invalid game env parameter: '%s'.", r.option);
      return false;
    }
  }
  if (_env.entryScripts.empty()) {
    rt_log(RT_LOG_ERROR, kTag, "Invalid game env parameter: '%s'.", "_rt_game_env_entry_script_paths");
    return false;
  }
  return true;
}

bool GameSystem::_canStart() { return true; }

bool GameSystem::_canStop() {
  if (JSVM* vm = jsvm()) {
    std::string text = std::move(_env.showOptions);
    // Handed over once: the clear makes the string surely empty after the move, so the next show
    // or hide starts without the old options.
    _env.showOptions.clear();
    vm->hide(std::move(text));
  }
  return true;
}

bool GameSystem::_canDestroy() {
  JSVM* vm = jsvm();
  if (vm != nullptr && vm->state() == JSVM::STATE_STARTED) vm->stop();
  return true;
}

void GameSystem::_onStopped() {
  // Until this time passes checkSuspend returns at once, so script threads get five seconds to
  // finish work after the stop.
  _suspendDeadline.store(rt_clock_monotonic_ns() + kSuspendDelayNs, std::memory_order_release);
}

void GameSystem::wakeAll(const char* line) {
  _suspendDeadline.store(kNever, std::memory_order_release);
  if (line != nullptr) rt_log(RT_LOG_INFO, kTag, "%s", line);
  // Taking the mutex closes a gap: a waiter holds it from its state test until uv_cond_wait
  // releases it, so the signal cannot fall between the two.
  uv_mutex_lock(&_gameMutex);
  uv_cond_signal(&_gameCondition);
  uv_mutex_unlock(&_gameMutex);
  uv_mutex_lock(&_workerMutex);
  uv_cond_broadcast(&_workerCondition);
  uv_mutex_unlock(&_workerMutex);
}

void GameSystem::_onStarted() {
  // The engine starts, or hears that it is shown, only once the state reads RUNNING: what the
  // game thread then does at once (the entry scripts, the host calls they make) finds a running
  // game, whose host reports pass the gate, never a WAITING one that drops them.
  if (JSVM* vm = jsvm()) {
    // A JSVM already started was merely hidden by _canStop and is shown again; otherwise this is a
    // first start or one after _canDestroy stopped it.
    if (vm->state() == JSVM::STATE_STARTED) {
      std::string text = std::move(_env.showOptions);
      _env.showOptions.clear();
      vm->show(std::move(text));
    } else {
      vm->start();
    }
  }
  wakeAll("_onStarted wakeup all suspend thread");
}

void GameSystem::_onDestroyed() { wakeAll("_onDestroyed wakeup all suspend thread"); }

void GameSystem::wakeupGameThread() {
  _wakeFlag.store(true, std::memory_order_release);
  rt_log(RT_LOG_INFO, kTag, "wakeup game thread");
  uv_mutex_lock(&_gameMutex);
  uv_cond_signal(&_gameCondition);
  uv_mutex_unlock(&_gameMutex);
}

void GameSystem::postMessage(uint8_t thread, Message&& msg) {
  if (thread == 0) {
    post(std::move(msg));
    return;
  }
  if (thread == 1) {
    if (JSVM* vm = jsvm()) vm->post(std::move(msg));
    return;
  }
  rt_log(RT_LOG_WARN, kTag, "Can't post unhandled message(%04x) from thread(%d)!", msg.what, thread);
}

void GameSystem::checkSuspend() {
  // Cheap exit without a lock. In a running game the deadline is kNever, the largest uint64_t,
  // which no clock value exceeds.
  if (rt_clock_monotonic_ns() <= suspendDeadline()) return;
  JSVM* vm = jsvm();
  if (vm == nullptr || !vm->isInJSThread()) {
    uv_mutex_lock(&_workerMutex);
    while (state() == WAITING) {
      rt_log(RT_LOG_INFO, kTag, "worker thread will suspend");
      uv_cond_wait(&_workerCondition, &_workerMutex);
    }
    uv_mutex_unlock(&_workerMutex);
    return;
  }
  // Arguments 0 and 1 bracket the wait of the game thread; workers send no such message.
  vm->post(Message(message_id::kSuspend, 0));
  uv_mutex_lock(&_gameMutex);
  while (state() == WAITING) {
    rt_log(RT_LOG_INFO, kTag, "game thread will suspend");
    uv_cond_wait(&_gameCondition, &_gameMutex);
    // wakeupGameThread sets the flag to end this wait while the state still reads WAITING. The
    // exchange consumes it; a wake without it goes back to the state test.
    if (_wakeFlag.exchange(false, std::memory_order_acq_rel)) break;
  }
  uv_mutex_unlock(&_gameMutex);
  vm->post(Message(message_id::kSuspend, 1));
}
