// A game on the test's main thread with the platform's graphic context, as the Android game
// system makes it, over the fixture packages of tests/runtime/game_fixture.h.
//   GameFixture f;  f.env.displayRefreshRate = 60;
//   FrameGame* game = makeFrameGame(f);          // f.game owns it
//   ANativeWindow* w = vantri::platform::NativeWindow::create(64, 48);
//   game->graphicContext()->setSurface(w, 64, 48);  ANativeWindow_release(w);
//   game->changeState(GameSystem::RUNNING);      // the animation binding registers
#ifndef VANTRI_TESTS_GRAPHICS_FRAME_GAME_H
#define VANTRI_TESTS_GRAPHICS_FRAME_GAME_H

#include <android/native_window.h>

#include <string>

#include "graphics/GraphicContextEGLAndroid.h"
#include "runtime/game_fixture.h"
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

}  // namespace vantri_test

#endif  // VANTRI_TESTS_GRAPHICS_FRAME_GAME_H
