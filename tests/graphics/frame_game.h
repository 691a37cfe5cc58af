// A game on the test's main thread with the platform's graphic context, as the Android game
// system makes it, over the fixture packages of tests/runtime/game_fixture.h.
//   GameFixture f;  f.env.displayRefreshRate = 60;
//   FrameGame* game = makeFrameGame(f);          // f.game owns it
//   ANativeWindow* w = vantri::platform::NativeWindow::create(64, 48);
//   game->graphicContext()->setSurface(w, 64, 48);  ANativeWindow_release(w);
//   game->changeState(GameSystem::RUNNING);      // the animation binding registers
// FrameGameTest below runs one such game per test.
#ifndef VANTRI_TESTS_GRAPHICS_FRAME_GAME_H
#define VANTRI_TESTS_GRAPHICS_FRAME_GAME_H

#include <android/native_window.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "graphics/GraphicContextEGLAndroid.h"
#include "runtime/game_fixture.h"
#include "runtime/game_probe.h"
#include "vantri/platform/native_window.h"

namespace vantri_test {

class FrameGame : public TestGame {
 public:
  FrameGame(const GameEnv& given, std::string appAssets) : TestGame(given, std::move(appAssets)) {
    MessageHandler* handler = runtime() != nullptr ? runtime()->getMessageHandler() : nullptr;
    setGraphicContext(new GraphicContextEGLAndroid(this, handler), &GraphicContext::kGameSystemHooks);
  }
  GraphicContextEGLAndroid* gc() const { return static_cast<GraphicContextEGLAndroid*>(graphicContext()); }
  // Hands the graphic context a new window of the size (the context keeps its own reference).
  void attachWindow(int32_t width, int32_t height) {
    ANativeWindow* w = vantri::platform::NativeWindow::create(width, height);
    gc()->setSurface(w, width, height);
    ANativeWindow_release(w);
  }
};

inline FrameGame* makeFrameGame(GameFixture& f) {
  auto* game = new FrameGame(f.env, f.root + "/app/assets");
  f.game.reset(game);
  return game;
}

// A test with one such game at a time (60 Hz display), asked through the game probe.
//   class MyTest : public FrameGameTest {};
//   FrameGame* game = startGame("requestAnimationFrame(function () { done = 1; });");
//   ASSERT_TRUE(evalUntil("typeof done", "number"));
class FrameGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vantri::game_probe::install();
    f.env.displayRefreshRate = 60;
  }
  // Writes game.js, makes the game with a window of the size (none for 0) and runs it.
  FrameGame* startGame(const std::string& gameJs, int32_t width = 64, int32_t height = 48) {
    f.write("pkg/game.js", gameJs);
    FrameGame* game = makeFrameGame(f);
    if (width > 0) game->attachWindow(width, height);
    EXPECT_TRUE(game->changeState(GameSystem::RUNNING));
    return game;
  }
  std::string eval(const std::string& expr) {
    return vantri::game_probe::ask(f.game.get(), vantri::game_probe::kEval, expr);
  }
  // Evaluates, delivering the main thread's messages in between, until it answers `want` (within
  // the tests' event bound).
  bool evalUntil(const std::string& expr, const std::string& want) {
    return waitForEvent([&] {
      f.pump();
      return eval(expr) == want;
    });
  }
  GameFixture f;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_GRAPHICS_FRAME_GAME_H
