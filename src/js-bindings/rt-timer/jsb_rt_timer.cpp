#include "js-bindings/rt-timer/jsb_rt_timer.h"

#include <v8.h>

#include <cstdlib>

#include "runtime/message/MessageLooper.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

// The record lives in the engine's runtime; an engine without one has no timer.
void** rt_timer_slot(se::ScriptEngine* engine) {
  JSVM::Runtime* runtime = JSVM::Runtime::fromEngine(engine);
  return runtime ? &runtime->timerRecord : nullptr;
}

uint64_t addSaturated(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

void releaseScriptObjects(RtTimerRecord* record) {
  for (se::Object** slot : {&record->callback, &record->thisObject}) {
    if (*slot) {
      (*slot)->unroot();
      (*slot)->release();
      *slot = nullptr;
    }
  }
}

void onTimerClosed(uv_handle_t* handle) { delete static_cast<RtTimerRecord*>(handle->data); }

void onTimerExpired(uv_timer_t* handle) {
  auto* record = static_cast<RtTimerRecord*>(handle->data);
  if (!record->callback) return;
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  if (!engine || !engine->isInitialized()) return;
  v8::HandleScope scope(engine->getIsolate());
  // The callback may replace itself (or the record's objects) while it runs: hold both.
  se::Object* callback = record->callback;
  se::Object* thisObject = record->thisObject;
  callback->retain();
  if (thisObject) thisObject->retain();
  se::ValueArray args;
  args.emplace_back(static_cast<double>(record->now()));
  se::ScriptValue result;
  bool ok = callback->call(args, thisObject, &result);
  while (ok && result.isNullOrUndefined()) ok = callback->call(args, thisObject, &result);
  if (thisObject) thisObject->release();
  callback->release();
  if (!ok) return;  // the core script arms again with its next _scheduleTimer
  long deadline = result.toLong();
  if (deadline == 0) return;
  uint64_t target = addSaturated(record->base, static_cast<uint64_t>(std::labs(deadline)));
  uv_update_time(record->loop);
  uint64_t loopNow = uv_now(record->loop);
  record->arm(target > loopNow ? target - loopNow : 0);
}

bool _jsb_timer_schedule_timer(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false,
                   "Failed to execute 'window.%s': Least %d arguments required, but only %d present.", "_scheduleTimer",
                   1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isNumber(), false, "Failed to execute 'window.%s': Value is not of type '%s'.",
                   "_scheduleTimer", "number");
  RtTimerRecord* record = jsb_rt_timer_record(s.engine());
  if (!record) return false;
  record->arm(args[0].toUlong());
  return true;
}
SE_BIND_FUNC(_jsb_timer_schedule_timer)

bool _jsb_timer_setup_timer_callback(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false,
                   "Failed to execute 'window.%s': Least %d arguments required, but only %d present.",
                   "_setupTimerCallback", 1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isObject(), false, "Failed to execute 'window.%s': Value is not of type '%s'.",
                   "_setupTimerCallback", "function");
  RtTimerRecord* record = jsb_rt_timer_record(s.engine());
  if (!record) return false;
  se::Object* callback = args[0].toObject();
  se::Object* global = s.engine()->globalObject();
  callback->retain();
  callback->root();
  if (global) {
    global->retain();
    global->root();
  }
  releaseScriptObjects(record);
  record->callback = callback;
  record->thisObject = global;
  return true;
}
SE_BIND_FUNC(_jsb_timer_setup_timer_callback)

bool _jsb_timer_get_now(se::State& s) {
  RtTimerRecord* record = jsb_rt_timer_record(s.engine());
  if (!record) return false;
  s.returnValue().setNumber(static_cast<double>(record->now()));
  return true;
}
SE_BIND_FUNC(_jsb_timer_get_now)

uv_loop_t* currentLoop() {
  MessageLooper* looper = MessageLooper::current();
  MessageLooper::LoopModel* model = looper ? looper->loopModel() : nullptr;
  return model ? model->loop() : nullptr;
}

}  // namespace

uint64_t RtTimerRecord::now() {
  uv_update_time(loop);
  uint64_t t = uv_now(loop);
  return t > base ? t - base : 0;
}

void RtTimerRecord::arm(uint64_t delayMs) {
  uint64_t current = now();
  uint64_t delay = delayMs < 1 ? 1 : delayMs;
  bool active = uv_is_active(reinterpret_cast<uv_handle_t*>(&timer)) != 0;
  if (active && armedAt >= 0 &&
      addSaturated(current, delay) >= addSaturated(static_cast<uint64_t>(armedAt), armedDelay)) {
    return;  // the armed timer fires no later
  }
  if (active) uv_timer_stop(&timer);
  if (uv_timer_start(&timer, onTimerExpired, delay, 0) != 0) return;
  armedDelay = delay;
  armedAt = static_cast<int64_t>(current);
}

RtTimerRecord* jsb_rt_timer_record(se::ScriptEngine* engine) {
  void** slot = rt_timer_slot(engine);
  return slot ? static_cast<RtTimerRecord*>(*slot) : nullptr;
}

void jsb_rt_register_timer(se::ScriptEngine* engine, se::Object* global) {
  global->defineFunction("_scheduleTimer", SE_FN(_jsb_timer_schedule_timer));
  global->defineFunction("_setupTimerCallback", SE_FN(_jsb_timer_setup_timer_callback));
  global->defineFunction("_getNow", SE_FN(_jsb_timer_get_now));

  uv_loop_t* loop = currentLoop();
  void** slot = rt_timer_slot(engine);
  if (!loop || !slot) return;
  auto* record = new RtTimerRecord();
  record->loop = loop;
  if (uv_timer_init(loop, &record->timer) != 0) {
    delete record;
    return;
  }
  record->timer.data = record;
  uv_update_time(loop);
  record->base = uv_now(loop);
  *slot = record;

  engine->addPreCleanupHook([record] {
    releaseScriptObjects(record);
    uv_timer_stop(&record->timer);
  });
  engine->addPostCleanupHook([slot, record] {
    if (*slot == record) *slot = nullptr;
    uv_timer_stop(&record->timer);
    uv_close(reinterpret_cast<uv_handle_t*>(&record->timer), onTimerClosed);
  });
}
