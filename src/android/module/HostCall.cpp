/*
 * Supplies the checks and string conversions around a host call, logging a refusal where no
 * environment can be had and leaving no local reference behind.
 */
#include "android/module/HostCall.h"

#include "scripting/jni/jni_string.h"
#include "scripting/utils/rt_log.h"

namespace device_module {

void logRefused(const char* what, const char* why) {
  rt_log(RT_LOG_WARN, "rt_device_module", "%s refused: %s", what != nullptr ? what : "host call", why);
}

JNIEnv* envFor(const JniMethod& method) {
  if (!method) {
    logRefused(method.what(), "its class was not initialised");
    return nullptr;
  }
  JNIEnv* env = JniHelper::getEnv();
  if (env == nullptr) logRefused(method.what(), "no JNI environment");
  return env;
}

JavaString::JavaString(JNIEnv* env, const std::string& text) : _env(env), _s(nullptr) {
  if (env == nullptr) return;
  _s = std_string_to_jstring(env, text);
  // checkException runs first even when _s is null, because a pending exception must be cleared
  // before further JNI calls.
  if (JniHelper::checkException(env, "new Java string") && _s != nullptr) {
    env->DeleteLocalRef(_s);
    _s = nullptr;
  }
}

// `result` must be a java.lang.String, as the cast is unchecked.
std::string takeString(JNIEnv* env, jobject result) {
  if (result == nullptr) return std::string();
  std::string out = jstring_to_std_string(env, static_cast<jstring>(result));
  env->DeleteLocalRef(result);
  return out;
}

}  // namespace device_module
