#include "android/ModuleRuntimeCompassJNI.h"

#include <cstring>

#include "android/module/HostCall.h"
#include "runtime/message/MessageIds.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeCompassJNI";
constexpr auto kSlot = &GameSystemAndroid::HostObjects::compass;

struct Methods {
  jmethodID start = nullptr;
  jmethodID stop = nullptr;
  jmethodID enableChange = nullptr;
};
Methods g_methods;

}  // namespace

void ModuleRuntimeCompassJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.start = JniHelper::getMethodID(env, cls, kClass, "_startCompass", "()V");
  g_methods.stop = JniHelper::getMethodID(env, cls, kClass, "_stopCompass", "()V");
  g_methods.enableChange = JniHelper::getMethodID(env, cls, kClass, "_compassChangeEnable", "(Z)V");
}

bool ModuleRuntimeCompassJNI::start(GameSystem* gs) {
  return device_module::callVoid(gs, kSlot, g_methods.start, "ModuleRuntimeCompassJNI._startCompass");
}

bool ModuleRuntimeCompassJNI::stop(GameSystem* gs) {
  return device_module::callVoid(gs, kSlot, g_methods.stop, "ModuleRuntimeCompassJNI._stopCompass");
}

bool ModuleRuntimeCompassJNI::enableChange(GameSystem* gs, bool on) {
  return device_module::callVoid(gs, kSlot, g_methods.enableChange, "ModuleRuntimeCompassJNI._compassChangeEnable",
                                 on ? JNI_TRUE : JNI_FALSE);
}

bool ModuleRuntimeCompassJNI::postChange(GameSystem* gs, std::string accuracy, float direction) {
  uint32_t bits = 0;
  std::memcpy(&bits, &direction, sizeof bits);
  Message msg(message_id::kCompass, EVENT_CHANGE, bits);
  msg.str = std::move(accuracy);
  return device_module::post(gs, std::move(msg), device_module::Gated);
}

float ModuleRuntimeCompassJNI::directionOf(uint32_t bits) {
  float direction = 0;
  std::memcpy(&direction, &bits, sizeof direction);
  return direction;
}
