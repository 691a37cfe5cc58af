// The HTTP client through the real host module (com.vantri.game.ModuleHttpClientJNI over the
// JDK's HttpClient) in a game driven from Java, against the tests' server on 127.0.0.1, with
// -Xcheck:jni watching every call.
#include <android/log.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "network/http_test_server.h"
#include "support/jvm/game_test.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::LogRecord;

namespace {

// Drives script XMLHttpRequests inside a live game and compares what the script saw with what the
// Java host still holds. The fixture starts the server, makes the game from this script and
// attaches a ModuleHttpClientJNI to it between the game's lifecycle steps. Tests then issue
// requests with eval() and wait on script state with evalUntil(). Each handler that runs adds "tag
// event" to seen, and once ending is set it throws as well, so a late event becomes an error that
// can be found in the log.
constexpr const char* kGameJs = R"JS(
var seen = [], ending = false;
function watch(x, tag) {
  ['onreadystatechange', 'onloadstart', 'onprogress', 'onload', 'onerror', 'onabort', 'ontimeout', 'onloadend']
    .forEach(function (n) {
      x[n] = function () {
        seen.push(tag + ' ' + n);
        if (ending) throw new Error('event after the end: ' + tag + ' ' + n);
      };
    });
  return x;
}
function send(tag, method, url, body, headers) {
  var x = watch(new XMLHttpRequest(), tag);
  x.open(method, url);
  (headers || []).forEach(function (h) { x.setRequestHeader(h[0], h[1]); });
  x.send(body);
  return x;
}
)JS";

class HttpClientJniTest : public jvm::GameTest {
 protected:
  void SetUp() override {
    jvm::GameTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so without this
    // check the rest would run with no game environment.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(makeGame("http-jvm", kGameJs));
    // Cleared before the game exists, so a later search of the log finds only records of this
    // test's game.
    LogRecord::clear();
    ASSERT_TRUE(step("construct"));
    jclass cls = jvm::findClass(e, "com/vantri/game/ModuleHttpClientJNI");
    // The constructor takes the native handle as a Java long, read here after the construct step.
    jobject local = e->NewObject(cls, e->GetMethodID(cls, "<init>", "(J)V"), driver.handle());
    ASSERT_FALSE(jvm::expectNoException(e, "new ModuleHttpClientJNI"));
    // A local reference lasts only for the current native frame; the global one keeps the module
    // usable from SetUp through the test to TearDown.
    module = e->NewGlobalRef(local);
    e->DeleteLocalRef(local);
    e->DeleteLocalRef(cls);
    call("create");
    ASSERT_TRUE(step("create"));
    ASSERT_TRUE(step("start"));
    ASSERT_TRUE(step("play"));
  }
  void TearDown() override {
    // endGame() calls the module's destroy, so it must run before the global reference is deleted,
    // and both need the JNI environment that the base class tears down last.
    if (gameMade()) endGame();
    if (module != nullptr) e->DeleteGlobalRef(module);
    jvm::GameTest::TearDown();
  }
  // Finds the method by name with the signature ()V, so it serves only methods without arguments
  // or result. The exception is checked straight after the call because JNI permits very few calls
  // while one is pending.
  void call(const char* method) {
    jclass cls = e->GetObjectClass(module);
    e->CallVoidMethod(module, e->GetMethodID(cls, method, "()V"));
    jvm::expectNoException(e, method);
    e->DeleteLocalRef(cls);
  }
  int transfersInFlight() {
    jclass cls = e->GetObjectClass(module);
    int n = e->CallIntMethod(module, e->GetMethodID(cls, "transfersInFlight", "()I"));
    jvm::expectNoException(e, "transfersInFlight");
    e->DeleteLocalRef(cls);
    return n;
  }
  // Stops, destroys (until the final report) and destructs the game, the host module between.
  void endGame() override {
    step("stop");
    step("destroy");
    // The module may be destroyed only after the game has reported state 0, which can come later
    // than the destroy step returns.
    driver.waitForEvent("state 0");
    call("destroy");
    step("destruct");
  }
  // {requests the host holds, request records alive}
  std::vector<jlong> liveRequests() {
    jclass probe = jvm::findClass(e, "com/vantri/game/testing/Probe");
    auto arr =
        static_cast<jlongArray>(e->CallStaticObjectMethod(probe, e->GetStaticMethodID(probe, "httpRequests", "()[J")));
    jvm::expectNoException(e, "httpRequests");
    // Sized up front because GetLongArrayRegion writes into existing storage.
    std::vector<jlong> out(2);
    e->GetLongArrayRegion(arr, 0, 2, out.data());
    e->DeleteLocalRef(arr);
    e->DeleteLocalRef(probe);
    return out;
  }

  vantri_test::HttpTestServer server;
  jobject module = nullptr;
};

TEST_F(HttpClientJniTest, RequestsCarryTheirHeadersAndBodiesThroughTheHost) {
  // The script names have no var, so they become globals that later eval() calls can reach, and
  // the closing 0 makes the result a plain number instead of a request object. The body 0, 1, 255
  // holds a NUL and a byte that is invalid in UTF-8, so handling it as text would show.
  eval("post = send('post', 'POST', '" + server.url("/echo") +
       "', new Uint8Array([0, 1, 255]), [['X-Two', 'a'], ['X-Two', 'b']]),"
       " bare = send('bare', 'GET', '" +
       server.url("/echo") + "'), 0");
  evalUntil("post.readyState + ' ' + bare.readyState", "4 4");
  // The echoed body is in hexadecimal, 0001ff for the three bytes, and the two X-Two values arrive
  // joined under one name.
  EXPECT_EQ(eval("(function (r) { return r.method + ' ' + r.body + ' ' + r.headers['x-two']; "
                 "})(JSON.parse(post.responseText))"),
            "POST 0001ff a,b");
  EXPECT_EQ(eval("(function (r) { return r.method + ' [' + r.body + '] ' + bare.status + ' ' +"
                 " bare.getResponseHeader('content-type'); })(JSON.parse(bare.responseText))"),
            "GET [] 200 application/json");
  EXPECT_EQ(transfersInFlight(), 0);
}

TEST_F(HttpClientJniTest, AGameThatEndsWithRequestsInFlightSeesNoEventAndTheyAreFreed) {
  eval("a = send('a', 'GET', '" + server.url("/stall") + "'), b = send('b', 'GET', '" + server.url("/slow?ms=20000") +
       "'), c = send('c', 'GET', '" + server.url("/stall") + "'), 0");
  // Progress on a and c shows that their responses have begun, so the game ends in the middle of a
  // transfer and not before it.
  evalUntil("seen.indexOf('a onprogress') >= 0 && seen.indexOf('c onprogress') >= 0", "true");
  // The operands run left to right: abort() fires c's own events first, and only then does ending
  // make further events throw.
  eval("c.abort(), ending = true, seen.length");  // c: detached; the host ends it at once
  std::vector<jlong> during = liveRequests();
  EXPECT_EQ(during[0], 2) << "a and b are still with the host";
  endGame();
  std::vector<jlong> after;
  // The ends may arrive after endGame() returns, so this polls for up to 500 times 10 ms, about
  // five seconds.
  for (int i = 0; i < 500; ++i) {
    after = liveRequests();
    if (after[0] == 0 && after[1] == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(after, (std::vector<jlong>{0, 0})) << "every request ended by the host and freed";
  EXPECT_EQ(transfersInFlight(), 0);
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "event after the end"));
}

// The host passes request numbers back: numbers never given out, or ended, reach nothing.
TEST_F(HttpClientJniTest, UnknownRequestNumbersReachNothing) {
  // One request runs to its end first, so the reports below arrive when a number has been used up.
  eval("x = send('x', 'GET', '" + server.url("/text") + "'), 0");
  evalUntil("x.readyState", "4");
  jclass cls = e->GetObjectClass(module);
  jmethodID start =
      e->GetMethodID(cls, "nativeOnResponseStart", "(JJLjava/lang/String;ILjava/lang/String;[Ljava/lang/String;)V");
  jmethodID progress = e->GetMethodID(cls, "nativeOnResponseProgress", "(JJJJ)V");
  jmethodID content = e->GetMethodID(cls, "nativeOnResponseContent", "(JJ[B)V");
  jmethodID failure = e->GetMethodID(cls, "nativeOnResponseFailure", "(JJILjava/lang/String;I)V");
  jstring url = e->NewStringUTF("http://127.0.0.1:9/");
  // Three strings make one pair, A and 1, and a last name without a value.
  jobjectArray headers = jvm::stringArray(e, {"A", "1", "B"});
  jbyteArray body = e->NewByteArray(3);
  // A small number, the largest signed 32-bit value, a negative one and a large arbitrary one.
  for (jlong request : {jlong(1), jlong(0x7fffffff), jlong(-1), jlong(123456789)}) {
    e->CallVoidMethod(module, start, driver.handle(), request, url, 200, url, headers);
    jvm::expectNoException(e, "nativeOnResponseStart");
    e->CallVoidMethod(module, progress, driver.handle(), request, jlong(1), jlong(-5));
    jvm::expectNoException(e, "nativeOnResponseProgress");
    e->CallVoidMethod(module, content, driver.handle(), request, body);
    jvm::expectNoException(e, "nativeOnResponseContent");
    e->CallVoidMethod(module, failure, driver.handle(), request, 0, url, 2);
    jvm::expectNoException(e, "nativeOnResponseFailure");
    // Here the game-system handle is unknown as well, and the body is null.
    e->CallVoidMethod(module, content, jlong(999999), request, nullptr);
    jvm::expectNoException(e, "nativeOnResponseContent (unknown game system)");
  }
  // A report that reached x would add a second onloadend; the eval also shows that the game still
  // runs script.
  EXPECT_EQ(eval("seen.filter(function (s) { return s === 'x onloadend'; }).length"), "1");
  // The casts give the braced list a single element type, which the loop could not deduce from
  // four different JNI pointer types.
  for (jobject o : {static_cast<jobject>(url), static_cast<jobject>(headers), static_cast<jobject>(body),
                    static_cast<jobject>(cls)}) {
    e->DeleteLocalRef(o);
  }
}

}  // namespace
