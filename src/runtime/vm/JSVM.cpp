/*
 * Runs the owner's side of a script thread: it spawns the thread, waits for it to publish its
 * message handler, and from then on steers it mainly by messages. A compare-and-swap between
 * CREATED and STARTED decides whether a start or stop request goes out. When a script does not
 * answer, the owner goes past the queue and terminates execution in the engine. contextMutex
 * guards the handshake and the end of the thread, engineMutex the engine pointer, which changes
 * with stops and starts.
 */
#include "runtime/vm/JSVM.h"

#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageIds.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/vm/JSVMContext.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"
#include "scripting/utils/rt_log.h"

namespace {
constexpr uint16_t kStopTimeoutMs = 200;
// uv_cond_timedwait takes nanoseconds: 200 * 1000 * 1000 is 200 ms.
constexpr uint64_t kJoinWaitNs = 200ull * 1000 * 1000;
}  // namespace

JSVM* JSVM::create(Runtime* runtime) {
  if (runtime == nullptr) return nullptr;
  JSVM* vm = new JSVM();
  vm->_state.store(STATE_CREATED, std::memory_order_release);
  vm->_context = new _RuntimeContext(runtime);
  runtime->_context = vm->_context;
  _RuntimeContext* ctx = vm->_context;
  // Held across the thread's creation: the new thread needs this mutex to publish its handler, so
  // it cannot do so before uv_cond_wait below releases it, and the wake-up is not missed.
  uv_mutex_lock(&ctx->contextMutex);
  if (uv_thread_create(&ctx->thread, &_RuntimeContext::_run, ctx) != 0) {
    uv_mutex_unlock(&ctx->contextMutex);
    delete vm->_context;  // and the runtime
    vm->_context = nullptr;
    delete vm;
    return nullptr;
  }
  ctx->threadStarted = true;
  while (ctx->handler == nullptr && !ctx->finished) uv_cond_wait(&ctx->condition, &ctx->contextMutex);
  uv_mutex_unlock(&ctx->contextMutex);
  return vm;
}

bool JSVM::start() {
  int32_t expected = STATE_CREATED;
  if (!_state.compare_exchange_strong(expected, STATE_STARTED)) return false;
  if (_context->handler != nullptr) _context->handler->post(Message(message_id::kRuntimeStart));
  return true;
}

bool JSVM::stop() {
  int32_t expected = STATE_STARTED;
  if (!_state.compare_exchange_strong(expected, STATE_CREATED)) return false;
  _RuntimeContext* ctx = _context;
  if (ctx->starting.exchange(false)) {
    // A start that waits for a debugger to attach goes on.
    if (uv_mutex_trylock(&ctx->engineMutex) == 0) {
      if (ctx->engine != nullptr) ctx->engine->wakeDebugger();
      uv_mutex_unlock(&ctx->engineMutex);
    }
  }
  if (ctx->handler == nullptr) return true;
  // A true result is taken as no answer within 200 ms. The engine mutex is then only tried, not
  // waited for, since the script thread holds it for as long as it is deleting the engine.
  if (ctx->handler->sendSync(Message(message_id::kRuntimeStop), kStopTimeoutMs)) {
    rt_log(RT_LOG_WARN, "rt_vm", "JS maybe busy or infinite loop occurred");
    if (uv_mutex_trylock(&ctx->engineMutex) == 0) {
      if (ctx->engine != nullptr) ctx->engine->terminateExecution();
      uv_mutex_unlock(&ctx->engineMutex);
    }
  }
  return true;
}

void JSVM::deliver(Message&& msg) {
  if (state() == STATE_UNKNOWN) {
    rt_log(RT_LOG_WARN, "rt_vm", "JS VM receive message bug vm is in UNKNOWN state!");
    return;
  }
  if (isInJSThread()) {
    Message local(std::move(msg));
    // Inside a handle scope of the engine, as the runtime's handler dispatches.
    se::ScriptEngine* engine = _context->engine;
    if (engine == nullptr || engine->getIsolate() == nullptr) {
      _context->runtime->dispatcher().dispatch(local.what, local);
      return;
    }
    v8::HandleScope scope(engine->getIsolate());
    _context->runtime->dispatcher().dispatch(local.what, local);
    return;
  }
  if (_context->handler != nullptr) _context->handler->post(std::move(msg));
}

void JSVM::post(Message&& msg) { deliver(std::move(msg)); }

void JSVM::show(std::string&& text) {
  Message msg(message_id::kVisibility, 1);
  msg.str = std::move(text);
  deliver(std::move(msg));
}

void JSVM::hide(std::string&& text) {
  Message msg(message_id::kVisibility, 4);
  msg.str = std::move(text);
  deliver(std::move(msg));
}

bool JSVM::waitUntilCreated(uint32_t timeoutMs) {
  _RuntimeContext* ctx = _context;
  // An absolute deadline keeps early wake-ups from extending the wait: with 50 ms, a wake after 20
  // ms waits again for 30,000,000 ns. The cast comes first because 5000 * 1000000 would not fit in
  // 32 bits.
  uint64_t deadline = uv_hrtime() + static_cast<uint64_t>(timeoutMs) * 1000000ull;
  uv_mutex_lock(&ctx->contextMutex);
  while (!ctx->created && !ctx->finished) {
    uint64_t now = uv_hrtime();
    if (now >= deadline || uv_cond_timedwait(&ctx->condition, &ctx->contextMutex, deadline - now) == UV_ETIMEDOUT) break;
  }
  bool done = ctx->created || ctx->finished;
  uv_mutex_unlock(&ctx->contextMutex);
  return done;
}

void JSVM::interrupt() {
  _RuntimeContext* ctx = _context;
  if (ctx == nullptr) return;
  uv_mutex_lock(&ctx->contextMutex);
  // The thread clears handler under this mutex before deleting it, so the pointer stays valid
  // here.
  if (ctx->handler != nullptr) MessageLooper::quit(ctx->handler->looper());
  uv_mutex_unlock(&ctx->contextMutex);
  uv_mutex_lock(&ctx->engineMutex);
  if (ctx->engine != nullptr) ctx->engine->terminateExecution();
  uv_mutex_unlock(&ctx->engineMutex);
}

JSVM::Runtime* JSVM::getRuntime() const {
  return _context != nullptr ? _context->runtime : nullptr;
}

JSVM::~JSVM() {
  _RuntimeContext* ctx = _context;
  if (ctx == nullptr) return;
  Runtime* rt = ctx->runtime;
  GameSystem* gs = rt != nullptr ? rt->gameSystem() : nullptr;
  bool dropGameMessages = rt != nullptr && rt->ownsGameSystemMessages() && gs != nullptr;
  uv_mutex_lock(&ctx->contextMutex);
  if (ctx->handler != nullptr) MessageLooper::quit(ctx->handler->looper());
  while (!ctx->finished && ctx->threadStarted) {
    // The wait releases the mutex so that the thread can finish; only after 200 ms without that is
    // the script terminated, and again on each further timeout.
    if (uv_cond_timedwait(&ctx->condition, &ctx->contextMutex, kJoinWaitNs) == UV_ETIMEDOUT) {
      uv_mutex_lock(&ctx->engineMutex);
      if (ctx->engine != nullptr) ctx->engine->terminateExecution();
      uv_mutex_unlock(&ctx->engineMutex);
      // The thread may have been between the quit and its loop: ask again.
      if (ctx->handler != nullptr) MessageLooper::quit(ctx->handler->looper());
    }
    // Those messages would reach a game system that is being destroyed.
    if (dropGameMessages && MessageLooper::mainLooper() != nullptr) MessageLooper::mainLooper()->removeMessages(gs);
  }
  uv_mutex_unlock(&ctx->contextMutex);
  // The thread sets finished while it still has the mutex to unlock, so the context may be freed
  // only after the join.
  if (ctx->threadStarted) uv_thread_join(&ctx->thread);
  delete ctx;
  _context = nullptr;
}
