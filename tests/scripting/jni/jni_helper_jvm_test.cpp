// JniHelper, the method tables (JniMethodTable) and the JNI string conversions, in the runtime
// library loaded by a real JVM.
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/jvm/jvm_fixture.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::LogRecord;

namespace {

class JniHelperTest : public jvm::JvmTest {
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
  jmethodID staticMethod(const char* name, const char* sig) {
    return e->GetStaticMethodID(probe, name, sig);
  }

  JNIEnv* e = nullptr;
  jclass probe = nullptr;
};

jstring javaString(JNIEnv* e, const std::u16string& units) {
  return e->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::u16string units(JNIEnv* e, jstring s) {
  const jchar* chars = e->GetStringChars(s, nullptr);
  std::u16string out(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(e->GetStringLength(s)));
  e->ReleaseStringChars(s, chars);
  return out;
}

std::string bytes(JNIEnv* e, jbyteArray a) {
  std::string out(static_cast<size_t>(e->GetArrayLength(a)), '\0');
  e->GetByteArrayRegion(a, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(&out[0]));
  return out;
}

TEST_F(JniHelperTest, StringsCrossJniBothWays) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  const std::vector<Case> cases = {
      {"empty", "", u""},
      {"ascii", "launch", u"launch"},
      {"U+1F600 as a surrogate pair", "a\xF0\x9F\x98\x80", std::u16string{0x61, 0xD83D, 0xDE00}},
      {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"two-byte and three-byte forms", "\xC3\xA9\xE4\xB8\xAD", u"\u00E9\u4E2D"},
  };
  jmethodID toJava = staticMethod("utf8ToJstring", "([B[Z)Ljava/lang/String;");
  jmethodID toNative = staticMethod("jstringToUtf8", "(Ljava/lang/String;[Z)[B");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jbooleanArray ok = e->NewBooleanArray(1);
    jbyteArray in = e->NewByteArray(static_cast<jsize>(c.utf8.size()));
    e->SetByteArrayRegion(in, 0, static_cast<jsize>(c.utf8.size()),
                          reinterpret_cast<const jbyte*>(c.utf8.data()));
    auto made = static_cast<jstring>(e->CallStaticObjectMethod(probe, toJava, in, ok));
    ASSERT_FALSE(jvm::expectNoException(e, "utf8ToJstring"));
    jboolean flag = JNI_FALSE;
    e->GetBooleanArrayRegion(ok, 0, 1, &flag);
    EXPECT_TRUE(flag);
    EXPECT_EQ(units(e, made), c.utf16);

    jstring given = javaString(e, c.utf16);
    auto back = static_cast<jbyteArray>(e->CallStaticObjectMethod(probe, toNative, given, ok));
    ASSERT_FALSE(jvm::expectNoException(e, "jstringToUtf8"));
    e->GetBooleanArrayRegion(ok, 0, 1, &flag);
    EXPECT_TRUE(flag);
    EXPECT_EQ(bytes(e, back), c.utf8);
    for (jobject r : {static_cast<jobject>(ok), static_cast<jobject>(in), static_cast<jobject>(made),
                      static_cast<jobject>(given), static_cast<jobject>(back)}) {
      e->DeleteLocalRef(r);
    }
  }
}

// The helper behind every native that answers a String[]: the items in order, each converted as
// a single string is, and no local reference left per item (CheckJNI warns past its capacity).
TEST_F(JniHelperTest, StringArraysKeepOrderAndTextAndLeaveNoLocalReferences) {
  struct Case {
    const char* name;
    std::vector<std::string> utf8;
    std::vector<std::u16string> utf16;
  };
  Case many{"300 items", {}, {}};
  for (int i = 0; i < 300; ++i) {
    many.utf8.push_back("line " + std::to_string(i));
    many.utf16.emplace_back(many.utf8.back().begin(), many.utf8.back().end());
  }
  const std::vector<Case> cases = {
      {"no items", {}, {}},
      {"one item", {"canvas.webgl"}, {u"canvas.webgl"}},
      {"empty, surrogate pair, NUL and multi-byte forms",
       {"", "a\xF0\x9F\x98\x80", std::string("a\0b", 3), "\xC3\xA9\xE4\xB8\xAD"},
       {u"", std::u16string{0x61, 0xD83D, 0xDE00}, std::u16string(u"a\0b", 3), u"\u00E9\u4E2D"}},
      {"ill-formed text becomes an empty string", {"ok", "\xFF", "end"}, {u"ok", u"", u"end"}},
      many,
  };
  jmethodID make = staticMethod("stringArray", "([[B)[Ljava/lang/String;");
  jclass bytesClass = e->FindClass("[B");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jobjectArray in = e->NewObjectArray(static_cast<jsize>(c.utf8.size()), bytesClass, nullptr);
    for (size_t i = 0; i < c.utf8.size(); ++i) {
      jbyteArray item = e->NewByteArray(static_cast<jsize>(c.utf8[i].size()));
      e->SetByteArrayRegion(item, 0, static_cast<jsize>(c.utf8[i].size()),
                            reinterpret_cast<const jbyte*>(c.utf8[i].data()));
      e->SetObjectArrayElement(in, static_cast<jsize>(i), item);
      e->DeleteLocalRef(item);
    }
    auto out = static_cast<jobjectArray>(e->CallStaticObjectMethod(probe, make, in));
    ASSERT_FALSE(jvm::expectNoException(e, "stringArray"));
    ASSERT_NE(out, nullptr);
    std::vector<std::u16string> got;
    for (jsize i = 0; i < e->GetArrayLength(out); ++i) {
      auto s = static_cast<jstring>(e->GetObjectArrayElement(out, i));
      got.push_back(s != nullptr ? units(e, s) : u"(null)");
      e->DeleteLocalRef(s);
    }
    EXPECT_EQ(got, c.utf16);
    e->DeleteLocalRef(out);
    e->DeleteLocalRef(in);
  }
  e->DeleteLocalRef(bytesClass);
}

TEST_F(JniHelperTest, IllFormedTextGivesEmptyStringAndFailure) {
  jmethodID toJava = staticMethod("utf8ToJstring", "([B[Z)Ljava/lang/String;");
  jmethodID toNative = staticMethod("jstringToUtf8", "(Ljava/lang/String;[Z)[B");
  // Over-long NUL, a stray continuation byte, a truncated 3-byte form, an encoded surrogate.
  for (const std::string& bad : {std::string("x\xC0\x80"), std::string("\x80"),
                                 std::string("ab\xE4\xB8"), std::string("\xED\xA0\x80")}) {
    jbooleanArray ok = e->NewBooleanArray(1);
    jboolean preset = JNI_TRUE;
    e->SetBooleanArrayRegion(ok, 0, 1, &preset);
    jbyteArray in = e->NewByteArray(static_cast<jsize>(bad.size()));
    e->SetByteArrayRegion(in, 0, static_cast<jsize>(bad.size()), reinterpret_cast<const jbyte*>(bad.data()));
    auto made = static_cast<jstring>(e->CallStaticObjectMethod(probe, toJava, in, ok));
    ASSERT_FALSE(jvm::expectNoException(e, "utf8ToJstring"));
    ASSERT_NE(made, nullptr) << "an empty Java string, never null";
    EXPECT_EQ(e->GetStringLength(made), 0);
    jboolean flag = JNI_TRUE;
    e->GetBooleanArrayRegion(ok, 0, 1, &flag);
    EXPECT_FALSE(flag);
    e->DeleteLocalRef(made);
    e->DeleteLocalRef(in);
    e->DeleteLocalRef(ok);
  }
  for (const std::u16string& bad : {std::u16string{0x61, 0xDC00}, std::u16string{0x61, 0xD83D}}) {
    jbooleanArray ok = e->NewBooleanArray(1);
    jstring given = javaString(e, bad);
    auto back = static_cast<jbyteArray>(e->CallStaticObjectMethod(probe, toNative, given, ok));
    ASSERT_FALSE(jvm::expectNoException(e, "jstringToUtf8"));
    EXPECT_EQ(e->GetArrayLength(back), 0);
    jboolean flag = JNI_TRUE;
    e->GetBooleanArrayRegion(ok, 0, 1, &flag);
    EXPECT_FALSE(flag);
    e->DeleteLocalRef(back);
    e->DeleteLocalRef(given);
    e->DeleteLocalRef(ok);
  }
}

TEST_F(JniHelperTest, NullJavaStringReadsAsEmptyAndLeavesTheFlag) {
  jmethodID toNative = staticMethod("jstringToUtf8", "(Ljava/lang/String;[Z)[B");
  jbooleanArray ok = e->NewBooleanArray(1);
  jboolean preset = JNI_TRUE;
  e->SetBooleanArrayRegion(ok, 0, 1, &preset);
  auto back = static_cast<jbyteArray>(e->CallStaticObjectMethod(probe, toNative, nullptr, ok));
  ASSERT_FALSE(jvm::expectNoException(e, "jstringToUtf8"));
  EXPECT_EQ(e->GetArrayLength(back), 0);
  jboolean flag = JNI_FALSE;
  e->GetBooleanArrayRegion(ok, 0, 1, &flag);
  EXPECT_TRUE(flag);
  e->DeleteLocalRef(back);
  e->DeleteLocalRef(ok);
}

TEST_F(JniHelperTest, FindClassGoesThroughTheHostLoaderAndLeavesNoException) {
  jmethodID find = staticMethod("findClass", "(Ljava/lang/String;)Z");
  struct Case {
    const char* name;
    bool found;
  };
  for (const Case& c : {Case{"com/vantri/game/LoopModelJNI", true},
                        Case{"com/vantri/game/desktop/UiThread", true},
                        Case{"android/os/Looper", true},
                        Case{"com/vantri/game/NoSuchClass", false}}) {
    LogRecord::clear();
    jstring name = e->NewStringUTF(c.name);
    jboolean found = e->CallStaticBooleanMethod(probe, find, name);
    EXPECT_FALSE(jvm::expectNoException(e, c.name));
    EXPECT_EQ(static_cast<bool>(found), c.found) << c.name;
    EXPECT_EQ(LogRecord::contains(ANDROID_LOG_ERROR, "JniHelper",
                                  std::string("_ClassLoaderObj failed to find class of ") + c.name),
              !c.found);
    e->DeleteLocalRef(name);
  }
}

TEST_F(JniHelperTest, MethodLookUpsFillTheRecordOrLeaveItAlone) {
  jmethodID lookUp = staticMethod("lookUpMethod",
                                  "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)I");
  struct Case {
    const char* cls;
    const char* method;
    const char* sig;
    bool isStatic;
    int expected;
    const char* logged;  // nullptr: nothing
  };
  const std::vector<Case> cases = {
      {"com/vantri/game/LoopModelJNI", "_jniPostDelay", "(IJ)V", false, 1, nullptr},
      {"com/vantri/game/VantriGameCoreHandleImpl", "NativeGetFeatures", "()[Ljava/lang/String;", true, 1,
       nullptr},
      {"com/vantri/game/LoopModelJNI", "_noSuchMethod", "()V", false, 0,
       "Failed to find method id of _noSuchMethod"},
      {"com/vantri/game/LoopModelJNI", "_jniPostDelay", "(I)V", false, 0,
       "Failed to find method id of _jniPostDelay"},
      {"com/vantri/game/VantriGameCoreHandleImpl", "Missing", "()V", true, 0,
       "Failed to find static method id of Missing"},
      {"com/vantri/game/Missing", "x", "()V", false, 0,
       "_ClassLoaderObj failed to find class of com/vantri/game/Missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + "." + c.method + c.sig);
    LogRecord::clear();
    jstring cls = e->NewStringUTF(c.cls);
    jstring method = e->NewStringUTF(c.method);
    jstring sig = e->NewStringUTF(c.sig);
    jint r = e->CallStaticIntMethod(probe, lookUp, cls, method, sig, c.isStatic ? JNI_TRUE : JNI_FALSE);
    EXPECT_FALSE(jvm::expectNoException(e, "lookUpMethod"));
    EXPECT_EQ(r, c.expected);
    if (c.logged != nullptr) {
      EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "JniHelper", c.logged));
    } else {
      EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "JniHelper", ""), 0u);
    }
    e->DeleteLocalRef(cls);
    e->DeleteLocalRef(method);
    e->DeleteLocalRef(sig);
  }
}

TEST_F(JniHelperTest, SystemThreadIsAttachedOnceAndDetachedAtItsEnd) {
  jmethodID run = staticMethod("endedSystemThread", "()Ljava/lang/Thread;");
  jobject thread = e->CallStaticObjectMethod(probe, run);
  ASSERT_FALSE(jvm::expectNoException(e, "endedSystemThread"));
  ASSERT_NE(thread, nullptr) << "the second getEnv must return the cached environment";
  jclass threadClass = e->FindClass("java/lang/Thread");
  jmethodID isAlive = e->GetMethodID(threadClass, "isAlive", "()Z");
  jboolean alive = e->CallBooleanMethod(thread, isAlive);
  EXPECT_FALSE(jvm::expectNoException(e, "isAlive"));
  EXPECT_FALSE(alive) << "an ended thread must be detached";
  e->DeleteLocalRef(threadClass);
  e->DeleteLocalRef(thread);
}

}  // namespace

namespace {

// The JNI road into the parser: a real String[] with a null element, non-ASCII text and a
// second parse.
TEST_F(JniHelperTest, LaunchOptionsFromAJavaArray) {
  jmethodID parse = staticMethod("parseLaunchOptions",
                                 "([Ljava/lang/String;[Ljava/lang/String;)Ljava/lang/String;");
  jobjectArray first = jvm::stringArray(
      e, {"_rt_game_env_app_id", "wx\xC3\xA9", "", "_rt_game_env_display_refresh_rate", "60",
          "_rt_game_env_entry_script_paths", "game.js", "_rt_game_env_user_id", "u1", nullptr,
          "_rt_game_env_core_version", "never"});
  jobjectArray second = jvm::stringArray(e, {"_rt_game_env_entry_script_paths", "game.js"});
  auto dumped = static_cast<jstring>(e->CallStaticObjectMethod(probe, parse, first, second));
  ASSERT_FALSE(jvm::expectNoException(e, "parseLaunchOptions"));
  std::string text = jvm::toStdString(e, dumped);
  EXPECT_NE(text.find("\nappId=wx\xC3\xA9\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nuserId=u1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ndisplayRefreshRate=0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nentryScripts=game.js\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ncoreVersion=\n"), std::string::npos) << text;
  e->DeleteLocalRef(dumped);
  e->DeleteLocalRef(first);
  e->DeleteLocalRef(second);
}

}  // namespace

namespace {

// The method tables, the one road of the host modules' Java calls: what a look-up keeps and
// reports, and what a call through the table does with the host's exception.
constexpr const char* kTarget = "com/vantri/game/testing/MethodTableTarget";

// The elements of a Java int[], which is deleted.
std::vector<jint> ints(JNIEnv* e, jintArray a) {
  std::vector<jint> out(a != nullptr ? static_cast<size_t>(e->GetArrayLength(a)) : 0);
  if (!out.empty()) e->GetIntArrayRegion(a, 0, static_cast<jsize>(out.size()), out.data());
  if (a != nullptr) e->DeleteLocalRef(a);
  return out;
}

std::string notFound(const char* method, const char* signature) {
  return std::string("Failed to find static java method. Class name: ") + kTarget + ", method name: " + method +
         ", signature: " + signature;
}

TEST_F(JniHelperTest, AMethodTableLookUpKeepsWhatItFindsAndReportsOnlyTheRequiredMissingOnes) {
  struct Case {
    const char* name;
    bool allOrNone;
    std::vector<jint> expected;  // ready, then _add _total _name _absent _maybe _refuse
  };
  const std::vector<Case> cases = {
      {"each row on its own", false, {1, 1, 1, 1, 0, 0, 1}},
      {"all or none", true, {0, 0, 0, 0, 0, 0, 0}},
  };
  jmethodID lookUp = staticMethod("methodTableLookUp", "(Z)[I");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogRecord::clear();
    auto result = static_cast<jintArray>(e->CallStaticObjectMethod(probe, lookUp, c.allOrNone ? JNI_TRUE : JNI_FALSE));
    ASSERT_FALSE(jvm::expectNoException(e, "methodTableLookUp"));
    EXPECT_EQ(ints(e, result), c.expected);
    // The missing method: its exception, then the not-found line; the optional one: nothing.
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "JniHelper",
                                    "Java exception after _absent: java.lang.NoSuchMethodError"));
    EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "JniHelper", notFound("_absent", "()V")), 1u);
    EXPECT_EQ(LogRecord::count(-1, "", "_maybe"), 0u);
    EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "JniHelper", ""), 2u);
  }
}

TEST_F(JniHelperTest, MethodTableCallsGoThroughAndAHostExceptionIsLoggedUnderTheReportNameAndCleared) {
  jclass targetClass = jvm::findClass(e, kTarget);
  jobject target = e->NewObject(targetClass, e->GetMethodID(targetClass, "<init>", "()V"));
  ASSERT_NE(target, nullptr);
  LogRecord::clear();
  jmethodID calls = staticMethod("methodTableCalls", "(Lcom/vantri/game/testing/MethodTableTarget;)[I");
  auto result = static_cast<jintArray>(e->CallStaticObjectMethod(probe, calls, target));
  ASSERT_FALSE(jvm::expectNoException(e, "methodTableCalls"));
  // _add twice, _total 10, _name "target", _refuse did not go through.
  EXPECT_EQ(ints(e, result), (std::vector<jint>{1, 10, 1, 0}));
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
