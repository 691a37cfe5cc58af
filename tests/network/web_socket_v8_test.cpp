// The script WebSocket inside a real game (RuntimeGame on its script thread, the bindings in
// their fixed order), over the Android connection with the host played by the test.
#include <android/log.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "android/WebSocketAndroid.h"
#include "network/WebSocketEventHandler.h"
#include "network/fake_web_socket_host.h"
#include "runtime/game_fixture.h"
#include "runtime/game_probe.h"
#include "runtime/message/MessageIds.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"
#include "vantri/platform/log_record.h"

namespace probe = vantri::game_probe;
using vantri::platform::LogRecord;
using vantri_test::FakeWebSocketHost;
using vantri_test::GameFixture;
using vantri_test::TestGame;

namespace {

// ws(args...) makes a kept socket whose events go to `log`; loose(args...) one that nothing keeps.
constexpr const char* kGameJs = R"JS(
var log = [], kept = [], ctors = 0;
function describe(d) {
  if (d instanceof ArrayBuffer) return 'buffer ' + Array.from(new Uint8Array(d)).join('.');
  return typeof d + ' ' + d;
}
function track(s, tag) {
  tag = tag === undefined ? '' : tag + ':';
  s.onopen = function (e) {
    log.push(tag + 'open ' + e.type + ' ' + (e.target === s) + ' ' + JSON.stringify(e.header, Object.keys(e.header).sort()) + ' ' + s.protocol + ' ' +
             s.readyState);
  };
  s.onmessage = function (e) { log.push(tag + 'message ' + describe(e.data)); };
  s.onerror = function (e) { log.push(tag + 'error ' + e.type + ' ' + e.errorMessage + ' ' + s.readyState); };
  s.onclose = function (e) {
    log.push(tag + 'close ' + e.type + ' ' + e.code + ' [' + e.reason + '] ' + (e.target === s) + ' ' + s.readyState);
  };
  return s;
}
function ws() {
  var s = track(Reflect.construct(WebSocket, Array.prototype.slice.call(arguments)), kept.length);
  kept.push(s);
  return s;
}
function loose() { Reflect.construct(WebSocket, Array.prototype.slice.call(arguments)); return 0; }
)JS";

// A test works at both ends of a socket: script goes in through eval, the host's side is driven
// and read through `host`, and the events the script saw are read back from its `log`. Host
// reports reach the script thread later, so a check on an event has to wait with evalUntil first.
class WebSocketScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::install();
    LogRecord::clear();
    // The files and env values have to be in place before start() makes the game. A script that
    // names no time-out gets the 900 set here, and a wss URL without a certificate gets the
    // default path.
    f.write("pkg/game.js", kGameJs);
    f.write("user/ca.pem", "-----BEGIN CERTIFICATE-----\n");
    f.env.certPathDefault = "/host/default-ca.pem";
    f.env.webSocketTimeout = 900;
    start();
  }
  // The game ends before the count, because a test may leave sockets open and their routes go with
  // the game. After a test that ended the game itself, the second reset does nothing.
  void TearDown() override {
    f.game.reset();
    EXPECT_EQ(WebSocketAndroid::liveRouteCount(), 0u);
  }
  void start() {
    game = f.makeGame();
    ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
    ASSERT_TRUE(game->changeState(GameSystem::PLAYING));
  }
  // Takes a single expression, which is why the scripts below chain their steps with commas. A
  // name assigned without var becomes a global, so a later eval still finds it.
  std::string eval(const std::string& expr) { return probe::ask(game, probe::kEval, expr); }
  std::string exec(const std::string& code) { return eval("(function () { " + code + "\n})()"); }
  // On failure the expression is evaluated once more for the message and the test carries on, so
  // expr should have no side effects.
  bool evalUntil(const std::string& expr, const std::string& want) {
    if (probe::askUntil(game, expr, want)) return true;
    ADD_FAILURE() << expr << " is " << eval(expr) << ", not " << want;
    return false;
  }
  std::string takeLog() { return eval("log.splice(0).join('|')"); }
  // n counts from 1 in the order of the connections, while the host's ids count from 0:
  // connection(2) has id 1. A failed wait marks the test as failed and returns a default
  // Connection.
  FakeWebSocketHost::Connection connection(size_t n) {
    FakeWebSocketHost::Connection c;
    EXPECT_TRUE(host.waitConnected(n, &c)) << "connection " << n;
    return c;
  }
  // Opens the n-th connection and waits for the script's open event.
  FakeWebSocketHost::Connection opened(size_t n) {
    // kept counts from 0, so opened(2) watches kept[1]. The two stay in step as long as each
    // earlier ws() reached the host: a refused URL takes a place in kept but makes no connection.
    FakeWebSocketHost::Connection c = connection(n);
    host.open(c, "");
    evalUntil("kept[" + std::to_string(n - 1) + "].readyState", "1");
    return c;
  }
  static bool logged(int priority, const char* tag, const std::string& text) {
    return LogRecord::contains(priority, tag, text.c_str());
  }
  static bool loggedError(const std::string& text) { return logged(ANDROID_LOG_ERROR, "jswrapper", text); }
  // The engine is looked up for the current thread, so this has to run on the script thread.
  // Pumping comes second so that tasks left by the collection can run as well.
  void collectGarbage() {
    probe::run(game, [] {
      se::ScriptEngine* e = se::ScriptEngine::forCurrentThread();
      e->collectGarbage();
      e->pumpTasks();
    });
  }

  FakeWebSocketHost host;
  GameFixture f;
  TestGame* game = nullptr;
};

TEST_F(WebSocketScriptTest, TwoConnectionsGetTheIdsZeroAndOneAndSendWhileConnectingCallsNoHostMethod) {
  EXPECT_EQ(eval("a = ws('ws://127.0.0.1:9/a'), b = ws('ws://127.0.0.1:9/b'), a.readyState + ' ' + b.readyState"),
            "0 0");
  EXPECT_EQ(connection(1).id, 0);
  EXPECT_EQ(connection(2).id, 1);
  EXPECT_EQ(connection(2).url, "ws://127.0.0.1:9/b");
  LogRecord::clear();
  eval("a.send(new ArrayBuffer(4)), a.send('x'), a.send(new Uint8Array(2)), 0");
  EXPECT_EQ(eval("a.bufferedAmount"), "0");
  // The one call is the read of bufferedAmount, which asks the host about socket 0. The three
  // sends left neither a call nor, as the next check shows, an error.
  EXPECT_EQ(host.takeCalls(), std::vector<std::string>{"0 buffered"});
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", ""));
  EXPECT_EQ(eval("[WebSocket.CONNECTING, WebSocket.OPEN, WebSocket.CLOSING, WebSocket.CLOSED].join()"), "0,1,2,3");
  EXPECT_EQ(eval("a.url + ' ' + a.URL + ' [' + a.protocol + '] [' + a.extensions + ']'"),
            "ws://127.0.0.1:9/a ws://127.0.0.1:9/a [] []");
}

TEST_F(WebSocketScriptTest, EventsCarryTheirFieldsAndTheCloseEventDetachesTheObject) {
  eval("s = ws('ws://127.0.0.1:9/', ['x', 'chat'])");
  FakeWebSocketHost::Connection c = connection(1);
  // The script gets these lines as an object, and s.extensions is taken from them. track() sorts
  // the keys before printing, so the expected text does not depend on their order.
  host.open(c, "chat", "Sec-WebSocket-Protocol: chat\nSec-WebSocket-Extensions: permessage-deflate\n");
  host.text(c, "h\xC3\xA9llo");
  host.binary(c, std::string("\x01\x00\xFF", 3));
  host.text(c, "");
  evalUntil("log.length", "4");
  EXPECT_EQ(
      takeLog(),
      "0:open open true {\"Sec-WebSocket-Extensions\":\"permessage-deflate\",\"Sec-WebSocket-Protocol\":\"chat\"} "
      "chat 1|0:message string h\xC3\xA9llo|0:message buffer 1.0.255|0:message string ");
  EXPECT_EQ(eval("s.extensions + ' ' + s.protocol"), "permessage-deflate chat");
  // 2^40 does not fit in 32 bits and is held at the largest unsigned value, 4294967295; plain
  // truncation would give 0.
  host.setBufferedAmount(int64_t{1} << 40);
  EXPECT_EQ(eval("s.bufferedAmount"), "4294967295");
  host.setBufferedAmount(77);
  EXPECT_EQ(eval("s.bufferedAmount"), "77");
  host.takeCalls();
  host.closed(c, 4001, "bye 4001");
  evalUntil("log.length", "1");
  EXPECT_EQ(takeLog(), "0:close close 4001 [bye 4001] true 3");
  // onclose could still read state 3, but from then on these properties give undefined, and send
  // and close do nothing. The host gets just the release, while url and protocol go on answering.
  EXPECT_EQ(eval("[s.readyState, s.bufferedAmount, s.extensions, s.send('x'), s.close()].map(String).join()"),
            "undefined,undefined,undefined,undefined,undefined");
  EXPECT_EQ(eval("s.url + ' ' + s.protocol"), "ws://127.0.0.1:9/ chat");
  EXPECT_EQ(host.takeCalls(), std::vector<std::string>{"0 release"});
  EXPECT_EQ(WebSocketAndroid::liveRouteCount(), 0u);
}

TEST_F(WebSocketScriptTest, AHostErrorIsAnErrorEventThenAClose1006) {
  eval("s = ws('ws://127.0.0.1:9/')");
  FakeWebSocketHost::Connection c = connection(1);
  // One host report gives two events. readyState is still 0 in onerror, as the socket never
  // opened, and 3 in onclose; 1006 is the WebSocket code for a connection that ended without a
  // close frame.
  host.error(c);
  evalUntil("log.length", "2");
  EXPECT_EQ(takeLog(), "0:error error CONNECTION_FAILURE 0|0:close close 1006 [] true 3");
}

// A URL that is no WebSocket URL never reaches the host: the connection fails as a refused one
// does, on a later loop turn (a close asked for meanwhile changes nothing of it).
TEST_F(WebSocketScriptTest, AURLThatIsNoWebSocketURLFailsAsARefusedConnectionWithoutTheHost) {
  // Nothing has failed inside the call yet: s stands at 0, close() has moved t to 2 and the log is
  // empty. That 2 shows again in t's onerror, but its close event below still carries 1006.
  EXPECT_EQ(eval("s = ws('file:///etc/passwd'), t = ws('http://127.0.0.1:9/'), t.close(), "
                 "s.send('x'), [s.readyState, t.readyState, s.bufferedAmount, log.length].join()"),
            "0,2,0,0");
  evalUntil("log.length", "4");
  EXPECT_EQ(takeLog(),
            "0:error error CONNECTION_FAILURE 0|0:close close 1006 [] true 3|"
            "1:error error CONNECTION_FAILURE 2|1:close close 1006 [] true 3");
  EXPECT_EQ(eval("String(s.readyState) + ' ' + s.url"), "undefined file:///etc/passwd");
  EXPECT_EQ(host.connections().size(), 0u);
  EXPECT_TRUE(host.takeCalls().empty());
}

TEST_F(WebSocketScriptTest, CloseSendsTheCodeAndReasonItIsGivenOrLogsWhyNot) {
  // A call without arguments closes with 1000 and an empty reason; a code with no reason, or a
  // null one, gives no_reason. Codes are converted first: '3001' becomes 3001, 4999.9 is cut to
  // 4999, null and undefined stand for 1000. 'abc' passes the type check and fails the range,
  // whereas {} fails on its type.
  struct Case {
    const char* args;
    const char* host;  // the close the host gets, empty: none
    const char* log;   // the message logged, empty: none
  } cases[] = {
      {"", "close 1000 ", ""},
      {"1000", "close 1000 no_reason", ""},
      {"3000, 'x'", "close 3000 x", ""},
      {"'3001'", "close 3001 no_reason", ""},
      {"4999.9, ''", "close 4999 ", ""},
      {"null", "close 1000 no_reason", ""},
      {"undefined, null", "close 1000 no_reason", ""},
      {"2000", "", "Failed to execute 'WebSocket.close': The code must be either 1000, or between 3000 and 4999"},
      {"5000, 'y'", "", "Failed to execute 'WebSocket.close': The code must be either 1000, or between 3000 and 4999"},
      {"'abc'", "", "Failed to execute 'WebSocket.close': The code must be either 1000, or between 3000 and 4999"},
      {"{}", "", "Failed to execute 'WebSocket.close': Value 'code' is not of type 'number'."},
      {"1000, 5", "", "Failed to execute 'WebSocket.close': Value 'reason' is not of type 'string'."},
  };
  size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    LogRecord::clear();
    eval("s = ws('ws://127.0.0.1:9/')");
    opened(++n);
    host.takeCalls();
    eval(std::string("s.close(") + c.args + "), s.readyState");
    std::vector<std::string> want;
    // Sockets of earlier rows stay with the host, so the ids go on rising: the third row has n = 3
    // and expects "2 close 3000 x". A refused close leaves the host without a call and the state
    // at 1.
    if (*c.host) want.push_back(std::to_string(n - 1) + " " + c.host);
    EXPECT_EQ(host.takeCalls(), want);
    EXPECT_EQ(eval("s.readyState"), *c.host ? "2" : "1");
    if (*c.log) {
      EXPECT_TRUE(loggedError(c.log));
      EXPECT_TRUE(loggedError("[ERROR] Failed to invoke _jsb_web_socket_close"));
    } else {
      EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", ""));
    }
  }
}

TEST_F(WebSocketScriptTest, SendTakesTextBuffersAndTheBytesAViewShows) {
  eval("s = ws('ws://127.0.0.1:9/')");
  opened(1);
  host.takeCalls();
  // Thirteen sends give ten calls: the DataView, {} and [1] are dropped without an error. A typed
  // array sends the bytes it covers, not its whole buffer: subarray(2, 5) gives 020304, and two
  // 16-bit elements from offset 4 give 04050607. Empty text and an empty buffer are still sent.
  eval(
      "whole = new Uint8Array([0, 1, 2, 3, 4, 5, 6, 7]), "
      "s.send('t\\u00e9xt'), s.send(1.5), s.send(true), s.send(null), s.send(undefined), s.send(''), "
      "s.send(whole.subarray(2, 5)), s.send(new Uint16Array(whole.buffer, 4, 2)), s.send(whole.buffer.slice(6)), "
      "s.send(new ArrayBuffer(0)), s.send(new DataView(whole.buffer)), s.send({}), s.send([1]), 0");
  EXPECT_EQ(host.takeCalls(),
            (std::vector<std::string>{"0 send t\xC3\xA9xt", "0 send 1.5", "0 send true", "0 send null",
                                      "0 send undefined", "0 send ", "0 send-binary 020304", "0 send-binary 04050607",
                                      "0 send-binary 0607", "0 send-binary "}));
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", ""));
  eval("s.send()");
  EXPECT_TRUE(loggedError("Failed to execute 'WebSocket.send': Least 1 arguments required, but only 0 present."));
  EXPECT_TRUE(host.takeCalls().empty());
}

TEST_F(WebSocketScriptTest, TheConstructorChecksItsArgumentsAndAlwaysCallsCtor) {
  // Replacing _ctor on the prototype lets the test count its calls; the count must rise by one for
  // each row, refused or not.
  eval("WebSocket.prototype._ctor = function () { ctors++; lastArgs = arguments.length; }");
  // `state` tells two kinds of refusal apart. After a bad URL the object starts at 0 and fails on
  // a later turn; after a bad protocol, certificate path or extension its readyState is undefined
  // from the start. Header names or values holding a CR, LF or NUL are refused with the same
  // message as a value that is no string.
  struct Case {
    const char* args;
    const char* state;  // readyState after construction
    const char* log;    // the message logged, empty: none
    bool invokeLine;    // followed by the "Failed to invoke" line
  } cases[] = {
      // A URL no connection can be made to: a connection that fails on a later turn, as a
      // refused one does (its events: tests/network/ws_run_test.sh).
      {"", "0", "Failed to execute 'WebSocket.construct': Least 1 arguments required, but only 0 present.", false},
      {"5", "0", "Failed to execute 'WebSocket.construct': Value 'url' is not of type 'string'.", false},
      {"'ws://'", "0", "Failed to execute 'WebSocket.construct': Value 'ws://' is invalid of argument 'url'.", false},
      {"'wss://'", "0", "Failed to execute 'WebSocket.construct': Value 'wss://' is invalid of argument 'url'.", false},
      {"'http://127.0.0.1:9/'", "0",
       "Failed to execute 'WebSocket.construct': Value 'http://127.0.0.1:9/' is invalid of argument 'url'.", false},
      {"'ws://a\\nb'", "0", "", false},  // the host refuses it later
      {"'ws://a'", "0", "", false},
      {"'WSS://127.0.0.1:9/'", "0", "", false},
      {"'ws://h', ['a', 7]", "undefined", "Error processing protocol object", true},
      {"'ws://h', [], 5", "undefined", "Error processing caFilePath", true},
      {"'ws://h', [], 'rt-user:/none.pem'", "undefined", "Error processing caFilePath", true},
      {"'ws://h', [], 'rt-user:/'", "undefined", "Error processing caFilePath", true},
      {"'ws://h', [], '/etc/hostname'", "undefined", "Error processing caFilePath", true},
      {"'ws://h', [], null, 'x'", "undefined",
       "Failed to execute 'WebSocket.construct': Value 'extensions' is not of type 'Object'.", false},
      {"'ws://h', [], null, {header: {'X-A': 1}}", "undefined",
       "Failed to execute 'WebSocket.construct': Value 'extension.header key or value' is not of type 'string'.",
       false},
      {"'ws://h', [], null, {header: {'X-A': 'a\\r\\nX-B: b'}}", "undefined",
       "Failed to execute 'WebSocket.construct': Value 'extension.header key or value' is not of type 'string'.",
       false},
      {"'ws://h', [], null, {header: {'X-A\\n': 'a'}}", "undefined",
       "Failed to execute 'WebSocket.construct': Value 'extension.header key or value' is not of type 'string'.",
       false},
      {"'ws://h', [], null, {header: {'X-A': 'a\\u0000'}}", "undefined",
       "Failed to execute 'WebSocket.construct': Value 'extension.header key or value' is not of type 'string'.",
       false},
  };
  int ctors = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    LogRecord::clear();
    EXPECT_EQ(eval(std::string("String(ws(") + c.args + ").readyState)"), c.state);
    EXPECT_EQ(eval("ctors"), std::to_string(++ctors));
    if (*c.log) {
      EXPECT_TRUE(loggedError(c.log));
    } else {
      EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", ""));
    }
    EXPECT_EQ(loggedError("[ERROR] Failed to invoke _jsb_web_socket_constructor"), c.invokeLine);
  }
  EXPECT_EQ(eval("ws('ws://h', 'p', undefined, undefined, 'extra'), lastArgs"), "5");
}

TEST_F(WebSocketScriptTest, TheHostGetsTheProtocolsCertificateHeadersFlagsAndTimeOut) {
  // A wss URL falls back to the default certificate, and '' and 'null' count as no path; a ws URL
  // gets none unless the script names one. Headers arrive as a flat list of name and value, X-A
  // first though given last, with Referer dropped in both spellings. The flags go by truthiness,
  // so {} is true and '' false. Time-outs of -1 and '5' are not taken, and the 900 applies.
  struct Case {
    const char* args;
    const char* protocols;
    std::string ca;
    std::vector<std::string> headers;
    bool tcpNoDelay, perMessageDeflate;
    int64_t timeout;
  } cases[] = {
      {"'ws://h'", "", "", {}, false, false, 900},
      {"'ws://h', 'superchat'", "superchat", "", {}, false, false, 900},
      {"'ws://h', ['a', 'b']", "a, b", "", {}, false, false, 900},
      {"'ws://h', {}", "", "", {}, false, false, 900},
      {"'wss://h'", "", "/host/default-ca.pem", {}, false, false, 900},
      {"'wss://h', [], ''", "", "/host/default-ca.pem", {}, false, false, 900},
      {"'wss://h', [], 'null'", "", "/host/default-ca.pem", {}, false, false, 900},
      {"'wss://h', [], 'rt-user:/ca.pem'", "", f.root + "/user/ca.pem", {}, false, false, 900},
      {"'ws://h', [], 'rt-user:/ca.pem'", "", f.root + "/user/ca.pem", {}, false, false, 900},
      {"'ws://h', [], null, {header: {Referer: 'r', 'X-B': 'b', 'X-A': 'a', REFERER: 'R'}}",
       "",
       "",
       {"X-A", "a", "X-B", "b"},
       false,
       false,
       900},
      {"'ws://h', [], null, {tcpNoDelay: 1, perMessageDeflate: 'yes', timeout: 250}", "", "", {}, true, true, 250},
      {"'ws://h', [], null, {tcpNoDelay: 0, perMessageDeflate: '', timeout: -1}", "", "", {}, false, false, 900},
      {"'ws://h', [], null, {tcpNoDelay: {}, perMessageDeflate: true, timeout: '5'}", "", "", {}, true, true, 900},
      {"'ws://h', [], null, {tcpNoDelay: null, perMessageDeflate: false}", "", "", {}, false, false, 900},
  };
  size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(eval(std::string("ws(") + c.args + ").readyState"), "0");
    FakeWebSocketHost::Connection got = connection(++n);
    EXPECT_EQ(got.protocols, c.protocols);
    EXPECT_EQ(got.caFilePath, c.ca);
    EXPECT_EQ(got.headers, c.headers);
    EXPECT_EQ(got.tcpNoDelay, c.tcpNoDelay);
    EXPECT_EQ(got.perMessageDeflate, c.perMessageDeflate);
    EXPECT_EQ(got.timeoutMs, c.timeout);
  }
}

TEST_F(WebSocketScriptTest, TheDefaultTimeOutComesFromTheConfigurationOrTheLaunchOption) {
  // A number in game.json wins over the launch option, so the first row gives 1500 and not 700.
  // The string "9" is not taken and leaves the option in force; with neither, -1 reaches the host
  // as it is.
  struct Case {
    const char* config;
    int64_t option;
    int64_t want;
  } cases[] = {{"{\"networkTimeout\": {\"connectSocket\": 1500}}", 700, 1500},
               {"{\"networkTimeout\": {\"connectSocket\": \"9\"}}", 700, 700},
               {"{}", -1, -1}};
  size_t n = host.connections().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    // Both values change while no game is alive, and the next game picks them up. The host
    // outlives the games, so n counts on across the rows.
    f.game.reset();
    f.write("pkg/game.json", c.config);
    f.env.webSocketTimeout = c.option;
    start();
    eval("ws('ws://h')");
    EXPECT_EQ(connection(++n).timeoutMs, c.want);
  }
}

TEST_F(WebSocketScriptTest, SuspensionClosesEveryConnectionAndReportsFailInterrupted) {
  eval("ws('ws://h/0'), ws('ws://h/1'), ws('ws://h/2')");
  FakeWebSocketHost::Connection a = opened(1);
  opened(2);
  connection(3);  // still connecting
  host.takeCalls();
  takeLog();
  LogRecord::clear();
  // Of the three values posted in this test, just 0 closes sockets. 2 is logged as unknown and 1
  // does nothing to them, yet suspendNotices() below lists all three.
  game->postMessage(1, Message(message_id::kSuspend, 2));
  game->postMessage(1, Message(message_id::kSuspend, 1));
  evalUntil("0", "0");
  EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "rt_jsb_web_socket", "case 2 not exist"));
  EXPECT_TRUE(host.takeCalls().empty());
  EXPECT_EQ(takeLog(), "");
  game->postMessage(1, Message(message_id::kSuspend, 0));
  evalUntil("log.length", "3");
  std::vector<std::string> calls = host.takeCalls();
  // The order among the sockets is not part of the check, so calls are sorted and events are
  // looked up one by one. Socket 2 was still connecting and is treated like the open ones.
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<std::string>{"0 close 1000 ", "1 close 1000 ", "2 close 1000 "}));
  std::string events = takeLog();
  for (const char* e :
       {"0:error error fail interrupted 2", "1:error error fail interrupted 2", "2:error error fail interrupted 2"}) {
    EXPECT_NE(events.find(e), std::string::npos) << events;
  }
  EXPECT_EQ(probe::suspendNotices(), (std::vector<int>{2, 1, 0}));
  host.closed(a, 1000, "");
  evalUntil("log.length", "1");
  EXPECT_EQ(takeLog(), "0:close close 1000 [] true 3");
}

TEST_F(WebSocketScriptTest, AMessageOfAnUnknownKindHasNoData) {
  eval("s = ws('ws://h')");
  opened(1);
  takeLog();
  // Posts straight to the handler, on the script thread, with a kind it does not know. The event
  // is still delivered, with data undefined, and the kind goes to the log.
  probe::run(game, [] {
    JSVM::Runtime* rt = JSVM::Runtime::fromEngine(se::ScriptEngine::forCurrentThread());
    rt->webSocket->handler->post(Message(_WebSocketEventHandler::kMessage, 5, 0, 0));
  });
  evalUntil("log.length", "1");
  EXPECT_EQ(takeLog(), "0:message undefined undefined");
  EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "rt_jsb_web_socket", "Invalid message type 5."));
}

TEST_F(WebSocketScriptTest, AnObjectNothingKeepsIsClosedByItsFinaliserUnlessRooted) {
  // Two sockets no script variable holds: id 0 was not stored, and r is set to null, which leaves
  // _root() to keep id 1.
  eval("loose('ws://h/0'), r = new WebSocket('ws://h/1'), r._root(), r.onopen = function () {}, r = null, 0");
  FakeWebSocketHost::Connection rooted = connection(2);
  host.takeCalls();
  std::vector<std::string> calls;
  // One collection need not run the finaliser, so it is repeated until both calls have come, at
  // most 50 times. The close has to come before the release.
  for (int i = 0; i < 50 && calls.size() < 2; ++i) {
    collectGarbage();
    for (const std::string& c : host.takeCalls()) calls.push_back(c);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"0 close 1000 ", "0 release"}));
  collectGarbage();
  EXPECT_TRUE(host.takeCalls().empty()) << "the rooted one stays";
  host.open(rooted, "");  // its onopen undoes the root
  evalUntil("0", "0");
  calls.clear();
  for (int i = 0; i < 50 && calls.size() < 2; ++i) {
    collectGarbage();
    for (const std::string& c : host.takeCalls()) calls.push_back(c);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"1 close 1000 ", "1 release"}));
  EXPECT_EQ(WebSocketAndroid::liveRouteCount(), 0u);
}

TEST_F(WebSocketScriptTest, TheGamesEndClosesWhatIsOpenAndNoEventFollows) {
  eval("ws('ws://h/0'), ws('ws://h/1'), ws('ws://h/2')");
  FakeWebSocketHost::Connection a = opened(1);
  connection(3);
  // Leaves the sockets in three states: 0 open, 1 already closing, 2 still connecting. With an
  // onclose that throws, a close event would be a script error and not a quiet call.
  eval("kept[1].close(3000, 'mine'), kept.forEach(function (s) { s.onclose = function () { throw 1; }; })");
  host.takeCalls();
  f.game.reset();
  // Read without waiting, so the game must have made its calls before reset() returns. Socket 1
  // gets a release but no second close, because the script's own close went out earlier.
  std::vector<std::string> calls = host.takeCalls();
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<std::string>{"0 close 1000 ", "0 release", "1 release", "2 close 1000 ", "2 release"}));
  EXPECT_EQ(WebSocketAndroid::liveRouteCount(), 0u);
  host.closed(a, 1000, "");  // late: reaches nothing
  host.text(a, "late");
}

}  // namespace
