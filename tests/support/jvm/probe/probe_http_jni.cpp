// Probe natives of com.vantri.game.testing.Probe over the HTTP client: what is still alive.
#include <jni.h>

#include "android/HttpClientAndroid.h"

extern "C" JNIEXPORT jlongArray JNICALL Java_com_vantri_game_testing_Probe_httpRequests(JNIEnv* env, jclass) {
  jlong counts[2] = {static_cast<jlong>(_HttpClientAndroid::liveRequestCount()), _HttpRequest::liveCount()};
  jlongArray out = env->NewLongArray(2);
  if (out != nullptr) env->SetLongArrayRegion(out, 0, 2, counts);
  return out;
}
