// Natives of com.vantri.game.VantriGameCoreHandleImpl.
#include <jni.h>

#include "android/DefaultFeatures.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/jni_string.h"

// Every known feature name, in the table's order, whatever its value.
extern "C" JNIEXPORT jobjectArray JNICALL
Java_com_vantri_game_VantriGameCoreHandleImpl_NativeGetFeatures(JNIEnv* env, jclass) {
  const FeatureTable& features = defaultFeatures();
  jclass stringClass = env->FindClass("java/lang/String");
  if (stringClass == nullptr) {
    JniHelper::checkException(env, "FindClass java/lang/String");
    return nullptr;
  }
  jobjectArray names = env->NewObjectArray(static_cast<jsize>(features.size()), stringClass, nullptr);
  env->DeleteLocalRef(stringClass);
  if (names == nullptr) {
    JniHelper::checkException(env, "NewObjectArray");
    return nullptr;
  }
  jsize index = 0;
  for (const auto& entry : features) {
    jstring name = std_string_to_jstring(env, entry.first, nullptr);
    env->SetObjectArrayElement(names, index++, name);
    env->DeleteLocalRef(name);
  }
  return names;
}
