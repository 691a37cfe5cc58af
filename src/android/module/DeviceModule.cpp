/*
 * Looks up module rows by message id, guards the Java object slots of the game system, and turns
 * host answers into messages for the game. The slot functions share one mutex: a writer swaps in a
 * global reference, and a reader leaves with a local reference of its own. postText and postFlag
 * only build a message; post then decides, from the game's state and the gate, whether it is
 * handed on.
 */
#include "android/module/DeviceModule.h"

#include <cstdint>
#include <mutex>

#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageIds.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/utils/rt_log.h"

namespace {

// clang-format off
const DeviceModuleInfo kModules[] = {
    {message_id::kAccelerometer, "accelerometer", "jsb_rt_register_accelerometer", "rt_jsb_accelerometer", false},
    {message_id::kAppLevelEvent, "app-level events", "jsb_rt_register_app_level_event", "rt_jsb_app_level_event", false},
    {device_module::kNoMessage, "battery", "jsb_rt_register_battery", nullptr, false},
    {message_id::kClipboard, "clipboard", "jsb_rt_register_clipboard", "rt_jsb_clipboard", true},
    {message_id::kCompass, "compass", "jsb_rt_register_compass", "rt_jsb_compass", false},
    {message_id::kDeviceOrientation, "device orientation", "jsb_rt_register_device_orientation", "rt_orientation", true},
    {message_id::kKeyboard, "keyboard", "jsb_rt_register_keyboard", "rt_jsb_keyboard", false},
    {device_module::kNoMessage, "local storage", "jsb_rt_register_local_stroage", nullptr, false},
    {message_id::kLocation, "location", "jsb_rt_register_location", "rt_jsb_location", false},
    {message_id::kNetworkState, "network state", "jsb_rt_register_network", "rt_jsb_network", true},
    {device_module::kNoMessage, "performance", "jsb_rt_register_performance", nullptr, false},
    {message_id::kPermission, "permission", "jsb_rt_register_permission", "rt_jsb_permission", false},
    {message_id::kScreen, "screen", "jsb_rt_register_screen", "rt_jsb_screen", false},
    {message_id::kVibrate, "vibrate", "jsb_rt_register_vibrate", "rt_jsb_vibrate", false},
    {message_id::kSubpackage, "sub-package", nullptr, nullptr, false},
    {message_id::kSystemInfo, "system information", nullptr, nullptr, false},
    {message_id::kDebuggable, "debuggable", "jsb_rt_register_debuggable", "rt_jsb_debuggable", true},
};
// clang-format on

}  // namespace

namespace device_module {

const DeviceModuleInfo* table(size_t* count) {
  *count = sizeof(kModules) / sizeof(kModules[0]);
  return kModules;
}

const DeviceModuleInfo* find(uint16_t id) {
  // Several rows carry kNoMessage, so without this test find(0) would return the battery row, the
  // first of them, instead of null.
  if (id == kNoMessage) return nullptr;
  for (const DeviceModuleInfo& m : kModules) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

// One mutex serves the slots of every game. It is not recursive, so code holding it must not call
// the slot functions below.
std::mutex& hostSlotMutex() {
  static std::mutex m;
  return m;
}

void setHostObject(JNIEnv* env, jobject* slot, jobject obj) {
  // The new global reference is made before the lock is taken and the old one is deleted after it
  // is released, so the mutex covers only the swap.
  jobject fresh = obj != nullptr ? env->NewGlobalRef(obj) : nullptr;
  jobject old;
  {
    std::lock_guard<std::mutex> lock(hostSlotMutex());
    old = *slot;
    *slot = fresh;
  }
  if (old != nullptr) env->DeleteGlobalRef(old);
}

jobject acquireHostObject(JNIEnv* env, jobject const* slot) {
  if (env == nullptr) return nullptr;
  // The lock must span NewLocalRef as well as the read: otherwise setHostObject could delete the
  // global reference between the two.
  std::lock_guard<std::mutex> lock(hostSlotMutex());
  return *slot != nullptr ? env->NewLocalRef(*slot) : nullptr;
}

jobject acquireHostObject(JNIEnv* env, GameSystem* gs, jobject GameSystemAndroid::HostObjects::*slot) {
  auto* android = dynamic_cast<GameSystemAndroid*>(gs);
  return android != nullptr ? acquireHostObject(env, &(android->host.*slot)) : nullptr;
}

// Ownership moves to the caller, who must release the result with DeleteGlobalRef.
jobject takeHostObject(jobject* slot) {
  std::lock_guard<std::mutex> lock(hostSlotMutex());
  jobject old = *slot;
  *slot = nullptr;
  return old;
}

bool gateOpen(const GameSystem* gs) {
  // The state is read once, so both comparisons judge the same value.
  uint8_t s = gs->state();
  return s == GameSystem::RUNNING || s == GameSystem::PLAYING;
}

// On false the message has not been moved from and stays with the caller.
bool post(GameSystem* gs, Message&& msg, Gate gate) {
  if (gs == nullptr || (gate == Gated && !gateOpen(gs))) return false;
  gs->postMessage(1, std::move(msg));
  return true;
}

bool postText(GameSystem* gs, uint16_t id, uint16_t kind, std::string text, Gate gate) {
  Message msg(id, kind);
  msg.str = std::move(text);
  return post(gs, std::move(msg), gate);
}

bool postFlag(GameSystem* gs, uint16_t id, uint16_t kind, bool ok, Gate gate) {
  return post(gs, Message(id, kind, ok ? 1 : 0), gate);
}

bool unknownKind(uint16_t id, uint16_t arg1) {
  const DeviceModuleInfo* m = find(id);
  // A row without a tag, such as kSubpackage, logs under "rt_vm", as does an id with no row; both
  // give false, whereas kClipboard gives true.
  rt_log(RT_LOG_ERROR, m != nullptr && m->tag != nullptr ? m->tag : "rt_vm", "case %d not exist", arg1);
  return m != nullptr ? m->unknownKindResult : false;
}

}  // namespace device_module
