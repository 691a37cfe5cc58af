#include "android/BundleJNI.h"

#include <cstdint>
#include <mutex>

#include "scripting/jni/JniHelper.h"
#include "scripting/jni/jni_string.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_custom_command_android";
constexpr const char* kBundleClass = "android/os/Bundle";

struct Methods {
  jclass bundle = nullptr;  // global reference, never released
  jmethodID ctor = nullptr;
  jmethodID putInt = nullptr, putLong = nullptr, putDouble = nullptr, putString = nullptr, putBoolean = nullptr;
  jmethodID putByteArray = nullptr, putShortArray = nullptr, putIntArray = nullptr, putFloatArray = nullptr;
  jmethodID putDoubleArray = nullptr, putStringArray = nullptr, putBooleanArray = nullptr;
  jmethodID getInt = nullptr, getLong = nullptr, getDouble = nullptr, getString = nullptr, getBoolean = nullptr;
  jmethodID getByteArray = nullptr, getShortArray = nullptr, getIntArray = nullptr, getFloatArray = nullptr;
  jmethodID getDoubleArray = nullptr, getStringArray = nullptr, getBooleanArray = nullptr;
};
Methods g;
std::once_flag g_cached;

bool ready(JNIEnv* env, jobject bundle, jmethodID method) {
  return env != nullptr && bundle != nullptr && method != nullptr;
}

// The key as a new Java string, deleted when the scope ends.
class Key {
 public:
  Key(JNIEnv* env, const std::string& key) : _env(env), _key(std_string_to_jstring(env, key)) {
    JniHelper::checkException(env, "Bundle key");
  }
  ~Key() {
    if (_key != nullptr) _env->DeleteLocalRef(_key);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  jstring get() const { return _key; }

 private:
  JNIEnv* _env;
  jstring _key;
};

bool putLocal(JNIEnv* env, jobject bundle, jmethodID method, const std::string& key, jobject value, const char* what) {
  Key k(env, key);
  bool ok = false;
  if (k.get() != nullptr && value != nullptr) {
    env->CallVoidMethod(bundle, method, k.get(), value);
    ok = !JniHelper::checkException(env, what);
  } else {
    JniHelper::checkException(env, what);
  }
  if (value != nullptr) env->DeleteLocalRef(value);
  return ok;
}

template <typename JArray, typename JItem, typename Item>
bool putPrimitives(JNIEnv* env, jobject bundle, jmethodID method, const std::string& key, const Item* items,
                   size_t count, JArray (JNIEnv::*newArray)(jsize),
                   void (JNIEnv::*setRegion)(JArray, jsize, jsize, const JItem*), const char* what) {
  static_assert(sizeof(Item) == sizeof(JItem), "element layouts match");
  if (!ready(env, bundle, method) || count > static_cast<size_t>(INT32_MAX)) return false;
  jsize n = static_cast<jsize>(count);
  JArray arr = (env->*newArray)(n);
  if (arr != nullptr && n > 0) (env->*setRegion)(arr, 0, n, reinterpret_cast<const JItem*>(items));
  return putLocal(env, bundle, method, key, arr, what);
}

template <typename Item, typename JArray, typename JItem>
std::vector<Item> getPrimitives(JNIEnv* env, jobject bundle, jmethodID method, const std::string& key,
                                void (JNIEnv::*getRegion)(JArray, jsize, jsize, JItem*), const char* what,
                                const char* nullLine, bool* isNull) {
  static_assert(sizeof(Item) == sizeof(JItem), "element layouts match");
  *isNull = true;
  std::vector<Item> out;
  if (!ready(env, bundle, method)) return out;
  Key k(env, key);
  if (k.get() == nullptr) return out;
  auto arr = static_cast<JArray>(env->CallObjectMethod(bundle, method, k.get()));
  if (JniHelper::checkException(env, what) || arr == nullptr) {
    if (arr != nullptr) env->DeleteLocalRef(arr);
    rt_log(RT_LOG_ERROR, kTag, "%s", nullLine);
    return out;
  }
  *isNull = false;
  jsize n = env->GetArrayLength(arr);
  out.resize(static_cast<size_t>(n));
  if (n > 0) (env->*getRegion)(arr, 0, n, reinterpret_cast<JItem*>(out.data()));
  if (JniHelper::checkException(env, what)) out.clear();
  env->DeleteLocalRef(arr);
  return out;
}

void cacheOnce(JNIEnv* env) {
  jclass cls = JniHelper::findClass(env, kBundleClass);
  if (cls == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "Classloader failed to find class of %s", kBundleClass);
    return;
  }
  auto id = [&](const char* name, const char* sig) {
    return JniHelper::getMethodID(env, cls, kBundleClass, name, sig);
  };
  g.ctor = id("<init>", "()V");
  g.putInt = id("putInt", "(Ljava/lang/String;I)V");
  g.putLong = id("putLong", "(Ljava/lang/String;J)V");
  g.putDouble = id("putDouble", "(Ljava/lang/String;D)V");
  g.putString = id("putString", "(Ljava/lang/String;Ljava/lang/String;)V");
  g.putBoolean = id("putBoolean", "(Ljava/lang/String;Z)V");
  g.putByteArray = id("putByteArray", "(Ljava/lang/String;[B)V");
  g.putShortArray = id("putShortArray", "(Ljava/lang/String;[S)V");
  g.putIntArray = id("putIntArray", "(Ljava/lang/String;[I)V");
  g.putFloatArray = id("putFloatArray", "(Ljava/lang/String;[F)V");
  g.putDoubleArray = id("putDoubleArray", "(Ljava/lang/String;[D)V");
  g.putStringArray = id("putStringArray", "(Ljava/lang/String;[Ljava/lang/String;)V");
  g.putBooleanArray = id("putBooleanArray", "(Ljava/lang/String;[Z)V");
  g.getInt = id("getInt", "(Ljava/lang/String;)I");
  g.getLong = id("getLong", "(Ljava/lang/String;)J");
  g.getDouble = id("getDouble", "(Ljava/lang/String;)D");
  g.getString = id("getString", "(Ljava/lang/String;)Ljava/lang/String;");
  g.getBoolean = id("getBoolean", "(Ljava/lang/String;)Z");
  g.getByteArray = id("getByteArray", "(Ljava/lang/String;)[B");
  g.getShortArray = id("getShortArray", "(Ljava/lang/String;)[S");
  g.getIntArray = id("getIntArray", "(Ljava/lang/String;)[I");
  g.getFloatArray = id("getFloatArray", "(Ljava/lang/String;)[F");
  g.getDoubleArray = id("getDoubleArray", "(Ljava/lang/String;)[D");
  g.getStringArray = id("getStringArray", "(Ljava/lang/String;)[Ljava/lang/String;");
  g.getBooleanArray = id("getBooleanArray", "(Ljava/lang/String;)[Z");
  g.bundle = static_cast<jclass>(env->NewGlobalRef(cls));
  env->DeleteLocalRef(cls);
}

}  // namespace

bool BundleJNI::cache(JNIEnv* env) {
  std::call_once(g_cached, cacheOnce, env);
  return g.bundle != nullptr;
}

jobject BundleJNI::newBundle(JNIEnv* env) {
  if (env == nullptr || g.bundle == nullptr || g.ctor == nullptr) return nullptr;
  jobject local = env->NewObject(g.bundle, g.ctor);
  if (JniHelper::checkException(env, "new Bundle") || local == nullptr) {
    if (local != nullptr) env->DeleteLocalRef(local);
    return nullptr;
  }
  jobject global = env->NewGlobalRef(local);
  env->DeleteLocalRef(local);
  return global;
}

bool BundleJNI::putInt(JNIEnv* env, jobject bundle, const std::string& key, int32_t value) {
  if (!ready(env, bundle, g.putInt)) return false;
  Key k(env, key);
  if (k.get() == nullptr) return false;
  env->CallVoidMethod(bundle, g.putInt, k.get(), static_cast<jint>(value));
  return !JniHelper::checkException(env, "Bundle.putInt");
}

bool BundleJNI::putLong(JNIEnv* env, jobject bundle, const std::string& key, int64_t value) {
  if (!ready(env, bundle, g.putLong)) return false;
  Key k(env, key);
  if (k.get() == nullptr) return false;
  env->CallVoidMethod(bundle, g.putLong, k.get(), static_cast<jlong>(value));
  return !JniHelper::checkException(env, "Bundle.putLong");
}

bool BundleJNI::putDouble(JNIEnv* env, jobject bundle, const std::string& key, double value) {
  if (!ready(env, bundle, g.putDouble)) return false;
  Key k(env, key);
  if (k.get() == nullptr) return false;
  env->CallVoidMethod(bundle, g.putDouble, k.get(), static_cast<jdouble>(value));
  return !JniHelper::checkException(env, "Bundle.putDouble");
}

bool BundleJNI::putString(JNIEnv* env, jobject bundle, const std::string& key, const std::string& value) {
  if (!ready(env, bundle, g.putString)) return false;
  return putLocal(env, bundle, g.putString, key, std_string_to_jstring(env, value), "Bundle.putString");
}

bool BundleJNI::putBoolean(JNIEnv* env, jobject bundle, const std::string& key, bool value) {
  if (!ready(env, bundle, g.putBoolean)) return false;
  Key k(env, key);
  if (k.get() == nullptr) return false;
  env->CallVoidMethod(bundle, g.putBoolean, k.get(), value ? JNI_TRUE : JNI_FALSE);
  return !JniHelper::checkException(env, "Bundle.putBoolean");
}

bool BundleJNI::putByteArray(JNIEnv* env, jobject bundle, const std::string& key, const int8_t* items, size_t count) {
  return putPrimitives<jbyteArray, jbyte>(env, bundle, g.putByteArray, key, items, count, &JNIEnv::NewByteArray,
                                          &JNIEnv::SetByteArrayRegion, "Bundle.putByteArray");
}

bool BundleJNI::putShortArray(JNIEnv* env, jobject bundle, const std::string& key, const int16_t* items, size_t count) {
  return putPrimitives<jshortArray, jshort>(env, bundle, g.putShortArray, key, items, count, &JNIEnv::NewShortArray,
                                            &JNIEnv::SetShortArrayRegion, "Bundle.putShortArray");
}

bool BundleJNI::putIntArray(JNIEnv* env, jobject bundle, const std::string& key, const int32_t* items, size_t count) {
  return putPrimitives<jintArray, jint>(env, bundle, g.putIntArray, key, items, count, &JNIEnv::NewIntArray,
                                        &JNIEnv::SetIntArrayRegion, "Bundle.putIntArray");
}

bool BundleJNI::putFloatArray(JNIEnv* env, jobject bundle, const std::string& key, const float* items, size_t count) {
  return putPrimitives<jfloatArray, jfloat>(env, bundle, g.putFloatArray, key, items, count, &JNIEnv::NewFloatArray,
                                            &JNIEnv::SetFloatArrayRegion, "Bundle.putFloatArray");
}

bool BundleJNI::putDoubleArray(JNIEnv* env, jobject bundle, const std::string& key, const double* items, size_t count) {
  return putPrimitives<jdoubleArray, jdouble>(env, bundle, g.putDoubleArray, key, items, count, &JNIEnv::NewDoubleArray,
                                              &JNIEnv::SetDoubleArrayRegion, "Bundle.putDoubleArray");
}

bool BundleJNI::putStringArray(JNIEnv* env, jobject bundle, const std::string& key,
                               const std::vector<std::string>& items) {
  if (!ready(env, bundle, g.putStringArray) || items.size() > static_cast<size_t>(INT32_MAX)) return false;
  return putLocal(env, bundle, g.putStringArray, key, JniHelper::newStringArray(env, items), "Bundle.putStringArray");
}

bool BundleJNI::putBooleanArray(JNIEnv* env, jobject bundle, const std::string& key, const std::vector<bool>& items) {
  if (!ready(env, bundle, g.putBooleanArray) || items.size() > static_cast<size_t>(INT32_MAX)) return false;
  std::vector<jboolean> flags(items.size());
  for (size_t i = 0; i < items.size(); ++i) flags[i] = items[i] ? JNI_TRUE : JNI_FALSE;
  return putPrimitives<jbooleanArray, jboolean>(env, bundle, g.putBooleanArray, key, flags.data(), flags.size(),
                                                &JNIEnv::NewBooleanArray, &JNIEnv::SetBooleanArrayRegion,
                                                "Bundle.putBooleanArray");
}

int32_t BundleJNI::getInt(JNIEnv* env, jobject bundle, const std::string& key) {
  if (!ready(env, bundle, g.getInt)) return 0;
  Key k(env, key);
  if (k.get() == nullptr) return 0;
  jint v = env->CallIntMethod(bundle, g.getInt, k.get());
  return JniHelper::checkException(env, "Bundle.getInt") ? 0 : v;
}

int64_t BundleJNI::getLong(JNIEnv* env, jobject bundle, const std::string& key) {
  if (!ready(env, bundle, g.getLong)) return 0;
  Key k(env, key);
  if (k.get() == nullptr) return 0;
  jlong v = env->CallLongMethod(bundle, g.getLong, k.get());
  return JniHelper::checkException(env, "Bundle.getLong") ? 0 : v;
}

double BundleJNI::getDouble(JNIEnv* env, jobject bundle, const std::string& key) {
  if (!ready(env, bundle, g.getDouble)) return 0.0;
  Key k(env, key);
  if (k.get() == nullptr) return 0.0;
  jdouble v = env->CallDoubleMethod(bundle, g.getDouble, k.get());
  return JniHelper::checkException(env, "Bundle.getDouble") ? 0.0 : v;
}

std::string BundleJNI::getString(JNIEnv* env, jobject bundle, const std::string& key) {
  if (!ready(env, bundle, g.getString)) return std::string();
  Key k(env, key);
  if (k.get() == nullptr) return std::string();
  auto s = static_cast<jstring>(env->CallObjectMethod(bundle, g.getString, k.get()));
  std::string out;
  if (!JniHelper::checkException(env, "Bundle.getString") && s != nullptr) out = jstring_to_std_string(env, s);
  if (s != nullptr) env->DeleteLocalRef(s);
  return out;
}

bool BundleJNI::getBoolean(JNIEnv* env, jobject bundle, const std::string& key) {
  if (!ready(env, bundle, g.getBoolean)) return false;
  Key k(env, key);
  if (k.get() == nullptr) return false;
  jboolean v = env->CallBooleanMethod(bundle, g.getBoolean, k.get());
  return !JniHelper::checkException(env, "Bundle.getBoolean") && v == JNI_TRUE;
}

std::vector<int8_t> BundleJNI::getByteArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull) {
  return getPrimitives<int8_t, jbyteArray, jbyte>(env, bundle, g.getByteArray, key, &JNIEnv::GetByteArrayRegion,
                                                  "Bundle.getByteArray", "call custom command fail byte array is null",
                                                  isNull);
}

std::vector<int16_t> BundleJNI::getShortArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull) {
  return getPrimitives<int16_t, jshortArray, jshort>(env, bundle, g.getShortArray, key, &JNIEnv::GetShortArrayRegion,
                                                     "Bundle.getShortArray",
                                                     "call custom command fail short array is null", isNull);
}

std::vector<int32_t> BundleJNI::getIntArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull) {
  return getPrimitives<int32_t, jintArray, jint>(env, bundle, g.getIntArray, key, &JNIEnv::GetIntArrayRegion,
                                                 "Bundle.getIntArray", "call custom command fail int array is null",
                                                 isNull);
}

std::vector<float> BundleJNI::getFloatArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull) {
  return getPrimitives<float, jfloatArray, jfloat>(env, bundle, g.getFloatArray, key, &JNIEnv::GetFloatArrayRegion,
                                                   "Bundle.getFloatArray",
                                                   "call custom command fail float array is null", isNull);
}

std::vector<double> BundleJNI::getDoubleArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull) {
  return getPrimitives<double, jdoubleArray, jdouble>(env, bundle, g.getDoubleArray, key, &JNIEnv::GetDoubleArrayRegion,
                                                      "Bundle.getDoubleArray",
                                                      "call custom command fail double array is null", isNull);
}

std::vector<bool> BundleJNI::getBooleanArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull) {
  std::vector<jboolean> flags = getPrimitives<jboolean, jbooleanArray, jboolean>(
      env, bundle, g.getBooleanArray, key, &JNIEnv::GetBooleanArrayRegion, "Bundle.getBooleanArray",
      "call custom command fail bool array is null", isNull);
  std::vector<bool> out(flags.size());
  for (size_t i = 0; i < flags.size(); ++i) out[i] = flags[i] != JNI_FALSE;
  return out;
}

std::vector<std::string> BundleJNI::getStringArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull) {
  *isNull = true;
  std::vector<std::string> out;
  if (!ready(env, bundle, g.getStringArray)) return out;
  Key k(env, key);
  if (k.get() == nullptr) return out;
  auto arr = static_cast<jobjectArray>(env->CallObjectMethod(bundle, g.getStringArray, k.get()));
  if (JniHelper::checkException(env, "Bundle.getStringArray") || arr == nullptr) {
    if (arr != nullptr) env->DeleteLocalRef(arr);
    rt_log(RT_LOG_ERROR, kTag, "call custom command fail string array is null");
    return out;
  }
  *isNull = false;
  jsize n = env->GetArrayLength(arr);
  out.reserve(static_cast<size_t>(n));
  for (jsize i = 0; i < n; ++i) {
    auto s = static_cast<jstring>(env->GetObjectArrayElement(arr, i));
    out.push_back(s != nullptr ? jstring_to_std_string(env, s) : std::string());
    if (s != nullptr) env->DeleteLocalRef(s);
  }
  env->DeleteLocalRef(arr);
  return out;
}
