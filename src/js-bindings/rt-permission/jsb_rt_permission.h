// Permissions on the runtime object: _authorizePermission(scope) asks the host's permission
// module (ModuleQueryPermissionJNI) with the scope and the game's app id (the launch option
// _rt_game_env_app_id); the host's answer (message_id::kPermission, posted in every game
// state) reaches the script as _onAuthorize(text).
//   jsb_rt_register_permission(engine, runtimeObject, &runtime->dispatcher());
//   // script: rt._authorizePermission('scope.userLocation');
// The handler is removed by the engine's pre-cleanup hook. Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_PERMISSION_JSB_RT_PERMISSION_H
#define VANTRI_JS_BINDINGS_RT_PERMISSION_JSB_RT_PERMISSION_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_permission(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_PERMISSION_JSB_RT_PERMISSION_H
