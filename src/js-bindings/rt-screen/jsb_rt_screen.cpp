#include "js-bindings/rt-screen/jsb_rt_screen.h"

#include "android/ModuleRuntimeScreenJNI.h"
#include "android/module/DeviceModule.h"
#include "js-bindings/jsb_rt_device_module.h"
#include "runtime/message/MessageIds.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

// Unroots and releases the held capture function; true when one was held.
bool dropCaptureCallback(JSVM::Runtime* rt) {
  se::Object* held = rt != nullptr ? rt->screenCaptureCallback : nullptr;
  if (held == nullptr) return false;
  rt->screenCaptureCallback = nullptr;
  held->unroot();
  held->release();
  return true;
}

bool _jsb_runtime_set_brightness(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false, "Failed to execute '%s': Least %d arguments required, but only %d present.",
                   "setScreenBrightness", 1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isNumber(), false, "Failed to execute '%s': Value is not of type '%s'.",
                   "setScreenBrightness", "number");
  if (ModuleRuntimeScreenJNI::setScreenBrightness(jsb_device::gameSystemOf(s), args[0].toFloat())) {
    jsb_device::callRuntime(jsb_device::runtimeObjectOf(s), "_onSetScreenBrightness");
  }
  return true;
}
SE_BIND_FUNC(_jsb_runtime_set_brightness)

bool _jsb_runtime_get_brightness(se::State& s) {
  float level = 0;
  if (ModuleRuntimeScreenJNI::getScreenBrightness(jsb_device::gameSystemOf(s), &level)) {
    jsb_device::callRuntime(jsb_device::runtimeObjectOf(s), "_onGetScreenBrightness",
                            {se::ScriptValue(static_cast<double>(level))});
  }
  return true;
}
SE_BIND_FUNC(_jsb_runtime_get_brightness)

bool _jsb_runtime_set_keep_screen_on(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false, "Failed to execute '%s': Least %d arguments required, but only %d present.",
                   "setKeepScreenOn", 1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isBoolean(), false, "Failed to execute '%s': Value is not of type '%s'.", "setKeepScreenOn",
                   "boolean");
  if (ModuleRuntimeScreenJNI::setKeepScreenOn(jsb_device::gameSystemOf(s), args[0].toBoolean())) {
    jsb_device::callRuntime(jsb_device::runtimeObjectOf(s), "_onSetKeepScreenOn");
  }
  return true;
}
SE_BIND_FUNC(_jsb_runtime_set_keep_screen_on)

bool _jsb_runtime_on_user_capture_screen(se::State& s) {
  const auto& args = s.args();
  if (args.empty()) return false;  // only the "Failed to invoke" line
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  if (rt == nullptr) return false;
  dropCaptureCallback(rt);
  GameSystem* gs = rt->gameSystem();
  if (args[0].isObject() && args[0].toObject()->isCallable()) {
    se::Object* fn = args[0].toObject();
    fn->retain();
    fn->root();
    rt->screenCaptureCallback = fn;
    ModuleRuntimeScreenJNI::enableCaptureScreen(gs, true);
  } else {
    ModuleRuntimeScreenJNI::enableCaptureScreen(gs, false);
  }
  return true;
}
SE_BIND_FUNC(_jsb_runtime_on_user_capture_screen)

}  // namespace

void jsb_rt_register_screen(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher) {
  if (engine == nullptr || runtime == nullptr || dispatcher == nullptr) return;
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  if (rt == nullptr) return;
  runtime->defineFunction("_setScreenBrightness", SE_FN(_jsb_runtime_set_brightness));
  runtime->defineFunction("_getScreenBrightness", SE_FN(_jsb_runtime_get_brightness));
  runtime->defineFunction("_setKeepScreenOn", SE_FN(_jsb_runtime_set_keep_screen_on));
  runtime->defineFunction("_onUserCaptureScreen", SE_FN(_jsb_runtime_on_user_capture_screen));
  jsb_device::installHandler(
      engine, runtime, dispatcher, message_id::kScreen,
      [rt](se::Object*, Message& msg) {
        if (msg.arg1 != ModuleRuntimeScreenJNI::EVENT_CAPTURE) {
          return device_module::unknownKind(message_id::kScreen, msg.arg1);
        }
        // Held across the call: the function may register another one.
        se::Object* fn = rt->screenCaptureCallback;
        if (fn != nullptr && fn->isCallable()) {
          fn->retain();
          fn->call({se::ScriptValue(std::move(msg.str))}, nullptr);
          fn->release();
        }
        return true;
      },
      // The notices are on exactly while a function is held.
      [rt] {
        if (dropCaptureCallback(rt)) ModuleRuntimeScreenJNI::enableCaptureScreen(rt->gameSystem(), false);
      });
}
