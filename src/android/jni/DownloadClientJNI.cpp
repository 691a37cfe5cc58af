// Natives of the host's com.vantri.game.DownloadClientJNI: one download client's reports, on host
// threads, each naming the client by the number its host object was given
// (android/DownloadClientAndroid.h). A number whose client is gone reaches nothing.
#include <jni.h>

#include <cstdint>

#include "android/DownloadClientAndroid.h"
#include "scripting/jni/jni_string.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_DownloadClientJNI_NativeInit(JNIEnv* env, jclass cls) {
  _DownloadClientAndroid::cacheHostMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_DownloadClientJNI_nativeOnDownloadHeaders(JNIEnv* env, jobject,
                                                                                     jlong handle, jstring identifier,
                                                                                     jobjectArray lines) {
  _DownloadClientAndroid::reportHeaders(handle, jstring_to_std_string(env, identifier),
                                        jstring_array_to_std_vector(env, lines));
}

JNIEXPORT void JNICALL Java_com_vantri_game_DownloadClientJNI_nativeOnDownloadProgress(JNIEnv* env, jobject,
                                                                                      jlong handle, jstring identifier,
                                                                                      jint written, jlong expected) {
  _DownloadClientAndroid::reportProgress(handle, jstring_to_std_string(env, identifier), static_cast<int32_t>(written),
                                         static_cast<int64_t>(expected));
}

JNIEXPORT void JNICALL Java_com_vantri_game_DownloadClientJNI_nativeOnDownloadFailure(JNIEnv* env, jobject,
                                                                                     jlong handle, jstring identifier,
                                                                                     jint status, jstring message) {
  _DownloadClientAndroid::reportFailure(handle, jstring_to_std_string(env, identifier), static_cast<int32_t>(status),
                                        jstring_to_std_string(env, message));
}

JNIEXPORT void JNICALL Java_com_vantri_game_DownloadClientJNI_nativeOnDownloadSuccess(
    JNIEnv* env, jobject, jlong handle, jstring identifier, jstring tempFilePath, jstring targetFilePath, jint status,
    jobjectArray lines) {
  _DownloadClientAndroid::reportSuccess(handle, jstring_to_std_string(env, identifier),
                                        jstring_to_std_string(env, tempFilePath),
                                        jstring_to_std_string(env, targetFilePath), static_cast<int32_t>(status),
                                        jstring_array_to_std_vector(env, lines));
}

}  // extern "C"
