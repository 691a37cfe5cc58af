/*
 * Asks the host's Java object to fetch a sub-package and carries the host's answers back to the
 * game as messages. cacheHostMethods has to run before the first request, because a request
 * without a found method is refused. setHostObject fills the slot that loadSubpackage calls
 * through, both under one mutex, while postAnswer touches neither and checks only the game's
 * state.
 */
#include "android/ModuleRuntimeSubpackageJNI.h"

#include <mutex>

#include "android/GameSystemAndroidImpl.h"
#include "runtime/message/Message.h"
#include "runtime/message/MessageIds.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeSubpackageJNI";
enum Method { kLoadSubpackage, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_loadSubpackage", "(Ljava/lang/String;Ljava/lang/String;)V"},
};
JniMethodTable<kMethodCount> g_methods(kClass, nullptr, kRows);  // reported under the method's name
// Guards the host object slot: the main thread sets it, the game's script thread calls it.
std::mutex g_slotMutex;

}  // namespace

namespace ModuleRuntimeSubpackageJNI {

void cacheHostMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

void setHostObject(GameSystem* gameSystem, JNIEnv* env, jobject obj) {
  auto* gs = dynamic_cast<GameSystemAndroid*>(gameSystem);
  if (gs == nullptr || env == nullptr) return;
  // Held across delete and replace, so loadSubpackage cannot pick up a reference that has just
  // been deleted.
  std::lock_guard<std::mutex> lock(g_slotMutex);
  if (gs->host.subpackage != nullptr) env->DeleteGlobalRef(gs->host.subpackage);
  gs->host.subpackage = obj != nullptr ? env->NewGlobalRef(obj) : nullptr;
}

bool loadSubpackage(GameSystem* gameSystem, const std::string& name, const std::string& root) {
  auto* gs = dynamic_cast<GameSystemAndroid*>(gameSystem);
  JNIEnv* env = JniHelper::getEnv();
  if (gs == nullptr || env == nullptr) {
    rt_log(RT_LOG_ERROR, "rt_jsb_subpackage", "no host to load subpackage %s", name.c_str());
    return false;
  }
  const JniMethod load = g_methods[kLoadSubpackage];
  // Stays locked during the Java call, so the reference cannot be deleted under it. The host
  // method must not lead back to setHostObject on the same thread, since std::mutex is not
  // recursive.
  std::lock_guard<std::mutex> lock(g_slotMutex);
  if (gs->host.subpackage == nullptr || !load) {
    rt_log(RT_LOG_ERROR, "rt_jsb_subpackage", "no host module to load subpackage %s", name.c_str());
    return false;
  }
  jstring jname = JniHelper::newStringUTF(env, name);
  jstring jroot = JniHelper::newStringUTF(env, root);
  bool called = load.callVoid(env, gs->host.subpackage, jname, jroot);
  JniHelper::deleteLocalRefs(env);
  return called;
}

void postAnswer(GameSystem* gameSystem, uint16_t kind, uint32_t written, uint64_t expected, std::string text) {
  if (gameSystem == nullptr) return;
  // Read once, so both comparisons see the same state even if the game changes it meanwhile.
  uint8_t state = gameSystem->state();
  if (state != GameSystem::RUNNING && state != GameSystem::PLAYING) return;
  Message msg(message_id::kSubpackage, kind, written, expected);
  msg.str = std::move(text);
  gameSystem->postMessage(1, std::move(msg));
}

}  // namespace ModuleRuntimeSubpackageJNI
