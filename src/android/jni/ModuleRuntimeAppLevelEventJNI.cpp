// ModuleRuntimeAppLevelEventJNI natives: the host reports an audio interruption's begin (only while the game runs) and
// its end (in every state). The module has no host methods: NativeInit caches nothing.
#include <jni.h>

#include "android/ModuleRuntimeAppLevelEventJNI.h"
#include "android/jni/device_module_natives.h"
#include "runtime/message/MessageIds.h"

using device_module::Gated;
using device_module::Ungated;

extern "C" {

// Empty but needed: a Java call to a native with no matching export throws UnsatisfiedLinkError.
JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAppLevelEventJNI_NativeInit(JNIEnv*, jclass) {}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAppLevelEventJNI_nativeCreate(JNIEnv* env, jobject thiz,
                                                                                       jlong handle) {
  // Registers the object although no method ids are cached for it; the slot is still filled and
  // cleared in the same way as for the other modules.
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::appLevelEvent, thiz);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAppLevelEventJNI_nativeDestroy(JNIEnv* env, jobject,
                                                                                        jlong handle) {
  // Clears the slot that nativeCreate filled; both must name appLevelEvent.
  device_natives::setHost(env, handle, &GameSystemAndroid::HostObjects::appLevelEvent, nullptr);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAppLevelEventJNI_nativeAudioInterruptionBegin(JNIEnv*, jobject,
                                                                                                       jlong handle) {
  // Gated: a begin that arrives while the game isn't running is dropped. The message has an id and
  // an event and no payload.
  device_module::post(
      device_natives::gameOf(handle).get(),
      Message(message_id::kAppLevelEvent, ModuleRuntimeAppLevelEventJNI::EVENT_AUDIO_INTERRUPTION_BEGIN), Gated);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleRuntimeAppLevelEventJNI_nativeAudioInterruptedEnd(JNIEnv*, jobject,
                                                                                                    jlong handle) {
  // Ungated, since the game may have stopped running during the interruption, and a gated end
  // would then be lost. As the begin can be dropped and the end is not, a receiver may see an end
  // with no begin before it and must cope with that.
  device_module::post(device_natives::gameOf(handle).get(),
                      Message(message_id::kAppLevelEvent, ModuleRuntimeAppLevelEventJNI::EVENT_AUDIO_INTERRUPTION_END),
                      Ungated);
}

}  // extern "C"
