// The JVM test fixture: one real JVM per process, made in-process with JNI_CreateJavaVM and
// -Xcheck:jni (unless the Config turns it off), running the desktop host's UI thread, which loads the runtime library through
// System.loadLibrary exactly as the host does.
//
//   class MyTest : public vantri::jvm::JvmTest {};        // default: the probe library
//   TEST_F(MyTest, Something) {
//     JNIEnv* env = jvm::env();                            // this thread, attached
//     jclass probe = jvm::findClass(env, "com/vantri/game/testing/Probe");
//     jvm::onUiThread([](JNIEnv* ui) { ... });             // runs on the UI thread, waits
//     EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_message", "..."));
//   }
//
// What the JVM sees:
//   - class path: the host jar (build/host/vantri_host.jar, or a replacement), the support jar
//     (com.vantri.game.testing: NativeTask, Probe), and in front of both the jars a test asks
//     for (tests/support/jvm/variants/NAME -> jar("vantri_jvm_variant_NAME")), which shadow
//     host classes;
//   - java.library.path: the runtime library's directory, then build/platform
//     (libvantri_android.so, the same file this binary links, so the log record and the
//     loopers are shared). Library::Probe is the runtime plus the Probe natives
//     (tests/support/jvm/probe, built as probe/libvantrijs_runtime.so); Library::Runtime is the
//     shipped build/src/libvantrijs_runtime.so.
// The test binary itself links only libvantri_android.so, libjvm and gtest: the runtime exists
// once, in the loaded library. A JVM cannot be made twice in one process, so a test whose
// Config differs from the running JVM's is skipped; ctest runs every test in its own process.
// Everything the JVM prints (CheckJNI warnings among it) is captured through the vfprintf hook;
// JvmTest fails a test during which a "WARNING" appeared (but those CheckJNI raises inside the
// JDK's own font scaler, whoever draws text) or after which an exception is left pending. Java
// classes for tests go in tests/support/jvm/java (the support jar) or in a variant folder;
// CMake (tests/support/jvm/CMakeLists.txt) builds them.
#ifndef VANTRI_TESTS_SUPPORT_JVM_JVM_FIXTURE_H
#define VANTRI_TESTS_SUPPORT_JVM_JVM_FIXTURE_H

#include <gtest/gtest.h>
#include <jni.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace vantri {
namespace jvm {

enum class Library { Probe, Runtime };

struct Config {
  Library library = Library::Probe;
  std::string hostJar;                     // empty: build/host/vantri_host.jar
  std::vector<std::string> classpathFront;  // jars that shadow host classes
  // -Xcheck:jni. Benchmarks turn it off: it copies every array that native code takes as
  // critical, so Java2D would copy the whole bitmap twice for each shape it fills.
  bool checkJni = true;
  bool operator==(const Config& o) const {
    return library == o.library && hostJar == o.hostJar && classpathFront == o.classpathFront &&
           checkJni == o.checkJni;
  }
};

// Path of a jar built in tests/support/jvm ("vantri_jvm_variant_recording").
std::string jar(const std::string& name);
// The directory of the library the UI thread loaded.
std::string libraryDir(Library library);

// Makes the JVM and starts the UI thread on first call. False with a reason when the running
// JVM has another Config or the start failed.
bool start(const Config& config, std::string* why);
JavaVM* vm();
// The calling thread's environment (attached on first use).
JNIEnv* env();
// The kernel thread id of the host's UI thread.
pid_t uiThreadId();
// Runs `task` on the UI thread and waits; a Java exception out of it fails the test.
void onUiThread(const std::function<void(JNIEnv*)>& task);
// A class through the system class loader (which sees the whole class path); fails the test
// when missing. Local reference.
jclass findClass(JNIEnv* env, const char* name);
// Text printed by the JVM since the last call.
std::string takeOutput();
// Fails the test and clears it when an exception is pending; returns whether one was.
bool expectNoException(JNIEnv* env, const char* where);
// A Java String[] from texts; nullptr elements stay null.
jobjectArray stringArray(JNIEnv* env, const std::vector<const char*>& items);
std::string toStdString(JNIEnv* env, jstring s);  // via GetStringUTFChars, for plain ASCII

// Keeps the UI thread busy from construction to destruction (a task that waits), so that
// what is posted meanwhile piles up until release.
class UiStall {
 public:
  UiStall();
  ~UiStall() { release(); }
  UiStall(const UiStall&) = delete;
  UiStall& operator=(const UiStall&) = delete;
  void release();

 private:
  struct State;
  State* state_;
};

class JvmTest : public ::testing::Test {
 protected:
  virtual Config config() const { return Config(); }
  void SetUp() override;
  void TearDown() override;
};

}  // namespace jvm
}  // namespace vantri

#endif  // VANTRI_TESTS_SUPPORT_JVM_JVM_FIXTURE_H
