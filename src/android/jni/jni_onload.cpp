// Library entry point called by System.loadLibrary on the host's UI (main) thread.
#include <jni.h>

#include "scripting/jni/JniHelper.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  JniHelper::setJavaVM(vm);
  return JNI_VERSION_1_4;
}
