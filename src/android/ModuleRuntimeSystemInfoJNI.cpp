#include "android/ModuleRuntimeSystemInfoJNI.h"

#include <jni.h>

#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"
#include "runtime/message/MessageHandler.h"
#include "runtime/message/MessageIds.h"
#include "scripting/jni/JniHelper.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeSystemInfoJNI";

}  // namespace

std::string ModuleRuntimeSystemInfoJNI::getSystemInfoSync(JSVM::Runtime* runtime) {
  auto* gs = runtime ? dynamic_cast<GameSystemAndroid*>(runtime->gameSystem()) : nullptr;
  if (gs == nullptr) return std::string();
  JNIEnv* env = JniHelper::getEnv();
  jobject host = device_module::acquireHostObject(env, &gs->host.systemInfo);
  if (host == nullptr) return std::string();
  jclass cls = env->GetObjectClass(host);
  jmethodID method = cls != nullptr ? env->GetMethodID(cls, "_getSystemInfo", "(I)Ljava/lang/String;") : nullptr;
  if (JniHelper::checkException(env, "_getSystemInfo") || method == nullptr) {
    if (cls != nullptr) env->DeleteLocalRef(cls);
    env->DeleteLocalRef(host);
    JniHelper::reportMethodNotFound(kClass, "_getSystemInfo", "(I)Ljava/lang/String;");
    return std::string();
  }
  int32_t ratio = gs->env().surfacePixelRatio > 1 ? gs->env().surfacePixelRatio : 1;
  auto text = static_cast<jstring>(env->CallObjectMethod(host, method, static_cast<jint>(ratio)));
  std::string out;
  if (!JniHelper::checkException(env, "_getSystemInfo") && text != nullptr) out = JniHelper::jstringToString(text);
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
