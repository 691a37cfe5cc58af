// A real game (tests/graphics/frame_game.h) whose engine has the WebGL bindings, with the graphic
// context's "webgl" native context given to the script as the canvas's getContext gives it.
//   class MyTest : public vantri_test::WebGLGameTest {};
//   TEST_F(MyTest, Draws) {
//     FrameGame* game = startWithContext();            // the global `glc`, a WebGLRenderingContext
//     eval("glc._flushCommands(new Float32Array([11, 16384]), 2)");
//     frame(game);                                     // one animation frame, waited for
//     EXPECT_EQ(kindOf(game, 3), kWebGLObjectFree);    // the record of id 3, on the game thread
//   }
// The game's script defines `frames` and `tick` (counting animation frames) unless the test
// gives its own script, which must define them too.
#ifndef VANTRI_TESTS_JS_BINDINGS_WEBGL_GAME_H
#define VANTRI_TESTS_JS_BINDINGS_WEBGL_GAME_H

#include <gtest/gtest.h>

#include <string>

#include "graphics/GraphicContext.h"
#include "graphics/WebGLNativeContext.h"
#include "graphics/draw_probe.h"
#include "graphics/frame_game.h"
#include "js-bindings/jsb_rt_registrations.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl.h"

namespace vantri_test {

class WebGLGameTest : public FrameGameTest {
 protected:
  void SetUp() override {
    jsb_rt_install_registrations();
    FrameGameTest::SetUp();
    vantri::draw_probe::install();
  }
  // A game with a window and the native context as the global `glc`.
  // `kind` "webgl2" makes `glc` a WebGL2RenderingContext.
  FrameGame* startWithContext(const std::string& gameJs = "var frames = 0; function tick() { frames++; }",
                              const std::string& kind = "webgl") {
    FrameGame* game = startGame(gameJs);
    EXPECT_EQ(eval("__probeWebGL('" + kind + "')"), "true");
    const char* className = kind == "webgl2" ? "WebGL2RenderingContext" : "WebGLRenderingContext";
    GraphicContext* gc = game->gc();
    EXPECT_TRUE(vantri::game_probe::run(game, [gc, className] {
      se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
      v8::HandleScope scope(engine->getIsolate());
      se::Object* object =
          _jsb_webgl_context_object(engine, gc->getWebGLNativeContext(), className, nullptr);
      engine->globalObject()->setProperty("glc", se::ScriptValue(object));
      object->release();
    }));
    return game;
  }
  // Runs one animation frame and waits for it (the probe evaluates expressions).
  void frame(FrameGame*) {
    const std::string before = eval("frames");
    ASSERT_NE(eval("requestAnimationFrame(tick)"), "<failed>");
    ASSERT_TRUE(evalUntil("frames", std::to_string(std::stoi(before) + 1)));
  }
  // The kind of the native context's record `id` (0 for none).
  uint8_t kindOf(FrameGame* game, int id) {
    uint8_t kind = 0;
    GraphicContext* gc = game->gc();
    vantri::game_probe::run(game, [&] {
      WebGLObjectRecord* r = gc->getWebGLNativeContext()->getObject(id);
      kind = r != nullptr ? r->kind : 0;
    });
    return kind;
  }
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_JS_BINDINGS_WEBGL_GAME_H
