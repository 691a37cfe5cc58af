// The WebGL bindings in a real game over the frame cycle: the game's engine has the classes,
// deleted objects go when the next frame begins, a draw or a clear outside an animation frame
// begins one frame (an instanced draw too, and the WebGL 2 draws), dropping the context object ends the script's flush
// function, and the context attributes are the WebGL context's.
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

TEST_F(WebGLGameFrameTest, ADrawOrAClearOutsideAnAnimationFrameBeginsAFrameOnce) {
  startWithContext();
  // A program and a triangle of three vertices; no animation frame is asked for.
  ASSERT_EQ(eval("(function () {"
                 "  function stage(type, text) {"
                 "    var s = glc.createShader(type); glc.shaderSource(s, text); glc.compileShader(s); return s;"
                 "  }"
                 "  var p = glc.createProgram();"
                 "  glc.attachShader(p, stage(0x8B31, 'attribute vec2 a; void main() { gl_Position = vec4(a, 0.0, 1.0); }'));"
                 "  glc.attachShader(p, stage(0x8B30, 'void main() { gl_FragColor = vec4(1.0); }'));"
                 "  glc.bindAttribLocation(p, 0, 'a'); glc.linkProgram(p); glc.useProgram(p);"
                 "  glc.bindBuffer(0x8892, glc.createBuffer());"
                 "  glc.bufferData(0x8892, new Float32Array([0, 0, 1, 0, 0, 1]), 0x88E4);"
                 "  glc.vertexAttribPointer(0, 2, 0x1406, false, 0, 0); glc.enableVertexAttribArray(0);"
                 "  glc.bindBuffer(0x8893, glc.createBuffer());"
                 "  glc.bufferData(0x8893, new Uint8Array([0, 1, 2]), 0x88E4);"
                 "  return glc.getError();"
                 "})()"),
            "0");
  // begun,ended,skipped after each call of one script turn: the first call that reaches GL
  // begins the frame, the ones after it and a refused draw do not.
  const char* const calls[] = {
      "glc.clear(0x4000)",
      "glc.drawArrays(4, 0, 3)",
      "glc.drawElements(4, 3, 0x1401, 0)",
  };
  for (const char* first : calls) {
    SCOPED_TRACE(first);
    const std::string before = eval("__probeFrames()");
    const int begun = std::stoi(before);
    const int ended = std::stoi(before.substr(before.find(',') + 1));
    ASSERT_EQ(begun, ended);  // no frame is open
    EXPECT_EQ(eval("(function () {"
                   "  var seen = [];"
                   "  glc.drawArrays(4, 0, 4); seen.push(__probeFrames().split(',')[0]);"
                   "  " + std::string(first) + "; seen.push(__probeFrames().split(',')[0]);"
                   "  glc.clear(0x4000); glc.drawArrays(4, 0, 3); seen.push(__probeFrames().split(',')[0]);"
                   "  return seen.join(',');"
                   "})()"),
              std::to_string(begun) + "," + std::to_string(begun + 1) + "," + std::to_string(begun + 1));
    // The frame it began ends with the scheduled tick.
    EXPECT_TRUE(evalUntil("__probeFrames().split(',')[1]", std::to_string(ended + 1)));
  }
  EXPECT_EQ(eval("glc.getError()"), "1282");  // the refused draws' INVALID_OPERATION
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

// The WebGL 2 draws outside a frame: each kind begins one when none has begun, a refused one none.
TEST_F(WebGLGameFrameTest, WebGL2DrawsOutsideAFrameBeginOne) {
  startWithContext("var frames = 0; function tick() { frames++; }", "webgl2");
  ASSERT_EQ(eval("(function () {"
                 "  function stage(type, text) {"
                 "    var s = glc.createShader(type); glc.shaderSource(s, text); glc.compileShader(s); return s;"
                 "  }"
                 "  var p = glc.createProgram();"
                 "  glc.attachShader(p, stage(0x8B31, '#version 300 es\\nlayout(location = 0) in vec2 a;'"
                 "      + 'void main() { gl_Position = vec4(a, 0.0, 1.0); }'));"
                 "  glc.attachShader(p, stage(0x8B30, '#version 300 es\\nprecision mediump float; out vec4 c;'"
                 "      + 'void main() { c = vec4(1.0); }'));"
                 "  glc.linkProgram(p); glc.useProgram(p);"
                 "  glc.bindVertexArray(glc.createVertexArray());"
                 "  glc.bindBuffer(0x8892, glc.createBuffer());"
                 "  glc.bufferData(0x8892, new Float32Array([0, 0, 1, 0, 0, 1]), 0x88E4);"
                 "  glc.vertexAttribPointer(0, 2, 0x1406, false, 0, 0); glc.enableVertexAttribArray(0);"
                 "  glc.bindBuffer(0x8893, glc.createBuffer());"
                 "  glc.bufferData(0x8893, new Uint8Array([0, 1, 2]), 0x88E4);"
                 "  begun = function () { return +__probeFrames().split(',')[0]; };"
                 "  return glc.getError();"
                 "})()"),
            "0");
  const char* const draws[] = {
      "glc.drawArraysInstanced(4, 0, 3, 2)",
      "glc.drawElementsInstanced(4, 3, 0x1401, 0, 2)",
      "glc.drawRangeElements(4, 0, 2, 3, 0x1401, 0)",
      "glc.drawArrays(4, 0, 3)",
      "glc.drawElements(4, 3, 0x1401, 0)",
  };
  for (const char* draw : draws) {
    SCOPED_TRACE(draw);
    const std::string before = eval("__probeFrames()");
    const int ended = std::stoi(before.substr(before.find(',') + 1));
    ASSERT_EQ(std::stoi(before), ended);  // no frame is open
    EXPECT_EQ(eval("(function () { var before = begun(); glc.drawRangeElements(4, 1, 2, 3, 0x1401, 0);"
                   " var refused = begun(); " + std::string(draw) + "; var drawn = begun(); " + draw + ";"
                   " return [refused - before, drawn - before, begun() - before].join(); })()"),
              "0,1,1");
    EXPECT_TRUE(evalUntil("__probeFrames().split(',')[1]", std::to_string(ended + 1)));
  }
  EXPECT_EQ(eval("glc.getError()"), "1282");  // the refused draws' INVALID_OPERATION
}

}  // namespace
