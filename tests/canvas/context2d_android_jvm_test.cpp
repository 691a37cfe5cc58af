// The 2D context of a real game through the host's ModuleContext2DJNI (the desktop host's
// Java2D drawing on the Bitmap stand-in): what each operation hands the host (recorded by
// com.vantri.game.testing.Context2DRecorder), the pixels it leaves (read back through the
// native lock, tests/canvas/context2d_probe.h), the state and its reset, and the mended faults:
// sizes the buffer cannot have keep the old size, every copy stays inside the locked bitmap and
// the source's bytes, the bitmap's full size is kept, a throwing host call leaves no exception
// behind, and sizes that are not finite or negative never reach the host.
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/context2d_jvm_fixture.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::LogRecord;

namespace {

// A 64 x 32 canvas with its 2D context, and helpers the cases use.
constexpr const char* kGame =
    "var rt = loadRuntime(), canvas = rt.createCanvas();"
    "canvas.width = 64; canvas.height = 32;"
    "var ctx = canvas.getContext('2d');"
    "function px(x, y, c) { var p = (c || ctx)._probePixels(x, y, 1, 1); return p ? p.join(',') : 'none'; }"
    "function dash() { return ctx.getLineDash().join(','); }";

// Base of the cases here: each one starts its own game with kGame, so a fresh 64 x 32 canvas and
// its `ctx` are at hand. Within one test nothing is reset between snippets; later rows of a table
// see the state and pixels that earlier rows left.
class Context2DJvmTest : public Context2DJvmFixture {
 protected:
  // A skip or a fatal failure inside the base SetUp only returns from that function, so it has to
  // be tested again here before the game is started, and once more after startGame.
  void SetUp() override {
    Context2DJvmFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    startGame("context2d", kGame, true);
    if (HasFatalFailure()) return;
    // The pixel and bitmap checks rest on the script's probe functions. ASSERT ends the setup with
    // a fatal failure when this one is not there, and the test body then does not run.
    ASSERT_EQ(eval("typeof ctx._probePixels"), "function");
    // The result is dropped on purpose: fetching the record empties it, so the buffer made at
    // start-up does not show up in a test's first list of host calls.
    calls();
    // Messages logged during start-up must not satisfy a later logged() check.
    LogRecord::clear();
  }
  // Calls a recorder method that takes one String, above all failNext, which makes the next call
  // of the named host method throw once. The exception check comes before any further JNI work,
  // and the local reference is deleted by hand because tables call this in a loop with no return
  // to Java to release it.
  void recorderCall(const char* method, const char* text) {
    jstring s = e->NewStringUTF(text);
    e->CallVoidMethod(recorder, e->GetMethodID(recorderClass, method, "(Ljava/lang/String;)V"), s);
    jvm::expectNoException(e, method);
    e->DeleteLocalRef(s);
  }
  // Sets the bitmap the host gives out from here on (handOut) or the one for image data
  // (handOutTmp), by width, height and the name of a Bitmap config. The cases use it for sizes and
  // formats the canvas itself would not produce.
  void handOut(const char* method, int width, int height, const char* config) {
    jstring s = e->NewStringUTF(config);
    e->CallVoidMethod(recorder, e->GetMethodID(recorderClass, method, "(IILjava/lang/String;)V"), width, height, s);
    jvm::expectNoException(e, method);
    e->DeleteLocalRef(s);
  }
  // The text may be just a piece of the message, as in the Infinity row below, which gives only
  // the message's end.
  static bool logged(int priority, const char* tag, const std::string& text) {
    return LogRecord::contains(priority, tag, text);
  }
};

// Probes sit just inside and just outside the painted area. Under translate(32, 16) and scale(2,
// 2) a 2 x 2 rectangle covers columns 32 to 35 and rows 16 to 19, so (35, 19) is white and (36,
// 20) clear. Colours are premultiplied: blue at alpha 0.5 is 0.5 x 255 = 127.5, stored as
// 0,0,128,128. With source-in only columns 4 to 7, where red and blue overlap, stay painted; the
// red at (2, 2) goes although the blue rectangle does not touch it.
TEST_F(Context2DJvmTest, DrawingReachesTheBitmapAndReadsBackPremultiplied) {
  struct Case {
    const char* draw;
    const char* probe;
    const char* want;
  } cases[] = {
      {"ctx.fillStyle = 'red'; ctx.fillRect(2, 2, 10, 10)", "px(5, 5) + ' ' + px(1, 1) + ' ' + px(12, 12)",
       "255,0,0,255 0,0,0,0 0,0,0,0"},
      // Half-transparent blue lines 4 wide around (20, 2)-(30, 12), stored premultiplied.
      {"ctx.strokeStyle = 'rgba(0, 0, 255, 0.5)'; ctx.lineWidth = 4; ctx.strokeRect(20, 2, 10, 10)",
       "px(20, 7) + ' ' + px(25, 7)", "0,0,128,128 0,0,0,0"},
      {"ctx.beginPath(); ctx.moveTo(40, 2); ctx.lineTo(60, 2); ctx.lineTo(60, 22); ctx.closePath();"
       "ctx.fillStyle = '#0f0'; ctx.fill()",
       "px(58, 4) + ' ' + px(42, 20)", "0,255,0,255 0,0,0,0"},
      {"ctx.beginPath(); ctx.arc(10, 24, 6, 0, 2 * Math.PI); ctx.fillStyle = 'blue'; ctx.fill()",
       "px(10, 24) + ' ' + px(10, 31)", "0,0,255,255 0,0,0,0"},
      {"ctx.clearRect(0, 0, 64, 32); ctx.translate(32, 16); ctx.scale(2, 2); ctx.fillStyle = 'white';"
       "ctx.fillRect(0, 0, 2, 2); ctx.resetTransform()",
       "px(33, 17) + ' ' + px(35, 19) + ' ' + px(36, 20)", "255,255,255,255 255,255,255,255 0,0,0,0"},
      // The clip and the fill go with the restore: white again, everywhere.
      {"ctx.clearRect(0, 0, 64, 32); ctx.save(); ctx.beginPath(); ctx.rect(0, 0, 8, 8); ctx.clip();"
       "ctx.fillStyle = 'red'; ctx.fillRect(0, 0, 16, 16); ctx.restore(); ctx.fillRect(20, 0, 4, 4)",
       "px(4, 4) + ' ' + px(12, 4) + ' ' + px(21, 1) + ' ' + ctx.fillStyle",
       "255,0,0,255 0,0,0,0 255,255,255,255 white"},
      // Text: some pixels of the glyphs, none outside them.
      {"ctx.clearRect(0, 0, 64, 32); ctx.fillStyle = '#0f0'; ctx.font = 'bold 24px sans-serif';"
       "ctx.textBaseline = 'top'; ctx.fillText('W', 4, 4)",
       "(function () { var p = ctx._probePixels(0, 0, 64, 32), green = 0, other = 0;"
       "  for (var i = 0; i < p.length; i += 4) { if (p[i + 1] > 200) green++; else if (p[i] || p[i + 2]) other++; }"
       "  return (green > 20) + ' ' + other + ' ' + px(60, 30); })()",
       "true 0 0,0,0,0"},
      {"ctx.clearRect(0, 0, 64, 32); ctx.strokeStyle = 'red'; ctx.lineWidth = 2; ctx.setLineDash([4, 4]);"
       "ctx.beginPath(); ctx.moveTo(0, 10); ctx.lineTo(64, 10); ctx.stroke(); ctx.setLineDash([])",
       "px(1, 10) + ' ' + px(5, 10) + ' ' + px(9, 10)", "255,0,0,255 0,0,0,0 255,0,0,255"},
      // A blend mode of the host's own, and an operation that acts on the whole clip area.
      {"ctx.clearRect(0, 0, 64, 32); ctx.fillStyle = 'red'; ctx.fillRect(0, 0, 4, 4);"
       "ctx.globalCompositeOperation = 'lighten'; ctx.fillStyle = 'blue'; ctx.fillRect(0, 0, 4, 4);"
       "ctx.globalCompositeOperation = 'source-over'",
       "px(1, 1)", "255,0,255,255"},
      {"ctx.clearRect(0, 0, 64, 32); ctx.fillStyle = 'red'; ctx.fillRect(0, 0, 8, 8);"
       "ctx.globalCompositeOperation = 'source-in'; ctx.fillStyle = 'blue'; ctx.fillRect(4, 0, 8, 8);"
       "ctx.globalCompositeOperation = 'source-over'",
       "px(2, 2) + ' ' + px(6, 2) + ' ' + px(10, 2)", "0,0,0,0 0,0,255,255 0,0,0,0"},
      {"ctx.clearRect(0, 0, 64, 32); ctx.globalAlpha = 0.5; ctx.fillStyle = 'red'; ctx.fillRect(0, 0, 4, 4);"
       "ctx.globalAlpha = 1",
       "px(1, 1)", "128,0,0,128"},
  };
  // The order of the rows matters: the first four draw side by side without clearing, and the clip
  // row expects the fill style to return to the 'white' set by the row before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    run(c.draw);
    EXPECT_EQ(eval(c.probe), c.want);
  }
}

// Compares the whole state as one string, before any change, after changing it and after a resize,
// so a setting that survives the new buffer shows up in the comparison.
TEST_F(Context2DJvmTest, StateStartsAtItsDefaultsAndEveryResizeResetsIt) {
  // Width and height come first so that one string of defaults serves for each size. dash() goes
  // through the host, so the host's own dash list is checked along with the values kept on the
  // script side.
  const char* state =
      "[ctx.width, ctx.height, ctx.lineWidth, ctx.lineDashOffset, ctx.miterLimit, ctx.lineJoin, ctx.lineCap,"
      " ctx.font, ctx.textAlign, ctx.textBaseline, ctx.fillStyle, ctx.strokeStyle, ctx.shadowColor,"
      " ctx.shadowBlur, ctx.shadowOffsetX, ctx.shadowOffsetY, ctx.globalCompositeOperation, ctx.globalAlpha,"
      " dash()].join('|')";
  // Begins with a bar because the size is put in front, and ends with one because the empty dash
  // list joins to an empty string.
  const char* defaults = "|1|0|10|miter|butt|10px sans-serif|start|alphabetic|#000|#000|#000|0|0|0|source-over|1|";
  EXPECT_EQ(eval(state), std::string("64|32") + defaults);
  // The stride is in bytes: 64 pixels x 4 = 256, with no padding at the end of a row.
  EXPECT_EQ(eval("ctx._probeBitmap()"), "64x32 stride 256");
  // Moves each listed setting except the size off its default and paints the whole buffer, so both
  // old settings and old pixels would be visible after the resize.
  run("ctx.lineWidth = 3; ctx.lineDashOffset = 2; ctx.miterLimit = 4; ctx.lineJoin = 'round'; ctx.lineCap = 'square';"
      "ctx.font = 'bold 12px serif'; ctx.textAlign = 'center'; ctx.textBaseline = 'top'; ctx.fillStyle = 'red';"
      "ctx.strokeStyle = 'blue'; ctx.shadowColor = 'green'; ctx.shadowBlur = 1; ctx.shadowOffsetX = 2;"
      "ctx.shadowOffsetY = 3; ctx.globalCompositeOperation = 'xor'; ctx.globalAlpha = 0.5; ctx.setLineDash([1, 2]);"
      "ctx.fillRect(0, 0, 64, 32)");
  // This only proves that at least one value has moved; it guards against a state string that
  // would read as the defaults whatever is set.
  EXPECT_NE(eval(state), std::string("64|32") + defaults);
  // The canvas's new width makes a new buffer, clear, with every setting back to its default.
  EXPECT_EQ(callsOf("canvas.width = 50"), Lines({"_recreateBuffer(50.0,32.0,3)"}));
  EXPECT_EQ(eval(state), std::string("50|32") + defaults);
  EXPECT_EQ(eval("ctx._probeBitmap() + ' ' + px(1, 1)"), "50x32 stride 200 0,0,0,0");
  // Drawing after the reset uses the host's defaults again: opaque black, no shadow.
  run("ctx.fillRect(0, 0, 4, 4)");
  // The point (5, 5) is chosen for the shadow: with the old offsets of 2 and 3 the shadow of this
  // 4 x 4 square would cover columns 2 to 5 and rows 3 to 6. Full alpha at (1, 1) shows that the
  // old globalAlpha of 0.5 is gone as well.
  EXPECT_EQ(eval("px(1, 1) + ' ' + px(5, 5)"), "0,0,0,255 0,0,0,0");
  // A fraction is dropped by the canvas but still differs from its size: a new buffer.
  EXPECT_EQ(callsOf("canvas.width = 50.7"), Lines({"_recreateBuffer(50.0,32.0,3)"}));
  EXPECT_EQ(eval("canvas.width"), "50");
}

TEST_F(Context2DJvmTest, AContextWithoutAreaBuildsPathsButDrawsNothing) {
  // `empty` and `e0` are assigned without var, which makes them globals that the later snippets
  // can use. Sizes set before getContext do not reach the host one by one; the single buffer call
  // comes with the context.
  EXPECT_EQ(callsOf("empty = rt.createCanvas(); empty.width = 0; empty.height = 0;"
                    "e0 = empty.getContext('2d')"),
            Lines({"_recreateBuffer(0.0,0.0,3)"}));
  // rect is dropped here together with the drawing calls, although it only adds to the path;
  // moveTo and translate below are still passed on.
  EXPECT_EQ(callsOf("e0.fillRect(0, 0, 1, 1); e0.strokeRect(0, 0, 1, 1); e0.fill(); e0.stroke(); e0.rect(0, 0, 1, 1);"
                    "e0.fillText('a', 0, 0); e0.clearRect(0, 0, 1, 1)"),
            Lines());
  EXPECT_EQ(callsOf("e0.moveTo(1, 2); e0.translate(3, 4)"), Lines({"_moveTo(1.0,2.0)", "_translate(3.0,4.0)"}));
  EXPECT_EQ(eval("e0._probeBitmap()"), "none");
}

// Follows each assignment on two sides, the host calls it causes and what the property reads
// afterwards. The two can differ: an unknown colour goes to the host as opaque black while the
// property keeps the text, and 12.5px is sent as 12.0. An unknown textAlign or textBaseline sends
// -1 and logs an error, and the property keeps its previous value.
TEST_F(Context2DJvmTest, StylesAndTextSettingsReachTheHostAsTheyAreChecked) {
  struct Case {
    const char* code;
    // The complete list of expected calls; an empty one means the value was refused before the
    // host.
    Lines host;
    const char* readBack;  // "" nothing to read
    const char* want;
  } cases[] = {
      {"ctx.fillStyle = 'red'", {"_setFillStyle(1.0,0.0,0.0,1.0)"}, "ctx.fillStyle", "red"},
      {"ctx.fillStyle = 'nonsense'", {"_setFillStyle(0.0,0.0,0.0,1.0)"}, "ctx.fillStyle", "nonsense"},
      {"ctx.strokeStyle = 'rgba(0, 0, 255, 0.5)'",
       {"_setStrokeStyle(0.0,0.0,1.0,0.5)"},
       "ctx.strokeStyle",
       "rgba(0, 0, 255, 0.5)"},
      {"ctx.shadowColor = '#fff'", {"_setShadowColor(1.0,1.0,1.0,1.0)"}, "ctx.shadowColor", "#fff"},
      {"ctx.lineJoin = 'Round'", {}, "ctx.lineJoin", "miter"},
      {"ctx.lineJoin = 'round'", {"_setLineJoin(round)"}, "ctx.lineJoin", "round"},
      {"ctx.lineCap = 'flat'", {}, "ctx.lineCap", "butt"},
      {"ctx.lineCap = 'square'", {"_setLineCap(square)"}, "ctx.lineCap", "square"},
      {"ctx.globalCompositeOperation = 'copy'", {}, "ctx.globalCompositeOperation", "source-over"},
      {"ctx.globalCompositeOperation = 'lighten'",
       {"_setGlobalCompositeOperation(lighten)"},
       "ctx.globalCompositeOperation",
       "lighten"},
      {"ctx.globalAlpha = 1.5", {}, "ctx.globalAlpha", "1"},
      {"ctx.globalAlpha = -0.5", {}, "ctx.globalAlpha", "1"},
      {"ctx.globalAlpha = 0.25", {"_setGlobalAlpha(0.25)"}, "ctx.globalAlpha", "0.25"},
      {"ctx.globalAlpha = NaN", {}, "ctx.globalAlpha", "0.25"},
      {"ctx.globalAlpha = Infinity", {}, "ctx.globalAlpha", "0.25"},
      {"ctx.globalAlpha = -Infinity", {}, "ctx.globalAlpha", "0.25"},
      {"ctx.lineWidth = 3", {"_setLineWidth(3.0)"}, "ctx.lineWidth", "3"},
      {"ctx.lineWidth = -1", {"_setLineWidth(-1.0)"}, "ctx.lineWidth", "-1"},
      {"ctx.miterLimit = 4", {"_setMiterLimit(4.0)"}, "ctx.miterLimit", "4"},
      {"ctx.lineDashOffset = 1.5", {"_setLineDashOffset(1.5)"}, "ctx.lineDashOffset", "1.5"},
      {"ctx.shadowBlur = 2", {"_setShadowBlur(2.0)"}, "ctx.shadowBlur", "2"},
      {"ctx.shadowOffsetX = -3", {"_setShadowOffsetX(-3.0)"}, "ctx.shadowOffsetX", "-3"},
      {"ctx.shadowOffsetY = 4", {"_setShadowOffsetY(4.0)"}, "ctx.shadowOffsetY", "4"},
      {"ctx.font = 'bold 16px Arial'",
       {"_updateFont(Arial,16.0,true,false,false,false)"},
       "ctx.font",
       "bold 16px Arial"},
      {"ctx.font = '12.5px serif'", {"_updateFont(serif,12.0,false,false,false,false)"}, "", ""},
      {"ctx.font = '16px Arial, sans-serif'", {"_updateFont(sans-serif,16.0,false,false,false,false)"}, "", ""},
      {"ctx.font = 'italic 20px \"My Font\"'", {"_updateFont(\"My Font\",20.0,false,true,false,false)"}, "", ""},
      {"ctx.font = \"20px 'My Font'\"", {"_updateFont(sans-serif,20.0,false,false,false,false)"}, "", ""},
      {"ctx.font = 'small-caps oblique bolder 9px x-y_z'", {"_updateFont(x-y_z,9.0,true,false,true,true)"}, "", ""},
      {"ctx.font = '900 large serif'", {"_updateFont(sans-serif,30.0,false,false,false,false)"}, "", ""},
      {"ctx.textAlign = 'center'", {"_setTextAlign(1)"}, "ctx.textAlign", "center"},
      {"ctx.textAlign = 'middle'", {"_setTextAlign(1)"}, "ctx.textAlign", "middle"},
      {"ctx.textAlign = 'start'", {"_setTextAlign(-1)"}, "ctx.textAlign", "middle"},
      {"ctx.textAlign = 'right'", {"_setTextAlign(2)"}, "ctx.textAlign", "right"},
      {"ctx.textBaseline = 'top'", {"_setTextBaseline(0)"}, "ctx.textBaseline", "top"},
      {"ctx.textBaseline = 'hanging'", {"_setTextBaseline(-1)"}, "ctx.textBaseline", "top"},
      {"ctx.textBaseline = 'alphabetic'", {"_setTextBaseline(3)"}, "ctx.textBaseline", "alphabetic"},
      // The feature's other value makes "alphabetic" draw as bottom, for the existing context too.
      {"rt.setFeature('canvas.context2d.textbaseline.default', 0); ctx.textBaseline = 'alphabetic'",
       {"_setTextBaseline(2)"},
       "ctx._probeDefaultBaseline()",
       "2"},
      {"rt.setFeature('canvas.context2d.textbaseline.default', 1); ctx.textBaseline = 'alphabetic'",
       {"_setTextBaseline(3)"},
       "ctx._probeDefaultBaseline()",
       "3"},
  };
  // Rows build on each other: the refused 'Round' reads back the default miter, and NaN and the
  // infinities read back the 0.25 set just before them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(callsOf(c.code), c.host);
    if (*c.readBack) {
      EXPECT_EQ(eval(c.readBack), c.want);
    }
  }
  // Both messages come from rows of the table, so the log record must not be cleared inside the
  // loop.
  EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "rt_context2d_android", "setTextAlign param error: start"));
  EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "rt_context2d_android", "setTextBaseline param error: hanging"));
  // The baseline in use at the next buffer is the feature's.
  run("rt.setFeature('canvas.context2d.textbaseline.default', 0)");
  // The last argument carries the baseline for the new buffer: 2 with the feature at 0, where the
  // other tests see 3.
  EXPECT_EQ(callsOf("canvas.height = 30"), Lines({"_recreateBuffer(64.0,30.0,2)"}));
}

// The probe takes both points first and then both radii. Rows with a start radius of -1 arrive as
// a linear gradient, the one with 0 as a radial gradient, whose host call has each radius after
// its point. Colours travel as 0xAARRGGBB with alpha cut down: 0.5 x 255 = 127.5 becomes 0x7f. A 2
// x 1 pattern is 2 x 1 x 4 = 8 bytes. A gradient without stops and a pattern of size 0 x 0 cause
// no host call of their own.
TEST_F(Context2DJvmTest, GradientsAndPatternsReachTheHostAsArrays) {
  struct Case {
    const char* code;
    Lines host;
  } cases[] = {
      {"ctx._probeGradient(true, 0, 0, 10, 0, -1, 0, [0, 1], ['rgba(255, 0, 0, 0.5)', 'blue'])",
       {"_applyStyleLinear(true,0.0,0.0,10.0,0.0,[0.0,1.0],[0x7fff0000,0xff0000ff])"}},
      {"ctx._probeGradient(false, 5, 5, 5, 5, 0, 8, [0.5], ['rgba(255, 0, 0, 0.5)'])",
       {"_applyStyleRadial(false,5.0,5.0,0.0,5.0,5.0,8.0,[0.5],[0x7fff0000])"}},
      {"ctx.fillStyle = 'red'; ctx._probeGradient(true, 0, 0, 1, 1, -1, 0, [], [])",
       {"_setFillStyle(1.0,0.0,0.0,1.0)"}},
      {"ctx._probePattern(false, 'repeat-x', 2, 1, [255, 0, 0, 255, 0, 0, 255, 255])",
       {"_applyStylePattern(false,repeat-x,bytes:8,2.0,1.0)"}},
      {"ctx._probePattern(true, 'repeat', 0, 0, [])", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(callsOf(c.code), c.host);
    // Once a gradient or pattern has been applied through the probes the styles read as #000, even
    // in the row that sets 'red' first.
    EXPECT_EQ(eval("ctx.fillStyle + ' ' + ctx.strokeStyle"), "#000 #000");
  }
  // Drawn: red to blue from left to right, and the pattern repeated along its row only.
  run("ctx._probeGradient(true, 0, 0, 64, 0, -1, 0, [0, 1], ['red', 'blue']); ctx.fillRect(0, 0, 64, 4)");
  // Limits instead of exact values, because pixel centres lie half a pixel inside the gradient's
  // ends: at column 0 the blend is 0.5 / 64 of the way, about 253 red and 2 blue.
  EXPECT_EQ(eval("(function () { var l = ctx._probePixels(0, 1, 1, 1), r = ctx._probePixels(63, 1, 1, 1);"
                 "  return (l[0] > 240 && l[2] < 15) + ' ' + (r[2] > 240 && r[0] < 15); })()"),
            "true true");
  run("ctx.clearRect(0, 0, 64, 32); ctx._probePattern(true, 'repeat-x', 2, 1, [255, 0, 0, 255, 0, 0, 255, 255]);"
      "ctx.fillRect(0, 0, 4, 2)");
  // Two pixels repeated over four columns give red, blue, red, blue. Row 1 was filled too but
  // stays clear, since repeat-x does not repeat downward.
  EXPECT_EQ(eval("ctx._probePixels(0, 0, 4, 1).join(',') + ' ' + px(0, 1)"),
            "255,0,0,255,0,0,255,255,255,0,0,255,0,0,255,255 0,0,0,0");
  // The radial gradient from the centre: its first stop there, its last at the rim.
  run("ctx.clearRect(0, 0, 64, 32); ctx._probeGradient(true, 16, 16, 16, 16, 0, 12, [0, 1], ['white', 'black']);"
      "ctx.fillRect(0, 0, 32, 32)");
  // Column 30 is 14 pixels from the centre, beyond the radius of 12, so the last stop's colour
  // goes on past the rim. The alpha of 255 tells that black from a pixel that was never painted.
  EXPECT_EQ(eval("(function () { var c = ctx._probePixels(16, 16, 1, 1), o = ctx._probePixels(30, 16, 1, 1);"
                 "  return (c[0] > 230) + ' ' + (o[0] < 25) + ' ' + o[3]; })()"),
            "true true 255");
}

// What dash() reads is the host's list and not the array passed in: a single 5 comes back as 5,5,
// and the refused negative list leaves that in place. An empty array is sent as null, which clears
// the list.
TEST_F(Context2DJvmTest, TheLineDashIsTheHostsList) {
  struct Case {
    const char* code;
    Lines host;
    const char* dash;
  } cases[] = {
      {"ctx.setLineDash([4, 2])", {"_setLineDash([4.0,2.0])"}, "4,2"},
      {"ctx.setLineDash([5])", {"_setLineDash([5.0])"}, "5,5"},
      // Passed on as given; the host keeps its list for negative entries.
      {"ctx.setLineDash([-1, 2])", {"_setLineDash([-1.0,2.0])"}, "5,5"},
      {"ctx.setLineDash([])", {"_setLineDash(null)"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(callsOf(c.code), c.host);
    EXPECT_EQ(eval("dash()"), c.dash);
  }
}

TEST_F(Context2DJvmTest, MeasureTextAsksTheHostForTheWidthOnly) {
  // Text widths depend on the fonts of the machine, so only a lower bound is checked. `m` stays a
  // global for the comparison at the end.
  EXPECT_EQ(eval("(m = ctx.measureText('Hello'), (m.width > 10) + ' ' + m.height)"), "true 0");
  // One recorded call shows that the height of 0 did not come from a second question to the host.
  EXPECT_EQ(calls(), Lines({"_measureText(Hello)"}));
  // Empty text is answered without the host.
  EXPECT_EQ(callsOf("m0 = ctx.measureText('')"), Lines());
  EXPECT_EQ(eval("m0.width + ' ' + m0.height"), "0 0");
  run("ctx.font = '40px sans-serif'");
  // The font goes from the default 10px to 40px, nominally four times the width; asking for more
  // than twice leaves room for hinting and rounding.
  EXPECT_EQ(eval("ctx.measureText('Hello').width > 2 * m.width"), "true");
}

// Image data goes through a temporary bitmap that is made first and drawn second. Its size is cut
// to what the bytes can fill: 16 bytes at width 2 are 16 / (2 x 4) = 2 rows, whatever height is
// claimed.
TEST_F(Context2DJvmTest, ImageDataIsCopiedOncePremultipliedAndNeverPastItsBytes) {
  EXPECT_EQ(
      callsOf("ctx._drawImageData(new ImageData(new Uint8ClampedArray([255, 0, 0, 128, 0, 255, 0, 255]), 2, 1),"
              " 0, 0, 2, 1, 4, 4, 2, 1)"),
      Lines({"_recreateTmpBitmap(2,1)", "_drawImageTmpBitmap(0.0,0.0,2.0,1.0,4.0,4.0,2.0,1.0)"}));
  // Straight red at alpha 128 is stored as 128,0,0,128; the opaque green is unchanged.
  EXPECT_EQ(eval("px(4, 4) + ' ' + px(5, 4)"), "128,0,0,128 0,255,0,255");
  // Data shorter than width x height x 4: what it holds is drawn, the rest stays clear.
  run("ctx.clearRect(0, 0, 64, 32);"
      "ctx._drawImageData(new ImageData(new Uint8ClampedArray([0, 0, 255, 255, 0, 0, 255, 255]), 3, 2),"
      " 0, 0, 3, 2, 0, 0, 3, 2)");
  // 8 bytes are two pixels of the six in a 3 x 2 image, so the other four read as zeros.
  EXPECT_EQ(eval("ctx._probePixels(0, 0, 3, 2).join(',')"), "0,0,255,255,0,0,255,255,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  // The temporary bitmap has no rows or columns the data cannot fill, whatever size it claims.
  EXPECT_EQ(callsOf("ctx._drawImageData(new ImageData(new Uint8ClampedArray(16), 2, 100000),"
                    " 0, 0, 2, 2, 0, 0, 2, 2)"),
            Lines({"_recreateTmpBitmap(2,2)", "_drawImageTmpBitmap(0.0,0.0,2.0,2.0,0.0,0.0,2.0,2.0)"}));
  // Nine bytes are two whole pixels and one byte more; the started pixel counts, which gives 3
  // columns and 1 row.
  EXPECT_EQ(callsOf("ctx._drawImageData(new ImageData(new Uint8ClampedArray(9), 1e9, 1e9), 0, 0, 1, 1, 0, 0, 1, 1)"),
            Lines({"_recreateTmpBitmap(3,1)", "_drawImageTmpBitmap(0.0,0.0,1.0,1.0,0.0,0.0,1.0,1.0)"}));
  // Sizes that are not a number, negative or below a pixel (an ImageData 0 wide) never reach the host.
  for (const char* size : {"NaN", "-1", "0.5"}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(callsOf(std::string("ctx._drawImageData(new ImageData(new Uint8ClampedArray(16), ") + size +
                      ", 1), 0, 0, 1, 1, 0, 0, 1, 1)"),
              Lines());
  }
  // A temporary bitmap that does not lock: logged, not drawn.
  handOut("handOutTmp", 2, 1, "RGB_565");
  // The host does make a bitmap here, but in a format that is refused at the lock, so the list
  // ends before _drawImageTmpBitmap.
  EXPECT_EQ(callsOf("ctx._drawImageData(new ImageData(2, 1), 0, 0, 2, 1, 0, 0, 2, 1)"),
            Lines({"_recreateTmpBitmap(2,1)"}));
  EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "rt_context2d_android", "AndroidBitmap_lockPixels() failed ! error"));
}

TEST_F(Context2DJvmTest, ACanvasDrawsAnotherOrItself) {
  run("other = rt.createCanvas(); other.width = 8; other.height = 8; o = other.getContext('2d');"
      "o.fillStyle = '#0f0'; o.fillRect(0, 0, 8, 8)");
  // The host is given the source canvas's context object, not a copy of its pixels.
  EXPECT_EQ(callsOf("ctx._drawImageCanvas(other, 0, 0, 8, 8, 10, 10, 8, 8)"),
            Lines({"_drawImage(context,0.0,0.0,8.0,8.0,10.0,10.0,8.0,8.0)"}));
  // The copy covers columns and rows 10 to 17, so (19, 19) lies just outside.
  EXPECT_EQ(eval("px(12, 12) + ' ' + px(19, 19)"), "0,255,0,255 0,0,0,0");
  run("ctx._drawImageCanvas(canvas, 10, 10, 8, 8, 30, 10, 16, 16)");
  // The 8 x 8 square is scaled to 16 x 16 at columns 30 to 45 and rows 10 to 25. Both far corners
  // are fully opaque, so scaling does not fade the edges, and the source square is still intact.
  EXPECT_EQ(eval("px(30, 10) + ' ' + px(45, 25) + ' ' + px(12, 12)"), "0,255,0,255 0,255,0,255 0,255,0,255");
}

// Sizes are set both through the canvas and through the context. A refusal must leave the two
// agreeing, with the old buffer, its pixels and the fill style as they were.
TEST_F(Context2DJvmTest, ASizeTheBufferCannotHaveKeepsTheOldSizeBufferAndState) {
  run("ctx.fillStyle = 'red'; ctx.fillRect(0, 0, 4, 4)");
  struct Case {
    const char* code;
    const char* line;  // logged under rt_context2d_android
  } cases[] = {
      {"canvas.width = 5000",
       "[ERROR] CanvasRenderingContext2D width:5000.000000 height:32.000000 is out of GL_MAX_TEXTURE_SIZE"},
      {"ctx.height = 4001",
       "[ERROR] CanvasRenderingContext2D width:64.000000 height:4001.000000 is out of GL_MAX_TEXTURE_SIZE"},
      {"ctx.width = Infinity", "is out of GL_MAX_TEXTURE_SIZE"},
      {"ctx.width = NaN", "[ERROR] CanvasRenderingContext2D width:nan height:32.000000 is not a size"},
      {"ctx.height = -5", "[ERROR] CanvasRenderingContext2D width:64.000000 height:-5.000000 is not a size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Needed for each row: the Infinity row looks only for the end of the message, which the lines
    // logged by the rows before it contain as well.
    LogRecord::clear();
    EXPECT_EQ(callsOf(c.code), Lines());  // never reaches the host
    EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "rt_context2d_android", c.line));
    EXPECT_EQ(eval("canvas.width + 'x' + canvas.height + ' ' + ctx.width + 'x' + ctx.height + ' ' + ctx.fillStyle"),
              "64x32 64x32 red");
    // The red pixel proves the old buffer is still in use; a new one of the same size would be
    // clear.
    EXPECT_EQ(eval("ctx._probeBitmap() + ' ' + px(1, 1)"), "64x32 stride 256 255,0,0,255");
  }
  // The host cannot make the buffer (it throws): the same.
  recorderCall("failNext", "_recreateBuffer");
  // Unlike the sizes above, 100 passes the check and does reach the host. The call is recorded
  // although it throws.
  EXPECT_EQ(callsOf("canvas.width = 100"), Lines({"_recreateBuffer(100.0,32.0,3)"}));
  EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "JniHelper", "ModuleContext2DJNI._recreateBuffer"));
  EXPECT_EQ(eval("canvas.width + ' ' + ctx.width + ' ' + ctx.fillStyle + ' ' + ctx._probeBitmap()"),
            "64 64 red 64x32 stride 256");
  // A context made at a size it cannot have has no buffer and reads 0 x 0.
  EXPECT_EQ(callsOf("big = rt.createCanvas(); big.width = 4500; b = big.getContext('2d')"), Lines());
  // The canvas keeps its 4500 here: with no earlier buffer there is no size to go back to, and
  // only the context reads as empty.
  EXPECT_EQ(eval("b.width + 'x' + b.height + ' ' + b._probeBitmap() + ' ' + big.width"), "0x0 none 4500");
}

TEST_F(Context2DJvmTest, TheLockGivesTheBitmapsFullSizeAndOnlyRGBA8888) {
  // 70000 does not fit in 16 bits; cut to them it would read as 4464. The stride is 70000 x 4 =
  // 280000 bytes.
  handOut("handOut", 70000, 1, "ARGB_8888");
  EXPECT_EQ(eval("ctx._probeBitmap()"), "70000x1 stride 280000");
  handOut("handOut", 1, 70000, "ARGB_8888");
  // The height gets the same test, and reading row 69999 shows that the last row can be reached.
  EXPECT_EQ(eval("ctx._probeBitmap() + ' ' + ctx._probePixels(0, 69999, 1, 1).join(',')"), "1x70000 stride 4 0,0,0,0");
  handOut("handOut", 4, 4, "ALPHA_8");
  // A bitmap that is not four bytes per pixel is not locked at all, so both probes report none.
  EXPECT_EQ(eval("ctx._probeBitmap() + ' ' + px(0, 0)"), "none none");
  // A size of 0 x 0 with no config ends the replacement, and the canvas's own bitmap is given out
  // again.
  handOut("handOut", 0, 0, "");
  EXPECT_EQ(eval("ctx._probeBitmap()"), "64x32 stride 256");
}

// Rows depend on earlier ones: the _getBitmap row reads the red painted by the first row, and the
// failed _setLineDash must leave the 3,1 set one row before. Where the result is only 'ok', the
// row shows that the failure was logged and scripts still run.
TEST_F(Context2DJvmTest, AThrowingHostCallLeavesNoExceptionBehind) {
  // Each call throws once; the context goes on, and the next call of the same kind works.
  struct Case {
    const char* method;
    const char* code;
    // Often repeats the call that failed, so it covers both the value the failure left, such as a
    // width of 0, and the working call after it.
    const char* after;  // evaluated after the failed call
    const char* want;
  } cases[] = {
      {"_fillRect", "ctx.fillStyle = 'red'; ctx.fillRect(0, 0, 2, 2)", "ctx.fillRect(0, 0, 2, 2), px(1, 1)",
       "255,0,0,255"},
      {"_setFillStyle", "ctx.fillStyle = 'blue'", "ctx.fillStyle", "blue"},
      {"_measureText", "mt = ctx.measureText('abc').width", "mt + ' ' + (ctx.measureText('abc').width > 0)", "0 true"},
      {"_getBitmap", "gb = px(1, 1)", "gb + ' ' + px(1, 1)", "none 255,0,0,255"},
      {"_getLineDash", "ctx.setLineDash([3, 1]); gd = dash()", "gd + ' ' + dash()", " 3,1"},
      {"_setLineDash", "ctx.setLineDash([2, 2])", "dash()", "3,1"},
      {"_recreateTmpBitmap",
       "ctx._drawImageData(new ImageData(1, 1), 0, 0, 1, 1, 0, 0, 1, 1)", "'ok'", "ok"},
      {"_applyStyleLinear", "ctx._probeGradient(true, 0, 0, 1, 0, -1, 0, [0], ['red'])", "ctx.fillStyle", "#000"},
      {"_applyStylePattern", "ctx._probePattern(true, 'repeat', 1, 1, [1, 2, 3, 4])", "ctx.fillStyle", "#000"},
      {"_updateFont", "ctx.font = '9px serif'", "ctx.font", "9px serif"},
      {"_fillText", "ctx.fillText('x', 0, 10)", "'ok'", "ok"},
      {"_clip", "ctx.clip()", "'ok'", "ok"},
      {"_drawImage", "ctx._drawImageCanvas(canvas, 0, 0, 1, 1, 2, 2, 1, 1)", "'ok'", "ok"},
      {"_drawImageTmpBitmap",
       "ctx._drawImageData(new ImageData(1, 1), 0, 0, 1, 1, 0, 0, 1, 1)", "'ok'", "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // Keeps a message from an earlier row from passing for this one's.
    LogRecord::clear();
    // Set immediately before the code runs, since the failure is used up by the first call of that
    // method.
    recorderCall("failNext", c.method);
    run(c.code);
    EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "JniHelper", std::string("ModuleContext2DJNI.") + c.method));
    // An exception still pending in the JVM would upset the JNI calls this evaluation needs, so a
    // correct result also shows that it was cleared.
    EXPECT_EQ(eval(c.after), c.want);
  }
}

}  // namespace
