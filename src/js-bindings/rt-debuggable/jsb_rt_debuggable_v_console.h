// The v-console binding: wraps log, debug, info, warn and error of the global console so that,
// while the game environment's v-console flag is set, every call is also kept as one line for
// the host's debug view (VConsole); the previous methods are always called as well.
//   jsb_rt_register_debuggable_v_console(engine, engine->globalObject(), &runtime->dispatcher());
//   runtime->vConsole->allocate();          // done by ModuleDebuggableJNI::enableDebuggable
//   console.log('a %s b', 'x', 'y')         // keeps "console.log('a x b y')"
// One _VConsoleContext per game runtime, made by the registration and deleted by the engine's
// pre-cleanup hook (which also puts the previous methods back). The runtime points to it;
// the host knows it only by its handle (VConsoleRegistry). The registration also installs the
// debug-view module's access to v-consoles (ModuleDebuggableJNI::VConsoleAccess).
#ifndef VANTRI_JS_BINDINGS_RT_DEBUGGABLE_JSB_RT_DEBUGGABLE_V_CONSOLE_H
#define VANTRI_JS_BINDINGS_RT_DEBUGGABLE_JSB_RT_DEBUGGABLE_V_CONSOLE_H

#include <cstdint>
#include <functional>

#include "js-bindings/rt-debuggable/VConsole.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptValue.h"

class MessageDispatcher;
struct GameEnv;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

struct _VConsoleContext : public VConsole {
  static constexpr int kMethodCount = 5;
  static const char* const kMethods[kMethodCount];  // log, debug, info, warn, error

  _VConsoleContext();
  ~_VConsoleContext() override;

  se::ScriptValue previous[kMethodCount];  // the methods in place before, rooted
  se::Object* console = nullptr;           // the wrapped console (retained, rooted), or null
  uint64_t handle = 0;                     // the host's name for this v-console
  GameEnv* env = nullptr;                  // whose vConsole flag gates recording; null: never
  int32_t listenerId = 0;                  // of message_id::kDebuggable
  // Tells the host that lines wait (the game system's _notifyMsg); empty: nobody is told.
  std::function<void(uint64_t handle)> notify;
};

void jsb_rt_register_debuggable_v_console(se::ScriptEngine* engine, se::Object* global,
                                          MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_DEBUGGABLE_JSB_RT_DEBUGGABLE_V_CONSOLE_H
