// Natives of com.vantri.game.VantriGameCoreHandleImpl.
#include <jni.h>

#include <string>
#include <vector>

#include "android/DefaultFeatures.h"
#include "scripting/jni/JniHelper.h"

// Every known feature name, in the table's order, whatever its value.
extern "C" JNIEXPORT jobjectArray JNICALL
Java_com_vantri_game_VantriGameCoreHandleImpl_NativeGetFeatures(JNIEnv* env, jclass) {
  std::vector<std::string> names;
  for (const auto& entry : defaultFeatures()) names.push_back(entry.first);
  return JniHelper::newStringArray(env, names);
}
