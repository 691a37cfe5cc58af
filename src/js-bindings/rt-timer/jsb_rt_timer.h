// The script thread's one native timer and its three primitives on the global object.
//   jsb_rt_register_timer(engine, global);       // _setupTimerCallback, _scheduleTimer, _getNow
//   // script:  _setupTimerCallback(function (now) { ...; return nextDeadline; });
//   //          _scheduleTimer(50);               // earliest deadline wins; 0 means 1 ms
// The core scripts keep their own list of timers and multiplex them over this one.
// One RtTimerRecord per engine, owned by the registration: made by it and freed after the
// engine's clean-up, when its libuv timer has closed; the runtime points at it meanwhile.
// Used only on the engine's thread.
#ifndef VANTRI_JS_BINDINGS_RT_TIMER_JSB_RT_TIMER_H
#define VANTRI_JS_BINDINGS_RT_TIMER_JSB_RT_TIMER_H

#include <uv.h>

#include <cstdint>

namespace se {
class Object;
class ScriptEngine;
}  // namespace se

// The timer record. Handle type: `timer` is a one-shot uv_timer_t whose data is the record.
struct RtTimerRecord {
  uv_loop_t* loop = nullptr;         // the loop of the thread's loop model
  se::Object* callback = nullptr;    // rooted; null until _setupTimerCallback
  se::Object* thisObject = nullptr;  // rooted; the global object
  uint64_t base = 0;                 // uv_now when the record was made: zero of the clock
  uint64_t armedDelay = 0;           // ms
  int64_t armedAt = -1;              // timer-clock ms of the last arming; -1 before it
  uv_timer_t timer{};

  // Milliseconds since `base`, after refreshing the loop's cached time.
  uint64_t now();
  // Arms the timer `delayMs` from now (at least 1 ms) unless the armed one fires no later.
  void arm(uint64_t delayMs);
};

// Installs the three functions on `global` and makes the engine's timer record (kept in the
// engine's JSVM::Runtime) on the current thread's loop. Without a runtime or a loop, or when the
// timer cannot be initialised, there is no record and the functions fail when called.
void jsb_rt_register_timer(se::ScriptEngine* engine, se::Object* global);

// The engine's timer record, or null.
RtTimerRecord* jsb_rt_timer_record(se::ScriptEngine* engine);

#endif  // VANTRI_JS_BINDINGS_RT_TIMER_JSB_RT_TIMER_H
