// The frame cycle of a real game over EGL on Mesa: frames that draw into the default framebuffer
// are presented and reach the end-frame callbacks (on the main thread) with the frame count and
// the frame's native calls; frames that draw nothing are not; the flush function runs before the
// present; surfaces follow the window; the presented picture can be kept.
#include <android/log.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "graphics/WebGLContext.h"
#include "graphics/draw_probe.h"
#include "graphics/frame_game.h"
#include "js-bindings/jsb_rt_registrations.h"
#include "runtime/clock/rt_clock.h"
#include "support/gl/egl_call_recorder.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;
using vantri_test::FrameGame;

namespace {

class FrameCycleTest : public vantri_test::FrameGameTest {
 protected:
  void SetUp() override {
    jsb_rt_install_registrations();
    FrameGameTest::SetUp();
    vantri::draw_probe::install();
    LogRecord::clear();
  }
  // A game whose end-frame reports are recorded, with a 32x16 window.
  FrameGame* startGame(const std::string& gameJs) {
    FrameGame* game = FrameGameTest::startGame(gameJs, 32, 16);
    // Reports reach the callbacks only when the test delivers the main thread's messages.
    game->gc()->addEndFrameCallback(
        "test", [this](unsigned long frames, unsigned int calls) { reports.emplace_back(frames, calls); });
    return game;
  }
  void TearDown() override {
    f.game.reset();  // its WebGL context calls EGL through the recorder
    recorder.reset();
  }
  bool pumpUntilReports(size_t n) {
    return f.pumpUntil([&] { return reports.size() >= n; });
  }
  std::vector<std::pair<unsigned long, unsigned int>> reports;
  std::unique_ptr<vantri_test::EGLCallRecorder> recorder;
};

// Draws in frames 2 and 4 of six; frames 2 to 5 each make eight native calls (seven clock reads
// and the next request). The first frame also counts every call since the engine started.
constexpr const char* kAlternatingFrames =
    "var gl = loadRuntime().createCanvas().getContext('webgl'), frame = 0;"
    "function tick() {"
    "  frame++;"
    "  for (var i = 0; i < 7; ++i) _getNow();"
    "  if (frame === 2 || frame === 4) { gl.clearColor(1, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT); }"
    "  if (frame < 6) requestAnimationFrame(tick);"
    "}"
    "requestAnimationFrame(tick);";

TEST_F(FrameCycleTest, OnlyFramesThatDrawArePresentedAndReported) {
  FrameGame* game = startGame(kAlternatingFrames);
  ASSERT_TRUE(evalUntil("frame", "6"));
  ASSERT_TRUE(evalUntil("__probeFrames()", "6,6,0"));
  ASSERT_TRUE(pumpUntilReports(2));
  f.pump();
  const std::vector<std::pair<unsigned long, unsigned int>> want = {{2, 8}, {4, 8}};
  EXPECT_EQ(reports, want);
  EXPECT_EQ(game->gc()->getDrawCalls(), 0u);  // clears are not draw calls
}

// Frame k draws k triangles. The main thread takes the three reports only after all three frames
// ended, as a busy main thread does: each callback still sees the draw counter and the present
// time of its own frame.
TEST_F(FrameCycleTest, EachReportCarriesTheDrawCounterAndPresentTimeOfItsOwnFrame) {
  FrameGame* game = startGame(
      "var gl = loadRuntime().createCanvas().getContext('webgl'), frame = 0;"
      "function shader(type, text) { var s = gl.createShader(type); gl.shaderSource(s, text);"
      "  gl.compileShader(s); return s; }"
      "var p = gl.createProgram();"
      "gl.attachShader(p, shader(0x8B31, 'attribute vec2 a; void main() { gl_Position = vec4(a, 0.0, 1.0); }'));"
      "gl.attachShader(p, shader(0x8B30,"
      "  'precision mediump float; void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }'));"
      "gl.linkProgram(p); gl.useProgram(p);"
      "gl.bindBuffer(0x8892, gl.createBuffer());"
      "gl.bufferData(0x8892, new Float32Array([-1, -1, 1, -1, 0, 1]), 0x88E4);"
      "gl.enableVertexAttribArray(0); gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 0);"
      "function tick() { frame++; for (var i = 0; i < frame; ++i) gl.drawArrays(4, 0, 3);"
      "  if (frame < 3) requestAnimationFrame(tick); }");
  std::vector<uint32_t> draws;
  std::vector<uint64_t> presented;
  game->gc()->addEndFrameCallback("draws", [&](unsigned long, unsigned int) {
    draws.push_back(game->gc()->getDrawCalls());
    presented.push_back(game->gc()->reportedPresentTime());
  });
  ASSERT_TRUE(evalUntil("typeof tick", "function"));
  eval("requestAnimationFrame(tick)");
  bool ended = false;  // asked without delivering the main thread's messages
  for (int i = 0; i < 500 && !ended; ++i) {
    ended = eval("__probeFrames()") == "3,3,0";
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(ended);
  EXPECT_TRUE(draws.empty());
  const uint64_t pumped = rt_clock_monotonic_ns();
  ASSERT_TRUE(f.pumpUntil([&] { return draws.size() >= 3; }));
  EXPECT_EQ(draws, (std::vector<uint32_t>{1, 3, 6}));
  // The times the frames were presented, not the time the reports were taken.
  EXPECT_TRUE(0 < presented[0] && presented[0] < presented[1] && presented[1] < presented[2] && presented[2] < pumped);
}

TEST_F(FrameCycleTest, TheFlushFunctionRunsBeforeThePresent) {
  startGame(
      "var gl = loadRuntime().createCanvas().getContext('webgl'), flushed = 0;"
      "__probeFlush(function () { flushed++; if (flushed === 2) __probeClear(0, 0, 1, 1); });"
      "requestAnimationFrame(function () { requestAnimationFrame(function () { done = true; }); });");
  ASSERT_TRUE(evalUntil("typeof done", "boolean"));
  ASSERT_TRUE(pumpUntilReports(1));
  EXPECT_EQ(eval("flushed"), "2");
  EXPECT_EQ(reports.front().first, 2u);  // drawn only by the second frame's flush
}

TEST_F(FrameCycleTest, APresentedFrameCanBeKeptAndFollowsTheWindowSize) {
  FrameGame* game = startGame("var gl = loadRuntime().createCanvas().getContext('webgl');");
  game->gc()->keepPresentedFrames(true);
  GraphicContext::PresentedFrame frame;
  EXPECT_FALSE(game->gc()->copyPresentedFrame(&frame));
  eval("requestAnimationFrame(function () { gl.clearColor(0, 1, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT); })");
  ASSERT_TRUE(pumpUntilReports(1));
  ASSERT_TRUE(game->gc()->copyPresentedFrame(&frame));
  EXPECT_EQ(frame.width, 32);
  EXPECT_EQ(frame.height, 16);
  ASSERT_EQ(frame.rgba.size(), 32u * 16u * 4u);
  EXPECT_EQ(std::vector<uint8_t>(frame.rgba.begin(), frame.rgba.begin() + 4), (std::vector<uint8_t>{0, 255, 0, 255}));

  // A new window: the surface is made again on the script thread, of the new size.
  game->attachWindow(8, 4);
  eval("requestAnimationFrame(function () { gl.clearColor(0, 0, 1, 1); gl.clear(gl.COLOR_BUFFER_BIT); })");
  ASSERT_TRUE(pumpUntilReports(2));
  ASSERT_TRUE(game->gc()->copyPresentedFrame(&frame));
  EXPECT_EQ(frame.width, 8);
  EXPECT_EQ(frame.height, 4);
  EXPECT_EQ(std::vector<uint8_t>(frame.rgba.end() - 4, frame.rgba.end()), (std::vector<uint8_t>{0, 0, 255, 255}));
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_graphic_context", "webGL context error occurred"));
}

TEST_F(FrameCycleTest, WithoutAWindowFramesWaitAndTheResumeNoticeRestartsThem) {
  FrameGame* game = startGame(
      "var gl = loadRuntime().createCanvas().getContext('webgl'), drawn = 0;"
      "function tick() { drawn++; gl.clearColor(1, 1, 1, 1); gl.clear(gl.COLOR_BUFFER_BIT); }");
  game->gc()->setSurface(nullptr, 32, 16);  // the surface becomes a pixel buffer of that size
  eval("requestAnimationFrame(tick)");
  EXPECT_EQ(eval("drawn"), "0");
  EXPECT_EQ(game->gc()->framesSkipped(), 1u);
  game->attachWindow(32, 16);
  ASSERT_TRUE(evalUntil("drawn", "1"));
  ASSERT_TRUE(pumpUntilReports(1));
}

TEST_F(FrameCycleTest, AContextOfEitherKindIsMadeOnceAndDestroyedWithTheEngine) {
  FrameGame* game = startGame("");
  EXPECT_EQ(eval("__probeWebGL('webgl2')"), "true");
  ASSERT_NE(game->gc()->getWebGLNativeContext(), nullptr);
  EXPECT_EQ(game->gc()->getWebGLNativeContext()->getKind(), "webgl2");
  EXPECT_EQ(game->gc()->getWebGLContext()->getVersion(), 3);
  // The engine's clean-up destroys the contexts on the script thread (the stop's wait may end
  // before it does).
  game->changeState(GameSystem::UNAVAILABLE);
  EXPECT_TRUE(f.pumpUntil([&] { return game->gc()->getWebGLContext() == nullptr; }));
}

TEST_F(FrameCycleTest, EGLFailuresAreLoggedAndLeaveNoHalfMadeContext) {
  recorder = std::make_unique<vantri_test::EGLCallRecorder>();  // for every WebGL context from here
  vantri_test::EGLCallRecorder& egl = *recorder;
  FrameGame* game = startGame(
      "var gl = null, drawn = 0;"
      "function draw() { gl.clearColor(1, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT); drawn++; }");
  // An EGL 1.3 display gives a GL ES 2 context: no "webgl2", then "webgl" all the same.
  egl.reportMinorVersion(3);
  EXPECT_EQ(eval("__probeWebGL('webgl2')"), "false");
  EXPECT_EQ(game->gc()->getWebGLContext(), nullptr);
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_graphic_context", "webGL context error occurred"));
  egl.reportMinorVersion(5);
  egl.fail(vantri_test::EGLStep::CreateContext, EGL_BAD_ALLOC);
  EXPECT_EQ(eval("__probeWebGL('webgl')"), "false");
  // The EGL context's own line carries the error; eglGetError has been read by then.
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_web_gl_context_egl", "egl create context error: 12291"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_graphic_context", "webGL context error occurred: "));
  EXPECT_EQ(game->gc()->getWebGLContext(), nullptr);
  egl.heal(vantri_test::EGLStep::CreateContext);
  ASSERT_EQ(eval("gl = loadRuntime().createCanvas().getContext('webgl'), gl !== null"), "true");
  // A failed swap is logged and reported to no end-frame callback.
  egl.fail(vantri_test::EGLStep::SwapBuffers, EGL_BAD_SURFACE);
  LogRecord::clear();
  eval("requestAnimationFrame(draw)");
  ASSERT_TRUE(evalUntil("drawn", "1"));
  ASSERT_TRUE(evalUntil("__probeFrames()", "1,1,0"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_graphic_context", "webGL context error occurred: 12301"));
  f.pump();
  EXPECT_TRUE(reports.empty());
  egl.heal(vantri_test::EGLStep::SwapBuffers);
  eval("requestAnimationFrame(draw)");
  ASSERT_TRUE(pumpUntilReports(1));
  EXPECT_EQ(reports.front().first, 2u);
}

}  // namespace
