// getContext('webgl' | 'webgl2') of real canvases over the graphic context's WebGL context on
// Mesa: the first canvas that asks is bound and gets the one context, of one kind; its
// attributes reach the context; a later canvas binds again once the bound one is gone. The
// context's script object is the WebGL binding's own, to which the draw probe's maker
// (tests/graphics/draw_probe.h) adds the clear the binding does not have yet; without that maker
// it is the binding's object alone.
#include <gtest/gtest.h>

#include <string>

#include "graphics/WebGLContext.h"
#include "graphics/WebGLNativeContext.h"
#include "graphics/draw_probe.h"
#include "graphics/frame_game.h"
#include "js-bindings/jsb_rt_registrations.h"
#include "js-bindings/rt-canvas/jsb_rt_canvas.h"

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
  EXPECT_EQ(eval("gl instanceof WebGLRenderingContext && gl.canvas === a && a.width + 'x' + a.height"), "32x16");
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

TEST_F(CanvasWebGLTest, TheContextObjectIsTheWebGLBindingsOwn) {
  FrameGame* game = start("var a = rt.createCanvas();");
  ASSERT_EQ(eval("typeof a"), "object");  // the probe's setup has run
  // The probe's maker is installed for the whole process: this game goes without it.
  const WebGLContextObjectMaker probeMaker = jsb_rt_canvas_webgl_context_maker();
  jsb_rt_canvas_set_webgl_context_maker(nullptr);
  EXPECT_EQ(eval("gl = a.getContext('webgl'), (gl instanceof WebGLRenderingContext) + ' ' + (gl.canvas === a) + ' ' +"
                 " (a.getContext('experimental-webgl') === gl) + ' ' + gl.getError() + ' ' +"
                 " gl.hasOwnProperty('clear') + ' ' + a.getContext('webgl2')"),
            "true true true 0 false null");
  // Its native context is the graphic context's: the binding's objects land in its table.
  EXPECT_EQ(eval("gl.isBuffer(gl.createBuffer())"), "false");
  EXPECT_EQ(eval("b = gl.createBuffer(), gl.bindBuffer(0x8892, b), gl.isBuffer(b)"), "true");
  const int id = std::stoi(eval("b._id"));
  GraphicContext* gc = game->gc();
  uint8_t kind = 0;
  EXPECT_TRUE(vantri::game_probe::run(game, [&] {
    WebGLObjectRecord* r = gc->getWebGLNativeContext() != nullptr ? gc->getWebGLNativeContext()->getObject(id) : nullptr;
    kind = r != nullptr ? r->kind : 0;
  }));
  EXPECT_EQ(kind, kWebGLObjectBuffer);
  jsb_rt_canvas_set_webgl_context_maker(probeMaker);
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
