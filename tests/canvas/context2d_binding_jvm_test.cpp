// The 2D context's script binding end to end: a real game in a JVM whose desktop host draws with
// Java2D on the Bitmap stand-in (com.vantri.game.testing.Context2DRecorder records each host
// call): what reaches the host after the binding's checks (nothing after a report; numbers as
// floats), the usual members of the core script over the binding's own, drawImage in its forms,
// patterns from an image and from a canvas, gradients as styles, and getImageData and
// putImageData clipped to the buffer (negative sizes, partly and wholly outside, dirty
// rectangles), with the premultiply feature off and on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/context2d_jvm_fixture.h"

namespace {

// 2 x 1 PNG: opaque red, then blue at alpha 128 (straight).
constexpr const char* kPng =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8AAQg0AD3oDfnfpf5cAAAAASUVORK5CYII=";

// A 16 x 8 canvas with its context, and what the cases read back.
constexpr const char* kGame =
    "var rt = loadRuntime(), canvas = rt.createCanvas();"
    "canvas.width = 16; canvas.height = 8;"
    "var ctx = canvas.getContext('2d');"
    "function at(x, y) { return Array.prototype.slice.call(ctx.getImageData(x, y, 1, 1).data).join(','); }"
    "function bytes(d) { return Array.prototype.slice.call(d.data).join(','); }"
    "function premultiply(on) { rt.setFeature('canvas.context2d.premultiply_image_data', on ? 1 : 0); }";

class Context2DBindingJvmTest : public Context2DJvmFixture {
 protected:
  void SetUp() override {
    Context2DJvmFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    startGame("context2d-binding", kGame, false);
    if (HasFatalFailure()) return;
    ASSERT_EQ(eval("typeof ctx.createPattern + ' ' + at(0, 0)"), "function 0,0,0,0");
    calls();
  }
};

TEST_F(Context2DBindingJvmTest, OnlyCheckedCallsReachTheHostWithFloats) {
  struct Case {
    const char* code;
    Lines host;
  } cases[] = {
      {"ctx.moveTo(1)", {}},
      {"ctx.moveTo(1, '2')", {}},
      {"ctx.moveTo(0.1, 1e40)", {"_moveTo(0.1,Infinity)"}},
      {"ctx.fillRect(1, 2, 3)", {}},
      {"ctx.fillRect(1, 2, 3, 4, 5)", {"_fillRect(1.0,2.0,3.0,4.0)"}},
      {"ctx.arc(8, 4, 2, 0, 1)", {"_arc(8.0,4.0,2.0,0.0,1.0,false)"}},
      {"ctx.arc(8, 4, 2, 0, 1, 1)", {"_arc(8.0,4.0,2.0,0.0,1.0,true)"}},
      {"ctx.arc(8, 4, 2, 0, 1, 0)", {"_arc(8.0,4.0,2.0,0.0,1.0,false)"}},
      {"ctx.arc(8, 4, 2, 0, 1, 'x')", {}},
      {"ctx.arc(8, 4, 2, 0, 1, true, 1)", {}},
      {"ctx.ellipse(8, 4, 2, 1, 0, 0, 1, true)", {"_ellipse(8.0,4.0,2.0,1.0,0.0,0.0,1.0,true)"}},
      {"ctx.fillText('a', 1, 2)", {"_fillText(a,1.0,2.0,-1.0,false)"}},
      {"ctx.strokeText('a', 1, 2, 30)", {"_strokeText(a,1.0,2.0,30.0,true)"}},
      {"ctx.fillText('a', 1, 2, 3, 4)", {}},
      {"ctx.clip()", {"_clip(nonzero)"}},
      {"ctx.clip('evenodd')", {"_clip(evenodd)"}},
      {"ctx.clip(0)", {}},
      {"ctx.setLineDash([1, 'a'])", {}},
      {"ctx.setLineDash([2.5, 1])", {"_setLineDash([2.5,1.0])"}},
      {"ctx.lineWidth = '3'", {}},
      {"ctx.lineWidth = 0.1", {"_setLineWidth(0.1)"}},
      {"ctx.globalAlpha = NaN", {}},
      {"ctx.fillStyle = 5; ctx.fillStyle = null", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(callsOf(c.code), c.host);
  }
  EXPECT_EQ(eval("ctx.getLineDash().join(',') + ' ' + ctx.lineWidth"), "2.5,1 0.10000000149011612");
}

TEST_F(Context2DBindingJvmTest, GradientAndPatternObjectsAreTheStylesTheyDraw) {
  // A gradient made by the core script's createLinearGradient: drawn, and read back as itself.
  run("g = ctx.createLinearGradient(0, 0, 16, 0); g.addColorStop(0, 'red'); g.addColorStop(1, 'blue');"
      "ctx.fillStyle = g; ctx.fillRect(0, 0, 16, 8)");
  EXPECT_EQ(eval("(ctx.fillStyle === g) + ' ' + (at(0, 0).split(',')[0] > 230) + ' ' + (at(15, 0).split(',')[2] > 230)"),
            "true true true");
  // A pattern from another canvas: its pixels as they were, repeated.
  run("var src = rt.createCanvas(); src.width = 2; src.height = 1; var s = src.getContext('2d');"
      "s.fillStyle = '#0f0'; s.fillRect(0, 0, 1, 1);"
      "p = ctx.createPattern(src, 'repeat'); s.fillStyle = 'red'; s.fillRect(0, 0, 2, 1);"
      "ctx.clearRect(0, 0, 16, 8); ctx.fillStyle = p; ctx.fillRect(0, 0, 4, 1)");
  EXPECT_EQ(eval("(ctx.fillStyle === p) + ' ' + (p instanceof CanvasPattern) + ' ' + at(0, 0) + ' ' + at(1, 0) + ' ' +"
                 " at(2, 0)"),
            "true true 0,255,0,255 0,0,0,0 0,255,0,255");
  // A pattern from an image, its straight alpha premultiplied; and one from the constructor.
  run(std::string("img = rt.createImage(); img._onload = function () { loaded = true; }; img._setSrc('") + kPng + "')");
  ASSERT_TRUE(driver.evalUntil("typeof loaded", "boolean"));
  run("ctx.clearRect(0, 0, 16, 8); ctx.fillStyle = ctx.createPattern(img, 'repeat-x'); ctx.fillRect(0, 0, 4, 2);"
      "premultiply(true); raw = at(1, 0); premultiply(false)");
  EXPECT_EQ(eval("at(0, 0) + ' ' + raw + ' ' + at(2, 0) + ' ' + at(0, 1)"), "255,0,0,255 0,0,128,128 255,0,0,255 0,0,0,0");
  run("ctx.clearRect(0, 0, 16, 8); ctx.strokeStyle = new CanvasPattern(0, 0, img, 'repeat'); ctx.lineWidth = 2;"
      "ctx.strokeRect(4, 4, 4, 2)");
  EXPECT_EQ(eval("(ctx.strokeStyle instanceof CanvasPattern) + ' ' + (at(4, 4) !== '0,0,0,0')"), "true true");
}

TEST_F(Context2DBindingJvmTest, DrawImageTakesImageDataCanvasesAndImagesInEveryForm) {
  run(std::string("img = rt.createImage(); img._onload = function () { loaded = true; }; img._setSrc('") + kPng + "')");
  ASSERT_TRUE(driver.evalUntil("typeof loaded", "boolean"));
  struct Case {
    const char* draw;
    const char* probe;
    const char* want;
  } cases[] = {
      {"d = new ImageData(new Uint8ClampedArray([255, 0, 0, 255, 0, 0, 255, 128]), 2, 1); ctx.drawImage(d, 3, 2)",
       "at(3, 2) + ' ' + at(4, 2) + ' ' + at(5, 2)", "255,0,0,255 0,0,255,128 0,0,0,0"},
      {"ctx.drawImage(d, 0, 0, 4, 2)", "at(0, 0) + ' ' + at(3, 1)", "255,0,0,255 0,0,255,128"},
      {"ctx.drawImage(d, 1, 0, 1, 1, 10, 0, 2, 2)", "at(10, 0) + ' ' + at(11, 1)", "0,0,255,128 0,0,255,128"},
      {"ctx.drawImage(img, 0, 6)", "at(0, 6) + ' ' + at(1, 6)", "255,0,0,255 0,0,255,128"},
      {"ctx.drawImage(img, 0, 0, 2, 1, 12, 6, 4, 2)", "at(12, 7) + ' ' + at(15, 7)", "255,0,0,255 0,0,255,128"},
      {"var c = rt.createCanvas(); c.width = 2; c.height = 2; var x = c.getContext('2d'); x.fillStyle = '#0f0';"
       "x.fillRect(0, 0, 2, 2); ctx.drawImage(c, 6, 0)",
       "at(6, 0) + ' ' + at(7, 1) + ' ' + at(8, 0)", "0,255,0,255 0,255,0,255 0,0,0,0"},
      // A canvas draws itself: its top-left pixel onto (15, 0).
      {"ctx.drawImage(canvas, 0, 0, 1, 1, 15, 0, 1, 1)", "at(15, 0)", "255,0,0,255"},
      // Reported forms draw nothing.
      {"ctx.clearRect(0, 0, 16, 8); ctx.drawImage(d, 0); ctx._drawImageData(d, 0, 0, 1, 1, 0, 0, 1);"
       "ctx._drawImageCanvas(ctx, 0, 0, 1, 1, 0, 0, 1, 1)",
       "at(0, 0)", "0,0,0,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    run(c.draw);
    EXPECT_EQ(eval(c.probe), c.want);
  }
}

TEST_F(Context2DBindingJvmTest, GetImageDataClipsToTheBufferInBothAlphaForms) {
  // Opaque red at (0..3, 0..1), blue at alpha 128 at (4, 0), nothing elsewhere.
  run("ctx.fillStyle = 'red'; ctx.fillRect(0, 0, 4, 2); ctx.fillStyle = 'rgba(0, 0, 255, 0.5)';"
      "ctx.fillRect(4, 0, 1, 1)");
  struct Case {
    bool premultiplied;
    const char* code;
    const char* want;
  } cases[] = {
      {false, "d = ctx.getImageData(3, 0, 2, 1), d.width + 'x' + d.height + ' ' + bytes(d)",
       "2x1 255,0,0,255,0,0,255,128"},
      {true, "bytes(ctx.getImageData(3, 0, 2, 1))", "255,0,0,255,0,0,128,128"},
      // Negative sizes count back from the corner: columns 3 and 4.
      {false, "d = ctx.getImageData(5, 1, -2, -1), d.width + 'x' + d.height + ' ' + bytes(d)",
       "2x1 255,0,0,255,0,0,255,128"},
      // Partly left of and above the buffer: the full size, the covered part at its offset.
      {false, "d = ctx.getImageData(-1, -1, 2, 2), d.width + 'x' + d.height + ' ' + bytes(d)",
       "2x2 0,0,0,0,0,0,0,0,0,0,0,0,255,0,0,255"},
      // Partly right of and below it.
      {false, "bytes(ctx.getImageData(15, 7, 2, 2))", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
      // Wholly outside: transparent, nothing reported.
      {false, "d = ctx.getImageData(100, -50, 3, 1), d.width + ' ' + bytes(d)", "3 0,0,0,0,0,0,0,0,0,0,0,0"},
      {false, "String(ctx.getImageData(-2147483648, 0, 1, 1).data.length)", "4"},
      // The whole buffer in one block.
      {false, "d = ctx.getImageData(0, 0, 16, 8), d.data.length + ' ' + d.data.slice(16, 20).join(',')",
       "512 0,0,255,128"},
      {true, "ctx.getImageData(0, 0, 16, 8).data.slice(16, 20).join(',')", "0,0,128,128"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    run(std::string("premultiply(") + (c.premultiplied ? "true" : "false") + ")");
    EXPECT_EQ(eval(c.code), c.want);
  }
  run("premultiply(false)");
}

TEST_F(Context2DBindingJvmTest, PutImageDataClipsItsDirtyRectangleToTheBuffer) {
  // A 3 x 2 ImageData: row 0 red, green, blue; row 1 white at alpha 128 three times.
  run("src = new ImageData(new Uint8ClampedArray([255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,"
      "  255, 255, 255, 128, 255, 255, 255, 128, 255, 255, 255, 128]), 3, 2)");
  struct Case {
    bool premultiplied;
    const char* put;
    const char* probe;
    const char* want;
  } cases[] = {
      {false, "ctx.putImageData(src, 1, 1)", "at(1, 1) + ' ' + at(3, 1) + ' ' + at(1, 2) + ' ' + at(0, 0)",
       "255,0,0,255 0,0,255,255 255,255,255,128 0,0,0,0"},
      {true, "ctx.putImageData(src, 1, 1); raw = at(1, 2)", "raw", "255,255,255,128"},
      // Four to six arguments: the extras are ignored.
      {false, "ctx.putImageData(src, 0, 0, 2, 0, 1)", "at(0, 0) + ' ' + at(2, 0)", "255,0,0,255 0,0,255,255"},
      // Seven: the dirty rectangle, here the middle column only.
      {false, "ctx.putImageData(src, 0, 0, 1, 0, 1, 2)", "at(0, 0) + ' ' + at(1, 0) + ' ' + at(2, 1)",
       "0,0,0,0 0,255,0,255 0,0,0,0"},
      // A negative dirty width counts leftward from dirtyX: columns 1 and 2.
      {false, "ctx.putImageData(src, 0, 0, 3, 0, -2, 1)", "at(0, 0) + ' ' + at(1, 0) + ' ' + at(2, 0) + ' ' + at(1, 1)",
       "0,0,0,0 0,255,0,255 0,0,255,255 0,0,0,0"},
      // Left of the buffer: its right part at the left edge.
      {false, "ctx.putImageData(src, -2, 0)", "at(0, 0) + ' ' + at(1, 0)", "0,0,255,255 0,0,0,0"},
      // Right and below: what fits.
      {false, "ctx.putImageData(src, 14, 7)", "at(14, 7) + ' ' + at(15, 7)", "255,0,0,255 0,255,0,255"},
      // Wholly outside: nothing.
      {false, "ctx.putImageData(src, 16, 0); ctx.putImageData(src, 0, -2); ctx.putImageData(src, -2147483648, 0)",
       "bytes(ctx.getImageData(0, 0, 16, 8)).indexOf('255') < 0", "true"},
      // As wide as the buffer at dy = -1: its rows from row 1 on at the top, in one block.
      {false, "w = ctx.createImageData(16, 3); for (var i = 0; i < 16; ++i) { w.data[64 + i * 4] = 255;"
              "  w.data[64 + i * 4 + 3] = 255; } ctx.putImageData(w, 0, -1)",
       "at(0, 0) + ' ' + at(15, 0) + ' ' + at(0, 1)", "255,0,0,255 255,0,0,255 0,0,0,0"},
      // An ImageData that claims more than its bytes: only the rows its bytes hold.
      {false, "ctx.putImageData(new ImageData(new Uint8ClampedArray([0, 255, 0, 255, 0, 255, 0, 255]), 2, 4000000),"
              " 0, 0)",
       "at(0, 0) + ' ' + at(1, 0) + ' ' + at(0, 1)", "0,255,0,255 0,255,0,255 0,0,0,0"},
      {false, "ctx.putImageData(new ImageData(new Uint8ClampedArray(8), 4294967295, 4294967295), 0, 0, 0, 5, 2, 2)",
       "bytes(ctx.getImageData(0, 0, 16, 8)).indexOf('255') < 0", "true"},
      // Premultiplied on the way: (255, 0, 0, 128) is stored as (128, 0, 0, 128).
      {false, "ctx.putImageData(new ImageData(new Uint8ClampedArray([255, 0, 0, 128]), 1, 1), 5, 5);"
              "premultiply(true); raw = at(5, 5); premultiply(false)",
       "raw + ' ' + at(5, 5)", "128,0,0,128 255,0,0,128"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.put);
    run(std::string("ctx.clearRect(0, 0, 16, 8); premultiply(") + (c.premultiplied ? "true" : "false") + ")");
    run(c.put);
    run("premultiply(false)");
    EXPECT_EQ(eval(c.probe), c.want);
  }
}

}  // namespace
