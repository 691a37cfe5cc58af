// The Android font set over a host object of com/vantri/game/ModuleRuntimeFontJNI, made on the
// game's script thread with the class's no-argument constructor when the set is first used (the
// host class's loading brings in the JDK's font classes, which a game that draws no text need
// not wait for at its start):
//   RuntimeFontSet* fonts = RuntimeFontSet::create(runtime);   // a RuntimeFontSetAndroidImpl
//   fonts->loadTypeface("F", "/pkg/fonts/a.ttf");             // host: _loadTypeface(context, F, path)
// The host class's NativeInit (cacheMethods) caches its two methods before the first set is
// made. Without a JVM, or when the host object cannot be made, loadTypeface answers false and
// getTextLineHeight -1. Owns its global reference to the host object; the runtime is not owned.
// Script thread only (env is that thread's).
#ifndef VANTRI_ANDROID_RUNTIME_FONT_SET_ANDROID_IMPL_H
#define VANTRI_ANDROID_RUNTIME_FONT_SET_ANDROID_IMPL_H

#include <jni.h>

#include <string>

#include "canvas/RuntimeFontSet.h"

class RuntimeFontSetAndroidImpl : public RuntimeFontSetAndroid {
 public:
  static void cacheMethods(JNIEnv* env, jclass cls);

  explicit RuntimeFontSetAndroidImpl(JSVM::Runtime* runtime);
  ~RuntimeFontSetAndroidImpl() override;

  bool loadTypeface(const std::string& family, const std::string& path) override;
  float getTextLineHeight(const std::string& style, const std::string& weight, const std::string& family,
                          const std::string& content, float size) override;
  jobject hostObject() const override { return host(); }

 private:
  jobject host() const;  // made on first use

  mutable jobject _host = nullptr;  // global reference
  mutable bool _made = false;       // the host object was asked for
  JSVM::Runtime* _runtime;  // not owned
  JNIEnv* _env = nullptr;   // of the creating thread
};

#endif  // VANTRI_ANDROID_RUNTIME_FONT_SET_ANDROID_IMPL_H
