/*
 * Gives native threads a Java environment and wraps the JNI calls they make. setJavaVM has to come
 * first, since getEnv returns null until the VM is stored, and setClassLoader has to succeed
 * before a class look-up can, because loadClass goes only through that loader. getEnv attaches a
 * thread when needed and caches its environment under a thread-specific key, whose destructor
 * forgets the thread's recorded strings and detaches it. checkException turns a pending Java
 * exception into a log line and a true result, and passes errors of the JVM itself on to the
 * thread's uncaught-exception handler.
 */
#include "scripting/jni/JniHelper.h"

#include <android/log.h>
#include <pthread.h>

#include <limits>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "scripting/jni/jni_string.h"

#define LOG_TAG "JniHelper"
#define LOGE(...) __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, __VA_ARGS__)

namespace {

JavaVM* gJavaVM = nullptr;
pthread_key_t gEnvKey;
pthread_once_t gEnvKeyOnce = PTHREAD_ONCE_INIT;
// Set together with gLoadClassMethod, and only when both are available.
jobject gClassLoader = nullptr;
jmethodID gLoadClassMethod = nullptr;

// Strings made through newStringUTF and not yet deleted, per environment.
struct LocalRefs {
  // Guards the map, which all threads share. A JNIEnv belongs to one thread, so threads compete
  // for the map and not for one another's vectors.
  std::mutex mutex;
  std::unordered_map<JNIEnv*, std::vector<jobject>> lists;
  LocalRefs() { lists.max_load_factor(1.0f); }
};

LocalRefs& localRefs() {
  static LocalRefs* refs = new LocalRefs();  // outlives every thread that may still end
  return *refs;
}

// Made at load time, before JNI_OnLoad.
const bool gLocalRefsReady = (localRefs(), true);

// pthreads calls a key's destructor only for a thread whose value is not null, so onThreadExit
// runs just for threads in which getEnv cached an environment.
void createEnvKey() { pthread_key_create(&gEnvKey, &JniHelper::onThreadExit); }

// Class loaders take binary names ("a.b.C"); callers give JNI names ("a/b/C").
std::string binaryName(const char* className) {
  // For example, "java/lang/String" becomes "java.lang.String"; a "$" before a nested class's name
  // is the same in both forms and stays.
  std::string name(className);
  for (char& c : name) {
    if (c == '/') c = '.';
  }
  return name;
}

// Loads a class through the host's loader; logs and clears on failure.
jclass loadClass(JNIEnv* env, const char* className) {
  if (env == nullptr || className == nullptr) return nullptr;
  jclass result = nullptr;
  if (gClassLoader != nullptr && gLoadClassMethod != nullptr) {
    jstring jname = env->NewStringUTF(binaryName(className).c_str());
    if (jname == nullptr) {
      JniHelper::checkException(env, "NewStringUTF");
    } else {
      result = static_cast<jclass>(env->CallObjectMethod(gClassLoader, gLoadClassMethod, jname));
      // DeleteLocalRef is one of the few JNI calls permitted while an exception is pending, so the
      // name can be released before the check.
      env->DeleteLocalRef(jname);
      if (env->ExceptionCheck()) {
        env->ExceptionClear();  // the expected ClassNotFoundException of an unknown name
        if (result != nullptr) env->DeleteLocalRef(result);
        result = nullptr;
      }
    }
  }
  // Also reached when no loader has been set, so that case gives the same log line and null.
  if (result == nullptr) LOGE("_ClassLoaderObj failed to find class of %s", className);
  return result;
}

// Common body of the two public look-ups. `info` is written only after everything has been found:
// on failure it keeps its former contents and the class reference is deleted here, while on
// success that reference passes to the caller.
bool lookUpMethod(JniMethodInfo& info, const char* className, const char* methodName,
                  const char* signature, bool isStatic) {
  if (className == nullptr || methodName == nullptr || signature == nullptr) return false;
  JNIEnv* env = info.env != nullptr ? info.env : JniHelper::getEnv();
  if (env == nullptr) return false;
  jclass cls = loadClass(env, className);
  if (cls == nullptr) return false;
  jmethodID id = isStatic ? env->GetStaticMethodID(cls, methodName, signature)
                          : env->GetMethodID(cls, methodName, signature);
  if (id == nullptr) {
    LOGE(isStatic ? "Failed to find static method id of %s" : "Failed to find method id of %s",
         methodName);
    if (env->ExceptionCheck()) env->ExceptionClear();  // NoSuchMethodError
    env->DeleteLocalRef(cls);
    return false;
  }
  info.env = env;
  info.classID = cls;
  info.methodID = id;
  return true;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
  gJavaVM = vm;
  // Makes the key once even if this is called again; a second key would lose sight of the
  // environments cached under the first.
  pthread_once(&gEnvKeyOnce, createEnvKey);
}

JavaVM* JniHelper::getJavaVM() { return gJavaVM; }

JNIEnv* JniHelper::getEnv() {
  if (gJavaVM == nullptr) return nullptr;
  // Later calls in the same thread end here. A failed call caches nothing, so the next one tries
  // again.
  auto* cached = static_cast<JNIEnv*>(pthread_getspecific(gEnvKey));
  if (cached != nullptr) return cached;
  JNIEnv* env = nullptr;
  // A thread that is already attached, such as one started by Java, gets JNI_OK and keeps its
  // attachment; only JNI_EDETACHED leads to attaching.
  jint rc = gJavaVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
  if (rc == JNI_EVERSION) {
    LOGE("JNI interface version 1.4 not supported");
    LOGE("Failed to get the environment using GetEnv()");
    return nullptr;
  }
  if (rc == JNI_EDETACHED) {
    // The Java thread takes the native thread's name (rt-game, rt-audio...), so that the host's
    // tools tell the threads apart. The thread detaches when it ends (onThreadExit).
    char name[16] = {0};
    JavaVMAttachArgs args{JNI_VERSION_1_4, nullptr, nullptr};
    // Sixteen bytes hold the longest thread name Linux keeps: 15 characters and the terminator.
    // With no name to pass on, args.name stays null and the VM picks one.
    if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 && name[0] != '\0') args.name = name;
    if (gJavaVM->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) < 0) {
      LOGE("Failed to get the environment using AttachCurrentThread()");
      return nullptr;
    }
  } else if (rc != JNI_OK) {
    LOGE("Failed to get the environment using GetEnv()");
    return nullptr;
  }
  // Done for threads found attached as well as for those attached here; the non-null value is also
  // what makes onThreadExit run.
  pthread_setspecific(gEnvKey, env);
  return env;
}

void JniHelper::onThreadExit(void*) {
  if (gJavaVM == nullptr) return;
  JNIEnv* env = nullptr;
  // The VM is asked again rather than trusting the key's value, because a thread it has already
  // detached no longer has a valid environment.
  if (gJavaVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK ||
      env == nullptr) {
    return;  // the VM has detached the thread already
  }
  {
    // The entry goes before the detach, since a later thread may be given the same JNIEnv address
    // and would inherit dead references. The block releases the lock first, so other threads do
    // not wait on the VM.
    LocalRefs& refs = localRefs();
    std::lock_guard<std::mutex> lock(refs.mutex);
    refs.lists.erase(env);  // detaching releases the references themselves
  }
  gJavaVM->DetachCurrentThread();
}

namespace {

// What hands a JVM error to its thread's uncaught-exception handler; looked up once, with the
// class loader, so that none of it needs memory when the JVM has none left.
struct ErrorDispatch {
  jclass vmError = nullptr;  // global
  jclass thread = nullptr;   // global
  jmethodID currentThread = nullptr;
  jmethodID getHandler = nullptr;
  jmethodID uncaught = nullptr;
};
ErrorDispatch gErrorDispatch;

void cacheErrorDispatch(JNIEnv* env) {
  // `uncaught` is written last, once all the classes and methods have been found, so a non-null
  // value means the whole set was looked up. After a failed attempt it is still null and the next
  // setClassLoader tries again.
  if (gErrorDispatch.uncaught != nullptr) return;
  // FindClass suffices for these because the platform's own java.lang classes are visible
  // whichever loader is in use.
  jclass vmError = env->FindClass("java/lang/VirtualMachineError");
  jclass thread = env->FindClass("java/lang/Thread");
  jclass handler = env->FindClass("java/lang/Thread$UncaughtExceptionHandler");
  if (vmError != nullptr && thread != nullptr && handler != nullptr) {
    gErrorDispatch.currentThread = env->GetStaticMethodID(thread, "currentThread", "()Ljava/lang/Thread;");
    gErrorDispatch.getHandler =
        env->GetMethodID(thread, "getUncaughtExceptionHandler", "()Ljava/lang/Thread$UncaughtExceptionHandler;");
    jmethodID uncaught = env->GetMethodID(handler, "uncaughtException", "(Ljava/lang/Thread;Ljava/lang/Throwable;)V");
    if (gErrorDispatch.currentThread != nullptr && gErrorDispatch.getHandler != nullptr && uncaught != nullptr) {
      // Class references must be global to outlast this call and serve other threads; method IDs
      // are not references and are stored as they are.
      gErrorDispatch.vmError = static_cast<jclass>(env->NewGlobalRef(vmError));
      gErrorDispatch.thread = static_cast<jclass>(env->NewGlobalRef(thread));
      gErrorDispatch.uncaught = uncaught;
    }
  }
  // A failed look-up leaves a Java error pending, which would disturb the caller's next JNI calls.
  if (env->ExceptionCheck()) env->ExceptionClear();
  for (jclass c : {vmError, thread, handler}) {
    if (c != nullptr) env->DeleteLocalRef(c);
  }
}

// Hands a JVM error to the calling thread's uncaught-exception handler; what that throws is
// cleared (the error has been logged already).
void dispatchVmError(JNIEnv* env, jthrowable error) {
  const ErrorDispatch& d = gErrorDispatch;
  // IsInstanceOf accepts subclasses: an OutOfMemoryError goes on to the handler, an
  // IllegalStateException stops here.
  if (d.uncaught == nullptr || error == nullptr || !env->IsInstanceOf(error, d.vmError)) return;
  jobject thread = env->CallStaticObjectMethod(d.thread, d.currentThread);
  // Each call into Java is made only if the one before left no exception pending, as JNI requires.
  jobject handler = thread != nullptr && !env->ExceptionCheck() ? env->CallObjectMethod(thread, d.getHandler) : nullptr;
  if (handler != nullptr && !env->ExceptionCheck()) env->CallVoidMethod(handler, d.uncaught, thread, error);
  if (env->ExceptionCheck()) env->ExceptionClear();
  if (handler != nullptr) env->DeleteLocalRef(handler);
  if (thread != nullptr) env->DeleteLocalRef(thread);
}

}  // namespace

void JniHelper::setClassLoader(JNIEnv* env, jobject loader) {
  if (env == nullptr) return;
  // Comes before the early returns, so that JVM errors can be dispatched even when no loader gets
  // installed.
  cacheErrorDispatch(env);
  jclass cls = env->FindClass("java/lang/ClassLoader");
  if (cls == nullptr) {
    if (env->ExceptionCheck()) env->ExceptionClear();
    LOGE("Failed to setClassLoader");
    return;
  }
  // The ID taken from ClassLoader fits every subclass, since CallObjectMethod dispatches to the
  // override of the actual loader.
  jmethodID id = env->GetMethodID(cls, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  env->DeleteLocalRef(cls);
  // On failure a loader installed earlier remains in use.
  if (id == nullptr || loader == nullptr) {
    if (env->ExceptionCheck()) env->ExceptionClear();
    LOGE("Failed to setClassLoader");
    return;
  }
  gClassLoader = loader;
  gLoadClassMethod = id;
}

jclass JniHelper::findClass(JNIEnv* env, const char* className) {
  if (className == nullptr) return nullptr;
  return loadClass(env, className);
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature) {
  return lookUpMethod(info, className, methodName, signature, true);
}

bool JniHelper::getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature) {
  return lookUpMethod(info, className, methodName, signature, false);
}

void JniHelper::reportMethodNotFound(const char* className, const char* methodName,
                                     const char* signature) {
  LOGE("Failed to find static java method. Class name: %s, method name: %s, signature: %s ",
       className, methodName, signature);
}

jobject JniHelper::newObject(const char* className) {
  JniMethodInfo info;
  // JNI calls every constructor "<init>" with a V return type, so "()V" means one without
  // arguments; a class lacking it yields null.
  if (!getMethodInfo(info, className, "<init>", "()V")) return nullptr;
  jobject obj = info.env->NewObject(info.classID, info.methodID);
  // When the constructor throws, the exception is logged and cleared, and the caller gets null.
  if (checkException(info.env, "NewObject") && obj != nullptr) {
    info.env->DeleteLocalRef(obj);
    obj = nullptr;
  }
  // Needed on both outcomes: in an attached native thread local references otherwise pile up until
  // it detaches.
  info.env->DeleteLocalRef(info.classID);
  return obj;
}

std::string JniHelper::jstringToString(jstring jstr) {
  // A null reference and an empty Java string give the same result, so callers who must tell them
  // apart check beforehand.
  if (jstr == nullptr) return std::string();
  return jstring_to_std_string(getEnv(), jstr, nullptr);
}

jstring JniHelper::newStringUTF(JNIEnv* env, const char* text) {
  // std::string cannot be built from a null pointer, so null is answered before the conversion.
  if (text == nullptr) return nullptr;
  return newStringUTF(env, std::string(text));
}

jstring JniHelper::newStringUTF(JNIEnv* env, const std::string& text) {
  if (env == nullptr) return nullptr;
  jstring s = std_string_to_jstring(env, text, nullptr);
  if (s != nullptr) {
    LocalRefs& refs = localRefs();
    std::lock_guard<std::mutex> lock(refs.mutex);
    // The caller must not delete the string itself: its record would remain, and deleteLocalRefs
    // would delete the same reference again.
    refs.lists[env].push_back(s);
  }
  return s;
}

void JniHelper::deleteLocalRefs(JNIEnv* env) {
  if (env == nullptr) return;
  std::vector<jobject> list;
  {
    LocalRefs& refs = localRefs();
    std::lock_guard<std::mutex> lock(refs.mutex);
    // Takes the whole list out under the lock and leaves an empty one behind, so the JNI calls
    // below run unlocked. With nothing recorded the loop does nothing. Local references belong to
    // their thread, so this must be called on the thread of `env`.
    list.swap(refs.lists[env]);
  }
  for (jobject ref : list) env->DeleteLocalRef(ref);
}

jobjectArray JniHelper::newStringArray(JNIEnv* env, const std::vector<std::string>& items) {
  if (env == nullptr) return nullptr;
  // jsize is a signed 32-bit type: 2147483647 items still fit, while one more would turn negative
  // in the cast below.
  if (items.size() > static_cast<size_t>(std::numeric_limits<jsize>::max())) {
    LOGE("Failed to make a string array of %zu items", items.size());
    return nullptr;
  }
  jclass stringClass = env->FindClass("java/lang/String");
  if (stringClass == nullptr) {
    checkException(env, "FindClass java/lang/String");
    return nullptr;
  }
  jobjectArray array = env->NewObjectArray(static_cast<jsize>(items.size()), stringClass, nullptr);
  env->DeleteLocalRef(stringClass);
  // checkException comes first in the condition, so that the exception is cleared even when the
  // array is null.
  if (checkException(env, "NewObjectArray") || array == nullptr) return nullptr;
  for (size_t i = 0; i < items.size(); ++i) {
    // Bypasses newStringUTF on purpose of ownership: the item is deleted within this loop and so
    // must not be recorded for deleteLocalRefs.
    jstring item = std_string_to_jstring(env, items[i], nullptr);  // a failure is logged and cleared
    if (item == nullptr) continue;
    env->SetObjectArrayElement(array, static_cast<jsize>(i), item);
    // The array now keeps the string alive. Without this, 1000 items would hold 1000 local
    // references at once and could overflow the thread's table.
    env->DeleteLocalRef(item);
    checkException(env, "SetObjectArrayElement");
  }
  return array;
}

bool JniHelper::checkException(JNIEnv* env, const char* what) {
  if (env == nullptr || !env->ExceptionCheck()) return false;
  jthrowable error = env->ExceptionOccurred();
  // `error` remains valid after the clear, which must come before the look-ups below because JNI
  // forbids them while an exception is pending.
  env->ExceptionClear();
  std::string text = "(unknown)";
  if (error != nullptr) {
    jclass throwable = env->FindClass("java/lang/Throwable");
    if (throwable != nullptr) {
      jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
      if (toString != nullptr) {
        auto desc = static_cast<jstring>(env->CallObjectMethod(error, toString));
        // If toString itself throws, that second exception is dropped and the text stays
        // "(unknown)"; the result is still true.
        if (env->ExceptionCheck()) {
          env->ExceptionClear();
        } else if (desc != nullptr) {
          text = jstring_to_std_string(env, desc, nullptr);
          env->DeleteLocalRef(desc);
        }
      } else {
        env->ExceptionClear();
      }
      env->DeleteLocalRef(throwable);
    } else {
      env->ExceptionClear();
    }
  }
  LOGE("Java exception after %s: %s", what != nullptr ? what : "a call into Java", text.c_str());
  if (error != nullptr) {
    // Comes after the log line because the handler may end the process, and the text would be
    // lost.
    dispatchVmError(env, error);
    env->DeleteLocalRef(error);
  }
  return true;
}
