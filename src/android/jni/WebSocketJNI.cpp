// Natives of the host's com.vantri.game.websocket.WebSocket: one connection's reports, on host
// threads, each naming the connection by its id and the number its host object was given
// (android/WebSocketAndroid.h). A number of 0, or one whose connection is gone, reaches nothing.
// Besides the byte array of nativeOnBinaryMessage, a host may hand a binary message as the first
// `length` bytes of a direct buffer of its own (nativeOnBinaryMessageBuffer), which it may use
// again once the call returns: the bytes are then copied once, into the block the script's
// ArrayBuffer takes over, and no array is made for them.
#include <jni.h>

#include <cstdint>
#include <string>

#include "android/WebSocketAndroid.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/jni_string.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_websocket_WebSocket_NativeInit(JNIEnv* env, jclass cls) {
  WebSocketAndroid::cacheHostMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_websocket_WebSocket_nativeOnOpen(JNIEnv* env, jclass, jstring protocol,
                                                                             jstring headers, jlong id, jlong handler) {
  if (handler == 0) return;
  WebSocketAndroid::reportOpen(handler, id, jstring_to_std_string(env, protocol), jstring_to_std_string(env, headers));
}

JNIEXPORT void JNICALL Java_com_vantri_game_websocket_WebSocket_nativeOnStringMessage(JNIEnv* env, jclass, jstring text,
                                                                                      jlong id, jlong handler) {
  if (handler == 0) return;
  WebSocketAndroid::reportText(handler, id, jstring_to_std_string(env, text));
}

JNIEXPORT void JNICALL Java_com_vantri_game_websocket_WebSocket_nativeOnBinaryMessage(JNIEnv* env, jclass,
                                                                                      jbyteArray data, jlong id,
                                                                                      jlong handler) {
  if (handler == 0 || data == nullptr) return;
  jsize n = env->GetArrayLength(data);
  if (n <= 0) return;
  // Copied once, into the block the script's ArrayBuffer will take over.
  HttpBody bytes;
  if (!bytes.reserve(static_cast<size_t>(n))) return;
  env->GetByteArrayRegion(data, 0, n, reinterpret_cast<jbyte*>(bytes.data()));
  if (JniHelper::checkException(env, "GetByteArrayRegion")) return;
  bytes.resize(static_cast<size_t>(n));
  WebSocketAndroid::reportBinary(handler, id, std::move(bytes));
}

JNIEXPORT void JNICALL Java_com_vantri_game_websocket_WebSocket_nativeOnBinaryMessageBuffer(
    JNIEnv* env, jclass, jobject buffer, jint length, jlong id, jlong handler) {
  if (handler == 0 || buffer == nullptr || length <= 0) return;
  auto* bytes = static_cast<const char*>(env->GetDirectBufferAddress(buffer));
  jlong capacity = env->GetDirectBufferCapacity(buffer);
  if (bytes == nullptr || capacity < length) return;  // not a direct buffer, or shorter than said
  HttpBody copy;
  if (!copy.assign(bytes, static_cast<size_t>(length))) return;
  WebSocketAndroid::reportBinary(handler, id, std::move(copy));
}

JNIEXPORT void JNICALL Java_com_vantri_game_websocket_WebSocket_nativeOnClosed(JNIEnv* env, jclass, jint code,
                                                                               jstring reason, jlong id,
                                                                               jlong handler) {
  if (handler == 0) return;
  WebSocketAndroid::reportClosed(handler, id, static_cast<int32_t>(code), jstring_to_std_string(env, reason));
}

JNIEXPORT void JNICALL Java_com_vantri_game_websocket_WebSocket_nativeOnError(JNIEnv* env, jclass, jstring message,
                                                                              jlong id, jlong handler) {
  if (handler == 0) return;
  std::string text = jstring_to_std_string(env, message);  // read; the script sees CONNECTION_FAILURE
  (void)text;
  WebSocketAndroid::reportError(handler, id);
}

}  // extern "C"
