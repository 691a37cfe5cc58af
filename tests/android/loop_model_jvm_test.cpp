// The main thread's loop model on the host's UI thread: wake-up pipe, host-timed delayed
// posts, JNI_OnLoad and what happens when the host's LoopModelJNI is unusable.
#include <android/log.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "support/jvm/jvm_fixture.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::LogRecord;

namespace {

// JNI packs the major version in the upper 16 bits and the minor in the lower: 1 and 4.
constexpr jint kJniVersion14 = 0x10004;

// Drives the loop model through static methods of the Java class Probe and reads back what its
// handler received. The Probe's records and counters are not zeroed here, so tests work with
// differences: baseline hides earlier messages, and counters are read before and after.
class LoopModelTest : public jvm::JvmTest {
 protected:
  void SetUp() override {
    jvm::JvmTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    e = jvm::env();
    probe = jvm::findClass(e, "com/vantri/game/testing/Probe");
    // Works because baseline is still 0 at this point, so received returns the full list and its
    // size is the number of pairs to skip later.
    baseline = received().size();
  }

  jmethodID method(const char* name, const char* sig) { return e->GetStaticMethodID(probe, name, sig); }
  // Both numbers are passed whatever the signature; Java reads as many as the signature names, so
  // "(I)V" takes just the first.
  void callVoid(const char* name, const char* sig, jint a = 0, jint b = 0) {
    e->CallStaticVoidMethod(probe, method(name, sig), a, b);
    jvm::expectNoException(e, name);
  }
  jlong callLong(const char* name) {
    jlong v = e->CallStaticLongMethod(probe, method(name, "()J"));
    jvm::expectNoException(e, name);
    return v;
  }
  jint callInt(const char* name) {
    jint v = e->CallStaticIntMethod(probe, method(name, "()I"));
    jvm::expectNoException(e, name);
    return v;
  }
  // (what, thread id) pairs received by the main-thread handler since SetUp.
  std::vector<std::pair<jint, jint>> received() {
    auto array = static_cast<jintArray>(e->CallStaticObjectMethod(probe, method("loopReceived", "()[I")));
    jvm::expectNoException(e, "loopReceived");
    std::vector<jint> flat(static_cast<size_t>(e->GetArrayLength(array)));
    e->GetIntArrayRegion(array, 0, static_cast<jsize>(flat.size()), flat.data());
    e->DeleteLocalRef(array);
    std::vector<std::pair<jint, jint>> out;
    // The array is flat, two numbers to a message, while baseline counts messages: a baseline of 2
    // starts at index 4.
    for (size_t i = baseline * 2; i + 1 < flat.size(); i += 2) out.emplace_back(flat[i], flat[i + 1]);
    return out;
  }
  std::vector<jint> receivedWhats() {
    std::vector<jint> whats;
    for (auto& p : received()) {
      // Checks the thread on each read, so a test that merely compares message numbers also proves
      // where they were delivered.
      EXPECT_EQ(p.second, jvm::uiThreadId()) << "message " << p.first << " off the UI thread";
      whats.push_back(p.first);
    }
    return whats;
  }
  // Waits (bounded) until `done` holds, letting the UI thread run between checks.
  bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more look after the last sleep, so that a result arriving during it still counts.
    return done();
  }
  // Each call returns after its task has run on the UI thread, so work queued there earlier gets
  // its turn. Tests use this before claiming that something did not happen.
  void settleUiThread() {
    for (int i = 0; i < 3; ++i) jvm::onUiThread([](JNIEnv*) {});
  }

  JNIEnv* e = nullptr;
  jclass probe = nullptr;
  size_t baseline = 0;
};

TEST_F(LoopModelTest, PostsFromAnotherThreadArriveInOrderOnTheUiThreadInOneRead) {
  jlong callbacks = callLong("loopPipeCallbacks");
  {
    // Holds the UI thread until the brace closes, so the three posts pile up and their wake-up
    // bytes wait in the pipe together.
    jvm::UiStall stall;
    callVoid("loopPostFromThread", "(II)V", 100, 3);
    EXPECT_TRUE(receivedWhats().empty());
  }
  ASSERT_TRUE(eventually([&] { return receivedWhats().size() == 3; }));
  // The messages may be in while another callback is still to come; letting the thread settle
  // makes sure an extra one would be counted below.
  settleUiThread();
  EXPECT_EQ(receivedWhats(), (std::vector<jint>{100, 101, 102}));
  EXPECT_EQ(callLong("loopPipeCallbacks") - callbacks, 1) << "one read takes all three bytes";
}

// A read takes up to five bytes, so 1 + 6 = 7 bytes need two, while the three of the test before
// fit in one.
TEST_F(LoopModelTest, SevenWakeUpBytesTakeTwoCallbacks) {
  jlong callbacks = callLong("loopPipeCallbacks");
  {
    jvm::UiStall stall;
    callVoid("loopPostFromThread", "(II)V", 7, 1);  // one byte
    callVoid("loopWakeups", "(I)V", 6);              // six more
  }
  // Waits for at least two and then settles, so a third callback would break the exact count that
  // follows.
  ASSERT_TRUE(eventually([&] { return callLong("loopPipeCallbacks") - callbacks >= 2; }));
  settleUiThread();
  EXPECT_EQ(callLong("loopPipeCallbacks") - callbacks, 2) << "5 bytes, then 2, then the pipe is empty";
  EXPECT_EQ(receivedWhats(), std::vector<jint>{7}) << "the second run finds the queue empty";
}

TEST_F(LoopModelTest, WakeUpsNeverBlockWhileTheUiThreadStalls) {
  // Held by a pointer so the stall can be ended in the middle of the test.
  auto stall = std::make_unique<jvm::UiStall>();
  // Far more bytes than a pipe holds: a blocking write end would hang here until release.
  std::future<void> poster = std::async(std::launch::async, [] {
    // A JNIEnv belongs to one thread, so the poster gets its own and does not use the fixture's.
    JNIEnv* pe = jvm::env();
    jclass p = pe->FindClass("com/vantri/game/testing/Probe");
    pe->CallStaticVoidMethod(p, pe->GetStaticMethodID(p, "loopWakeups", "(I)V"), 200000);
    pe->DeleteLocalRef(p);
  });
  bool finished = poster.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  // Not an ASSERT on purpose of order: leaving here would destroy poster first, whose destructor
  // waits for its thread, while the stall that might hold that thread up would still be in force.
  EXPECT_TRUE(finished) << "wakeup blocked on a full pipe";
  stall.reset();
  poster.wait();
  callVoid("loopPostFromThread", "(II)V", 55, 1);
  ASSERT_TRUE(eventually([&] { return receivedWhats().size() == 1; }));
  EXPECT_EQ(receivedWhats(), std::vector<jint>{55}) << "a full pipe still wakes the UI thread";
}

TEST_F(LoopModelTest, MessageDueLaterFiresAtTheFirstRunAfterItsTime) {
  // Due well after the UI thread has drained it even on a loaded machine: a drain that came
  // after the due time would deliver at once without any wake-up.
  callVoid("loopPostDue", "(II)V", 31, 300);
  // 350 ms is past the due time of 300, so the message is ripe and lacks nothing but a run of the
  // loop.
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  settleUiThread();
  EXPECT_TRUE(receivedWhats().empty()) << "not timed by the host: it waits for a wake-up";
  callVoid("loopPostFromThread", "(II)V", 32, 1);
  ASSERT_TRUE(eventually([&] { return receivedWhats().size() == 2; }));
  // The message posted directly comes out ahead of the timer that was already due, although it was
  // posted later.
  EXPECT_EQ(receivedWhats(), (std::vector<jint>{32, 31}));
}

TEST_F(LoopModelTest, HostTimedDelayedPostArrivesOnTheUiThreadAfterItsDelay) {
  // Taken before the post, so the measured time covers the whole delay and the lower bound below
  // holds even if the post itself is slow.
  auto start = std::chrono::steady_clock::now();
  callVoid("loopPostDelayed", "(II)V", 41, 60);
  ASSERT_TRUE(eventually([&] { return receivedWhats().size() == 1; }));
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(receivedWhats(), std::vector<jint>{41});
  EXPECT_GE(elapsed, std::chrono::milliseconds(60));
  // Delivery also removes the parked entry; none is left behind.
  EXPECT_EQ(callInt("loopPending"), 0);
}

// The host's timers replaced by a recording LoopModelJNI that fires only when told.
class RecordedLoopModelTest : public LoopModelTest {
 protected:
  // The recording jar goes to the front of the class path, so its LoopModelJNI is found before the
  // host's own.
  jvm::Config config() const override {
    jvm::Config c;
    c.classpathFront = {jvm::jar("vantri_jvm_variant_recording")};
    return c;
  }
  // The recorder's list is flat: a number, then its delay in milliseconds, for one post after
  // another.
  std::vector<jlong> posted() {
    jclass host = jvm::findClass(e, "com/vantri/game/LoopModelJNI");
    auto array = static_cast<jlongArray>(
        e->CallStaticObjectMethod(host, e->GetStaticMethodID(host, "posted", "()[J")));
    jvm::expectNoException(e, "posted");
    std::vector<jlong> out(static_cast<size_t>(e->GetArrayLength(array)));
    e->GetLongArrayRegion(array, 0, static_cast<jsize>(out.size()), out.data());
    e->DeleteLocalRef(array);
    e->DeleteLocalRef(host);
    return out;
  }
  // Plays the host's timer callback. Index 0 picks the first model recorded and -1 the latest. The
  // UI thread is settled before returning, so callers can check the outcome at once.
  void fire(jint modelIndex, jint number) {
    jclass host = jvm::findClass(e, "com/vantri/game/LoopModelJNI");
    e->CallStaticVoidMethod(host, e->GetStaticMethodID(host, "fire", "(II)V"), modelIndex, number);
    jvm::expectNoException(e, "fire");
    e->DeleteLocalRef(host);
    settleUiThread();
  }
  void throwOnPost(bool on) {
    jclass host = jvm::findClass(e, "com/vantri/game/LoopModelJNI");
    e->CallStaticVoidMethod(host, e->GetStaticMethodID(host, "setThrowOnPost", "(Z)V"),
                            on ? JNI_TRUE : JNI_FALSE);
    jvm::expectNoException(e, "setThrowOnPost");
    e->DeleteLocalRef(host);
  }
};

TEST_F(RecordedLoopModelTest, NumbersCountFromOneAndTimeoutsDeliverTheParkedMessage) {
  callVoid("loopPostDelayed", "(II)V", 1, 40);
  callVoid("loopPostDelayed", "(II)V", 2, 70);
  // The two posts got numbers 1 and 2, with 40 and 70 ms. Nothing fires by itself here, so both
  // stay parked.
  EXPECT_EQ(posted(), (std::vector<jlong>{1, 40, 2, 70}));
  EXPECT_EQ(callInt("loopPending"), 2);

  // The later number is fired first, which shows that the number picks the message, not the order
  // of posting.
  fire(-1, 2);
  EXPECT_EQ(receivedWhats(), std::vector<jint>{2}) << "delivered on the UI thread";
  fire(-1, 99);  // never posted
  fire(-1, 2);   // delivered already
  EXPECT_EQ(receivedWhats(), std::vector<jint>{2});
  EXPECT_EQ(callInt("loopPending"), 1);
}

TEST_F(RecordedLoopModelTest, NumbersWrapFromTheLargestToOneAndPassOverParkedOnes) {
  constexpr jint kLargest = std::numeric_limits<jint>::max();
  callVoid("loopPostDelayed", "(II)V", 1, 10);  // parked under 1
  // The next number is one above this, the largest jint. The one after wraps to 1, finds it taken
  // by the first message and moves on to 2.
  callVoid("loopSetLastNumber", "(I)V", kLargest - 1);
  callVoid("loopPostDelayed", "(II)V", 2, 20);
  callVoid("loopPostDelayed", "(II)V", 3, 30);
  EXPECT_EQ(posted(), (std::vector<jlong>{1, 10, kLargest, 20, 2, 30}));
  EXPECT_EQ(callInt("loopPending"), 3);

  // Number and message differ on purpose: the largest number holds message 2, number 2 holds
  // message 3 and number 1 holds message 1.
  fire(-1, kLargest);
  fire(-1, 2);
  fire(-1, 1);
  EXPECT_EQ(receivedWhats(), (std::vector<jint>{2, 3, 1})) << "each number delivers its own message";
  EXPECT_EQ(callInt("loopPending"), 0);
}

TEST_F(RecordedLoopModelTest, NotifyAsyncRunsTheModel) {
  // Due well after the UI thread has drained it even on a loaded machine: a drain that came
  // after the due time would deliver at once and never need the timer.
  callVoid("loopPostDue", "(II)V", 21, 300);
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  settleUiThread();
  EXPECT_TRUE(receivedWhats().empty());
  jclass host = jvm::findClass(e, "com/vantri/game/LoopModelJNI");
  // Notifies the latest model without naming a message, so the run itself has to find the timer
  // that is due.
  e->CallStaticVoidMethod(host, e->GetStaticMethodID(host, "notifyLatest", "()V"));
  jvm::expectNoException(e, "notifyLatest");
  e->DeleteLocalRef(host);
  settleUiThread();
  EXPECT_EQ(receivedWhats(), std::vector<jint>{21}) << "the run fires the timer that came due";
}

TEST_F(RecordedLoopModelTest, DestroyingTheModelDropsWhatIsPendingAndRetiresItsHandle) {
  int destroyed = callInt("loopPayloadsDestroyed");
  callVoid("loopPostDelayed", "(II)V", 5, 10);
  callVoid("loopPostDelayed", "(II)V", 6, 10);
  // The model belongs to the UI thread, so it is replaced there. The task looks the class up again
  // through its own JNIEnv, since the fixture's belongs to the test thread.
  jvm::onUiThread([](JNIEnv* ui) {
    jclass p = jvm::findClass(ui, "com/vantri/game/testing/Probe");
    ui->CallStaticVoidMethod(p, ui->GetStaticMethodID(p, "loopReplaceModel", "()V"));
    jvm::expectNoException(ui, "loopReplaceModel");
    ui->DeleteLocalRef(p);
  });
  EXPECT_EQ(callInt("loopPayloadsDestroyed") - destroyed, 2) << "both parked messages destroyed";
  EXPECT_EQ(callInt("loopPending"), 0);

  // The new model numbers from 1 again; the old model's handle reaches nothing.
  callVoid("loopPostDelayed", "(II)V", 7, 10);
  EXPECT_EQ(posted(), (std::vector<jlong>{1, 10, 2, 10, 1, 10}));
  // Number 1 is parked again, this time in the new model. A callback matched by number alone would
  // deliver message 7 here; the old handle has to stop it.
  fire(0, 1);
  EXPECT_TRUE(receivedWhats().empty()) << "a late callback for a destroyed model is dropped";
  fire(-1, 1);
  EXPECT_EQ(receivedWhats(), std::vector<jint>{7});
}

TEST_F(RecordedLoopModelTest, DestroyingAHandlerDropsItsParkedMessages) {
  int destroyed = callInt("loopPayloadsDestroyed");
  jvm::onUiThread([](JNIEnv* ui) {
    jclass p = jvm::findClass(ui, "com/vantri/game/testing/Probe");
    // The handler is gone by the time the task returns, and its parked message has to go with it
    // rather than wait for the timer.
    ui->CallStaticVoidMethod(p, ui->GetStaticMethodID(p, "loopPostDelayedToDestroyedHandler", "(II)V"),
                             9, 10);
    jvm::expectNoException(ui, "loopPostDelayedToDestroyedHandler");
    ui->DeleteLocalRef(p);
  });
  EXPECT_EQ(callInt("loopPayloadsDestroyed") - destroyed, 1) << "dropped with its handler";
  EXPECT_EQ(callInt("loopPending"), 0);
  fire(-1, 1);  // the host's time-out comes late: it must reach nothing
  EXPECT_TRUE(receivedWhats().empty());
}

TEST_F(RecordedLoopModelTest, HostExceptionInDelayedPostIsLoggedClearedAndDropsTheMessage) {
  int destroyed = callInt("loopPayloadsDestroyed");
  // Emptied first so that the line found below comes from this test.
  LogRecord::clear();
  throwOnPost(true);
  // callVoid itself expects no Java exception, so this also checks that the native side cleared
  // the one thrown by the host.
  callVoid("loopPostDelayed", "(II)V", 8, 10);
  throwOnPost(false);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "JniHelper",
                                  "Java exception after LoopModelJNI._jniPostDelay: "
                                  "java.lang.IllegalStateException: timers refused"));
  // With no timer behind it the parked message could never be delivered, so it must leave the
  // table and its payload be destroyed.
  EXPECT_EQ(callInt("loopPending"), 0);
  EXPECT_EQ(callInt("loopPayloadsDestroyed") - destroyed, 1);
}

// JNI_OnLoad as the shipped library has it, called again on the UI thread after the load
// (which replaces the main looper's model).
jint callOnLoadAgain(jvm::Library library) {
  std::string path = jvm::libraryDir(library) + "/libvantrijs_runtime.so";
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so this cannot load
  // a second copy. The handle adds a reference, which dlclose gives back without unloading it.
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(lib, nullptr) << path << " is not loaded";
  if (lib == nullptr) return -1;
  auto onLoad = reinterpret_cast<jint (*)(JavaVM*, void*)>(dlsym(lib, "JNI_OnLoad"));
  jint result = -1;
  // The lambda writes to a local by reference, which works because onUiThread waits for it to
  // finish.
  jvm::onUiThread([&](JNIEnv*) { result = onLoad(jvm::vm(), nullptr); });
  dlclose(lib);
  return result;
}

class OnLoadTest : public jvm::JvmTest {
 protected:
  jvm::Config config() const override {
    jvm::Config c;
    c.library = jvm::Library::Runtime;
    return c;
  }
};

TEST_F(OnLoadTest, ReturnsJniVersion14AndLogsNothing) {
  // An empty text matches any line of the tag, so this checks that the load wrote no error there
  // at all.
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "rt_message", ""), 0u);
  EXPECT_EQ(callOnLoadAgain(jvm::Library::Runtime), kJniVersion14);
}

// One way for the host's class to be unusable. Either hostJar or variant is set and the other
// stays null, which leaves that part of the setup as it is.
struct BrokenHost {
  const char* name;
  const char* hostJar;       // replaces the host jar when set
  const char* variant;       // shadows LoopModelJNI when set
  const char* line;          // the one "rt_message" error line
  const char* exception;     // a logged Java exception, when one is expected
};

class BrokenHostTest : public jvm::JvmTest, public ::testing::WithParamInterface<BrokenHost> {
 protected:
  jvm::Config config() const override {
    jvm::Config c;
    c.library = jvm::Library::Runtime;
    if (GetParam().hostJar != nullptr) c.hostJar = jvm::jar(GetParam().hostJar);
    if (GetParam().variant != nullptr) c.classpathFront = {jvm::jar(GetParam().variant)};
    return c;
  }
};

TEST_P(BrokenHostTest, LogsTheFailureAndStillLoads) {
  const BrokenHost& p = GetParam();
  // The load itself already ran JNI_OnLoad once.
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "rt_message", p.line), 1u);
  // Together with the count above this proves that the expected line is the sole error: the first
  // failure ends the attempt, with no follow-on errors from the later steps.
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "rt_message", ""), 1u);
  if (p.exception != nullptr) {
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "JniHelper", p.exception));
  }
  // The failure does not reach the JVM: the load still reports its version, and a second attempt
  // fails in the same way and adds one more line.
  EXPECT_EQ(callOnLoadAgain(jvm::Library::Runtime), kJniVersion14);
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "rt_message", p.line), 2u);
}

// The rows follow the steps of reaching the host object: finding the class, finding its
// constructor, running it, then finding _jniSetNativePtr. Each breaks one step, so the steps
// before it must have succeeded. The last argument names each test after its row, so a failure
// shows the broken step.
INSTANTIATE_TEST_SUITE_P(
    LoopModelJNI, BrokenHostTest,
    ::testing::Values(
        BrokenHost{"Missing", "vantri_jvm_host_without_loop_model", nullptr,
                   "Failed to find class com/vantri/game/LoopModelJNI", "NoClassDefFoundError"},
        BrokenHost{"NoConstructor", nullptr, "vantri_jvm_variant_no_init",
                   "Failed to find method id of <init>", "NoSuchMethodError"},
        BrokenHost{"ConstructorThrows", nullptr, "vantri_jvm_variant_throwing_init",
                   "Failed to new object com/vantri/game/LoopModelJNI",
                   "java.lang.IllegalStateException: no timers here"},
        BrokenHost{"NoSetNativePtr", nullptr, "vantri_jvm_variant_no_set_native_ptr",
                   "Failed to find method id of _jniSetNativePtr", "NoSuchMethodError"}),
    [](const ::testing::TestParamInfo<BrokenHost>& info) { return std::string(info.param.name); });

}  // namespace
