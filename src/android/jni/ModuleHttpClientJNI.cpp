// ModuleHttpClientJNI natives: the host's HTTP module registers itself with the game system
// and reports the life of each request the library handed it (android/HttpClientAndroid.h).
// Besides the byte array of nativeOnResponseContent, a host may write a body straight into the
// request's own memory: nativeResponseBodyBuffer gives it as a direct ByteBuffer (grown as the
// body arrives), nativeOnResponseBody is then the final report, with the body's length; so
// the bytes are copied once on their way from the transport to the script.
#include <jni.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "android/GameSystemAndroidImpl.h"
#include "android/HttpClientAndroid.h"
#include "android/module/DeviceModule.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/jni_string.h"

namespace {

// Converts what the host's HTTP module reports about a request into native values and passes it to
// _HttpClientAndroid. The handle names the game system and the request number names the request;
// nothing is kept here between calls. A body comes in one of two ways: as a byte array copied into
// an HttpBody and moved on, or through a buffer the host asks for, fills and then reports by
// length. Except for the response start, reports are passed on even when no game system is found,
// so the client's report methods receive null in that case.
uint64_t requestId(jlong request) {
  return static_cast<uint64_t>(request);
}

// Negative numbers become 0; a plain cast would turn -1 into 18446744073709551615. A size reported
// as -1 therefore looks the same as a size of 0 from here on.
uint64_t count(jlong n) {
  return n > 0 ? static_cast<uint64_t>(n) : 0;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleHttpClientJNI_NativeInit(JNIEnv* env, jclass cls) {
  _HttpClientAndroid::cacheHostMethods(env, cls);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleHttpClientJNI_nativeCreate(JNIEnv* env, jobject thiz, jlong handle) {
  if (auto gs = GameSystemAndroidImpl::fromHandle(handle)) {
    device_module::setHostObject(env, &gs->host.httpClient, thiz);
  }
}

// Empties the slot that nativeCreate filled. Both must use the same host field, or the game system
// would keep a host object that has been taken back.
JNIEXPORT void JNICALL Java_com_vantri_game_ModuleHttpClientJNI_nativeDestroy(JNIEnv* env, jobject, jlong handle) {
  if (auto gs = GameSystemAndroidImpl::fromHandle(handle)) {
    device_module::setHostObject(env, &gs->host.httpClient, nullptr);
  }
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleHttpClientJNI_nativeOnRequestStart(JNIEnv*, jobject, jlong handle,
                                                                                     jlong request) {
  // The look-up's result is a temporary that lives until the end of this statement, so the raw
  // pointer from get() is good for this call and must not be stored. requestId keeps all 64 bits,
  // unlike count, so an id with its top bit set survives the trip through the signed jlong.
  _HttpClientAndroid::reportRequestStart(GameSystemAndroidImpl::fromHandle(handle).get(), requestId(request));
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleHttpClientJNI_nativeOnResponseStart(JNIEnv* env, jobject,
                                                                                      jlong handle, jlong request,
                                                                                      jstring url, jint status,
                                                                                      jstring statusText,
                                                                                      jobjectArray headers) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  // The gate is tested before any string or header is converted, so a report that arrives while it
  // is closed is dropped at little cost.
  if (gs == nullptr || !device_module::gateOpen(gs)) return;
  std::string text = jstring_to_std_string(env, statusText);  // read, not kept
  (void)text;
  _HttpClientAndroid::reportResponseStart(gs, requestId(request), jstring_to_std_string(env, url), status,
                                          jstring_array_to_std_vector(env, headers));
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleHttpClientJNI_nativeOnResponseProgress(JNIEnv*, jobject, jlong handle,
                                                                                         jlong request, jlong loaded,
                                                                                         jlong total) {
  _HttpClientAndroid::reportProgress(GameSystemAndroidImpl::fromHandle(handle).get(), requestId(request), count(loaded),
                                     count(total));
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleHttpClientJNI_nativeOnResponseFailure(JNIEnv* env, jobject,
                                                                                        jlong handle, jlong request,
                                                                                        jint code, jstring message,
                                                                                        jint kind) {
  _HttpClientAndroid::reportFailure(GameSystemAndroidImpl::fromHandle(handle).get(), requestId(request), code,
                                    jstring_to_std_string(env, message), kind);
}

JNIEXPORT void JNICALL Java_com_vantri_game_ModuleHttpClientJNI_nativeOnResponseContent(JNIEnv* env, jobject,
                                                                                        jlong handle, jlong request,
                                                                                        jbyteArray body) {
  HttpBody data;
  // A null array and an empty one both give 0. The two blocks below are then skipped and an empty
  // body is reported as content, not as a failure.
  jsize n = body != nullptr ? env->GetArrayLength(body) : 0;
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  // The memory has to exist before the copy, which writes straight to data.data(). When it can't
  // be had, the request gets a failure report in place of its content, so it does not end in
  // silence.
  if (n > 0 && !data.reserve(static_cast<size_t>(n))) {
    _HttpClientAndroid::reportFailure(gs.get(), requestId(request), 0, "out of memory for the response body", 0);
    return;
  }
  if (n > 0) {
    env->GetByteArrayRegion(body, 0, n, reinterpret_cast<jbyte*>(data.data()));
    // The size is set after the copy because only then is it known whether the bytes arrived. If
    // the copy raised an exception the size becomes 0, so memory that was never filled is not
    // passed on as a body.
    data.resize(JniHelper::checkException(env, "GetByteArrayRegion") ? 0 : static_cast<size_t>(n));
  }
  _HttpClientAndroid::reportContent(gs.get(), requestId(request), std::move(data));
}

// The game handle is ignored: the request number alone finds the memory. Null means the host got
// no buffer, be it for a capacity out of range, for a request that gives no memory or for a failed
// wrap.
JNIEXPORT jobject JNICALL Java_com_vantri_game_ModuleHttpClientJNI_nativeResponseBodyBuffer(JNIEnv* env, jobject,
                                                                                           jlong, jlong request,
                                                                                           jlong capacity) {
  // A Java buffer holds at most 2^31 - 1 bytes.
  if (capacity <= 0 || capacity > INT32_MAX) return nullptr;
  char* bytes = _HttpClientAndroid::bodyBuffer(requestId(request), static_cast<size_t>(capacity));
  if (bytes == nullptr) return nullptr;
  // The Java buffer only wraps the address; it neither copies nor owns the bytes, and collecting
  // it frees nothing. The host may write through it only as long as the request keeps this memory.
  jobject buffer = env->NewDirectByteBuffer(bytes, capacity);
  if (JniHelper::checkException(env, "NewDirectByteBuffer")) return nullptr;
  return buffer;
}

// The length is the number of bytes the host wrote, not the capacity it asked for: with 40000
// bytes written into a buffer of 65536, it reports 40000. A negative length is taken as 0.
JNIEXPORT void JNICALL Java_com_vantri_game_ModuleHttpClientJNI_nativeOnResponseBody(JNIEnv*, jobject, jlong handle,
                                                                                    jlong request, jlong length) {
  _HttpClientAndroid::reportBufferedContent(GameSystemAndroidImpl::fromHandle(handle).get(), requestId(request),
                                            count(length));
}

}  // extern "C"
