#include "js-bindings/rt-input/jsb_rt_input.h"

#include <v8.h>

#include <string>

#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageIds.h"
#include "runtime/message/TouchRecords.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_jsb_input";

se::Object* touchObject(const TouchRecord& r) {
  se::Object* touch = se::Object::newPlainObject();
  touch->setProperty("identifier", se::ScriptValue(static_cast<double>(r.identifier)));
  const se::ScriptValue x(static_cast<double>(r.x));
  const se::ScriptValue y(static_cast<double>(r.y));
  for (const char* pair : {"client", "screen", "page"}) {
    touch->setProperty((std::string(pair) + "X").c_str(), x);
    touch->setProperty((std::string(pair) + "Y").c_str(), y);
  }
  touch->setProperty("changed", se::ScriptValue(r.changed));
  touch->setProperty("pressure", se::ScriptValue(static_cast<double>(r.force)));
  return touch;
}

}  // namespace

void jsb_rt_register_input(se::ScriptEngine* engine, se::Object* runtimeObject, MessageDispatcher* dispatcher) {
  if (dispatcher == nullptr) return;
  dispatcher->setHandler(message_id::kTouch, [engine, runtimeObject](Message& msg) {
    static const char* const kCallbacks[] = {"_onTouchStart", "_onTouchEnd", "_onTouchMove", "_onTouchCancel"};
    if (msg.arg1 > 3) {
      rt_log(RT_LOG_WARN, kTag, "Invalid input type %d", msg.arg1);
      return true;
    }
    if (!engine->isInitialized() || runtimeObject == nullptr || runtimeObject->isReleased()) return true;
    v8::HandleScope scope(engine->getIsolate());
    se::ScriptValue fn;
    if (!runtimeObject->getProperty(kCallbacks[msg.arg1], &fn) || !fn.isObject() || !fn.toObject()->isCallable()) {
      return true;
    }
    const int32_t claimed = static_cast<int32_t>(msg.arg2);
    const size_t held = msg.data.size() / kTouchRecordSize;
    const size_t count = claimed <= 0 ? 0 : (static_cast<size_t>(claimed) < held ? static_cast<size_t>(claimed) : held);
    se::ScopedObject touches(se::Object::newArray(static_cast<uint32_t>(count)));
    TouchRecord r;
    for (size_t i = 0; i < count && touch_record_read(msg.data, i, &r); ++i) {
      se::Object* touch = touchObject(r);
      touches->setArrayElement(static_cast<uint32_t>(i), se::ScriptValue(touch));
      touch->release();
    }
    se::ValueArray args;
    args.emplace_back(touches.get());
    fn.toObject()->call(args, nullptr);
    return true;
  });
  engine->addPreCleanupHook([dispatcher] { dispatcher->setHandler(message_id::kTouch, nullptr); });
}
