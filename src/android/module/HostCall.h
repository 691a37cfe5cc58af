// One call into a module's host object from the calling thread, as the native wrappers of the
// device modules make it, with a method of the module's table (JniMethodTable):
//   device_module::HostCall call(gs, &GameSystemAndroid::HostObjects::localStorage, g_methods[kSetItem]);
//   if (!call) return false;                      // refused (logged): no host object, method or env
//   jboolean ok = call.env()->CallBooleanMethod(call.object(), call.method(), key, value);
//   if (call.threw()) return false;               // the host threw: logged and cleared
// or, for a void method, all of it in one line:
//   device_module::callVoid(gs, kSlot, g_methods[kStartCompass]);
// The method's report name ("ModuleRuntimeCompassJNI._startCompass") names the call in the logs.
// The host object is a local reference of this call (the slot may be replaced meanwhile on
// another thread) and is deleted with the HostCall. A call while the module has no host object
// (before its nativeCreate, after its nativeDestroy) makes no JNI call and logs why under
// "rt_device_module". Single owner, not copyable.
#ifndef VANTRI_ANDROID_MODULE_HOST_CALL_H
#define VANTRI_ANDROID_MODULE_HOST_CALL_H

#include <jni.h>

#include <string>

#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"

namespace device_module {

// Logs that the call named `what` was refused, and why.
void logRefused(const char* what, const char* why);
// The calling thread's environment for a call of `method`, or null after logging that the call
// is refused (the method was not looked up, or there is no environment).
JNIEnv* envFor(const JniMethod& method);

class HostCall {
 public:
  using Slot = jobject GameSystemAndroid::HostObjects::*;

  HostCall(GameSystem* gs, Slot slot, const JniMethod& method) : _method(method) {
    auto* android = dynamic_cast<GameSystemAndroid*>(gs);
    if (android == nullptr) {
      logRefused(method.what(), "no game system");
      return;
    }
    _env = envFor(method);
    if (_env == nullptr) return;
    _object = acquireHostObject(_env, &(android->host.*slot));
    if (_object == nullptr) logRefused(method.what(), "no host object");
  }
  ~HostCall() {
    if (_object != nullptr) _env->DeleteLocalRef(_object);
  }
  HostCall(const HostCall&) = delete;
  HostCall& operator=(const HostCall&) = delete;

  explicit operator bool() const { return _object != nullptr; }
  JNIEnv* env() const { return _env; }
  jobject object() const { return _object; }
  jmethodID method() const { return _method.id(); }
  // True when the host method left a Java exception (logged and cleared).
  bool threw() const { return _method.threw(_env); }
  // The same for another step of the call, named `what`.
  bool threw(const char* what) const { return JniHelper::checkException(_env, what); }

 private:
  JNIEnv* _env = nullptr;
  jobject _object = nullptr;
  JniMethod _method;
};

// One call of a static host method: the class found through the host's class loader for the
// length of the call.
//   device_module::StaticHostCall call(kClass, g_methods[kGetBatteryInfo]);
//   if (call) call.env()->CallStaticObjectMethod(call.cls(), call.method());
class StaticHostCall {
 public:
  StaticHostCall(const char* className, const JniMethod& method) : _method(method), _env(envFor(method)) {
    if (_env == nullptr) return;
    _cls = JniHelper::findClass(_env, className);
    if (_cls == nullptr) logRefused(method.what(), "its class is not found");
  }
  ~StaticHostCall() {
    if (_cls != nullptr) _env->DeleteLocalRef(_cls);
  }
  StaticHostCall(const StaticHostCall&) = delete;
  StaticHostCall& operator=(const StaticHostCall&) = delete;

  explicit operator bool() const { return _cls != nullptr; }
  JNIEnv* env() const { return _env; }
  jclass cls() const { return _cls; }
  jmethodID method() const { return _method.id(); }
  bool threw() const { return _method.threw(_env); }

 private:
  JniMethod _method;
  JNIEnv* _env;
  jclass _cls = nullptr;
};

// A Java string of UTF-8 text for the length of one call (null when it could not be made,
// with the failure logged and cleared).
class JavaString {
 public:
  JavaString(JNIEnv* env, const std::string& text);
  ~JavaString() {
    if (_s != nullptr) _env->DeleteLocalRef(_s);
  }
  JavaString(const JavaString&) = delete;
  JavaString& operator=(const JavaString&) = delete;
  jstring get() const { return _s; }

 private:
  JNIEnv* _env;
  jstring _s;
};

// Calls a void host method with `args` (JNI values; jstring from JavaString); true when the
// host was called and returned without an exception.
template <typename... Args>
bool callVoid(GameSystem* gs, HostCall::Slot slot, const JniMethod& method, Args... args) {
  HostCall call(gs, slot, method);
  if (!call) return false;
  call.env()->CallVoidMethod(call.object(), call.method(), args...);
  return !call.threw();
}

// A host string result as UTF-8 text (null as empty), its local reference deleted.
std::string takeString(JNIEnv* env, jobject result);

}  // namespace device_module

#endif  // VANTRI_ANDROID_MODULE_HOST_CALL_H
