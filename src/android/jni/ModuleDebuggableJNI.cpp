// ModuleDebuggableJNI natives: the host's debug-view module. The FPS overlay's natives join
// with the graphic context's frame cycle; until then nativeCreate's record only holds its place.
#include <jni.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "android/GameSystemAndroidImpl.h"
#include "android/ModuleDebuggableJNI.h"
#include "android/module/DeviceModule.h"
#include "js-bindings/rt-debuggable/VConsole.h"
#include "js-bindings/rt-debuggable/VConsoleRegistry.h"
#include "runtime/message/MessageIds.h"
#include "scripting/jni/JniHelper.h"

namespace {

// The FPS statistics of one module object (all zero at creation).
struct _FpsStats {
  bool registered = false;
  float fpsSum = 0;
  uint32_t nativeCallSum = 0;
  uint32_t drawCallBase = 0;
  uint32_t lastDrawCalls = 0;
  uint32_t maxDrawCalls = 0;
  uint32_t minDrawCalls = 0;
  uint64_t lastTime = 0;
  uint64_t frames = 0;
};

// The record of each game system's module by the game system's handle, owned here from
// nativeCreate to nativeDestroy. The host holds only its value (statsValue), which is compared
// with the record, never followed.
std::mutex g_statsMutex;
std::unordered_map<jlong, std::unique_ptr<_FpsStats>> g_stats;

jlong statsValue(const _FpsStats* stats) {
  return static_cast<jlong>(reinterpret_cast<intptr_t>(stats));
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleDebuggableJNI_NativeInit(JNIEnv* env, jclass cls) {
  ModuleDebuggableJNI::cacheMethods(env, cls);
}

JNIEXPORT jlong JNICALL Java_com_vantri_game_ModuleDebuggableJNI_nativeCreate(JNIEnv* env, jobject thiz,
                                                                             jlong handle) {
  GameSystemAndroid* gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr) return 0;
  device_module::setHostObject(env, &gs->host.debuggable, thiz);
  auto stats = std::make_unique<_FpsStats>();
  const jlong value = statsValue(stats.get());
  std::lock_guard<std::mutex> lock(g_statsMutex);
  g_stats[handle] = std::move(stats);  // a module made again replaces (and frees) the old record
  return value;
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleDebuggableJNI_nativeDestroy(JNIEnv* env, jobject, jlong handle,
                                                                             jlong stats) {
  GameSystemAndroid* gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs != nullptr) device_module::setHostObject(env, &gs->host.debuggable, nullptr);
  // The record goes with its module, even when the game system went first.
  std::lock_guard<std::mutex> lock(g_statsMutex);
  auto it = g_stats.find(handle);
  if (it != g_stats.end() && statsValue(it->second.get()) == stats) g_stats.erase(it);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleDebuggableJNI_nativeEnableDebugViewComplete(JNIEnv* env, jobject,
                                                                                             jlong handle,
                                                                                             jintArray states) {
  GameSystemAndroid* gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr || !device_module::gateOpen(gs)) return;
  Message msg(message_id::kDebuggable, 0);
  if (states != nullptr) {
    jsize n = env->GetArrayLength(states);
    if (jint* items = env->GetIntArrayElements(states, nullptr)) {
      msg.data.reserve(static_cast<size_t>(n));
      for (jsize i = 0; i < n; ++i) msg.data.push_back(static_cast<uint8_t>(items[i]));
      env->ReleaseIntArrayElements(states, items, JNI_ABORT);
    } else {
      JniHelper::checkException(env, "GetIntArrayElements");
    }
  }
  device_module::post(gs, std::move(msg), device_module::Gated);
}

JNIEXPORT jobjectArray JNICALL Java_com_vantri_game_ModuleDebuggableJNI_nativeGetLogs(JNIEnv* env, jobject,
                                                                                     jlong handle,
                                                                                     jlong vConsole) {
  GameSystemAndroid* gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr || !device_module::gateOpen(gs)) return nullptr;
  // The host's v-console value is looked up: an unknown or stale one finds nothing.
  std::vector<std::string> lines;
  bool taken = false;
  VConsoleRegistry::with(static_cast<uint64_t>(vConsole), [&](VConsole& vc) { taken = vc.takeLines(&lines); });
  if (!taken) return nullptr;
  return JniHelper::newStringArray(env, lines);
}

}  // extern "C"
