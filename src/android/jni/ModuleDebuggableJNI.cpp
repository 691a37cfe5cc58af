// ModuleDebuggableJNI natives: the host's debug-view module, its FPS overlay (an end-frame
// callback of the game's graphic context) and the v-console's lines.
#include <jni.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "android/GameSystemAndroidImpl.h"
#include "android/ModuleDebuggableFps.h"
#include "android/ModuleDebuggableJNI.h"
#include "android/module/DeviceModule.h"
#include "graphics/GraphicContext.h"
#include "js-bindings/rt-debuggable/VConsole.h"
#include "js-bindings/rt-debuggable/VConsoleRegistry.h"
#include "runtime/clock/rt_clock.h"
#include "runtime/message/MessageIds.h"
#include "scripting/jni/JniHelper.h"

namespace {

constexpr const char* kFpsCallbackName = "rt_debuggable_android";

// The record of each game system's module by the game system's handle, owned here from
// nativeCreate to nativeDestroy. The host holds only its value (statsValue), which is compared
// with the record, never followed.
std::mutex g_statsMutex;
std::unordered_map<jlong, std::unique_ptr<_FpsStats>> g_stats;

jlong statsValue(const _FpsStats* stats) {
  return static_cast<jlong>(reinterpret_cast<intptr_t>(stats));
}

// The record the host's value names for that game system, or null. Main thread: records change
// only on it, so the pointer stays valid for the caller's turn.
_FpsStats* findStats(jlong handle, jlong stats) {
  std::lock_guard<std::mutex> lock(g_statsMutex);
  auto it = g_stats.find(handle);
  return it != g_stats.end() && statsValue(it->second.get()) == stats ? it->second.get() : nullptr;
}

void onFpsFrame(jlong handle, _FpsStats* stats, unsigned int nativeCalls) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  GraphicContext* gc = gs != nullptr ? gs->graphicContext() : nullptr;
  if (gc == nullptr) return;
  std::string text;
  // The frame's own figures (the main thread may take several reports in one turn).
  const uint64_t presented = gc->reportedPresentTime();
  if (fps_stats_frame(stats, nativeCalls, gc->getDrawCalls(), presented != 0 ? presented : rt_clock_monotonic_ns(),
                      &text)) {
    ModuleDebuggableJNI::updateDebugFPS(gs, text);
  }
}

void removeFpsCallback(jlong handle, _FpsStats* stats) {
  if (!stats->registered) return;
  stats->registered = false;
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs != nullptr && gs->graphicContext() != nullptr) gs->graphicContext()->removeEndFrameCallback(kFpsCallbackName);
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleDebuggableJNI_NativeInit(JNIEnv* env, jclass cls) {
  ModuleDebuggableJNI::cacheMethods(env, cls);
}

JNIEXPORT jlong JNICALL Java_com_vantri_game_ModuleDebuggableJNI_nativeCreate(JNIEnv* env, jobject thiz, jlong handle) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr) return 0;
  device_module::setHostObject(env, &gs->host.debuggable, thiz);
  auto stats = std::make_unique<_FpsStats>();
  const jlong value = statsValue(stats.get());
  std::unique_ptr<_FpsStats> replaced;
  {
    std::lock_guard<std::mutex> lock(g_statsMutex);
    // A module made again replaces (and frees) the old record, whose callback goes with it.
    std::unique_ptr<_FpsStats>& slot = g_stats[handle];
    replaced = std::move(slot);
    slot = std::move(stats);
  }
  if (replaced != nullptr) removeFpsCallback(handle, replaced.get());
  return value;
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleDebuggableJNI_nativeDestroy(JNIEnv* env, jobject, jlong handle,
                                                                              jlong stats) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs != nullptr) device_module::setHostObject(env, &gs->host.debuggable, nullptr);
  if (_FpsStats* record = findStats(handle, stats)) removeFpsCallback(handle, record);
  // The record goes with its module, even when the game system went first.
  std::lock_guard<std::mutex> lock(g_statsMutex);
  auto it = g_stats.find(handle);
  if (it != g_stats.end() && statsValue(it->second.get()) == stats) g_stats.erase(it);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleDebuggableJNI_nativeEnableFPSCallback(JNIEnv*, jobject, jlong handle,
                                                                                        jlong stats, jboolean enable) {
  _FpsStats* record = findStats(handle, stats);
  if (record == nullptr) return;
  if (enable != JNI_TRUE) {
    removeFpsCallback(handle, record);
    return;
  }
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  GraphicContext* gc = gs != nullptr ? gs->graphicContext() : nullptr;
  if (gc == nullptr || record->registered) return;  // a registered callback stays as it is
  // The first window is measured from here, not from the clock's origin.
  fps_stats_start(record, gc->getDrawCalls(), rt_clock_monotonic_ns());
  record->registered = true;
  gc->addEndFrameCallback(kFpsCallbackName, [handle, record](unsigned long, unsigned int nativeCalls) {
    onFpsFrame(handle, record, nativeCalls);
  });
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleDebuggableJNI_nativeEnableDebugViewComplete(JNIEnv* env, jobject,
                                                                                              jlong handle,
                                                                                              jintArray states) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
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
                                                                                      jlong handle, jlong vConsole) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr || !device_module::gateOpen(gs)) return nullptr;
  // The host's v-console value is looked up: an unknown or stale one finds nothing.
  std::vector<std::string> lines;
  bool taken = false;
  VConsoleRegistry::with(static_cast<uint64_t>(vConsole), [&](VConsole& vc) { taken = vc.takeLines(&lines); });
  if (!taken) return nullptr;
  return JniHelper::newStringArray(env, lines);
}

}  // extern "C"
