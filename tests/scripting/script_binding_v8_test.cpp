// Binding callbacks through the wrappers, on a real engine thread: arguments, return values,
// failure lines, constructors with _ctor, wrappers of values, auto-rooting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/v8/script_harness.h"

using vantri_test::LogCapture;
using vantri_test::ScriptThread;

namespace {

// The callbacks run on the engine thread, so these thread locals have to be read inside st.run.
// The test's own thread would see separate, untouched copies.
thread_local std::string t_lastString;
// Each entry owns one reference, taken in collect and given back in TearDown; an object passed
// twice is retained twice.
thread_local std::vector<se::Object*> t_args;  // retained
thread_local int t_ctorBodies = 0;

bool echo_string(se::State& s) {
  t_lastString = s.args().empty() ? "" : s.args()[0].toStringForced();
  // The explicit length of 5 carries the NUL and the text after it; built from the bare literal,
  // the string would stop at "ab".
  s.returnValue().setString(std::string("ab\0cd", 5));
  return true;
}
SE_BIND_FUNC(echo_string)

bool add(se::State& s) {
  const auto& a = s.args();
  // Returning false is how a body reports failure: the wrapper logs a line and the script gets
  // undefined, as the test with add(1) checks.
  if (a.size() < 2) return false;
  s.returnValue().setNumber(a[0].toNumber() + a[1].toNumber());
  return true;
}
SE_BIND_FUNC(add)

bool same(se::State& s) {
  // Copies the whole value with no conversion, so any change seen by the script comes from the
  // argument and result paths. Without arguments the return value stays unset.
  if (!s.args().empty()) s.returnValue() = s.args()[0];
  return true;
}
SE_BIND_FUNC(same)

bool collect(se::State& s) {
  for (const auto& v : s.args()) {
    if (!v.isObject()) continue;
    // The pointer is kept after the call ends, so it needs a reference of its own.
    v.toObject()->retain();
    t_args.push_back(v.toObject());
  }
  return true;
}
SE_BIND_FUNC(collect)

bool failing_getter(se::State&) { return false; }
SE_BIND_PROP_GET(failing_getter)

bool counter_ctor(se::State& s) {
  ++t_ctorBodies;
  // The native part is a heap int holding the argument count. The wrapper object owns it from here
  // on, and counter_finalize must delete it as the same type.
  s.thisObject()->setPrivateData(new int(static_cast<int>(s.args().size())));
  return true;
}
SE_BIND_CTOR(counter_ctor)

bool counter_finalize(se::State& s) {
  delete static_cast<int*>(s.nativeThis());
  return true;
}
SE_BIND_FINALIZE_FUNC(counter_finalize)

bool failing_ctor(se::State&) { return false; }
SE_BIND_CTOR(failing_ctor)

bool registerAll(se::Object* global) {
  se::ScriptEngine* e = se::ScriptEngine::forCurrentThread();
  global->defineFunction("echo", SE_FN(echo_string));
  global->defineFunction("add", SE_FN(add));
  global->defineFunction("collect", SE_FN(collect));
  global->defineFunction("same", SE_FN(same));
  // A getter without a setter; reading the global "broken" is enough to run the failing body.
  global->defineAccessor("broken", SE_FN(failing_getter), nullptr);
  auto* cls = se::ScriptClass::create(e, "Counter", global, nullptr, SE_FN(counter_ctor));
  cls->setFinalizer(SE_FN(counter_finalize));
  cls->install();
  e->registerClass("Counter", cls);
  // No finalizer is set, because failing_ctor never attaches a native object that would need
  // deleting.
  auto* bad = se::ScriptClass::create(e, "Broken", global, nullptr, SE_FN(failing_ctor));
  bad->install();
  e->registerClass("Broken", bad);
  return true;
}

class ScriptBindingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(st.start({registerAll})); }
  // The kept references are released on the engine thread, where t_args lives, and while st is
  // still running: the fixture's members are destroyed only after TearDown.
  void TearDown() override {
    st.run([](se::ScriptEngine&) {
      for (se::Object* o : t_args) o->release();
      t_args.clear();
      return 0;
    });
  }
  ScriptThread st;
};

}  // namespace

// Text crosses with its length both ways: a NUL inside neither ends it nor is lost.
TEST_F(ScriptBindingTest, StringsKeepTheirNulBothWays) {
  // The doubled backslash leaves the escape to the script, which passes a 7-character string. The
  // reply has length 5, and splitting it at the NUL gives ab and cd.
  EXPECT_EQ(st.eval("var r = echo('one\\0two'); r.length + ':' + r.split('\\0').join('|')").text, "5:ab|cd");
  std::string got = st.run([](se::ScriptEngine&) { return t_lastString; });
  EXPECT_EQ(got, std::string("one\0two", 7));
}

TEST_F(ScriptBindingTest, NumbersInAndOutAndTheCallCounter) {
  // Only the difference is compared, so native calls made during start-up do not matter. The loop
  // calls add ten times, 10 * 1.5 = 15, and the evaluations themselves must not count.
  uint32_t before = st.run([](se::ScriptEngine& e) { return e.getNativeCallCount(); });
  EXPECT_EQ(st.eval("var r = 0; for (var i = 0; i < 10; ++i) r = add(r, 1.5); r").text, "15");
  uint32_t after = st.run([](se::ScriptEngine& e) { return e.getNativeCallCount(); });
  EXPECT_EQ(after - before, 10u);
}

// Small integers, booleans and integral results take short paths in and out of a call: every
// value must come back as itself (-0, the 31/32-bit edges, non-integers, other kinds).
TEST_F(ScriptBindingTest, ValuesComeBackAsThemselvesThroughArgumentsAndResults) {
  // 1073741823 is 2^30 - 1, the largest 31-bit signed integer, and 2147483647 is 2^31 - 1, the
  // largest 32-bit one; each stands next to the first value beyond it, on the negative side too.
  const char* cases[] = {"0",           "-0",          "1",          "-1",         "1.5",        "-2.5",
                         "1073741823",  "1073741824",  "-1073741824", "-1073741825", "2147483647", "2147483648",
                         "-2147483648", "-2147483649", "2 ** 53",    "NaN",        "Infinity",   "-Infinity",
                         "true",        "false",       "null",       "undefined",  "'7'",        "''"};
  for (const char* c : cases) {
    // Object.is tells -0 from 0 and accepts NaN as equal to itself; with === a lost sign would
    // pass and NaN would always fail.
    std::string script = std::string("var v = ") + c + "; Object.is(same(v), v) && typeof same(v) === typeof v";
    EXPECT_EQ(st.eval(script.c_str()).text, "true") << c;
  }
  // In a hot loop too, where the call is optimised.
  EXPECT_EQ(st.eval("var ok = true; for (var i = -3000; i < 3000; ++i) ok = ok && Object.is(same(i * 0.5), i * 0.5)"
                    " && same(i % 2 === 0) === (i % 2 === 0); ok && Object.is(same(-0), -0)")
                .text,
            "true");
}

TEST_F(ScriptBindingTest, AFailingBodyLogsOnceAndGivesUndefined) {
  LogCapture log;
  EXPECT_EQ(st.eval("typeof add(1)").text, "undefined");
  // The text stops before the line number of the location, so edits that move the callbacks do not
  // break the check. The count of 1 also rules out a repeated report.
  EXPECT_EQ(log.count("[ERROR] Failed to invoke add, location: script_binding_v8_test.cpp:"), 1u);
  EXPECT_EQ(st.eval("typeof broken").text, "undefined");
  EXPECT_EQ(log.count("[ERROR] Failed to invoke failing_getter, location: script_binding_v8_test.cpp:"), 1u);
}

TEST_F(ScriptBindingTest, CtorRunsOncePerConstructionWithTheArguments) {
  // The hook is put on the prototype after the class was installed, so it must be looked up at
  // construction. It records two entries per call, hence [3,true,0,true] for new Counter(1, 2, 3)
  // and new Counter().
  st.eval(
      "var seen = []; Counter.prototype._ctor = function () { seen.push(arguments.length, this instanceof Counter); "
      "};");
  st.eval("new Counter(1, 2, 3); new Counter();");
  EXPECT_EQ(st.eval("JSON.stringify(seen)").text, "[3,true,0,true]");
  // The native body must run once per construction as well, beside the script's _ctor.
  int bodies = st.run([](se::ScriptEngine&) { return t_ctorBodies; });
  EXPECT_EQ(bodies, 2);
}

TEST_F(ScriptBindingTest, AFailedConstructorLeavesAnObjectWithoutNative) {
  LogCapture log;
  // A body that returns false does not make new throw: the script still gets an instance, only
  // with no private data.
  EXPECT_EQ(st.eval("var b = new Broken(); b instanceof Broken").text, "true");
  EXPECT_TRUE(log.has("[ERROR] Failed to invoke failing_ctor"));
  st.eval("b = null; __jsb_gc__();");  // its wrapper is not kept: nothing leaks (ASan)
}

TEST_F(ScriptBindingTest, ConstructorsCalledAsFunctionsAreRefused) {
  LogCapture log;
  EXPECT_EQ(st.eval("try { Counter(); 'no' } catch (e) { e }").text, "Illegal constructor");
  // A genuine Counter as this does not help, so what counts is being called with new. The caught
  // value prints without an "Error: " prefix.
  EXPECT_EQ(st.eval("try { Counter.call(new Counter(1)); 'no' } catch (e) { e }").text, "Illegal constructor");
}

TEST_F(ScriptBindingTest, NativeObjectsKeepOneWrapperPlainObjectsGetNewOnes) {
  // Each object is passed twice in one call. The object with a native part must arrive as the same
  // se::Object both times, while the plain one arrives in two wrappers that differ as pointers but
  // are strictly equal as script values.
  st.eval("var c = new Counter(); var p = {}; collect(c, c, p, p);");
  bool ok = st.run([](se::ScriptEngine&) {
    // The size is tested first, since the indexing after it is valid only with four entries.
    return t_args.size() == 4 && t_args[0] == t_args[1] && t_args[2] != t_args[3] && t_args[2]->strictEquals(t_args[3]);
  });
  EXPECT_TRUE(ok);
}

TEST_F(ScriptBindingTest, AutoRootedCopiesHoldTheirOwnRoots) {
  st.run([](se::ScriptEngine&) {
    // The creator holds the first reference. The values a, b and c add one each, which gives the 4
    // expected below; rooting does not change that count.
    se::Object* o = se::Object::newPlainObject();
    {
      se::ScriptValue a(o, true);
      se::ScriptValue b(o, true);
      b = a;  // same object, both flags set: still two roots
      EXPECT_TRUE(o->isRooted());
      se::ScriptValue c(o, false);
      c.setObject(o, true);   // off -> on roots once
      c.setObject(o, false);  // on -> off unroots once
      EXPECT_EQ(o->refCount(), 4);
    }
    // With the values gone their roots must be gone too, leaving just the creator's reference,
    // which the last release gives up.
    EXPECT_FALSE(o->isRooted());
    EXPECT_EQ(o->refCount(), 1);
    o->release();
    return 0;
  });
}

TEST_F(ScriptBindingTest, NativeRefsGoThroughTheScriptsJsbObject) {
  std::string none = st.run([](se::ScriptEngine&) {
    se::Object* a = se::Object::newPlainObject();
    // No global jsb exists yet, so the call has to return false rather than fail.
    bool ok = a->registerNativeRef(a);
    a->release();
    return std::string(ok ? "called" : "missing");
  });
  EXPECT_EQ(none, "missing");
  // The functions record what they were given instead of asserting, and the test reads the list
  // back. The check on this expects the global object as receiver, not jsb.
  st.eval("var refs = []; var a = {}, b = {};"
          "var jsb = { registerNativeRef: function (x, y) { refs.push('+', x === a, y === b, this === window); },"
          "            unregisterNativeRef: function (x, y) { refs.push('-', x === a, y === b); } };");
  st.run([](se::ScriptEngine& e) {
    se::ScriptValue a, b;
    e.globalObject()->getProperty("a", &a);
    e.globalObject()->getProperty("b", &b);
    EXPECT_TRUE(a.toObject()->registerNativeRef(b.toObject()));
    EXPECT_TRUE(a.toObject()->unregisterNativeRef(b.toObject()));
    return 0;
  });
  EXPECT_EQ(st.eval("JSON.stringify(refs)").text, "[\"+\",true,true,true,\"-\",true,true]");
}

TEST_F(ScriptBindingTest, PumpTasksRunsPendingMicrotasks) {
  st.run([](se::ScriptEngine& e) {
    // Under the default policy V8 runs microtasks once the outermost call returns, so done would
    // be true before pumpTasks had been tried.
    e.getIsolate()->SetMicrotasksPolicy(v8::MicrotasksPolicy::kExplicit);
    return 0;
  });
  st.eval("var done = false; Promise.resolve().then(function () { done = true; });");
  EXPECT_EQ(st.eval("done").text, "false");
  st.run([](se::ScriptEngine& e) {
    e.pumpTasks();
    return 0;
  });
  EXPECT_EQ(st.eval("done").text, "true");
}
