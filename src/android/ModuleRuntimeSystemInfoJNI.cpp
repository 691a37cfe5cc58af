/*
 * Gets a text from the host's system information object, either returned directly or posted as a
 * message. The asynchronous form runs the synchronous one first and defers only the delivery, so
 * the Java call takes up the calling thread in both cases. A failed lookup or call ends in an
 * empty string, which the asynchronous form posts as well.
 */
#include "android/ModuleRuntimeSystemInfoJNI.h"

#include <jni.h>

#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"
#include "runtime/message/MessageHandler.h"
#include "runtime/message/MessageIds.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeSystemInfoJNI";
// Looked up on the host object's class at every call; reported under the method's name.
constexpr JniMethodRow kGetSystemInfo = {"_getSystemInfo", "(I)Ljava/lang/String;"};

}  // namespace

std::string ModuleRuntimeSystemInfoJNI::getSystemInfoSync(JSVM::Runtime* runtime) {
  auto* gs = runtime ? dynamic_cast<GameSystemAndroid*>(runtime->gameSystem()) : nullptr;
  if (gs == nullptr) return std::string();
  JNIEnv* env = JniHelper::getEnv();
  jobject host = device_module::acquireHostObject(env, &gs->host.systemInfo);
  if (host == nullptr) return std::string();
  jclass cls = env->GetObjectClass(host);
  const JniMethod method = vantri::jni::findMethod(env, cls, kClass, kGetSystemInfo);
  // Local references are given back on this path too; on a native thread that does not return to
  // Java they would pile up.
  if (!method) {
    if (cls != nullptr) env->DeleteLocalRef(cls);
    env->DeleteLocalRef(host);
    return std::string();
  }
  int32_t ratio = gs->env().surfacePixelRatio > 1 ? gs->env().surfacePixelRatio : 1;
  jobject text = nullptr;
  std::string out;
  // A Java method may return null without throwing, so a successful call does not prove there is a
  // text.
  if (method.call(env, host, &text, static_cast<jint>(ratio)) && text != nullptr) {
    out = JniHelper::jstringToString(static_cast<jstring>(text));
  }
  if (text != nullptr) env->DeleteLocalRef(text);
  env->DeleteLocalRef(cls);
  env->DeleteLocalRef(host);
  return out;
}

void ModuleRuntimeSystemInfoJNI::getSystemInfoAsync(JSVM::Runtime* runtime) {
  std::string text = getSystemInfoSync(runtime);
  MessageHandler* handler = runtime ? runtime->getMessageHandler() : nullptr;
  if (handler == nullptr) return;
  Message msg(message_id::kSystemInfo, 1);
  msg.str = std::move(text);
  handler->post(std::move(msg));
}
