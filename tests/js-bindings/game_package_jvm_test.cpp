// Game packages run through the host (GameSystemJNI on the host's UI thread, the host's
// ModuleRuntimeSubpackageJNI stand-in): the scripts reach the runtime object through
// loadRuntime() and report through _exitApplication, which the host hears as "exit TEXT".
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "js-bindings/wasm_modules.h"
#include "support/jvm/game_driver_fixture.h"
#include "support/jvm/jvm_fixture.h"

namespace jvm = vantri::jvm;

namespace {

// Each test writes a small package into a temporary folder, steps a game through its life from the
// test thread and compares one text with what the scripts report, so a wrong or missing step shows
// up in that text. The order is fixed: files first, then "construct", then the sub-package module
// if the test uses one (it is built from the game's handle), then "create", "start" and "play",
// which run the scripts. Results come back either as the "exit" event or through eval on the game.
// Tear-down goes the other way: module, game, folder.
class GamePackageJvmTest : public jvm::JvmTest {
 protected:
  void SetUp() override {
    jvm::JvmTest::SetUp();
    // The base set-up can skip or fail the test; going on would use an environment that may not be
    // there. TearDown still runs after this return, so it relies on the members' initial values.
    if (IsSkipped() || HasFatalFailure()) return;
    e = jvm::env();
    ASSERT_TRUE(folder.make("gpkg"));
    root = folder.root;
    // Defaults for every test. A test that needs other settings writes game.json again before
    // "construct", and each test supplies its own game.js.
    write("core/rt-script/_jsb-runtime.js", "");
    write("core/rt-script/_jsb-worker.js", "var workerCore = 'core';");
    write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\"}");
    jvm::GameDriver::installProbe(e);
    driver = jvm::GameDriver(e);
  }
  void TearDown() override {
    // The module holds the game's handle, so it is destroyed while that game still exists.
    if (module != nullptr) {
      e->CallVoidMethod(module, e->GetMethodID(e->GetObjectClass(module), "destroy", "()V"));
      jvm::expectNoException(e, "destroy module");
    }
    // A test that stopped early may have no game, or one without a handle; there is nothing to
    // step down then.
    if (driver.made() && handle() != 0) {
      step("destroy");
      step("destruct");
    }
    folder.remove();
    jvm::JvmTest::TearDown();
  }
  void write(const std::string& rel, const std::string& text) { folder.write(rel, text); }
  bool step(const char* name) {
    std::vector<std::string> opts = folder.launchOptions(root + "/core");
    // The options are a flat list of names and values, so the name and its path are added as a
    // pair. Only the sub-package test writes detail.json; in the others the path names no file.
    opts.insert(opts.end(), {"_rt_game_env_app_detail_path", root + "/detail.json"});
    return driver.step(name, nullptr, &opts);
  }
  jlong handle() { return driver.handle(); }
  // The host's sub-package module over the package and a source folder, registered.
  void makeSubpackageModule() {
    jclass cls = jvm::findClass(e, "com/vantri/game/ModuleRuntimeSubpackageJNI");
    jstring pkg = e->NewStringUTF((root + "/pkg").c_str());
    jstring src = e->NewStringUTF((root + "/source").c_str());
    jobject local = e->NewObject(cls, e->GetMethodID(cls, "<init>", "(JLjava/lang/String;Ljava/lang/String;)V"),
                                 handle(), pkg, src);
    jvm::expectNoException(e, "new ModuleRuntimeSubpackageJNI");
    // The local reference is deleted below, so the fixture keeps a global one, which stays valid
    // until TearDown calls destroy through it.
    module = e->NewGlobalRef(local);
    e->CallVoidMethod(module, e->GetMethodID(cls, "create", "()V"));
    jvm::expectNoException(e, "create module");
    for (jobject o : {local, static_cast<jobject>(pkg), static_cast<jobject>(src), static_cast<jobject>(cls)}) {
      e->DeleteLocalRef(o);
    }
  }
  // Stops at the first step that fails, so no later step runs on a game in the wrong state.
  bool runToPlaying() { return step("create") && step("start") && step("play"); }
  // The text of the first "exit" event within about 10 s, or "<none>".
  std::string exitText() {
    // 1000 rounds of 10 ms. Only a text that begins with "exit " counts, and those five characters
    // are cut off: "exit a | b" gives "a | b".
    for (int i = 0; i < 1000; ++i) {
      for (const std::string& ev : driver.events()) {
        if (ev.rfind("exit ", 0) == 0) return ev.substr(5);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "<none>";
  }
  std::string eval(const char* code) { return driver.eval(code); }

  JNIEnv* e = nullptr;
  jvm::GameFolder folder;
  jvm::GameDriver driver;
  // Stays null in tests that load no sub-package, which is how TearDown knows there is nothing to
  // destroy.
  jobject module = nullptr;
  std::string root;
};

TEST_F(GamePackageJvmTest, SubpackagesLoadLocallyAndThroughTheHost) {
  write("pkg/game.json",
        "{\"runtimeVersion\": \"2.0.0\", \"subpackages\": [{\"name\": \"local\", \"root\": \"local\"},"
        " {\"name\": \"remote\", \"root\": \"remote\"}, {\"name\": \"missing\", \"root\": \"far/missing\"}]}");
  // The three packages differ in where they can be found: "local" is listed here and lies in the
  // package, "remote" lies only in the host's source folder, and "missing" lies in neither.
  write("detail.json", "{\"subpackages\": [\"local\"]}");
  write("pkg/local/main.js", "var localRan = true;");
  write("source/remote/main.js", "var remoteRan = 'yes, from the host';");
  // The exit waits for "remote" and "missing" only. "local" must have finished by then, or its
  // part would read "local: undefined" and reading localRan would throw.
  write("pkg/game.js",
        "var rt = loadRuntime(), done = {}, progress = [];"
        "rt._onLoadSubpackageProgress = function (p) { progress.push(p.name + ' ' + p.progress); };"
        "rt._onLoadSubpackageFinished = function (r) {"
        "  done[r.name] = r.isSuccess + ' ' + r.errMsg;"
        "  if (done.remote && done.missing)"
        "    rt._exitApplication(['local: ' + done.local, 'missing: ' + done.missing, 'remote: ' + done.remote,"
        "      progress.join(','), remoteRan, localRan].join(' | '));"
        "};"
        "rt._loadSubpackage({name: 'local'}); rt._loadSubpackage({name: 'missing'});"
        "rt._loadSubpackage({name: 'remote'});");
  ASSERT_TRUE(step("construct"));
  makeSubpackageModule();
  ASSERT_TRUE(runToPlaying());
  EXPECT_EQ(exitText(),
            "local: true load subpackage success | missing: false loadSubpackage:fail far/missing is not at the source"
            " | remote: true load subpackage success | remote 0,remote 100 | yes, from the host | true");
}

TEST_F(GamePackageJvmTest, HostAnswersWhileTheGameIsStoppedAreDropped) {
  write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\", \"subpackages\": [{\"name\": \"remote\", \"root\": \"remote\"}]}");
  write("source/remote/main.js", "var remoteRan = true;");
  write("pkg/game.js",
        "var rt = loadRuntime(), seen = [];"
        "rt._onLoadSubpackageProgress = function (p) { seen.push('progress'); };"
        "rt._onLoadSubpackageFinished = function (r) { seen.push(r.name + ' ' + r.isSuccess); };");
  ASSERT_TRUE(step("construct"));
  makeSubpackageModule();
  ASSERT_TRUE(runToPlaying());
  ASSERT_TRUE(step("pause") && step("stop"));  // WAITING: the host's answers are dropped
  // The load is requested on the host's object directly, since the stopped game's script makes no
  // request itself.
  jmethodID load = e->GetMethodID(e->GetObjectClass(module), "_loadSubpackage", "(Ljava/lang/String;Ljava/lang/String;)V");
  jstring name = e->NewStringUTF("remote");
  jstring rootText = e->NewStringUTF("remote");
  e->CallVoidMethod(module, load, name, rootText);
  jvm::expectNoException(e, "_loadSubpackage");
  // The host has answered once its copy exists.
  for (int i = 0; i < 500 && !std::ifstream(root + "/pkg/remote/main.js"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Leaves time for answers sent after the copy to arrive while the game is still stopped; started
  // too early, it could receive them.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(step("start"));
  // An empty list gives "" before the bar. typeof is used because remoteRan was never declared,
  // and reading it would throw.
  EXPECT_EQ(eval("seen.join(',') + '|' + typeof remoteRan"), "|undefined");
  e->CallVoidMethod(module, load, name, rootText);  // RUNNING again: answers arrive
  jvm::expectNoException(e, "_loadSubpackage");
  std::string seen;
  for (int i = 0; i < 500 && seen.find("remote true") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    seen = eval("seen.join(',')");
  }
  // Exactly one load's worth of answers: had the first load's been held instead of dropped, there
  // would be more than three entries.
  EXPECT_EQ(seen, "progress,progress,remote true");
  e->DeleteLocalRef(name);
  e->DeleteLocalRef(rootText);
}

TEST_F(GamePackageJvmTest, WebAssemblyModuleLoadsThroughTheRuntimeObject) {
  write("pkg/mod/add.wasm", vantri_test::kImportingModule);
  // The four bad calls come first, so their warnings are collected in call order: empty path, a
  // folder, a missing file, and an import object that is the number 1. A rejection also exits, so
  // a failure shows its reason instead of running into the time limit.
  write("pkg/game.js",
        "var rt = loadRuntime(), warns = [];"
        "console = { warn: function (m) { warns.push(m); }, log: function () {} };"
        "var gone = typeof WebAssembly.instantiate;"
        "rt._instantiate(''); rt._instantiate('mod'); rt._instantiate('nope.wasm'); rt._instantiate('mod/add.wasm', 1);"
        "rt._startIdle();"
        "rt._instantiate('mod/add.wasm', { env: { f: function () { return 1; } } }).then(function (r) {"
        "  rt._stopIdle();"
        "  rt._exitApplication(gone + ' ' + r.instance.exports.run() + ' | ' + warns.join(' | '));"
        "}, function (e) { rt._exitApplication('rejected ' + e); });");
  ASSERT_TRUE(step("construct"));
  ASSERT_TRUE(runToPlaying());
  EXPECT_EQ(exitText(),
            "undefined 2 | Failed to execute 'WebAssembly.instantiate': path is empty"
            " | Failed to execute 'WebAssembly.instantiate': not a file mod"
            " | Failed to execute 'WebAssembly.instantiate': fail no such file or directory nope.wasm"
            " | Failed to execute 'WebAssembly.importObject': Value is not of type 'functions or WebAssembly.Memory objects'.");
}

TEST_F(GamePackageJvmTest, WorkerNamedInTheConfigurationTalksWithTheGame) {
  write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\", \"workers\": \"workers\"}");
  write("pkg/workers/w.js",
        "worker._handleMessage = function (t) { worker._postMessage(workerCore + ':' + t); };"
        "worker._postMessage('up');");
  // The fourth message (up, core:a, core:b, core:c) ends the first worker and makes another from
  // the same path. The flag on the new object keeps this from happening again when its own "up"
  // arrives as the fifth.
  write("pkg/game.js",
        "var rt = loadRuntime(), got = [];"
        "var illegal = (function () { try { new Worker(); return 'made'; } catch (e) { return String(e); } })();"
        "var outside = typeof rt.createWorker('game.js') + ' ' + typeof rt.createWorker('workers/none.js');"
        "var w = rt.createWorker('workers/w.js');"
        "var same = w === rt.createWorker('workers/w.js');"
        "w._handleMessage = function (t) {"
        "  got.push(t);"
        "  if (got.length === 4 && !w.again) {"
        "    w._terminate(); w = rt.createWorker('workers/w.js'); w.again = true; w._handleMessage = arguments.callee;"
        "    w._postMessage('after');"
        "  } else if (t === 'core:after') {"
        "    rt._exitApplication([illegal, outside, same, got.join(',')].join(' | '));"
        "  }"
        "};"
        "w._postMessage('a'); w._postMessage('b'); w._postMessage('c');");
  ASSERT_TRUE(step("construct"));
  ASSERT_TRUE(runToPlaying());
  // The second "up" proves that a fresh worker ran the script after termination, while "true"
  // shows that a living one is handed out again for the same path. The "core:" prefix comes from
  // the core worker script, so that ran too.
  EXPECT_EQ(exitText(), "Illegal Constructor | undefined undefined | true | up,core:a,core:b,core:c,up,core:after");
}

}  // namespace
