// The WebGL bindings in a real game over the frame cycle: the game's engine has the classes,
// deleted objects go when the next frame begins, and dropping the context object ends the
// script's flush function.
#include <gtest/gtest.h>

#include <string>

#include "js-bindings/webgl_game.h"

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

}  // namespace
