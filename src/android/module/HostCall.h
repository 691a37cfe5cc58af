// One call into a module's host object from the calling thread, as the native wrappers of the
// device modules make it:
//   device_module::HostCall call(gs, &GameSystemAndroid::HostObjects::localStorage, method);
//   if (!call) return false;                      // no host object, method or environment
//   jboolean ok = call.env()->CallBooleanMethod(call.object(), call.method(), key, value);
//   if (call.threw("ModuleLocalStorageJNI._setItem")) return false;
// The host object is a local reference of this call (the slot may be replaced meanwhile on
// another thread) and is deleted with the HostCall. Single owner, not copyable.
#ifndef VANTRI_ANDROID_MODULE_HOST_CALL_H
#define VANTRI_ANDROID_MODULE_HOST_CALL_H

#include <jni.h>

#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"
#include "scripting/jni/JniHelper.h"

namespace device_module {

class HostCall {
 public:
  using Slot = jobject GameSystemAndroid::HostObjects::*;

  HostCall(GameSystem* gs, Slot slot, jmethodID method) : _method(method) {
    auto* android = dynamic_cast<GameSystemAndroid*>(gs);
    if (android == nullptr || method == nullptr) return;
    _env = JniHelper::getEnv();
    _object = acquireHostObject(_env, &(android->host.*slot));
  }
  ~HostCall() {
    if (_object != nullptr) _env->DeleteLocalRef(_object);
  }
  HostCall(const HostCall&) = delete;
  HostCall& operator=(const HostCall&) = delete;

  explicit operator bool() const { return _object != nullptr; }
  JNIEnv* env() const { return _env; }
  jobject object() const { return _object; }
  jmethodID method() const { return _method; }
  // True when the call named `what` left a Java exception (logged and cleared).
  bool threw(const char* what) const { return JniHelper::checkException(_env, what); }

 private:
  JNIEnv* _env = nullptr;
  jobject _object = nullptr;
  jmethodID _method = nullptr;
};

}  // namespace device_module

#endif  // VANTRI_ANDROID_MODULE_HOST_CALL_H
