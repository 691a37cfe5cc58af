#include "android/ModuleQueryPermissionJNI.h"

#include "android/module/HostCall.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleQueryPermissionJNI";
jmethodID g_authorize = nullptr;

}  // namespace

void ModuleQueryPermissionJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_authorize = JniHelper::getMethodID(env, cls, kClass, "_onJniAuthorize", "(Ljava/lang/String;Ljava/lang/String;)V");
}

bool ModuleQueryPermissionJNI::authorize(GameSystem* gs, const std::string& scope, const std::string& appId) {
  device_module::HostCall call(gs, &GameSystemAndroid::HostObjects::permission, g_authorize,
                               "ModuleQueryPermissionJNI._onJniAuthorize");
  if (!call) return false;
  device_module::JavaString jscope(call.env(), scope);
  device_module::JavaString jappId(call.env(), appId);
  if (jscope.get() == nullptr || jappId.get() == nullptr) return false;
  call.env()->CallVoidMethod(call.object(), call.method(), jscope.get(), jappId.get());
  return !call.threw();
}
