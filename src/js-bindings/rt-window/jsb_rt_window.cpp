/*
 * Turns a view-size message into a call of the runtime object's _onWindowResize, looked up anew
 * for each message, so script can set or replace it at any time.
 */
#include "js-bindings/rt-window/jsb_rt_window.h"

#include <v8.h>

#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageIds.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

void jsb_rt_register_window(se::ScriptEngine* engine, se::Object* runtimeObject, MessageDispatcher* dispatcher) {
  if (dispatcher == nullptr) return;
  dispatcher->setHandler(message_id::kViewSize, [engine, runtimeObject](Message& msg) {
    if (msg.arg1 != 2) return false;
    if (!engine->isInitialized() || runtimeObject == nullptr || runtimeObject->isReleased()) return true;
    // The handler runs from a message, not from a script call, so it opens its own scope for V8
    // local handles.
    v8::HandleScope scope(engine->getIsolate());
    se::ScriptValue fn;
    if (!runtimeObject->getProperty("_onWindowResize", &fn) || !fn.isObject() || !fn.toObject()->isCallable()) {
      return true;
    }
    se::ScopedObject size(se::Object::newPlainObject());
    size->setProperty("width", se::ScriptValue(static_cast<int32_t>(msg.arg2)));
    // The value is cut to 32 bits before it turns signed: 0x100000300 gives 768.
    size->setProperty("height", se::ScriptValue(static_cast<int32_t>(static_cast<uint32_t>(msg.arg3))));
    se::ValueArray args;
    args.emplace_back(size.get());
    fn.toObject()->call(args, nullptr);
    return true;
  });
  engine->addPreCleanupHook([dispatcher] { dispatcher->setHandler(message_id::kViewSize, nullptr); });
}
