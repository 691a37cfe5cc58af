// Library entry point called by System.loadLibrary on the host's UI (main) thread.
#include <jni.h>

#include "android/LoopModelAndroid.h"
#include "js-bindings/jsb_rt_registrations.h"
#include "runtime/message/MessageLooper.h"
#include "scripting/jni/JniHelper.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  JniHelper::setJavaVM(vm);
  jsb_rt_install_registrations();
  MessageLooper* main = MessageLooper::prepareMain();
  // Replaces (and deletes) a model installed earlier.
  main->setLoopModel(new LoopModelAndroid(main));
  return JNI_VERSION_1_4;
}
