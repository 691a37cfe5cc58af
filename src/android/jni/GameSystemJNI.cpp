// GameSystemJNI natives: the host drives the game system through them, on its main thread.
#include <jni.h>

#include <cstdint>
#include <memory>
#include <string>

#include "android/GameSystemAndroidImpl.h"
#include "android/LaunchOptions.h"
#include "runtime/vm/JSVM.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr uint32_t kCreationWaitMs = 5000;

void takePendingText(JNIEnv* env, GameSystemAndroidImpl* gs, jstring text) {
  if (text != nullptr) gs->env().showOptions = JniHelper::jstringToString(text);
  (void)env;
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_vantri_game_GameSystemJNI_nativeConstruct(JNIEnv* env, jobject, jobject context,
                                                                           jstring packagePath, jobjectArray options) {
  std::string path = packagePath != nullptr ? JniHelper::jstringToString(packagePath) : std::string();
  auto gs = std::make_unique<GameSystemAndroidImpl>(env, path, options);
  if (gs->jsvm() == nullptr) return 0;  // no script thread: there is no game to drive
  if (context != nullptr) gs->host.context = env->NewGlobalRef(context);
  return gs.release()->handle();  // the host owns it through the handle until nativeDestruct
}

JNIEXPORT jboolean JNICALL Java_com_vantri_game_GameSystemJNI_nativeCreate(JNIEnv* env, jobject thiz, jlong handle,
                                                                           jobjectArray options) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr || gs->state() != GameSystem::UNAVAILABLE) return JNI_FALSE;
  gs->setHostObject(env, thiz);
  // The game thread reads the environment while its engine registers the bindings and runs the
  // core script; the options are parsed again only after that.
  if (!gs->jsvm()->waitUntilCreated(kCreationWaitMs)) {
    rt_log(RT_LOG_WARN, "rt_game_system_android", "game thread still creating its engine after %u ms", kCreationWaitMs);
  }
  if (options != nullptr) parseLaunchOptions(env, options, gs->env());
  if (gs->changeState(GameSystem::WAITING)) return JNI_TRUE;
  gs->releaseHostObject(env);
  return JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_vantri_game_GameSystemJNI_nativeStart(JNIEnv* env, jobject, jlong handle,
                                                                          jstring text) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr) return JNI_FALSE;
  takePendingText(env, gs, text);
  // A game never created holds no host object: it is not created behind the host's back.
  if (gs->state() == GameSystem::UNAVAILABLE) return JNI_FALSE;
  return gs->changeState(GameSystem::RUNNING) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_vantri_game_GameSystemJNI_nativePlay(JNIEnv*, jobject, jlong handle) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr) return JNI_FALSE;
  uint8_t s = gs->state();
  if (s != GameSystem::WAITING && s != GameSystem::RUNNING) return JNI_FALSE;
  return gs->changeState(GameSystem::PLAYING) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_vantri_game_GameSystemJNI_nativePause(JNIEnv*, jobject, jlong handle) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr || gs->state() == GameSystem::UNAVAILABLE) return JNI_FALSE;
  return gs->changeState(GameSystem::RUNNING) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_vantri_game_GameSystemJNI_nativeStop(JNIEnv* env, jobject, jlong handle,
                                                                         jstring text) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr) return JNI_FALSE;
  takePendingText(env, gs, text);
  return gs->changeState(GameSystem::WAITING) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_vantri_game_GameSystemJNI_nativeDestroy(JNIEnv*, jobject, jlong handle) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr) return JNI_FALSE;
  return gs->changeState(GameSystem::UNAVAILABLE) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_vantri_game_GameSystemJNI_nativeDestruct(JNIEnv* env, jobject, jlong handle) {
  // Out of the look-up at once: of two destructs only one finds it, and no native started
  // after this can reach it; deleting waits for the natives other threads are still in.
  GameSystemAndroidImpl* gs = GameSystemAndroidImpl::take(handle);
  if (gs == nullptr) return;
  gs->changeState(GameSystem::UNAVAILABLE);
  if (gs->host.context != nullptr) {
    env->DeleteGlobalRef(gs->host.context);
    gs->host.context = nullptr;
  }
  delete gs;  // owned by the host's handle since nativeConstruct
}

}  // extern "C"
