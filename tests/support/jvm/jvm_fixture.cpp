/*
 * Starts one JVM for the process, runs native closures on its UI thread and checks each test for
 * warnings and leftover exceptions. start() builds the VM through createVm() and afterwards
 * compares the Config asked for with the one kept in gConfig. A closure crosses into Java as the
 * address of a std::function stored in a NativeTask object, and invokeTask turns that number back
 * into a call. What the VM prints collects in gOutput until takeOutput() empties it, which
 * JvmTest::TearDown does after the UI thread has caught up. start() has to succeed before
 * onUiThread() or UiStall can be used.
 */
#include "support/jvm/jvm_fixture.h"

#include <stdarg.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <mutex>

namespace vantri {
namespace jvm {
namespace {

// Held only for the append and the swap of gOutput, not while writing to the stream, since several
// JVM threads may print at once.
std::mutex gOutputMutex;
std::string gOutput;

// Set as soon as JNI_CreateJavaVM succeeds, even if a later step of createVm() fails; gStarted
// tells the two cases apart.
JavaVM* gVm = nullptr;
bool gStarted = false;
Config gConfig;
// Stays 0 until start() has run its first task on the UI thread.
pid_t gUiTid = 0;

jint JNICALL captureVfprintf(FILE* fp, const char* format, va_list args) {
  char small[4096];
  // A va_list can be walked only once, so the copy serves this measuring pass and args stays fresh
  // for a second one.
  va_list copy;
  va_copy(copy, args);
  int n = vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return n;
  std::string text;
  // n leaves out the terminating NUL, so 4095 characters still fit. With n = 4096 the text is
  // resized to 4097, formatted again and cut back to 4096.
  if (static_cast<size_t>(n) < sizeof small) {
    text.assign(small, static_cast<size_t>(n));
  } else {
    text.resize(static_cast<size_t>(n) + 1);
    vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(n));
  }
  {
    std::lock_guard<std::mutex> lock(gOutputMutex);
    gOutput += text;
  }
  fwrite(text.data(), 1, text.size(), fp != nullptr ? fp : stderr);
  return n;
}

// The JVM's output less the warnings that CheckJNI raises inside the JDK's own font scaler
// (sun.font natives call into Java without checking for exceptions, whoever draws text): a
// "WARNING in native method" line whose first frame is in sun.font, with its frames.
std::string withoutJdkFontWarnings(const std::string& output) {
  std::string out;
  size_t pos = 0;
  while (pos < output.size()) {
    size_t end = output.find('\n', pos);
    // end lies one past the newline, or at the end of the output for an unfinished last line, so
    // each round moves pos forward.
    end = end == std::string::npos ? output.size() : end + 1;
    const std::string line = output.substr(pos, end - pos);
    // Both tests look at a prefix only: rfind from 0 at this line, compare at the start of the
    // next. When no line follows, compare sees an empty rest and the warning is kept.
    const bool jdkFont = line.rfind("WARNING in native method:", 0) == 0 &&
                         output.compare(end, std::strlen("\tat sun.font."), "\tat sun.font.") == 0;
    pos = end;
    if (!jdkFont) {
      out += line;
      continue;
    }
    // Frames are the lines that begin with a tab; the first other line ends the skipping and is
    // judged afresh by the outer loop.
    while (pos < output.size() && output[pos] == '\t') {  // its frames
      size_t next = output.find('\n', pos);
      pos = next == std::string::npos ? output.size() : next + 1;
    }
  }
  return out;
}

void JNICALL invokeTask(JNIEnv* env, jclass, jlong, jlong argument) {
  // The number is the address of a std::function that the posting side still owns, so that object
  // must outlive the run. The first jlong is not used.
  auto* task = reinterpret_cast<const std::function<void(JNIEnv*)>*>(static_cast<intptr_t>(argument));
  (*task)(env);
}

// Must be entered with no exception pending, because FindClass and the calls after it are not
// allowed in that state. An exception thrown by toString itself is cleared here too.
std::string describe(JNIEnv* env, jthrowable error) {
  jclass throwable = env->FindClass("java/lang/Throwable");
  jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
  auto text = static_cast<jstring>(env->CallObjectMethod(error, toString));
  std::string out = env->ExceptionCheck() ? "(toString threw)" : toStdString(env, text);
  env->ExceptionClear();
  env->DeleteLocalRef(throwable);
  if (text != nullptr) env->DeleteLocalRef(text);
  return out;
}

// Needs a pending exception. It is cleared before describe() makes further JNI calls.
std::string takePendingDescription(JNIEnv* env) {
  jthrowable error = env->ExceptionOccurred();
  env->ExceptionClear();
  std::string text = describe(env, error);
  env->DeleteLocalRef(error);
  return text;
}

bool createVm(const Config& config, std::string* why) {
  std::string hostJar =
      config.hostJar.empty() ? std::string(VANTRI_BINARY_DIR "/host/vantri_host.jar") : config.hostJar;
  std::string classpath;
  // Earlier entries win a class lookup, so the order matters: a front list of "a.jar" gives
  // "a.jar:", then the host jar, then the support jar.
  for (const std::string& front : config.classpathFront) classpath += front + ":";
  classpath += hostJar + ":" + jar("vantri_jvm_support");
  std::string cp = "-Djava.class.path=" + classpath;
  std::string lp = "-Djava.library.path=" + libraryDir(config.library) + ":" VANTRI_BINARY_DIR "/platform";
  // The options keep bare pointers into cp and lp, so both strings must stay alive and unchanged
  // until JNI_CreateJavaVM returns.
  std::vector<JavaVMOption> options;
  if (config.checkJni) options.push_back({const_cast<char*>("-Xcheck:jni"), nullptr});
  options.push_back({const_cast<char*>(cp.c_str()), nullptr});
  options.push_back({const_cast<char*>(lp.c_str()), nullptr});
  options.push_back({const_cast<char*>("-Djava.awt.headless=true"), nullptr});
  options.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureVfprintf)});
  JavaVMInitArgs args;
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  // An option the VM does not know makes the creation fail rather than being dropped silently.
  args.ignoreUnrecognized = JNI_FALSE;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
    *why = "JNI_CreateJavaVM failed";
    return false;
  }
  jclass task = env->FindClass("com/vantri/game/testing/NativeTask");
  if (task == nullptr) {
    *why = "NativeTask missing: " + takePendingDescription(env);
    return false;
  }
  // invokeTask has internal linkage, so the JVM could not find it by name. It has to be registered
  // before the first NativeTask runs.
  JNINativeMethod method = {const_cast<char*>("invoke"), const_cast<char*>("(JJ)V"),
                            reinterpret_cast<void*>(&invokeTask)};
  env->RegisterNatives(task, &method, 1);
  env->DeleteLocalRef(task);

  jclass ui = env->FindClass("com/vantri/game/desktop/UiThread");
  if (ui == nullptr) {
    *why = "UiThread missing: " + takePendingDescription(env);
    return false;
  }
  jmethodID startId = env->GetStaticMethodID(ui, "start", "(Ljava/lang/String;)V");
  jstring name = env->NewStringUTF("vantrijs_runtime");
  env->CallStaticVoidMethod(ui, startId, name);
  env->DeleteLocalRef(name);
  env->DeleteLocalRef(ui);
  if (env->ExceptionCheck()) {
    *why = "the UI thread did not start: " + takePendingDescription(env);
    return false;
  }
  return true;
}

}  // namespace

std::string jar(const std::string& name) {
  return std::string(VANTRI_BINARY_DIR "/tests/support/jvm/") + name + ".jar";
}

std::string libraryDir(Library library) {
  return library == Library::Probe ? std::string(VANTRI_BINARY_DIR "/tests/support/jvm/probe")
                                   : std::string(VANTRI_BINARY_DIR "/src");
}

bool start(const Config& config, std::string* why) {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  // A VM that exists is not made again, even after a failed start: the same Config then gets the
  // earlier failure as its reason.
  if (gVm != nullptr) {
    if (!(config == gConfig)) {
      *why =
          "needs a JVM of its own (another test's JVM runs in this process; ctest runs each "
          "test alone)";
      return false;
    }
    if (!gStarted) *why = "the JVM failed to start earlier";
    return gStarted;
  }
  // Stored before the attempt, so that after a failure later calls are still compared with the
  // Config that was tried.
  gConfig = config;
  gStarted = createVm(config, why);
  if (gStarted) {
    // Runs while the mutex is held, which works because onUiThread() does not call start().
    onUiThread([](JNIEnv*) { gUiTid = static_cast<pid_t>(syscall(SYS_gettid)); });
  }
  return gStarted;
}

JavaVM* vm() {
  return gVm;
}

JNIEnv* env() {
  if (gVm == nullptr) return nullptr;
  JNIEnv* e = nullptr;
  if (gVm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_8) == JNI_EDETACHED) {
    // A daemon attachment does not hold up a shutdown of the VM, so threads need not detach for
    // that.
    gVm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&e), nullptr);
  }
  return e;
}

pid_t uiThreadId() {
  return gUiTid;
}

void onUiThread(const std::function<void(JNIEnv*)>& task) {
  JNIEnv* e = env();
  ASSERT_NE(e, nullptr);
  // The frame collects the local references made below, and PopLocalFrame drops them together. A
  // native thread has no return to Java that would free them.
  ASSERT_EQ(e->PushLocalFrame(16), 0);
  jclass taskClass = e->FindClass("com/vantri/game/testing/NativeTask");
  jmethodID ctor = e->GetMethodID(taskClass, "<init>", "(JJ)V");
  // Passing the address of the caller's function is enough here, since runSync returns only after
  // the task has run.
  jobject runnable =
      e->NewObject(taskClass, ctor, static_cast<jlong>(0), static_cast<jlong>(reinterpret_cast<intptr_t>(&task)));
  jclass ui = e->FindClass("com/vantri/game/desktop/UiThread");
  jmethodID runSync = e->GetStaticMethodID(ui, "runSync", "(Ljava/lang/Runnable;)V");
  e->CallStaticVoidMethod(ui, runSync, runnable);
  if (e->ExceptionCheck()) ADD_FAILURE() << "UI task threw " << takePendingDescription(e);
  e->PopLocalFrame(nullptr);
}

jclass findClass(JNIEnv* env, const char* name) {
  jclass cls = env->FindClass(name);
  if (cls == nullptr) {
    ADD_FAILURE() << "class " << name << " missing: " << takePendingDescription(env);
  }
  return cls;
}

std::string takeOutput() {
  std::lock_guard<std::mutex> lock(gOutputMutex);
  std::string out;
  // Swapping under the lock means each piece of text is handed out once, and a line printed
  // meanwhile goes to the next call.
  out.swap(gOutput);
  return out;
}

bool expectNoException(JNIEnv* env, const char* where) {
  if (!env->ExceptionCheck()) return false;
  ADD_FAILURE() << "Java exception pending after " << where << ": " << takePendingDescription(env);
  return true;
}

jobjectArray stringArray(JNIEnv* env, const std::vector<const char*>& items) {
  jclass stringClass = env->FindClass("java/lang/String");
  jobjectArray array = env->NewObjectArray(static_cast<jsize>(items.size()), stringClass, nullptr);
  env->DeleteLocalRef(stringClass);
  // Each element's local reference is deleted in its round, so the number of live references does
  // not grow with the array.
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] == nullptr) continue;
    jstring s = env->NewStringUTF(items[i]);
    env->SetObjectArrayElement(array, static_cast<jsize>(i), s);
    env->DeleteLocalRef(s);
  }
  return array;
}

std::string toStdString(JNIEnv* env, jstring s) {
  if (s == nullptr) return std::string();
  const char* chars = env->GetStringUTFChars(s, nullptr);
  std::string out(chars != nullptr ? chars : "");
  if (chars != nullptr) env->ReleaseStringUTFChars(s, chars);
  return out;
}

// Two one-shot signals: the UI task sets started, release() sets released. released must be
// declared before releasedFuture, whose initializer reads it.
struct UiStall::State {
  std::promise<void> started;
  std::promise<void> released;
  std::shared_future<void> releasedFuture{released.get_future().share()};
  std::function<void(JNIEnv*)> task;
  bool done = false;
};

// Posts the task through the handler instead of runSync, which would block this constructor until
// a release that could not come. As post returns at once, the function lives in State rather than
// on the stack.
UiStall::UiStall() : state_(new State()) {
  State* s = state_;
  std::future<void> started = s->started.get_future();
  s->task = [s](JNIEnv*) {
    s->started.set_value();
    s->releasedFuture.wait();
  };
  JNIEnv* e = env();
  e->PushLocalFrame(16);
  jclass taskClass = e->FindClass("com/vantri/game/testing/NativeTask");
  jmethodID ctor = e->GetMethodID(taskClass, "<init>", "(JJ)V");
  jobject runnable =
      e->NewObject(taskClass, ctor, static_cast<jlong>(0), static_cast<jlong>(reinterpret_cast<intptr_t>(&s->task)));
  jclass ui = e->FindClass("com/vantri/game/desktop/UiThread");
  jmethodID handlerId = e->GetStaticMethodID(ui, "handler", "()Landroid/os/Handler;");
  jobject handler = e->CallStaticObjectMethod(ui, handlerId);
  expectNoException(e, "UiThread.handler");
  jclass handlerClass = e->FindClass("android/os/Handler");
  jmethodID post = e->GetMethodID(handlerClass, "post", "(Ljava/lang/Runnable;)Z");
  e->CallBooleanMethod(handler, post, runnable);
  expectNoException(e, "UiStall");
  e->PopLocalFrame(nullptr);
  // Returns only once the UI thread is inside the task, so whatever is posted from now on waits
  // behind it.
  started.wait();
}

void UiStall::release() {
  // Lets the destructor follow an explicit release(); a second set_value on the same promise would
  // throw.
  if (state_ == nullptr) return;
  state_->released.set_value();
  // The task may still be returning; its state is small and left to the process.
  state_ = nullptr;
}

void JvmTest::SetUp() {
  std::string why;
  if (!start(config(), &why)) {
    // Only a running VM with another Config skips the test; a VM that could not be made or started
    // fails it.
    if (gVm != nullptr && !(config() == gConfig)) GTEST_SKIP() << why;
    FAIL() << why;
  }
}

void JvmTest::TearDown() {
  // gtest calls TearDown after a failed or skipped SetUp as well, and without a started VM there
  // is no UI thread to wait for.
  if (!gStarted) return;
  onUiThread([](JNIEnv*) {});  // lets what the test queued on the UI thread finish first
  JNIEnv* e = env();
  expectNoException(e, "the test");
  // Taken after the UI thread has drained, so that warnings from queued work count against this
  // test and not the next.
  std::string output = withoutJdkFontWarnings(takeOutput());
  EXPECT_EQ(output.find("WARNING"), std::string::npos) << "the JVM warned:\n" << output;
}

}  // namespace jvm
}  // namespace vantri
