// ANativeWindow_fromSurface and the natives of the Java Surface stand-in
// (host/src/android/view/Surface.java) over android/native_window.h.
#include <android/native_window_jni.h>
#include <stdint.h>

#include "vantri/platform/native_window.h"

namespace {

ANativeWindow* toWindow(jlong value) {
  return reinterpret_cast<ANativeWindow*>(static_cast<intptr_t>(value));
}

}  // namespace

extern "C" ANativeWindow* ANativeWindow_fromSurface(JNIEnv* env, jobject surface) {
  if (env == nullptr || surface == nullptr) return nullptr;
  // The Surface hands out its window under its own lock, so a concurrent release() cannot free
  // the window between reading it and taking the reference.
  jclass cls = env->GetObjectClass(surface);
  jmethodID acquire = cls != nullptr ? env->GetMethodID(cls, "acquireNativeWindow", "()J") : nullptr;
  if (cls != nullptr) env->DeleteLocalRef(cls);
  if (acquire == nullptr) {
    env->ExceptionClear();
    return nullptr;
  }
  jlong window = env->CallLongMethod(surface, acquire);
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return nullptr;
  }
  return toWindow(window);
}

extern "C" JNIEXPORT jlong JNICALL Java_android_view_Surface_nativeCreate(JNIEnv*, jclass, jint width, jint height) {
  ANativeWindow* window = vantri::platform::NativeWindow::create(width, height);
  return static_cast<jlong>(reinterpret_cast<intptr_t>(window));
}

extern "C" JNIEXPORT void JNICALL Java_android_view_Surface_nativeAcquire(JNIEnv*, jclass, jlong window) {
  ANativeWindow_acquire(toWindow(window));
}

extern "C" JNIEXPORT void JNICALL Java_android_view_Surface_nativeRelease(JNIEnv*, jclass, jlong window) {
  ANativeWindow_release(toWindow(window));
}
