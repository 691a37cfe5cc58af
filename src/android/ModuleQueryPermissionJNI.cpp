/*
 * Asks the host to authorize a scope for an app, through the permission slot's object. The result
 * says only that the request was delivered; the user's decision comes back later as a posted
 * message.
 */
#include "android/ModuleQueryPermissionJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleQueryPermissionJNI";
enum Method { kAuthorize, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_onJniAuthorize", "(Ljava/lang/String;Ljava/lang/String;)V"},
};
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleQueryPermissionJNI", kRows);

}  // namespace

void ModuleQueryPermissionJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

bool ModuleQueryPermissionJNI::authorize(GameSystem* gs, const std::string& scope, const std::string& appId) {
  device_module::HostCall call(gs, &GameSystemAndroid::HostObjects::permission, g_methods[kAuthorize]);
  if (!call) return false;
  device_module::JavaString jscope(call.env(), scope);
  device_module::JavaString jappId(call.env(), appId);
  // Both strings must exist before the host is called, so a failed conversion never reaches it as
  // a null scope or app id.
  if (jscope.get() == nullptr || jappId.get() == nullptr) return false;
  call.env()->CallVoidMethod(call.object(), call.method(), jscope.get(), jappId.get());
  return !call.threw();
}
