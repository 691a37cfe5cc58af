// Workers of a game package: the game's runtime object starts one worker (its own thread and
// engine, running "_jsb-worker.js" then its script); both sides exchange text messages.
#include <android/log.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "js-bindings/game_package.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/vm/JSVMContext.h"
#include "runtime/worker/WorkerProxy.h"
#include "vantri/platform/log_record.h"

namespace {

using vantri::platform::LogRecord;
using vantri_test::GamePackage;

constexpr const char* kEchoWorker =
    "var seen = [];"
    "worker._handleMessage = function (text) {"
    "  seen.push(text);"
    "  if (text === 'report') {"
    "    worker._postMessage('report:' + [typeof workerCore, typeof rt, typeof worker._terminate, seen.length,"
    "      (function () { try { eval('1'); return 'eval ran'; } catch (e) { return String(e); } })(),"
    "      (function () { try { new Worker(); return 'made'; } catch (e) { return String(e); } })()].join(','));"
    "  } else {"
    "    worker._postMessage('echo:' + text);"
    "  }"
    "};"
    "worker._postMessage('started');";

constexpr const char* kGame =
    "var got = [];"
    "function start(path) {"
    "  var w = rt.createWorker(path);"
    "  if (w) w._handleMessage = function (text) { got.push(text); };"
    "  return w;"
    "}";

class WorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pkg.write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\", \"workers\": \"workers\"}");
    pkg.write("pkg/workers/echo.js", kEchoWorker);
    pkg.write("pkg/workers/other.js", "worker._postMessage('other started');");
    pkg.write("pkg/workersX/evil.js", kEchoWorker);
    // Each message keeps the worker busy for 20 ms of script.
    pkg.write("pkg/workers/slow.js",
              "worker._handleMessage = function (text) {"
              "  var end = Date.now() + 20; while (Date.now() < end) {}"
              "  worker._postMessage('done:' + text); };"
              "worker._postMessage('started');");
    pkg.write("pkg/workers/spin.js", "worker._postMessage('spinning'); for (;;) {}");
    pkg.write("pkg/workers/spinOnMessage.js",
              "worker._handleMessage = function () { for (;;) {} };"
              "worker._postMessage('started');");
    pkg.write("pkg/game.js", kGame);
    LogRecord::clear();
  }
  GamePackage pkg;
};

TEST_F(WorkerTest, MessagesTravelBothWaysInOrder) {
  ASSERT_TRUE(pkg.start());
  // Posted before the worker's engine runs: they wait in the worker's queue.
  EXPECT_EQ(pkg.eval("w = start('workers/echo.js'); for (var i = 0; i < 50; ++i) w._postMessage('m' + i);"
                     "w instanceof Worker"),
            "true");
  ASSERT_TRUE(pkg.waitFor("got.length === 51"));
  std::string expected = "started";
  for (int i = 0; i < 50; ++i) expected += ",echo:m" + std::to_string(i);
  EXPECT_EQ(pkg.eval("got.join(',')"), expected);
}

// Every kind of text comes back as it went, both ways: empty, ASCII, Latin-1 (one-byte strings
// travel as their bytes), two-byte and astral characters and lone surrogates (as UTF-16 code
// units), a NUL inside, and texts longer than the short-text buffers.
TEST_F(WorkerTest, TextsOfEveryKindArriveUnchanged) {
  ASSERT_TRUE(pkg.start());
  pkg.eval(
      "var texts = ['', 'ping', 'caf\\u00e9 \\u00fc\\u00ff', '\\u65e5\\u672c \\u2603', '\\ud83d\\ude00', 'a\\u0000b',"
      "  new Array(1001).join('x'), new Array(1001).join('\\u00e9'), new Array(300).join('\\u2603'),"
      "  '\\ud800', 'a\\udc00b', '\\ude00\\ud83d', 'x\\udbff', new Array(500).join('\\ud800\\u2603')];"
      "w = start('workers/echo.js'); texts.forEach(function (t) { w._postMessage(t); });");
  ASSERT_TRUE(pkg.waitFor("got.length === texts.length + 1"));
  EXPECT_EQ(pkg.eval("texts.map(function (t, i) { return got[i + 1] === 'echo:' + t ? 'same' : 'changed ' + i; })"
                     ".join(',')"),
            "same,same,same,same,same,same,same,same,same,same,same,same,same,same");
}

TEST_F(WorkerTest, WorkerRunsTheCoreWorkerScriptThenItsOwnInItsOwnEngineAndThread) {
  ASSERT_TRUE(pkg.start());
  pkg.eval("w = start('./workers/echo.js'); w._postMessage('report');");
  ASSERT_TRUE(pkg.waitFor("got.length === 2"));
  EXPECT_EQ(pkg.eval("got[1]"), "report:boolean,undefined,undefined,1,gameThirdScriptError,Illegal Constructor");
  EXPECT_EQ(pkg.eval("typeof worker + ',' + typeof workerCore"), "undefined,undefined");

  JSVM::Runtime* game = pkg.game->runtime();
  ASSERT_NE(game->workerProxy, nullptr);
  JSVM* vm = game->workerProxy->workerVM();
  ASSERT_NE(vm, nullptr);
  JSVM::_RuntimeContext* workerContext = vm->getRuntime()->context();
  JSVM::_RuntimeContext* gameContext = game->context();
  ASSERT_NE(workerContext, nullptr);
  EXPECT_FALSE(uv_thread_equal(&workerContext->thread, &gameContext->thread));
  EXPECT_NE(workerContext->engine, gameContext->engine);
}

TEST_F(WorkerTest, CreateWorkerTwiceGivesTheSameObject) {
  ASSERT_TRUE(pkg.start());
  EXPECT_EQ(pkg.eval("w = start('workers/echo.js'); w === rt.createWorker('workers/other.js')"), "true");
  pkg.eval("w._postMessage('after');");
  ASSERT_TRUE(pkg.waitFor("got.length === 2"));
  EXPECT_EQ(pkg.eval("got.join(',')"), "started,echo:after");
}

TEST_F(WorkerTest, TerminateThenCreateStartsANewWorker) {
  ASSERT_TRUE(pkg.start());
  pkg.eval("w = start('workers/echo.js');");
  ASSERT_TRUE(pkg.waitFor("got.length === 1"));
  EXPECT_EQ(pkg.eval("w._terminate(); w._postMessage('into the void'); w._terminate(); 'ok'"), "ok");
  EXPECT_EQ(pkg.game->runtime()->workerProxy, nullptr);
  EXPECT_EQ(pkg.eval("got = []; w2 = start('workers/other.js'); w2 !== w && w2 instanceof Worker"), "true");
  ASSERT_TRUE(pkg.waitFor("got.length === 1"));
  EXPECT_EQ(pkg.eval("got[0]"), "other started");
}

// Terminating quits the worker's loop without working off its queue: of 500 messages of 20 ms
// each, hardly any is answered, and _terminate returns without waiting for the rest.
TEST_F(WorkerTest, TerminateDropsTheQueueOfABusyWorker) {
  ASSERT_TRUE(pkg.start());
  pkg.eval("w = start('workers/slow.js');");
  ASSERT_TRUE(pkg.waitFor("got.length === 1"));
  pkg.eval("for (var i = 0; i < 500; ++i) w._postMessage('m' + i);");
  ASSERT_TRUE(pkg.waitFor("got.length === 2"));
  LogRecord::clear();
  EXPECT_EQ(pkg.eval("w._terminate(); 'ended'"), "ended");
  EXPECT_EQ(pkg.game->runtime()->workerProxy, nullptr);
  int answered = std::stoi(pkg.eval("got.length"));
  EXPECT_LT(answered, 50) << "the worker worked off its queue";
  EXPECT_FALSE(LogRecord::contains(-1, "rt_vm", "Runtime receive unhandled message"));
}

// The worker's replies that wait in the game thread's queue when it is terminated go with it:
// they reach no dispatcher, so nothing is logged as unhandled. The game thread is held until
// the reply to its message is queued behind the task that terminates the worker.
TEST_F(WorkerTest, TerminateDropsTheRepliesWaitingInTheGameQueue) {
  ASSERT_TRUE(pkg.start());
  pkg.eval("w = start('workers/echo.js');");
  ASSERT_TRUE(pkg.waitFor("got.length === 1"));
  LogRecord::clear();
  bool replyQueued = false;
  ASSERT_TRUE(vantri::game_probe::run(
      pkg.game.get(),
      [&] {
        se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
        MessageLooper* looper = MessageLooper::current();
        engine->evalString("w._postMessage('held')");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (looper->incomingCount() == 0 && std::chrono::steady_clock::now() < end) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        replyQueued = looper->incomingCount() > 0;  // nothing but the worker posts here now
        engine->evalString("w._terminate()");
      },
      20000));
  ASSERT_TRUE(replyQueued);
  EXPECT_EQ(pkg.eval("got.join(',')"), "started");  // answered after the reply's turn
  EXPECT_FALSE(LogRecord::contains(-1, "rt_vm", "Runtime receive unhandled message"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_DEBUG, "rt_vm_worker", "message of an ended worker"));
}

// Running script is stopped: a worker in an endless loop, at its top level or in a handler,
// ends at _terminate, and a new worker starts after it.
TEST_F(WorkerTest, TerminateEndsAWorkerInAnEndlessLoop) {
  ASSERT_TRUE(pkg.start());
  for (const char* script : {"workers/spin.js", "workers/spinOnMessage.js"}) {
    SCOPED_TRACE(script);
    pkg.eval(std::string("got = []; w = start('") + script + "'); w._postMessage('go');");
    ASSERT_TRUE(pkg.waitFor("got.length === 1"));
    EXPECT_EQ(pkg.eval("w._terminate(); 'ended'"), "ended");
  }
  pkg.eval("got = []; w = start('workers/echo.js'); w._postMessage('after');");
  ASSERT_TRUE(pkg.waitFor("got.length === 2"));
  EXPECT_EQ(pkg.eval("got.join(',')"), "started,echo:after");
}

// Replies of a terminated worker that are still on their way never reach the next worker.
TEST_F(WorkerTest, RepliesOfATerminatedWorkerNeverReachTheNextOne) {
  ASSERT_TRUE(pkg.start());
  pkg.eval("w = start('workers/echo.js');");
  ASSERT_TRUE(pkg.waitFor("got.length === 1"));
  // The game thread stays busy while the worker answers, so the answers wait in its queue when
  // the worker is replaced.
  pkg.eval(
      "got = []; for (var i = 0; i < 100; ++i) w._postMessage('old' + i);"
      "var end = Date.now() + 500; while (Date.now() < end) {}"
      "w._terminate(); w2 = start('workers/other.js');");
  ASSERT_TRUE(pkg.waitFor("got.length >= 1"));
  pkg.eval("w2._postMessage('flush');");  // other.js answers nothing: wait one more round trip
  EXPECT_EQ(pkg.eval("var t = Date.now() + 100; while (Date.now() < t) {} got.join(',')"), "other started");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_DEBUG, "rt_vm_worker", "message of an ended worker"));
}

// The worker's console lines reach the game system's console path, marked as the worker's, in
// the order written, text whole.
TEST_F(WorkerTest, WorkerConsoleLinesReachTheGameSystem) {
  pkg.write("pkg/workers/talk.js", "console.log('one', 2); console.warn('a\\0b'); worker._postMessage('said');");
  ASSERT_TRUE(pkg.start());
  struct Line {
    bool worker;
    std::string method, message;
  };
  std::mutex mutex;
  std::vector<Line> lines;
  pkg.game->setConsoleSink([&](bool worker, const char* method, const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back({worker, method, message});
    return true;
  });
  pkg.eval("console.log('game first'); w = start('workers/talk.js');");
  ASSERT_TRUE(pkg.waitFor("got.length === 1"));
  pkg.eval("console.error('game last')");
  pkg.game->setConsoleSink(nullptr);
  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_FALSE(lines[0].worker);
  EXPECT_EQ(lines[0].method + " " + lines[0].message, "log game first");
  EXPECT_TRUE(lines[1].worker);
  EXPECT_EQ(lines[1].method + " " + lines[1].message, "log one 2");
  EXPECT_TRUE(lines[2].worker);
  EXPECT_EQ(lines[2].method, "warn");
  EXPECT_EQ(lines[2].message, std::string("a\0b", 3));
  EXPECT_FALSE(lines[3].worker);
  EXPECT_EQ(lines[3].method + " " + lines[3].message, "error game last");
}

TEST_F(WorkerTest, ScriptsCannotConstructWorker) {
  ASSERT_TRUE(pkg.start());
  EXPECT_EQ(pkg.eval("(function () { try { new Worker(); return 'made'; } catch (e) { return String(e); } })()"),
            "Illegal Constructor");
}

TEST_F(WorkerTest, ScriptsOutsideTheWorkersFolderOrMissingGiveNoWorker) {
  pkg.write("pkg/workers/sub/deep.js", "worker._postMessage('deep');");
  ASSERT_TRUE(pkg.start());
  const char* refused[] = {"'game.js'", "'workersX/evil.js'", "'workers/../game.js'", "'workers/none.js'",
                           "'/etc/passwd'", "''", "'workers'"};
  for (const char* path : refused) {
    SCOPED_TRACE(path);
    LogRecord::clear();
    EXPECT_EQ(pkg.eval(std::string("typeof rt.createWorker(") + path + ")"), "undefined");
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to invoke _jsb_runtime_create_worker"));
    EXPECT_EQ(pkg.game->runtime()->workerProxy, nullptr);
  }
  EXPECT_EQ(pkg.eval("w = start('workers/sub/deep.js'); typeof w"), "object");
  ASSERT_TRUE(pkg.waitFor("got.length === 1"));
  EXPECT_EQ(pkg.eval("got[0]"), "deep");
}

TEST_F(WorkerTest, NoWorkersFolderConfiguredGivesNoWorker) {
  pkg.write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\"}");
  ASSERT_TRUE(pkg.start());
  EXPECT_EQ(pkg.eval("typeof rt.createWorker('workers/echo.js')"), "undefined");
}

TEST_F(WorkerTest, BadArgumentsAreReported) {
  ASSERT_TRUE(pkg.start());
  pkg.eval("rt.createWorker(); rt.createWorker(3);");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper",
                                  "Failed to execute 'createWorker': Least 1 arguments required, but only 0 present."));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper",
                                  "Failed to execute 'createWorker': Value is not of type 'string'."));
  pkg.eval("w = start('workers/echo.js'); w._postMessage(5); w._postMessage(); w._postMessage('x');");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper",
                                  "Failed to execute 'Worker.postMessage': Value is not of type 'string like object'."));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper",
                                  "Failed to execute 'Worker.postMessage': Least 1 arguments required, but only 0 present."));
  ASSERT_TRUE(pkg.waitFor("got.length === 2"));
  EXPECT_EQ(pkg.eval("got.join(',')"), "started,echo:x");
}

// The proxy reads `_handleMessage` for every message (it keeps only the wrapper of the function
// it last found there): a replaced handler is the one called; a removed one, a value that is not
// a function and a handler that throws leave the message unhandled. Each step waits for the
// worker's reply to have been taken before the next changes the handler.
TEST_F(WorkerTest, TheHandlerIsReadAnewForEveryMessage) {
  const auto unhandledReach = [](size_t n) {
    for (int i = 0; i < 500; ++i) {
      if (LogRecord::count(ANDROID_LOG_WARN, "rt_vm", "Runtime receive unhandled message: 6004") >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  ASSERT_TRUE(pkg.start());
  pkg.eval("w = start('workers/echo.js'); var second = [];");
  ASSERT_TRUE(pkg.waitFor("got.length === 1"));
  pkg.eval("w._handleMessage = function (t) { second.push(t); }; w._postMessage('a');");
  ASSERT_TRUE(pkg.waitFor("second.length === 1"));
  LogRecord::clear();
  pkg.eval("delete w._handleMessage; w._postMessage('b');");
  ASSERT_TRUE(unhandledReach(1));
  pkg.eval("w._handleMessage = 7; w._postMessage('c');");
  ASSERT_TRUE(unhandledReach(2));
  pkg.eval("w._handleMessage = function () { throw new Error('boom'); }; w._postMessage('d');");
  ASSERT_TRUE(unhandledReach(3));
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "jswrapper", "): Invoking function ("), 1u);
  pkg.eval("w._handleMessage = function (t) { second.push(t + '!'); }; w._postMessage('e');");
  ASSERT_TRUE(pkg.waitFor("second.length === 2"));
  EXPECT_EQ(pkg.eval("got.join(',') + '|' + second.join(',')"), "started|echo:a,echo:e!");
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_WARN, "rt_vm", "Runtime receive unhandled message: 6004"), 3u);
}

TEST_F(WorkerTest, GameEndingWithARunningWorkerEndsTheWorker) {
  ASSERT_TRUE(pkg.start());
  pkg.eval("w = start('workers/echo.js');");
  ASSERT_TRUE(pkg.waitFor("got.length === 1"));
  LogRecord::clear();
  pkg.game.reset();  // the game engine's clean-up deletes the proxy, which joins the worker
  // Both engines were cleaned up, the worker's first (inside the game engine's clean-up).
  std::vector<std::string> ends;
  for (const auto& entry : LogRecord::entries()) {
    if (entry.tag == "jswrapper" && entry.text.find("~ScriptEngine se count") != std::string::npos) {
      ends.push_back(entry.text);
    }
  }
  EXPECT_EQ(ends, (std::vector<std::string>{"~ScriptEngine se count: 2", "~ScriptEngine se count: 1"}));
}

}  // namespace

// How the handler is found and called stays what a property read and a call from native code
// give: the stack it sees holds its own frame only, its `caller` is null, a handler inherited
// from the prototype answers, a replaced Function.prototype.call is not used, and a getter that
// throws leaves the message unhandled without a failed-call report.
TEST_F(WorkerTest, TheHandlerIsCalledAsFromNativeCode) {
  ASSERT_TRUE(pkg.start());
  pkg.eval("w = start('workers/echo.js'); var seen = [];");
  ASSERT_TRUE(pkg.waitFor("got.length === 1"));
  pkg.eval(
      "Function.prototype.call = function () { seen.push('replaced call'); };"
      "w._handleMessage = function handler(t) {"
      "  var frames = new Error('x').stack.split('\\n').filter(function (l) { return /^\\s+at /.test(l); });"
      "  seen.push(t + ':' + frames.length + ':' + /handler/.test(frames[0]) + ':' + handler.caller);"
      "};"
      "w._postMessage('a');");
  ASSERT_TRUE(pkg.waitFor("seen.length === 1"));
  EXPECT_EQ(pkg.eval("seen[0]"), "echo:a:1:true:null");
  pkg.eval(
      "delete w._handleMessage;"
      "Object.getPrototypeOf(w)._handleMessage = function (t) { seen.push('inherited ' + t); };"
      "w._postMessage('b');");
  ASSERT_TRUE(pkg.waitFor("seen.length === 2"));
  EXPECT_EQ(pkg.eval("seen[1]"), "inherited echo:b");
  LogRecord::clear();
  pkg.eval(
      "delete Object.getPrototypeOf(w)._handleMessage;"
      "Object.defineProperty(w, '_handleMessage', { configurable: true, get: function () { throw new Error('get'); } });"
      "w._postMessage('c');");
  for (int i = 0; i < 500; ++i) {
    if (LogRecord::count(ANDROID_LOG_WARN, "rt_vm", "Runtime receive unhandled message: 6004") >= 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_WARN, "rt_vm", "Runtime receive unhandled message: 6004"), 1u);
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "jswrapper", "): Invoking function ("), 0u);
  EXPECT_EQ(pkg.eval("seen.join(',')"), "echo:a:1:true:null,inherited echo:b");
}
