/*
 * Queues script callbacks by id and runs them as one batch per frame tick. The two script
 * functions and the tick handler share one RtAnimationRecord, reached through a slot in the
 * engine's runtime, so registration must fill that slot before a request can be stored. A request
 * asks the graphic context for a frame; the tick then drains the queue and asks again if the
 * callbacks queued more. Clean-up has two steps: the waiting callbacks are let go first, the
 * record itself later.
 */
#include "js-bindings/rt-animation/jsb_rt_animation.h"

#include <v8.h>

#include <cmath>
#include <utility>

#include "graphics/GraphicContext.h"
#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageIds.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_jsb_animation";

// Hands back the address of the runtime's pointer rather than its value, so that registration can
// store the record and clean-up can clear it through the same slot. Null when the engine has no
// runtime.
void** recordSlot(se::ScriptEngine* engine) {
  JSVM::Runtime* runtime = JSVM::Runtime::fromEngine(engine);
  return runtime != nullptr ? &runtime->animationRecord : nullptr;
}

// Undoes the retain and root that a request takes. A stored callback must pass through here
// exactly once, whether it was run, cancelled or dropped at clean-up.
void releaseCallback(se::Object* callback) {
  callback->unroot();
  callback->release();
}

void releaseAll(std::map<uint64_t, se::Object*>& callbacks) {
  for (auto& entry : callbacks) releaseCallback(entry.second);
  callbacks.clear();
}

bool _window_request_animation_frame(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false,
                   "Failed to execute 'window.%s': Least %d arguments required, but only %d present.",
                   "requestAnimationFrame", 1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isObject() && args[0].toObject()->isCallable(), false,
                   "Failed to execute 'window.%s': Value is not of type '%s'.", "requestAnimationFrame", "function");
  RtAnimationRecord* record = jsb_rt_animation_record(s.engine());
  if (record == nullptr) return true;
  se::Object* callback = args[0].toObject();
  callback->retain();
  callback->root();
  // Ids grow by one and are not reused, so the map's key order is also the order of the requests.
  const uint64_t id = ++record->lastId;
  record->callbacks.emplace(id, callback);
  s.returnValue().setNumber(static_cast<double>(id));
  // During a frame the request is left to the check at the end of runFrame; outside one it must
  // ask for the tick itself.
  if (!record->inFrame && record->graphicContext != nullptr) record->graphicContext->scheduleFrame();
  return true;
}
SE_BIND_FUNC(_window_request_animation_frame)

bool _window_cancel_animation_frame(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false,
                   "Failed to execute 'window.%s': Least %d arguments required, but only %d present.",
                   "cancelAnimationFrame", 1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isNumber(), false, "Failed to execute 'window.%s': Value is not of type '%s'.",
                   "cancelAnimationFrame", "number");
  RtAnimationRecord* record = jsb_rt_animation_record(s.engine());
  const double value = args[0].toNumber();
  // Only a whole number in the ids' range names a callback; anything else cancels nothing.
  if (record == nullptr || !(value >= 1 && value <= 9007199254740992.0) || std::floor(value) != value) return true;
  // The range check has to come first, because casting a negative or oversized double to uint64_t
  // is undefined. An id that has already run is simply not found.
  auto it = record->callbacks.find(static_cast<uint64_t>(value));
  if (it == record->callbacks.end()) return true;
  releaseCallback(it->second);
  record->callbacks.erase(it);
  return true;
}
SE_BIND_FUNC(_window_cancel_animation_frame)

void runFrame(se::ScriptEngine* engine, RtAnimationRecord* record, uint64_t tickTime) {
  GraphicContext* gc = record->graphicContext;
  record->inFrame = true;
  gc->beginFrame();
  // With the engine down no script runs, but the frame is still begun and ended as a pair.
  if (engine->isInitialized()) {
    // Moving the map out fixes the batch: a callback that requests again adds to the record's map,
    // not to the one being walked, so the loop ends even if the callbacks keep re-requesting
    // themselves.
    std::map<uint64_t, se::Object*> frame = std::move(record->callbacks);
    record->callbacks.clear();  // requests from now on belong to the next frame
    v8::HandleScope scope(engine->getIsolate());
    // Nanoseconds to milliseconds: a tick 16000000 after the start gives 16. The signed cast turns
    // a tick from before the start into a small negative number instead of a huge positive one.
    const double timestamp = static_cast<double>(static_cast<int64_t>(tickTime - engine->getStartTime())) * 0.000001;
    se::ValueArray args;
    args.emplace_back(timestamp);
    for (auto& entry : frame) {
      entry.second->call(args, nullptr);
      // Released only after the call, since this may be the last reference that keeps the function
      // alive.
      releaseCallback(entry.second);
    }
  }
  gc->endFrame(tickTime, engine->getNativeCallCount());
  engine->resetNativeCallCount();
  record->inFrame = false;
  // Requests made during the frame scheduled nothing; without this line they would wait until a
  // later request or a resume asked for a tick.
  if (!record->callbacks.empty()) gc->scheduleFrame();
}

}  // namespace

RtAnimationRecord* jsb_rt_animation_record(se::ScriptEngine* engine) {
  void** slot = recordSlot(engine);
  return slot != nullptr ? static_cast<RtAnimationRecord*>(*slot) : nullptr;
}

void jsb_rt_register_animation(se::ScriptEngine* engine, GraphicContext* graphicContext, se::Object* global,
                               MessageDispatcher* dispatcher) {
  global->defineFunction("requestAnimationFrame", SE_FN(_window_request_animation_frame));
  global->defineFunction("cancelAnimationFrame", SE_FN(_window_cancel_animation_frame));
  void** slot = recordSlot(engine);
  if (slot == nullptr) return;
  auto* record = new RtAnimationRecord();
  record->graphicContext = graphicContext;
  *slot = record;
  int32_t listener = -1;
  if (dispatcher != nullptr && graphicContext != nullptr) {
    listener = dispatcher->addListener(message_id::kFrameTick, [engine, record](const Message& msg) {
      switch (msg.arg1) {
        case 1:
          // The tick time comes in two halves: arg2 gives the low part and the low 32 bits of arg3
          // go above it, so arg2 5 with arg3 1 makes 4294967301.
          runFrame(engine, record, static_cast<uint64_t>(msg.arg2) | ((msg.arg3 & 0xffffffffull) << 32));
          return;
        case 2:
          if (!record->callbacks.empty()) record->graphicContext->scheduleFrame();
          return;
        default:
          rt_log(RT_LOG_WARN, kTag, "message is not handled flag=%d", msg.arg1);
          return;
      }
    });
  }
  // The listener captures the bare record, so it has to go before the post-cleanup hook deletes
  // that record. A listener of -1 means none was added.
  engine->addPreCleanupHook([dispatcher, listener, record] {
    if (listener >= 0) dispatcher->removeListener(message_id::kFrameTick, listener);
    releaseAll(record->callbacks);
  });
  engine->addPostCleanupHook([slot, record] {
    // Cleared only while it still holds this record, so that a record stored by a later
    // registration stays in place.
    if (*slot == record) *slot = nullptr;
    if (record->graphicContext != nullptr && record->graphicContext->getWebGLNativeContext() != nullptr) {
      record->graphicContext->destroyWebGLContext();
    }
    delete record;
  });
}
