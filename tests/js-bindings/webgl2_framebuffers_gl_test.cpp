// WebGL 2 framebuffers from script on a real engine and Mesa's GL ES 3: a multisampled
// renderbuffer resolved by a blit, two colour outputs read one by one, integer and depth-stencil
// clears, a layer of a 2D-array texture as a colour attachment, float colour buffers behind
// their extensions, the lists the methods read from Arrays and typed arrays (never beyond what
// they need, never allocated by a script's length), every method's refusals in one table, and
// drawBuffers beginning a frame. The validators and the framebuffer records' own completeness
// and sample count are tested apart, in tables of hand-made records.
#include <GLES3/gl3.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/GLCapabilities.h"
#include "graphics/WebGLFramebufferRecord.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate.h"
#include "js-bindings/webgl_game.h"
#include "js-bindings/webgl_program_script.h"
#include "support/gl/webgl_context_fixture.h"
#include "support/gl/webgl_validate_cases.h"
#include "support/gl/webgl_warnings.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vantri_test::check;
using vantri_test::holderWith;
using vantri_test::kEnum;
using vantri_test::kOk;
using vantri_test::kOperation;
using vantri_test::kValue;
using vantri_test::kWebGL2Warning;
using vantri_test::Rec;

namespace {

// Attribute 0 is fixed in the shader, so `draw` can set up the pointer without looking up a
// location. The corners are already in clip space, and z is 0.0. With the default depth range
// every fragment therefore lands at window depth 0.5, which the depth test further down compares
// with cleared depths of 0.25 and 0.75.
constexpr char kVertex[] =
    "#version 300 es\n"
    "layout(location = 0) in vec2 corner;\n"
    "void main() { gl_Position = vec4(corner, 0.0, 1.0); }\n";
// Red to the first output, green to the second.
constexpr char kTwoOutputs[] =
    "#version 300 es\n"
    "precision mediump float;\n"
    "layout(location = 0) out vec4 first;\n"
    "layout(location = 1) out vec4 second;\n"
    "void main() { first = vec4(1.0, 0.0, 0.0, 1.0); second = vec4(0.0, 1.0, 0.0, 1.0); }\n";

// Fills in the WebGL 2 warning form, so a table row needs only the method and the reason. The
// method is the name the warning prints, compared letter by letter.
std::string invalid(const char* method, const char* message) {
  return vantri_test::webglInvalid(method, message, kWebGL2Warning);
}
// The parameter name has to be spelt as the binding prints it, which can differ from a reader's
// guess: the tables below expect `sample` and `pName`, for instance.
std::string typeWarning(const char* param, const char* type) {
  return vantri_test::webglTypeWarning(param, type, kWebGL2Warning);
}

// Tests share script globals made in SetUp, and these helpers leave state behind. `rb` leaves its
// new renderbuffer bound, and `fbWith` leaves its new framebuffer bound for both drawing and
// reading. A test that makes two objects has the last one bound, and must bind the first again
// before it queries or stores into it.
class WebGL2FramebufferTest : public vantri_test::WebGLProgramScriptTest {
 protected:
  // The shaders are `#version 300 es`, and calls such as blitFramebuffer, drawBuffers and
  // clearBufferfv exist on a WebGL 2 context but not on a plain WebGL 1 one.
  const char* contextKind() const override { return "webgl2"; }

  // The base runs first because the code below already needs its engine, its `gl` global and its
  // `link` helper. In `fbWith` the attachment points arrive as object keys, which are strings in
  // script, so `+p` turns each back into a number. In `rb` a missing or zero sample count is falsy
  // and selects plain storage.
  void SetUp() override {
    WebGLProgramScriptTest::SetUp();
    // `prog` writes both outputs over `tri`, the lower left half of the viewport (its long edge
    // through the middle of the pixels where x + y is 15 in a 16x16 picture), or over the whole
    // viewport with `drawAll`.
    eval("var prog = link(" + quoted(kVertex) + ", " + quoted(kTwoOutputs) + ");"
         "var tri = gl.createBuffer(); gl.bindBuffer(0x8892, tri);"
         "gl.bufferData(0x8892, new Float32Array([-1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, 1]), 0x88E4);"
         "function draw(vertices) { gl.useProgram(prog); gl.bindBuffer(0x8892, tri);"
         "  gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 0); gl.enableVertexAttribArray(0);"
         "  gl.viewport(0, 0, 16, 16); gl.drawArrays(4, 0, vertices); }"
         "function rb(format, samples) { var r = gl.createRenderbuffer(); gl.bindRenderbuffer(0x8D41, r);"
         "  if (samples) gl.renderbufferStorageMultisample(0x8D41, samples, format, 16, 16);"
         "  else gl.renderbufferStorage(0x8D41, format, 16, 16); return r; }"
         "function fbWith(points) { var f = gl.createFramebuffer(); gl.bindFramebuffer(0x8D40, f);"
         "  for (var p in points) gl.framebufferRenderbuffer(0x8D40, +p, 0x8D41, points[p]); return f; }"
         "function px(x, y, format, type, view) { var p = view || new Uint8Array(4);"
         "  gl.readPixels(x, y, 1, 1, format || 0x1908, type || 0x1401, p); return Array.prototype.join.call(p); }");
    // A fatal failure in SetUp keeps the test body from running, so a broken shader is reported
    // once here, with the program's log, and not as a series of wrong pixels.
    ASSERT_EQ(text("gl.getProgramParameter(prog, 0x8B82)"), "true") << text("gl.getProgramInfoLog(prog)");
    // Reading the warnings also empties the list. Each test thus starts from none, and an IsEmpty
    // check speaks for the test's own calls.
    warnings();
  }

  // The native record of the script object in global `name`.
  const WebGLObjectRecord* recordOf(const std::string& name) {
    // The script object carries its native key in `_id`. The name must be that of a global holding
    // a live object, because callers go through the returned pointer at once.
    const int id = static_cast<int>(number(name + "._id"));
    // The lookup runs as a task given the engine, and `run` hands back its result. `id` is fetched
    // beforehand, since `number` is itself an evaluation in script.
    return run([&](se::ScriptEngine&) { return native().getObject(id); });
  }
};

// The same 16x16 picture goes through three stages: a red triangle over blue in multisampled
// storage, a blit into single-sampled storage, and single-pixel reads from there. Pixels well
// inside each half keep their pure colour, and those on the long edge must be a blend, which shows
// that the samples were really averaged.
TEST_F(WebGL2FramebufferTest, AMultisampledRenderbufferIsResolvedByABlit) {
  // The counts are GL's own, largest first.
  std::vector<GLint> expected = run([&](se::ScriptEngine&) {
    // GL writes nothing to its output when it refuses a query, so starting from 0 turns a refusal
    // into an empty list, which the assertion below reports.
    GLint n = 0;
    glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_NUM_SAMPLE_COUNTS, 1, &n);
    std::vector<GLint> counts(static_cast<size_t>(n));
    // The count passed is the size of the vector, so GL cannot write past its end. With no counts
    // the second query is skipped.
    if (n > 0) glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_SAMPLES, n, counts.data());
    return counts;
  });
  // `expected[0]` is read several times below, and on an empty vector that would be out of bounds.
  // The fatal assertion ends the test first.
  ASSERT_FALSE(expected.empty());
  // Script asks the same question as the native query above. The first entry is the largest count,
  // and `samples` keeps it for the storage made next.
  eval("var counts = gl.getInternalformatParameter(0x8D41, 0x8058, 0x80A9), samples = counts[0];");
  EXPECT_EQ(text("counts instanceof Int32Array"), "true");
  std::string joined;
  // The list is joined with commas just as script's `join` does it, so one string comparison
  // checks the number of counts, their values and their order.
  for (GLint c : expected) joined += (joined.empty() ? "" : ",") + std::to_string(c);
  EXPECT_EQ(text("Array.prototype.join.call(counts)"), joined);

  // `rb` binds what it makes, so after these lines `resolved` would be the bound renderbuffer.
  // `ms` is bound again because the parameter query below answers for the binding and not for a
  // named object.
  eval("var ms = rb(0x8058, samples), msFb = fbWith({0x8CE0: ms});"
       "var resolved = rb(0x8058, 0), resolvedFb = fbWith({0x8CE0: resolved});"
       "gl.bindRenderbuffer(0x8D41, ms);");
  // GL may round a requested count up to the next one it supports. Asking for a count from its own
  // list makes an exact comparison possible.
  EXPECT_EQ(number("gl.getRenderbufferParameter(0x8D41, 0x8CAB)"), expected[0]);
  // The native record has to agree with GL, since the blit rules and the completeness check work
  // from the records' sample counts.
  EXPECT_EQ(recordOf("ms")->samples, expected[0]);
  EXPECT_EQ(recordOf("resolved")->samples, 0);
  // `draw(3)` uses the first three corners, the lower left triangle, over a blue clear. The blit
  // then reads from `msFb` and writes to `resolvedFb`. The last bind matters: readPixels is an
  // error while the read framebuffer is multisampled, so reading moves to the resolved copy.
  eval("gl.bindFramebuffer(0x8D40, msFb); gl.clearBufferfv(0x1800, 0, [0, 0, 1, 1]); draw(3);"
       "gl.bindFramebuffer(0x8CA8, msFb); gl.bindFramebuffer(0x8CA9, resolvedFb);"
       "gl.blitFramebuffer(0, 0, 16, 16, 0, 0, 16, 16, 0x4000, 0x2600);"
       "gl.bindFramebuffer(0x8CA8, resolvedFb);");
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), 0);
  // Pixel (3, 3) has x + y = 6, below the edge at 15, and is red. Pixel (12, 12) has 24, beyond
  // it, and keeps the blue of the clear.
  EXPECT_EQ(text("px(3, 3)"), "255,0,0,255");
  EXPECT_EQ(text("px(12, 12)"), "0,0,255,255");
  // Every pixel on the edge is covered by about half its samples.
  EXPECT_EQ(text("(function () { var all = true; for (var x = 0; x < 16; ++x) {"
                 "  var p = px(x, 15 - x).split(',').map(Number);"
                 "  all = all && p[0] > 64 && p[2] > 64 && p[0] + p[2] >= 250 && p[0] + p[2] <= 260; }"
                 "  return all; })()"),
            "true");
  // A region that differs, or a multisampled destination, is refused before GL.
  eval("gl.bindFramebuffer(0x8CA8, msFb);"
       "gl.blitFramebuffer(0, 0, 16, 16, 0, 0, 8, 8, 0x4000, 0x2600);"
       "gl.bindFramebuffer(0x8CA8, resolvedFb); gl.bindFramebuffer(0x8CA9, msFb);"
       "gl.blitFramebuffer(0, 0, 16, 16, 0, 0, 16, 16, 0x4000, 0x2600);");
  // The first blit shrinks 16x16 to 8x8 while resolving. The second has equal regions but writes
  // into the multisampled framebuffer. Matching the list in order shows that each call is refused
  // for its own reason.
  EXPECT_THAT(warnings(),
              ElementsAre(invalid("blitFramebuffer", "src framebuffer is multisampled, but src/dst regions are different"),
                          invalid("blitFramebuffer", "destination framebuffer is multisampled")));
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION);
}

// Both attachments are written by one draw with different colours, so a read from the wrong one is
// seen at once. Later a clear with only the second output enabled separates the two again.
TEST_F(WebGL2FramebufferTest, TwoOutputsAreReadOneByOneThroughReadBuffer) {
  // `draw(6)` covers the whole viewport with two triangles, so any pixel would serve for the
  // reads. The drawBuffers list is needed because a new framebuffer object sends only its first
  // output to an attachment.
  eval("var c0 = rb(0x8058), c1 = rb(0x8058), fb = fbWith({0x8CE0: c0, 0x8CE1: c1});"
       "gl.drawBuffers([0x8CE0, 0x8CE1]); draw(6);");
  // No readBuffer call has been made yet: a new framebuffer's record starts at the first colour
  // attachment, as GL's own state does. Validators read this field, so the two must stay in step.
  EXPECT_EQ(recordOf("fb")->readBufferValue, static_cast<uint32_t>(GL_COLOR_ATTACHMENT0));
  EXPECT_EQ(text("px(5, 5)"), "255,0,0,255");
  eval("gl.readBuffer(0x8CE1)");
  // The record follows an accepted readBuffer call, and the pixel read next shows that GL followed
  // as well.
  EXPECT_EQ(recordOf("fb")->readBufferValue, static_cast<uint32_t>(GL_COLOR_ATTACHMENT1));
  EXPECT_EQ(text("px(5, 5)"), "0,255,0,255");
  // NONE for the first output: it keeps what it had when the second is cleared over.
  eval("gl.drawBuffers(new Uint32Array([0, 0x8CE1])); gl.clearBufferfv(0x1800, 1, new Float32Array([0, 0, 1, 1]));"
       "gl.readBuffer(0x8CE0)");
  // The first attachment still holds the red of the draw, although a clear has run since.
  EXPECT_EQ(text("px(5, 5)"), "255,0,0,255");
  // The comma expression switches the read buffer first and yields the pixel. Blue here proves the
  // clear did take place, so the red above is not just the sign of a clear that did nothing.
  EXPECT_EQ(text("gl.readBuffer(0x8CE1), px(5, 5)"), "0,0,255,255");
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), 0);
  // The default framebuffer follows other rules than an object: its list has exactly one entry,
  // and a colour attachment is refused there, as the table of refusals shows.
  EXPECT_EQ(text("gl.bindFramebuffer(0x8D40, null); gl.drawBuffers([0x0405]); gl.getError()"), "0");
}

// Integer channels are read back directly, with values chosen so that a wrong width or sign would
// change them. Depth and stencil cannot be read that way, so a full-viewport draw serves as the
// probe: the pixel turns red only if both tests pass.
TEST_F(WebGL2FramebufferTest, IntegerAndDepthStencilBuffersAreCleared) {
  // -7 needs a sign and 70000 needs more than 16 bits, so neither survives a conversion to a
  // narrower or an unsigned channel.
  eval("fbWith({0x8CE0: rb(0x8D82)}); gl.clearBufferiv(0x1800, 0, new Int32Array([-7, 0, 70000, 1]));");
  // `px` would otherwise read into four bytes. Integer formats need a view of the matching element
  // type, so the test hands in its own.
  EXPECT_EQ(text("px(2, 2, 0x8D99, 0x1404, new Int32Array(4))"), "-7,0,70000,1");
  // An offset of 1 skips the 9, and the four values after it are used: -9, 99, -99 and 5. The list
  // has five entries, so the offset leaves just enough.
  eval("gl.clearBufferiv(0x1800, 0, [9, -9, 99, -99, 5], 1)");
  EXPECT_EQ(text("px(2, 2, 0x8D99, 0x1404, new Int32Array(4))"), "-9,99,-99,5");
  // 4000000000 is above 2147483647, the largest signed 32-bit value, and would come back altered
  // if the list were read as signed numbers.
  eval("fbWith({0x8CE0: rb(0x8D70)}); gl.clearBufferuiv(0x1800, 0, [4000000000, 1, 2, 3]);");
  EXPECT_EQ(text("px(2, 2, 0x8D99, 0x1405, new Uint32Array(4))"), "4000000000,1,2,3");
  // Depth 0.5 and stencil 7, seen through the depth and stencil tests of a draw at depth 0.
  eval("var ds = rb(0x88F0), dsFb = fbWith({0x8CE0: rb(0x8058), 0x821A: ds});"
       "gl.clearBufferfv(0x1800, 0, [0, 0, 0, 1]); gl.clearBufferfi(0x84F9, 0, 0.25, 7);"
       "gl.enable(0x0B71); gl.enable(0x0B90); gl.stencilFunc(0x0202, 7, 0xFF);"
       "draw(6);");
  // The default depth test passes a fragment nearer than the stored depth. 0.5 is not below 0.25,
  // so the black of the clear remains even though the stencil value matches.
  EXPECT_EQ(text("px(5, 5)"), "0,0,0,255");  // depth 0.5 is behind 0.25
  // Only the stored depth changes: 0.5 is below 0.75 and stencil 7 equals 7, so the draw goes
  // through.
  eval("gl.clearBufferfi(0x84F9, 0, 0.75, 7); draw(6);");
  EXPECT_EQ(text("px(5, 5)"), "255,0,0,255");
  // The accepted draw above wrote its own depth of 0.5. The clear back to 0.75 is therefore
  // needed: with 0.5 still stored the depth test would fail too, and black would say nothing about
  // the stencil.
  eval("gl.clearBufferfv(0x1800, 0, [0, 0, 0, 1]); gl.clearBufferfi(0x84F9, 0, 0.75, 6); draw(6);"
       "gl.disable(0x0B71); gl.disable(0x0B90);");
  EXPECT_EQ(text("px(5, 5)"), "0,0,0,255");  // stencil 6 fails EQUAL 7
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), 0);
  // One native call records DEPTH_STENCIL_ATTACHMENT in both slots.
  const WebGLObjectRecord* framebuffer = recordOf("dsFb");
  // Both slots must point to the same record. The parameter query for the combined attachment
  // point is refused when depth and stencil hold different objects.
  EXPECT_EQ(framebuffer->attachments[WebGLObjectRecord::kDepthSlot], recordOf("ds"));
  EXPECT_EQ(framebuffer->attachments[WebGLObjectRecord::kStencilSlot], recordOf("ds"));
  // Script gets back the very object it attached, not a new wrapper around the same name, as the
  // strict comparison shows.
  EXPECT_EQ(text("gl.getFramebufferAttachmentParameter(0x8D40, 0x821A, 0x8CD1) === ds"), "true");
}

// The script side of 3D and array textures is not built yet: the 2D-array texture's storage is
// made by the native context directly, as the texture methods will make it.
TEST_F(WebGL2FramebufferTest, ALayerOfA2DArrayTextureIsDrawnAndRead) {
  // The bind must come before the native call, because texStorage3D takes a target and works on
  // the texture bound there, not on a named one.
  eval("var layers = gl.createTexture(); gl.bindTexture(0x8C1A, layers);");
  run([&](se::ScriptEngine&) {
    // One level of 16x16 with three layers, numbered 0 to 2. The test draws into layer 1 and looks
    // at layer 2 as the untouched one.
    native().texStorage3D(GL_TEXTURE_2D_ARRAY, 1, GL_RGBA8, 16, 16, 3);
    return 0;
  });
  eval("var fb = gl.createFramebuffer(); gl.bindFramebuffer(0x8D40, fb);"
       "gl.framebufferTextureLayer(0x8D40, 0x8CE0, layers, 0, 1);");
  // Completeness is worked out from a layer of immutable storage, so this would fail if the
  // storage call had not reached the texture `layers`.
  EXPECT_EQ(number("gl.checkFramebufferStatus(0x8D40)"), GL_FRAMEBUFFER_COMPLETE);
  EXPECT_EQ(text("[gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE0, 0x8CD1) === layers,"
                 " gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE0, 0x8CD4),"
                 " gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE0, 0x8CD0)].join()"),
            "true,1,5890");
  // The same half-and-half picture as in the resolve test: (3, 3) lies inside the triangle and
  // (12, 12) outside it, so both the clear and the draw have to reach the layer.
  eval("gl.clearBufferfv(0x1800, 0, [0, 0, 1, 1]); draw(3);");
  EXPECT_EQ(text("px(3, 3) + ' ' + px(12, 12)"), "255,0,0,255 0,0,255,255");
  // Layer 2 was never drawn.
  eval("gl.framebufferTextureLayer(0x8D40, 0x8CE0, layers, 0, 2);");
  EXPECT_EQ(text("px(3, 3)"), "0,0,0,0");
  eval("gl.framebufferTextureLayer(0x8D40, 0x8CE0, layers, 0, 1);");
  // Attaching another layer and coming back leaves the first one's pixels alone: the attachment
  // selects a layer and does not reset it.
  EXPECT_EQ(text("px(3, 3)"), "255,0,0,255");
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), 0);
  // null detaches.
  eval("gl.framebufferTextureLayer(0x8D40, 0x8CE0, null, 0, 0)");
  // The texture was the framebuffer's single attachment, so without it nothing is left to draw to.
  EXPECT_EQ(number("gl.checkFramebufferStatus(0x8D40)"), GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT);
  // The record's slot is emptied along with GL's. A stale pointer there would make later checks
  // judge the framebuffer by a texture it no longer has.
  EXPECT_EQ(recordOf("fb")->attachments[0], nullptr);
}

// Enabling an extension cannot be undone in a context, so the order of the stages is fixed: first
// with nothing enabled, then with the half-float extension, last with the full one. Moving a
// getExtension call up would make the refusals before it unreachable.
TEST_F(WebGL2FramebufferTest, FloatColourBuffersWaitForTheirExtensions) {
  const std::string offered = text("gl.getSupportedExtensions().join()");
  // What is offered depends on the driver, so a missing extension skips the test and does not fail
  // it.
  if (offered.find("EXT_color_buffer_float") == std::string::npos) GTEST_SKIP() << "no EXT_color_buffer_float";
  // The error of storage for `format` and the framebuffer's status with it attached.
  eval("var fb = gl.createFramebuffer(); gl.bindFramebuffer(0x8D40, fb);"
       "function floatStorage(format) { var r = rb(format); gl.framebufferRenderbuffer(0x8D40, 0x8CE0, 0x8D41, r);"
       "  return gl.getError() + ' ' + gl.checkFramebufferStatus(0x8D40); }"
       "function counted(format) { var c = gl.getInternalformatParameter(0x8D41, format, 0x80A9);"
       "  return c === undefined ? 'undefined ' + gl.getError() : 'Int32Array ' + (c instanceof Int32Array); }");
  // The string holds four parts: the storage call's error, the status with that renderbuffer
  // attached, and then the answer and error of the counts query. Refused storage leaves the
  // renderbuffer empty, so the framebuffer is incomplete. Each helper reads the error it caused,
  // so the first does not leak into the second.
  EXPECT_EQ(text("floatStorage(0x881A) + ' ' + counted(0x881A)"), "1280 36054 undefined 1280");
  // Script evaluates the two operands from left to right, which fixes the order of the warnings.
  EXPECT_THAT(warnings(), ElementsAre(invalid("renderbufferStorage", "EXT_color_buffer_float not enabled"),
                                      invalid("getInternalformatParameter",
                                              "invalid internalformat when EXT_color_buffer_float is not enabled")));
  // This extension may be absent while the full one is offered, so its stage is optional and the
  // rest of the test does not depend on it.
  if (offered.find("EXT_color_buffer_half_float") != std::string::npos) {
    eval("gl.getExtension('EXT_color_buffer_half_float')");
    for (const char* format : {"0x822D", "0x822F", "0x881A"}) {
      SCOPED_TRACE(format);
      EXPECT_EQ(text(std::string("floatStorage(") + format + ") + ' ' + counted(" + format + ")"),
                "0 36053 Int32Array true");
    }
    EXPECT_EQ(text("floatStorage(0x822E)"), "1280 36054");  // R32F needs EXT_color_buffer_float
    // Discards the warning of the refusal just checked, so the IsEmpty at the end covers only the
    // stage with the full extension.
    warnings();
  }
  eval("gl.getExtension('EXT_color_buffer_float')");
  for (const char* format : {"0x881A", "0x8814", "0x822E", "0x8C3A"}) {
    SCOPED_TRACE(format);
    EXPECT_EQ(text(std::string("floatStorage(") + format + ") + ' ' + counted(" + format + ")"),
              "0 36053 Int32Array true");
  }
  // 2 and -1 lie outside the range from 0 to 1 that an ordinary colour buffer can hold. Reading
  // them back unchanged shows that the values are neither clamped nor rounded to bytes on the way.
  EXPECT_EQ(text("floatStorage(0x881A); gl.clearBufferfv(0x1800, 0, new Float32Array([0.5, 2, -1, 1]));"
                 "px(1, 1, 0x1908, 0x1406, new Float32Array(4))"),
            "0.5,2,-1,1");
  EXPECT_THAT(warnings(), IsEmpty());
}

TEST_F(WebGL2FramebufferTest, ListsAreReadNoFurtherThanTheCallNeeds) {
  // `counting(n)` makes an Array whose entries are getters that add to `reads` and yield 0. The
  // counter thus tells how many entries the native side has really looked at, which the result of
  // a call alone would not show.
  eval("var c0 = rb(0x8058), fb = fbWith({0x8CE0: c0}); var reads = 0;"
       "function counting(n) { var a = []; for (var i = 0; i < n; ++i) Object.defineProperty(a, i, {"
       "  get: function () { ++reads; return 0; }}); return a; }");
  // Six bytes are one attachment; the two left over are not read.
  EXPECT_EQ(text("gl.invalidateFramebuffer(0x8D40, new Uint8Array([0xE0, 0x8C, 0, 0, 0xFF, 0xFF])); gl.getError()"),
            "0");
  // Six zero bytes hold one complete 32-bit entry, which is 0 and no attachment. The error shows
  // that this entry was read and checked, where the call before it passed.
  EXPECT_EQ(text("gl.invalidateFramebuffer(0x8D40, new Uint8Array(6)); gl.getError()"), "1280");
  // A view that does not start on a word boundary is copied before it is read.
  EXPECT_EQ(text("var bytes = new Uint8Array(5); bytes.set([0xE0, 0x8C, 0, 0], 1);"
                 "gl.invalidateFramebuffer(0x8D40, bytes.subarray(1)); gl.getError()"),
            "0");
  // A byte view is read by its bytes, not element by element: the 16 bytes are the floats 0, 1, 0
  // and 1. The fifth float lies in the same buffer but outside the view.
  EXPECT_EQ(text("gl.clearBufferfv(0x1800, 0, new Uint8Array(new Float32Array([0, 1, 0, 1, 0]).buffer).subarray(0, 16));"
                 "px(0, 0)"),
            "0,255,0,255");
  // Here the floats start at byte 1 of the buffer, which is not a multiple of four. The result
  // must be the same as from an aligned view: 1, 0, 1, 1 becomes 255, 0, 255, 255.
  EXPECT_EQ(text("var odd = new Uint8Array(17); odd.set(new Uint8Array(new Float32Array([1, 0, 1, 1]).buffer), 1);"
                 "gl.clearBufferfv(0x1800, 0, odd.subarray(1)); px(0, 0)"),
            "255,0,255,255");
  // One warning for the whole group: the unaligned and the over-long views passed without any.
  EXPECT_THAT(warnings(), ElementsAre(invalid("invalidateFramebuffer", "invalid attachment")));
  // Lists longer than any GL takes are refused unread.
  const int drawBuffers = gl_capabilities().maxDrawBuffers;
  // The limits come from the running GL, so the lists below are sized by them. If it allows 8 draw
  // buffers, for example, the refused list has 9 entries and the accepted one 8.
  const int points = gl_capabilities().maxColorAttachments + 3;
  // `reads` must still be 0: the length alone decides, before any getter runs. That matters
  // because a getter is script, and can have side effects or take any amount of time.
  EXPECT_EQ(text("gl.drawBuffers(counting(" + std::to_string(drawBuffers + 1) + ")); reads + ' ' + gl.getError()"),
            "0 1281");
  EXPECT_EQ(text("gl.invalidateFramebuffer(0x8D40, counting(" + std::to_string(points + 1) +
                 ")); reads + ' ' + gl.getError()"),
            "0 1281");
  // 4294967295 is the greatest length an Array can have, and setting it allocates no entries.
  // Native code that reserved space by this length would ask for gigabytes, so the refusal must
  // come first.
  EXPECT_EQ(text("var huge = []; huge.length = 4294967295; gl.drawBuffers(huge); gl.getError()"), "1281");
  // On the default framebuffer the demand for a single buffer answers for the same list, with
  // another error. `fb` is bound again before the error is read, because the steps after this one
  // need it.
  EXPECT_EQ(text("gl.bindFramebuffer(0x8D40, null); gl.drawBuffers(huge); gl.bindFramebuffer(0x8D40, fb);"
                 "gl.getError()"),
            "1282");
  EXPECT_THAT(warnings(), ElementsAre(invalid("drawBuffers", "more than max draw buffers"),
                                      invalid("invalidateFramebuffer", "more attachments than attachment points"),
                                      invalid("drawBuffers", "more than max draw buffers"),
                                      invalid("drawBuffers", "the number of buffers is not 1")));
  // A list exactly at the limit is accepted, and each entry is read once. `reads` was still 0
  // after the refusals, so it now equals the limit.
  EXPECT_EQ(text("gl.drawBuffers(counting(" + std::to_string(drawBuffers) + ")); reads + ' ' + gl.getError()"),
            std::to_string(drawBuffers) + " 0");
  // The accepted list held nothing but zeros and switched all outputs off. Without this call the
  // clears below would leave the pixel as it was.
  eval("gl.drawBuffers([0x8CE0])");
  // A clear reads the four values from its srcOffset on, of an Array of any length.
  EXPECT_EQ(text("reads = 0; var values = []; values.length = 4294967295;"
                 "for (var k = 4294967290; k < 4294967294; ++k) Object.defineProperty(values, k, {"
                 "  get: function () { ++reads; return 1; }});"
                 "gl.clearBufferfv(0x1800, 0, values, 4294967290); reads + ' ' + px(0, 0) + ' ' + gl.getError()"),
            "4 255,255,255,255 0");
  // Entries that cannot be read are 0: a hole, and an element whose getter throws.
  EXPECT_EQ(text("gl.clearBufferfv(0x1800, 0, [1, , 1, 1]); px(0, 0)"), "255,0,255,255");
  // The clear is still carried out, with 0 in place of the entry that threw: the pixel goes from
  // 255,0,255,255 to 0,0,0,255. The exception then reaches script as the call returns, so 'went
  // on' is not reached.
  EXPECT_EQ(text("var bad = [0, 1, 0, 1]; Object.defineProperty(bad, 1, {get: function () { throw 'no'; }});"
                 "(function () { try { gl.clearBufferfv(0x1800, 0, bad); return 'went on'; }"
                 "  catch (e) { return 'threw ' + e + ' ' + px(0, 0); } })()"),
            "threw no 0,0,0,255");
  // srcOffset and the count compare in 64 bits: the largest offset over a list of four.
  EXPECT_EQ(text("gl.clearBufferfv(0x1800, 0, new Float32Array(4), 4294967295); gl.getError()"), "1281");
  // This buffer needs one value where colour needs four. An offset of 1 into a list of one leaves
  // none.
  EXPECT_EQ(text("gl.clearBufferfv(0x1801, 0, [1], 1); gl.getError()"), "1281");
  EXPECT_THAT(warnings(), ElementsAre(invalid("clearBufferfv", "invalid array size / srcOffset"),
                                      invalid("clearBufferfv", "invalid array size / srcOffset")));
}

// Each call's warnings, in order, and the error it leaves; every check the methods and their
// validators make, with its text.
TEST_F(WebGL2FramebufferTest, RefusalsWarnWithTheirTextsAndRecordTheirErrors) {
  // `held` and `ints` have storage from the start, `other` begins with no attachments and so is
  // incomplete, and `gone` is deleted before use. `reset` restores the bindings alone: whatever a
  // row attaches stays attached for the rows after it.
  eval("var held = rb(0x8058), ints = rb(0x8D7C), fb = fbWith({0x8CE0: held}), other = gl.createFramebuffer();"
       "var tex2d = gl.createTexture(); gl.bindTexture(0x0DE1, tex2d);"
       "var gone = gl.createFramebuffer(); gl.deleteFramebuffer(gone);"
       "function reset() { gl.bindFramebuffer(0x8D40, fb); gl.bindRenderbuffer(0x8D41, held); }");
  // The order of the rows matters, since attachments persist. The blit of depth to the default
  // framebuffer passes only while `fb` has no depth attachment, which the next row adds. The rows
  // that find `other` incomplete stand before the one that attaches `ints` to it, and the refusals
  // of integer clears need `fb` to still have its first colour buffer.
  const struct {
    const char* code;
    // An empty list means that the call must stay silent, not that its warnings go unchecked.
    std::vector<std::string> warnings;
    // A double, because `number` gives script's number type back. 0 stands for no error, which is
    // what wrong counts and wrong types leave.
    double error;
  } cases[] = {
      // Counts and types: no GL error.
      {"gl.getInternalformatParameter(0x8D41, 0x8058)", {vantri_test::webglCountWarning("getInternalformatParameter", 3, 2, kWebGL2Warning)}, 0},
      {"gl.framebufferRenderbuffer(0x8D40, 0x8CE0, 0x8D41)", {vantri_test::webglCountWarning("framebufferRenderBuffer", 4, 3, kWebGL2Warning)}, 0},
      {"gl.checkFramebufferStatus()", {vantri_test::webglCountWarning("checkFramebufferStatus", 1, 0, kWebGL2Warning)}, 0},
      {"gl.blitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, 0x4000)", {vantri_test::webglCountWarning("blitFramebuffer", 10, 9, kWebGL2Warning)}, 0},
      {"gl.bindFramebuffer(0x8D40, 5)", {typeWarning("framebuffer", "WebGLFramebuffer")}, 0},
      {"gl.framebufferRenderbuffer(0x8D40, 0x8CE0, 0x8D41, 'x')", {typeWarning("renderbuffer", "WebGLRenderbuffer")}, 0},
      {"gl.framebufferTexture2D(0x8D40, 0x8CE0, 0x0DE1, 1, '0')", {typeWarning("level", "number")}, 0},
      {"gl.framebufferTextureLayer(0x8D40, 0x8CE0, 1, 0, 0)", {typeWarning("texture", "WebGLTexture")}, 0},
      {"gl.renderbufferStorageMultisample(0x8D41, '4', 0x8058, 4, 4)", {typeWarning("sample", "number")}, 0},
      {"gl.getRenderbufferParameter(0x8D41, true)", {typeWarning("pName", "number")}, 0},
      {"gl.invalidateFramebuffer(0x8D40, 7)", {typeWarning("attachments", "sequence<GLenum>")}, 0},
      {"gl.invalidateSubFramebuffer(0x8D40, {}, 0, 0, 1, 1)", {typeWarning("attachments", "sequence<GLenum>")}, 0},
      {"gl.invalidateSubFramebuffer(0x8D40, 7, 0, 0, 1, '1')", {typeWarning("height", "number")}, 0},
      {"gl.drawBuffers('x')", {typeWarning("buffers", "sequence<GLenum>")}, 0},
      {"gl.drawBuffers(new DataView(new ArrayBuffer(4)))", {typeWarning("buffers", "sequence<GLenum>")}, 0},
      {"gl.readBuffer('0')", {typeWarning("src", "number")}, 0},
      {"gl.clearBufferfv(0x1800, 0, 5)", {typeWarning("values", "Float32List")}, 0},
      {"gl.clearBufferiv(0x1800, 0, {})", {typeWarning("values", "Int32List")}, 0},
      {"gl.clearBufferuiv(0x1800, 0, null)", {typeWarning("values", "Uint32List")}, 0},
      {"gl.clearBufferfv(0x1800, 0, [1, 0, 0, 1], '2')", {typeWarning("srcOffset", "number")}, 0},
      {"gl.clearBufferfi(0x84F9, 0, 1, null)", {typeWarning("stencil", "number")}, 0},
      // The methods' own reasons.
      {"gl.getInternalformatParameter(0x0DE1, 0x8058, 0x80A9)", {invalid("getInternalformatParameter", "invalid target")}, GL_INVALID_ENUM},
      {"gl.getInternalformatParameter(0x8D41, 0x8058, 0x8CAB)", {invalid("getInternalformatParameter", "invalid paramter name")}, GL_INVALID_ENUM},
      {"gl.getInternalformatParameter(0x8D41, 0x1906, 0x80A9)", {invalid("getInternalformatParameter", "invalid internal format")}, GL_INVALID_ENUM},
      {"gl.checkFramebufferStatus(0)", {invalid("checkFramebufferStatus", "invalid target")}, GL_INVALID_ENUM},
      {"gl.checkFramebufferStatus('36160')", {invalid("checkFramebufferStatus", "invalid target")}, GL_INVALID_ENUM},
      {"gl.readBuffer(0x0405)", {invalid("readBuffer", "invalid read buffer")}, GL_INVALID_ENUM},
      {"gl.readBuffer(0x8CE0 + 16)", {invalid("readBuffer", "invalid read buffer")}, GL_INVALID_ENUM},
      {"gl.bindFramebuffer(0x8CA8, null); gl.readBuffer(0x8CE0)", {invalid("readBuffer", "invalid read buffer")}, GL_INVALID_ENUM},
      {"gl.clearBufferfi(0x84F9, 1, 1.0, 0)", {invalid("clearBufferfi", "invalid drawBuffer")}, GL_INVALID_VALUE},
      {"gl.clearBufferfi(0x1800, 0, 1.0, 0)", {invalid("clearBufferfi", "buffer is not DEPTH_STENCIL")}, GL_INVALID_VALUE},
      // The validators' texts.
      {"gl.bindFramebuffer(0x8892, fb)", {invalid("bindFramebuffer", "invalid target")}, GL_INVALID_ENUM},
      {"gl.bindFramebuffer(0x8D40, gone)", {invalid("bindFramebuffer", "null object, or attempt to use a deleted object")}, GL_INVALID_OPERATION},
      {"gl.blitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, 0x4001, 0x2600)", {invalid("blitFramebuffer", "invalid bit set in mask")}, GL_INVALID_VALUE},
      {"gl.blitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, 0x4000, 0x2700)", {invalid("blitFramebuffer", "invalid filter")}, GL_INVALID_ENUM},
      {"gl.blitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, 0x0100, 0x2601)", {invalid("blitFramebuffer", "invalid filter for depth/stencil")}, GL_INVALID_OPERATION},
      {"gl.bindFramebuffer(0x8CA9, other); gl.blitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, 0x4000, 0x2600)", {invalid("blitFramebuffer", "draw framebuffer incomplete")}, GL_INVALID_OPERATION},
      {"gl.bindFramebuffer(0x8CA8, other); gl.blitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, 0x4000, 0x2600)", {invalid("blitFramebuffer", "read framebuffer incomplete")}, GL_INVALID_OPERATION},
      {"gl.bindFramebuffer(0x8CA9, null); gl.blitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, 0x0100, 0x2600)", {}, 0},
      {"gl.framebufferRenderbuffer(0x8D40, 0x8D00, 0x8D41, held); gl.bindFramebuffer(0x8CA9, null);"
       "gl.blitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, 0x0100, 0x2600)",
       {invalid("blitFramebuffer", "src and dst formats differ for depth/stencil")}, GL_INVALID_OPERATION},
      {"gl.clearBufferfv(0x1802, 0, [1, 0, 0, 1])", {invalid("clearBufferfv", "invalid buffer")}, GL_INVALID_ENUM},
      {"gl.clearBufferiv(0x1801, 0, [1, 0, 0, 1])", {invalid("clearBufferiv", "invalid buffer")}, GL_INVALID_ENUM},
      {"gl.clearBufferuiv(0x1802, 0, [1, 0, 0, 1])", {invalid("clearBufferuiv", "invalid buffer")}, GL_INVALID_ENUM},
      {"gl.clearBufferfv(0x1800, -1, [1, 0, 0, 1])", {invalid("clearBufferfv", "invalid drawBuffer")}, GL_INVALID_VALUE},
      {"gl.clearBufferfv(0x1801, 1, [1])", {invalid("clearBufferfv", "invalid drawBuffer")}, GL_INVALID_VALUE},
      {"gl.clearBufferfv(0x1800, 0, [1, 0, 0, 1], 1)", {invalid("clearBufferfv", "invalid array size / srcOffset")}, GL_INVALID_VALUE},
      {"gl.clearBufferiv(0x1802, 0, [])", {invalid("clearBufferiv", "invalid array size / srcOffset")}, GL_INVALID_VALUE},
      {"gl.clearBufferiv(0x1800, 0, [1, 0, 0, 1])", {invalid("clearBufferiv", "can only be called on signed integer buffers")}, GL_INVALID_OPERATION},
      {"gl.clearBufferuiv(0x1800, 0, [1, 0, 0, 1])", {invalid("clearBufferuiv", "can only be called on unsigned integer buffers")}, GL_INVALID_OPERATION},
      {"gl.bindRenderbuffer(0x8D41, ints); gl.renderbufferStorage(0x8D41, 0x8D7C, 4, 4);"
       "gl.framebufferRenderbuffer(0x8D40, 0x8CE0, 0x8D41, ints); gl.clearBufferfv(0x1800, 0, [1, 0, 0, 1])",
       {invalid("clearBufferfv", "can only be called on float buffers")}, GL_INVALID_OPERATION},
      {"gl.framebufferRenderbuffer(0x8D40, 0x8CE0, 0x8D41, ints); gl.bindFramebuffer(0x8CA8, fb);"
       "gl.bindFramebuffer(0x8CA9, other); gl.framebufferRenderbuffer(0x8CA9, 0x8CE0, 0x8D41, ints);"
       "gl.blitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, 0x4000, 0x2601)",
       {invalid("blitFramebuffer", "invalid filter for integer format")}, GL_INVALID_OPERATION},
      {"gl.drawBuffers([0x8CE0 + 16])", {invalid("drawBuffers", "invalid buffer")}, GL_INVALID_ENUM},
      {"gl.bindFramebuffer(0x8D40, null); gl.drawBuffers([0x8CE0, 0x8CE1])", {invalid("drawBuffers", "the number of buffers is not 1")}, GL_INVALID_OPERATION},
      {"gl.bindFramebuffer(0x8D40, null); gl.drawBuffers([0x8CE0])", {invalid("drawBuffers", "BACK or NONE")}, GL_INVALID_OPERATION},
      {"gl.framebufferRenderbuffer(0x8D41, 0x8CE0, 0x8D41, held)", {invalid("framebufferRenderbuffer", "invalid target")}, GL_INVALID_ENUM},
      {"gl.framebufferRenderbuffer(0x8D40, 0x8CE0 + 16, 0x8D41, held)", {invalid("framebufferRenderbuffer", "invalid attachment")}, GL_INVALID_ENUM},
      {"gl.framebufferRenderbuffer(0x8D40, 0x8CE0, 0x8D40, held)", {invalid("framebufferRenderbuffer", "invalid renderbuffertarget")}, GL_INVALID_ENUM},
      {"gl.framebufferRenderbuffer(0x8D40, 0x8CE0, 0x8D41, {})", {invalid("framebufferRenderbuffer", "null object, or attempt to use a deleted object")}, GL_INVALID_OPERATION},
      {"gl.framebufferTexture2D(0x8D40, 0x8CE0, 0x8513, tex2d, 0)", {invalid("framebufferTexture2D", "invalid texTarget")}, GL_INVALID_ENUM},
      {"gl.framebufferTexture2D(0x8D40, 0x8CE0, 0x8515, tex2d, 0)", {invalid("framebufferTexture2D", "attachment textarget doesn't match texture target")}, GL_INVALID_OPERATION},
      {"gl.framebufferTextureLayer(0x8D40, 0x8CE0, tex2d, 0, -1)", {invalid("framebufferTextureLayer", "layer out of range")}, GL_INVALID_VALUE},
      {"gl.framebufferTextureLayer(0x8D40, 0x8CE0, tex2d, 0, 0)", {invalid("framebufferTextureLayer", "texture is neither TEXTURE_3D nor TEXTURE_2D_ARRAY")}, GL_INVALID_OPERATION},
      {"gl.framebufferTextureLayer(0x8D40, 0x821B, tex2d, 0, 0)", {invalid("framebufferTextureLayer", "invalid attachment")}, GL_INVALID_ENUM},
      {"gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE1, 0x8212)", {invalid("getFramebufferAttachmentParameter", "invalid parameter name")}, GL_INVALID_OPERATION},
      {"gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE0, 0x8CD2)", {invalid("getFramebufferAttachmentParameter", "invalid parameter name")}, GL_INVALID_ENUM},
      {"gl.getFramebufferAttachmentParameter(0x8D40, 0x0405, 0x8CD1)", {invalid("getFramebufferAttachmentParameter", "invalid attachment")}, GL_INVALID_ENUM},
      {"gl.bindFramebuffer(0x8D40, null); gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE0, 0x8212)", {invalid("getFramebufferAttachmentParameter", "invalid attachment")}, GL_INVALID_OPERATION},
      {"gl.bindFramebuffer(0x8D40, null); gl.getFramebufferAttachmentParameter(0x8D40, 0x0405, 0x8CD1)", {invalid("getFramebufferAttachmentParameter", "invalid parameter name")}, GL_INVALID_ENUM},
      {"gl.framebufferRenderbuffer(0x8D40, 0x8D00, 0x8D41, held); gl.getFramebufferAttachmentParameter(0x8D40, 0x821A, 0x8212)", {invalid("getFramebufferAttachmentParameter", "invalid attachment")}, GL_INVALID_OPERATION},
      {"gl.framebufferRenderbuffer(0x8D40, 0x821A, 0x8D41, held); gl.getFramebufferAttachmentParameter(0x8D40, 0x821A, 0x8211)", {invalid("getFramebufferAttachmentParameter", "COMPONENT_TYPE can't be queried for DEPTH_STENCIL_ATTACHMENT")}, GL_INVALID_OPERATION},
      {"gl.getFramebufferAttachmentParameter(0x8D41, 0x8CE0, 0x8CD1)", {invalid("getFramebufferAttachmentParameter", "invalid target")}, GL_INVALID_ENUM},
      {"gl.invalidateFramebuffer(0x8D41, [])", {invalid("invalidateFramebuffer", "invalid target")}, GL_INVALID_ENUM},
      {"gl.invalidateFramebuffer(0x8D40, [0x1800])", {invalid("invalidateFramebuffer", "invalid attachment")}, GL_INVALID_ENUM},
      {"gl.bindFramebuffer(0x8D40, null); gl.invalidateSubFramebuffer(0x8D40, [0x8CE0], 0, 0, 1, 1)", {invalid("invalidateSubFramebuffer", "invalid attachment")}, GL_INVALID_ENUM},
      {"gl.renderbufferStorage(0x8D40, 0x8058, 4, 4)", {invalid("renderbufferStorage", "invalid target")}, GL_INVALID_ENUM},
      {"gl.renderbufferStorageMultisample(0x8D41, 4, 0x84F9, 4, 4)", {invalid("renderbufferStorageMultisample", "invalid internalFormat")}, GL_INVALID_ENUM},
      {"gl.bindRenderbuffer(0x8D41, null); gl.renderbufferStorage(0x8D41, 0x8058, 4, 4)", {invalid("renderbufferStorage", "no bound renderbuffer")}, GL_INVALID_OPERATION},
      {"gl.renderbufferStorage(0x8D41, 0x8058, -1, 4)", {invalid("renderbufferStorage", "invalid width or height")}, GL_INVALID_VALUE},
      {"gl.renderbufferStorageMultisample(0x8D41, 1000, 0x8058, 4, 4)", {invalid("renderbufferStorageMultisample", "invalid sample")}, GL_INVALID_VALUE},
      {"gl.renderbufferStorageMultisample(0x8D41, 4, 0x8D7C, 16, 16)", {invalid("renderbufferStorageMultisample", "for integer formats, sample > 0")}, GL_INVALID_OPERATION},
      {"gl.renderbufferStorage(0x8D41, 0x1908, 4, 4)", {invalid("renderbufferStorage", "invalid internalFormat")}, GL_INVALID_ENUM},
      {"gl.renderbufferStorage(0x8D41, 0x881A, 4, 4)", {invalid("renderbufferStorage", "EXT_color_buffer_float not enabled")}, GL_INVALID_ENUM},
      {"gl.bindRenderbuffer(0x8D41, null); gl.getRenderbufferParameter(0x8D41, 0x8CAB)", {invalid("getRenderbufferParameter", "null object, or attempt to use a deleted object")}, GL_INVALID_OPERATION},
      {"gl.getRenderbufferParameter(0x8D40, 0x8D42)", {invalid("getRenderbufferParameter", "invalid target")}, GL_INVALID_ENUM},
      {"gl.getRenderbufferParameter(0x8D41, 0x8CD1)", {invalid("getRenderbufferParameter", "invalid parameter name")}, GL_INVALID_ENUM},
      // RENDERBUFFER_SAMPLES with a wrong target reaches GL, which records INVALID_ENUM itself.
      {"gl.getRenderbufferParameter(0x8D40, 0x8CAB)", {}, GL_INVALID_ENUM},
  };
  for (const auto& c : cases) {
    // Puts the row's script into the message of a failure, which would otherwise not tell the rows
    // apart.
    SCOPED_TRACE(c.code);
    // Many rows bind null or another framebuffer, so each one starts from `fb` on both targets and
    // `held` as the renderbuffer.
    eval("reset()");
    const auto o = attempt(c.code);
    // The whole list is compared, so a second warning from the same call fails the row as much as
    // a missing one.
    EXPECT_EQ(o.warnings, c.warnings);
    EXPECT_EQ(o.error, c.error);
  }
  // What the refused calls answer.
  eval("reset()");
  // `map(String)` is needed because `join` turns both null and undefined into empty strings, and
  // the test has to tell them apart: one refused query answers null, two answer undefined and the
  // last gives 0.
  EXPECT_EQ(text("[gl.getFramebufferAttachmentParameter(0x8D40, 0x0405, 0x8CD1),"
                 " gl.getInternalformatParameter(0x8D41, 0x881A, 0x80A9), gl.checkFramebufferStatus(0),"
                 " gl.getRenderbufferParameter(0x8D40, 0x8CAB)].map(String).join()"),
            "null,undefined,undefined,0");
  // A new framebuffer is made since the rows have changed what `fb` holds. The last three entries
  // set a format with no counts to report apart from a refused one: it gives an empty Int32Array,
  // where the refused format above gave undefined.
  EXPECT_EQ(text("fbWith({0x8CE0: held}); [gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE0, 0x8CD1) === held,"
                 " String(gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE1, 0x8CD1)),"
                 " gl.getInternalformatParameter(0x8D41, 0x1908, 0x80A9).length,"
                 " gl.getInternalformatParameter(0x8D41, 0x8D7C, 0x80A9) instanceof Int32Array,"
                 " gl.getInternalformatParameter(0x8D41, 0x8D7C, 0x80A9).length].join()"),
            "true,null,0,true,0");
  // DEPTH_STENCIL storage with no samples is DEPTH24_STENCIL8, also through the multisample form.
  eval("gl.renderbufferStorageMultisample(0x8D41, 0, 0x84F9, 4, 4)");
  // `held` is still the bound renderbuffer, because `fbWith` binds only a framebuffer. The record
  // keeps the sized format that was really stored, not the one script passed, and the query below
  // must agree with it.
  EXPECT_EQ(recordOf("held")->internalFormat, static_cast<uint32_t>(GL_DEPTH24_STENCIL8));
  EXPECT_EQ(number("gl.getRenderbufferParameter(0x8D41, 0x8D44)"), GL_DEPTH24_STENCIL8);
  // Drops the warnings of the refused calls above, which were made for their return values.
  warnings();
}

TEST_F(WebGL2FramebufferTest, RenderbufferStorageMultisampleActsOnTheGamesContext) {
  // Called on another object with the method, it still stores into the game's context.
  eval("var r = gl.createRenderbuffer(); gl.bindRenderbuffer(0x8D41, r);"
       "gl.renderbufferStorageMultisample.call({}, 0x8D41, 0, 0x8058, 3, 5);");
  // Width and height differ so that swapping them would show.
  EXPECT_EQ(recordOf("r")->width, 3);
  EXPECT_EQ(recordOf("r")->height, 5);
  EXPECT_THAT(warnings(), IsEmpty());
}

// --- drawBuffers outside an animation frame ---

class WebGL2DrawBuffersFrameTest : public vantri_test::WebGLGameTest {};

// `begun` reads the first number of the frame probe, and the test compares it around three calls.
// A refused drawBuffers must not begin a frame, an accepted one begins it, and a further accepted
// one belongs to the frame already begun.
TEST_F(WebGL2DrawBuffersFrameTest, DrawBuffersOutsideAFrameBeginsOne) {
  vantri_test::FrameGame* game = startGame("var frames = 0; function tick() { frames++; }");
  ASSERT_EQ(eval("__probeWebGL('webgl2')"), "true");
  GraphicContext* gc = game->gc();
  // Set only once the object exists. The task cannot make the test's assertions on its own behalf,
  // so it reports through this flag, which is read after `run` has returned.
  bool made = false;
  // `made` is captured by reference, so the task has to be finished before this function goes on.
  // `gc` is copied, being just a pointer.
  ASSERT_TRUE(vantri::game_probe::run(game, [gc, &made] {
    // The engine is looked up inside the task because it belongs to the thread the task runs on,
    // not to the test's thread.
    se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
    // V8 needs an open handle scope for the local handles made while the object is built. It must
    // outlive the calls below it.
    v8::HandleScope scope(engine->getIsolate());
    // The WebGL 2 object is built over the game's existing native context, so its calls act on the
    // context whose frames the probe counts.
    se::Object* object =
        _jsb_webgl_context_object(engine, gc->getWebGLNativeContext(), "WebGL2RenderingContext", nullptr);
    // Leaving early keeps `made` false, and the assertion below then fails in place of a null
    // dereference here.
    if (object == nullptr) return;
    made = true;
    // The global is set before the release: from then on the property keeps the object reachable,
    // and this code can give up its own reference.
    engine->globalObject()->setProperty("gl2", se::ScriptValue(object));
    object->release();
  }));
  ASSERT_TRUE(made);
  // The comma expression stores the function in a global and yields a string, which the test can
  // compare. `begun` is assigned without `var` so that later evaluations see it.
  ASSERT_EQ(eval("(begun = function () { return +__probeFrames().split(',')[0]; }, 'ready')"), "ready");
  // All differences are taken against `before`, so frames begun earlier do not count. The refused
  // call gives 0, the first accepted one 1, and the last stays at 1 because it adds no second
  // frame.
  EXPECT_EQ(eval("(function () { var before = begun(); gl2.drawBuffers([0x8CE0]); var refused = begun();"
                 " gl2.drawBuffers([0x0405]); var passed = begun(); gl2.drawBuffers([0]); var again = begun();"
                 " return [refused - before, passed - before, again - before].join(); })()"),
            "0,1,1");
}

// --- Validators and the records' own checks ---

class WebGL2FramebufferValidateTest : public vantri_test::WebGLNativeContextTest {
 protected:
  // A renderbuffer record with storage.
  static void store(Rec& r, GLenum format, int32_t width, int32_t height, int32_t samples) {
    // A record for which `store` was not called has no format or size, and the completeness check
    // takes it as an attachment without storage.
    r.r.internalFormat = format;
    r.r.width = width;
    r.r.height = height;
    r.r.samples = samples;
  }
};

// Records are made by hand, so combinations can be tried without asking GL to build them. Each
// case sets a few slots and expects a status and a sample count. A framebuffer that is not
// complete counts 0 samples, even where one of its attachments has 4.
TEST_F(WebGL2FramebufferValidateTest, RecordsTellTheirCompletenessAndSampleCount) {
  // `empty` is never given storage, on purpose: it stands for a renderbuffer that was created and
  // attached too early.
  Rec colour(kWebGLObjectRenderbuffer), multi(kWebGLObjectRenderbuffer), empty(kWebGLObjectRenderbuffer),
      texture(kWebGLObjectTexture, GL_TEXTURE_2D);
  store(colour, GL_RGBA8, 4, 4, 0);
  store(multi, GL_RGBA8, 4, 4, 4);
  store(texture, GL_RGBA8, 4, 4, 0);
  ASSERT_GE(gl_capabilities().maxColorAttachments, 2);
  // `slot` indexes the record's attachments: the low numbers are colour, and the cases use 16 and
  // 17 for depth and stencil.
  struct Slot {
    int slot;
    const WebGLObjectRecord* record;
  };
  const struct {
    const char* label;
    std::vector<Slot> slots;
    GLenum status;
    int32_t samples;
  } cases[] = {
      {"nothing attached", {}, GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, 0},
      {"one colour", {{0, &colour.r}}, GL_FRAMEBUFFER_COMPLETE, 0},
      {"multisampled, found in a later slot", {{3, &multi.r}}, GL_FRAMEBUFFER_COMPLETE, 4},
      {"no storage", {{0, &empty.r}}, GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, 0},
      {"sample counts differ", {{0, &colour.r}, {16, &multi.r}}, GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, 0},
      {"a texture counts no samples", {{0, &texture.r}, {1, &multi.r}}, GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, 0},
      {"one image at two colour slots", {{0, &colour.r}, {1, &colour.r}}, GL_FRAMEBUFFER_UNSUPPORTED, 0},
      {"one image at depth and stencil", {{16, &colour.r}, {17, &colour.r}}, GL_FRAMEBUFFER_COMPLETE, 0},
      {"texture and renderbuffer", {{0, &texture.r}, {16, &colour.r}}, GL_FRAMEBUFFER_COMPLETE, 0},
  };
  for (const auto& c : cases) {
    // A new framebuffer for each case, so no slot filled by an earlier one carries over.
    Rec framebuffer(kWebGLObjectFramebuffer);
    // The table holds const pointers, while the slots are not const, hence the cast.
    for (const Slot& s : c.slots) framebuffer.r.attachments[s.slot] = const_cast<WebGLObjectRecord*>(s.record);
    EXPECT_EQ(WebGLFramebufferRecord::checkStatus(&framebuffer.r), c.status) << c.label;
    EXPECT_EQ(WebGLFramebufferRecord::getSamples(&framebuffer.r), c.samples) << c.label;
  }
  // Null stands for the default framebuffer, which has no record. It must count as complete and
  // single-sampled, or blits to the screen would be refused.
  EXPECT_EQ(WebGLFramebufferRecord::checkStatus(nullptr), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  EXPECT_EQ(WebGLFramebufferRecord::getSamples(nullptr), 0);
}

// The validator is called without GL, on records that differ from one another in one respect where
// possible, so a case can fail for a single reason. Null for read or draw means the default
// framebuffer.
TEST_F(WebGL2FramebufferValidateTest, BlitRules) {
  Rec colour(kWebGLObjectRenderbuffer), multi(kWebGLObjectRenderbuffer), ints(kWebGLObjectRenderbuffer),
      depth(kWebGLObjectRenderbuffer), depth32(kWebGLObjectRenderbuffer), stencil(kWebGLObjectRenderbuffer);
  store(colour, GL_RGBA8, 4, 4, 0);
  store(multi, GL_RGBA8, 4, 4, 4);
  store(ints, GL_RGBA8UI, 4, 4, 0);
  store(depth, GL_DEPTH_COMPONENT24, 4, 4, 0);
  store(depth32, GL_DEPTH_COMPONENT32F, 4, 4, 0);
  store(stencil, GL_STENCIL_INDEX8, 4, 4, 0);
  Rec plain(kWebGLObjectFramebuffer), multisampled(kWebGLObjectFramebuffer), integer(kWebGLObjectFramebuffer),
      withDepth(kWebGLObjectFramebuffer), otherDepth(kWebGLObjectFramebuffer), incomplete(kWebGLObjectFramebuffer),
      integerNone(kWebGLObjectFramebuffer);
  plain.r.attachments[0] = &colour.r;
  multisampled.r.attachments[0] = &multi.r;
  integer.r.attachments[0] = &ints.r;
  integerNone.r.attachments[0] = &ints.r;
  // With the read buffer set to none there is no colour to read, so the rule on filtering integers
  // must not apply although the attachment is an integer one.
  integerNone.r.readBufferValue = GL_NONE;
  // The two framebuffers share colour and stencil and differ in depth format alone. One pair can
  // then show that a depth blit is refused while a stencil blit passes, so only formats named in
  // the mask are compared.
  for (Rec* f : {&withDepth, &otherDepth}) {
    f->r.attachments[0] = &colour.r;
    f->r.attachments[WebGLObjectRecord::kStencilSlot] = &stencil.r;
  }
  withDepth.r.attachments[WebGLObjectRecord::kDepthSlot] = &depth.r;
  otherDepth.r.attachments[WebGLObjectRecord::kDepthSlot] = &depth32.r;
  const GLbitfield kColor = GL_COLOR_BUFFER_BIT, kDepth = GL_DEPTH_BUFFER_BIT, kStencil = GL_STENCIL_BUFFER_BIT;
  const struct {
    const char* label;
    GLbitfield mask;
    GLenum filter;
    const WebGLObjectRecord* read;
    const WebGLObjectRecord* draw;
    // The source is 4 wide, so 4 keeps the regions equal and 8 doubles the width, which a resolve
    // must refuse.
    int32_t dstX1;
    int32_t code;
    // The message also pins the order of the checks: with both framebuffers incomplete the one for
    // drawing is named, and a linear filter on depth is refused although both sides are complete
    // and alike.
    const char* message;
  } cases[] = {
      {"default to default", kColor, GL_NEAREST, nullptr, nullptr, 4, kOk, ""},
      {"a bit of no buffer", 0x4001, GL_NEAREST, nullptr, nullptr, 4, kValue, "invalid bit set in mask"},
      {"no filter", kColor, GL_NEAREST_MIPMAP_NEAREST, nullptr, nullptr, 4, kEnum, "invalid filter"},
      {"linear depth, both complete", kDepth, GL_LINEAR, &withDepth.r, &withDepth.r, 4, kOperation,
       "invalid filter for depth/stencil"},
      {"linear stencil", kStencil, GL_LINEAR, nullptr, nullptr, 4, kOperation, "invalid filter for depth/stencil"},
      {"draw incomplete", kColor, GL_NEAREST, nullptr, &incomplete.r, 4, kOperation, "draw framebuffer incomplete"},
      {"read incomplete", kColor, GL_NEAREST, &incomplete.r, &incomplete.r, 4, kOperation,
       "draw framebuffer incomplete"},
      {"read incomplete only", kColor, GL_NEAREST, &incomplete.r, nullptr, 4, kOperation,
       "read framebuffer incomplete"},
      {"same depth and stencil formats", kDepth | kStencil, GL_NEAREST, &withDepth.r, &withDepth.r, 4, kOk, ""},
      {"depth formats differ", kDepth, GL_NEAREST, &withDepth.r, &otherDepth.r, 4, kOperation,
       "src and dst formats differ for depth/stencil"},
      {"stencil formats agree", kStencil, GL_NEAREST, &withDepth.r, &otherDepth.r, 4, kOk, ""},
      {"depth against the default", kDepth, GL_NEAREST, &withDepth.r, nullptr, 4, kOperation,
       "src and dst formats differ for depth/stencil"},
      {"linear from integers", kColor, GL_LINEAR, &integer.r, &plain.r, 4, kOperation,
       "invalid filter for integer format"},
      {"nearest from integers", kColor, GL_NEAREST, &integer.r, &plain.r, 4, kOk, ""},
      {"linear from integers read as NONE", kColor, GL_LINEAR, &integerNone.r, &plain.r, 4, kOk, ""},
      {"into multisampled", kColor, GL_NEAREST, &plain.r, &multisampled.r, 4, kOperation,
       "destination framebuffer is multisampled"},
      {"resolve", kColor, GL_NEAREST, &multisampled.r, &plain.r, 4, kOk, ""},
      {"resolve and scale", kColor, GL_NEAREST, &multisampled.r, &plain.r, 8, kOperation,
       "src framebuffer is multisampled, but src/dst regions are different"},
  };
  for (const auto& c : cases) {
    // The regions are fixed at 4x4 apart from the right edge of the destination. The label travels
    // into the outcome check, so a failure names its case.
    EXPECT_OUTCOME(check([&](std::string& m) {
                     return _jsb_webgl2_validate_blit_framebuffer(0, 0, 4, 4, 0, 0, c.dstX1, 4, c.mask, c.filter,
                                                                  c.read, c.draw, m);
                   }),
                   c.code, c.message, c.label);
  }
}

TEST_F(WebGL2FramebufferValidateTest, AttachmentParameterAndRenderbufferParameterRules) {
  // `other` is a second renderbuffer with the same properties as `colour`. In `split` depth and
  // stencil therefore differ by identity alone, and that is enough for the combined attachment
  // point to be refused.
  Rec colour(kWebGLObjectRenderbuffer), texture(kWebGLObjectTexture, GL_TEXTURE_2D), other(kWebGLObjectRenderbuffer);
  Rec framebuffer(kWebGLObjectFramebuffer), split(kWebGLObjectFramebuffer);
  framebuffer.r.attachments[0] = &texture.r;
  framebuffer.r.attachments[WebGLObjectRecord::kDepthSlot] = &colour.r;
  framebuffer.r.attachments[WebGLObjectRecord::kStencilSlot] = &colour.r;
  split.r.attachments[WebGLObjectRecord::kDepthSlot] = &colour.r;
  split.r.attachments[WebGLObjectRecord::kStencilSlot] = &other.r;
  const struct {
    const char* label;
    // Null is the default framebuffer, which has its own names: BACK and DEPTH are accepted there
    // and a colour attachment is not, while for a framebuffer object BACK is refused.
    const WebGLObjectRecord* fb;
    GLenum target, attachment, pname;
    int32_t code;
    const char* message;
  } cases[] = {
      {"default BACK size", nullptr, GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, kOk, ""},
      {"default DEPTH type", nullptr, GL_READ_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, kOk, ""},
      {"default colour attachment", nullptr, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE,
       kOperation, "invalid attachment"},
      {"default OBJECT_NAME", nullptr, GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, kEnum,
       "invalid parameter name"},
      {"not a framebuffer target", nullptr, GL_RENDERBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, kEnum,
       "invalid target"},
      {"texture level", &framebuffer.r, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL,
       kOk, ""},
      {"renderbuffer level", &framebuffer.r, GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
       GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER, kEnum, "invalid parameter name"},
      {"nothing attached, OBJECT_NAME", &framebuffer.r, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1,
       GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, kOk, ""},
      {"nothing attached, size", &framebuffer.r, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1,
       GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, kOperation, "invalid parameter name"},
      {"depth-stencil as one", &framebuffer.r, GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
       GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, kOk, ""},
      {"depth-stencil component type", &framebuffer.r, GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
       GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, kOperation,
       "COMPONENT_TYPE can't be queried for DEPTH_STENCIL_ATTACHMENT"},
      {"depth-stencil split", &split.r, GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
       GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, kOperation, "invalid attachment"},
      {"BACK of a framebuffer", &framebuffer.r, GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, kEnum,
       "invalid attachment"},
      {"unknown name", &framebuffer.r, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER_WIDTH, kEnum,
       "invalid parameter name"},
  };
  for (const auto& c : cases) {
    // The order of checks shows in the results: an empty attachment point still answers for its
    // object name but refuses a size, and its error then is INVALID_OPERATION, not the
    // INVALID_ENUM of an unknown name.
    EXPECT_OUTCOME(check([&](std::string& m) {
                     return _jsb_webgl2_validate_get_framebuffer_attachment_parameter(c.fb, c.target, c.attachment,
                                                                                      c.pname, m);
                   }),
                   c.code, c.message, c.label);
  }
  // The sample count is treated apart from the other names: a wrong target passes here and is left
  // for GL to refuse, while the same target with the width is refused at once. The script table
  // above shows the GL side of this.
  const struct {
    const char* label;
    const WebGLObjectRecord* rb;
    GLenum target, pname;
    int32_t code;
    const char* message;
  } rbCases[] = {
      {"samples", &colour.r, GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, kOk, ""},
      {"samples, wrong target", &colour.r, GL_FRAMEBUFFER, GL_RENDERBUFFER_SAMPLES, kOk, ""},
      {"samples, none bound", nullptr, GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, kOperation, vantri_test::kDeleted},
      {"width, wrong target", &colour.r, GL_FRAMEBUFFER, GL_RENDERBUFFER_WIDTH, kEnum, "invalid target"},
      {"unknown name", &colour.r, GL_RENDERBUFFER, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, kEnum,
       "invalid parameter name"},
  };
  for (const auto& c : rbCases) {
    EXPECT_OUTCOME(check([&](std::string& m) {
                     return _jsb_webgl2_validate_get_renderbuffer_parameter(c.rb, c.target, c.pname, m);
                   }),
                   c.code, c.message, c.label);
  }
}

TEST_F(WebGL2FramebufferValidateTest, FloatRenderbuffersFollowTheirExtensions) {
  Rec bound(kWebGLObjectRenderbuffer);
  // The holders stay in these locals because the table keeps only raw pointers into them. They
  // have to live until the loop is done.
  auto none = holderWith({});
  auto half = holderWith({"EXT_color_buffer_half_float"});
  auto full = holderWith({"EXT_color_buffer_float"});
  // One text serves for all refusals. It names the full extension even for the formats that the
  // half-float one would also unlock.
  const char* refused = "EXT_color_buffer_float not enabled";
  const struct {
    GLenum format;
    // A null holder counts as one with nothing enabled: the last row expects the same refusal as
    // the first.
    const WebGLExtensionHolder* holder;
    int32_t code;
    const char* message;
  } cases[] = {
      {GL_RGBA16F, none.get(), kEnum, refused},   {GL_RGBA16F, half.get(), kOk, ""},
      {GL_RG16F, half.get(), kOk, ""},            {GL_R16F, half.get(), kOk, ""},
      {GL_R32F, half.get(), kEnum, refused},      {GL_R11F_G11F_B10F, half.get(), kEnum, refused},
      {GL_RGBA32F, full.get(), kOk, ""},          {GL_RGBA16F, full.get(), kOk, ""},
      {GL_RGBA16F, nullptr, kEnum, refused},
  };
  for (const auto& c : cases) {
    // The validator can write a replacement format back through this argument, as the
    // DEPTH_STENCIL check below shows, so it gets a copy and not the const table entry.
    GLenum format = c.format;
    EXPECT_OUTCOME(check([&](std::string& m) {
                     return _jsb_webgl2_validate_renderbuffer_storage(4, 64, GL_RENDERBUFFER, &bound.r, 0, format, 4,
                                                                      4, c.holder, m);
                   }),
                   c.code, c.message, std::to_string(c.format));
  }
  // A variable and not a constant in the call, because it is both input and output: the unsized
  // format goes in and the sized one must be found in it afterwards.
  GLenum depthStencil = GL_DEPTH_STENCIL;
  EXPECT_OUTCOME(check([&](std::string& m) {
                   return _jsb_webgl2_validate_renderbuffer_storage(4, 64, GL_RENDERBUFFER, &bound.r, 0, depthStencil,
                                                                    4, 4, none.get(), m);
                 }),
                 kOk, "", "DEPTH_STENCIL");
  // Being accepted is not enough. The caller passes this value on as the storage format, so it has
  // to be the sized one by now.
  EXPECT_EQ(depthStencil, static_cast<GLenum>(GL_DEPTH24_STENCIL8));
}

TEST_F(WebGL2FramebufferValidateTest, ClearCountsCompareIn64Bits) {
  // A list of 2^32 + 3 values leaves four from the largest offset.
  const uint64_t count = (uint64_t{1} << 32) + 3;
  // The count is 4294967299 and the offset 4294967295, which leaves exactly the four values a
  // colour needs. Cut to 32 bits the count would be 3, and this valid call would be refused.
  EXPECT_OUTCOME(check([&](std::string& m) {
                   return _jsb_webgl2_validate_clear_bufferfv(nullptr, GL_COLOR, 0, count, UINT32_MAX, m);
                 }),
                 kOk, "", "largest offset");
  // The opposite direction: in 32 bits the offset plus four wraps around to 3, which is not above
  // the count of 4, and the call would pass and read far outside the list. In 64 bits the sum is
  // 4294967299 and the call is refused.
  EXPECT_OUTCOME(check([&](std::string& m) {
                   return _jsb_webgl2_validate_clear_bufferfv(nullptr, GL_COLOR, 0, 4, UINT32_MAX, m);
                 }),
                 kValue, "invalid array size / srcOffset", "past four");
  // Stencil takes a single value, so the same list has more than enough left at this offset. The
  // signed variant has a validator of its own, and its sums need the same width.
  EXPECT_OUTCOME(check([&](std::string& m) {
                   return _jsb_webgl2_validate_clear_bufferiv(nullptr, GL_STENCIL, 0, count, UINT32_MAX, m);
                 }),
                 kOk, "", "stencil at the largest offset");
}

}  // namespace
