/*
 * Links three script functions to the host's compass and brings its answers back as script
 * callbacks. The requests only hand over the calling state's game system, with a flag for the
 * change switch, and return no result. Readings and the outcomes of start and stop share one
 * message id and are told apart by arg1.
 */
#include "js-bindings/rt-compass/jsb_rt_compass.h"

#include "android/ModuleRuntimeCompassJNI.h"
#include "android/module/DeviceModule.h"
#include "js-bindings/jsb_rt_device_module.h"
#include "runtime/message/MessageIds.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

using Compass = ModuleRuntimeCompassJNI;

bool _jsb_runtime_compass_start(se::State& s) {
  Compass::start(jsb_device::gameSystemOf(s));
  return true;
}
SE_BIND_FUNC(_jsb_runtime_compass_start)

bool _jsb_runtime_compass_stop(se::State& s) {
  Compass::stop(jsb_device::gameSystemOf(s));
  return true;
}
SE_BIND_FUNC(_jsb_runtime_compass_stop)

bool _jsb_runtime_compass_enable_change(se::State& s) {
  const auto& args = s.args();
  // A call without an argument counts as false, and the emptiness test must stay in front because
  // it guards args[0].
  Compass::enableChange(jsb_device::gameSystemOf(s), !args.empty() && jsb_device::flagOf(args[0]));
  return true;
}
SE_BIND_FUNC(_jsb_runtime_compass_enable_change)

}  // namespace

void jsb_rt_register_compass(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher) {
  if (engine == nullptr || runtime == nullptr || dispatcher == nullptr) return;
  runtime->defineFunction("_startCompass", SE_FN(_jsb_runtime_compass_start));
  runtime->defineFunction("_stopCompass", SE_FN(_jsb_runtime_compass_stop));
  runtime->defineFunction("_enableCompassChange", SE_FN(_jsb_runtime_compass_enable_change));
  jsb_device::installHandler(engine, runtime, dispatcher, message_id::kCompass, [](se::Object* rt, Message& msg) {
    switch (msg.arg1) {
      case Compass::EVENT_CHANGE: {
        // For a reading, arg2 carries the direction in the form that directionOf turns back, not
        // the success flag it is in the two cases below.
        se::ScriptValue direction(static_cast<double>(Compass::directionOf(msg.arg2)));
        // The emptiness is tested before the text is moved out of the message. The script can
        // therefore receive either a number or a string here.
        se::ScriptValue accuracy = msg.str.empty() ? se::ScriptValue(0) : se::ScriptValue(std::move(msg.str));
        jsb_device::callRuntime(rt, "_onCompassChange", {direction, accuracy});
        return true;
      }
      case Compass::EVENT_START:
        jsb_device::callRuntime(rt, "_onStartCompass", {se::ScriptValue(msg.arg2 != 0)});
        return true;
      case Compass::EVENT_STOP:
        jsb_device::callRuntime(rt, "_onStopCompass", {se::ScriptValue(msg.arg2 != 0)});
        return true;
      default:
        return device_module::unknownKind(message_id::kCompass, msg.arg1);
    }
  });
}
