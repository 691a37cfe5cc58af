// Typed access to the host's android.os.Bundle objects from any thread, for the custom-command
// payloads: the Bundle class and the identifiers of its twelve put and twelve get methods,
// cached once by BundleJNI::cache (CustomCommandJNI's NativeInit).
//   jobject b = BundleJNI::newBundle(env);              // a global reference, or null
//   BundleJNI::putInt(env, b, "argc", 2);
//   std::vector<int16_t> v = BundleJNI::getShortArray(env, b, "0");
//   env->DeleteGlobalRef(b);
// Every call checks, logs and clears a pending Java exception; a put answers false then (or
// when an array is longer than a Java array can be), a get answers the value type's default.
// A null Bundle gets nothing and takes nothing.
#ifndef VANTRI_ANDROID_BUNDLE_JNI_H
#define VANTRI_ANDROID_BUNDLE_JNI_H

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BundleJNI {
 public:
  BundleJNI() = delete;

  // False, after "Classloader failed to find class of android/os/Bundle", when it is missing.
  static bool cache(JNIEnv* env);
  static jobject newBundle(JNIEnv* env);

  static bool putInt(JNIEnv* env, jobject bundle, const std::string& key, int32_t value);
  static bool putLong(JNIEnv* env, jobject bundle, const std::string& key, int64_t value);
  static bool putDouble(JNIEnv* env, jobject bundle, const std::string& key, double value);
  static bool putString(JNIEnv* env, jobject bundle, const std::string& key, const std::string& value);
  static bool putBoolean(JNIEnv* env, jobject bundle, const std::string& key, bool value);
  static bool putByteArray(JNIEnv* env, jobject bundle, const std::string& key, const int8_t* items, size_t count);
  static bool putShortArray(JNIEnv* env, jobject bundle, const std::string& key, const int16_t* items, size_t count);
  static bool putIntArray(JNIEnv* env, jobject bundle, const std::string& key, const int32_t* items, size_t count);
  static bool putFloatArray(JNIEnv* env, jobject bundle, const std::string& key, const float* items, size_t count);
  static bool putDoubleArray(JNIEnv* env, jobject bundle, const std::string& key, const double* items, size_t count);
  static bool putStringArray(JNIEnv* env, jobject bundle, const std::string& key,
                             const std::vector<std::string>& items);
  static bool putBooleanArray(JNIEnv* env, jobject bundle, const std::string& key, const std::vector<bool>& items);

  static int32_t getInt(JNIEnv* env, jobject bundle, const std::string& key);
  static int64_t getLong(JNIEnv* env, jobject bundle, const std::string& key);
  static double getDouble(JNIEnv* env, jobject bundle, const std::string& key);
  // Null gives "".
  static std::string getString(JNIEnv* env, jobject bundle, const std::string& key);
  static bool getBoolean(JNIEnv* env, jobject bundle, const std::string& key);
  // A null array gives an empty vector and `*isNull` true.
  static std::vector<int8_t> getByteArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull);
  static std::vector<int16_t> getShortArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull);
  static std::vector<int32_t> getIntArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull);
  static std::vector<float> getFloatArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull);
  static std::vector<double> getDoubleArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull);
  static std::vector<std::string> getStringArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull);
  static std::vector<bool> getBooleanArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull);
};

#endif  // VANTRI_ANDROID_BUNDLE_JNI_H
