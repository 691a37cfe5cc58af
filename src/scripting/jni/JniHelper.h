// The single road from any native thread to the host's Java side.
//   JNIEnv* env = JniHelper::getEnv();                 // attaches the thread on first use
//   JniMethodInfo m;
//   if (JniHelper::getMethodInfo(m, "com/vantri/game/Foo", "_bar", "(I)V")) {
//     m.env->CallVoidMethod(obj, m.methodID, 1);
//     JniHelper::checkException(m.env, "Foo._bar");   // after every call into Java
//     m.env->DeleteLocalRef(m.classID);
//   }
//   jobjectArray names = JniHelper::newStringArray(env, {"a", "b"});  // a native's String[]
// All members are static. The VM is set once by JNI_OnLoad, the host's class loader once by
// GameSystemJNI.NativeInit; afterwards every thread may call in. Host classes are found only
// through that loader (findClass), never with FindClass. Failures log under "JniHelper" at
// ERROR priority, leave no Java exception pending and return null or false.
// A thread's environment is cached per thread and the thread is detached when it ends.
#ifndef VANTRI_SCRIPTING_JNI_JNIHELPER_H
#define VANTRI_SCRIPTING_JNI_JNIHELPER_H

#include <jni.h>

#include <string>
#include <vector>

struct JniMethodInfo {
  JNIEnv* env = nullptr;     // preset to choose the environment, else filled by the look-up
  jclass classID = nullptr;  // local reference; the caller deletes it
  jmethodID methodID = nullptr;
};

class JniHelper {
 public:
  JniHelper() = delete;

  static void setJavaVM(JavaVM* vm);
  static JavaVM* getJavaVM();
  static JNIEnv* getEnv();

  // `loader` is a global reference made by the caller and never deleted here.
  static void setClassLoader(JNIEnv* env, jobject loader);
  // A local reference owned by the caller, or null. Names use slashes ("a/b/C").
  static jclass findClass(JNIEnv* env, const char* className);

  static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                  const char* methodName, const char* signature);
  static bool getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                            const char* signature);
  static void reportMethodNotFound(const char* className, const char* methodName, const char* signature);
  // A new object through the class's "()V" constructor (a local reference), or null.
  static jobject newObject(const char* className);

  static std::string jstringToString(jstring jstr);
  // A new local Java string recorded for deleteLocalRefs; null for a null C string.
  static jstring newStringUTF(JNIEnv* env, const char* text);
  static jstring newStringUTF(JNIEnv* env, const std::string& text);
  static void deleteLocalRefs(JNIEnv* env);
  // A new local String[] of `items` in order, each made from UTF-8 as std_string_to_jstring
  // does (an element that cannot be made stays null); null when the array cannot be made. The
  // caller deletes it; no other local reference is left behind.
  static jobjectArray newStringArray(JNIEnv* env, const std::vector<std::string>& items);

  // True when a Java exception was pending after the call named by `what`: it is logged under
  // "JniHelper" and cleared, and the caller treats the call as failed. An error of the JVM itself
  // (a VirtualMachineError: out of memory, stack overflow) is also handed to the calling thread's
  // uncaught-exception handler, as it would be had the host thrown it on a thread of its own:
  // the host decides what it means (a desktop run ends as a fatal error).
  static bool checkException(JNIEnv* env, const char* what);

  // Runs at the end of every thread that got an environment; detaches it from the VM.
  static void onThreadExit(void* env);
};

#endif  // VANTRI_SCRIPTING_JNI_JNIHELPER_H
