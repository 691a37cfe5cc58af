/*
 * Carries messages from the dispatcher into the script's runtime object and looks up, for binding
 * functions, what belongs to the engine. Installed handlers lead to callRuntime, and a pre-cleanup
 * hook undoes the installation.
 */
#include "js-bindings/jsb_rt_device_module.h"

#include <v8.h>

#include <utility>

#include "runtime/game/RuntimeGame.h"
#include "runtime/message/MessageDispatcher.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace jsb_device {

void installHandler(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher, uint16_t id,
                    Handler handler, std::function<void()> cleanup) {
  runtime->retain();  // released by the hook below
  dispatcher->setHandler(id, [engine, runtime, handler = std::move(handler)](Message& msg) {
    v8::HandleScope scope(engine->getIsolate());
    return handler(runtime, msg);
  });
  // Removing the handler first means no message can meet state that cleanup has already torn down.
  engine->addPreCleanupHook([dispatcher, id, runtime, cleanup = std::move(cleanup)] {
    dispatcher->setHandler(id, nullptr);
    if (cleanup) cleanup();
    runtime->release();
  });
}

bool callRuntime(se::Object* runtime, const char* name, const se::ValueArray& args) {
  se::ScriptValue fn;
  // The order matters: property lookup needs a live object, and toObject is used only once the
  // value is known to be an object.
  if (runtime == nullptr || runtime->isReleased() || !runtime->getProperty(name, &fn) || !fn.isObject() ||
      !fn.toObject()->isCallable()) {
    return false;
  }
  fn.toObject()->call(args, runtime);
  return true;
}

GameSystem* gameSystemOf(se::State& s) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  return rt != nullptr ? rt->gameSystem() : nullptr;
}

se::Object* runtimeObjectOf(se::State& s) {
  // Null covers both an engine without a runtime and a runtime that is no RuntimeGame.
  auto* game = dynamic_cast<RuntimeGame*>(JSVM::Runtime::fromEngine(s.engine()));
  return game != nullptr ? game->runtimeObject() : nullptr;
}

bool flagOf(const se::ScriptValue& v) {
  return v.isBoolean() && v.toBoolean();
}

}  // namespace jsb_device
