// The debugger agent on a real engine: the environment in its context, protocol sessions answered
// while the script thread sits in its loop, the inspector's timers on that loop, the pause loop
// (front-end served, pipelined messages, a front-end that leaves, a terminated script), a second
// engine debugged again with SIGUSR1 reaching no freed agent, V8's answers to malformed messages,
// and clean-ups that leave no handle open.
#include <android/log.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "scripting/debugger/inspector_client.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/Environment.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/PerIsolateData.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/StartThread.h"
#include "support/v8/script_harness.h"

namespace {

using namespace std::chrono_literals;
using inspector_test::Session;
using inspector_test::StringField;
using vantri_test::EvalResult;
using vantri_test::LogCapture;
using vantri_test::ScriptThread;
namespace dbg = vantri::debugger;

constexpr char kListening[] = "Debugger listening...";
constexpr char kLoopLeftOpen[] = "debugger loop closed with handles open";

int StartDebugger(ScriptThread& st, bool wait = false) {
  int port = inspector_test::FreeLoopbackPort();
  st.runBare([&](se::ScriptEngine& e) {
    e.startDebugger("127.0.0.1", port, wait);
    return 0;
  });
  return port;
}

// A session; retried while an earlier one is still ending (one session at a time).
std::unique_ptr<Session> Attach(int port) {
  auto s = std::make_unique<Session>(port);
  for (int i = 0; i < 2000 && !s->ok(); ++i) {
    std::this_thread::sleep_for(1ms);
    s = std::make_unique<Session>(port);
  }
  return s;
}

// A started engine on a thread that runs its loop, debugged, and a session attached to it.
class DebuggedAgent : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(st.start());
    port = StartDebugger(st);
    session = Attach(port);
    ASSERT_TRUE(session->ok());
  }

  ScriptThread st{ScriptThread::kRunsLoop};
  int port = 0;
  std::unique_ptr<Session> session;
};

std::string Evaluate(Session& s, const std::string& expression) {
  return s.call("Runtime.evaluate", "{\"expression\":\"" + expression + "\"}");
}

TEST(DebuggerAgent, EnvironmentLivesInContextSlot32WithItsProcessObject) {
  ScriptThread st;
  ASSERT_TRUE(st.start());
  LogCapture log;
  st.run([](se::ScriptEngine& e) {
    v8::Isolate* isolate = e.getIsolate();
    v8::Local<v8::Context> context = e.getContext();
    EXPECT_EQ(nullptr, dbg::Environment::GetCurrent(context));
    dbg::PerIsolateData* data = dbg::createPerIsolateData(isolate, nullptr);
    const char* argv[] = {"game", "é"};
    dbg::Environment* env = dbg::createEnvironment(data, context, 2, argv, 0, nullptr);
    EXPECT_EQ(env, dbg::Environment::GetCurrent(context));
    EXPECT_EQ(context, env->context());

    // The process object is on no global: a script of our own looks at it.
    v8::Local<v8::Object> process = env->process_object();
    v8::Local<v8::Function> look =
        v8::Local<v8::Function>::Cast(v8::Script::Compile(context, v8::String::NewFromUtf8Literal(isolate, R"((p =>
          [typeof p.title, p.version, Object.keys(p.versions).join(), p.versions.node, p.arch, p.platform,
           p.release.name, p.argv.join('|'), p.execArgv.length, Object.getPrototypeOf(p._events),
           Object.keys(p).indexOf('_promiseRejectEvent'), p._promiseRejectEvent.handled,
           (p.version = 'x', p.version), p.moduleLoadList.length, typeof process].join(';')))"))
                                          .ToLocalChecked()
                                          ->Run(context)
                                          .ToLocalChecked());
    v8::Local<v8::Value> arg = process;
    v8::String::Utf8Value text(isolate, look->Call(context, v8::Undefined(isolate), 1, &arg).ToLocalChecked());
    EXPECT_STREQ("string;JSB2.0;http_parser,node,v8,uv;JSB2.0;x64;macOS;node;game|é;0;;-1;1;JSB2.0;0;undefined", *text);
    EXPECT_TRUE(dbg::MakeCallback(env, process, look, 0, nullptr).IsEmpty());
    EXPECT_EQ("_events", std::string(*v8::String::Utf8Value(isolate, data->events_string())));

    env->beforeFree();
    dbg::freeEnvironment(env);
    EXPECT_EQ(nullptr, dbg::Environment::GetCurrent(context));
    dbg::freePerIsolateData(data);
    return 0;
  });
  EXPECT_TRUE(log.has("libuv version: ", ANDROID_LOG_DEBUG));
}

// Nothing runs script and nobody pumps tasks: only the wake-up on the thread's own loop can
// carry the front-end's messages, and only that loop runs the inspector's timers.
TEST_F(DebuggedAgent, AnswersAndTimersWhileTheThreadSitsInItsLoop) {
  Session& s = *session;
  st.eval("var answer = 'forty-two';");
  EXPECT_NE(std::string::npos, Evaluate(s, "6*7").find("\"value\":42"));
  EXPECT_NE(std::string::npos, Evaluate(s, "answer").find("\"value\":\"forty-two\""));
  EXPECT_NE(std::string::npos, s.call("HeapProfiler.startTrackingHeapObjects").find("\"result\":{}"));
  EXPECT_NE(std::string::npos, s.waitFor("\"HeapProfiler.heapStatsUpdate\"").find("statsUpdate"));
  EXPECT_NE(std::string::npos, s.call("HeapProfiler.stopTrackingHeapObjects").find("\"result\":{}"));
  st.stop();
  EXPECT_EQ(0, st.loopCloseResult());
}

TEST_F(DebuggedAgent, ConsoleCallsReachTheFrontEndAfterRuntimeEnable) {
  Session& s = *session;
  s.call("Runtime.enable");
  st.eval("console.log('from the game', 7)");
  std::string note = s.waitFor("\"Runtime.consoleAPICalled\"");
  EXPECT_NE(std::string::npos, note.find("\"value\":\"from the game\"")) << note;
  EXPECT_NE(std::string::npos, note.find("\"type\":\"log\"")) << note;
}

TEST_F(DebuggedAgent, PauseServesTheFrontEndUntilItResumes) {
  Session& s = *session;
  s.call("Debugger.enable");
  auto run = std::async(std::launch::async, [&] {
    return st.eval("(function f() { var local = 7; debugger; return local * 6; })()");
  });
  std::string paused = s.waitFor("\"Debugger.paused\"");
  std::string frame = StringField(paused, "callFrameId");
  ASSERT_FALSE(frame.empty()) << paused;
  EXPECT_EQ(std::future_status::timeout, run.wait_for(50ms));  // the thread is held
  std::string local = s.call("Debugger.evaluateOnCallFrame", "{\"callFrameId\":\"" + frame + "\",\"expression\":\"local\"}");
  EXPECT_NE(std::string::npos, local.find("\"value\":7")) << local;
  s.call("Debugger.resume");
  EvalResult r = run.get();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(42, r.number);

  // A pause inside the front-end's own message, with the resume already queued behind it.
  int first = s.nextId(), second = s.nextId();
  s.client().send(inspector_test::ClientFrame(
                      0x81, "{\"id\":" + std::to_string(first) +
                                ",\"method\":\"Runtime.evaluate\",\"params\":{\"expression\":\"debugger; 5\"}}") +
                  inspector_test::ClientFrame(0x81, "{\"id\":" + std::to_string(second) + ",\"method\":\"Debugger.resume\"}"));
  EXPECT_NE(std::string::npos, s.answerTo(second).find("\"result\":{}"));
  EXPECT_NE(std::string::npos, s.answerTo(first).find("\"value\":5"));
}

// A script that a registrar ran at the engine's start, before the debugger started, is known to
// the front-end when the engine expected a debugger: announced with its url, readable, and the
// script a pause in its function names.
TEST(DebuggerAgent, ScriptsRunBeforeTheStartAreKnownWhenADebuggerWasExpected) {
  ScriptThread st{ScriptThread::kRunsLoop};
  st.runBare([](se::ScriptEngine& e) {
    e.setDebuggerExpected(true);
    return 0;
  });
  ASSERT_TRUE(st.start({[](se::Object*) {
    const char early[] = "function early() {\n  debugger;\n  return 1;\n}\n";
    return se::ScriptEngine::forCurrentThread()->evalString(early, -1, nullptr, "core/early.js");
  }}));
  int port = StartDebugger(st);
  auto session = Attach(port);
  ASSERT_TRUE(session->ok());
  Session& s = *session;
  s.call("Debugger.enable");
  std::string parsed = s.waitFor("\"url\":\"core/early.js\"");
  std::string id = StringField(parsed, "scriptId");
  ASSERT_FALSE(id.empty()) << parsed;

  int call = s.nextId();
  s.sendText("{\"id\":" + std::to_string(call) + ",\"method\":\"Runtime.evaluate\",\"params\":{\"expression\":\"early()\"}}");
  std::string paused = s.waitFor("\"Debugger.paused\"");
  EXPECT_EQ(id, StringField(paused, "scriptId")) << paused;
  std::string source = s.call("Debugger.getScriptSource", "{\"scriptId\":\"" + id + "\"}");
  EXPECT_NE(std::string::npos, source.find("function early()")) << source;
  s.call("Debugger.resume");
  EXPECT_NE(std::string::npos, s.answerTo(call).find("\"value\":1"));
}

// The front-end goes away while paused, in script the thread runs and inside the front-end's
// own message; the script goes on and a new front-end is served.
TEST_F(DebuggedAgent, FrontEndThatLeavesWhilePausedLetsScriptGoOn) {
  session.reset();
  struct Case {
    const char* name;
    bool insideItsMessage;
  } cases[] = {{"script of the thread", false}, {"the front-end's evaluate", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::future<EvalResult> run;
    {
      auto s = Attach(port);
      ASSERT_TRUE(s->ok());
      s->call("Debugger.enable");
      if (c.insideItsMessage) {
        s->sendText("{\"id\":99,\"method\":\"Runtime.evaluate\",\"params\":{\"expression\":\"debugger; 1\"}}");
      } else {
        run = std::async(std::launch::async, [&] { return st.eval("debugger; 2"); });
      }
      EXPECT_NE(std::string::npos, s->waitFor("\"Debugger.paused\"").find("callFrames"));
    }  // the socket closes without a close frame
    if (run.valid()) {
      EXPECT_EQ(2, run.get().number);
    }
    EXPECT_EQ(3, st.eval("1 + 2").number);  // the thread is free again
  }
  auto live = Attach(port);
  ASSERT_TRUE(live->ok());
  EXPECT_NE(std::string::npos, Evaluate(*live, "6*7").find("\"value\":42"));
}

TEST_F(DebuggedAgent, TerminationEndsAPauseAndLaterOnesDoNotWait) {
  Session& s = *session;
  s.call("Debugger.enable");
  auto run = std::async(std::launch::async, [&] { return st.eval("debugger; 3"); });
  s.waitFor("\"Debugger.paused\"");
  st.engine()->terminateExecution();  // what a runtime that is being stopped does
  EXPECT_FALSE(run.get().ok);
  EvalResult later = st.eval("debugger; 4");  // no longer waits for the front-end
  EXPECT_TRUE(later.ok);
  EXPECT_EQ(4, later.number);
  st.stop();
  EXPECT_EQ(0, st.loopCloseResult());
}

// Each round: a new engine on a new thread is debugged, a SIGUSR1 while it runs changes
// nothing, and one after its clean-up reaches no freed agent. One start thread serves all.
TEST(DebuggerAgent, SecondEngineIsDebuggedAgainAndSignalsAfterCleanupReachNothing) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    LogCapture log;
    auto st = std::make_unique<ScriptThread>(ScriptThread::kRunsLoop);
    ASSERT_TRUE(st->start());
    Session s(StartDebugger(*st));
    ASSERT_TRUE(s.ok());
    EXPECT_NE(std::string::npos, Evaluate(s, "6*7").find("\"value\":42"));
    kill(getpid(), SIGUSR1);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(5, st->eval("2 + 3").number);  // the start interrupt runs with the script
    EXPECT_NE(std::string::npos, Evaluate(s, "'still'").find("\"value\":\"still\""));
    EXPECT_EQ(1u, log.count(kListening, ANDROID_LOG_DEBUG));
    st->stop();
    EXPECT_EQ(0, st->loopCloseResult());
    EXPECT_EQ(0x88, s.client().readFrame().first);  // the clean-up closed the session
    kill(getpid(), SIGUSR1);
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(log.has(kLoopLeftOpen));
  }
  EXPECT_EQ(1, dbg::inspector::StartThreadCount());
}

// An agent started without its IO side: SIGUSR1 wakes the start thread, whose wake-ups start
// the IO side on the script thread, once.
TEST(DebuggerAgent, SignalStartsTheIoSideOfAnAgentStartedWithoutIt) {
  LogCapture log;
  ScriptThread st(ScriptThread::kRunsLoop);
  ASSERT_TRUE(st.start());
  int port = inspector_test::FreeLoopbackPort();
  dbg::PerIsolateData* data = nullptr;
  dbg::Environment* env = nullptr;
  st.run([&](se::ScriptEngine& e) {
    data = dbg::createPerIsolateData(e.getIsolate(), e.threadLoop());
    env = dbg::createEnvironment(data, e.getContext(), 0, nullptr, 0, nullptr);
    dbg::DebugOptions options;
    options.set_port(port);
    EXPECT_TRUE(env->inspector_agent()->Start(*e.threadLoop(), se::ScriptEngine::platform(), nullptr, options));
    EXPECT_EQ(nullptr, env->inspector_agent()->io());
    return 0;
  });
  EXPECT_FALSE(log.has(kListening, ANDROID_LOG_DEBUG));
  kill(getpid(), SIGUSR1);
  for (int i = 0; i < 2000 && !log.has(kListening, ANDROID_LOG_DEBUG); ++i) std::this_thread::sleep_for(1ms);
  kill(getpid(), SIGUSR1);  // the IO side is there: nothing more
  auto s = Attach(port);
  ASSERT_TRUE(s->ok());
  EXPECT_NE(std::string::npos, Evaluate(*s, "6*7").find("\"value\":42"));
  std::this_thread::sleep_for(50ms);
  st.eval("0");  // a pending start interrupt runs here and finds the IO side started
  EXPECT_EQ(1u, log.count(kListening, ANDROID_LOG_DEBUG));
  st.run([&](se::ScriptEngine&) {
    EXPECT_TRUE(env->inspector_agent()->enabled());
    env->inspector_agent()->Stop();
    dbg::freeEnvironment(env);
    dbg::freePerIsolateData(data);
    return 0;
  });
  s.reset();
  st.stop();
  EXPECT_EQ(0, st.loopCloseResult());
}

TEST_F(DebuggedAgent, MalformedMessagesGetV8sErrorAnswers) {
  Session& s = *session;
  struct Case {
    std::string text;
    const char* answer;
  } cases[] = {
      {"{not json", "\"code\":-32700"},
      {"\xff\xfe", "\"code\":-32700"},
      {"[1,2]", "\"code\":-32600"},
      {"{\"id\":1}", "\"code\":-32600"},
      {"{\"id\":\"one\",\"method\":\"Runtime.evaluate\"}", "\"code\":-32600"},
      {"{\"id\":2,\"method\":\"No.such\"}", "\"code\":-32601"},
      {"{\"id\":3,\"method\":\"Runtime.evaluate\",\"params\":{\"expression\":5}}", "\"code\":-32602"},
      {"{\"id\":4,\"method\":\"Debugger.evaluateOnCallFrame\",\"params\":{\"callFrameId\":\"x\",\"expression\":\"1\"}}",
       "\"error\""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(s.sendText(c.text));
    std::string answer = s.next();
    EXPECT_NE(std::string::npos, answer.find(c.answer)) << c.text << " -> " << answer;
  }
  EXPECT_NE(std::string::npos, Evaluate(s, "6*7").find("\"value\":42"));
}

// Without a loop of the thread's own, the debugger's handles and timers sit on the engine's
// loop, which the clean-up runs once before it closes it.
TEST(DebuggerAgent, CleanupClosesTheEnginesOwnLoopWithoutHandlesLeft) {
  LogCapture log;
  {
    ScriptThread st;
    ASSERT_TRUE(st.start());
    int port = StartDebugger(st);
    Session s(port);
    ASSERT_TRUE(s.ok());
    int id = s.nextId();
    s.sendText("{\"id\":" + std::to_string(id) + ",\"method\":\"HeapProfiler.startTrackingHeapObjects\"}");
    for (int i = 0; i < 2000; ++i) {
      st.runBare([](se::ScriptEngine& e) {
        e.pumpTasks();
        return 0;
      });
      if (log.has("Debugger attached.", ANDROID_LOG_DEBUG)) break;
      std::this_thread::sleep_for(1ms);
    }
    // The interrupt carries the message once the IO side has it: run script until it answers.
    for (int i = 0; i < 2000 && !s.client().readable(1); ++i) st.eval("for (var i = 0; i < 100000; ++i) {}");
    EXPECT_NE(std::string::npos, s.answerTo(id).find("\"result\":{}"));
  }
  EXPECT_FALSE(log.has(kLoopLeftOpen));
}

}  // namespace
