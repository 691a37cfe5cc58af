/*
 * Forwards script errors and audio interruptions to functions on the runtime object, along two
 * routes. Errors arrive through a callback set on the engine, interruptions as messages through an
 * installed handler. Both are set up in one call and taken down together, because the error
 * callback borrows the runtime reference that the handler holds.
 */
#include "js-bindings/rt-app-level-event/jsb_rt_app_level_event.h"

#include <v8.h>

#include <string>

#include "android/ModuleRuntimeAppLevelEventJNI.h"
#include "android/module/DeviceModule.h"
#include "js-bindings/jsb_rt_device_module.h"
#include "runtime/message/MessageIds.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

using AppLevelEvent = ModuleRuntimeAppLevelEventJNI;

}  // namespace

void jsb_rt_register_app_level_event(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher) {
  if (engine == nullptr || runtime == nullptr || dispatcher == nullptr) return;
  // The handler's reference (below) keeps the runtime object for the callback too: both end
  // in the same pre-cleanup hook.
  engine->setScriptErrorCallback([engine, runtime](const char* location, const char* message, const char* stack) {
    // A null part becomes an empty string, so _onError is handed three strings in every case.
    std::string l = location != nullptr ? location : "";
    std::string m = message != nullptr ? message : "";
    std::string st = stack != nullptr ? stack : "";
    v8::HandleScope scope(engine->getIsolate());
    jsb_device::callRuntime(runtime, "_onError", {se::ScriptValue(l), se::ScriptValue(m), se::ScriptValue(st)});
  });
  jsb_device::installHandler(
      engine, runtime, dispatcher, message_id::kAppLevelEvent,
      [](se::Object* rt, Message& msg) {
        switch (msg.arg1) {
          case AppLevelEvent::EVENT_AUDIO_INTERRUPTION_BEGIN:
            jsb_device::callRuntime(rt, "_onAudioInterruptedBegin");
            return true;
          case AppLevelEvent::EVENT_AUDIO_INTERRUPTION_END:
            jsb_device::callRuntime(rt, "_onAudioInterruptedEnd");
            return true;
          default:
            // Kinds other than the two interruption events go to the shared fallback, whose result
            // becomes the handler's own.
            return device_module::unknownKind(message_id::kAppLevelEvent, msg.arg1);
        }
      },
      [engine] { engine->setScriptErrorCallback(nullptr); });
}
