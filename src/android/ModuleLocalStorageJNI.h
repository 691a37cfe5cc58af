// The native side of the host's local-storage module (com/vantri/game/ModuleLocalStorageJNI):
// one synchronous call into its host object per operation, on the calling (game) thread.
//   ModuleLocalStorageJNI::setItem(gs, u"best", u"42");
//   std::u16string v;  if (ModuleLocalStorageJNI::getItem(gs, u"best", &v)) { ... }
// Keys and values cross as UTF-16 units, as script strings and Java strings both hold them, so
// that any script string (an unpaired surrogate in it included) comes back as it was set.
// The host object is the game system's `localStorage` slot (the module's nativeCreate and
// nativeDestroy). Without it, or when the host call throws, a call answers as the host would
// for a store that refuses everything: false, missing, 0. Method identifiers are cached by the
// class's NativeInit (cacheMethods) and never released; the store itself lives in the host.
#ifndef VANTRI_ANDROID_MODULE_LOCAL_STORAGE_JNI_H
#define VANTRI_ANDROID_MODULE_LOCAL_STORAGE_JNI_H

#include <jni.h>

#include <cstdint>
#include <string>

class GameSystem;

class ModuleLocalStorageJNI {
 public:
  ModuleLocalStorageJNI() = delete;
  static void cacheMethods(JNIEnv* env, jclass cls);

  // True when the host stored (removed, cleared) it.
  static bool setItem(GameSystem* gs, const std::u16string& key, const std::u16string& value);
  static bool removeItem(GameSystem* gs, const std::u16string& key);
  static bool clear(GameSystem* gs);
  // False, with *out unchanged, when the host answered null.
  static bool getItem(GameSystem* gs, const std::u16string& key, std::u16string* out);
  static bool getKey(GameSystem* gs, int32_t index, std::u16string* out);
  static int32_t getLength(GameSystem* gs);
  // Byte counts.
  static int64_t getCurrentSize(GameSystem* gs);
  static int64_t getLimitSize(GameSystem* gs);
};

#endif  // VANTRI_ANDROID_MODULE_LOCAL_STORAGE_JNI_H
