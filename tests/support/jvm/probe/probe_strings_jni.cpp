// Probe natives over JniHelper, the JNI string conversions and the launch-option parser.
#include <jni.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "android/LaunchOptions.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/jni_string.h"

namespace {

// A null array means the caller does not want the flag; otherwise element 0 is written, so the
// array needs a length of at least one.
void setOk(JNIEnv* env, jbooleanArray ok, bool value) {
  if (ok == nullptr) return;
  jboolean v = value ? JNI_TRUE : JNI_FALSE;
  env->SetBooleanArrayRegion(ok, 0, 1, &v);
}

// Prints the options as name=value lines for the Java test to compare as text. Nothing is escaped,
// so a value holding a newline or a | cannot be told from a separator.
std::string dump(const GameEnv& e) {
  std::ostringstream o;
  // Joins items with |, with none before the first: a and b give name=a|b, and an empty list gives
  // name= alone.
  auto list = [&o](const char* name, const std::vector<std::string>& items) {
    o << name << "=";
    for (size_t i = 0; i < items.size(); ++i) o << (i ? "|" : "") << items[i];
    o << "\n";
  };
  o << "debuggerWaiting=" << e.debuggerWaiting << "\nfpsOverlay=" << e.fpsOverlay
    << "\nthirdScriptAllowed=" << e.thirdScriptAllowed << "\ntimingLog=" << e.timingLog
    << "\nvConsole=" << e.vConsole << "\nwebglForceAlpha=" << e.webglForceAlpha
    << "\ndisplayRefreshRate=" << e.displayRefreshRate
    << "\ndownloadSizeLimit=" << e.downloadSizeLimit << "\ndebuggerPort=" << e.debuggerPort
    << "\nxmlHttpRequestTimeout=" << e.xmlHttpRequestTimeout
    << "\nwebSocketTimeout=" << e.webSocketTimeout << "\ndownloadTimeout=" << e.downloadTimeout
    << "\nuploadTimeout=" << e.uploadTimeout << "\nstartTime=" << e.startTime
    << "\nstorageLimit=" << e.storageLimit << "\nappId=" << e.appId
    << "\nconfigPath=" << e.configPath << "\ndetailPath=" << e.detailPath
    << "\npackageDir=" << e.packageDir << "\ntempDir=" << e.tempDir
    << "\nuserDataDir=" << e.userDataDir << "\ncertPathDefault=" << e.certPathDefault
    << "\ncoreAssetsDir=" << e.coreAssetsDir << "\ncoreVersion=" << e.coreVersion
    << "\nlaunchOption=" << e.launchOption << "\npluginRootDir=" << e.pluginRootDir
    << "\nrenderThreadMode=" << e.renderThreadMode << "\ncoreRootDir=" << e.coreRootDir
    << "\nuserId=" << e.userId << "\nsurfacePixelRatio=" << e.surfacePixelRatio << "\n";
  list("entryScripts", e.entryScripts);
  list("resourceSearchPaths", e.resourceSearchPaths);
  return o.str();
}

}  // namespace

extern "C" JNIEXPORT jbyteArray JNICALL Java_com_vantri_game_testing_Probe_jstringToUtf8(
    JNIEnv* env, jclass, jstring s, jbooleanArray ok) {
  bool converted = true;
  std::string text = jstring_to_std_string(env, s, &converted);
  // The flag is reported apart from the bytes, so a failed conversion can still be told from a
  // string that is really empty.
  setOk(env, ok, converted);
  jbyteArray out = env->NewByteArray(static_cast<jsize>(text.size()));
  env->SetByteArrayRegion(out, 0, static_cast<jsize>(text.size()),
                          reinterpret_cast<const jbyte*>(text.data()));
  return out;
}

extern "C" JNIEXPORT jstring JNICALL Java_com_vantri_game_testing_Probe_utf8ToJstring(
    JNIEnv* env, jclass, jbyteArray bytes, jbooleanArray ok) {
  // Sized from the Java array before the copy, because GetByteArrayRegion writes straight into the
  // string's storage. The length is explicit, so zero bytes inside the text survive.
  std::string text(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
  env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                          reinterpret_cast<jbyte*>(&text[0]));
  // Starts false, so the caller sees success only if the conversion itself reports it.
  bool converted = false;
  jstring out = std_string_to_jstring(env, text, &converted);
  setOk(env, ok, converted);
  return out;
}

extern "C" JNIEXPORT jobjectArray JNICALL Java_com_vantri_game_testing_Probe_stringArray(JNIEnv* env, jclass,
                                                                                         jobjectArray utf8Items) {
  // Works on UTF-8 byte arrays instead of Java strings, so the items reach newStringArray byte for
  // byte as the test wrote them. Neither the outer array nor its elements may be null.
  std::vector<std::string> items(static_cast<size_t>(env->GetArrayLength(utf8Items)));
  for (size_t i = 0; i < items.size(); ++i) {
    auto bytes = static_cast<jbyteArray>(env->GetObjectArrayElement(utf8Items, static_cast<jsize>(i)));
    items[i].resize(static_cast<size_t>(env->GetArrayLength(bytes)));
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(items[i].size()), reinterpret_cast<jbyte*>(&items[i][0]));
    // Each turn creates a local reference; dropping it here keeps a long array from filling the
    // local reference table before the native returns.
    env->DeleteLocalRef(bytes);
  }
  return JniHelper::newStringArray(env, items);
}

extern "C" JNIEXPORT jboolean JNICALL Java_com_vantri_game_testing_Probe_findClass(JNIEnv* env,
                                                                                  jclass,
                                                                                  jstring name) {
  std::string text = jstring_to_std_string(env, name, nullptr);
  jclass cls = JniHelper::findClass(env, text.c_str());
  if (cls == nullptr) return JNI_FALSE;
  // Only whether the class was found is of interest, so the reference is given up at once.
  env->DeleteLocalRef(cls);
  return JNI_TRUE;
}

// Answers 1 for a method found with info filled in, 0 for one not found with info left empty, and
// -1 when the result and the contents of info disagree.
extern "C" JNIEXPORT jint JNICALL Java_com_vantri_game_testing_Probe_lookUpMethod(
    JNIEnv* env, jclass, jstring cls, jstring method, jstring sig, jboolean isStatic) {
  std::string c = jstring_to_std_string(env, cls, nullptr);
  std::string m = jstring_to_std_string(env, method, nullptr);
  std::string s = jstring_to_std_string(env, sig, nullptr);
  JniMethodInfo info;
  // Set beforehand so that both outcomes below can check that info still holds this environment
  // after the lookup.
  info.env = env;
  bool found = isStatic ? JniHelper::getStaticMethodInfo(info, c.c_str(), m.c_str(), s.c_str())
                        : JniHelper::getMethodInfo(info, c.c_str(), m.c_str(), s.c_str());
  if (found) {
    bool kept = info.env == env && info.classID != nullptr && info.methodID != nullptr;
    // After a successful lookup the class reference is the caller's to delete; kept is worked out
    // first because it reads the same field.
    env->DeleteLocalRef(info.classID);
    return kept ? 1 : -1;
  }
  return (info.env == env && info.classID == nullptr && info.methodID == nullptr) ? 0 : -1;
}

// Returns the Thread object of a native thread that has already ended, so that the test can look
// at its state, or null when a check on the worker failed.
extern "C" JNIEXPORT jobject JNICALL Java_com_vantri_game_testing_Probe_endedSystemThread(JNIEnv* env,
                                                                                         jclass) {
  jobject threadRef = nullptr;
  bool sameEnv = false;
  // A std::thread starts unknown to the JVM, so the first getEnv has to attach it and the second
  // must find the same environment again.
  std::thread worker([&threadRef, &sameEnv] {
    JNIEnv* first = JniHelper::getEnv();
    JNIEnv* second = JniHelper::getEnv();
    sameEnv = first != nullptr && first == second;
    // Leaves threadRef null, which the caller below turns into a null answer.
    if (!sameEnv) return;
    // An environment that never recorded anything, and a null text that records nothing.
    JniHelper::deleteLocalRefs(first);
    // From here sameEnv serves as the worker's overall verdict, not just the comparison of the two
    // environments.
    if (JniHelper::newStringUTF(first, static_cast<const char*>(nullptr)) != nullptr) {
      sameEnv = false;
    }
    // Goes through both overloads, the C string and the std::string, and then releases the two
    // references together.
    jstring a = JniHelper::newStringUTF(first, "a");
    jstring b = JniHelper::newStringUTF(first, std::string("b"));
    if (a == nullptr || b == nullptr) sameEnv = false;
    JniHelper::deleteLocalRefs(first);
    jclass threadClass = first->FindClass("java/lang/Thread");
    jmethodID current =
        first->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
    jobject self = first->CallStaticObjectMethod(threadClass, current);
    // Checked before NewGlobalRef, since most JNI functions must not be called while an exception
    // is pending.
    if (JniHelper::checkException(first, "Thread.currentThread")) return;
    // A local reference belongs to the thread that made it and dies when that thread detaches; the
    // object needs a global one to reach the calling thread.
    threadRef = first->NewGlobalRef(self);
    first->DeleteLocalRef(self);
    first->DeleteLocalRef(threadClass);
  });
  worker.join();  // its end detaches it through the thread key
  if (!sameEnv || threadRef == nullptr) {
    // The worker can have stored a reference even though a check failed; without this the global
    // reference would leak.
    if (threadRef != nullptr) env->DeleteGlobalRef(threadRef);
    return nullptr;
  }
  // The local reference is made before the global one goes, so the object stays reachable
  // throughout.
  jobject local = env->NewLocalRef(threadRef);
  env->DeleteGlobalRef(threadRef);
  return local;
}

extern "C" JNIEXPORT jstring JNICALL Java_com_vantri_game_testing_Probe_parseLaunchOptions(
    JNIEnv* env, jclass, jobjectArray first, jobjectArray second) {
  // Both arrays are parsed into the same GameEnv, so the dump shows what the second parse changes
  // and what it leaves from the first.
  GameEnv game;
  parseLaunchOptions(env, first, game);
  if (second != nullptr) parseLaunchOptions(env, second, game);
  return std_string_to_jstring(env, dump(game), nullptr);
}
