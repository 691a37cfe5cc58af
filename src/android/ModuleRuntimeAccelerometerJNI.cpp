/*
 * Drives the host's accelerometer and carries its samples to the game thread. Requests go out
 * through callVoid on the accelerometer slot. Samples come the other way: postSample scales three
 * floats and packs them into a message's bytes, and readSample unpacks them on the receiving side,
 * so the two must agree on the layout.
 */
#include "android/ModuleRuntimeAccelerometerJNI.h"

#include <cstring>

#include "android/module/HostCall.h"
#include "runtime/message/MessageIds.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeAccelerometerJNI";
constexpr auto kSlot = &GameSystemAndroid::HostObjects::accelerometer;
// Shared by the writer and the reader: 3 floats of 4 bytes make 12.
constexpr size_t kSampleBytes = 3 * sizeof(float);

enum Method { kStart, kStop, kEnableChange, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_startAccelerometer", "(II)V"},
    {"_stopAccelerometer", "()V"},
    {"_accelerometerChangeEnable", "(Z)V"},
};
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleRuntimeAccelerometerJNI", kRows);

}  // namespace

void ModuleRuntimeAccelerometerJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

bool ModuleRuntimeAccelerometerJNI::start(GameSystem* gs, int32_t intervalMs, int32_t typeFlag) {
  return device_module::callVoid(gs, kSlot, g_methods[kStart], static_cast<jint>(intervalMs),
                                 static_cast<jint>(typeFlag));
}

bool ModuleRuntimeAccelerometerJNI::stop(GameSystem* gs) {
  return device_module::callVoid(gs, kSlot, g_methods[kStop]);
}

bool ModuleRuntimeAccelerometerJNI::enableChange(GameSystem* gs, bool on) {
  return device_module::callVoid(gs, kSlot, g_methods[kEnableChange], on ? JNI_TRUE : JNI_FALSE);
}

bool ModuleRuntimeAccelerometerJNI::postSample(GameSystem* gs, float x, float y, float z) {
  // Tested before the message is built, so a sample that arrives while the gate is closed costs no
  // allocation.
  if (gs == nullptr || !device_module::gateOpen(gs)) return false;
  // A host sample of 1, 2, 3 becomes about -0.1, -0.2, -0.3, and 10 becomes -1.
  const float sample[3] = {x / -10.0f, y / -10.0f, z / -10.0f};
  Message msg(message_id::kAccelerometer, EVENT_CHANGE);
  msg.data.resize(kSampleBytes);
  std::memcpy(msg.data.data(), sample, kSampleBytes);
  return device_module::post(gs, std::move(msg), device_module::Gated);
}

bool ModuleRuntimeAccelerometerJNI::readSample(const std::vector<uint8_t>& bytes, float out[3]) {
  // Any size other than 12 is refused before the copy, which leaves out untouched.
  if (bytes.size() != kSampleBytes) return false;
  std::memcpy(out, bytes.data(), kSampleBytes);
  return true;
}
