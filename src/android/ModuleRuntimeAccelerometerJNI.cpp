#include "android/ModuleRuntimeAccelerometerJNI.h"

#include <cstring>

#include "android/module/HostCall.h"
#include "runtime/message/MessageIds.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeAccelerometerJNI";
constexpr auto kSlot = &GameSystemAndroid::HostObjects::accelerometer;
constexpr size_t kSampleBytes = 3 * sizeof(float);

struct Methods {
  jmethodID start = nullptr;
  jmethodID stop = nullptr;
  jmethodID enableChange = nullptr;
};
Methods g_methods;

}  // namespace

void ModuleRuntimeAccelerometerJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.start = JniHelper::getMethodID(env, cls, kClass, "_startAccelerometer", "(II)V");
  g_methods.stop = JniHelper::getMethodID(env, cls, kClass, "_stopAccelerometer", "()V");
  g_methods.enableChange = JniHelper::getMethodID(env, cls, kClass, "_accelerometerChangeEnable", "(Z)V");
}

bool ModuleRuntimeAccelerometerJNI::start(GameSystem* gs, int32_t intervalMs, int32_t typeFlag) {
  return device_module::callVoid(gs, kSlot, g_methods.start, "ModuleRuntimeAccelerometerJNI._startAccelerometer",
                                 static_cast<jint>(intervalMs), static_cast<jint>(typeFlag));
}

bool ModuleRuntimeAccelerometerJNI::stop(GameSystem* gs) {
  return device_module::callVoid(gs, kSlot, g_methods.stop, "ModuleRuntimeAccelerometerJNI._stopAccelerometer");
}

bool ModuleRuntimeAccelerometerJNI::enableChange(GameSystem* gs, bool on) {
  return device_module::callVoid(gs, kSlot, g_methods.enableChange,
                                 "ModuleRuntimeAccelerometerJNI._accelerometerChangeEnable", on ? JNI_TRUE : JNI_FALSE);
}

bool ModuleRuntimeAccelerometerJNI::postSample(GameSystem* gs, float x, float y, float z) {
  if (gs == nullptr || !device_module::gateOpen(gs)) return false;
  const float sample[3] = {x / -10.0f, y / -10.0f, z / -10.0f};
  Message msg(message_id::kAccelerometer, EVENT_CHANGE);
  msg.data.resize(kSampleBytes);
  std::memcpy(msg.data.data(), sample, kSampleBytes);
  return device_module::post(gs, std::move(msg), device_module::Gated);
}

bool ModuleRuntimeAccelerometerJNI::readSample(const std::vector<uint8_t>& bytes, float out[3]) {
  if (bytes.size() != kSampleBytes) return false;
  std::memcpy(out, bytes.data(), kSampleBytes);
  return true;
}
