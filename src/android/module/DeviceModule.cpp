#include "android/module/DeviceModule.h"

#include <cstdint>
#include <mutex>

#include "runtime/game/GameSystem.h"
#include "scripting/utils/rt_log.h"

namespace {

const DeviceModuleInfo kModules[] = {
    {0x6016, "accelerometer", "jsb_rt_register_accelerometer", "rt_jsb_accelerometer", false},
    {0x6018, "app-level events", "jsb_rt_register_app_level_event", "rt_jsb_app_level_event", false},
    {0, "battery", "jsb_rt_register_battery", nullptr, false},
    {0x6013, "clipboard", "jsb_rt_register_clipboard", "rt_jsb_clipboard", true},
    {0x6017, "compass", "jsb_rt_register_compass", "rt_jsb_compass", false},
    {0x601b, "device orientation", "jsb_rt_register_device_orientation", "rt_orientation", true},
    {0x6010, "keyboard", "jsb_rt_register_keyboard", "rt_jsb_keyboard", false},
    {0, "local storage", "jsb_rt_register_local_stroage", nullptr, false},
    {0x6011, "location", "jsb_rt_register_location", "rt_jsb_location", false},
    {0x6014, "network state", "jsb_rt_register_network", "rt_jsb_network", true},
    {0, "performance", "jsb_rt_register_performance", nullptr, false},
    {0x600a, "permission", "jsb_rt_register_permission", "rt_jsb_permission", false},
    {0x600c, "screen", "jsb_rt_register_screen", "rt_jsb_screen", false},
    {0x6015, "vibrate", "jsb_rt_register_vibrate", "rt_jsb_vibrate", false},
    {0x6008, "sub-package", nullptr, nullptr, false},
    {0x6007, "system information", nullptr, nullptr, false},
    {0x6012, "debuggable", "jsb_rt_register_debuggable", "rt_jsb_debuggable", true},
};

}  // namespace

namespace device_module {

const DeviceModuleInfo* table(size_t* count) {
  *count = sizeof(kModules) / sizeof(kModules[0]);
  return kModules;
}

const DeviceModuleInfo* find(uint16_t id) {
  if (id == 0) return nullptr;
  for (const DeviceModuleInfo& m : kModules) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

std::mutex& hostSlotMutex() {
  static std::mutex m;
  return m;
}

void setHostObject(JNIEnv* env, jobject* slot, jobject obj) {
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
  std::lock_guard<std::mutex> lock(hostSlotMutex());
  return *slot != nullptr ? env->NewLocalRef(*slot) : nullptr;
}

bool gateOpen(const GameSystem* gs) {
  uint8_t s = gs->state();
  return s == GameSystem::RUNNING || s == GameSystem::PLAYING;
}

bool post(GameSystem* gs, Message&& msg, Gate gate) {
  if (gs == nullptr || (gate == Gated && !gateOpen(gs))) return false;
  gs->postMessage(1, std::move(msg));
  return true;
}

bool unknownKind(uint16_t id, uint16_t arg1) {
  const DeviceModuleInfo* m = find(id);
  rt_log(RT_LOG_ERROR, m != nullptr && m->tag != nullptr ? m->tag : "rt_vm", "case %d not exist", arg1);
  return m != nullptr ? m->unknownKindResult : false;
}

}  // namespace device_module
