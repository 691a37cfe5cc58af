// The runtime object's WebAssembly functions on a bare engine whose scripts lost the engine's
// own WebAssembly functions: modules load through _instantiate while the idle hook pumps.
#include <gtest/gtest.h>

#include <memory>

#include "js-bindings/engine_loop_thread.h"
#include "js-bindings/rt-js-vm/jsb_rt_web_assembly.h"
#include "js-bindings/wasm_modules.h"
#include "runtime/bundle/AssetsBundleDirectory.h"
#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/bundle/AssetsBundleZip.h"
#include "runtime/runtime_fixtures.h"
#include "runtime/zip_writer.h"

namespace {

using vantri_test::EngineLoopThread;

// A package directory with mod/add.wasm and mod/seven.wasm, mounted in the engine thread's
// bundle list; the runtime object is the global `rt`; the sandbox's deletions are applied.
class WebAssemblyTest : public ::testing::Test {
 protected:
  // Lays out the files and leaves the engine to startEngine(), which each test calls first. The
  // copy of the module beside the package directory really exists, so a load of "../outside.wasm"
  // that fails shows that paths cannot leave the package. The archive entry sits under assets/,
  // which is mounted as "rt-assets:/", so scripts reach it as rt-assets:/wasm/seven.wasm.
  void SetUp() override {
    ASSERT_TRUE(temp.write("pkg/mod/add.wasm", vantri_test::kImportingModule));
    ASSERT_TRUE(temp.write("pkg/mod/seven.wasm", vantri_test::kPlainModule));
    ASSERT_TRUE(temp.write("outside.wasm", vantri_test::kPlainModule));
    vantri_test::writeZip(root + "/app.apk", {{"assets/wasm/seven.wasm", vantri_test::kPlainModule, vantri_test::kDeflated}});
  }
  // Order matters: the runtime object's functions hold a plain pointer to the bundle list, so the
  // engine stops first. The list is then destroyed on the looper thread whose loop it was created
  // with, which needs that thread to be still alive. One test has already stopped its engine by
  // now, so stopEngine() must accept a second call.
  void TearDown() override {
    if (thread) {
      thread->stopEngine();
      thread->looperThread().runSync([this] { bundles.reset(); });
    }
    thread.reset();
    EXPECT_TRUE(temp.remove()) << root;
  }

  // Builds the bundle list inside the start callback, because the list and its bundles need the
  // loop of the engine's own thread.
  void startEngine() {
    thread = std::make_unique<EngineLoopThread>();
    ASSERT_TRUE(thread->start([this](se::ScriptEngine& e, se::Object* global) {
      bundles = std::make_unique<AssetsBundleList>(MessageLooper::current()->loopModel()->loop());
      uv_loop_s* loop = MessageLooper::current()->loopModel()->loop();
      bundles->add(AssetsBundleZip::create(loop, Path(root + "/app.apk"), Path("assets"), Path("rt-assets:/"), false));
      bundles->add(AssetsBundleDirectory::create(loop, Path(pkg), Path(), false));
      se::Object* rt = se::Object::newPlainObject();
      // Defined before the deletions below, while the engine's own functions still exist to be
      // kept. The address of `kept` is handed over so that cleanup can reset it.
      jsb_rt_define_web_assembly(&e, rt, bundles.get(), &kept);
      global->setProperty("rt", se::ScriptValue(rt));
      // Gives up this function's reference; the global property keeps the object alive.
      rt->release();
      return true;
    }));
    // `console` is replaced so that warnings can be read back as a list.
    thread->eval(
        "var warns = []; console = { warn: function (m) { warns.push(m); }, log: function () {} };"
        "var wasm = WebAssembly; delete wasm.instantiate; delete wasm.compile; delete wasm.Module;");
  }

  vantri_test::TempDir temp{"wasm"};
  // Initialised from `temp`, and `pkg` from `root`, so these three members have to stay in this
  // order.
  const std::string root = temp.path();
  const std::string pkg = root + "/pkg";
  std::unique_ptr<AssetsBundleList> bundles;
  se::Object* kept = nullptr;
  std::unique_ptr<EngineLoopThread> thread;
};

TEST_F(WebAssemblyTest, InstantiateResolvesWhileIdlePumpsThoughScriptsLostInstantiate) {
  startEngine();
  EXPECT_EQ(thread->eval("typeof WebAssembly.instantiate"), "undefined");
  // The last expression is the evaluation's value and shows that the call itself returns a
  // promise. The imported f gives 41 and run() adds one, hence 42.
  EXPECT_EQ(thread->eval("rt._startIdle();"
                         "var p = rt._instantiate('mod/add.wasm', { env: { f: function () { return 41; } } });"
                         "p.then(function (r) { out = r.instance.exports.run(); }, function (e) { out = 'rejected ' + e; });"
                         "p instanceof Promise"),
            "true");
  ASSERT_TRUE(thread->waitFor("typeof out !== 'undefined'"));
  EXPECT_EQ(thread->eval("out"), "42");
  // The idle hook is still running from the first load, so the later ones need no new start.
  thread->eval("rt._instantiate('mod/seven.wasm').then(function (r) { seven = r.instance.exports.seven(); })");
  ASSERT_TRUE(thread->waitFor("typeof seven !== 'undefined'"));
  EXPECT_EQ(thread->eval("seven"), "7");
  // A module inside the application package's zip archive.
  thread->eval("rt._instantiate('rt-assets:/wasm/seven.wasm').then(function (r) { zipped = r.instance.exports.seven(); })");
  ASSERT_TRUE(thread->waitFor("typeof zipped !== 'undefined'"));
  EXPECT_EQ(thread->eval("zipped"), "7");
  EXPECT_EQ(thread->eval("warns.length"), "0");
}

struct BadCall {
  const char* call;
  const char* warning;
};

// These mistakes are found before any promise exists: the call gives undefined and leaves exactly
// one warning. The last case has a valid path, so it gets as far as the check of the import
// object.
TEST_F(WebAssemblyTest, BadArgumentsWarnAndGiveUndefined) {
  startEngine();
  const BadCall cases[] = {
      {"rt._instantiate()",
       "Failed to execute 'WebAssembly.instantiate': Least 1 arguments required, but only 0 present."},
      {"rt._instantiate(3)", "Failed to execute 'WebAssembly.path': Value is not of type 'String'."},
      {"rt._instantiate('')", "Failed to execute 'WebAssembly.instantiate': path is empty"},
      {"rt._instantiate('mod')", "Failed to execute 'WebAssembly.instantiate': not a file mod"},
      {"rt._instantiate('missing.wasm')",
       "Failed to execute 'WebAssembly.instantiate': fail no such file or directory missing.wasm"},
      {"rt._instantiate('../outside.wasm')",
       "Failed to execute 'WebAssembly.instantiate': fail no such file or directory ../outside.wasm"},
      {"rt._instantiate('mod/seven.wasm', 5)",
       "Failed to execute 'WebAssembly.importObject': Value is not of type 'functions or WebAssembly.Memory "
       "objects'."},
  };
  for (const BadCall& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(thread->eval("warns = []; typeof " + std::string(c.call)), "undefined");
    EXPECT_EQ(thread->eval("warns.length"), "1");
    EXPECT_EQ(thread->eval("warns[0]"), c.warning);
  }
}

// Leaving out the imports passes the runtime's own checks; the engine then finds them missing, and
// its error arrives through the promise instead of as a warning.
TEST_F(WebAssemblyTest, ImportObjectTypeErrorOfTheEngineRejectsThePromise) {
  startEngine();
  thread->eval("rt._startIdle(); rt._instantiate('mod/add.wasm').then(function () { out = 'ok'; },"
               " function (e) { out = e.name; });");
  ASSERT_TRUE(thread->waitFor("typeof out !== 'undefined'"));
  EXPECT_EQ(thread->eval("out"), "TypeError");
}

TEST_F(WebAssemblyTest, StartIdleTwiceThenStopOnceLeavesNoIdleRunning) {
  startEngine();
  auto idle = [this] {
    bool running = false;
    // The looper is looked up per thread, so the question has to be asked on the engine's thread.
    // runSync() waits, which is why capturing a local by reference works.
    thread->looperThread().runSync([&] { running = MessageLooper::current()->loopModel()->idleRunning(); });
    return running;
  };
  // Starts are not counted: after two of them, one stop is enough.
  thread->eval("rt._startIdle(); rt._startIdle();");
  EXPECT_TRUE(idle());
  thread->eval("rt._stopIdle();");
  EXPECT_FALSE(idle());
}

TEST_F(WebAssemblyTest, EngineCleanupReleasesTheKeptFunctionAndStopsTheIdle) {
  startEngine();
  thread->eval("rt._startIdle();");
  // Set while the functions were defined in startEngine(); it must be null again once the engine
  // is gone.
  EXPECT_NE(kept, nullptr);
  thread->stopEngine();
  EXPECT_EQ(kept, nullptr);
  // Starts as true, so the check below passes only if the looper thread really reported false.
  // That thread still runs after the engine has stopped.
  bool running = true;
  thread->looperThread().runSync([&] { running = MessageLooper::current()->loopModel()->idleRunning(); });
  EXPECT_FALSE(running);
}

}  // namespace
