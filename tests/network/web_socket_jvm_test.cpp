// WebSocket through the real host class (com.vantri.game.websocket.WebSocket over the JDK's
// java.net.http.WebSocket) in a game driven from Java, against the tests' python3-websockets
// server on 127.0.0.1, with -Xcheck:jni watching every call: a stopped game's suspension, and
// the host's reports after a connection or its engine is gone.
#include <android/log.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/common/script_server.h"
#include "support/jvm/game_test.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::LogRecord;

namespace {

constexpr const char* kGameJs = R"JS(
var log = [], kept = [];
function ws(tag, url) {
  var s = new WebSocket(url);
  s.onopen = function () { log.push(tag + ':open'); };
  s.onmessage = function (e) { log.push(tag + ':message ' + e.data); };
  s.onerror = function (e) { log.push(tag + ':error ' + e.errorMessage); };
  s.onclose = function (e) { log.push(tag + ':close ' + e.code); };
  kept.push(s);
  return s;
}
)JS";

class WebSocketJniTest : public jvm::GameTest {
 protected:
  void SetUp() override {
    jvm::GameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(server.ok());
    base = "ws://127.0.0.1:" + server.port();
    ASSERT_TRUE(makeGame("ws-jvm", kGameJs));
    LogRecord::clear();
    for (const char* s : {"construct", "create", "start", "play"}) ASSERT_TRUE(step(s)) << s;
  }
  jclass probe() { return jvm::findClass(e, "com/vantri/game/testing/Probe"); }
  jlong handleOf(jlong id) {
    jclass p = probe();
    jlong h = e->CallStaticLongMethod(p, e->GetStaticMethodID(p, "webSocketHandle", "(JJ)J"), driver.handle(), id);
    jvm::expectNoException(e, "webSocketHandle");
    e->DeleteLocalRef(p);
    return h;
  }
  jlong routes() {
    jclass p = probe();
    jlong n = e->CallStaticLongMethod(p, e->GetStaticMethodID(p, "webSocketRoutes", "()J"));
    jvm::expectNoException(e, "webSocketRoutes");
    e->DeleteLocalRef(p);
    return n;
  }
  // Every report the host class can make, for connection `id` under `handle`, as its threads do.
  void reportAll(jlong id, jlong handle) {
    jclass cls = jvm::findClass(e, "com/vantri/game/websocket/WebSocket");
    jstring text = e->NewStringUTF("late");
    jbyteArray bytes = e->NewByteArray(3);
    auto call = [&](const char* name, const char* sig, auto... args) {
      jmethodID m = e->GetStaticMethodID(cls, name, sig);
      if (jvm::expectNoException(e, name)) return;
      e->CallStaticVoidMethod(cls, m, args...);
      jvm::expectNoException(e, name);
    };
    call("nativeOnOpen", "(Ljava/lang/String;Ljava/lang/String;JJ)V", text, text, id, handle);
    call("nativeOnStringMessage", "(Ljava/lang/String;JJ)V", text, id, handle);
    call("nativeOnBinaryMessage", "([BJJ)V", bytes, id, handle);
    call("nativeOnError", "(Ljava/lang/String;JJ)V", text, id, handle);
    call("nativeOnClosed", "(ILjava/lang/String;JJ)V", static_cast<jint>(4000), text, id, handle);
    e->DeleteLocalRef(bytes);
    e->DeleteLocalRef(text);
    e->DeleteLocalRef(cls);
  }

  vantri_test::ScriptServer server{VANTRI_SOURCE_DIR "/tests/network/server/ws_test_server.py"};
  std::string base;
};

TEST_F(WebSocketJniTest, AStoppedGamesSuspensionClosesEveryConnectionAndReportsFailInterrupted) {
  eval("ws('a', '" + base + "/record/a'), ws('b', '" + base + "/record/b'), 0");
  evalUntil("kept.map(function (s) { return s.readyState; }).join()", "1,1");
  ASSERT_TRUE(step("stop"));
  advanceClock(6 * jvm::kSecondNs);  // past the suspend deadline: the next loop turn suspends
  eval("0");
  for (int i = 0; i < 500 && !LogRecord::contains(ANDROID_LOG_INFO, "rt_game_system", "game thread will suspend");
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(LogRecord::contains(ANDROID_LOG_INFO, "rt_game_system", "game thread will suspend"));
  ASSERT_TRUE(step("start"));
  evalUntil("log.length", "6");
  EXPECT_EQ(eval("log.slice(0, 2).sort() + ' ' + log.slice(2, 4).sort() + ' ' + log.slice(4, 6).sort()"),
            "a:open,b:open a:error fail interrupted,b:error fail interrupted a:close 1000,b:close 1000")
      << "in any order of the connections: the opens, the errors at the suspension, the closes";
  eval("q = ws('q', '" + base + "/query/a'), 0");
  evalUntil("log.length", "8");
  EXPECT_EQ(eval("log[7]"), "q:message {\"code\": 1000, \"reason\": \"\", \"messages\": 0}");
}

TEST_F(WebSocketJniTest, ReportsAfterTheConnectionOrItsEngineIsGoneReachNothing) {
  eval("s = ws('s', '" + base + "/echo'), t = ws('t', '" + base + "/echo'), 0");
  evalUntil("s.readyState + ' ' + t.readyState", "1 1");
  jlong s = handleOf(0);
  jlong t = handleOf(1);
  ASSERT_NE(s, 0);
  ASSERT_NE(t, 0);
  EXPECT_EQ(routes(), 2);
  eval("s.close(), 0");
  evalUntil("log.length", "3");
  EXPECT_EQ(routes(), 1) << "the closed connection is gone";
  reportAll(0, s);  // its number after _removeHandler
  reportAll(1, s);  // another connection's id with that number
  reportAll(1, 0);  // no number
  reportAll(1, t + 1000);
  EXPECT_EQ(eval("log.slice().sort().join()"), "s:close 1000,s:open,t:open") << "nothing reached the script";

  endGame();  // t is still open: the engine's clean-up closes it
  EXPECT_EQ(routes(), 0);
  reportAll(1, t);  // its number after the engine went
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", ""));
}

}  // namespace
