// The command stream from script, on V8 and Mesa: _flushCommands replays a Float32Array batch on
// the context of `this` (drawing the expected pixels, warning through console.warn, recording
// the GL error, ending at an unknown id or the batch's end); deletes through the stream unlink the
// script objects; and in a real game _setFlushCommandsFunction makes the end of every frame call
// the script, with the context as `this`, before the frame is presented.
#include <GLES3/gl3.h>
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "js-bindings/webgl_game.h"
#include "support/gl/webgl_script_fixture.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;
using vantri_test::FrameGame;

namespace {

const char kVertex[] = "attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }";
const char kFragment[] = "precision mediump float; uniform vec4 color; void main() { gl_FragColor = color; }";

std::vector<uint8_t> pixelAt(int x, int y) {
  std::vector<uint8_t> p(4, 0);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return p;
}

const std::vector<uint8_t> kRed = {255, 0, 0, 255};
const std::vector<uint8_t> kGreen = {0, 255, 0, 255};
const std::vector<uint8_t> kBlue = {0, 0, 255, 255};

}  // namespace

class WebGLFlushCommandsTest : public vantri_test::WebGLScriptTest {
 protected:
  std::vector<uint8_t> pixel(int x, int y) {
    return run([x, y](se::ScriptEngine&) { return pixelAt(x, y); });
  }
  std::vector<float> clearColor() {
    return run([](se::ScriptEngine&) {
      std::vector<float> c(4, 0.0f);
      glGetFloatv(GL_COLOR_CLEAR_VALUE, c.data());
      return c;
    });
  }
  std::string text(const std::string& code) { return eval(code).text; }
};

TEST_F(WebGLFlushCommandsTest, ABatchDrawsTheExpectedPixels) {
  // The objects come from the context's methods; the sources and the vertices, which the
  // stream does not carry, are set natively.
  ASSERT_EQ(text("var vs = gl.createShader(0x8B31), fs = gl.createShader(0x8B30), p = gl.createProgram(),"
                 " b = gl.createBuffer(); [vs._id, fs._id, p._id, b._id].join()"),
            "0,1,2,3");
  ASSERT_TRUE(run([this](se::ScriptEngine&) {
    WebGLNativeContext& n = native();
    n.shaderSource(n.getObject(0), kVertex);
    n.shaderSource(n.getObject(1), kFragment);
    n.bindAttribLocation(n.getObject(2), 0, "p");
    n.bindBuffer(GL_ARRAY_BUFFER, n.getObject(3));
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    n.bufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    n.bindBuffer(GL_ARRAY_BUFFER, nullptr);
    return true;
  }));
  // compileShader x 2, attachShader x 2, linkProgram.
  EXPECT_EQ(text("gl._flushCommands(new Float32Array([16, vs._id, 16, fs._id, 1, p._id, vs._id, 1, p._id, fs._id,"
                 " 44, p._id]), 12)"),
            "undefined");
  const float location = run([this](se::ScriptEngine&) {
    WebGLObjectRecord* l = native().getUniformLocation(native().getObject(2), "color");
    return l != nullptr ? static_cast<float>(l->id) : -1.0f;
  });
  ASSERT_GE(location, 0.0f);
  // Clear to blue, then draw the quad in red over the left half only (scissor).
  const std::string batch =
      "[12, 0, 0, 1, 1, 11, 16384, 70, p._id, 2, 0x8892, b._id, 76, 0, 2, 0x1406, 0, 0, 0, 35, 0,"
      " 65, " +
      std::to_string(location) + ", 4, 1, 0, 0, 1, 34, 0x0C11, 50, 0, 0, 8, 16, 32, 5, 0, 4, 30, 0x0C11]";
  EXPECT_EQ(text("var batch = new Float32Array(" + batch + "); gl._flushCommands(batch, batch.length)"), "undefined");
  EXPECT_EQ(warnings(), std::vector<std::string>{});
  EXPECT_EQ(eval("gl.getError()").number, 0);
  EXPECT_EQ(pixel(2, 8), kRed);
  EXPECT_EQ(pixel(12, 8), kBlue);
}

TEST_F(WebGLFlushCommandsTest, AFailedCheckWarnsOnTheConsoleRecordsTheErrorAndDecodingGoesOn) {
  EXPECT_EQ(text("gl._flushCommands(new Float32Array([32, 4, 0, -1, 12, 0.5, 0, 0, 1]), 9)"), "undefined");
  EXPECT_EQ(warnings(), std::vector<std::string>{"Failed to execute 'WebGLRenderingContext.drawArrays': count < 0"});
  EXPECT_EQ(eval("gl.getError()").number, GL_INVALID_VALUE);
  EXPECT_EQ(eval("gl.getError()").number, 0);
  EXPECT_FLOAT_EQ(clearColor()[0], 0.5f);
  // The bound buffer of a WebGL 1 context keeps its target.
  EXPECT_EQ(text("var b = gl.createBuffer(); gl.bindBuffer(0x8892, b);"
                 " gl._flushCommands(new Float32Array([2, 0x8893, b._id]), 3); gl.getError()"),
            std::to_string(GL_INVALID_OPERATION));
  EXPECT_EQ(warnings(),
            std::vector<std::string>{"Failed to execute 'WebGLRenderingContext.bindBuffer': buffers can not "
                                     "be used with multiple targets"});
}

TEST_F(WebGLFlushCommandsTest, TheChecksSeeTheExtensionsTheGameEnabled) {
  // framebufferTexture2D at level 1: refused until OES_fbo_render_mipmap is enabled.
  eval("var t = gl.createTexture(); gl.bindTexture(0x0DE1, t); gl.bindFramebuffer(0x8D40, gl.createFramebuffer());"
       " function attachLevel1() { gl._flushCommands(new Float32Array([39, 0x8D40, 0x8CE0, 0x0DE1, t._id, 1]), 6);"
       " return gl.getError(); }");
  EXPECT_EQ(eval("attachLevel1()").number, GL_INVALID_VALUE);
  ASSERT_EQ(text("String(gl.getExtension('OES_fbo_render_mipmap') !== null)"), "true");
  EXPECT_EQ(eval("attachLevel1()").number, 0);
}

TEST_F(WebGLFlushCommandsTest, AnUnknownIdEndsTheBatchWithALogLine) {
  LogRecord::clear();
  EXPECT_EQ(text("gl._flushCommands(new Float32Array([12, 0.25, 0, 0, 1, 78, 12, 1, 1, 1, 1]), 11)"), "undefined");
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_WARN, "rt_jsb_web_gl_opt", "command is not handled type=78"), 1u);
  EXPECT_FLOAT_EQ(clearColor()[0], 0.25f);
  EXPECT_EQ(warnings(), std::vector<std::string>{});
}

TEST_F(WebGLFlushCommandsTest, TheCountAndTheArrayBoundWhatIsDecoded) {
  struct Row {
    const char* what;
    const char* call;
    float red;  // the clear colour's red afterwards
  } rows[] = {
      {"count 0 decodes nothing", "gl._flushCommands(new Float32Array([12, 0.1, 0, 0, 1]), 0)", 0},
      {"no count is 0", "gl._flushCommands(new Float32Array([12, 0.1, 0, 0, 1]))", 0},
      {"a count past the array stops at its end", "gl._flushCommands(new Float32Array([12, 0.2, 0, 0, 1]), 1000)",
       0.2f},
      {"a record past the count is not executed",
       "gl._flushCommands(new Float32Array([12, 0.3, 0, 0, 1, 12, 0.9, 0, 0, 1]), 9)", 0.3f},
      {"a view decodes from its own start",
       "gl._flushCommands(new Float32Array([12, 0.9, 0, 0, 1, 12, 0.4, 0, 0, 1]).subarray(5), 5)", 0.4f},
      {"an array that is no Float32Array", "gl._flushCommands([12, 0.9, 0, 0, 1], 5)", 0.4f},
      {"an Int32Array", "gl._flushCommands(new Int32Array([12, 1, 0, 0, 1]), 5)", 0.4f},
      {"no object", "gl._flushCommands(12, 5)", 0.4f},
      {"another receiver", "gl._flushCommands.call({}, new Float32Array([12, 0.9, 0, 0, 1]), 5)", 0.4f},
      {"a negative count is 0", "gl._flushCommands(new Float32Array([12, 0.9, 0, 0, 1]), -5)", 0.4f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(text(row.call), "undefined");
    EXPECT_FLOAT_EQ(clearColor()[0], row.red);
  }
  EXPECT_EQ(warnings(), std::vector<std::string>{});
  // A console.warn that rewrites the batch while it is replayed: decoding reads the new values,
  // never beyond the batch.
  EXPECT_EQ(text("var rewritten = new Float32Array([32, 4, 0, -1, 12, 0.6, 0, 0, 1, 12, 0.7, 0, 0, 1]);"
                 " console.warn = function () { rewritten.fill(78); };"
                 " gl._flushCommands(rewritten, rewritten.length)"),
            "undefined");
  EXPECT_FLOAT_EQ(clearColor()[0], 0.4f);
}

TEST_F(WebGLFlushCommandsTest, DeletesThroughTheStreamUnlinkTheScriptObject) {
  ASSERT_EQ(text("var t = gl.createTexture(); gl.bindTexture(0x0DE1, t); t._id"), "0");
  EXPECT_EQ(text("gl._flushCommands(new Float32Array([25, t._id]), 2); gl.isTexture(t)"), "false");
  EXPECT_TRUE(run([this](se::ScriptEngine&) {
    WebGLObjectRecord* r = native().getObject(0);
    return r->kind == kWebGLObjectTexture && r->deleteRequested == 1 && r->wrapper == nullptr;
  }));
  // The script object carries no record: a second delete does nothing, and binding it is a
  // deleted object's bind.
  EXPECT_EQ(text("gl.deleteTexture(t); gl.getError()"), "0");
  beginFrame();
  EXPECT_TRUE(run([this](se::ScriptEngine&) { return native().getObject(0)->kind == kWebGLObjectFree; }));
  EXPECT_EQ(warnings(), std::vector<std::string>{});
}

class WebGLFlushFunctionTest : public vantri_test::WebGLGameTest {
 protected:
  // The centre pixel of the last presented frame, after waiting for one presented after the call.
  std::vector<uint8_t> presentedCentre(FrameGame* game) {
    GraphicContext::PresentedFrame kept;
    if (!game->gc()->copyPresentedFrame(&kept) || kept.rgba.empty()) return {};
    const size_t at = (static_cast<size_t>(kept.height / 2) * kept.width + kept.width / 2) * 4;
    return std::vector<uint8_t>(kept.rgba.begin() + at, kept.rgba.begin() + at + 4);
  }
};

// The game probe evaluates expressions: the tests' globals are assigned, not declared.
TEST_F(WebGLFlushFunctionTest, TheEndOfEveryFrameCallsTheScriptWithTheContextBeforePresenting) {
  FrameGame* game = startWithContext();
  game->gc()->keepPresentedFrames(true);
  ASSERT_EQ(eval("(flushes = 0, flushedThis = null, flushArgs = -1,"
                 " batch = new Float32Array([12, 0, 1, 0, 1, 11, 16384]),"
                 " glc._setFlushCommandsFunction(function () {"
                 "   flushes++; flushedThis = this; flushArgs = arguments.length;"
                 "   this._flushCommands(batch, batch.length); }))"),
            "undefined");
  frame(game);
  EXPECT_NE(eval("flushes"), "0");
  EXPECT_EQ(eval("flushedThis === glc"), "true");
  EXPECT_EQ(eval("flushArgs"), "0");
  ASSERT_TRUE(f.pumpUntil([&] { return presentedCentre(game) == kGreen; }));
  // A new function replaces the first, which is no longer called.
  ASSERT_EQ(eval("(second = 0, batch[1] = 1, batch[2] = 0,"
                 " glc._setFlushCommandsFunction(function () { second++; this._flushCommands(batch, 7); }))"),
            "undefined");
  const std::string firstCount = eval("flushes");
  frame(game);
  EXPECT_EQ(eval("flushes"), firstCount);
  EXPECT_NE(eval("second"), "0");
  ASSERT_TRUE(f.pumpUntil([&] { return presentedCentre(game) == kRed; }));
  // Anything but a function takes it away.
  ASSERT_EQ(eval("glc._setFlushCommandsFunction(null)"), "undefined");
  const std::string secondCount = eval("second");
  frame(game);
  EXPECT_EQ(eval("second"), secondCount);
  // Another receiver sets nothing.
  ASSERT_EQ(eval("glc._setFlushCommandsFunction.call({}, function () { second++; })"), "undefined");
  frame(game);
  EXPECT_EQ(eval("second"), secondCount);
}

TEST_F(WebGLFlushFunctionTest, ADeleteInTheFlushGoesAtTheNextFrameBegin) {
  FrameGame* game = startWithContext();
  ASSERT_EQ(eval("(b = glc.createBuffer(), deletes = new Float32Array([20, b._id]),"
                 " glc._setFlushCommandsFunction(function () { this._flushCommands(deletes, 2); }), b._id)"),
            "0");
  frame(game);  // the flush at its end marks the buffer
  EXPECT_EQ(eval("glc.isBuffer(b)"), "false");
  EXPECT_EQ(kindOf(game, 0), kWebGLObjectBuffer);
  frame(game);  // its begin deletes it
  EXPECT_EQ(kindOf(game, 0), kWebGLObjectFree);
  // The game ends with the flush function set: the engine's clean-up takes it back.
}
