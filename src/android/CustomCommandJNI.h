// The native side of the host's custom-command module (com/vantri/game/CustomCommandJNI): the
// Android payloads of custom commands and host-run scripts (over android.os.Bundle), and the
// bodies of the class's natives.
//   CustomCommandJNI::init(env, cls);                              // NativeInit
//   auto request = CustomCommandJNI::newRequest(5);                // game thread; null: no Bundle
//   CustomCommandJNI::onCallComplete(env, gs, 5, true, bundle, m); // a host answer, any thread
//   const char* refused = CustomCommandJNI::onRunScript(env, gs, script, tag);  // main thread
// The host object is the game system's `customCommand` slot. Every payload keeps global
// references of its Bundle (and tag) and deletes them when it is destroyed. Every JNI call runs
// on the calling thread's own environment (JniHelper::getEnv).
#ifndef VANTRI_ANDROID_CUSTOM_COMMAND_JNI_H
#define VANTRI_ANDROID_CUSTOM_COMMAND_JNI_H

#include <jni.h>

#include <cstdint>
#include <memory>

#include "android/CustomCommand.h"

class CustomCommandJNI {
 public:
  CustomCommandJNI() = delete;

  // Caches the Bundle methods and the two host methods of `cls`.
  static void init(JNIEnv* env, jclass cls);
  // A request over a new Bundle; null, after "call custom command create Bundle fail", when no
  // Bundle can be made.
  static std::unique_ptr<CustomCommandRequest> newRequest(int32_t number);
  // The host's answer: posted to the game thread unless the game is UNAVAILABLE.
  static void onCallComplete(JNIEnv* env, GameSystem* gs, int32_t number, bool success, jobject data, jstring message);
  // A script for the game thread: null when it was posted, else the reason given to the host.
  static const char* onRunScript(JNIEnv* env, GameSystem* gs, jstring script, jobject tag);
};

#endif  // VANTRI_ANDROID_CUSTOM_COMMAND_JNI_H
