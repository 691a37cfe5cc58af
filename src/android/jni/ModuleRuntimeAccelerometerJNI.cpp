// ModuleRuntimeAccelerometerJNI natives: the host's accelerometer reports samples and completions while the game runs.
#include <jni.h>

#include "android/ModuleRuntimeAccelerometerJNI.h"
#include "android/jni/device_module_natives.h"
#include "runtime/message/MessageIds.h"

using device_module::Gated;

extern "C" {

// The exported name encodes package, class and method; renaming any of them on one side alone
// breaks the binding when Java calls it.
JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAccelerometerJNI_NativeInit(JNIEnv* env, jclass cls) {
  ModuleRuntimeAccelerometerJNI::cacheMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAccelerometerJNI_nativeCreate(JNIEnv* env, jobject thiz,
                                                                                       jlong handle) {
  // Only the slot is chosen here; samples and completions below find their game by the handle, not
  // through this object.
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::accelerometer, thiz);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAccelerometerJNI_nativeDestroy(JNIEnv* env, jobject,
                                                                                        jlong handle) {
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::accelerometer, nullptr);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAccelerometerJNI_nativeAccelerometerChange(JNIEnv*, jobject,
                                                                                                    jlong handle,
                                                                                                    jfloat x, jfloat y,
                                                                                                    jfloat z) {
  // Unlike the completions, a sample is given no gate argument, so dropping it while the game
  // isn't running is up to postSample. The raw pointer comes from a temporary that lives until the
  // end of this statement, so it must not be kept from here.
  ModuleRuntimeAccelerometerJNI::postSample(device_natives::gameOf(handle).get(), x, y, z);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAccelerometerJNI_nativeStartAccelerometerCallComplete(
    JNIEnv*, jobject, jlong handle, jboolean ok) {
  // A false ok is posted as well, so a failed start still gets its answer.
  device_natives::postFlag(handle, message_id::kAccelerometer, ModuleRuntimeAccelerometerJNI::EVENT_START, ok, Gated);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAccelerometerJNI_nativeStopAccelerometerCallComplete(
    JNIEnv*, jobject, jlong handle, jboolean ok) {
  // Start and stop share one message id; the event alone tells the two completions apart.
  device_natives::postFlag(handle, message_id::kAccelerometer, ModuleRuntimeAccelerometerJNI::EVENT_STOP, ok, Gated);
}

}  // extern "C"
