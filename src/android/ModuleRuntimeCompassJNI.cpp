/*
 * Controls the host's compass and posts its changes to the game thread. Start, stop and the change
 * switch are plain calls on the compass slot, while postChange packs a reading into a message that
 * directionOf later helps to decode.
 */
#include "android/ModuleRuntimeCompassJNI.h"

#include <cstring>

#include "android/module/HostCall.h"
#include "runtime/message/MessageIds.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeCompassJNI";
constexpr auto kSlot = &GameSystemAndroid::HostObjects::compass;

enum Method { kStart, kStop, kEnableChange, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_startCompass", "()V"},
    {"_stopCompass", "()V"},
    {"_compassChangeEnable", "(Z)V"},
};
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleRuntimeCompassJNI", kRows);

}  // namespace

void ModuleRuntimeCompassJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

bool ModuleRuntimeCompassJNI::start(GameSystem* gs) {
  return device_module::callVoid(gs, kSlot, g_methods[kStart]);
}

bool ModuleRuntimeCompassJNI::stop(GameSystem* gs) {
  return device_module::callVoid(gs, kSlot, g_methods[kStop]);
}

bool ModuleRuntimeCompassJNI::enableChange(GameSystem* gs, bool on) {
  return device_module::callVoid(gs, kSlot, g_methods[kEnableChange], on ? JNI_TRUE : JNI_FALSE);
}

bool ModuleRuntimeCompassJNI::postChange(GameSystem* gs, std::string accuracy, float direction) {
  uint32_t bits = 0;
  // The bits are copied, not converted, to keep the fraction: 90.5f travels as 0x42B50000, where a
  // cast to an integer would give 90.
  std::memcpy(&bits, &direction, sizeof bits);
  Message msg(message_id::kCompass, EVENT_CHANGE, bits);
  msg.str = std::move(accuracy);
  return device_module::post(gs, std::move(msg), device_module::Gated);
}

float ModuleRuntimeCompassJNI::directionOf(uint32_t bits) {
  float direction = 0;
  // Exact reverse of the copy in postChange, so 0x42B50000 gives 90.5f again. It is meaningful
  // only for the arg2 of an EVENT_CHANGE message.
  std::memcpy(&direction, &bits, sizeof direction);
  return direction;
}
