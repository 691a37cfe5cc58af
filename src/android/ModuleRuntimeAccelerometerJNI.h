// The native side of the host's accelerometer (com/vantri/game/ModuleRuntimeAccelerometerJNI):
// the requests made on the game thread, and the samples and completions the host posts while
// the game runs.
//   ModuleRuntimeAccelerometerJNI::start(gs, 20, 1);       // interval ms, type flag
//   ModuleRuntimeAccelerometerJNI::postSample(gs, 1, 2, 3);  // a callback native
// A sample's three floats are divided by -10 (float arithmetic) and carried as 12 bytes, x, y,
// z in native order (message_id::kAccelerometer, EVENT_CHANGE); readSample takes them back.
// The host object is the game system's `accelerometer` slot; a call while none is held is
// refused. Each call answers true when the host took it and returned without an exception.
#ifndef VANTRI_ANDROID_MODULE_RUNTIME_ACCELEROMETER_JNI_H
#define VANTRI_ANDROID_MODULE_RUNTIME_ACCELEROMETER_JNI_H

#include <jni.h>

#include <cstdint>
#include <vector>

class GameSystem;

class ModuleRuntimeAccelerometerJNI {
 public:
  // The kinds of answer (arg1 of message_id::kAccelerometer).
  enum : uint16_t { EVENT_CHANGE = 0, EVENT_START = 1, EVENT_STOP = 2 };

  ModuleRuntimeAccelerometerJNI() = delete;
  static void cacheMethods(JNIEnv* env, jclass cls);

  static bool start(GameSystem* gs, int32_t intervalMs, int32_t typeFlag);
  static bool stop(GameSystem* gs);
  static bool enableChange(GameSystem* gs, bool on);

  // Gated post of one sample as the host gives it.
  static bool postSample(GameSystem* gs, float x, float y, float z);
  // The sample of a message's bytes; false unless they hold exactly three floats.
  static bool readSample(const std::vector<uint8_t>& bytes, float out[3]);
};

#endif  // VANTRI_ANDROID_MODULE_RUNTIME_ACCELEROMETER_JNI_H
