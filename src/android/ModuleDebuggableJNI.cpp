/*
 * Carries debug-view calls to the host's Java object. Each call takes its method from the table
 * that cacheMethods fills, so that has to run first; it then gets a local reference to the host
 * object from the game system, makes the call and deletes the reference. The v-console is reached
 * through a set of functions behind an atomic pointer, which may be installed on one thread and
 * read on another.
 */
#include "android/ModuleDebuggableJNI.h"

#include <atomic>

#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"
#include "scripting/jni/jni_string.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleDebuggableJNI";

enum Method { kEnableDebuggable, kUpdateDebugFPS, kNotifyMsg, kMethodCount };
// In the order of Method, whose values index this table.
constexpr JniMethodRow kRows[] = {
    {"_enableDebuggable", "(ZJII)V"},
    {"_updateDebugFPS", "(Ljava/lang/String;)V"},
    {"_notifyMsg", "(J)V"},
};
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleDebuggableJNI", kRows);
std::atomic<const ModuleDebuggableJNI::VConsoleAccess*> g_vConsoleAccess{nullptr};

// A local reference to the host object, or null when the game system has none (or is not the
// Android one); the caller deletes it.
jobject acquireHost(JNIEnv* env, GameSystem* gs) {
  return device_module::acquireHostObject(env, gs, &GameSystemAndroid::HostObjects::debuggable);
}

}  // namespace

void ModuleDebuggableJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

void ModuleDebuggableJNI::setVConsoleAccess(const VConsoleAccess* access) {
  // The release pairs with the acquire in enableDebuggable: a thread that sees the pointer also
  // sees the functions stored behind it.
  g_vConsoleAccess.store(access, std::memory_order_release);
}

void ModuleDebuggableJNI::enableDebuggable(GameSystem* gs, bool debugSwitch, _VConsoleContext* vConsole,
                                           int32_t fpsState, int32_t vConsoleState) {
  // A v-console exists only once its binding has registered, which installs the access first.
  const VConsoleAccess* access = vConsole != nullptr ? g_vConsoleAccess.load(std::memory_order_acquire) : nullptr;
  const JniMethod enable = g_methods[kEnableDebuggable];
  JNIEnv* env = enable ? JniHelper::getEnv() : nullptr;
  jobject host = acquireHost(env, gs);
  if (host != nullptr) {
    // Stays 0 without a v-console or an installed access.
    jlong handle = access != nullptr ? static_cast<jlong>(access->handle(vConsole)) : 0;
    enable.callVoid(env, host, debugSwitch ? JNI_TRUE : JNI_FALSE, handle, static_cast<jint>(fpsState),
                    static_cast<jint>(vConsoleState));
    env->DeleteLocalRef(host);
  }
  // Outside the host check, so the buffers are allocated even when there was no host object to
  // call. `access` is non-null only if `vConsole` is, so this test covers both.
  if (access != nullptr && vConsoleState == STATE_ON) access->allocate(vConsole);
}

void ModuleDebuggableJNI::notifyMsg(GameSystem* gs, uint64_t vConsoleHandle) {
  const JniMethod notify = g_methods[kNotifyMsg];
  if (!notify) return;
  JNIEnv* env = JniHelper::getEnv();
  jobject host = acquireHost(env, gs);
  if (host == nullptr) return;
  notify.callVoid(env, host, static_cast<jlong>(vConsoleHandle));
  env->DeleteLocalRef(host);
}

void ModuleDebuggableJNI::updateDebugFPS(GameSystem* gs, const std::string& text) {
  const JniMethod update = g_methods[kUpdateDebugFPS];
  if (!update) return;
  JNIEnv* env = JniHelper::getEnv();
  jobject host = acquireHost(env, gs);
  if (host == nullptr) return;
  jstring j = std_string_to_jstring(env, text);
  update.callVoid(env, host, j);
  if (j != nullptr) env->DeleteLocalRef(j);
  env->DeleteLocalRef(host);
}
