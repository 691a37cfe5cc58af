/*
 * Carries custom commands and host-run scripts between the game thread and the Java host, with
 * their values in Android Bundles. A request is created and filled on the game thread, then sent
 * from the main thread; the host's answer comes in through onCallComplete and is posted back as a
 * response. Scripts go the other way round: onRunScript posts one to the game thread, and its
 * outcome returns through complete on the main thread. Payloads hold their Java objects as global
 * references, which stay valid across threads, while a JNIEnv belongs to one thread and must be
 * fetched there.
 */
#include "android/CustomCommandJNI.h"

#include "android/BundleJNI.h"
#include "android/module/HostCall.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageIds.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/jni_string.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_custom_command_android";
constexpr const char* kClass = "com/vantri/game/CustomCommandJNI";
// Selects the host object that HostCall looks up in the game system; commands and script outcomes
// both go to this one.
constexpr auto kSlot = &GameSystemAndroid::HostObjects::customCommand;

// The values index g_methods, so their order must match kRows. kMethodCount stays last because it
// gives the table its size.
enum Method { kCallCustomCommand, kOnRunScriptComplete, kMethodCount };
// The Bundle of a command is declared as a plain Object, but that of a script outcome as a Bundle.
// The argument lists in send and complete must follow these signatures, since the variadic JNI
// calls check neither type nor count.
constexpr JniMethodRow kRows[] = {
    {"_callCustomCommand", "(ILjava/lang/Object;)V"},
    {"_onRunScriptComplete", "(Ljava/lang/Object;ZLjava/lang/String;Landroid/os/Bundle;Ljava/lang/String;)V"},
};
JniMethodTable<kMethodCount> g_methods(kClass, "CustomCommandJNI", kRows);

// Asks for the environment of the thread it runs on, because a payload may be destroyed on another
// thread than the one that made it. Null is accepted, as a response's bundle and a script's tag
// are optional.
void deleteGlobal(jobject ref) {
  if (ref == nullptr) return;
  if (JNIEnv* env = JniHelper::getEnv()) env->DeleteGlobalRef(ref);
}

class _CustomCommandRequestAndroid final : public CustomCommandRequest {
 public:
  // Takes over the global reference. The environment is captured here, so the object must be
  // constructed on the thread that will do the puts.
  _CustomCommandRequestAndroid(int32_t number, jobject bundle)
      : CustomCommandRequest(number), _bundle(bundle), _env(JniHelper::getEnv()) {}
  ~_CustomCommandRequestAndroid() override { deleteGlobal(_bundle); }
  // Copying is ruled out because two objects would each delete the same global reference.
  _CustomCommandRequestAndroid(const _CustomCommandRequestAndroid&) = delete;
  _CustomCommandRequestAndroid& operator=(const _CustomCommandRequestAndroid&) = delete;

  void send(GameSystem* gs) override {
    // Runs on the main thread, so it uses the environment of the HostCall and not _env, which
    // belongs to the game thread.
    device_module::HostCall call(gs, kSlot, g_methods[kCallCustomCommand]);
    if (!call) {
      // Without a host the command ends here with a warning; no response is posted in its place.
      rt_log(RT_LOG_WARN, kTag, "no custom command host for command %d", number());
      return;
    }
    call.env()->CallVoidMethod(call.object(), call.method(), static_cast<jint>(number()), _bundle);
    call.threw();
  }
  bool putInt(const std::string& k, int32_t v) override { return BundleJNI::putInt(_env, _bundle, k, v); }
  bool putLong(const std::string& k, int64_t v) override { return BundleJNI::putLong(_env, _bundle, k, v); }
  bool putDouble(const std::string& k, double v) override { return BundleJNI::putDouble(_env, _bundle, k, v); }
  bool putString(const std::string& k, const std::string& v) override {
    return BundleJNI::putString(_env, _bundle, k, v);
  }
  bool putBoolean(const std::string& k, bool v) override { return BundleJNI::putBoolean(_env, _bundle, k, v); }
  bool putByteArray(const std::string& k, const int8_t* p, size_t n) override {
    return BundleJNI::putByteArray(_env, _bundle, k, p, n);
  }
  bool putShortArray(const std::string& k, const int16_t* p, size_t n) override {
    return BundleJNI::putShortArray(_env, _bundle, k, p, n);
  }
  bool putIntArray(const std::string& k, const int32_t* p, size_t n) override {
    return BundleJNI::putIntArray(_env, _bundle, k, p, n);
  }
  bool putFloatArray(const std::string& k, const float* p, size_t n) override {
    return BundleJNI::putFloatArray(_env, _bundle, k, p, n);
  }
  bool putDoubleArray(const std::string& k, const double* p, size_t n) override {
    return BundleJNI::putDoubleArray(_env, _bundle, k, p, n);
  }
  bool putStringArray(const std::string& k, const std::vector<std::string>& v) override {
    return BundleJNI::putStringArray(_env, _bundle, k, v);
  }
  bool putBooleanArray(const std::string& k, const std::vector<bool>& v) override {
    return BundleJNI::putBooleanArray(_env, _bundle, k, v);
  }

 private:
  jobject _bundle;  // global reference, owned
  JNIEnv* _env;     // the creating (game) thread's, where the puts run
};

// The host's answer on its way to the game thread. It is built on the thread that delivers the
// answer, so unlike a request it takes no environment in the constructor.
class _CustomCommandResponseAndroid final : public CustomCommandResponse {
 public:
  _CustomCommandResponseAndroid(bool success, std::string message, int32_t number, jobject bundle)
      : CustomCommandResponse(success, std::move(message), number), _bundle(bundle) {}
  ~_CustomCommandResponseAndroid() override { deleteGlobal(_bundle); }
  _CustomCommandResponseAndroid(const _CustomCommandResponseAndroid&) = delete;
  _CustomCommandResponseAndroid& operator=(const _CustomCommandResponseAndroid&) = delete;

  // Must come before the first get, on the thread that reads: until then _env is null.
  void attach() override { _env = JniHelper::getEnv(); }
  int32_t getInt(const std::string& k) override { return BundleJNI::getInt(_env, _bundle, k); }
  std::string getString(const std::string& k) override { return BundleJNI::getString(_env, _bundle, k); }
  int64_t getLong(const std::string& k) override { return BundleJNI::getLong(_env, _bundle, k); }
  double getDouble(const std::string& k) override { return BundleJNI::getDouble(_env, _bundle, k); }
  bool getBoolean(const std::string& k) override { return BundleJNI::getBoolean(_env, _bundle, k); }
  std::vector<int8_t> getByteArray(const std::string& k) override {
    return BundleJNI::getByteArray(_env, _bundle, k, &_isNull);
  }
  std::vector<int16_t> getShortArray(const std::string& k) override {
    return BundleJNI::getShortArray(_env, _bundle, k, &_isNull);
  }
  std::vector<int32_t> getIntArray(const std::string& k) override {
    return BundleJNI::getIntArray(_env, _bundle, k, &_isNull);
  }
  std::vector<float> getFloatArray(const std::string& k) override {
    return BundleJNI::getFloatArray(_env, _bundle, k, &_isNull);
  }
  std::vector<double> getDoubleArray(const std::string& k) override {
    return BundleJNI::getDoubleArray(_env, _bundle, k, &_isNull);
  }
  std::vector<std::string> getStringArray(const std::string& k) override {
    return BundleJNI::getStringArray(_env, _bundle, k, &_isNull);
  }
  std::vector<bool> getBooleanArray(const std::string& k) override {
    return BundleJNI::getBooleanArray(_env, _bundle, k, &_isNull);
  }

 private:
  jobject _bundle;  // global reference (null when the host gave none), owned
  JNIEnv* _env = nullptr;
  bool _isNull = false;
};

// Passes through three steps: onRunScript builds it, the game thread calls attach, runs the script
// and puts the result into the bundle, and complete reports it on the main thread. The tag is
// handed back untouched so that the host can match the outcome to its call.
class _RunScriptAndroid final : public RunScript {
 public:
  _RunScriptAndroid(std::string script, jobject bundle, jobject tag)
      : RunScript(std::move(script)), _bundle(bundle), _tag(tag) {}
  ~_RunScriptAndroid() override {
    deleteGlobal(_bundle);
    deleteGlobal(_tag);
  }
  _RunScriptAndroid(const _RunScriptAndroid&) = delete;
  _RunScriptAndroid& operator=(const _RunScriptAndroid&) = delete;

  // Needed before the puts only; complete does not use _env.
  void attach() override { _env = JniHelper::getEnv(); }
  // On the main thread, through its own environment.
  void complete(GameSystem* gs) override {
    device_module::HostCall call(gs, kSlot, g_methods[kOnRunScriptComplete]);
    if (!call) {
      rt_log(RT_LOG_WARN, kTag, "no custom command host for the script's outcome");
      return;
    }
    JNIEnv* env = call.env();
    // Empty texts become Java nulls, so after a successful run, whose error is empty, the host
    // gets null for the error and not an empty string.
    jstring jtype = type.empty() ? nullptr : std_string_to_jstring(env, type);
    jstring jerror = error.empty() ? nullptr : std_string_to_jstring(env, error);
    // Looks for an exception from either string conversion before entering Java, because a Java
    // method must not be called while one is pending.
    if (!JniHelper::checkException(env, "CustomCommandJNI strings")) {
      env->CallVoidMethod(call.object(), call.method(), _tag, success ? JNI_TRUE : JNI_FALSE, jtype, _bundle, jerror);
      call.threw();
    }
    if (jtype != nullptr) env->DeleteLocalRef(jtype);
    if (jerror != nullptr) env->DeleteLocalRef(jerror);
  }
  bool putDouble(const std::string& k, double v) override { return BundleJNI::putDouble(_env, _bundle, k, v); }
  bool putString(const std::string& k, const std::string& v) override {
    return BundleJNI::putString(_env, _bundle, k, v);
  }
  bool putBoolean(const std::string& k, bool v) override { return BundleJNI::putBoolean(_env, _bundle, k, v); }

 private:
  jobject _bundle;  // global reference, owned
  jobject _tag;     // global reference (null when the host gave none), owned
  JNIEnv* _env = nullptr;
};

}  // namespace

// Run this before any command or outcome is sent, as it fills the method table that send and
// complete read. The Bundle methods are cached first, and so are set up even if the class was not
// found.
void CustomCommandJNI::init(JNIEnv* env, jclass cls) {
  BundleJNI::cache(env);
  if (cls == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "Classloader failed to find class of %s", kClass);
    return;
  }
  g_methods.lookUp(env, cls);
}

// Returns null when no Bundle could be made, so the caller has to test the result before its first
// put. Call it on the game thread: the request keeps that thread's environment.
std::unique_ptr<CustomCommandRequest> CustomCommandJNI::newRequest(int32_t number) {
  jobject bundle = BundleJNI::newBundle(JniHelper::getEnv());
  if (bundle == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "call custom command create Bundle fail");
    return nullptr;
  }
  return std::make_unique<_CustomCommandRequestAndroid>(number, bundle);
}

void CustomCommandJNI::onCallComplete(JNIEnv* env, GameSystem* gs, int32_t number, bool success, jobject data,
                                      jstring message) {
  // Tested before the global reference is made, so an answer for a game that is gone is dropped
  // with nothing to release.
  if (gs == nullptr || gs->state() == GameSystem::UNAVAILABLE) return;
  // The data argument is only valid during this call from Java, while the response is read later
  // on another thread; hence the global reference. A null stays null.
  jobject bundle = data != nullptr ? env->NewGlobalRef(data) : nullptr;
  // Responses and scripts share one message id and one queue. The second argument tells them
  // apart: 0 for a response, 1 for a script.
  Message msg(message_id::kCustomCommand, 0);
  msg.obj =
      std::make_unique<_CustomCommandResponseAndroid>(success, jstring_to_std_string(env, message), number, bundle);
  gs->postMessage(1, std::move(msg));
}

// Returns null once the script is queued, or else a text that says why it was not. The texts are
// string literals, so the caller must not free them.
const char* CustomCommandJNI::onRunScript(JNIEnv* env, GameSystem* gs, jstring script, jobject tag) {
  if (gs == nullptr || gs->state() == GameSystem::UNAVAILABLE) {
    rt_log(RT_LOG_WARN, kTag, "run script fail! current state: %d", 0);
    return "game system state is unavailable";
  }
  jobject bundle = BundleJNI::newBundle(env);
  if (bundle == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "create Bundle fail");
    return "create Bundle fail";
  }
  jobject tagRef = tag != nullptr ? env->NewGlobalRef(tag) : nullptr;
  Message msg(message_id::kCustomCommand, 1);
  // The script is copied into a std::string here, while the jstring is still valid. The payload
  // then owns both the bundle and the tag reference.
  msg.obj = std::make_unique<_RunScriptAndroid>(jstring_to_std_string(env, script), bundle, tagRef);
  gs->postMessage(1, std::move(msg));
  // Null means queued, not run: errors of the script itself reach the host later through complete.
  return nullptr;
}
