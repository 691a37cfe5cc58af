// The 2D context's script classes in a real game without a host (no JVM: the native contexts
// keep their state and draw nothing): every member family of CanvasRenderingContext2D with its
// argument checks and exact reports, numbers narrowed to floats, the styles and the identity of
// their gradient and pattern objects, the CanvasGradient, CanvasPattern and ImageData classes,
// and the mended faults: an assigned gradient or pattern lives while a context's state points at
// it (a collection cannot free its record under the context), and createImageData computes its
// sizes in 64 bits and refuses those no array can have.
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>

#include "runtime/game_fixture.h"
#include "runtime/game_probe.h"
#include "vantri/platform/log_record.h"

namespace probe = vantri::game_probe;
using vantri::platform::LogRecord;
using vantri_test::GameFixture;

namespace {

// The frame of the context's messages.
std::string failed(const std::string& member, const std::string& rest) {
  // The member goes inside the quotes and the rest after the colon: failed("font", "X.") gives
  // "Failed to execute 'CanvasRenderingContext2D.font': X." The prefix is fixed to the context's
  // class, so the tests of the gradient, pattern and ImageData constructors build their own.
  return "Failed to execute 'CanvasRenderingContext2D." + member + "': " + rest;
}
// Builds the report for too few arguments: count("moveTo", 2, 1) ends in "Least 2 arguments
// required, but only 1 present." The wording, odd as it reads, is compared with the log as it
// stands.
std::string count(const std::string& method, int required, int given) {
  return failed(method, "Least " + std::to_string(required) + " arguments required, but only " +
                            std::to_string(given) + " present.");
}
// Builds the report for an argument of the wrong type. The word is matched letter for letter, and
// its case differs between methods: clip reports 'string' where fillText reports 'String', and arc
// reports 'Boolean'. A new row has to copy the spelling its own method logs.
std::string type(const std::string& method, const std::string& param, const std::string& word) {
  return failed(method, "Value '" + param + "' is not of type '" + word + "'.");
}

// GoogleTest builds a new fixture for each test, so each test starts with its own game, canvas and
// context. Inside one test the script's globals and the context's state carry over from one eval
// to the next, and several tables depend on that.
class Context2DBindingTest : public ::testing::Test {
 protected:
  // The script is written before the game is made, and the view is attached before the game goes
  // to RUNNING. The tests evaluate their expressions in that running game, so new preparation of
  // the game belongs before changeState and new script checks after it.
  void SetUp() override {
    probe::install();
    LogRecord::clear();
    // The property table expects ctx.width to read 64 after its refused assignment, the same
    // number as this width. Change the two together.
    view.width = 64;
    view.height = 32;
    // Declares the globals that the tests' expressions use by name: rt, canvas, ctx and the helper
    // keys, which joins an object's own enumerable property names with commas.
    f.write("pkg/game.js",
            "var rt = loadRuntime(), canvas = rt.createCanvas(), ctx = canvas.getContext('2d');"
            "function keys(o) { return Object.keys(o).join(','); }");
    game = f.makeGame();
    game->setGameView(&view);
    // A fatal assertion in SetUp makes GoogleTest skip the test's body, so a game that does not
    // start gives this one failure and not a long run of failed rows.
    ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
    // Shows that game.js has run and that its globals can be reached through the probe, before a
    // test relies on them.
    ASSERT_EQ(eval("ctx instanceof CanvasRenderingContext2D"), "true");
  }
  // The value of one expression, as text.
  std::string eval(const std::string& expr) { return probe::ask(game, probe::kEval, expr); }
  // Runs statements (names without `var` are the game's globals).
  void run(const std::string& code) { eval("(function () { " + code + "; })()"); }
  // Looks for an error record under the script engine's tag. Callers may pass a piece of a
  // message, such as "Function: _jsb_context2d_arc", so the source line number printed in the
  // report does not have to be known here.
  static bool reported(const std::string& line) { return LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", line); }
  // Runs `code` and checks its one report (none for an empty `report`).
  void expectReport(const std::string& code, const std::string& report) {
    // The tables call this in a loop, where the file and line of a failure would be the same for
    // each row. The trace adds the row's script to the failure message.
    SCOPED_TRACE(code);
    // Without this, a report left by an earlier row could satisfy this one, or break a row that
    // expects silence.
    LogRecord::clear();
    // The code runs inside a function of its own and its result is dropped. A name assigned
    // without var outlives the call, so callers can read it in a later eval; a name declared with
    // var does not.
    run(code);
    if (report.empty()) {
      // Silence here means no record with "Failed to execute" under this tag. Other error records
      // do not fail the row.
      EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to execute")) << code;
    } else {
      EXPECT_TRUE(reported(report)) << report;
    }
  }

  // Members are destroyed in reverse order, so the view, declared first, goes after the game
  // fixture. The game is given the view's address in SetUp, so keep this order.
  GameView view{nullptr};
  GameFixture f;
  vantri_test::TestGame* game = nullptr;
};

// The list is compared as one text, so adding, removing or renaming a member of the prototype has
// to be matched here. For methods the position counts as well.
TEST_F(Context2DBindingTest, TheClassHasItsMembersInOrderAndNoConstructor) {
  // The probe hands a thrown exception back as text that starts with "<threw>", so an exception
  // can be compared like a value.
  EXPECT_EQ(eval("new CanvasRenderingContext2D()"), "<threw> Illegal constructor");
  // The methods in their order, then the accessors (V8 lists a template's accessors apart).
  const char* members = "(function (p) { var a = [], m = [];"
                        "  Object.getOwnPropertyNames(p).forEach(function (n) {"
                        "    if (n === 'constructor') return;"
                        "    (typeof Object.getOwnPropertyDescriptor(p, n).value === 'function' ? m : a).push(n); });"
                        "  return m.join(',') + ' | ' + a.sort().join(','); })(CanvasRenderingContext2D.prototype)";
  // An accessor's descriptor has no value field, so typeof gives 'undefined' and the name lands in
  // the second list. That list is sorted before joining, so the order in which accessors are
  // registered does not matter, while the methods keep the order the prototype reports.
  EXPECT_EQ(eval(members),
            "_createPatternCanvas,_createPatternImage,_drawImage,_drawImageCanvas,_drawImageData,quadraticCurveTo,"
            "restore,moveTo,lineTo,clip,setTransform,getLineDash,stroke,arc,measureText,ellipse,fill,scale,transform,"
            "fillText,strokeText,setLineDash,save,bezierCurveTo,resetTransform,arcTo,fillRect,rotate,beginPath,"
            "clearRect,rect,translate,strokeRect,closePath,createImageData,putImageData,getImageData | fillStyle,"
            "font,globalAlphaInternal,globalCompositeOperation,height,lineCap,lineDashOffsetInternal,lineJoin,"
            "lineWidthInternal,miterLimitInternal,shadowBlurInternal,shadowColor,shadowOffsetXInternal,"
            "shadowOffsetYInternal,strokeStyle,textAlign,textBaseline,width");
}

// The rows share one context and run in order. The globalAlphaInternal row with 1.5 expects the
// value that the row before it stored, and a refused assignment reads back either the default or
// what an earlier row left, so moving rows can change what they should expect.
TEST_F(Context2DBindingTest, PropertiesCheckTheirTypeAndNarrowNumbersToFloats) {
  // The wanted numbers are the float's value printed as a double: 0.1 becomes 0.10000000149011612,
  // while 2.5 fits a float exactly and stays 2.5. 1e40 is beyond the largest float, about 3.4e38,
  // and reads back as Infinity.
  struct Case {
    const char* assign;
    const char* property;
    const char* want;    // read back afterwards
    const char* report;  // "" none
  } cases[] = {
      {"ctx.lineWidthInternal = '2'", "lineWidthInternal", "1", "\"number\""},
      {"ctx.lineWidthInternal = 2.5", "lineWidthInternal", "2.5", ""},
      {"ctx.lineWidthInternal = 0.1", "lineWidthInternal", "0.10000000149011612", ""},
      {"ctx.miterLimitInternal = true", "miterLimitInternal", "10", "\"number\""},
      {"ctx.miterLimitInternal = 1e40", "miterLimitInternal", "Infinity", ""},
      {"ctx.lineDashOffsetInternal = 1.1", "lineDashOffsetInternal", "1.100000023841858", ""},
      {"ctx.shadowBlurInternal = null", "shadowBlurInternal", "0", "\"number\""},
      {"ctx.shadowBlurInternal = 3", "shadowBlurInternal", "3", ""},
      {"ctx.shadowOffsetXInternal = -0.3", "shadowOffsetXInternal", "-0.30000001192092896", ""},
      {"ctx.shadowOffsetYInternal = {}", "shadowOffsetYInternal", "0", "\"number\""},
      {"ctx.globalAlphaInternal = 0.3", "globalAlphaInternal", "0.30000001192092896", ""},
      {"ctx.globalAlphaInternal = 1.5", "globalAlphaInternal", "0.30000001192092896", ""},  // ignored natively
      {"ctx.font = 12", "font", "10px sans-serif", "\"string\""},
      {"ctx.font = 'bold 12px serif'", "font", "bold 12px serif", ""},
      {"ctx.lineJoin = 1", "lineJoin", "miter", "\"string\""},
      {"ctx.lineCap = 'round'", "lineCap", "round", ""},
      {"ctx.textAlign = undefined", "textAlign", "start", "\"string\""},
      {"ctx.textBaseline = 'top'", "textBaseline", "top", ""},
      {"ctx.globalCompositeOperation = 5", "globalCompositeOperation", "source-over", "\"string\""},
      {"ctx.shadowColor = 'blue'", "shadowColor", "blue", ""},
      {"ctx.width = '9'", "width", "64", "\"number\""},
      {"ctx.height = 16.5", "height", "16.5", ""},
  };
  for (const Case& c : cases) {
    std::string report;
    // The report field carries its own double quotes, so the message ends in '"number"' with both
    // kinds of quotes. The setters print the type that way and the methods do not, which is why
    // type() cannot be used here.
    if (*c.report) report = failed(c.property, std::string("Value '") + c.property + "' is not of type '" + c.report + "'.");
    expectReport(c.assign, report);
    // Reading the property back in the refused rows shows that the setter left the old value in
    // place besides logging the report.
    EXPECT_EQ(eval(std::string("ctx.") + c.property), c.want) << c.assign;
  }
  // NaN is handed on unchanged.
  EXPECT_EQ(eval("ctx.lineWidthInternal = NaN, ctx.lineWidthInternal"), "NaN");
  // The report names the source and the binding.
  LogRecord::clear();
  // Calls eval directly, so the three checks that follow can look for different pieces in the log
  // of a single refused assignment.
  eval("ctx.lineWidthInternal = '2'");
  EXPECT_TRUE(reported("jsb: ERROR: File js-bindings/rt-context2d/jsb_rt_context2d: Line: "));
  EXPECT_TRUE(reported("Function: js_cls_set_lineWidthInternal"));
  EXPECT_TRUE(reported("[ERROR] Failed to invoke js_cls_set_lineWidthInternal"));
  // Accessors applied to an object without a native context.
  expectReport("Object.getOwnPropertyDescriptor(CanvasRenderingContext2D.prototype, 'font').get.call({})",
               failed("font", "Invalid CanvasRenderingContext2D object."));
}

// Identity is tested with === and not by comparing contents: the getter has to return the very
// object that was assigned, not a new wrapper around the same gradient.
TEST_F(Context2DBindingTest, StylesAreColourTextsOrTheirOwnGradientAndPatternObjects) {
  EXPECT_EQ(eval("ctx.fillStyle + ' ' + ctx.strokeStyle"), "#000 #000");
  EXPECT_EQ(eval("ctx.fillStyle = 'red', ctx.fillStyle"), "red");
  EXPECT_EQ(eval("ctx.strokeStyle = 'rgba(1,2,3,0.5)', ctx.strokeStyle"), "rgba(1,2,3,0.5)");
  // g is assigned without var, so it becomes a global and can be compared in the evals below. With
  // var it would be gone when run returns.
  run("g = new CanvasGradient(0, 0, 10, 0, -1, 0); g.addColorStop(0, 'red')");
  EXPECT_EQ(eval("ctx.fillStyle = g, ctx.fillStyle === g"), "true");
  // One gradient may serve as both styles at once; assigning it to the second does not take it
  // from the first.
  EXPECT_EQ(eval("ctx.strokeStyle = g, ctx.strokeStyle === g && ctx.fillStyle === g"), "true");
  // Other values change nothing and say nothing (pattern objects: the JVM tests, which have pixels).
  for (const char* v : {"5", "null", "undefined", "({})", "true", "new ImageData(1, 1)", "Object.create(g)"}) {
    // Object.create(g) is the subtle case: it inherits from a gradient and passes instanceof, but
    // it is a plain object and not the gradient itself, so the setter ignores it like the numbers
    // and null.
    expectReport(std::string("ctx.fillStyle = ") + v, "");
    EXPECT_EQ(eval("ctx.fillStyle === g"), "true") << v;
  }
  EXPECT_EQ(eval("ctx.fillStyle = 'blue', ctx.fillStyle"), "blue");
  // Replacing the fill style with a colour releases the gradient from the fill alone; the stroke
  // style still points at the same object.
  EXPECT_EQ(eval("ctx.strokeStyle === g"), "true");
  // A new size resets the styles.
  EXPECT_EQ(eval("ctx.width = 20, ctx.fillStyle + ' ' + ctx.strokeStyle"), "#000 #000");
}

// The tag is a property set on the script object itself. Reading it back after collections shows
// that the original object survived, since a wrapper made anew for the same native gradient would
// have no tag.
TEST_F(Context2DBindingTest, AnAssignedStyleLivesWhileTheContextPointsAtIt) {
  // Assigned, then unreachable from the script: the context keeps it, through collections, and
  // through a save, another style and the restore that brings it back.
  run("var g = new CanvasGradient(0, 0, 1, 1, -1, 0); g.tag = 'first'; ctx.fillStyle = g;"
      "var h = new CanvasGradient(0, 0, 1, 1, 0, 3); h.tag = 'second'; ctx.strokeStyle = h;"
      "ctx.save(); ctx.fillStyle = 'red'; ctx.strokeStyle = new CanvasGradient(0, 0, 1, 1, 0, 2)");
  // Each round asks for a collection and then allocates 100000 small objects, so memory that was
  // wrongly freed is likely to be reused and the error to show. Taking the length keeps the answer
  // short.
  for (int i = 0; i < 3; ++i) eval("rt.triggerGC(), new Array(100000).fill(0).map(function () { return {}; }).length");
  EXPECT_EQ(eval("ctx.fillStyle + ' ' + (ctx.strokeStyle instanceof CanvasGradient)"), "red true");
  // The restore brings back both saved gradients. Since the first run returned, no script variable
  // has referred to them, because g and h were local to it.
  EXPECT_EQ(eval("ctx.restore(), ctx.fillStyle.tag + ' ' + ctx.strokeStyle.tag"), "first second");
  for (int i = 0; i < 3; ++i) eval("rt.triggerGC()");
  // addColorStop works on the gradient's native record, so this also shows that the record, and
  // not just the script object, outlived the collections after the restore.
  EXPECT_EQ(eval("ctx.fillStyle.addColorStop(0.5, 'blue'), ctx.fillStyle.tag + ' ' + ctx.strokeStyle.tag"),
            "first second");
  // Let go once nothing points at it: collected, and its record freed once (ASan checks).
  run("w = new WeakRef(ctx.fillStyle); ctx.fillStyle = '#fff'; ctx.strokeStyle = '#fff'");
  // deref keeps its target alive until the current job ends, and a collection need not free an
  // object at once. The question is therefore repeated until the answer is "undefined", rather
  // than asked a single time.
  EXPECT_TRUE(probe::askUntil(game, "(rt.triggerGC(), typeof w.deref())", "undefined"));
  // One gradient in the current state and in two saved ones: it lives until the last of them
  // lets it go.
  run("var k = new CanvasGradient(0, 0, 1, 1, -1, 0); k.tag = 'kept'; ctx.fillStyle = k; ctx.save(); ctx.save();"
      "w3 = new WeakRef(k); k = null; ctx.fillStyle = 'red'");
  for (int i = 0; i < 3; ++i) eval("rt.triggerGC(), new Array(100000).fill(0).map(function () { return {}; }).length");
  // At this point two saved states hold k and the current style is 'red'. This restore makes k
  // current again and leaves one saved state that holds it; the next restore uses up that last
  // one.
  EXPECT_EQ(eval("ctx.restore(), ctx.fillStyle.tag"), "kept");
  run("ctx.fillStyle = 'red'");
  for (int i = 0; i < 3; ++i) eval("rt.triggerGC(), new Array(100000).fill(0).map(function () { return {}; }).length");
  EXPECT_EQ(eval("ctx.restore(), ctx.fillStyle.tag + ' ' + ctx.fillStyle.tag"), "kept kept");
  // Both saved states are used up by now, so the current fill style is the last holder of k.
  // Replacing it makes the gradient collectable.
  run("ctx.fillStyle = '#fff'");
  EXPECT_TRUE(probe::askUntil(game, "(rt.triggerGC(), typeof w3.deref())", "undefined"));
  // A new size drops the saved states, and what they kept.
  run("var m = new CanvasGradient(0, 0, 1, 1, -1, 0); ctx.fillStyle = m; ctx.save(); ctx.save(); w4 = new WeakRef(m);"
      "m = null; ctx.width = ctx.width + 1");
  // Before the resize, m is held by the current state and by two saved ones, and no restore is
  // called. The resize has to release all three for the WeakRef to empty.
  EXPECT_TRUE(probe::askUntil(game, "(rt.triggerGC(), typeof w4.deref())", "undefined"));
  // A canvas that goes takes what its context kept with it.
  run("var c = rt.createCanvas().getContext('2d'); var g = new CanvasGradient(0, 0, 1, 1, -1, 0);"
      "c.fillStyle = g; c.save(); w2 = new WeakRef(g)");
  // The canvas, its context and the gradient were all locals of that function, and the gradient
  // sits in both the current and a saved state. Nothing is released by hand, so it can go only if
  // the context's own end lets go of both.
  EXPECT_TRUE(probe::askUntil(game, "(rt.triggerGC(), typeof w2.deref())", "undefined"));
}

// Arguments beyond those a method uses pass without a report, as with a fifth number to fillRect.
// Optional ones are checked when given: a fourth argument to fillText must be a number, and the
// flag of arc accepts true and NaN but refuses 'yes'.
TEST_F(Context2DBindingTest, MethodsCheckCountsThenTypesInOrder) {
  // Most of these reports depend on the first argument that fails: fillText(1, 2, 3) names text,
  // while fillText('a', 2, 3, '4') gets as far as maxWidth. Keep one wrong argument per row, so
  // the expected name is certain.
  struct Case {
    const char* call;
    std::string report;  // "" none
  } cases[] = {
      {"ctx.moveTo(1)", count("moveTo", 2, 1)},
      {"ctx.moveTo(1, '2')", type("moveTo", "y", "number")},
      {"ctx.moveTo(1, 2)", ""},
      {"ctx.lineTo()", count("lineTo", 2, 0)},
      {"ctx.translate('1', 2)", type("translate", "x", "number")},
      {"ctx.scale(1, null)", type("scale", "y", "number")},
      {"ctx.rotate()", count("rotate", 1, 0)},
      {"ctx.rotate(true)", type("rotate", "angle", "number")},
      {"ctx.fillRect(1, 2, 3)", count("fillRect", 4, 3)},
      {"ctx.fillRect(1, 2, 3, 4, 5)", ""},
      {"ctx.strokeRect(1, 2, 3, 'h')", type("strokeRect", "height", "number")},
      {"ctx.clearRect(1, 2, 'w', 4)", type("clearRect", "width", "number")},
      {"ctx.rect(1, 2)", count("rect", 4, 2)},
      {"ctx.quadraticCurveTo(1, 2, 3)", count("quadraticCurveTo", 4, 3)},
      {"ctx.quadraticCurveTo(1, 'a', 3, 4)", type("quadraticCurveTo", "cpy", "number")},
      {"ctx.bezierCurveTo(1, 2, 3, 4, 5)", count("bezierCurveTo", 6, 5)},
      {"ctx.bezierCurveTo(1, 2, 3, {}, 5, 6)", type("bezierCurveTo", "cp2y", "number")},
      {"ctx.arcTo(1, 2, 3, 4, '5')", type("arcTo", "radius", "number")},
      {"ctx.transform('1', 0, 0, 1, 0, 0)", type("transform", "a(m11)", "number")},
      {"ctx.setTransform(1, 0, 0, 1, 0, 'x')", type("setTransform", "f(dy)", "number")},
      {"ctx.setTransform(1, 0, 0, 1, 0)", count("setTransform", 6, 5)},
      {"ctx.arc(1, 2, 3, 4)", count("arc", 5, 4)},
      {"ctx.arc(1, 2, 3, 4, 'e')", type("arc", "endAngle", "number")},
      {"ctx.arc(1, 2, 3, 4, 5, 'yes')", type("arc", "antiClockWise", "Boolean")},
      {"ctx.arc(1, 2, 3, 4, 5, NaN)", ""},
      {"ctx.arc(1, 2, 3, 4, 5, true, 'more')", ""},
      {"ctx.ellipse(1, 2, 3, 4, 5, 6, 7, 1)", type("ellipse", "antiClockWise", "Boolean")},
      {"ctx.ellipse(1, 2, 3, 4, 5, 6)", count("ellipse", 7, 6)},
      {"ctx.ellipse(1, 2, 3, 4, 5, 6, 7, false)", ""},
      {"ctx.fillText(1, 2, 3)", type("fillText", "text", "String")},
      {"ctx.fillText('a', 2)", count("fillText", 3, 2)},
      {"ctx.fillText('a', 2, 'y')", type("fillText", "y", "number")},
      {"ctx.fillText('a', 2, 3, '4')", type("fillText", "maxWidth", "number")},
      {"ctx.strokeText('a', '2', 3)", type("strokeText", "x", "number")},
      {"ctx.strokeText('a', 2, 3, 4, 5)", ""},
      {"ctx.measureText()", count("measureText", 1, 0)},
      {"ctx.measureText(5)", type("measureText", "text", "String")},
      {"ctx.clip(1)", type("clip", "fillRule", "string")},
      {"ctx.clip('anything')", ""},
      {"ctx.setLineDash()", count("setLineDash", 1, 0)},
      {"ctx.setLineDash(5)", type("setLineDash", "segments", "Array")},
      {"ctx.setLineDash({length: 1, 0: 1})", type("setLineDash", "segments", "Array")},
      {"ctx.setLineDash([1, 'a'])", type("setLineDash", "segments", "Array")},
      {"ctx.setLineDash([])", ""},
      {"ctx.beginPath(1, 2); ctx.closePath('x'); ctx.fill('evenodd'); ctx.stroke({}); ctx.save(0);"
       "ctx.restore(0); ctx.resetTransform(0)",
       ""},
  };
  for (const Case& c : cases) expectReport(c.call, c.report);
  // Object.keys lists names in the order they were created, so this fixes the order of the two
  // fields as well as their names.
  EXPECT_EQ(eval("keys(ctx.measureText('abc'))"), "width,height");
  EXPECT_EQ(eval("Array.isArray(ctx.getLineDash())"), "true");
  // A report names its method's binding.
  LogRecord::clear();
  // Methods log under _jsb_context2d_ plus their name, unlike the setters, which log under
  // js_cls_set_ plus the property's name.
  eval("ctx.arc(1, 2, 3, 4, 5, 'yes')");
  EXPECT_TRUE(reported("Function: _jsb_context2d_arc"));
  EXPECT_TRUE(reported("[ERROR] Failed to invoke _jsb_context2d_arc"));
  // A method applied to an object without a native context.
  expectReport("ctx.moveTo.call({}, 1, 2)", failed("moveTo", "Invalid CanvasRenderingContext2D object."));
}

// The methods have underscored names, but their reports say drawImage or createPattern, so the
// expected texts use those names.
TEST_F(Context2DBindingTest, ImageAndPatternMethodsCheckTheirSourcesByForm) {
  run("img = rt.createImage(); id = new ImageData(2, 2)");
  // The source's exact class is checked after the numbers. _drawImageCanvas given ctx as its
  // source and {} as the last size reports dHeight; with the sizes correct, the same source is
  // reported as not a Canvas. A plain object with the fields of an ImageData is refused too.
  struct Case {
    const char* call;
    std::string report;
  } cases[] = {
      {"ctx._drawImage(img, 0, 0, 1, 1, 0, 0, 1)", count("drawImage", 9, 8)},
      {"ctx._drawImage(5, 0, 0, 1, 1, 0, 0, 1, 1)", type("drawImage", "data", "Image")},
      {"ctx._drawImage(img, 0, 0, 1, 1, 0, 'dy', 1, 1)", type("drawImage", "dy", "number")},
      {"ctx._drawImage(id, 0, 0, 1, 1, 0, 0, 1, 1)", type("drawImage", "data", "Image")},
      {"ctx._drawImage(img, 0, 0, 1, 1, 0, 0, 1, 1)", ""},
      {"ctx._drawImageData(null, 0, 0, 1, 1, 0, 0, 1, 1)", type("drawImage", "data", "ImageData")},
      {"ctx._drawImageData(id, 'sx', 0, 1, 1, 0, 0, 1, 1)", type("drawImage", "sx", "number")},
      {"ctx._drawImageData({data: new Uint8ClampedArray(4), width: 1, height: 1}, 0, 0, 1, 1, 0, 0, 1, 1)",
       type("drawImage", "data", "ImageData")},
      {"ctx._drawImageData(id, 0, 0, 1, 1, 0, 0, 1, 1)", ""},
      {"ctx._drawImageCanvas('c', 0, 0, 1, 1, 0, 0, 1, 1)", type("drawImage", "data", "Canvas")},
      {"ctx._drawImageCanvas(ctx, 0, 0, 1, 1, 0, 0, 1, {})", type("drawImage", "dHeight", "number")},
      {"ctx._drawImageCanvas(ctx, 0, 0, 1, 1, 0, 0, 1, 1)", type("drawImage", "data", "Canvas")},
      {"ctx._drawImageCanvas(canvas, 0, 0, 1, 1, 0, 0, 1, 1)", ""},
      {"ctx._createPatternImage(img)", count("createPattern", 2, 1)},
      {"ctx._createPatternImage(1, 'repeat')", type("createPattern", "image", "Image")},
      {"ctx._createPatternImage(img, 1)", type("createPattern", "repeatRule", "String")},
      {"ctx._createPatternImage(canvas, 'repeat')", type("createPattern", "image", "Image")},
      {"ctx._createPatternCanvas(1, 'repeat')", type("createPattern", "image", "Canvas")},
      {"ctx._createPatternCanvas(img, 'repeat')", type("createPattern", "image", "Canvas")},
  };
  for (const Case& c : cases) expectReport(c.call, c.report);
  // The repeat rule has to be a string, but its words are not checked: an unknown rule still gives
  // a CanvasPattern.
  EXPECT_EQ(eval("ctx._createPatternImage(img, 'any words') instanceof CanvasPattern"), "true");
  EXPECT_EQ(eval("ctx._createPatternCanvas(rt.createCanvas(), 'repeat') instanceof CanvasPattern"), "true");
}

// A refused constructor logs its report but does not throw, so the new expression still yields an
// object. That is why x is an instance of its class even in rows that expect a report.
TEST_F(Context2DBindingTest, GradientsPatternsAndImageDataConstructAsTheyAreChecked) {
  // These prefixes stop after the class name and the dot. Each row adds the method, the closing
  // quote and the message, because failed() would name the context's class.
  const std::string g = "Failed to execute 'CanvasGradient.";
  const std::string p = "Failed to execute 'CanvasPattern.";
  const std::string d = "Failed to execute 'ImageData.";
  // A row whose probe and wanted value are both "1" checks its report alone. The addColorStop rows
  // use the x made by the row before them, so they have to stay in sequence.
  struct Case {
    const char* code;
    std::string report;  // "" none
    const char* probe;   // evaluated afterwards
    const char* want;
  } cases[] = {
      {"x = new CanvasGradient(1, 2, 3)", g + "CanvasGradient': Least 6 arguments required, but only 3 present.",
       "x instanceof CanvasGradient", "true"},
      {"x = new CanvasGradient('0', 0, 0, 0, 0, 0)", g + "CanvasGradient': Value 'x0' is not of type 'number'.", "1",
       "1"},
      {"x = new CanvasGradient(0, true, 'a', 0, -1, 0); x.addColorStop(1)",
       g + "addColorStop': Least 2 arguments required, but only 1 present.", "1", "1"},
      {"x.addColorStop('0', 'red')", g + "addColorStop': Value 'offset' is not of type 'number'.", "1", "1"},
      {"x.addColorStop(0, 1)", g + "addColorStop': Value 'color' is not of type 'String'.", "1", "1"},
      {"x.addColorStop(2, 'red'); x.addColorStop(-1, 'not a colour')", "", "1", "1"},
      {"x = new CanvasPattern(1)", p + "CanvasPattern': Least 2 arguments required, but only 1 present.", "1", "1"},
      {"x = new CanvasPattern('1', 1, rt.createImage(), 'r')", p + "CanvasPattern': Value 'width' is not of type 'number'.",
       "1", "1"},
      {"x = new CanvasPattern(1, 1)", p + "CanvasPattern': Value 'repeatRule' is not of type 'String'.",
       "x instanceof CanvasPattern", "true"},
      {"x = new CanvasPattern(1, 1, 5, 'repeat')", p + "CanvasPattern': Value 'imageMeta' is not of type 'Object'.",
       "1", "1"},
      {"x = new CanvasPattern(1, 1, {}, 'repeat')", p + "CanvasPattern': Value 'image' is not of type 'Image'.", "1",
       "1"},
      {"x = new CanvasPattern(1, 1, rt.createImage(), 'nonsense')", "", "x instanceof CanvasPattern", "true"},
      {"x = new ImageData(1)", d + "ImageData': Least 2 arguments required, but only 1 present.", "x.width", "undefined"},
      {"x = new ImageData(2, 3)", "", "x.width + ' ' + x.height + ' ' + x.data.length + ' ' + x.data.every(function (b) { return b === 0; }) + ' ' + (x.data === x.data) + ' ' + (x.data instanceof Uint8ClampedArray)",
       "2 3 24 true true true"},
      {"a = new Uint8ClampedArray(8); x = new ImageData(a, 2, 3); x.data[1] = 7; a[2] = 9", "",
       "(x.data === a) + ' ' + a[1] + ' ' + x.data[2] + ' ' + x.width + 'x' + x.height", "true 7 9 2x3"},
      {"x = new ImageData(new Uint8Array(4), 1, 1)", d + "ImageData': Value 'data' is not of type 'Uint8ClampedArray'.",
       "1", "1"},
      {"x = new ImageData(new Uint8ClampedArray(4), 1)", d + "ImageData': Value 'height' is not of type 'number'.", "1",
       "1"},
      {"x = new ImageData(new Uint8ClampedArray(4), '1', 1)", d + "ImageData': Value 'width' is not of type 'number'.",
       "1", "1"},
      {"x = new ImageData('2', '3')", "", "x.width + 'x' + x.height + ' ' + x.data.length", "0x0 0"},
      {"x = new ImageData(-2, 3)", "", "x.width + 'x' + x.height + ' ' + x.data.length", "0x3 0"},
      {"x = new ImageData(2.9, NaN)", "", "x.width + 'x' + x.height", "2x0"},
      {"x = new ImageData(new Uint8ClampedArray(4), 1e10, -1)", "", "x.width + 'x' + x.height + ' ' + x.data.length",
       "4294967295x0 4"},
      // No array can be that long: refused, and the object has no record.
      {"x = new ImageData(65536, 65536)", d + "ImageData': Out of memory.", "x.width", "undefined"},
      {"x = new ImageData(4294967295, 4294967295)", d + "ImageData': Out of memory.", "x.data", "undefined"},
  };
  for (const Case& c : cases) {
    expectReport(c.code, c.report);
    // The probe runs in a separate eval after the code, so it sees only globals. The 65536 by
    // 65536 row needs 4 * 2^32 = 17179869184 bytes, a product whose low 32 bits are zero; it must
    // be refused and not end as an empty array, so x.width has to read undefined.
    EXPECT_EQ(eval(c.probe), c.want) << c.code;
  }
  LogRecord::clear();
  eval("new CanvasGradient(1)");
  EXPECT_TRUE(reported("jsb: ERROR: File js-bindings/rt-context2d/jsb_rt_canvas_gradient: Line: "));
  // This gradient's constructor was refused for having one argument, yet the object accepts the
  // call. A thrown error would come back as "<threw>" text instead of "undefined".
  EXPECT_EQ(eval("CanvasGradient.prototype.addColorStop.call(new CanvasGradient(1), 0, 'red')"), "undefined");
  // The constructor's _ctor runs after the body, with the same arguments.
  run("ImageData.prototype._ctor = function (w, h) { this.made = w * h; }");
  // 2 * 5 = 10 shows that _ctor received the constructor's own arguments. The hook stays on the
  // prototype for the rest of this game, so a check added below would run with it in place.
  EXPECT_EQ(eval("new ImageData(2, 5).made"), "10");
}

// createImageData takes the magnitude of a size after cutting it to an integer: -3 by 2 gives 3 *
// 2 * 4 = 24 bytes, while 0.5 becomes 0 and is refused. -2147483648 by 1 would need 2^31 * 4 =
// 8589934592 bytes and is refused as out of memory.
TEST_F(Context2DBindingTest, PixelMethodsCheckTheirArgumentsAndSizes) {
  // For putImageData the number of arguments decides what is checked. With six, the last three are
  // ignored even when they are strings; with seven, the last four must be numbers. An image with
  // no pixels or no data ends the call before the positions are looked at. Its type reports leave
  // out the parameter's name, so type() does not fit them.
  struct Case {
    const char* code;
    std::string report;  // "" none
    const char* probe;
    const char* want;
  } cases[] = {
      {"r = ctx.createImageData()", count("createImageData", 1, 0), "r", "undefined"},
      {"r = ctx.createImageData(-3, 2)", "", "r.width + 'x' + r.height + ' ' + r.data.length + ' ' + (r instanceof ImageData)",
       "3x2 24 true"},
      {"src = new ImageData(new Uint8ClampedArray([1, 2, 3, 4]), 1, 1); r = ctx.createImageData(src)", "",
       "r.width + 'x' + r.height + ' ' + r.data.join(',') + ' ' + (r.data !== src.data)", "1x1 0,0,0,0 true"},
      {"r = ctx.createImageData({width: 1, height: 1})", type("createImageData", "imageData", "Object"), "r",
       "undefined"},
      {"r = ctx.createImageData('1', 1)", type("createImageData", "width", "number"), "r", "undefined"},
      {"r = ctx.createImageData(1, null)", type("createImageData", "height", "number"), "r", "undefined"},
      {"r = ctx.createImageData(0.5, 1)", failed("createImageData", "Value '0' is invalid of argument 'width'."), "r",
       "undefined"},
      {"r = ctx.createImageData(1, NaN)", failed("createImageData", "Value '0' is invalid of argument 'height'."), "r",
       "undefined"},
      // The most negative int32 (and what saturates to it) has a magnitude of 2^31: too large, refused.
      {"r = ctx.createImageData(-2147483648, 1)", failed("createImageData", "Out of memory."), "r", "undefined"},
      {"r = ctx.createImageData(-1e12, -1e12)", failed("createImageData", "Out of memory."), "r", "undefined"},
      {"r = ctx.createImageData(1, -2147483648)", failed("createImageData", "Out of memory."), "r", "undefined"},
      {"r = ctx.createImageData(1e10, 3)", failed("createImageData", "Out of memory."), "r", "undefined"},
      {"r = ctx.createImageData(-16384, -4)", "", "r.width + 'x' + r.height + ' ' + r.data.length", "16384x4 262144"},
      {"r = ctx.getImageData(0, 0, 1)", count("getImageData", 4, 3), "r", "undefined"},
      {"r = ctx.getImageData(0, '0', 1, 1)", type("getImageData", "sy", "number"), "r", "undefined"},
      {"r = ctx.getImageData(0, 0, NaN, 1)", failed("getImageData", "Value '0' is invalid of argument 'width'."), "r",
       "undefined"},
      {"r = ctx.getImageData(0, 0, 1, 0.2)", failed("getImageData", "Value '0' is invalid of argument 'height'."), "r",
       "undefined"},
      // Without a host there are no pixels to read.
      {"r = ctx.getImageData(0, 0, 1, 1)", failed("getImageData", "Out of memory."), "r", "undefined"},
      {"r = ctx.getImageData(0, 0, -2147483648, -2147483648)", failed("getImageData", "Out of memory."), "r",
       "undefined"},
      {"r = ctx.getImageData.call({}, 0, 0, 1, 1)", failed("getImageData", "Invalid CanvasRenderingContext2D."), "r",
       "undefined"},
      {"r = ctx.putImageData(new ImageData(1, 1), 0)", count("putImageData", 3, 2), "1", "1"},
      {"r = ctx.putImageData(5, 0, 0)", failed("putImageData", "Value is not of type 'ImageData'."), "1", "1"},
      {"r = ctx.putImageData({width: 1, height: 1, data: new Uint8ClampedArray(4)}, 0, 0)",
       failed("putImageData", "Invalid ImageData object."), "1", "1"},
      {"r = ctx.putImageData(new ImageData(0, 0), 'a', 0)", "", "r", "undefined"},  // empty: ends at once
      {"r = ctx.putImageData(new ImageData(new Uint8ClampedArray(0), 5, 5), 0, 'a')", "", "1", "1"},
      {"r = ctx.putImageData(new ImageData(1, 1), 'a', 0)", failed("putImageData", "Value is not of type 'number'."),
       "1", "1"},
      {"r = ctx.putImageData(new ImageData(1, 1), 0, 0, 0, 0, 1, '1')",
       failed("putImageData", "Value is not of type 'number'."), "1", "1"},
      {"r = ctx.putImageData(new ImageData(1, 1), 0, 0, 'ignored', 'too', 'six')", "", "r", "undefined"},
      {"r = ctx.putImageData.call({}, new ImageData(1, 1), 0, 0)",
       failed("putImageData", "Invalid CanvasRenderingContext2D object."), "1", "1"},
  };
  for (const Case& c : cases) {
    expectReport(c.code, c.report);
    // Each row assigns r again, so "undefined" here is the refused call's own result. Had the call
    // thrown, r would still hold the value from an earlier row.
    EXPECT_EQ(eval(c.probe), c.want) << c.code;
  }
}

}  // namespace
