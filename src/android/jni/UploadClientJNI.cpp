// Natives of the host's com.vantri.game.UploadClientJNI: one upload client's reports, on host
// threads, each naming the client by the number its host object was given
// (android/UploadClientAndroid.h). A number whose client is gone reaches nothing.
#include <jni.h>

#include <cstdint>

#include "android/UploadClientAndroid.h"
#include "scripting/jni/jni_string.h"

extern "C" {

// The class argument is left unused, so cacheHostMethods gets only env. A FindClass made there
// still resolves through the loader of the Java class that called this native.
JNIEXPORT void JNICALL Java_com_vantri_game_UploadClientJNI_NativeInit(JNIEnv* env, jclass) {
  _UploadClientAndroid::cacheHostMethods(env);
}

JNIEXPORT void JNICALL Java_com_vantri_game_UploadClientJNI_nativeOnUploadHeaders(JNIEnv* env, jobject, jlong handle,
                                                                                 jstring identifier,
                                                                                 jobjectArray lines) {
  // The identifier and the header lines are converted before reportHeaders looks at the handle, so
  // a report for a client that is gone still pays for the conversion.
  _UploadClientAndroid::reportHeaders(handle, jstring_to_std_string(env, identifier),
                                      jstring_array_to_std_vector(env, lines));
}

JNIEXPORT void JNICALL Java_com_vantri_game_UploadClientJNI_nativeOnUploadProgress(JNIEnv* env, jobject, jlong handle,
                                                                                  jstring identifier, jint sent,
                                                                                  jlong expected) {
  // Both casts keep the sign, so -1 stays -1 on the native side. The count sent is 32 bits wide
  // and the expected size 64; JNI binds by name and does not check parameter types, so a width
  // changed here must change in the Java declaration too.
  _UploadClientAndroid::reportProgress(handle, jstring_to_std_string(env, identifier), static_cast<int32_t>(sent),
                                       static_cast<int64_t>(expected));
}

JNIEXPORT void JNICALL Java_com_vantri_game_UploadClientJNI_nativeOnUploadFailure(JNIEnv* env, jobject, jlong handle,
                                                                                 jstring identifier, jint status,
                                                                                 jstring message) {
  // The status goes along with the message, so a receiver can tell failures apart by number as
  // well as by text.
  _UploadClientAndroid::reportFailure(handle, jstring_to_std_string(env, identifier), static_cast<int32_t>(status),
                                      jstring_to_std_string(env, message));
}

JNIEXPORT void JNICALL Java_com_vantri_game_UploadClientJNI_nativeOnUploadSuccess(JNIEnv* env, jobject, jlong handle,
                                                                                 jstring identifier, jstring body,
                                                                                 jint status, jobjectArray lines) {
  // C++ leaves the order of these conversions open, which is fine as none depends on another. The
  // header lines come again with the body and status, so success can be handled without relying on
  // an earlier headers report. The strings and the vector are native copies, so nothing passed on
  // is tied to the Java references, which end with this call.
  _UploadClientAndroid::reportSuccess(handle, jstring_to_std_string(env, identifier), jstring_to_std_string(env, body),
                                      static_cast<int32_t>(status), jstring_array_to_std_vector(env, lines));
}

}  // extern "C"
