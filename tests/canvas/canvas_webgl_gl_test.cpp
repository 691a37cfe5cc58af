// getContext('webgl' | 'webgl2') of real canvases over the graphic context's WebGL context on
// Mesa: the first canvas that asks is bound and gets the one context, of one kind; its
// attributes reach the context; a later canvas binds again once the bound one is gone. The
// contexts' script objects come from the draw probe's maker (tests/graphics/draw_probe.h), the
// seam the WebGL binding fills.
#include <gtest/gtest.h>

#include <string>

#include "graphics/WebGLContext.h"
#include "graphics/WebGLNativeContext.h"
#include "graphics/draw_probe.h"
#include "graphics/frame_game.h"
#include "js-bindings/jsb_rt_registrations.h"

using vantri_test::FrameGame;

namespace {

class CanvasWebGLTest : public vantri_test::FrameGameTest {
 protected:
  void SetUp() override {
    jsb_rt_install_registrations();
    FrameGameTest::SetUp();
    vantri::draw_probe::install();
    view.width = 32;
    view.height = 16;
  }
  void TearDown() override { f.game.reset(); }
  FrameGame* start(const std::string& gameJs) {
    f.write("pkg/game.js", "var rt = loadRuntime();" + gameJs);
    FrameGame* game = vantri_test::makeFrameGame(f);
    game->setGameView(&view);
    game->attachWindow(32, 16);
    EXPECT_TRUE(game->changeState(GameSystem::RUNNING));
    return game;
  }
  GameView view{nullptr};
};

TEST_F(CanvasWebGLTest, TheFirstCanvasGetsTheOneContextOfOneKind) {
  FrameGame* game = start(
      "var a = rt.createCanvas(), b = rt.createCanvas(); a.width = 5;"
      "var gl = a.getContext('webgl');");
  EXPECT_EQ(eval("gl !== null && gl.canvas === a && a.width + 'x' + a.height"), "32x16");
  EXPECT_EQ(eval("a.getContext('experimental-webgl') === gl && a.getContext('webgl') === gl"), "true");
  EXPECT_EQ(eval("a.getContext('webgl2') + ' ' + a.getContext('experimental-webgl2') + ' ' + b.getContext('webgl')"),
            "null null null");
  ASSERT_NE(game->gc()->getWebGLNativeContext(), nullptr);
  EXPECT_EQ(game->gc()->getWebGLNativeContext()->getKind(), "webgl");
  // The defaults: alpha, depth and stencil.
  EXPECT_EQ(game->gc()->getWebGLContext()->getAttributes(),
            uint32_t(kWebGLAttributeAlpha | kWebGLAttributeDepth | kWebGLAttributeStencil));
  // It draws.
  eval("requestAnimationFrame(function () { gl.clearColor(1, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT); done = 1; })");
  EXPECT_TRUE(evalUntil("typeof done", "number"));
}

TEST_F(CanvasWebGLTest, TheAttributesReachTheContext) {
  FrameGame* game = start(
      "var gl = rt.createCanvas().getContext('webgl2',"
      " {alpha: false, antialias: true, stencil: null, preserveDrawingBuffer: true, depth: 'x'});");
  EXPECT_EQ(eval("gl !== null"), "true");
  ASSERT_NE(game->gc()->getWebGLContext(), nullptr);
  EXPECT_EQ(game->gc()->getWebGLNativeContext()->getKind(), "webgl2");
  EXPECT_EQ(game->gc()->getWebGLContext()->getAttributes(),
            uint32_t(kWebGLAttributeAntialias | kWebGLAttributeDepth | kWebGLAttributeStencil |
                     kWebGLAttributePreserveDrawingBuffer));
  EXPECT_EQ(eval("rt.createCanvas().getContext('webgl')"), "null");
}

TEST_F(CanvasWebGLTest, OnceTheBoundCanvasIsGoneAnotherBindsToTheSameContext) {
  FrameGame* game = start("var a = rt.createCanvas(), gl = a.getContext('webgl'), b = rt.createCanvas();");
  EXPECT_EQ(eval("b.getContext('webgl')"), "null");
  WebGLNativeContext* context = game->gc()->getWebGLNativeContext();
  ASSERT_NE(context, nullptr);
  // The context's object held the canvas: both go.
  EXPECT_TRUE(
      evalUntil("(a = null, gl = null, __probeWebGLObjects = {}, rt.triggerGC(),"
                " (gl = b.getContext('webgl')) !== null)",
                "true"));
  EXPECT_EQ(game->gc()->getWebGLNativeContext(), context);
  EXPECT_EQ(eval("gl.canvas === b && b.getContext('webgl2') === null && rt.createCanvas().getContext('webgl')"),
            "null");
}

}  // namespace
