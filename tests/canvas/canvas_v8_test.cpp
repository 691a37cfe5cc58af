// The script class Canvas inside a real game without a host (no JVM: the 2D contexts keep their
// state and draw nothing; no graphic context: WebGL requests bind the canvas but get no
// context): the size it takes from the game view, the width and height reports, getContext's
// rules and attribute checks, the WebGL canvas's refused sizes and view-following 2D buffer, the
// feature switch of the default text baseline, the export results handed to
// _onToTempFilePath, and a 2D context object that outlives its canvas. The 2D context class is
// the test stand-in of tests/canvas/context2d_probe.h.
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>

#include "canvas/context2d_probe.h"
#include "runtime/game_fixture.h"
#include "runtime/game_probe.h"
#include "runtime/message/MessageIds.h"
#include "vantri/platform/log_record.h"

namespace probe = vantri::game_probe;
using vantri::platform::LogRecord;
using vantri_test::GameFixture;

namespace {

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::install();
    vantri::context2d_probe::install();
    LogRecord::clear();
    view.width = 320;
    view.height = 200;
  }
  // Runs game.js in a game whose view is `view` (none when withView is false).
  void start(const std::string& gameJs, bool withView = true) {
    f.write("pkg/game.js", "var rt = loadRuntime();" + gameJs);
    game = f.makeGame();
    if (withView) game->setGameView(&view);
    ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  }
  std::string eval(const std::string& expr) { return probe::ask(game, probe::kEval, expr); }
  void run(const std::string& code) { eval("(function () { " + code + "; })()"); }
  // Posts to the game thread and waits until `expr` answers `want` (about 5 s at most).
  bool postUntil(Message&& m, const std::string& expr, const std::string& want) {
    game->postMessage(1, std::move(m));
    return probe::askUntil(game, expr, want);
  }
  static bool reported(const std::string& line) { return LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", line); }

  GameView view{nullptr};
  GameFixture f;
  vantri_test::TestGame* game = nullptr;
};

TEST_F(CanvasTest, ACanvasTakesTheViewSizeAndAScriptMadeOneHasNone) {
  start("var a = rt.createCanvas();");
  EXPECT_EQ(eval("a.width + 'x' + a.height + ' ' + (a instanceof rt.Canvas)"), "320x200 true");
  view.width = 100;
  EXPECT_EQ(eval("a.width + ' ' + rt.createCanvas().width"), "320 100");
  // `new` makes an object with no canvas behind it: nothing to read, size or draw.
  run("n = new rt.Canvas(); n.width = 5");
  EXPECT_EQ(eval("n.width + ' ' + n.getContext('2d') + ' ' + n.getContext('webgl')"), "undefined null null");
  EXPECT_EQ(eval("typeof new CanvasRenderingContext2D()"), "<threw> Illegal constructor");
}

TEST_F(CanvasTest, WithoutAViewACanvasIsZeroByZero) {
  start("var a = rt.createCanvas(), ctx = a.getContext('2d');", false);
  EXPECT_EQ(eval("a.width + 'x' + a.height + ' ' + ctx.width + 'x' + ctx.height"), "0x0 0x0");
}

TEST_F(CanvasTest, SizeAssignmentsAreCheckedAndReported) {
  start("var a = rt.createCanvas(), ctx = a.getContext('2d');");
  struct Case {
    const char* assign;
    const char* report;  // "" none
    const char* size;    // a.width x a.height afterwards
  } cases[] = {
      {"a.width = '5'", "Failed to execute 'Canvas.width': Value is not of type 'number'.", "320x200"},
      {"a.height = null", "Failed to execute 'Canvas.height': Value is not of type 'number'.", "320x200"},
      {"a.width = -1", "Failed to execute 'Canvas.width': Value '-1.000000' is invalid of argument 'width'.",
       "320x200"},
      {"a.height = Infinity", "Failed to execute 'Canvas.height': Value 'inf' is invalid of argument 'height'.",
       "320x200"},
      {"a.width = Math.pow(2, 64)",
       "Failed to execute 'Canvas.width': Value '18446744073709551616.000000' is invalid of argument 'width'.",
       "320x200"},
      {"a.width = 320", "", "320x200"},
      {"a.width = 100.7", "", "100x200"},
      {"a.height = NaN", "", "100x0"},
      {"a.height = 64", "", "100x64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assign);
    LogRecord::clear();
    run(c.assign);
    EXPECT_EQ(eval("a.width + 'x' + a.height"), c.size);
    if (*c.report) {
      EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "jsb: ERROR: File jsb_rt_canvas.cpp"));
      EXPECT_TRUE(reported(c.report));
      EXPECT_TRUE(reported("[ERROR] Failed to invoke _jsb_canvas_set_"));
    } else {
      EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to"));
    }
  }
  // The 2D context follows, its size beyond the limit refused with the canvas's.
  EXPECT_EQ(eval("ctx.width + 'x' + ctx.height"), "100x64");
  run("a.width = 4001");
  EXPECT_EQ(eval("a.width + ' ' + ctx.width"), "100 100");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_context2d_android",
                                  "[ERROR] CanvasRenderingContext2D width:4001.000000 height:64.000000 is out of"));
}

TEST_F(CanvasTest, GetContextGivesOneContextOfAKnownName) {
  start("var a = rt.createCanvas(), b = rt.createCanvas();");
  EXPECT_EQ(eval("a.getContext()"), "undefined");
  EXPECT_TRUE(reported("Failed to execute 'Canvas.getContext': Least 1 arguments required, but only 0 present."));
  EXPECT_EQ(eval("[a.getContext('2D'), a.getContext(''), a.getContext(undefined), a.getContext('webgl3'),"
                 " a.getContext(2)].join('|')"),
            "||||");
  EXPECT_EQ(eval("a.getContext(null) === null && a.getContext({}) === null"), "true");
  EXPECT_EQ(eval("(x = a.getContext('2d')) === a.getContext('2d') && x.canvas === a && x !== b.getContext('2d')"),
            "true");
  EXPECT_EQ(eval("x instanceof CanvasRenderingContext2D"), "true");
}

TEST_F(CanvasTest, AttributesThatAreNotBooleansAreLoggedAndLeftAtTheirDefaults) {
  start("var a = rt.createCanvas();");
  struct Case {
    const char* attributes;
    const char* line;  // logged at WARN under rt_jsb_canvas
  } cases[] = {
      {"{alpha: 'yes'}", "ContextAttribute alpha is not a boolean"},
      {"{depth: 1}", "ContextAttribute depth is not a boolean"},
      {"{stencil: {}}", "ContextAttribute stencil is not a boolean"},
      {"{antialias: 'on'}", "ContextAttribute antialias is not a boolean"},
      {"{preserveDrawingBuffer: 0}", "ContextAttribute preserveDrawingBuffer is not a boolean"},
      {"5", "ContextAttribute is not a Object"},
      {"'x'", "ContextAttribute is not a Object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    LogRecord::clear();
    EXPECT_EQ(eval(std::string("a.getContext('webgl', ") + c.attributes + ")"), "null");  // no graphic context
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_jsb_canvas", c.line));
  }
  LogRecord::clear();
  eval("a.getContext('webgl', {alpha: false, depth: null, stencil: undefined}), a.getContext('webgl', null)");
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_WARN, "rt_jsb_canvas", "ContextAttribute"));
}

TEST_F(CanvasTest, TheWebGLCanvasFollowsTheViewAndRefusesSizes) {
  start(
      "var a = rt.createCanvas(), b = rt.createCanvas(); a.width = 10; b.width = 20;"
      "var ctx = a.getContext('2d'); a.getContext('webgl'); b.getContext('webgl');");
  // Bound: the view's size, for the canvas and its 2D buffer.
  EXPECT_EQ(eval("a.width + 'x' + a.height + ' ' + ctx.width + 'x' + ctx.height + ' ' + b.width"),
            "320x200 320x200 20");
  view.width = 400;
  EXPECT_EQ(eval("a.width"), "400");
  LogRecord::clear();
  run("a.width = a.width");
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_canvas", "can not set"));
  run("a.width = 5; a.height = 6");
  EXPECT_TRUE(
      LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_canvas", "can not set width in canvas which bind webGL context"));
  EXPECT_TRUE(
      LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_canvas", "can not set height in canvas which bind webGL context"));
  EXPECT_EQ(eval("a.width + 'x' + a.height"), "400x200");
  // The view-size notice resizes the WebGL canvas's 2D buffer; other flags are not handled.
  EXPECT_TRUE(postUntil(Message(message_id::kViewSize, 2, 40, 30), "ctx.width + 'x' + ctx.height", "40x30"));
  LogRecord::clear();
  EXPECT_TRUE(postUntil(Message(message_id::kViewSize, 1, 8, 8), "ctx.width + 'x' + ctx.height", "40x30"));
  EXPECT_TRUE(probe::askUntil(game, "1", "1"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_jsb_canvas", "message is not handled flag=1"));
  // An unbound canvas is left alone.
  EXPECT_EQ(eval("b.getContext('2d').width"), "20");
}

TEST_F(CanvasTest, TheViewNoticeMakesTheWebGLCanvas2DContext) {
  start("var a = rt.createCanvas(); a.getContext('webgl');");
  EXPECT_TRUE(
      postUntil(Message(message_id::kViewSize, 2, 64, 48), "(c = a.getContext('2d')).width + 'x' + c.height", "64x48"));
}

TEST_F(CanvasTest, TheTextBaselineFeatureSwitchesTheDefaultOfEveryContext) {
  start("var a = rt.createCanvas(), ctx = a.getContext('2d');");
  EXPECT_EQ(eval("ctx._probeDefaultBaseline()"), "3");
  run("rt.setFeature('canvas.context2d.textbaseline.default', 0)");
  EXPECT_EQ(eval("ctx._probeDefaultBaseline() + ' ' + rt.createCanvas().getContext('2d')._probeDefaultBaseline()"),
            "2 2");
  run("rt.setFeature('canvas.context2d.premultiply_image_data', 1)");  // another key: no change
  EXPECT_EQ(eval("ctx._probeDefaultBaseline()"), "2");
  run("rt.setFeature('canvas.context2d.textbaseline.default', 1)");
  EXPECT_EQ(eval("ctx._probeDefaultBaseline() + ' ' + ctx.textBaseline"), "3 alphabetic");
}

TEST_F(CanvasTest, ExportResultsReachOnToTempFilePath) {
  start(
      "var results = []; rt._onToTempFilePath = function (r) {"
      "  results.push((this === rt) + ':' + (r.tempFilePath || r.errMsg)); };");
  struct Case {
    int32_t code;
    const char* text;
  } cases[] = {{0, "rt-temp:/a.png"},  {-1, "encoder error"}, {-2, "not screen data"},
               {-3, "invalid params"}, {-4, "WebGL error"},   {7, "WebGL error"}};
  std::string want;
  for (const Case& c : cases) {
    Message m(message_id::kCanvasExport, 0, static_cast<uint32_t>(c.code));
    m.str = "rt-temp:/a.png";
    want += (want.empty() ? "" : ",") + std::string("true:") + c.text;
    EXPECT_TRUE(postUntil(std::move(m), "results.join(',')", want)) << c.code;
  }
  // Another first argument is taken and dropped.
  game->postMessage(1, Message(message_id::kCanvasExport, 1, 0));
  EXPECT_TRUE(probe::askUntil(game, "1", "1"));
  EXPECT_EQ(eval("results.length"), "6");
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_WARN, "rt_vm", "unhandled message: 6019"));
}

TEST_F(CanvasTest, AContextObjectOutlivesItsCanvasWithoutReachingIt) {
  start("var ctx = rt.createCanvas().getContext('2d'); ctx.fillStyle = 'red';");
  EXPECT_EQ(eval("ctx.fillStyle"), "red");
  // Its canvas property kept the canvas; without it the canvas goes, and its context with it.
  EXPECT_TRUE(probe::askUntil(game, "(delete ctx.canvas, rt.triggerGC(), typeof ctx.fillStyle)", "undefined"));
  EXPECT_EQ(eval("ctx.fillRect(0, 0, 1, 1), ctx.width = 5, ctx.measureText('a') + ' ' + ctx._probeBitmap()"),
            "undefined undefined");
}

}  // namespace
