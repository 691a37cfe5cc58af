/*
 * Stores and reads typed values in an android.os.Bundle through JNI. BundleJNI::cache has to
 * succeed first: it fills the method table and the class reference that the other calls share.
 * Each put or get then picks its table entry and goes through a few common helpers, which check
 * the arguments, make the Java key, do the call and delete the local references. A failed call
 * shows in the return value as false, null, zero or an empty result, and the array getters also
 * report through isNull.
 */
#include "android/BundleJNI.h"

#include <cstdint>
#include <mutex>

#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"
#include "scripting/jni/jni_string.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_custom_command_android";
// The slash form is the one JNI class lookups take, not the dotted Java name.
constexpr const char* kBundleClass = "android/os/Bundle";

// clang-format off
enum Method {
  // Each enumerator is the index of its row in kRows, so both lists must keep the same order:
  // kCtor is 0 and kGetInt is 13, the row "getInt" after the constructor and twelve puts. A row
  // inserted in one list alone would pair a call with another method's signature. kMethodCount
  // stays last because it gives the table its size, 25.
  kCtor,
  kPutInt, kPutLong, kPutDouble, kPutString, kPutBoolean, kPutByteArray, kPutShortArray, kPutIntArray,
  kPutFloatArray, kPutDoubleArray, kPutStringArray, kPutBooleanArray,
  kGetInt, kGetLong, kGetDouble, kGetString, kGetBoolean, kGetByteArray, kGetShortArray, kGetIntArray,
  kGetFloatArray, kGetDoubleArray, kGetStringArray, kGetBooleanArray,
  kMethodCount
};
// clang-format on
constexpr JniMethodRow kRows[] = {
    {"<init>", "()V", JniMethodRow::kInstance, "new Bundle"},
    {"putInt", "(Ljava/lang/String;I)V"},
    {"putLong", "(Ljava/lang/String;J)V"},
    {"putDouble", "(Ljava/lang/String;D)V"},
    {"putString", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {"putBoolean", "(Ljava/lang/String;Z)V"},
    {"putByteArray", "(Ljava/lang/String;[B)V"},
    {"putShortArray", "(Ljava/lang/String;[S)V"},
    {"putIntArray", "(Ljava/lang/String;[I)V"},
    {"putFloatArray", "(Ljava/lang/String;[F)V"},
    {"putDoubleArray", "(Ljava/lang/String;[D)V"},
    {"putStringArray", "(Ljava/lang/String;[Ljava/lang/String;)V"},
    {"putBooleanArray", "(Ljava/lang/String;[Z)V"},
    {"getInt", "(Ljava/lang/String;)I"},
    {"getLong", "(Ljava/lang/String;)J"},
    {"getDouble", "(Ljava/lang/String;)D"},
    {"getString", "(Ljava/lang/String;)Ljava/lang/String;"},
    {"getBoolean", "(Ljava/lang/String;)Z"},
    {"getByteArray", "(Ljava/lang/String;)[B"},
    {"getShortArray", "(Ljava/lang/String;)[S"},
    {"getIntArray", "(Ljava/lang/String;)[I"},
    {"getFloatArray", "(Ljava/lang/String;)[F"},
    {"getDoubleArray", "(Ljava/lang/String;)[D"},
    {"getStringArray", "(Ljava/lang/String;)[Ljava/lang/String;"},
    {"getBooleanArray", "(Ljava/lang/String;)[Z"},
};
JniMethodTable<kMethodCount> g_methods(kBundleClass, "Bundle", kRows);
// Holding the class also keeps it from being unloaded, which would invalidate its method IDs. A
// non-null value is what cache() reports as success.
jclass g_bundle = nullptr;  // global reference, never released
std::once_flag g_cached;

// Run before a key or array is created, so a refused call makes no Java object and does not touch
// a null env.
bool ready(JNIEnv* env, jobject bundle, const JniMethod& method) {
  return env != nullptr && bundle != nullptr && method;
}

// The key as a new Java string, deleted when the scope ends.
class Key {
 public:
  // The exception check comes straight after the conversion because most JNI calls must not be
  // made while an exception is pending. Users of the class test get() for null before they go on.
  Key(JNIEnv* env, const std::string& key) : _env(env), _key(std_string_to_jstring(env, key)) {
    JniHelper::checkException(env, "Bundle key");
  }
  // Deleting here, not when the native method returns to Java, keeps a long run of puts and gets
  // from filling the local reference table.
  ~Key() {
    if (_key != nullptr) _env->DeleteLocalRef(_key);
  }
  // A copy would delete the same local reference a second time.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  // Borrowed: the reference is valid while this Key lives.
  jstring get() const { return _key; }

 private:
  // A JNIEnv and its local references belong to one thread, so a Key must be used and destroyed on
  // the thread that made it.
  JNIEnv* _env;
  jstring _key;
};

// One put of a single value (a JNI scalar).
template <typename V>
bool putValue(JNIEnv* env, jobject bundle, const JniMethod& method, const std::string& key, V value) {
  if (!ready(env, bundle, method)) return false;
  Key k(env, key);
  if (k.get() == nullptr) return false;
  return method.callVoid(env, bundle, k.get(), value);
}

// One get of a single value (a JNI scalar, or a local reference the caller deletes); `fallback`
// when it cannot be made or throws.
template <typename R>
R getValue(JNIEnv* env, jobject bundle, const JniMethod& method, const std::string& key, R fallback) {
  if (!ready(env, bundle, method)) return fallback;
  Key k(env, key);
  if (k.get() == nullptr) return fallback;
  R value = fallback;
  // When the call reports failure the fallback is returned, whatever the call may have left in
  // `value`.
  return method.call(env, bundle, &value, k.get()) ? value : fallback;
}

// The array under `key` (a local reference the caller deletes), or null; a null or thrown
// answer logs `nullLine`.
jobject getArray(JNIEnv* env, jobject bundle, const JniMethod& method, const std::string& key, const char* nullLine) {
  if (!ready(env, bundle, method)) return nullptr;
  Key k(env, key);
  if (k.get() == nullptr) return nullptr;
  jobject array = nullptr;
  // Two cases meet here: the call failed, or it worked and Java answered null, as Bundle does for
  // a missing key. The earlier returns, for an argument that is not ready or a key that could not
  // be made, log nothing.
  if (!method.call(env, bundle, &array, k.get()) || array == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "%s", nullLine);
    return nullptr;
  }
  return array;
}

// Takes over the local reference `value` and deletes it on success and on failure, so callers must
// not use it afterwards. It does not call ready() itself; callers do that first, since they need
// env to create the value.
bool putLocal(JNIEnv* env, jobject bundle, const JniMethod& method, const std::string& key, jobject value) {
  Key k(env, key);
  bool ok = false;
  if (k.get() != nullptr && value != nullptr) {
    ok = method.callVoid(env, bundle, k.get(), value);
  } else {
    // The key or the value could not be made, which can leave a Java exception such as
    // OutOfMemoryError pending. No method call follows that would look for it, so it is checked
    // here.
    method.threw(env);
  }
  if (value != nullptr) env->DeleteLocalRef(value);
  return ok;
}

// One body for the primitive array types. Callers name JArray and JItem, Item is deduced from the
// pointer, and the two JNIEnv member pointers select the matching New...Array and
// Set...ArrayRegion functions.
template <typename JArray, typename JItem, typename Item>
bool putPrimitives(JNIEnv* env, jobject bundle, const JniMethod& method, const std::string& key, const Item* items,
                   size_t count, JArray (JNIEnv::*newArray)(jsize),
                   void (JNIEnv::*setRegion)(JArray, jsize, jsize, const JItem*)) {
  // The items are handed to JNI through a reinterpret_cast, so a difference in element size would
  // make the region copy read wrong values or run past the end.
  static_assert(sizeof(Item) == sizeof(JItem), "element layouts match");
  // Java array lengths are signed 32-bit. A count of 2147483648 is refused here, before the cast
  // to jsize could turn it negative.
  if (!ready(env, bundle, method) || count > static_cast<size_t>(INT32_MAX)) return false;
  jsize n = static_cast<jsize>(count);
  JArray arr = (env->*newArray)(n);
  // With a count of 0 `items` is not read, so it may be null; an empty, non-null Java array is
  // still stored under the key.
  if (arr != nullptr && n > 0) (env->*setRegion)(arr, 0, n, reinterpret_cast<const JItem*>(items));
  // A null array is passed on as well, so that putLocal checks for the exception its creation
  // left.
  return putLocal(env, bundle, method, key, arr);
}

// Copies the Java array into a vector. `isNull` separates a missing array (true, empty vector)
// from a stored array of length 0 (false, empty vector). It is written unconditionally, so it must
// point to a bool.
template <typename Item, typename JArray, typename JItem>
std::vector<Item> getPrimitives(JNIEnv* env, jobject bundle, const JniMethod& method, const std::string& key,
                                void (JNIEnv::*getRegion)(JArray, jsize, jsize, JItem*), const char* nullLine,
                                bool* isNull) {
  static_assert(sizeof(Item) == sizeof(JItem), "element layouts match");
  *isNull = true;
  std::vector<Item> out;
  auto arr = static_cast<JArray>(getArray(env, bundle, method, key, nullLine));
  if (arr == nullptr) return out;
  *isNull = false;
  jsize n = env->GetArrayLength(arr);
  out.resize(static_cast<size_t>(n));
  // The region call copies the elements into the vector, so there is no pinned or borrowed buffer
  // to release afterwards.
  if (n > 0) (env->*getRegion)(arr, 0, n, reinterpret_cast<JItem*>(out.data()));
  // An exception during the copy drops the contents, so the caller gets no partly filled vector;
  // isNull remains false in that case.
  if (method.threw(env)) out.clear();
  env->DeleteLocalRef(arr);
  return out;
}

// Runs under g_cached. It returns normally even when the class is not found, so std::call_once
// counts that attempt as done and later cache() calls return false without another lookup.
void cacheOnce(JNIEnv* env) {
  jclass cls = JniHelper::findClass(env, kBundleClass);
  if (cls == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "Classloader failed to find class of %s", kBundleClass);
    return;
  }
  g_methods.lookUp(env, cls);
  // The local class reference ends with the native call that made it, while newBundle needs the
  // class on later calls and other threads.
  g_bundle = static_cast<jclass>(env->NewGlobalRef(cls));
  env->DeleteLocalRef(cls);
}

}  // namespace

// Threads that arrive during the first call wait in call_once until it has finished, so g_bundle
// is settled when it is read below.
bool BundleJNI::cache(JNIEnv* env) {
  std::call_once(g_cached, cacheOnce, env);
  return g_bundle != nullptr;
}

// Returns a global reference, usable from other threads and after the current native call; the
// caller has to release it with DeleteGlobalRef. Null if the cache was not filled or the object
// could not be made.
jobject BundleJNI::newBundle(JNIEnv* env) {
  if (env == nullptr || g_bundle == nullptr) return nullptr;
  jobject local = g_methods[kCtor].newObject(env, g_bundle);
  if (local == nullptr) return nullptr;
  jobject global = env->NewGlobalRef(local);
  env->DeleteLocalRef(local);
  return global;
}

bool BundleJNI::putInt(JNIEnv* env, jobject bundle, const std::string& key, int32_t value) {
  return putValue(env, bundle, g_methods[kPutInt], key, static_cast<jint>(value));
}

bool BundleJNI::putLong(JNIEnv* env, jobject bundle, const std::string& key, int64_t value) {
  return putValue(env, bundle, g_methods[kPutLong], key, static_cast<jlong>(value));
}

bool BundleJNI::putDouble(JNIEnv* env, jobject bundle, const std::string& key, double value) {
  return putValue(env, bundle, g_methods[kPutDouble], key, static_cast<jdouble>(value));
}

bool BundleJNI::putString(JNIEnv* env, jobject bundle, const std::string& key, const std::string& value) {
  const JniMethod method = g_methods[kPutString];
  // Checked here because the argument std_string_to_jstring(env, value) is evaluated before
  // putLocal begins.
  if (!ready(env, bundle, method)) return false;
  return putLocal(env, bundle, method, key, std_string_to_jstring(env, value));
}

bool BundleJNI::putBoolean(JNIEnv* env, jobject bundle, const std::string& key, bool value) {
  return putValue(env, bundle, g_methods[kPutBoolean], key, value ? JNI_TRUE : JNI_FALSE);
}

bool BundleJNI::putByteArray(JNIEnv* env, jobject bundle, const std::string& key, const int8_t* items, size_t count) {
  // int8_t is deduced from `items`; the two named types choose the Java side of the copy.
  return putPrimitives<jbyteArray, jbyte>(env, bundle, g_methods[kPutByteArray], key, items, count,
                                          &JNIEnv::NewByteArray, &JNIEnv::SetByteArrayRegion);
}

bool BundleJNI::putShortArray(JNIEnv* env, jobject bundle, const std::string& key, const int16_t* items, size_t count) {
  return putPrimitives<jshortArray, jshort>(env, bundle, g_methods[kPutShortArray], key, items, count,
                                            &JNIEnv::NewShortArray, &JNIEnv::SetShortArrayRegion);
}

bool BundleJNI::putIntArray(JNIEnv* env, jobject bundle, const std::string& key, const int32_t* items, size_t count) {
  return putPrimitives<jintArray, jint>(env, bundle, g_methods[kPutIntArray], key, items, count, &JNIEnv::NewIntArray,
                                        &JNIEnv::SetIntArrayRegion);
}

bool BundleJNI::putFloatArray(JNIEnv* env, jobject bundle, const std::string& key, const float* items, size_t count) {
  return putPrimitives<jfloatArray, jfloat>(env, bundle, g_methods[kPutFloatArray], key, items, count,
                                            &JNIEnv::NewFloatArray, &JNIEnv::SetFloatArrayRegion);
}

bool BundleJNI::putDoubleArray(JNIEnv* env, jobject bundle, const std::string& key, const double* items, size_t count) {
  return putPrimitives<jdoubleArray, jdouble>(env, bundle, g_methods[kPutDoubleArray], key, items, count,
                                              &JNIEnv::NewDoubleArray, &JNIEnv::SetDoubleArrayRegion);
}

bool BundleJNI::putStringArray(JNIEnv* env, jobject bundle, const std::string& key,
                               const std::vector<std::string>& items) {
  const JniMethod method = g_methods[kPutStringArray];
  // The size check comes before the Java array is built, as its length has to fit a jsize.
  // putLocal then deletes the array reference.
  if (!ready(env, bundle, method) || items.size() > static_cast<size_t>(INT32_MAX)) return false;
  return putLocal(env, bundle, method, key, JniHelper::newStringArray(env, items));
}

bool BundleJNI::putBooleanArray(JNIEnv* env, jobject bundle, const std::string& key, const std::vector<bool>& items) {
  const JniMethod method = g_methods[kPutBooleanArray];
  if (!ready(env, bundle, method) || items.size() > static_cast<size_t>(INT32_MAX)) return false;
  // std::vector<bool> packs its elements and has no array of bytes to hand to JNI, so they are
  // spread out first: {true, false, true} becomes the bytes 1, 0, 1. The checks above come first
  // to spare this copy when the put would be refused.
  std::vector<jboolean> flags(items.size());
  for (size_t i = 0; i < items.size(); ++i) flags[i] = items[i] ? JNI_TRUE : JNI_FALSE;
  return putPrimitives<jbooleanArray, jboolean>(env, bundle, method, key, flags.data(), flags.size(),
                                                &JNIEnv::NewBooleanArray, &JNIEnv::SetBooleanArrayRegion);
}

// A result of 0 can be a stored zero, a missing key or a failed call; the return value does not
// tell them apart.
int32_t BundleJNI::getInt(JNIEnv* env, jobject bundle, const std::string& key) {
  return getValue<jint>(env, bundle, g_methods[kGetInt], key, 0);
}

int64_t BundleJNI::getLong(JNIEnv* env, jobject bundle, const std::string& key) {
  return getValue<jlong>(env, bundle, g_methods[kGetLong], key, 0);
}

double BundleJNI::getDouble(JNIEnv* env, jobject bundle, const std::string& key) {
  return getValue<jdouble>(env, bundle, g_methods[kGetDouble], key, 0.0);
}

// A null string, a missing key and a failed call all give "", the same as a stored empty string.
std::string BundleJNI::getString(JNIEnv* env, jobject bundle, const std::string& key) {
  // The result type is named because it cannot be deduced from nullptr. The local reference that
  // comes back is ours to delete.
  jobject s = getValue<jobject>(env, bundle, g_methods[kGetString], key, nullptr);
  std::string out;
  if (s != nullptr) {
    out = jstring_to_std_string(env, static_cast<jstring>(s));
    env->DeleteLocalRef(s);
  }
  return out;
}

bool BundleJNI::getBoolean(JNIEnv* env, jobject bundle, const std::string& key) {
  return getValue<jboolean>(env, bundle, g_methods[kGetBoolean], key, JNI_FALSE) == JNI_TRUE;
}

std::vector<int8_t> BundleJNI::getByteArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull) {
  return getPrimitives<int8_t, jbyteArray, jbyte>(env, bundle, g_methods[kGetByteArray], key,
                                                  &JNIEnv::GetByteArrayRegion,
                                                  "call custom command fail byte array is null", isNull);
}

std::vector<int16_t> BundleJNI::getShortArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull) {
  return getPrimitives<int16_t, jshortArray, jshort>(env, bundle, g_methods[kGetShortArray], key,
                                                     &JNIEnv::GetShortArrayRegion,
                                                     "call custom command fail short array is null", isNull);
}

std::vector<int32_t> BundleJNI::getIntArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull) {
  return getPrimitives<int32_t, jintArray, jint>(env, bundle, g_methods[kGetIntArray], key, &JNIEnv::GetIntArrayRegion,
                                                 "call custom command fail int array is null", isNull);
}

std::vector<float> BundleJNI::getFloatArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull) {
  return getPrimitives<float, jfloatArray, jfloat>(env, bundle, g_methods[kGetFloatArray], key,
                                                   &JNIEnv::GetFloatArrayRegion,
                                                   "call custom command fail float array is null", isNull);
}

std::vector<double> BundleJNI::getDoubleArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull) {
  return getPrimitives<double, jdoubleArray, jdouble>(env, bundle, g_methods[kGetDoubleArray], key,
                                                      &JNIEnv::GetDoubleArrayRegion,
                                                      "call custom command fail double array is null", isNull);
}

std::vector<bool> BundleJNI::getBooleanArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull) {
  // Read as one byte per element, since getPrimitives needs contiguous storage to copy into;
  // isNull is set there too.
  std::vector<jboolean> flags = getPrimitives<jboolean, jbooleanArray, jboolean>(
      env, bundle, g_methods[kGetBooleanArray], key, &JNIEnv::GetBooleanArrayRegion,
      "call custom command fail bool array is null", isNull);
  std::vector<bool> out(flags.size());
  for (size_t i = 0; i < flags.size(); ++i) out[i] = flags[i] != JNI_FALSE;
  return out;
}

std::vector<std::string> BundleJNI::getStringArray(JNIEnv* env, jobject bundle, const std::string& key, bool* isNull) {
  *isNull = true;
  std::vector<std::string> out;
  auto arr = static_cast<jobjectArray>(
      getArray(env, bundle, g_methods[kGetStringArray], key, "call custom command fail string array is null"));
  if (arr == nullptr) return out;
  *isNull = false;
  jsize n = env->GetArrayLength(arr);
  out.reserve(static_cast<size_t>(n));
  for (jsize i = 0; i < n; ++i) {
    // Each element comes back as a new local reference. It is deleted within the same pass, so the
    // number held at once does not grow with the array's length.
    auto s = static_cast<jstring>(env->GetObjectArrayElement(arr, i));
    // A null element becomes an empty string instead of being skipped, so indices still match the
    // Java array: ["a", null, "b"] gives {"a", "", "b"}.
    out.push_back(s != nullptr ? jstring_to_std_string(env, s) : std::string());
    if (s != nullptr) env->DeleteLocalRef(s);
  }
  env->DeleteLocalRef(arr);
  return out;
}
