// The engine on real script threads: start, registrars, hooks, evaluation, names, threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support/v8/script_harness.h"

using vantri_test::EvalResult;
using vantri_test::LogCapture;
using vantri_test::ScriptThread;

// Without a queued registrar, start() still brings up the context and the built-in globals but
// reports false. A false result alone therefore does not mean that the engine is down;
// isInitialized() tells the two apart.
TEST(ScriptEngine, StartWithoutRegistrarInitialisesButFails) {
  ScriptThread st;
  bool started = st.runBare([](se::ScriptEngine& e) { return e.start(); });
  EXPECT_FALSE(started);
  EXPECT_TRUE(st.run([](se::ScriptEngine& e) { return e.isInitialized(); }));
  // The && chain gives its last operand, so "V8" also proves that window is an object and is the
  // global this. Had either comparison failed, the text would be "false".
  EXPECT_EQ(st.eval("typeof window === 'object' && window === this && scriptEngineType").text, "V8");
  EXPECT_EQ(st.eval("typeof __jsb_gc__").text, "function");
  // typeof on an undeclared name gives "undefined" instead of throwing, so this checks that the
  // name is absent.
  EXPECT_EQ(st.eval("typeof __PrivateData").text, "undefined");
}

TEST(ScriptEngine, RegistrarsRunOnceInOrderAndStopAtFirstFailure) {
  ScriptThread st;
  std::vector<std::string> calls;
  bool first = st.runBare([&](se::ScriptEngine& e) {
    e.addRegistrar([&](se::Object* global) {
      // "a?" marks a registrar that was handed some object other than the engine's global; the
      // comparison of calls below would then fail.
      calls.push_back(global == e.globalObject() ? "a" : "a?");
      return true;
    });
    e.addRegistrar([&](se::Object*) {
      calls.push_back("b");
      return false;
    });
    e.addRegistrar([&](se::Object*) {
      calls.push_back("c");
      return true;
    });
    return e.start();
  });
  EXPECT_FALSE(first);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  // A second start re-initialises and runs none of the earlier registrars.
  bool second = st.runBare([](se::ScriptEngine& e) { return e.start(); });
  EXPECT_FALSE(second);
  EXPECT_EQ(calls.size(), 2u);
  // Registrars queued on a live engine are dropped by the clean-up that a new start begins with;
  // after an explicit clean-up they run.
  st.runBare([](se::ScriptEngine& e) {
    e.cleanup();
    return 0;
  });
  EXPECT_TRUE(st.start());
}

TEST(ScriptEngine, HooksRunInTheirOrdersAndOnce) {
  ScriptThread st;
  std::vector<std::string> order;
  // The later hooks run after this lambda has returned, so they hold the engine's address by value
  // in ep. They also write to order, which is declared after st and destroyed before it; the
  // explicit cleanup below uses the hooks up while order still exists.
  st.runBare([&](se::ScriptEngine& e) {
    e.addPreInitHook([&] { order.push_back("preInit1"); });
    e.addPreInitHook([&] { order.push_back("preInit2"); });
    e.addPostInitHook([&, ep = &e] { order.push_back(ep->globalObject() ? "postInit+global" : "postInit"); });
    e.addPreCleanupHook([&, ep = &e] { order.push_back(ep->isInitialized() ? "preCleanup1+live" : "preCleanup1"); });
    e.addPreCleanupHook([&] { order.push_back("preCleanup2"); });
    // Post-cleanup hooks run in reverse order of registration: this one is added first and is
    // expected last, once isInitialized() has turned false. The other kinds run in the order they
    // were added, and registrars follow the post-init hooks.
    e.addPostCleanupHook([&, ep = &e] { order.push_back(ep->isInitialized() ? "postCleanup1" : "postCleanup1+down"); });
    e.addPostCleanupHook([&] { order.push_back("postCleanup2"); });
    e.addRegistrar([&](se::Object*) {
      order.push_back("registrar");
      return true;
    });
    return e.start();
  });
  st.runBare([](se::ScriptEngine& e) {
    e.cleanup();
    e.init();  // hooks are one-shot: none runs again
    e.cleanup();
    return 0;
  });
  EXPECT_EQ(order, (std::vector<std::string>{"preInit1", "preInit2", "postInit+global", "registrar",
                                             "preCleanup1+live", "preCleanup2", "postCleanup2",
                                             "postCleanup1+down"}));
}

TEST(ScriptEngine, EvaluationResults) {
  ScriptThread st;
  ASSERT_TRUE(st.start());
  // A failed evaluation and a successful undefined share the same type and text, so only ok tells
  // them apart.
  struct Case {
    const char* code;
    bool ok;
    se::ScriptValue::Type type;
    const char* text;
  } cases[] = {
      {"1+1", true, se::ScriptValue::Type::Number, "2"},
      {"'a' + 'b'", true, se::ScriptValue::Type::String, "ab"},
      {"null", true, se::ScriptValue::Type::Null, "null"},
      {"1 < 2", true, se::ScriptValue::Type::Boolean, "true"},
      {"[1, 2]", true, se::ScriptValue::Type::Object, "1,2"},
      {"({})", true, se::ScriptValue::Type::Object, "[object Object]"},
      {"undefined", true, se::ScriptValue::Type::Undefined, "undefined"},
      {"throw new Error('x')", false, se::ScriptValue::Type::Undefined, "undefined"},
      {"syntax error here", false, se::ScriptValue::Type::Undefined, "undefined"},
  };
  for (const Case& c : cases) {
    EvalResult r = st.eval(c.code);
    EXPECT_EQ(r.ok, c.ok) << c.code;
    EXPECT_EQ(r.type, c.type) << c.code;
    EXPECT_EQ(r.text, c.text) << c.code;
  }
  // An undefined completion leaves the result as it was.
  std::string kept = st.run([](se::ScriptEngine& e) {
    // A caller that reuses a value must reset it first, or it may take an earlier result for the
    // new one. Here the 7 survives a successful call.
    se::ScriptValue v(7);
    e.evalString("undefined", -1, &v);
    return v.toStringForced();
  });
  EXPECT_EQ(kept, "7");
}

TEST(ScriptEngine, EmbeddedNulCutsTheScript) {
  ScriptThread st;
  ASSERT_TRUE(st.start());
  // The length is given because construction from a plain char pointer would stop at the NUL: 12
  // characters before it, the NUL itself and 18 after it make 31. If the tail ran, cut would be 2
  // and the throw would make ok false.
  std::string code("var cut = 1;\0 cut = 2; throw 0;", 31);
  EvalResult r = st.eval(code);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(st.eval("cut").text, "1");
}

TEST(ScriptEngine, ScriptNamesAndFailureLine) {
  ScriptThread st;
  ASSERT_TRUE(st.start());
  LogCapture log;
  const char* longName = "/data/app/temp/build-scripts/dst/a.js";
  // In stack traces the script name is cut to its last directory and file, dst/a.js. The check
  // stops after the line number and so leaves the column open.
  EvalResult r = st.eval("function where() { return new Error().stack; } where()", longName);
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.text.find("at where (dst/a.js:1:"), std::string::npos) << r.text;
  EXPECT_EQ(r.text.find("build-scripts"), std::string::npos) << r.text;

  EXPECT_FALSE(st.eval("throw 1", longName).ok);
  // The failure line keeps the full name as passed in, while the location line uses the shortened
  // one.
  EXPECT_TRUE(log.has("ScriptEngine::evalString script /data/app/temp/build-scripts/dst/a.js, failed!"));
  EXPECT_TRUE(log.has("location: dst/a.js:1:1"));
  EXPECT_FALSE(st.eval("(").ok);
  EXPECT_TRUE(log.has("ScriptEngine::evalString script (no filename), failed!"));
  // The engine stays usable.
  EXPECT_EQ(st.eval("40 + 2").text, "42");
}

TEST(ScriptEngine, RunScriptReadsThroughTheFileCallbacks) {
  ScriptThread st;
  ASSERT_TRUE(st.start());
  LogCapture log;
  std::string asked;
  st.run([&](se::ScriptEngine& e) {
    se::ScriptEngine::FileAccessCallbacks cb;
    // The callback stays installed after this lambda returns and writes to asked during the later
    // runScript calls, so asked has to be a local of the test body. An empty string stands for a
    // file that can't be read, and runScript turns it into a failure.
    cb.readText = [&](const std::string& path) -> std::string {
      asked = path;
      return path == "main.js" ? "6 * 7" : "";
    };
    e.setFileAccessCallbacks(cb);
    return 0;
  });
  std::string value = st.run([](se::ScriptEngine& e) {
    se::ScriptValue v;
    return e.runScript("main.js", &v) ? v.toStringForced() : std::string("failed");
  });
  EXPECT_EQ(value, "42");
  bool missing = st.run([](se::ScriptEngine& e) { return e.runScript("missing.js"); });
  EXPECT_FALSE(missing);
  EXPECT_EQ(asked, "missing.js");
  EXPECT_TRUE(log.has("ScriptEngine::runScript script missing.js, buffer is empty!"));
}

TEST(ScriptEngine, OneEngineIsFoundPerThread) {
  ScriptThread a, b;
  se::ScriptEngine* ea = a.run([](se::ScriptEngine& e) { return se::ScriptEngine::forCurrentThread() == &e ? &e : nullptr; });
  se::ScriptEngine* eb = b.run([](se::ScriptEngine& e) { return se::ScriptEngine::forCurrentThread() == &e ? &e : nullptr; });
  EXPECT_NE(ea, nullptr);
  EXPECT_NE(eb, nullptr);
  EXPECT_NE(ea, eb);
  // The lookup goes by the calling thread. The test's own thread has no engine, although two exist
  // in the process.
  EXPECT_EQ(se::ScriptEngine::forCurrentThread(), nullptr);

  // A second engine on a thread that has one is not registered; deleting it erases the entry.
  a.run([](se::ScriptEngine& e) {
    auto* second = new se::ScriptEngine();
    EXPECT_EQ(se::ScriptEngine::forCurrentThread(), &e);
    delete second;
    // From here on the lookup gives null on this thread although e still exists, so code that
    // finds its engine this way gets none.
    EXPECT_EQ(se::ScriptEngine::forCurrentThread(), nullptr);
    return 0;
  });
}

TEST(ScriptEngine, EnginesRunOnSeveralThreadsAtOnce) {
  std::vector<std::unique_ptr<ScriptThread>> threads;
  for (int i = 0; i < 4; ++i) threads.push_back(std::make_unique<ScriptThread>());
  std::vector<std::thread> drivers;
  std::atomic<int> good{0};
  for (int i = 0; i < 4; ++i) {
    // The index is copied because the loop goes on changing i while the drivers run; threads and
    // good are shared by reference, which the joins below make possible.
    drivers.emplace_back([&, i] {
      ScriptThread& st = *threads[i];
      // A failed start leaves good one short, so the final count reports it.
      if (!st.start()) return;
      st.eval("var objs = []; for (var k = 0; k < 20000; ++k) objs.push({k: k}); objs = null;");
      st.gc();
      // The numbers 0 to 999 add up to 499500, and adding i gives each engine its own answer, for
      // example 499503 for thread 3. A result mixed up between engines would not match.
      EvalResult r = st.eval("var s = 0; for (var k = 0; k < 1000; ++k) s += k; s + " + std::to_string(i));
      if (r.ok && r.text == std::to_string(499500 + i)) ++good;
    });
  }
  for (auto& d : drivers) d.join();
  EXPECT_EQ(good.load(), 4);
}

// The script tells the other thread that it runs (loop_entered below); that thread then asks for
// the termination once. A request made after the script has ended would stay pending and stop
// the next script: the engine is terminated only while the loop is on its stack.
namespace {

std::promise<void>* g_loopEntered = nullptr;  // set on the engine thread, used there

bool loop_entered(se::State&) {
  // A promise can be fulfilled only once and a second set_value would throw, so the pointer is
  // cleared right after and later calls do nothing.
  if (g_loopEntered != nullptr) g_loopEntered->set_value();
  g_loopEntered = nullptr;
  return true;
}
SE_BIND_FUNC(loop_entered)

}  // namespace

TEST(ScriptEngine, TerminateExecutionFromAnotherThreadStopsAnEndlessLoop) {
  ScriptThread st;
  ASSERT_TRUE(st.start({[](se::Object* global) {
    global->defineFunction("loopEntered", SE_FN(loop_entered));
    return true;
  }}));
  LogCapture log;
  std::promise<void> entered;
  std::future<void> running = entered.get_future();
  st.run([&](se::ScriptEngine&) {
    g_loopEntered = &entered;
    return 0;
  });
  // eval blocks this thread until the script ends, so the request has to come from a third one. It
  // calls terminateExecution directly, since work queued to the engine thread would wait behind
  // the endless loop.
  std::thread killer([&] {
    running.wait();
    st.engine()->terminateExecution();
  });
  EvalResult r = st.eval("loopEntered(); for(;;){}");
  killer.join();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(log.has("js terminateJSExecution", ANDROID_LOG_DEBUG));
  // Once the stack has unwound, the engine runs scripts again.
  EXPECT_EQ(st.eval("1+2").text, "3");
}

TEST(ScriptEngine, LifecycleLines) {
  LogCapture log;
  {
    // The inner block destroys the script thread before the checks, so that the lines from the
    // clean-up and the engine's destructor are already in the log.
    ScriptThread st;
    ASSERT_TRUE(st.start());
    st.run([](se::ScriptEngine& e) {
      e.throwError("message as value");
      return 0;
    });
  }
  EXPECT_TRUE(log.has("se Initializing begin , version: 10.2", ANDROID_LOG_DEBUG));
  EXPECT_TRUE(log.has("cleanup begin ..., (js->native map) size: 0", ANDROID_LOG_DEBUG));
  EXPECT_TRUE(log.has("cleanup end ..., (js->native map) size: 0, all objects: 0", ANDROID_LOG_DEBUG));
  EXPECT_TRUE(log.has("~ScriptEngine se count: ", ANDROID_LOG_DEBUG));
}

TEST(ScriptEngine, ConsoleAndThrowError) {
  ScriptThread st;
  ASSERT_TRUE(st.start());
  // callConsole finds the console object when it is called, so an object that a script put in
  // place after the start receives the calls, with itself as this.
  st.eval("var got = []; console = { warn: function (m) { got.push(this === window, m); } };");
  st.run([](se::ScriptEngine& e) {
    e.callConsole("warn", "careful");
    // A null message still calls the method; it shows as a bare null in the JSON, not as the
    // quoted string. The unknown method after it is skipped without stopping anything.
    e.callConsole("warn", nullptr);
    e.callConsole("missing", "skipped");
    return 0;
  });
  EXPECT_EQ(st.eval("JSON.stringify(got)").text, "[true,\"careful\",true,null]");
}

// The engine's console path: each of the five methods hands its message (built from all the
// arguments, a NUL inside kept) to the console callback, callConsole's calls too, across a
// cleanup and a new init; the context's own method still runs (its `this` and its result).
TEST(ScriptEngine, ConsoleMethodsReachTheConsoleCallback) {
  ScriptThread st;
  ASSERT_TRUE(st.start());
  std::vector<std::string> lines;
  st.run([&lines](se::ScriptEngine& e) {
    e.setConsoleCallback([&lines](const char* method, const std::string& message) {
      lines.push_back(std::string(method) + ":" + message);
    });
    return 0;
  });
  // %s takes 'x' and the leftover 2 is appended after a space, giving "a x b 2". console.debug()
  // has no arguments and leaves no entry in the expected lines. The doubled backslash lets the
  // script, not C++, make the NUL.
  EXPECT_EQ(st.eval("console.log('a %s b', 'x', 2); console.debug(); console.info(null, {});"
                    "console.warn('n\\0l'); console.error(1.5); typeof console.log('x')")
                .text,
            "undefined");
  st.run([](se::ScriptEngine& e) {
    e.callConsole("warn", "from native");
    return 0;
  });
  // The length 8 counts the NUL inside "warn:n\0l"; without it the expected string would end at
  // the n.
  EXPECT_EQ(lines, (std::vector<std::string>{"log:a x b 2", "info:null [object Object]", std::string("warn:n\0l", 8),
                                             "error:1.5", "log:x", "warn:from native"}));
  EXPECT_EQ(st.eval("console.log.name + ',' + typeof console.table").text, "log,function");
  lines.clear();
  st.runBare([](se::ScriptEngine& e) {
    e.cleanup();
    // start() reports false without a registrar, so a trivial one is queued, and only after the
    // clean-up, which would have dropped it.
    e.addRegistrar([](se::Object*) { return true; });
    return e.start();
  });
  st.eval("console.error('again')");
  EXPECT_EQ(lines, std::vector<std::string>{"error:again"});
  st.run([](se::ScriptEngine& e) {
    // lines is destroyed before st, so the callback that refers to it is removed while both still
    // exist.
    e.setConsoleCallback(nullptr);
    return 0;
  });
}
