// Natives of the Java looper stand-in (host/src/android/os/Looper.java) over android/looper.h.
#include <android/looper.h>
#include <jni.h>
#include <stdint.h>

// Carries an ALooper through Java as a jlong. Preparing binds a looper to the calling thread and
// returns its pointer as a number, which wake and release turn back into the pointer. No wake may
// follow the release, as the looper may be gone by then.
extern "C" JNIEXPORT jlong JNICALL Java_android_os_Looper_nativePrepare(JNIEnv*, jclass) {
  ALooper* looper = ALooper_prepare(0);
  ALooper_acquire(looper);  // the Java object's reference, dropped by nativeRelease
  return static_cast<jlong>(reinterpret_cast<intptr_t>(looper));
}

extern "C" JNIEXPORT jint JNICALL Java_android_os_Looper_nativePollOnce(JNIEnv*, jclass,
                                                                        jint timeoutMillis) {
  // Takes no looper argument because it polls the calling thread's own, so it must run on the
  // thread that prepared it.
  return ALooper_pollOnce(timeoutMillis, nullptr, nullptr, nullptr);
}

extern "C" JNIEXPORT void JNICALL Java_android_os_Looper_nativeWake(JNIEnv*, jclass, jlong ptr) {
  ALooper_wake(reinterpret_cast<ALooper*>(static_cast<intptr_t>(ptr)));
}

extern "C" JNIEXPORT void JNICALL Java_android_os_Looper_nativeRelease(JNIEnv*, jclass, jlong ptr) {
  ALooper_release(reinterpret_cast<ALooper*>(static_cast<intptr_t>(ptr)));
}
