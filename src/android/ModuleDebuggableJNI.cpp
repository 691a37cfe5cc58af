#include "android/ModuleDebuggableJNI.h"

#include <atomic>

#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/jni_string.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleDebuggableJNI";

struct Methods {
  jmethodID enableDebuggable = nullptr;
  jmethodID updateDebugFPS = nullptr;
  jmethodID notifyMsg = nullptr;
};
Methods g_methods;
std::atomic<const ModuleDebuggableJNI::VConsoleAccess*> g_vConsoleAccess{nullptr};

// A local reference to the host object, or null when the game system has none (or is not the
// Android one); the caller deletes it.
jobject acquireHost(JNIEnv* env, GameSystem* gs) {
  return device_module::acquireHostObject(env, gs, &GameSystemAndroid::HostObjects::debuggable);
}

}  // namespace

void ModuleDebuggableJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.enableDebuggable = JniHelper::getMethodID(env, cls, kClass, "_enableDebuggable", "(ZJII)V");
  g_methods.updateDebugFPS = JniHelper::getMethodID(env, cls, kClass, "_updateDebugFPS", "(Ljava/lang/String;)V");
  g_methods.notifyMsg = JniHelper::getMethodID(env, cls, kClass, "_notifyMsg", "(J)V");
}

void ModuleDebuggableJNI::setVConsoleAccess(const VConsoleAccess* access) {
  g_vConsoleAccess.store(access, std::memory_order_release);
}

void ModuleDebuggableJNI::enableDebuggable(GameSystem* gs, bool debugSwitch, _VConsoleContext* vConsole,
                                           int32_t fpsState, int32_t vConsoleState) {
  // A v-console exists only once its binding has registered, which installs the access first.
  const VConsoleAccess* access = vConsole != nullptr ? g_vConsoleAccess.load(std::memory_order_acquire) : nullptr;
  JNIEnv* env = g_methods.enableDebuggable != nullptr ? JniHelper::getEnv() : nullptr;
  jobject host = acquireHost(env, gs);
  if (host != nullptr) {
    jlong handle = access != nullptr ? static_cast<jlong>(access->handle(vConsole)) : 0;
    env->CallVoidMethod(host, g_methods.enableDebuggable, debugSwitch ? JNI_TRUE : JNI_FALSE, handle, fpsState,
                        vConsoleState);
    JniHelper::checkException(env, "ModuleDebuggableJNI._enableDebuggable");
    env->DeleteLocalRef(host);
  }
  if (access != nullptr && vConsoleState == STATE_ON) access->allocate(vConsole);
}

void ModuleDebuggableJNI::notifyMsg(GameSystem* gs, uint64_t vConsoleHandle) {
  if (g_methods.notifyMsg == nullptr) return;
  JNIEnv* env = JniHelper::getEnv();
  jobject host = acquireHost(env, gs);
  if (host == nullptr) return;
  env->CallVoidMethod(host, g_methods.notifyMsg, static_cast<jlong>(vConsoleHandle));
  JniHelper::checkException(env, "ModuleDebuggableJNI._notifyMsg");
  env->DeleteLocalRef(host);
}

void ModuleDebuggableJNI::updateDebugFPS(GameSystem* gs, const std::string& text) {
  if (g_methods.updateDebugFPS == nullptr) return;
  JNIEnv* env = JniHelper::getEnv();
  jobject host = acquireHost(env, gs);
  if (host == nullptr) return;
  jstring j = std_string_to_jstring(env, text);
  env->CallVoidMethod(host, g_methods.updateDebugFPS, j);
  JniHelper::checkException(env, "ModuleDebuggableJNI._updateDebugFPS");
  if (j != nullptr) env->DeleteLocalRef(j);
  env->DeleteLocalRef(host);
}
