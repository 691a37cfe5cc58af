// The WebGL bindings in a real game over the frame cycle: the game's engine has the classes,
// deleted objects go when the next frame begins, dropping the context object ends the script's
// flush function, the context attributes are the WebGL context's, and an instanced draw outside
// a frame begins one.
#include <gtest/gtest.h>

#include <string>

#include "js-bindings/webgl_game.h"
#include "support/gl/webgl_program.h"

using vantri_test::FrameGame;

namespace {

class WebGLGameFrameTest : public vantri_test::WebGLGameTest {};

TEST_F(WebGLGameFrameTest, TheGameEngineHasTheClasses) {
  startGame("");
  EXPECT_EQ(eval("typeof WebGLRenderingContext + typeof WebGLObject + typeof WebGLBuffer"), "functionfunctionfunction");
  EXPECT_EQ(eval("(function () { try { new WebGLBuffer(); } catch (e) { return e; } })()"), "Illegal constructor");
}

TEST_F(WebGLGameFrameTest, ADeletedObjectGoesWhenTheNextFrameBegins) {
  FrameGame* game = startWithContext();
  EXPECT_EQ(eval("(b = glc.createBuffer(), glc.bindBuffer(0x8892, b), glc.deleteBuffer(b), glc.isBuffer(b))"), "false");
  const int id = std::stoi(eval("b._id"));
  EXPECT_EQ(kindOf(game, id), kWebGLObjectBuffer);  // kept until the frame begins
  frame(game);
  EXPECT_EQ(kindOf(game, id), kWebGLObjectFree);
  EXPECT_EQ(eval("glc.getError()"), "0");
}

TEST_F(WebGLGameFrameTest, ACollectedBoundBufferLastsUntilAFrameFindsItUnbound) {
  FrameGame* game = startWithContext();
  const int id =
      std::stoi(eval("(function () { var b = glc.createBuffer(); glc.bindBuffer(0x8892, b);"
                     " return b._id; })()"));
  vantri::game_probe::run(game, [] { se::ScriptEngine::forCurrentThread()->collectGarbage(); });
  frame(game);
  EXPECT_EQ(kindOf(game, id), kWebGLObjectBuffer);
  EXPECT_EQ(eval("glc.bindBuffer(0x8892, null)"), "undefined");
  frame(game);
  EXPECT_EQ(kindOf(game, id), kWebGLObjectFree);
}

TEST_F(WebGLGameFrameTest, DroppingTheContextObjectEndsTheFlushFunction) {
  FrameGame* game = startWithContext();
  ASSERT_EQ(eval("(flushed = 0, __probeFlush(function () { flushed++; }), 'set')"), "set");
  frame(game);
  ASSERT_NE(eval("flushed"), "0");
  ASSERT_EQ(eval("(glc = null, 'dropped')"), "dropped");
  vantri::game_probe::run(game, [] {
    se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
    engine->collectGarbage();
    engine->collectGarbage();
  });
  const std::string after = eval("flushed");
  ASSERT_GT(std::stoi(after), 0);
  frame(game);
  frame(game);
  EXPECT_EQ(eval("flushed"), after);
}

TEST_F(WebGLGameFrameTest, ContextAttributesAreThoseTheWebGLContextWasMadeWith) {
  startWithContext();  // alpha and depth
  EXPECT_EQ(eval("JSON.stringify(glc.getContextAttributes())"),
            "{\"alpha\":true,\"antialias\":false,\"depth\":true,\"stencil\":false,"
            "\"preserveDrawingBuffer\":false}");
  EXPECT_EQ(eval("glc.getContextAttributes() !== glc.getContextAttributes()"), "true");
}

// An instanced draw made while no frame has begun begins one, so that it is presented; a draw
// in a frame already begun, or a refused one, begins none.
TEST_F(WebGLGameFrameTest, AnInstancedDrawOutsideAFrameBeginsOne) {
  FrameGame* game = startWithContext();
  GraphicContext* gc = game->gc();
  ASSERT_TRUE(vantri::game_probe::run(game, [gc] {
    WebGLNativeContext& n = *gc->getWebGLNativeContext();
    n.useProgram(vantri_test::linkProgram(n, vantri_test::kPositionVertexShader,
                                          "precision mediump float; void main() { gl_FragColor = vec4(1.0); }\n"));
  }));
  ASSERT_EQ(eval("(ext = glc.getExtension('ANGLE_instanced_arrays'), begun = function () {"
                 " return +__probeFrames().split(',')[0]; }, 'ready')"),
            "ready");
  EXPECT_EQ(eval("(function () { var before = begun(); ext.drawArraysInstancedANGLE(0, 0, 0, -1);"
                 " var refused = begun(); ext.drawArraysInstancedANGLE(0, 0, 0, 1); var drawn = begun();"
                 " ext.drawArraysInstancedANGLE(0, 0, 0, 2); var again = begun();"
                 " return [refused - before, drawn - before, again - before].join(); })()"),
            "0,1,1");
  EXPECT_EQ(eval("glc.getError()"), "1281");  // the refused draw's INVALID_VALUE
}

}  // namespace
