// JniMethodTable, the one road of the host modules' Java calls, over a real JVM: what a look-up
// keeps and reports, and what a call through the table does with the host's exception.
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/jvm/jvm_fixture.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::LogRecord;

namespace {

constexpr const char* kTarget = "com/vantri/game/testing/MethodTableTarget";

class JniMethodTableTest : public jvm::JvmTest {
 protected:
  void SetUp() override {
    jvm::JvmTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    e = jvm::env();
    probe = jvm::findClass(e, "com/vantri/game/testing/Probe");
  }
  void TearDown() override {
    if (probe != nullptr) e->DeleteLocalRef(probe);
    jvm::JvmTest::TearDown();
  }
  std::vector<jint> ints(jintArray a) {
    std::vector<jint> out(a != nullptr ? static_cast<size_t>(e->GetArrayLength(a)) : 0);
    if (!out.empty()) e->GetIntArrayRegion(a, 0, static_cast<jsize>(out.size()), out.data());
    if (a != nullptr) e->DeleteLocalRef(a);
    return out;
  }

  JNIEnv* e = nullptr;
  jclass probe = nullptr;
};

std::string notFound(const char* method, const char* signature) {
  return std::string("Failed to find static java method. Class name: ") + kTarget + ", method name: " + method +
         ", signature: " + signature;
}

TEST_F(JniMethodTableTest, ALookUpKeepsWhatItFindsAndReportsOnlyTheRequiredMissingOnes) {
  struct Case {
    const char* name;
    bool allOrNone;
    std::vector<jint> expected;  // ready, then _add _total _name _absent _maybe _refuse
  };
  const std::vector<Case> cases = {
      {"each row on its own", false, {1, 1, 1, 1, 0, 0, 1}},
      {"all or none", true, {0, 0, 0, 0, 0, 0, 0}},
  };
  jmethodID lookUp = e->GetStaticMethodID(probe, "methodTableLookUp", "(Z)[I");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogRecord::clear();
    auto result = static_cast<jintArray>(e->CallStaticObjectMethod(probe, lookUp, c.allOrNone ? JNI_TRUE : JNI_FALSE));
    ASSERT_FALSE(jvm::expectNoException(e, "methodTableLookUp"));
    EXPECT_EQ(ints(result), c.expected);
    // The missing method is reported as JniHelper::getMethodID reports it; the optional one not at all.
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "JniHelper",
                                    "Java exception after _absent: java.lang.NoSuchMethodError"));
    EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "JniHelper", notFound("_absent", "()V")), 1u);
    EXPECT_EQ(LogRecord::count(-1, "", "_maybe"), 0u);
    EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "JniHelper", ""), 2u);
  }
}

TEST_F(JniMethodTableTest, CallsGoThroughAndAHostExceptionIsLoggedUnderTheReportNameAndCleared) {
  jclass targetClass = jvm::findClass(e, kTarget);
  jobject target = e->NewObject(targetClass, e->GetMethodID(targetClass, "<init>", "()V"));
  ASSERT_NE(target, nullptr);
  LogRecord::clear();
  jmethodID calls = e->GetStaticMethodID(probe, "methodTableCalls", "(Lcom/vantri/game/testing/MethodTableTarget;)[I");
  auto result = static_cast<jintArray>(e->CallStaticObjectMethod(probe, calls, target));
  ASSERT_FALSE(jvm::expectNoException(e, "methodTableCalls"));
  // _add twice, _total 10, _name "target", _refuse did not go through.
  EXPECT_EQ(ints(result), (std::vector<jint>{1, 10, 1, 0}));
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "JniHelper",
                             "Java exception after MethodTableTarget._refuse: "
                             "java.lang.IllegalStateException: refused by the target"),
            1u);
  // The look-up of the missing method and the refusal: nothing else was logged.
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "JniHelper", ""), 3u);
  e->DeleteLocalRef(target);
  e->DeleteLocalRef(targetClass);
}

}  // namespace
