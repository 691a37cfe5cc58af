// What the script halves of the device modules share: the handler of a module's message id,
// which calls the runtime object's callbacks, and the engine's pre-cleanup hook that removes it.
//   jsb_device::installHandler(engine, runtime, dispatcher, message_id::kCompass,
//                              [](se::Object* rt, Message& msg) {
//                                if (msg.arg1 != 0) return device_module::unknownKind(message_id::kCompass, msg.arg1);
//                                jsb_device::callRuntime(rt, "_onStartCompass", {se::ScriptValue(msg.arg2 != 0)});
//                                return true;
//                              });
//   GameSystem* gs = jsb_device::gameSystemOf(s);               // in a binding function
//   jsb_device::callRuntime(jsb_device::runtimeObjectOf(s), "_onSetKeepScreenOn");
// The handler holds one reference to the runtime object, dropped by the hook after it removed
// the handler (and ran the module's own clean-up, when it has one). Game thread only.
#ifndef VANTRI_JS_BINDINGS_JSB_RT_DEVICE_MODULE_H
#define VANTRI_JS_BINDINGS_JSB_RT_DEVICE_MODULE_H

#include <cstdint>
#include <functional>

#include "runtime/message/Message.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptValue.h"

class GameSystem;
class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
class State;
}  // namespace se

namespace jsb_device {

using Handler = std::function<bool(se::Object* runtime, Message& msg)>;

// Installs `handler` for `id` (called with a handle scope open) and the pre-cleanup hook that
// removes it, then runs `cleanup`.
void installHandler(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher, uint16_t id,
                    Handler handler, std::function<void()> cleanup = nullptr);

// Calls runtime[name](args) with the runtime object as `this` when that property is a
// function; false when it is not there (nothing is called or reported then).
bool callRuntime(se::Object* runtime, const char* name, const se::ValueArray& args = se::ValueArray());

// The game system and the runtime object (not retained) of a binding call's engine, or null.
GameSystem* gameSystemOf(se::State& s);
se::Object* runtimeObjectOf(se::State& s);

// A script value taken as a flag: a Boolean is itself, every other value false.
bool flagOf(const se::ScriptValue& v);

}  // namespace jsb_device

#endif  // VANTRI_JS_BINDINGS_JSB_RT_DEVICE_MODULE_H
