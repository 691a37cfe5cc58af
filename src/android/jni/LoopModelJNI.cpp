// Natives of com.vantri.game.LoopModelJNI, called by the host on the UI thread.
#include <jni.h>

#include "android/LoopModelAndroid.h"

// Turns two host callbacks, a notification and a timeout, into calls on the loop model that the
// handle names; when the look-up finds none, both do nothing.
extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_LoopModelJNI_jniOnNotifyAsync(JNIEnv*, jobject,
                                                                                    jlong handle) {
  LoopModelAndroid* model = LoopModelAndroid::fromHandle(handle);
  if (model != nullptr) model->run();
}

// The number is passed on unchanged and unchecked, so telling timeouts apart is up to the model's
// onTimeout.
extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_LoopModelJNI_jniOnTimeout(JNIEnv*, jobject,
                                                                                jlong handle,
                                                                                jint number) {
  LoopModelAndroid* model = LoopModelAndroid::fromHandle(handle);
  if (model != nullptr) model->onTimeout(number);
}
