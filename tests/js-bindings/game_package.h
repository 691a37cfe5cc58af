// A game package in a temporary directory, run by a game system on the test's main thread
// (the real JSVM, RuntimeGame and registrations), with the runtime probe installed: scripts
// see the runtime object as `rt`, the test evaluates code on the game thread.
//   GamePackage p;
//   p.write("pkg/game.js", "rt._loadSubpackage({name: 'a'});");
//   p.start();                                     // WAITING, RUNNING, PLAYING
//   ASSERT_TRUE(p.waitFor("typeof done !== 'undefined'"));
//   EXPECT_EQ(p.eval("done"), "yes");
// Destroying it destroys the game (joins its threads) and removes the directory.
#ifndef VANTRI_TESTS_JS_BINDINGS_GAME_PACKAGE_H
#define VANTRI_TESTS_JS_BINDINGS_GAME_PACKAGE_H

#include <memory>
#include <string>

#include "runtime/game/GameSystem.h"
#include "runtime/game_fixture.h"
#include "runtime/vm/JSVM.h"
#include "js-bindings/runtime_probe.h"

namespace vantri_test {

class PackageGame : public GameSystem {
 public:
  explicit PackageGame(const GameEnv& given) {
    env() = given;
    JSVM* vm = JSVM::create(runtime());
    if (vm == nullptr) dropRuntime();
    setJSVM(vm);
  }
  void handleMessage(Message&) override {}
};

class GamePackage : public GameDirs {
 public:
  GamePackage() : GameDirs("pkg") {
    write("core/rt-script/_jsb-runtime.js", "var trace = ['runtime'];");
    write("core/rt-script/_jsb-worker.js", "var workerCore = true;");
    write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\"}");
    write("pkg/game.js", "");
    vantri::runtime_probe::install();
  }
  ~GamePackage() { game.reset(); }
  // Makes the game and steps it to PLAYING; the entry scripts have run when it returns true.
  bool start() {
    game = std::make_unique<PackageGame>(env);
    if (game->jsvm() == nullptr) return false;
    return game->changeState(GameSystem::WAITING) && game->changeState(GameSystem::RUNNING) &&
           game->changeState(GameSystem::PLAYING) && eval("1") == "1";
  }
  std::string eval(const std::string& code) { return vantri::runtime_probe::eval(game.get(), code); }
  bool waitFor(const std::string& condition) { return vantri::runtime_probe::waitFor(game.get(), condition); }

  std::unique_ptr<PackageGame> game;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_JS_BINDINGS_GAME_PACKAGE_H
