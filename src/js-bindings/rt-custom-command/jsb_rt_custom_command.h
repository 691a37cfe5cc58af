// Custom commands and host-run scripts on the runtime object:
//   jsb_rt_register_custom_command(engine, runtimeObject, &runtime->dispatcher());
//   // script: rt._callCustomCommand(5, ['long', 'string'], [undefined, 12.7, true]);
//   //         rt._onCallCustomCommandComplete = function (number, ok, ...values) { ... };
// _callCustomCommand puts the typed values into a request (CustomCommand.h's key layout) and
// posts it to the main thread's game system, which hands it to the host. The handler of
// message_id::kCustomCommand takes the host's answers (arg1 0), decoded for
// _onCallCustomCommandComplete, and the host's scripts (arg1 1), run here and reported back to
// the host. The handler is removed by the engine's pre-cleanup hook, which also releases the
// registration's reference to the runtime object. Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_CUSTOM_COMMAND_JSB_RT_CUSTOM_COMMAND_H
#define VANTRI_JS_BINDINGS_RT_CUSTOM_COMMAND_JSB_RT_CUSTOM_COMMAND_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_custom_command(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_CUSTOM_COMMAND_JSB_RT_CUSTOM_COMMAND_H
