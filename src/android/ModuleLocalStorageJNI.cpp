/*
 * Backs the script-facing local storage with synchronous calls into the host's Java object. Each
 * operation opens a HostCall on the localStorage slot with its cached method identifier, gives up
 * at once if that call is not usable, and otherwise turns keys and values into Java strings, makes
 * the call and reads the answer. cacheMethods has to run first, since it fills the one table that
 * the operations share. Nothing is kept here between calls except that table.
 */
#include "android/ModuleLocalStorageJNI.h"

#include <cstdint>

#include "android/module/HostCall.h"
#include "scripting/jni/JniHelper.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleLocalStorageJNI";
constexpr auto kSlot = &GameSystemAndroid::HostObjects::localStorage;

// Each name is the index of its row in kRows, so the two lists must keep the same order;
// kMethodCount stays last because it sizes the table.
enum Method {
  kSetItem,
  kGetItem,
  kGetKey,
  kGetLength,
  kGetCurrentSize,
  kGetLimitSize,
  kRemoveItem,
  kClear,
  kMethodCount
};
// The return letter of a signature decides which Call...Method may be used with it: "()J" needs
// CallLongMethod, "()I" CallIntMethod.
constexpr JniMethodRow kRows[] = {
    {"_setItem", "(Ljava/lang/String;Ljava/lang/String;)Z"},
    {"_getItem", "(Ljava/lang/String;)Ljava/lang/String;"},
    {"_getKey", "(I)Ljava/lang/String;"},
    {"_getLength", "()I"},
    {"_getCurrentSize", "()J"},
    {"_getLimitSize", "()J"},
    {"_removeItem", "(Ljava/lang/String;)Z"},
    {"_clear", "()Z"},
};
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleLocalStorageJNI", kRows);

// A new Java string of the units (deleted by the caller), or null when it cannot be made.
jstring newString(JNIEnv* env, const std::u16string& text) {
  // jsize is a signed 32-bit type, so a longer text would turn into a wrong length in the cast
  // below.
  if (text.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  jstring s = env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
  // NewString can leave an OutOfMemoryError pending, so the check comes before the caller's next
  // JNI call.
  JniHelper::checkException(env, "ModuleLocalStorageJNI string");
  return s;
}

// Takes a string result of `call` into *out; false for null (or a call that threw).
bool takeString(const device_module::HostCall& call, jobject result, std::u16string* out) {
  // Asked before the string is touched, because GetStringLength and GetStringRegion must not run
  // with an exception pending.
  bool threw = call.threw();
  if (result == nullptr) return false;
  if (!threw) {
    JNIEnv* env = call.env();
    auto text = static_cast<jstring>(result);
    std::u16string units(static_cast<size_t>(env->GetStringLength(text)), u'\0');
    // GetStringRegion copies into our own buffer, so there are no Java characters to release. "42"
    // gives a length of 2 and two units copied; an empty string skips the copy and still counts as
    // found.
    if (!units.empty()) env->GetStringRegion(text, 0, static_cast<jsize>(units.size()), reinterpret_cast<jchar*>(&units[0]));
    *out = std::move(units);
  }
  // Reached after a throw as well; DeleteLocalRef is among the JNI calls permitted while an
  // exception is pending.
  call.env()->DeleteLocalRef(result);
  return !threw;
}

bool booleanOf(const device_module::HostCall& call, jboolean result) {
  return !call.threw() && result == JNI_TRUE;
}

}  // namespace

void ModuleLocalStorageJNI::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

bool ModuleLocalStorageJNI::setItem(GameSystem* gs, const std::u16string& key, const std::u16string& value) {
  device_module::HostCall call(gs, kSlot, g_methods[kSetItem]);
  if (!call) return false;
  jstring jkey = newString(call.env(), key);
  jstring jvalue = newString(call.env(), value);
  // The host is called only when both strings exist. A false result therefore covers a failed
  // string, a throw and a refusal by the host alike.
  bool ok = jkey != nullptr && jvalue != nullptr &&
            booleanOf(call, call.env()->CallBooleanMethod(call.object(), call.method(), jkey, jvalue));
  // Each reference is released on its own, since one string may have been made and the other not.
  if (jkey != nullptr) call.env()->DeleteLocalRef(jkey);
  if (jvalue != nullptr) call.env()->DeleteLocalRef(jvalue);
  return ok;
}

bool ModuleLocalStorageJNI::removeItem(GameSystem* gs, const std::u16string& key) {
  device_module::HostCall call(gs, kSlot, g_methods[kRemoveItem]);
  if (!call) return false;
  jstring jkey = newString(call.env(), key);
  bool ok = jkey != nullptr && booleanOf(call, call.env()->CallBooleanMethod(call.object(), call.method(), jkey));
  if (jkey != nullptr) call.env()->DeleteLocalRef(jkey);
  return ok;
}

bool ModuleLocalStorageJNI::clear(GameSystem* gs) {
  device_module::HostCall call(gs, kSlot, g_methods[kClear]);
  if (!call) return false;
  return booleanOf(call, call.env()->CallBooleanMethod(call.object(), call.method()));
}

bool ModuleLocalStorageJNI::getItem(GameSystem* gs, const std::u16string& key, std::u16string* out) {
  device_module::HostCall call(gs, kSlot, g_methods[kGetItem]);
  if (!call) return false;
  jstring jkey = newString(call.env(), key);
  if (jkey == nullptr) return false;
  jobject result = call.env()->CallObjectMethod(call.object(), call.method(), jkey);
  // The key is no longer needed once the call returns, so it goes before the result is examined,
  // whatever the outcome.
  call.env()->DeleteLocalRef(jkey);
  return takeString(call, result, out);
}

bool ModuleLocalStorageJNI::getKey(GameSystem* gs, int32_t index, std::u16string* out) {
  device_module::HostCall call(gs, kSlot, g_methods[kGetKey]);
  if (!call) return false;
  jobject result = call.env()->CallObjectMethod(call.object(), call.method(), static_cast<jint>(index));
  return takeString(call, result, out);
}

int32_t ModuleLocalStorageJNI::getLength(GameSystem* gs) {
  device_module::HostCall call(gs, kSlot, g_methods[kGetLength]);
  if (!call) return 0;
  jint n = call.env()->CallIntMethod(call.object(), call.method());
  // After a throw the returned number means nothing, so 0 replaces it; the caller cannot tell this
  // from an empty store.
  return call.threw() ? 0 : n;
}

int64_t ModuleLocalStorageJNI::getCurrentSize(GameSystem* gs) {
  device_module::HostCall call(gs, kSlot, g_methods[kGetCurrentSize]);
  if (!call) return 0;
  jlong n = call.env()->CallLongMethod(call.object(), call.method());
  return call.threw() ? 0 : n;
}

int64_t ModuleLocalStorageJNI::getLimitSize(GameSystem* gs) {
  device_module::HostCall call(gs, kSlot, g_methods[kGetLimitSize]);
  if (!call) return 0;
  jlong n = call.env()->CallLongMethod(call.object(), call.method());
  return call.threw() ? 0 : n;
}
