// A game for benchmarks that drive a script: a package in a temporary directory run by the real
// game system, script thread and registrations on the benchmark's main thread, and the two
// hooks a benchmark needs on the game thread: run(N) evaluated for a message, and
// __benchDone(), which ends a batch.
//   void onRegistration(const char* name) {           // the registration trace
//     if (std::strcmp(name, "jsb_rt_register_worker") == 0) vantri_bench::installRunHooks(kRun);
//   }
//   vantri_bench::GameRig rig("my-bench", onRegistration, [](vantri_test::TempDir& t) {
//     t.write("pkg/game.js", "function run(n) { ... __benchDone(); }");
//   });
//   int target = vantri_bench::batches().count();
//   rig.game->postMessage(1, Message(kRun, 0, 2000));  vantri_bench::batches().waitFor(++target);
// The rig owns its game and directory; the hooks live as long as the game's engine.
#ifndef VANTRI_BENCH_SUPPORT_BENCH_GAME_H
#define VANTRI_BENCH_SUPPORT_BENCH_GAME_H

#include <v8.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "js-bindings/jsb_rt_registrations.h"
#include "runtime/game/GameSystem.h"
#include "runtime/game/RuntimeGame.h"
#include "runtime/game/RuntimeRegistrations.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "support/common/temp_dir.h"

namespace vantri_bench {

// Batches a benchmark waits for: signalled from any thread.
class Batches {
 public:
  void signal() {
    std::lock_guard<std::mutex> l(_m);
    ++_count;
    _cv.notify_all();
  }
  void waitFor(int n) {
    std::unique_lock<std::mutex> l(_m);
    _cv.wait(l, [&] { return _count >= n; });
  }
  int count() {
    std::lock_guard<std::mutex> l(_m);
    return _count;
  }

 private:
  std::mutex _m;
  std::condition_variable _cv;
  int _count = 0;
};

inline Batches& batches() {
  static Batches b;
  return b;
}

inline bool _bench_done(se::State&) {
  batches().signal();
  return true;
}
inline SE_BIND_FUNC(_bench_done)

    // On the game thread, during its registrations: `rt` (the runtime object) and __benchDone() for
    // the scripts, and a handler of `runId` that evaluates run(arg2).
    inline void installRunHooks(uint16_t runId) {
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  auto* game = dynamic_cast<RuntimeGame*>(JSVM::Runtime::fromEngine(engine));
  if (game == nullptr) return;
  engine->globalObject()->setProperty("rt", se::ScriptValue(game->runtimeObject()));
  engine->globalObject()->defineFunction("__benchDone", SE_FN(_bench_done));
  game->dispatcher().setHandler(runId, [](Message& m) {
    se::ScriptEngine* e = se::ScriptEngine::forCurrentThread();
    v8::HandleScope scope(e->getIsolate());
    std::string code = "run(" + std::to_string(m.arg2) + ")";
    return e->evalString(code.c_str());
  });
}

class BenchGame : public GameSystem {
 public:
  explicit BenchGame(const GameEnv& given) {
    env() = given;
    JSVM* vm = JSVM::create(runtime());
    if (vm == nullptr) dropRuntime();
    setJSVM(vm);
  }
};

class GameRig {
 public:
  // `files` writes the package (pkg/game.js, pkg/game.json, ...) and, unless `coreDir` names the
  // core scripts' folder, ROOT/core/rt-script. The game is PLAYING when the constructor returns.
  GameRig(const char* tag, RegistrationTrace trace, const std::function<void(vantri_test::TempDir&)>& files,
          const std::string& coreDir = std::string())
      : temp(tag), root(temp.path()) {
    files(temp);
    for (const char* d : {"user", "temp"}) vantri_test::makeDirs(temp.file(d));
    GameEnv env;
    env.configPath = root + "/pkg/game.json";
    env.packageDir = root + "/pkg";
    env.userDataDir = root + "/user";
    env.tempDir = root + "/temp";
    env.coreAssetsDir = coreDir.empty() ? root + "/core" : coreDir;
    env.entryScripts = {"game.js"};
    MessageLooper* main =
        MessageLooper::mainLooper() != nullptr ? MessageLooper::mainLooper() : MessageLooper::prepareMain();
    if (main->loopModel() == nullptr) main->setLoopModel(new MessageLooper::LoopModel(main));
    jsb_rt_install_registrations();
    rt_set_registration_trace(trace);
    game = std::make_unique<BenchGame>(env);
    game->changeState(GameSystem::WAITING);
    game->changeState(GameSystem::RUNNING);
    game->changeState(GameSystem::PLAYING);
  }
  ~GameRig() {
    game.reset();
    MessageLooper::drain(MessageLooper::mainLooper());
  }
  GameRig(const GameRig&) = delete;
  GameRig& operator=(const GameRig&) = delete;

  vantri_test::TempDir temp;
  const std::string root;
  std::unique_ptr<BenchGame> game;
};

}  // namespace vantri_bench

#endif  // VANTRI_BENCH_SUPPORT_BENCH_GAME_H
