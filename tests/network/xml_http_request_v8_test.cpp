// The script XMLHttpRequest inside a real game (RuntimeGame on its script thread, the bindings
// in their fixed order), over the Android HTTP client with the host played by the test.
#include <android/log.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "js-bindings/rt-xml-http-request/jsb_rt_xml_http_request.h"
#include "network/fake_http_host.h"
#include "runtime/game_fixture.h"
#include "runtime/game_probe.h"
#include "vantri/platform/log_record.h"

namespace probe = vantri::game_probe;
using vantri::platform::LogRecord;
using vantri_test::FakeHttpHost;
using vantri_test::GameFixture;
using vantri_test::TestGame;

namespace {

// The game's helpers: track(x) records every event of x into `log` (readyState with each
// readystatechange, loaded/total with each progress).
constexpr const char* kGameJs = R"JS(
var log = [];
function track(x, tag) {
  tag = tag ? tag + ':' : '';
  x.onreadystatechange = function () { log.push(tag + 'rs' + x.readyState); };
  x.onloadstart = function () { log.push(tag + 'loadstart'); };
  x.onprogress = function (e) { log.push(tag + 'progress ' + typeof e.loaded + ' ' + e.loaded + '/' + e.total); };
  x.onload = function () { log.push(tag + 'load'); };
  x.onerror = function () { log.push(tag + 'error'); };
  x.ontimeout = function () { log.push(tag + 'timeout'); };
  x.onabort = function () { log.push(tag + 'abort'); };
  x.onloadend = function () { log.push(tag + 'loadend'); };
  return x;
}
function get(url, type) {
  var x = track(new XMLHttpRequest());
  if (type !== undefined) x.responseType = type;
  x.open('GET', url);
  x.send();
  return x;
}
)JS";

// The script sends through a real XMLHttpRequest and the test answers as the host. The effect of a
// host report shows in the script a little later and has to be awaited, whereas events fired
// inside a script call are in `log` when eval returns.
class XMLHttpRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::install();
    LogRecord::clear();
    f.write("pkg/game.js", kGameJs);
    game = f.makeGame();
    ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
    ASSERT_TRUE(game->changeState(GameSystem::PLAYING));
  }
  void TearDown() override {
    // The order matters: the game goes first, then failAll ends what the host still holds, and
    // after that the counts can be zero, because a request may outlive the game until the host's
    // last report on it.
    f.game.reset();
    host.failAll();
    EXPECT_EQ(_HttpClientAndroid::liveRequestCount(), 0u);
    EXPECT_EQ(_HttpRequest::liveCount(), 0);
  }
  std::string eval(const std::string& expr) { return probe::ask(game, probe::kEval, expr); }
  // Statements (the probe evaluates one expression); globals are assigned without var.
  std::string exec(const std::string& code) { return eval("(function () { " + code + "\n})()"); }
  bool evalUntil(const std::string& expr, const std::string& want) {
    if (probe::askUntil(game, expr, want)) return true;
    ADD_FAILURE() << expr << " is " << eval(expr) << ", not " << want;
    return false;
  }
  // n counts sends from 1 over the whole test, across games too. A request that fails before it
  // reaches the host takes no number.
  FakeHttpHost::Sent sent(size_t n) {
    FakeHttpHost::Sent s;
    EXPECT_TRUE(host.waitSent(n, &s)) << "send " << n;
    return s;
  }
  std::string takeLog() { return eval("log.splice(0).join()"); }
  // Counts the request objects the game still has registered. It runs on the script thread because
  // the runtime is found through that thread's engine, and n may be captured by reference because
  // run() returns after the lambda is done.
  size_t liveObjects() {
    size_t n = 0;
    probe::run(game, [&] {
      JSVM::Runtime* rt = JSVM::Runtime::fromEngine(se::ScriptEngine::forCurrentThread());
      n = rt->xmlHttpRequest != nullptr ? rt->xmlHttpRequest->handler.requestsById().size() : 0;
    });
    return n;
  }
  static bool logged(int priority, const char* tag, const std::string& text) {
    return LogRecord::contains(priority, tag, text.c_str());
  }

  // Declared before f and so destroyed after it: a game still alive when f goes has its host to
  // the end.
  FakeHttpHost host;
  GameFixture f;
  // Borrowed from f, which owns the game; stale after f.game.reset() until it is assigned again.
  TestGame* game = nullptr;
};

TEST_F(XMLHttpRequestTest, ASuccessfulRequestGoesThroughEveryStateAndEventInOrder) {
  EXPECT_EQ(eval("x = get('http://127.0.0.1:9/a'), x.readyState + ' ' + x.status + ' [' + x.statusText + ']'"),
            "1 0 []");
  FakeHttpHost::Sent s = sent(1);
  EXPECT_EQ(s.method, "GET");
  EXPECT_EQ(s.url, "http://127.0.0.1:9/a");
  host.start(s);
  host.headers(s, 200, {"Content-Type", "text/plain"}, "http://127.0.0.1:9/final");
  host.progress(s, 2, 5);
  // The five are rs1, loadstart, rs2, rs3 and the first progress, so a 200 has led through states
  // 2 and 3 before any content is handed over.
  evalUntil("log.length", "5");
  host.progress(s, 5, 5);
  evalUntil("log.length", "6");
  host.content(s, "hello");
  evalUntil("x.readyState", "4");
  EXPECT_EQ(takeLog(), "rs1,loadstart,rs2,rs3,progress number 2/5,progress number 5/5,rs4,load,loadend");
  // statusText is the code and a blank, with no reason phrase. responseURL is the address given
  // with the headers, not the one opened, and responseXML is null, which join() writes as nothing
  // after the last bar.
  EXPECT_EQ(eval("[x.status, x.statusText, x.responseText, x.response, x.responseURL, x.responseXML].join('|')"),
            "200|200 |hello|hello|http://127.0.0.1:9/final|");
}

TEST_F(XMLHttpRequestTest, StatusOutsideTwoHundredsSkipsLoadingAndUnknownCodesAreLogged) {
  // A status outside 2xx goes from 2 straight to 4 but still ends in load, not in error. Logging
  // is a separate matter: 299 is inside the range and logged, 404 is outside it and not.
  struct Case {
    int status;
    const char* events;
    const char* text;
    bool logged;
  } cases[] = {{404, "rs1,loadstart,rs2,rs4,load,loadend", "404 ", false},
               {299, "rs1,loadstart,rs2,rs3,rs4,load,loadend", "299 ", true},
               {799, "rs1,loadstart,rs2,rs4,load,loadend", "799 ", true}};
  size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    LogRecord::clear();
    eval("x = get('http://127.0.0.1:9/s')");
    FakeHttpHost::Sent s = sent(++n);
    host.start(s);
    host.headers(s, c.status, {});
    host.content(s, "s");
    evalUntil("x.readyState", "4");
    EXPECT_EQ(takeLog(), c.events);
    EXPECT_EQ(eval("x.statusText"), c.text);
    EXPECT_EQ(logged(ANDROID_LOG_ERROR, "rt_xhr", "getHeader meet invalid response code " + std::to_string(c.status)),
              c.logged);
  }
}

TEST_F(XMLHttpRequestTest, ResponseFollowsTheResponseType) {
  // Valid JSON that is neither array nor object, such as 1, gives null just as unreadable JSON
  // does. An array buffer keeps its byte order mark, while text is decoded by it: FF FE 61 00 is
  // UTF-16 little-endian for one letter, hence length 1. The explicit lengths keep the NUL byte,
  // and the split literals stop the "a" from being read as part of the hex escape.
  struct Case {
    const char* type;
    std::string body;
    const char* expr;
    const char* want;
  } cases[] = {
      {"json", "[1,2]", "Array.isArray(x.response) + ' ' + x.response.join('+')", "true 1+2"},
      {"json", "{\"a\":1}", "x.response.a", "1"},
      {"json", "1", "x.response === null", "true"},
      {"json", "not json", "x.response === null", "true"},
      {"arraybuffer",
       std::string("\xEF\xBB\xBF"
                   "a",
                   4),
       "Array.from(new Uint8Array(x.response)).join()", "239,187,191,97"},
      {"arraybuffer", "", "x.response instanceof ArrayBuffer && x.response.byteLength", "0"},
      {"",
       std::string("\xFF\xFE"
                   "a\0",
                   4),
       "x.response + ' ' + x.responseText.length", "a 1"},
      {"text", "plain", "x.response", "plain"},
  };
  size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.body);
    eval(std::string("x = get('http://127.0.0.1:9/r', '") + c.type + "')");
    EXPECT_EQ(eval("x.response === null"), "true") << "before the end";
    host.respond(sent(++n), 200, {}, c.body);
    evalUntil("x.readyState", "4");
    EXPECT_EQ(eval(c.expr), c.want);
  }
  LogRecord::clear();
  // 'document' can be set without harm to the request itself, which still reaches state 4; the
  // error comes when response is read.
  eval("x = get('http://127.0.0.1:9/d', 'document')");
  host.respond(sent(++n), 200, {}, "<a/>");
  evalUntil("x.readyState", "4");
  EXPECT_EQ(eval("typeof x.response + ' ' + x.responseType"), "undefined undefined");
  EXPECT_TRUE(
      logged(ANDROID_LOG_ERROR, "jswrapper", "Failed to execute 'XMLHttpRequest.getResponse': Invalid response type!"));
  EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "jswrapper", "[ERROR] Failed to invoke _xhr_getResponse"));
}

TEST_F(XMLHttpRequestTest, BodiesGoOnlyWithPostAndPutAndAsGiven) {
  // Method names reach the host in capitals. A typed array sends the bytes it covers: the subarray
  // holds 0x403 alone, which is 03 04 in little-endian memory. A body for GET or DELETE, a number
  // or null is left out, and the request still goes.
  struct Case {
    const char* code;
    const char* method;
    std::string body;
  } cases[] = {
      {"x.open('POST', u); x.send('abc')", "POST", "abc"},
      {"x.open('post', u); x.send(new Uint8Array([1, 2, 3]))", "POST", "\x01\x02\x03"},
      {"x.open('PUT', u); x.send(new Uint16Array([0x201, 0x403]).subarray(1))", "PUT", "\x03\x04"},
      {"x.open('put', u); x.send(new Uint8Array([9, 8]).buffer)", "PUT", "\x09\x08"},
      {"x.open('GET', u); x.send('abc')", "GET", ""},
      {"x.open('DELETE', u); x.send('abc')", "DELETE", ""},
      {"x.open('POST', u); x.send(42)", "POST", ""},
      {"x.open('POST', u); x.send(null)", "POST", ""},
  };
  size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    exec(std::string("u = 'http://127.0.0.1:9/echo'; x = track(new XMLHttpRequest()); ") + c.code);
    FakeHttpHost::Sent s = sent(++n);
    EXPECT_EQ(s.method, c.method);
    EXPECT_EQ(s.body, c.body);
    host.respond(s, 200, {}, "");
    evalUntil("x.readyState", "4");
  }
  LogRecord::clear();
  // A plain object stops the send altogether, unlike the number above: the state stays at 1 and
  // the host's count at n. The global u is left over from the rows.
  EXPECT_EQ(eval("x = track(new XMLHttpRequest()), x.open('POST', u), log.length = 0, x.send({}), x.readyState"), "1");
  EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "jswrapper",
                     "Failed to execute 'XMLHttpRequest.send': Value is not of type 'TypedArray or ArrayBuffer'."));
  EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "jswrapper", "[ERROR] Failed to invoke _xhr_send"));
  EXPECT_EQ(host.sent().size(), n) << "nothing sent";
}

TEST_F(XMLHttpRequestTest, RequestHeadersJoinRepeatsAndRefuseWhatWouldBreakTheRequest) {
  LogRecord::clear();
  // Values given for one name are joined with a comma, and names are told apart by case, so X and
  // x stay two headers. The three bad calls add nothing and do not stop the request from going out
  // with the good ones.
  exec(
      "x = track(new XMLHttpRequest()); x.open('GET', 'http://127.0.0.1:9/h');"
      "x.setRequestHeader('X', '1'); x.setRequestHeader('X', 2); x.setRequestHeader('x', 'lower');"
      "x.setRequestHeader('Bad Name', 'v'); x.setRequestHeader('Split', 'v\\r\\nInjected: 1');"
      "x.setRequestHeader('Only'); x.send()");
  FakeHttpHost::Sent s = sent(1);
  std::vector<std::string> pairs;
  // The host's list is flat, name then value. Pairing and sorting make the check independent of
  // its order; capitals sort first, so X comes before x.
  for (size_t i = 0; i + 1 < s.headers.size(); i += 2) pairs.push_back(s.headers[i] + "=" + s.headers[i + 1]);
  std::sort(pairs.begin(), pairs.end());
  EXPECT_EQ(pairs, (std::vector<std::string>{"X=1,2", "x=lower"}));
  // The line break inside the refused value is logged as the text \x0D\x0A, which keeps the
  // message on one line.
  const char* lines[] = {
      "Failed to execute 'XMLHttpRequest.setRequestHeader': Value 'Bad Name' is invalid of argument 'name'.",
      "Failed to execute 'XMLHttpRequest.setRequestHeader': Value 'v\\x0D\\x0AInjected: 1' is invalid of argument "
      "'value'.",
      "Failed to execute 'XMLHttpRequest.setRequestHeader': Least 2 arguments required, but only 1 present.",
      "[ERROR] Failed to invoke _xhr_setRequestHeader",
  };
  for (const char* line : lines) EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "jswrapper", line)) << line;
  host.respond(s, 200, {}, "");
  evalUntil("x.readyState", "4");
}

TEST_F(XMLHttpRequestTest, ResponseHeadersAreFoundWhateverTheirCase) {
  EXPECT_EQ(eval("x = get('http://127.0.0.1:9/h'), JSON.stringify(x.getAllResponseHeaders()) + x.__mimeType"),
            "\"\"text");
  host.respond(sent(1), 200, {"Content-Type", "text/x-test; charset=utf-8", "X-Custom-Name", "Custom Value"}, "h");
  evalUntil("x.readyState", "4");
  // A missing header gives an empty string, not null, and __mimeType has moved from its first
  // value, text, to the whole Content-Type with its charset.
  EXPECT_EQ(eval("[x.getResponseHeader('Content-Type'), x.getResponseHeader('content-type'),"
                 " x.getResponseHeader('X-CUSTOM-NAME'), JSON.stringify(x.getResponseHeader('missing')),"
                 " x.__mimeType].join('|')"),
            "text/x-test; charset=utf-8|text/x-test; charset=utf-8|Custom Value|\"\"|text/x-test; charset=utf-8");
  // A line feed ends each header line, so split() leaves an empty last piece; sorted, it comes
  // first and gives the leading bar.
  EXPECT_EQ(eval("x.getAllResponseHeaders().split('\\n').sort().join('|')"),
            "|Content-Type: text/x-test; charset=utf-8|X-Custom-Name: Custom Value");
  EXPECT_EQ(eval("x.overrideMimeType('image/png'), x.__mimeType"), "image/png");
}

TEST_F(XMLHttpRequestTest, AnUnknownMethodIsLoggedAndTheSendFailsInsideTheCall) {
  LogRecord::clear();
  // 'Get' is not accepted, though 'post' and 'put' are. open() still returns true and moves to 1;
  // the failure comes in send(), which fires rs4, error and loadend before it returns, with no
  // loadstart.
  EXPECT_EQ(eval("x = track(new XMLHttpRequest()), x.open('Get', 'http://127.0.0.1:9/a')"), "true");
  EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "rt_xhr", "XMLHttpRequest.open receive unknown method: Get"));
  EXPECT_EQ(eval("x.send(), log.join() + ' ' + x.readyState"), "rs1,rs4,error,loadend 4");
  EXPECT_TRUE(host.sent().empty());
}

TEST_F(XMLHttpRequestTest, ArgumentErrorsAreLoggedAndChangeNothing) {
  struct Case {
    const char* expr;
    const char* want;
    const char* line;
  } cases[] = {
      {"typeof x.open('GET')", "undefined",
       "Failed to execute 'XMLHttpRequest.open': Least 2 arguments required, but only 1 present."},
      {"typeof x.open('', 'http://a/')", "undefined",
       "Failed to execute 'XMLHttpRequest.open': Value is not of type 'string'."},
      {"x.timeout = 7, x.timeout = '5', x.timeout", "7",
       "Failed to execute 'XMLHttpRequest.timeout': Value is not of type 'integer'."},
      {"x.responseType = 'JSON', x.responseType", "text",
       "Failed to execute 'XMLHttpRequest.responseType': Value 'JSON' is invalid of argument 'responseType'."},
      {"typeof x.getResponseHeader()", "undefined",
       "Failed to execute 'XMLHttpRequest.getResponseHeader': Least 1 arguments required, but only 0 present."},
      {"x.overrideMimeType(5), x.__mimeType", "text",
       "Failed to execute 'XMLHttpRequest.overrideMimeType': Value is not of type 'string'."},
      {"typeof x.withCredentials", "undefined", "XMLHttpRequest.withCredentials isn't implemented."},
  };
  // One object serves the whole table, so what a failed call left behind would show in later
  // checks: readyState is still 0 after both bad opens.
  eval("x = new XMLHttpRequest()");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    LogRecord::clear();
    EXPECT_EQ(eval(c.expr), c.want);
    // The withCredentials line is looked up at debug level, the others at error level. The
    // expression has to be tested as well, because other rows also want "undefined".
    bool debug = std::string(c.want) == "undefined" && std::string(c.expr).find("withCredentials") != std::string::npos;
    EXPECT_TRUE(logged(debug ? ANDROID_LOG_DEBUG : ANDROID_LOG_ERROR, "jswrapper", c.line));
  }
  EXPECT_EQ(eval("x.timeout = 2.9, x.timeout"), "2");
  EXPECT_EQ(eval("x.responseType = 'json', x.responseType = '', x.responseType"), "text");
  EXPECT_EQ(eval("x.readyState + ' ' + typeof XMLHttpRequest.DONE + ' ' + x.responseXML"), "0 undefined null");
  EXPECT_EQ(eval("x.open('GET', 'http://a/') + ' ' + x.open('GET', 'http://a/')"), "true false")
      << "open again before the request ends";
  EXPECT_EQ(eval("XMLHttpRequest.prototype.open.call({}, 'GET', 'u') === undefined"), "true") << "a foreign this";
}

TEST_F(XMLHttpRequestTest, FailuresEndInTheirOwnEventOnly) {
  // These failures go to 4 without passing 2 or 3 and fire one of timeout, abort and error, then
  // loadend. A failure with an empty message and kind 0 counts as an error.
  struct Case {
    const char* message;
    int kind;
    const char* events;
  } cases[] = {{"timeout", 1, "rs1,loadstart,rs4,timeout,loadend"},
               {"abort", 2, "rs1,loadstart,rs4,abort,loadend"},
               {"refused", 0, "rs1,loadstart,rs4,error,loadend"},
               {"", 0, "rs1,loadstart,rs4,error,loadend"}};
  size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    eval("x = get('http://127.0.0.1:9/f')");
    FakeHttpHost::Sent s = sent(++n);
    host.start(s);
    host.fail(s, c.message, c.kind);
    evalUntil("x.readyState", "4");
    EXPECT_EQ(takeLog(), c.events);
  }
}

TEST_F(XMLHttpRequestTest, AbortMidBodyEndsAtOnceAndTheHostsLaterReportsAreDropped) {
  eval("x = get('http://127.0.0.1:9/big')");
  FakeHttpHost::Sent s = sent(1);
  host.start(s);
  host.headers(s, 200, {});
  host.progress(s, 10, 100);
  evalUntil("log.length", "5");
  // abort() fires rs4, abort and loadend before it returns, then puts the state back to 0 without
  // an rs0. The log now has eight entries, and the check after the late reports must still find
  // eight.
  EXPECT_EQ(eval("x.abort(), log.join() + ' ' + x.readyState"),
            "rs1,loadstart,rs2,rs3,progress number 10/100,rs4,abort,loadend 0");
  // Waiting for the abort makes sure that the reports below really come after it.
  ASSERT_TRUE(host.waitAborted(1));
  host.progress(s, 20, 100);
  host.content(s, "late");
  EXPECT_EQ(eval("log.splice(0).length + ' ' + x.readyState"), "8 0");
  EXPECT_EQ(eval("x.abort(), log.length"), "0") << "nothing in flight";
  EXPECT_EQ(_HttpRequest::liveCount(), 0);
}

TEST_F(XMLHttpRequestTest, CallbacksMayStartTheNextRequest) {
  // The 'again' mark lets onload start a second request just once; when /3 loads, the mark is
  // already there and the chain ends.
  exec(
      "x = track(new XMLHttpRequest()); x.onload = function () { log.push('load'); if (log.indexOf('again') < 0) { "
      "log.push('again'); x.open('GET', 'http://127.0.0.1:9/2'); x.send(); } };"
      "x.onabort = function () { log.push('abort'); x.open('GET', 'http://127.0.0.1:9/3'); x.send(); };"
      "x.open('GET', 'http://127.0.0.1:9/1'); x.send()");
  host.respond(sent(1), 200, {}, "one");
  FakeHttpHost::Sent second = sent(2);
  EXPECT_EQ(second.url, "http://127.0.0.1:9/2");
  // onabort opens /3 while abort() is still running, so abort() must not put the state back to 0
  // as it does when nothing new was started.
  EXPECT_EQ(eval("x.abort(), x.readyState"), "1") << "the request opened again from onabort keeps its state";
  FakeHttpHost::Sent third = sent(3);
  EXPECT_EQ(third.url, "http://127.0.0.1:9/3");
  // This is the end of the aborted request, arriving while the same object is busy with /3; it
  // must not end that one.
  host.fail(second, "abort", 2);
  host.respond(third, 200, {}, "three");
  evalUntil("x.readyState", "4");
  EXPECT_EQ(eval("x.responseText"), "three");
}

TEST_F(XMLHttpRequestTest, TheObjectStaysAliveInFlightAndGoesAfterItsLoadEnd) {
  // x is local to an inner function, so once that returns no script variable holds the object, and
  // the collections would take it if the request did not.
  exec(
      "done = 0; (function () { var x = new XMLHttpRequest(); x.onloadend = function () { ++done; };"
      " x.open('GET', 'http://127.0.0.1:9/a'); x.send(); })(); __jsb_gc__(); __jsb_gc__();");
  EXPECT_EQ(liveObjects(), 1u) << "rooted while in flight";
  host.respond(sent(1), 200, {}, "a");
  evalUntil("done", "1");
  // A separate eval, so that the call which ran onloadend has finished and dropped its root before
  // the collection starts.
  eval("__jsb_gc__(), __jsb_gc__(), 0");
  EXPECT_EQ(liveObjects(), 0u) << "unrooted after its onloadend";

  exec("(function () { var x = new XMLHttpRequest(); x.open('Get', 'u'); x.send(); })(); __jsb_gc__();");
  EXPECT_EQ(liveObjects(), 0u) << "a send that fails at once leaves the object unrooted";
}

TEST_F(XMLHttpRequestTest, TheEndOfARequestThatFinishesWhileTheGameIsStoppedArrivesOnResume) {
  eval("x = get('http://127.0.0.1:9/a')");
  FakeHttpHost::Sent s = sent(1);
  host.start(s);
  evalUntil("log.join()", "rs1,loadstart");
  ASSERT_TRUE(game->changeState(GameSystem::WAITING));
  host.headers(s, 200, {});
  host.content(s, "kept");
  // The pause gives an event that was wrongly let through time to show; without it the check below
  // could pass too early. The script still answers eval while its events are held.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(eval("log.join() + ' ' + x.readyState"), "rs1,loadstart 1") << "held while stopped";
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  evalUntil("x.readyState", "4");
  // States 2 and 3 are not made up for on resume: the end arrives alone, with the body complete.
  EXPECT_EQ(eval("log.join() + ' ' + x.responseText"), "rs1,loadstart,rs4,load,loadend kept");
}

TEST_F(XMLHttpRequestTest, AGameThatEndsWithRequestsInFlightSeesNoEventAndFreesThem) {
  LogRecord::clear();
  // The handlers are set after send(), so the rs1 of open() is not logged, and c is aborted last,
  // while `ending` is false and its events may still fire. Once `ending` is true, a handler that
  // runs throws a text the log check can find.
  exec(
      "ending = false; ['a', 'b', 'c', 'd'].forEach(function (t) {"
      "  var x = new XMLHttpRequest(); x.open('GET', 'http://127.0.0.1:9/' + t); x.send();"
      "  ['onreadystatechange', 'onloadstart', 'onload', 'onerror', 'onabort', 'ontimeout', 'onloadend', "
      "'onprogress'].forEach("
      "    function (n) { x[n] = function () { log.push(t + n); if (ending) throw new Error('event after the end ' + "
      "n); }; });"
      "  if (t === 'c') x.abort();"
      "});");
  FakeHttpHost::Sent a = sent(1), b = sent(2), c = sent(3), d = sent(4);
  host.start(a);
  host.headers(a, 200, {});
  host.progress(a, 1, 10);  // a: loading
  host.start(b);
  ASSERT_TRUE(host.waitAborted(1));  // c: aborted by the script, its final report still to come
  evalUntil("log.indexOf('aonprogress') >= 0 && log.indexOf('bonloadstart') >= 0", "true");
  ASSERT_TRUE(game->changeState(GameSystem::WAITING));
  host.content(d, "held");  // d: ended while stopped, held for the resume that never comes
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  exec("ending = true;");
  f.game.reset();  // stop, destroy, destruct
  // The count runs from the start of the test: one abort from the script for c, then one each for
  // a, b and c at the end. d had already finished and gets none.
  EXPECT_TRUE(host.waitAborted(4)) << "a, b and c stopped at the end";
  // The host's last reports come when the game is gone. They must reach no handler, and the counts
  // below are expected to be zero once they are in.
  host.content(a, "late");
  host.fail(b, "abort", 2);
  host.fail(c, "abort", 2);
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "event after the end"));
  EXPECT_EQ(_HttpClientAndroid::liveRequestCount(), 0u);
  EXPECT_EQ(_HttpRequest::liveCount(), 0);
}

TEST_F(XMLHttpRequestTest, TheDefaultTimeOutComesFromTheConfigurationOrTheLaunchOption) {
  EXPECT_EQ(eval("new XMLHttpRequest().timeout"), "4294967295") << "neither: -1 as unsigned 32-bit";
  f.game.reset();
  // A number in the configuration wins over the option, so 1500 beats 700; the string "9" is not
  // taken and 700 stays. The property and the time-out sent to the host must agree.
  struct Case {
    const char* config;
    int64_t option;
    const char* want;
  } cases[] = {{"{\"networkTimeout\": {\"request\": 1500}}", -1, "1500"},
               {"{\"networkTimeout\": {\"request\": 1500}}", 700, "1500"},
               {"{\"networkTimeout\": {\"request\": \"9\"}}", 700, "700"},
               {"{}", 700, "700"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    f.write("pkg/game.json", c.config);
    f.env.xmlHttpRequestTimeout = c.option;
    game = f.makeGame();
    ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
    EXPECT_EQ(eval("x = new XMLHttpRequest(), x.timeout"), c.want);
    eval("x.open('GET', 'http://127.0.0.1:9/t'), x.send()");
    // The host keeps the sends of earlier rows, so the newest one belongs to this row.
    FakeHttpHost::Sent s = sent(host.sent().size());
    EXPECT_EQ(std::to_string(s.timeoutMs), c.want);
    host.fail(s, "x", 0);
    f.game.reset();
  }
}

}  // namespace
