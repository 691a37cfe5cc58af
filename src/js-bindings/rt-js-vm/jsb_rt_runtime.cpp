#include "js-bindings/rt-js-vm/jsb_rt_runtime.h"

#include <v8.h>

#include <atomic>
#include <cstdio>

#include "android/ModuleRuntimeSystemInfoJNI.h"
#include "graphics/GraphicContext.h"
#include "runtime/game/GameSystem.h"
#include "runtime/game/RuntimeGame.h"
#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageIds.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/rt_log.h"

namespace {

GameSystem* gameSystemOf(se::ScriptEngine* engine) {
  JSVM::Runtime* runtime = JSVM::Runtime::fromEngine(engine);
  if (!runtime) return nullptr;
  return runtime->bindingsGameSystem ? runtime->bindingsGameSystem : runtime->gameSystem();
}


// Calls runtimeObject[name](text) with the runtime object as this, when it is a function.
void callIfDefined(se::Object* runtimeObject, const char* name, const std::string& text) {
  if (!runtimeObject || runtimeObject->isReleased()) return;
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  if (!engine || !engine->isInitialized()) return;
  v8::HandleScope scope(engine->getIsolate());
  se::ScriptValue fn;
  if (!runtimeObject->getProperty(name, &fn) || !fn.isObject() || !fn.toObject()->isCallable()) return;
  se::ValueArray args;
  args.emplace_back(text);
  fn.toObject()->call(args, runtimeObject);
}

bool _jsb_global_load_runtime(se::State& s) {
  auto* game = dynamic_cast<RuntimeGame*>(JSVM::Runtime::fromEngine(s.engine()));
  if (!game || !game->runtimeObject()) return false;
  s.returnValue().setObject(game->runtimeObject());
  return true;
}
SE_BIND_FUNC(_jsb_global_load_runtime)

bool _jsb_runtime_set_preferred_frames_per_second(se::State& s) {
  const auto& args = s.args();
  if (args.empty()) {
    s.engine()->callConsoleWarn("Failed to execute '%s': Least %d arguments required, but only %d present.",
                                "setPreferredFramesPerSecond", 1, static_cast<int>(args.size()));
    return true;
  }
  if (!args[0].isNumber()) {
    s.engine()->callConsoleWarn("Failed to execute '%s': Value is not of type '%s'.", "fps", "number");
    return true;
  }
  int32_t fps = args[0].toInt32();
  GameSystem* gs = gameSystemOf(s.engine());
  if (fps >= 1 && gs != nullptr && gs->graphicContext() != nullptr) gs->graphicContext()->setPreferredFramesPerSecond(fps);
  return true;
}
SE_BIND_FUNC(_jsb_runtime_set_preferred_frames_per_second)

bool _jsb_runtime_get_launch_options(se::State& s) {
  GameSystem* gs = gameSystemOf(s.engine());
  if (!gs) return false;
  const std::string& options = gs->env().launchOption;
  if (!options.empty()) s.returnValue().setString(options);
  return true;
}
SE_BIND_FUNC(_jsb_runtime_get_launch_options)

bool _jsb_runtime_get_system_info_sync(se::State& s) {
  s.returnValue().setString(ModuleRuntimeSystemInfoJNI::getSystemInfoSync(JSVM::Runtime::fromEngine(s.engine())));
  return true;
}
SE_BIND_FUNC(_jsb_runtime_get_system_info_sync)

bool _jsb_runtime_get_system_info(se::State& s) {
  ModuleRuntimeSystemInfoJNI::getSystemInfoAsync(JSVM::Runtime::fromEngine(s.engine()));
  return true;
}
SE_BIND_FUNC(_jsb_runtime_get_system_info)

bool _jsb_runtime_query_exit_application(se::State& s) {
  const auto& args = s.args();
  std::string reason;
  if (args.size() == 1) {
    if (!args[0].isString()) {
      SE_LOGE("[ERROR] (%s, %d): %s", se::internal::baseName(__FILE__), __LINE__,
              "_jsb_runtime_query_exit_application arguments type invalid, string expected\n");
      return false;
    }
    reason = args[0].toString();
  }
  GameSystem* gs = gameSystemOf(s.engine());
  if (!gs) return false;
  gs->queryExit(reason);
  return true;
}
SE_BIND_FUNC(_jsb_runtime_query_exit_application)

}  // namespace

void jsb_rt_register_runtime(se::ScriptEngine* engine, se::Object* runtimeObject, MessageDispatcher* dispatcher) {
  se::Object* global = engine->globalObject();
  if (global) global->defineFunction("loadRuntime", SE_FN(_jsb_global_load_runtime));
  runtimeObject->defineFunction("setPreferredFramesPerSecond", SE_FN(_jsb_runtime_set_preferred_frames_per_second));
  runtimeObject->defineFunction("_getLaunchOptions", SE_FN(_jsb_runtime_get_launch_options));
  runtimeObject->defineFunction("_getSystemInfo", SE_FN(_jsb_runtime_get_system_info));
  runtimeObject->defineFunction("_getSystemInfoSync", SE_FN(_jsb_runtime_get_system_info_sync));
  runtimeObject->defineFunction("_exitApplication", SE_FN(_jsb_runtime_query_exit_application));

  se::Object* env = se::Object::newPlainObject();
  env->setProperty("USER_DATA_PATH", se::ScriptValue("rt-user:/"));
  env->setProperty("TEMP_DATA_PATH", se::ScriptValue("rt-temp:/"));
  runtimeObject->setProperty("env", se::ScriptValue(env));
  env->release();

  if (!dispatcher) return;
  runtimeObject->retain();  // released by the clean-up hook below
  int32_t listenerId = dispatcher->addListener(message_id::kVisibility, [runtimeObject](const Message& m) {
    if (m.arg1 == 1) {
      callIfDefined(runtimeObject, "_onShown", m.str);
    } else if (m.arg1 == 4) {
      callIfDefined(runtimeObject, "_onHidden", m.str);
    }
  });
  dispatcher->setHandler(message_id::kSystemInfo, [runtimeObject](Message& m) {
    if (m.arg1 != 1) {
      rt_log(RT_LOG_ERROR, "rt_jsb_runtime", "case %d not exist", static_cast<int>(m.arg1));
      return false;
    }
    callIfDefined(runtimeObject, "_onGetSystemInfo", m.str);
    return true;
  });
  engine->addPreCleanupHook([dispatcher, listenerId, runtimeObject] {
    dispatcher->removeListener(message_id::kVisibility, listenerId);
    dispatcher->setHandler(message_id::kSystemInfo, nullptr);
    runtimeObject->release();
  });
}
