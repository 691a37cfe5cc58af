// The runtime object's `_loadSubpackage({name})`: runs a sub-package's main script when the
// game package already holds it (the app detail file lists its root), otherwise asks the host
// to fetch it; the host answers with message_id::kSubpackage (progress, failure, success).
// Outcomes reach the scripts through the runtime object's `_onLoadSubpackageProgress` and
// `_onLoadSubpackageFinished`, when they define them.
//   jsb_rt_register_subpackage(engine, runtimeObject, &runtime->dispatcher());   // position 21
//   rt._onLoadSubpackageFinished = function (r) { r.name; r.isSuccess; r.errMsg; };
//   rt._loadSubpackage({ name: 'level2' });
// Script thread only. Keeps no state between calls: both JSON files are read again each time.
// The kSubpackage handler lives until the engine's pre-clean-up.
#ifndef VANTRI_JS_BINDINGS_RT_SUBPACKAGE_JSB_RT_SUBPACKAGE_H
#define VANTRI_JS_BINDINGS_RT_SUBPACKAGE_JSB_RT_SUBPACKAGE_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_subpackage(se::ScriptEngine* engine, se::Object* runtimeObject, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_SUBPACKAGE_JSB_RT_SUBPACKAGE_H
