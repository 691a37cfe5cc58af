// A host class's Java methods as one table: one row per method (its name, its signature,
// whether it is static), looked up together, once (usually by the class's NativeInit), then
// called through the table, each call followed by the check of the pending Java exception,
// which is logged under "JniHelper" and cleared.
//   enum Method { kStart, kStop, kMethodCount };                 // in the rows' order
//   constexpr JniMethodRow kRows[] = {{"_start", "(I)V"}, {"_stop", "()V"}};
//   JniMethodTable<kMethodCount> g_methods("com/vantri/game/Foo", "Foo", kRows);
//   g_methods.lookUp(env, cls);                                  // NativeInit
//   g_methods[kStart].callVoid(env, host, jint{3});              // false: missing, or it threw
//   if (g_methods[kStop].threw(env)) ...;                        // after a call made by hand
// A row's failures are reported under its `what`, "Foo._start" unless the row names another.
// A missing method is reported by the exception under the method's name, then
// JniHelper::reportMethodNotFound ("Failed to find static java method. ..."), unless its row
// asks for less; its calls are then refused. lookUp keeps every method it finds, lookUpAll keeps them only when
// it finds all (its calls are refused otherwise). Either may run again, on any thread: it does
// nothing once a look-up has been kept, and a look-up that initialises the class (whose
// NativeInit looks the table up too) is safe. The identifiers are read without a lock once
// kept. A table is a global of its module: it holds no JVM reference, its exit leaves it
// intact (nothing to destroy) and its report names are never freed, as a host thread may still
// call in while the process ends.
#ifndef VANTRI_SCRIPTING_JNI_JNI_METHOD_TABLE_H
#define VANTRI_SCRIPTING_JNI_JNI_METHOD_TABLE_H

#include <jni.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <type_traits>
#include <utility>

#include "scripting/jni/JniHelper.h"

// One method of a host class.
struct JniMethodRow {
  enum Kind : unsigned char { kInstance, kStatic };
  // How a look-up that does not find it is reported.
  enum Missing : unsigned char {
    kReported,       // the exception under the method's name, then JniHelper::reportMethodNotFound
    kExceptionOnly,  // only the pending exception, under the row's `what`
    kOptional,       // nothing: a host without it is allowed (the exception is cleared)
  };

  const char* name;       // "_startCompass", "<init>"
  const char* signature;  // "(I)V"
  Kind kind = kInstance;
  const char* what = nullptr;  // the name its failures are reported under; null: "<table's name>.<name>"
  Missing missing = kReported;
};

// A method of a table as looked up: its identifier (null while missing) and its report name.
class JniMethod {
 public:
  JniMethod() = default;
  JniMethod(jmethodID id, const char* what) : _id(id), _what(what) {}

  jmethodID id() const { return _id; }
  const char* what() const { return _what; }
  explicit operator bool() const { return _id != nullptr; }

  // True (after logging it under what() and clearing it) when a Java exception is pending.
  bool threw(JNIEnv* env) const { return JniHelper::checkException(env, _what); }

  // One void call: false when the method, the environment or the object is missing, or when
  // the call threw.
  template <typename... Args>
  bool callVoid(JNIEnv* env, jobject object, Args... args) const {
    if (env == nullptr || object == nullptr || _id == nullptr) return false;
    env->CallVoidMethod(object, _id, args...);
    return !threw(env);
  }
  // A new object of `cls` through this constructor (a local reference for the caller), or null
  // when it could not be made or threw.
  template <typename... Args>
  jobject newObject(JNIEnv* env, jclass cls, Args... args) const {
    if (env == nullptr || cls == nullptr || _id == nullptr) return nullptr;
    jobject made = env->NewObject(cls, _id, args...);
    if (!threw(env)) return made;
    _drop(env, made);
    return nullptr;
  }
  // One call with a result of type R (jboolean, jint, jlong, jfloat, jdouble or jobject) into
  // *result; false, with *result unchanged, when the call could not be made or threw. A jobject
  // result is a local reference for the caller; one that came with an exception is deleted.
  template <typename R, typename... Args>
  bool call(JNIEnv* env, jobject object, R* result, Args... args) const {
    if (env == nullptr || object == nullptr || _id == nullptr) return false;
    R r = (env->*_calls<R>().first)(object, _id, args...);
    return _take(env, r, result);
  }
  template <typename R, typename... Args>
  bool callStatic(JNIEnv* env, jclass cls, R* result, Args... args) const {
    if (env == nullptr || cls == nullptr || _id == nullptr) return false;
    R r = (env->*_calls<R>().second)(cls, _id, args...);
    return _take(env, r, result);
  }

 private:
  // The environment's instance and static calls with a result of type R.
  template <typename R>
  static constexpr auto _calls() {
    if constexpr (std::is_same<R, jboolean>::value) {
      return std::make_pair(&JNIEnv::CallBooleanMethod, &JNIEnv::CallStaticBooleanMethod);
    } else if constexpr (std::is_same<R, jint>::value) {
      return std::make_pair(&JNIEnv::CallIntMethod, &JNIEnv::CallStaticIntMethod);
    } else if constexpr (std::is_same<R, jlong>::value) {
      return std::make_pair(&JNIEnv::CallLongMethod, &JNIEnv::CallStaticLongMethod);
    } else if constexpr (std::is_same<R, jfloat>::value) {
      return std::make_pair(&JNIEnv::CallFloatMethod, &JNIEnv::CallStaticFloatMethod);
    } else if constexpr (std::is_same<R, jdouble>::value) {
      return std::make_pair(&JNIEnv::CallDoubleMethod, &JNIEnv::CallStaticDoubleMethod);
    } else {
      static_assert(std::is_same<R, jobject>::value, "a result of jboolean, jint, jlong, jfloat, jdouble or jobject");
      return std::make_pair(&JNIEnv::CallObjectMethod, &JNIEnv::CallStaticObjectMethod);
    }
  }
  template <typename R>
  bool _take(JNIEnv* env, R r, R* result) const {
    if (threw(env)) {
      _drop(env, r);
      return false;
    }
    *result = r;
    return true;
  }
  static void _drop(JNIEnv*, jboolean) {}
  static void _drop(JNIEnv*, jint) {}
  static void _drop(JNIEnv*, jlong) {}
  static void _drop(JNIEnv*, jfloat) {}
  static void _drop(JNIEnv*, jdouble) {}
  static void _drop(JNIEnv* env, jobject r) {
    if (r != nullptr) env->DeleteLocalRef(r);
  }

  jmethodID _id = nullptr;
  const char* _what = "a call into Java";
};

namespace vantri {
namespace jni {

// The name the failures of `row` are reported under: its own `what`, else "<reportName>.<name>"
// (the name alone without a report name). Made once and never freed.
const char* reportNameOf(const char* reportName, const JniMethodRow& row);
// Looks one row of `cls` (named `className` for the report) up now, reporting a miss as the row
// asks: for the methods a module looks up at the moment it uses them. Its report name is the
// row's `what`, else its name.
JniMethod findMethod(JNIEnv* env, jclass cls, const char* className, const JniMethodRow& row);
// Looks every row up into ids (whats: the rows' report names); true when all but the optional
// ones were found.
bool findMethods(JNIEnv* env, jclass cls, const char* className, const JniMethodRow* rows, const char* const* whats,
                 size_t count, jmethodID* ids);

}  // namespace jni
}  // namespace vantri

template <size_t N>
class JniMethodTable {
 public:
  // `className` in slashes ("com/vantri/game/Foo"); `reportName` what the report names begin
  // with ("Foo"; null: the method's name alone). The rows are copied.
  template <size_t M>
  JniMethodTable(const char* className, const char* reportName, const JniMethodRow (&rows)[M]) : _className(className) {
    static_assert(M == N, "one row per method, in the order of the methods' enum");
    static_assert(std::is_trivially_destructible<JniMethodTable>::value, "intact to the process's exit");
    for (size_t i = 0; i < N; ++i) {
      _rows[i] = rows[i];
      _whats[i] = vantri::jni::reportNameOf(reportName, rows[i]);
    }
  }
  JniMethodTable(const JniMethodTable&) = delete;
  JniMethodTable& operator=(const JniMethodTable&) = delete;

  // Keeps each method found; a missing one stays null.
  void lookUp(JNIEnv* env, jclass cls) { _lookUp(env, cls, false); }
  // Keeps the methods only when every one (but the optional ones) is found; true once kept.
  bool lookUpAll(JNIEnv* env, jclass cls) { return _lookUp(env, cls, true); }
  // True once a look-up has been kept.
  bool ready() const { return _ready.load(std::memory_order_acquire); }

  // The method of row `i` (a value of the methods' enum): null until a kept look-up found it.
  JniMethod operator[](size_t i) const { return JniMethod(ready() ? _ids[i] : nullptr, _whats[i]); }

 private:
  bool _lookUp(JNIEnv* env, jclass cls, bool allOrNone) {
    if (ready()) return true;
    // Looked up without the lock: a look-up may initialise the class, whose initialiser calls
    // NativeInit, and so this table, on the same thread.
    jmethodID ids[N] = {};
    bool all = vantri::jni::findMethods(env, cls, _className, _rows, _whats, N, ids);
    if (allOrNone && !all) return false;
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_ready.load(std::memory_order_relaxed)) {
      for (size_t i = 0; i < N; ++i) _ids[i] = ids[i];
      _ready.store(true, std::memory_order_release);
    }
    return true;
  }

  const char* _className;
  JniMethodRow _rows[N];
  const char* _whats[N];
  jmethodID _ids[N] = {};  // written once, under _mutex, before _ready is set
  std::atomic<bool> _ready{false};
  std::mutex _mutex;
};

#endif  // VANTRI_SCRIPTING_JNI_JNI_METHOD_TABLE_H
