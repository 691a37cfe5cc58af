#include "js-bindings/rt-keyboard/jsb_rt_keyboard.h"

#include <v8.h>

#include "android/ModuleKeyboardJNI.h"
#include "android/module/DeviceModule.h"
#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageIds.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

// The runtime object this thread's binding reports to (one reference, held until clean-up).
thread_local se::Object* t_runtimeObject = nullptr;

GameSystem* gameSystemOf(se::State& s) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  return rt != nullptr ? rt->gameSystem() : nullptr;
}

// Calls the runtime object's function `name` when it has one.
void callRuntime(const char* name, const se::ValueArray& args) {
  se::Object* rt = t_runtimeObject;
  se::ScriptValue fn;
  if (rt == nullptr || !rt->getProperty(name, &fn) || !fn.isObject() || !fn.toObject()->isCallable()) return;
  fn.toObject()->call(args, rt);
}

// The option `name` when present and of the kind `is` accepts.
template <typename Is>
bool option(se::Object* options, const char* name, se::ScriptValue* out, Is is) {
  return options->getProperty(name, out) && is(*out);
}

bool _jsb_keyboard_show(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false, "Failed to execute '%s': Least %d arguments required, but only %d present.",
                   "showKeyboard", 1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isObject(), false, "showKeyboard parameter is invalid!");
  se::Object* options = args[0].toObject();
  auto isString = [](const se::ScriptValue& v) { return v.isString(); };
  auto isNumber = [](const se::ScriptValue& v) { return v.isNumber(); };
  auto isBoolean = [](const se::ScriptValue& v) { return v.isBoolean(); };
  se::ScriptValue defaultValue, maxLength, multiple, confirmHold, confirmType, inputType;
  SE_PRECONDITION2(option(options, "defaultValue", &defaultValue, isString), false,
                   "defaultValue is invalid, string expected!");
  SE_PRECONDITION2(option(options, "maxLength", &maxLength, isNumber), false, "maxLength is invalid, number expected!");
  SE_PRECONDITION2(option(options, "multiple", &multiple, isBoolean), false, "multiple is invalid, boolean expected!");
  SE_PRECONDITION2(option(options, "confirmHold", &confirmHold, isBoolean), false,
                   "confirmHold is invalid, boolean expected!");
  SE_PRECONDITION2(option(options, "confirmType", &confirmType, isString), false,
                   "confirmType is invalid, string expected!");
  ModuleKeyboardJNI::ShowOptions o;
  if (options->getProperty("inputType", &inputType)) {
    SE_PRECONDITION2(inputType.isString(), false, "inputType is invalid!");
    o.inputType = inputType.toString();
  }
  o.defaultValue = defaultValue.toString();
  o.confirmType = confirmType.toString();
  o.maxLength = maxLength.toInt32();
  o.multiple = multiple.toBoolean();
  o.confirmHold = confirmHold.toBoolean();
  ModuleKeyboardJNI::show(gameSystemOf(s), o);
  return true;
}
SE_BIND_FUNC(_jsb_keyboard_show)

bool _jsb_keyboard_hide(se::State& s) {
  ModuleKeyboardJNI::hide(gameSystemOf(s));
  return true;
}
SE_BIND_FUNC(_jsb_keyboard_hide)

bool _jsb_keyboard_update_content(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false, "Failed to execute '%s': Least %d arguments required, but only %d present.",
                   "updateKeyboard", 1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isString(), false, "updateKeyboard parameter is invalid!");
  ModuleKeyboardJNI::updateContent(gameSystemOf(s), args[0].toString());
  se::ValueArray done;
  done.emplace_back(true);
  callRuntime("_onUpdateKeyboard", done);
  return true;
}
SE_BIND_FUNC(_jsb_keyboard_update_content)

const char* eventName(uint16_t kind) {
  switch (kind) {
    case ModuleKeyboardJNI::EVENT_INPUT:
      return "input";
    case ModuleKeyboardJNI::EVENT_COMPLETE:
      return "complete";
    case ModuleKeyboardJNI::EVENT_CONFIRM:
      return "confirm";
    default:
      return nullptr;
  }
}

}  // namespace

void jsb_rt_register_keyboard(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher) {
  if (engine == nullptr || runtime == nullptr || dispatcher == nullptr) return;
  runtime->defineFunction("_show_keyboard", SE_FN(_jsb_keyboard_show));
  runtime->defineFunction("_hide_keyboard", SE_FN(_jsb_keyboard_hide));
  runtime->defineFunction("_updateKeyboard", SE_FN(_jsb_keyboard_update_content));
  runtime->retain();
  t_runtimeObject = runtime;
  dispatcher->setHandler(message_id::kKeyboard, [engine](Message& msg) {
    const char* name = eventName(msg.arg1);
    if (name == nullptr) return device_module::unknownKind(message_id::kKeyboard, msg.arg1);
    v8::HandleScope scope(engine->getIsolate());
    se::ValueArray args;
    args.emplace_back(name);
    args.emplace_back(std::move(msg.str));
    callRuntime("_onKeyboardCallBack", args);
    return true;
  });
  engine->addPreCleanupHook([dispatcher] {
    dispatcher->setHandler(message_id::kKeyboard, nullptr);
    if (se::Object* rt = t_runtimeObject) {
      t_runtimeObject = nullptr;
      rt->release();
    }
  });
}
