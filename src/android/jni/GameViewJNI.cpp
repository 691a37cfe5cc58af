// GameViewJNI natives: the host's game view. "view" is the number nativeConstruct returned,
// always looked up (GameViewAndroidImpl::fromHandle); an unknown or stale one does nothing.
#include <android/native_window_jni.h>
#include <jni.h>

#include <vector>

#include "android/GameSystemAndroidImpl.h"
#include "android/GameViewAndroidImpl.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/utils/rt_log.h"

namespace {

// Forwards what the host says about a game view to the GameViewAndroidImpl behind the number: its
// host object, its size, its surface, the render callback and touches. Apart from the static
// set-up, the other natives begin with a look-up, of the game system when a view is made and of
// the view afterwards. Touches take the longest path: the copy helpers bring the Java arrays into
// vectors, touchMessage builds one message from them, and postTouch hands it to the view. No view
// state is kept here.
constexpr const char* kTag = "rt_game_view";

// The elements [0, count) of an array the host passed, or false (with nothing pending) when the
// array is missing or shorter.
bool copyInts(JNIEnv* env, jintArray array, jsize count, std::vector<int32_t>* out) {
  // A count of zero succeeds before the array is looked at, so a null array is fine then and the
  // output stays empty.
  if (count == 0) return true;
  if (array == nullptr || env->GetArrayLength(array) < count) return false;
  out->resize(static_cast<size_t>(count));
  // jint is a signed 32-bit integer, so the cast changes no value. A region copy also leaves no
  // pinned array that would have to be released on the way out.
  env->GetIntArrayRegion(array, 0, count, reinterpret_cast<jint*>(out->data()));
  return !JniHelper::checkException(env, "GetIntArrayRegion");
}

// Same contract as copyInts. The count is in floats, not touches: the caller passes three for each
// touch.
bool copyFloats(JNIEnv* env, jfloatArray array, jsize count, std::vector<float>* out) {
  if (count == 0) return true;
  if (array == nullptr || env->GetArrayLength(array) < count) return false;
  out->resize(static_cast<size_t>(count));
  env->GetFloatArrayRegion(array, 0, count, out->data());
  return !JniHelper::checkException(env, "GetFloatArrayRegion");
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_GameViewJNI_NativeInit(JNIEnv* env, jclass cls) {
  GameViewAndroidImpl::cacheHostMethods(env, cls);
}

// Returns 0 when the game handle finds no game system; no view exists then and there is nothing to
// destruct.
JNIEXPORT jlong JNICALL Java_com_vantri_game_GameViewJNI_nativeConstruct(JNIEnv*, jobject, jlong gameHandle) {
  JniHelper::getEnv();  // the calling thread stays attached
  auto gs = GameSystemAndroidImpl::fromHandle(gameHandle);
  if (gs == nullptr) return 0;
  return (new GameViewAndroidImpl(gs))->handle();  // the host owns it until nativeDestruct
}

JNIEXPORT void JNICALL Java_com_vantri_game_GameViewJNI_nativeDestruct(JNIEnv*, jobject, jlong view) {
  // Deleting null does nothing, so a number whose view is already gone is harmless here.
  delete GameViewAndroidImpl::fromHandle(view);
}

JNIEXPORT void JNICALL Java_com_vantri_game_GameViewJNI_nativeCreate(JNIEnv* env, jobject thiz, jlong view) {
  if (GameViewAndroidImpl* v = GameViewAndroidImpl::fromHandle(view)) v->setHostView(env, thiz);
}

// Only takes the host object away from the view. The native view lives on until nativeDestruct,
// and nativeCreate can give it a host object again.
JNIEXPORT void JNICALL Java_com_vantri_game_GameViewJNI_nativeDestroy(JNIEnv* env, jobject, jlong view) {
  if (GameViewAndroidImpl* v = GameViewAndroidImpl::fromHandle(view)) v->setHostView(env, nullptr);
}

JNIEXPORT void JNICALL Java_com_vantri_game_GameViewJNI_nativeInitSize(JNIEnv*, jobject, jlong view, jint width,
                                                                       jint height) {
  if (GameViewAndroidImpl* v = GameViewAndroidImpl::fromHandle(view)) v->setSize(width, height);
}

// The surface argument is not used: at this point only the size is taken, exactly as in
// nativeInitSize. The window itself comes with nativeSurfaceChange.
JNIEXPORT void JNICALL Java_com_vantri_game_GameViewJNI_nativeSurfaceCreated(JNIEnv*, jobject, jlong view, jobject,
                                                                             jint width, jint height) {
  if (GameViewAndroidImpl* v = GameViewAndroidImpl::fromHandle(view)) v->setSize(width, height);
}

JNIEXPORT void JNICALL Java_com_vantri_game_GameViewJNI_nativeSurfaceChange(JNIEnv* env, jobject, jlong view,
                                                                            jobject surface, jint, jint width,
                                                                            jint height) {
  GameViewAndroidImpl* v = GameViewAndroidImpl::fromHandle(view);
  if (v == nullptr) return;
  // ANativeWindow_fromSurface acquires a reference that somebody must release, and it goes to
  // surfaceChanged with the window. That is why the view is looked up first: for an unknown view
  // no window is acquired. The result is null when the surface has no window behind it.
  v->surfaceChanged(ANativeWindow_fromSurface(env, surface), width, height);
}

JNIEXPORT void JNICALL Java_com_vantri_game_GameViewJNI_nativeSurfaceDestroy(JNIEnv*, jobject, jlong view) {
  if (GameViewAndroidImpl* v = GameViewAndroidImpl::fromHandle(view)) v->surfaceDestroyed();
}

JNIEXPORT void JNICALL Java_com_vantri_game_GameViewJNI_nativeRegisterRenderCallback(JNIEnv*, jobject, jlong view,
                                                                                     jboolean enable) {
  if (GameViewAndroidImpl* v = GameViewAndroidImpl::fromHandle(view)) v->registerRenderCallback(enable == JNI_TRUE);
}

// Each touch has one id and three floats, so a count of 2 needs at least 2 ids and 6 positions;
// longer arrays are accepted and the rest is ignored. The changed array has a length of its own,
// independent of the count.
JNIEXPORT void JNICALL Java_com_vantri_game_GameViewJNI_NativePostTouchEvent(JNIEnv* env, jobject, jlong view,
                                                                             jint action, jint count, jintArray ids,
                                                                             jfloatArray positions, jintArray changed) {
  GameViewAndroidImpl* v = GameViewAndroidImpl::fromHandle(view);
  if (v == nullptr) return;
  std::vector<int32_t> idValues;
  std::vector<float> positionValues;
  std::vector<int32_t> changedValues;
  // The length comes from the array itself, and a missing array counts as empty. The test below
  // multiplies in 64 bits before count * 3 is used as a jsize: 715827882 touches give 2147483646
  // and still fit, one more gives 2147483649 and is dropped.
  const jsize changedCount = changed != nullptr ? env->GetArrayLength(changed) : 0;
  // A count the arrays do not hold drops the event: the message carries only copied values.
  if (count < 0 || static_cast<int64_t>(count) * 3 > INT32_MAX || !copyInts(env, ids, count, &idValues) ||
      !copyFloats(env, positions, count * 3, &positionValues) ||
      !copyInts(env, changed, changedCount, &changedValues)) {
    // Reached as well for a negative or too large count and for a copy that raised an exception,
    // not just for short arrays.
    rt_log(RT_LOG_ERROR, kTag, "touch event dropped: %d touches, arrays shorter", static_cast<int>(count));
    return;
  }
  v->postTouch(GameViewAndroidImpl::touchMessage(action, count, idValues.data(), positionValues.data(), changedValues));
}

}  // extern "C"
