// The run command's rule for the frames its view presents (com.vantri.game.desktop
// PresentedFrames), with chosen times: --frames N ends the run at the Nth frame and the count
// stops with the run; a run waiting for frames says so once after 5 s without one and, with no
// time budget, ends after 30 s in which nothing was presented.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/jvm/jvm_fixture.h"

namespace jvm = vantri::jvm;

namespace {

// Drives the Java frame counter through JNI with nanosecond times picked by the tests, so nothing
// sleeps. Each test builds a Frames wrapper, feeds it frames and checks in rising time order, and
// compares the answers and the final count. The wrapper adds kStart to the times of those calls,
// so tests write offsets from the start of the run; a deadline is handed to the constructor
// unshifted and has to be absolute.
constexpr jlong kS = 1000000000LL;
// The largest jlong: no time used here reaches it, so the run has no time budget.
constexpr jlong kNoDeadline = 0x7fffffffffffffffLL;
// Not zero, so that a rule measuring from clock zero instead of from the start would fail: at
// offset 5 s the clock reads 1005 s.
constexpr jlong kStart = 1000 * kS;

class PresentedFramesTest : public jvm::JvmTest {};

// One PresentedFrames object and its methods; each call is checked for a pending exception.
class Frames {
 public:
  // The class and object are held as JNI local references, so a Frames belongs to the thread of
  // this env and must not outlive the native call it was made in.
  Frames(JNIEnv* e, jlong wanted, jlong deadline) : e_(e) {
    cls_ = jvm::findClass(e, "com/vantri/game/desktop/PresentedFrames");
    presented_ = e->GetMethodID(cls_, "presented", "(J)Z");
    check_ = e->GetMethodID(cls_, "check", "(J)Lcom/vantri/game/desktop/PresentedFrames$Check;");
    close_ = e->GetMethodID(cls_, "close", "()V");
    count_ = e->GetMethodID(cls_, "count", "()J");
    jclass enumClass = jvm::findClass(e, "java/lang/Enum");
    name_ = e->GetMethodID(enumClass, "name", "()Ljava/lang/String;");
    // A method ID is not a reference, so name_ stays usable after the class reference goes.
    e->DeleteLocalRef(enumClass);
    obj_ = e->NewObject(cls_, e->GetMethodID(cls_, "<init>", "(JJJ)V"), wanted, deadline, kStart);
    jvm::expectNoException(e, "PresentedFrames");
  }
  ~Frames() {
    e_->DeleteLocalRef(obj_);
    e_->DeleteLocalRef(cls_);
  }
  bool presented(jlong at) {
    const bool last = e_->CallBooleanMethod(obj_, presented_, kStart + at) == JNI_TRUE;
    jvm::expectNoException(e_, "presented");
    return last;
  }
  // "NOTHING", "NOTICE" or "IDLE".
  std::string check(jlong at) {
    jobject c = e_->CallObjectMethod(obj_, check_, kStart + at);
    // The empty string equals no expected answer, so a failed call also fails the caller's
    // comparison.
    if (jvm::expectNoException(e_, "check") || c == nullptr) return "";
    auto name = static_cast<jstring>(e_->CallObjectMethod(c, name_));
    std::string out = jvm::expectNoException(e_, "name") ? "" : jvm::toStdString(e_, name);
    e_->DeleteLocalRef(name);
    e_->DeleteLocalRef(c);
    return out;
  }
  void close() {
    e_->CallVoidMethod(obj_, close_);
    jvm::expectNoException(e_, "close");
  }
  jlong count() {
    const jlong n = e_->CallLongMethod(obj_, count_);
    jvm::expectNoException(e_, "count");
    return n;
  }

 private:
  JNIEnv* e_;
  jclass cls_;
  jobject obj_ = nullptr;
  jmethodID presented_, check_, close_, count_, name_;
};

TEST_F(PresentedFramesTest, TheNthFrameEndsTheRunAndTheCountStopsThere) {
  Frames frames(jvm::env(), 3, kNoDeadline);
  EXPECT_FALSE(frames.presented(1 * kS));
  EXPECT_FALSE(frames.presented(2 * kS));
  EXPECT_TRUE(frames.presented(3 * kS));
  EXPECT_FALSE(frames.presented(4 * kS)) << "a frame presented while the run ends is not the run's";
  EXPECT_EQ(frames.count(), 3);
  // 97 s have passed since the third frame, which would be IDLE in a run still waiting; a finished
  // run answers NOTHING.
  EXPECT_EQ(frames.check(100 * kS), "NOTHING");
}

TEST_F(PresentedFramesTest, FramesAfterTheBudgetOrTheEndAreNotCounted) {
  // Zero wanted frames means no frame limit, leaving the deadline at clock time 1005 s as the only
  // end.
  Frames budget(jvm::env(), 0, kStart + 5 * kS);
  // The deadline is exclusive: a frame 1 ns before it counts, one exactly on it does not, hence a
  // count of 1.
  EXPECT_FALSE(budget.presented(5 * kS - 1));
  EXPECT_FALSE(budget.presented(5 * kS));
  EXPECT_EQ(budget.count(), 1);

  Frames exited(jvm::env(), 10, kNoDeadline);
  EXPECT_FALSE(exited.presented(kS));
  exited.close();  // the game asked to exit
  EXPECT_FALSE(exited.presented(2 * kS));
  EXPECT_EQ(exited.count(), 1);
}

TEST_F(PresentedFramesTest, ARunWaitingForFramesSaysSoOnceAndEndsAfterThirtySecondsWithoutOne) {
  struct Step {
    jlong at;
    const char* presentedOrCheck;  // "frame" or the check's answer
  };
  struct Case {
    const char* name;
    jlong wanted, deadline;
    std::vector<Step> steps;
  } cases[] = {
      {"nothing ever comes",
       5,
       kNoDeadline,
       {{5 * kS - 1, "NOTHING"},
        {5 * kS, "NOTICE"},
        {6 * kS, "NOTHING"},
        {30 * kS - 1, "NOTHING"},
        {30 * kS, "IDLE"},
        {31 * kS, "NOTHING"}}},
      {"30 s counted from the last frame",
       5,
       kNoDeadline,
       {{2 * kS, "frame"}, {5 * kS, "NOTHING"}, {31 * kS, "NOTHING"}, {32 * kS - 1, "NOTHING"}, {32 * kS, "IDLE"}}},
      {"a time budget bounds the run", 5, kStart + 100 * kS, {{5 * kS, "NOTICE"}, {60 * kS, "NOTHING"}}},
      {"no --frames: nothing is awaited", 0, kNoDeadline, {{5 * kS, "NOTHING"}, {60 * kS, "NOTHING"}}},
  };
  // Each case needs a fresh object, because the notice already given, the last frame and the end
  // of the run carry over between steps.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frames frames(jvm::env(), c.wanted, c.deadline);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.at);
      if (std::string(step.presentedOrCheck) == "frame") {
        EXPECT_FALSE(frames.presented(step.at));
      } else {
        EXPECT_EQ(frames.check(step.at), step.presentedOrCheck);
      }
    }
  }
  // With no earlier check, the first one at 30 s answers IDLE rather than the overdue NOTICE, and
  // that answer itself ends the run.
  Frames idle(jvm::env(), 5, kNoDeadline);
  EXPECT_EQ(idle.check(30 * kS), "IDLE");
  EXPECT_FALSE(idle.presented(31 * kS)) << "the run has ended";
  EXPECT_EQ(idle.count(), 0);
}

}  // namespace
