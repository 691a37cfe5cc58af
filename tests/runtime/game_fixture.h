// A game on the test's main thread, over fixture packages written to a temporary directory.
//   GameFixture f;                                  // core scripts, package, user and temp dirs
//   f.write("pkg/a.js", "trace.push('a');");
//   f.env.entryScripts = {"a.js"};
//   TestGame* game = f.makeGame();                  // the game thread starts
//   game->changeState(GameSystem::RUNNING);
//   f.pumpUntil([&] { return !game->received.empty(); });
// The main looper is the test thread's; pump() delivers what the game posted to it. The game
// system serves "rt-assets:/" from the fixture's app/assets directory.
#ifndef VANTRI_TESTS_RUNTIME_GAME_FIXTURE_H
#define VANTRI_TESTS_RUNTIME_GAME_FIXTURE_H

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/bundle/AssetsBundleDirectory.h"
#include "runtime/game/GameSystem.h"
#include "runtime/game/RuntimeGame.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/path/Path.h"
#include "runtime/vm/JSVM.h"
#include "runtime/runtime_fixtures.h"
#include "support/common/event_wait.h"

namespace vantri_test {

class TestGame : public GameSystem {
 public:
  TestGame(const GameEnv& given, std::string appAssets) : _appAssets(std::move(appAssets)) {
    env() = given;
    JSVM* vm = JSVM::create(runtime());
    if (vm == nullptr) dropRuntime();
    setJSVM(vm);
  }
  void handleMessage(Message& msg) override {
    received.push_back(msg.what);
    kinds.push_back(msg.arg1);
    texts.push_back(msg.str);
  }
  AssetsBundle* openAppPackageBundle(uv_loop_s* loop, const Path& folder) override {
    Path dir = Path(_appAssets) / folder;
    Path prefix = folder.empty() ? Path("rt-assets:/") : Path("rt-assets:/") / folder;
    return AssetsBundleDirectory::create(loop, dir, prefix, false);
  }
  std::vector<uint16_t> received;  // main-thread messages, in order
  std::vector<int32_t> kinds;      // their first arguments
  std::vector<std::string> texts;

 private:
  std::string _appAssets;
};

// The folders of a game on the test's main thread: a temporary root (vantri-TAG-XXXXXX) with
// pkg/, user/ and temp/, the GameEnv over them (config pkg/game.json, core assets in ROOT/core,
// entry script game.js) and the main looper with its loop model. The derived fixture owns the
// game; when it is gone, the base drains the main looper and removes the root.
class GameDirs {
 public:
  explicit GameDirs(const char* tag) : temp(tag), root(temp.path()) {
    for (const char* d : {"pkg", "user", "temp"}) mkdirs(root + "/" + d);
    env.configPath = root + "/pkg/game.json";
    env.packageDir = root + "/pkg";
    env.userDataDir = root + "/user";
    env.tempDir = root + "/temp";
    env.coreAssetsDir = root + "/core";
    env.entryScripts = {"game.js"};
    main = MessageLooper::prepareMain();
    if (main->loopModel() == nullptr) main->setLoopModel(new MessageLooper::LoopModel(main));
  }
  ~GameDirs() {
    pump();
    EXPECT_TRUE(temp.remove()) << root;
  }
  GameDirs(const GameDirs&) = delete;
  GameDirs& operator=(const GameDirs&) = delete;
  static void mkdirs(const std::string& dir) { EXPECT_TRUE(makeDirs(dir)) << "mkdir " << dir; }
  void write(const std::string& rel, const std::string& text) { EXPECT_TRUE(temp.write(rel, text)) << rel; }
  void pump() { MessageLooper::drain(main); }

  TempDir temp;
  const std::string root;
  GameEnv env;
  MessageLooper* main = nullptr;
};

class GameFixture : public GameDirs {
 public:
  GameFixture() : GameDirs("game") {
    for (const char* d : {"core/rt-script", "app/assets"}) mkdirs(root + "/" + d);
    write("core/rt-script/_jsb-runtime.js", "var trace = ['runtime'];");
    write("core/rt-script/_jsb-compatible.js", "trace.push('compat');");
    write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\"}");
    write("pkg/game.js", "trace.push('game');");
  }
  ~GameFixture() { game.reset(); }
  TestGame* makeGame() {
    game = std::make_unique<TestGame>(env, root + "/app/assets");
    return game.get();
  }
  // Delivers the main thread's messages until `done` holds (within the tests' event bound).
  bool pumpUntil(const std::function<bool()>& done) {
    return waitForEvent([&] {
      pump();
      return done();
    });
  }

  std::unique_ptr<TestGame> game;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_RUNTIME_GAME_FIXTURE_H
