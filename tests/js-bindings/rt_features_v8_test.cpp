// Feature switches as scripts see them: getFeature/setFeature on the runtime object, the change
// message and the premultiply flag.
#include <gtest/gtest.h>

#include "js-bindings/rt-features/jsb_rt_features.h"
#include "js-bindings/rt_binding_thread.h"
#include "runtime/message/MessageIds.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

using vantri_test::LogCapture;
using vantri_test::RtBindingThread;

// Every test gets a fresh script thread whose global `rt` carries the feature functions. A script
// changes a feature through `rt`, the runtime's dispatcher calls the native listener, and the
// listener appends to the script array `log`, so one joined string shows script steps and messages
// in the order they happened.
class FeaturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine has to be running before the listener is added, because the listener evaluates
    // script on the engine of its thread.
    ASSERT_TRUE(t.start({[](se::Object* global) {
      se::Object* rt = se::Object::newPlainObject();
      jsb_rt_register_features(se::ScriptEngine::forCurrentThread(), rt);
      global->setProperty("rt", se::ScriptValue(rt));
      // The reference is given up after setProperty, when the global already holds the object.
      rt->release();
      return true;
    }}));
    // A canvas-like listener: it writes what it sees into the script's own log.
    t.run([this](se::ScriptEngine&) {
      return t.runtime.dispatcher().addListener(message_id::kFeatureChanged, [](const Message& m) {
        // The key goes unescaped between single quotes, which works for keys without quotes or
        // backslashes.
        std::string code = "log.push('listener " + m.str + "=" + std::to_string(m.arg3) + "')";
        se::ScriptEngine::forCurrentThread()->evalString(code.c_str());
      });
    });
    ASSERT_TRUE(t.eval("var log = [];").ok);
  }
  std::string text(const std::string& code) { return t.eval(code.c_str()).text; }

  RtBindingThread t;
};

// A key found in neither table answers -1. The text baseline's 1 must come from the runtime's own
// table, because the lifecycle test at the end finds no default for it.
TEST_F(FeaturesTest, GetFeatureReadsTheRuntimeTableThenTheDefaults) {
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"canvas.webgl", "1"},
      {"image.webp", "0"},
      {"canvas.webgl.extensions.oes_vertex_array_object.revision", "10"},
      {"canvas.context2d.premultiply_image_data", "0"},
      {"canvas.context2d.textbaseline.default", "1"},
      {"no.such.feature", "-1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text(std::string("rt.getFeature('") + c.key + "')"), c.value) << c.key;
  }
}

TEST_F(FeaturesTest, ChangeIsDispatchedBeforeSetFeatureReturns) {
  // All steps run in one script, so the listener's entry can stand between 'before' and
  // 'after:true' if the message is dispatched inside the setFeature call; a queued message would
  // come later or be missing.
  EXPECT_EQ(text("log.push('before'); var r = rt.setFeature('canvas.context2d.textbaseline.default', 0);"
                 "log.push('after:' + r); log.join('|')"),
            "before|listener canvas.context2d.textbaseline.default=0|after:true");
  EXPECT_EQ(text("rt.getFeature('canvas.context2d.textbaseline.default')"), "0");
  // The native lookup must agree with what the script reads, and it runs on the script thread.
  EXPECT_EQ(t.run([this](se::ScriptEngine&) {
    return lookupRuntimeFeature(&t.runtime, "canvas.context2d.textbaseline.default");
  }),
            0);
}

// Two of the keys have values (1 and 10) and 'x' has none (-1); setFeature answers false for all
// three.
TEST_F(FeaturesTest, RefusedKeysChangeNothingAndAreReported) {
  for (const char* key : {"canvas.webgl", "canvas.webgl.extensions.oes_vertex_array_object.revision", "x"}) {
    SCOPED_TRACE(key);
    LogCapture log;
    std::string before = text(std::string("rt.getFeature('") + key + "')");
    EXPECT_EQ(text(std::string("rt.setFeature('") + key + "', 0)"), "false");
    EXPECT_TRUE(
        log.has(std::string("Failed to execute 'setFeature': Value '") + key + "' is invalid of argument 'key'."));
    EXPECT_TRUE(log.has("jsb: ERROR: File jsb_rt_features.cpp"));
    // A refused key is an ordinary false result with an error report, unlike the argument errors
    // below, which also log a failed invoke.
    EXPECT_FALSE(log.has("Failed to invoke"));
    EXPECT_EQ(text(std::string("rt.getFeature('") + key + "')"), before);
  }
  // The listener would have pushed an entry if a refused change had been dispatched.
  EXPECT_EQ(text("log.length"), "0");
}

// The steps share one table, so their order matters: -5 comes after 0 and must leave that 0 in
// place. Storing 2 turns the flag off, so the flag means exactly 1, not any nonzero value.
TEST_F(FeaturesTest, PremultiplyFlagFollowsTheStoredValue) {
  struct Step {
    int value;
    const char* result;
    const char* stored;
    bool flag;
  } steps[] = {
      {1, "true", "1", true},
      // A negative value is refused before anything changes: the table keeps 1 and the flag
      // stays on with it.
      {-1, "false", "1", true},
      {2, "true", "2", false},
      {0, "true", "0", false},
      {-5, "false", "0", false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.value);
    LogCapture log;
    std::string r = text("rt.setFeature('canvas.context2d.premultiply_image_data', " + std::to_string(s.value) + ")");
    EXPECT_EQ(r, s.result);
    EXPECT_EQ(text("rt.getFeature('canvas.context2d.premultiply_image_data')"), s.stored);
    EXPECT_EQ(rt_feature_premultiply_image_data(), s.flag);
    // Comparing the two booleans checks both directions: the report must appear for -1 and -5 and
    // must be absent for 1, 2 and 0.
    EXPECT_EQ(log.has("Failed to execute 'setFeature': Value '" + std::to_string(s.value) +
                      "' is invalid of argument 'value'."),
              s.value < 0);
  }
  // Only accepted changes reached the listener.
  EXPECT_EQ(text("log.join('|')"),
            "listener canvas.context2d.premultiply_image_data=1|listener canvas.context2d.premultiply_image_data=2|"
            "listener canvas.context2d.premultiply_image_data=0");
}

// A wrong count or type ends the call early with a fixed result, -1 for getFeature and false for
// setFeature. Strings are not converted, so '1' is refused as a number.
TEST_F(FeaturesTest, ArgumentErrorsAnswerTheDefaultResult) {
  struct Case {
    const char* script;
    const char* result;
    const char* line;
  } cases[] = {
      {"rt.getFeature()", "-1", "Failed to execute 'getFeature': Least 1 arguments required, but only 0 present."},
      {"rt.getFeature(5)", "-1", "Failed to execute 'getFeature': Value 'key' is not of type 'String'."},
      {"rt.setFeature('canvas.context2d.textbaseline.default')", "false",
       "Failed to execute 'setFeature': Least 2 arguments required, but only 1 present."},
      {"rt.setFeature(5, 1)", "false", "Failed to execute 'setFeature': Value 'key' is not of type 'String'."},
      {"rt.setFeature('canvas.context2d.textbaseline.default', '1')", "false",
       "Failed to execute 'setFeature': Value 'value' is not of type 'number'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    LogCapture log;
    EXPECT_EQ(text(c.script), c.result);
    EXPECT_TRUE(log.has(c.line));
    EXPECT_TRUE(log.has("[ERROR] Failed to invoke _runtime_"));
  }
  // The refused setFeature calls above left the starting value in place.
  EXPECT_EQ(text("rt.getFeature('canvas.context2d.textbaseline.default')"), "1");
}

// The thread's destructor runs cleanup again, so the engine has to accept a second call after the
// one made here.
TEST(FeaturesLifecycle, TableLivesUntilTheEngineIsCleanedUp) {
  RtBindingThread t;
  ASSERT_TRUE(t.start({[](se::Object* global) {
    jsb_rt_register_features(se::ScriptEngine::forCurrentThread(), global);
    return true;
  }}));
  ASSERT_EQ(t.eval("setFeature('canvas.context2d.textbaseline.default', 0)").text, "true");
  t.runBare([](se::ScriptEngine& e) {
    e.cleanup();
    return 0;
  });
  // Once the table is gone, lookups and changes through the runtime answer -1, while the defaults
  // can still be read.
  EXPECT_EQ(t.runtime.runtimeFeatures, nullptr);
  EXPECT_EQ(lookupRuntimeFeature(&t.runtime, "canvas.context2d.textbaseline.default"), -1);
  EXPECT_EQ(setRuntimeFeature(&t.runtime, "canvas.context2d.textbaseline.default", 1), -1);
  EXPECT_EQ(lookupDefaultFeature("canvas.webgl"), 1);
  EXPECT_EQ(lookupDefaultFeature("canvas.context2d.textbaseline.default"), -1);
}

}  // namespace
