/*
 * Passes the script's clipboard requests to the host and turns the host's answers back into script
 * calls. Neither request sets a return value: the outcome arrives later as a message, whose arg1
 * tells a read from a write.
 */
#include "js-bindings/rt-clipboard/jsb_rt_clipboard.h"

#include "android/ModuleRuntimeClipboardJNI.h"
#include "android/module/DeviceModule.h"
#include "js-bindings/jsb_rt_device_module.h"
#include "runtime/message/MessageIds.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

using Clipboard = ModuleRuntimeClipboardJNI;

bool _get_clipboard_data(se::State& s) {
  Clipboard::getClipboardData(jsb_device::gameSystemOf(s));
  return true;
}
SE_BIND_FUNC(_get_clipboard_data)

bool _set_clipboard_data(se::State& s) {
  const auto& args = s.args();
  // The count is tested first because args[0] exists only once this has passed.
  SE_PRECONDITION2(!args.empty(), false, "Failed to execute '%s': Least %d arguments required, but only %d present.",
                   "setClipboardData", 1, static_cast<int>(args.size()));
  // Nothing is converted to text here: the number 5 is refused, not copied as "5".
  SE_PRECONDITION2(args[0].isString(), false, "Failed to execute '%s': Value '%s' is not of type '%s'.",
                   "setClipboardData", "data", "string");
  Clipboard::setClipboardData(jsb_device::gameSystemOf(s), args[0].toString());
  return true;
}
SE_BIND_FUNC(_set_clipboard_data)

}  // namespace

void jsb_rt_register_clipboard(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher) {
  if (engine == nullptr || runtime == nullptr || dispatcher == nullptr) return;
  runtime->defineFunction("_getClipboardData", SE_FN(_get_clipboard_data));
  runtime->defineFunction("_setClipboardData", SE_FN(_set_clipboard_data));
  jsb_device::installHandler(engine, runtime, dispatcher, message_id::kClipboard, [](se::Object* rt, Message& msg) {
    switch (msg.arg1) {
      case Clipboard::EVENT_GET:
        // The text is moved out, so the message no longer holds it afterwards. The flag goes along
        // separately, so an empty text that was read successfully still differs from a failed
        // read.
        jsb_device::callRuntime(rt, "_onGetClipboardData",
                                {se::ScriptValue(msg.arg2 != 0), se::ScriptValue(std::move(msg.str))});
        return true;
      case Clipboard::EVENT_SET:
        jsb_device::callRuntime(rt, "_onSetClipboardData", {se::ScriptValue(msg.arg2 != 0)});
        return true;
      default:
        return device_module::unknownKind(message_id::kClipboard, msg.arg1);
    }
  });
}
