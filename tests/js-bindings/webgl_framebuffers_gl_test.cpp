// Framebuffers and renderbuffers from script on a real engine and Mesa's GL ES: a texture with a
// depth renderbuffer is a complete framebuffer, drawn into with the depth test and read back,
// then drawn from on the default framebuffer; the attachment queries hand back the very objects
// attached; DEPTH_STENCIL storage and attachment; the methods' warnings and GL errors.
#include <GLES3/gl3.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "js-bindings/webgl_program_script.h"
#include "support/gl/webgl_warnings.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vantri_test::webglCountWarning;
using vantri_test::webglInvalid;
using vantri_test::webglTypeWarning;

namespace {

// A quad at the depth of `depth` in the colour of `color`, or sampling `tex` when `textured`.
constexpr char kDepthVertex[] =
    "attribute vec2 position;\n"
    "uniform float depth;\n"
    "varying vec2 uv;\n"
    "void main() { uv = position * 0.5 + 0.5; gl_Position = vec4(position, depth, 1.0); }\n";
// The sampler tex is given no value from script, so it keeps the GL default of texture unit 0, and
// a textured draw samples whatever 2D texture is bound there. The float textured acts as a switch:
// 1 is above 0.5 and samples, 0 gives the flat colour.
constexpr char kDepthFragment[] =
    "precision mediump float;\n"
    "uniform vec4 color;\n"
    "uniform sampler2D tex;\n"
    "uniform float textured;\n"
    "varying vec2 uv;\n"
    "void main() { gl_FragColor = textured > 0.5 ? texture2D(tex, uv) : color; }\n";

// Fixture that adds script globals to the base class's engine and GL context: prog, u, quad,
// drawQuad and pixel. The tests declare their own objects (target, fb, rb and so on) beside them,
// so a new global must not reuse one of these names.
class WebGLFramebufferMethodsTest : public vantri_test::WebGLProgramScriptTest {
 protected:
  // The base SetUp has to run first, because eval and the script function link are used straight
  // after it.
  void SetUp() override {
    WebGLProgramScriptTest::SetUp();
    // Attribute position is tied to location 0, which drawQuad relies on when it passes a literal
    // 0. The four corners run from -1 to 1 and so cover the whole viewport, with uv going from 0
    // to 1. drawQuad sets program, buffer, pointer and uniforms again on each call, so it works
    // whatever was bound before; leaving out its last argument gives undefined and therefore a
    // flat colour. pixel returns one pixel as text such as "0,255,0,255".
    eval("var prog = link(" + quoted(kDepthVertex) + ", " + quoted(kDepthFragment) +
         ", {position: 0});"
         "var u = {depth: gl.getUniformLocation(prog, 'depth'), color: gl.getUniformLocation(prog, 'color'),"
         "         textured: gl.getUniformLocation(prog, 'textured')};"
         "var quad = gl.createBuffer();"
         "gl.bindBuffer(0x8892, quad);"
         "gl.bufferData(0x8892, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), 0x88E4);"
         "function drawQuad(depth, r, g, b, textured) {"
         "  gl.useProgram(prog); gl.bindBuffer(0x8892, quad);"
         "  gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 0); gl.enableVertexAttribArray(0);"
         "  gl.uniform1f(u.depth, depth); gl.uniform4f(u.color, r, g, b, 1); gl.uniform1f(u.textured, textured ? 1 : 0);"
         "  gl.drawArrays(5, 0, 4);"
         "}"
         "function pixel(x, y) {"
         "  var p = new Uint8Array(4); gl.readPixels(x, y, 1, 1, 0x1908, 0x1401, p);"
         "  return Array.prototype.join.call(p);"
         "}");
    // The result is dropped on purpose: messages gathered during setup should not count in a
    // test's own check that there are no warnings.
    warnings();
  }
  using Outcome = CallOutcome;
};

// The steps build on each other: the blue left in the texture by the depth checks is what the
// later draw on the default framebuffer must show.
TEST_F(WebGLFramebufferMethodsTest, RenderToATextureWithADepthRenderbuffer) {
  // Colour texture and depth renderbuffer are both 8 by 8, as GL ES 2 asks for equal sizes in a
  // complete framebuffer. Only level 0 is defined, so the filters must be set: the default
  // minifying filter needs mipmaps, and without them the texture would sample as black in the last
  // draw.
  eval("var target = gl.createTexture(); gl.bindTexture(0x0DE1, target);"
       "gl.texParameteri(0x0DE1, 0x2801, 0x2600); gl.texParameteri(0x0DE1, 0x2800, 0x2600);"
       "gl.texImage2D(0x0DE1, 0, 0x1908, 8, 8, 0, 0x1908, 0x1401, null);"
       "var depth = gl.createRenderbuffer(); gl.bindRenderbuffer(0x8D41, depth);"
       "gl.renderbufferStorage(0x8D41, 0x81A5, 8, 8);"
       "var fb = gl.createFramebuffer(); gl.bindFramebuffer(0x8D40, fb);");
  // Nothing attached yet: incomplete.
  EXPECT_EQ(number("gl.checkFramebufferStatus(0x8D40)"), GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT);
  // The stencil attachment is left empty. Its query below therefore adds nothing between two
  // commas in the joined text, since join writes null as an empty string. The 36161 expected there
  // is 0x8D41, the same value passed here as the renderbuffer target.
  eval("gl.framebufferRenderbuffer(0x8D40, 0x8D00, 0x8D41, depth);"
       "gl.framebufferTexture2D(0x8D40, 0x8CE0, 0x0DE1, target, 0);");
  EXPECT_EQ(number("gl.checkFramebufferStatus(0x8D40)"), GL_FRAMEBUFFER_COMPLETE);
  // The attachment queries: the very objects, their types and level.
  EXPECT_EQ(text("[gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE0, 0x8CD1) === target,"
                 " gl.getFramebufferAttachmentParameter(0x8D40, 0x8D00, 0x8CD1) === depth,"
                 " gl.getFramebufferAttachmentParameter(0x8D40, 0x8D20, 0x8CD1),"
                 " gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE0, 0x8CD0),"
                 " gl.getFramebufferAttachmentParameter(0x8D40, 0x8D00, 0x8CD0),"
                 " gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE0, 0x8CD2)].join()"),
            "true,true,,5890,36161,0");
  // 33189 is 0x81A5, the format handed to renderbufferStorage. The last value is only required to
  // be above zero because the implementation may choose the actual number of bits.
  EXPECT_EQ(text("[gl.getRenderbufferParameter(0x8D41, 0x8D42), gl.getRenderbufferParameter(0x8D41, 0x8D43),"
                 " gl.getRenderbufferParameter(0x8D41, 0x8D44), gl.getRenderbufferParameter(0x8D41, 0x8D54) > 0].join()"),
            "8,8,33189,true");
  // The depth test keeps the nearer quad whichever comes last.
  eval("gl.viewport(0, 0, 8, 8); gl.enable(0x0B71); gl.clearColor(0, 0, 0, 1); gl.clear(0x4000 | 0x100);"
       "drawQuad(-0.5, 0, 1, 0); drawQuad(0.5, 1, 0, 0);");
  // With the default depth range, -0.5 is stored as 0.25 and 0.5 as 0.75. Green comes first at
  // 0.25, and red at 0.75 then fails the default "less" test. The two pixels are opposite corners
  // of the 8 by 8 target, so the quad must cover all of it.
  EXPECT_EQ(text("pixel(0, 0) + ' ' + pixel(7, 7)"), "0,255,0,255 0,255,0,255");
  // The opposite order: red at 0.75 goes in first and blue at 0.25 replaces it. The depth clear is
  // needed, as the 0.25 left by the green quad would otherwise reject both.
  eval("gl.clear(0x4000 | 0x100); drawQuad(0.5, 1, 0, 0); drawQuad(-0.5, 0, 0, 1);");
  EXPECT_EQ(text("pixel(3, 4)"), "0,0,255,255");
  // 0.9 is stored as 0.95, behind the blue at 0.25, so white must leave no trace.
  eval("drawQuad(0.9, 1, 1, 1);");
  EXPECT_EQ(text("pixel(3, 4)"), "0,0,255,255");
  EXPECT_EQ(number("gl.getError()"), 0);
  // The texture drawn on the default framebuffer shows what was rendered into it.
  eval("gl.bindFramebuffer(0x8D40, null); gl.viewport(0, 0, 16, 16); gl.disable(0x0B71);"
       "gl.clearColor(1, 1, 0, 1); gl.clear(0x4000); drawQuad(0, 0, 0, 0, true);");
  // The clear is yellow and the quad's own colour black, so blue can only have come from the
  // texture. Pixel 1 has its centre at 1.5 / 16 of the width, which falls in texel 0 of 8, and
  // pixel 14 falls in texel 7, so both ends of the texture are sampled.
  EXPECT_EQ(text("pixel(1, 1) + ' ' + pixel(14, 14)"), "0,0,255,255 0,0,255,255");
  // The default framebuffer has no attachment records.
  EXPECT_EQ(text("String(gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE0, 0x8CD1))"), "null");
  // Asking the default framebuffer for an attachment object is answered with null; it is not a
  // refused call, so neither an error nor a warning may follow.
  EXPECT_EQ(number("gl.getError()"), 0);
  EXPECT_THAT(warnings(), IsEmpty());
  // Detached with null: the slots are empty again.
  eval("gl.bindFramebuffer(0x8D40, fb); gl.framebufferTexture2D(0x8D40, 0x8CE0, 0x0DE1, null, 0);"
       "gl.framebufferRenderbuffer(0x8D40, 0x8D00, 0x8D41, null);");
  // fb had to be bound again before detaching, because the calls act on the bound framebuffer and
  // the default one was current. Passing null removes the links only; target and depth themselves
  // are not deleted.
  EXPECT_EQ(text("String(gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE0, 0x8CD1))"), "null");
  EXPECT_EQ(text("String(gl.getFramebufferAttachmentParameter(0x8D40, 0x8D00, 0x8CD1))"), "null");
  // With both slots empty the status is the same as before anything was attached.
  EXPECT_EQ(number("gl.checkFramebufferStatus(0x8D40)"), GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT);
}

// One renderbuffer serves as both depth and stencil, checked from three sides: the binding's own
// records, GL's state, and what script gets back.
TEST_F(WebGLFramebufferMethodsTest, DepthStencilStorageAndAttachment) {
  // renderbufferStorage works on the bound renderbuffer, so each one is bound just before its
  // storage is set. That leaves color bound at the end. Both are 16 by 16 to keep the framebuffer
  // complete, and the single attach call with 0x821A has to fill two slots.
  eval("var rb = gl.createRenderbuffer(); gl.bindRenderbuffer(0x8D41, rb);"
       "gl.renderbufferStorage(0x8D41, 0x84F9, 16, 16);"
       "var color = gl.createRenderbuffer(); gl.bindRenderbuffer(0x8D41, color);"
       "gl.renderbufferStorage(0x8D41, 0x8056, 16, 16);"
       "var fb = gl.createFramebuffer(); gl.bindFramebuffer(0x8D40, fb);"
       "gl.framebufferRenderbuffer(0x8D40, 0x8CE0, 0x8D41, color);"
       "gl.framebufferRenderbuffer(0x8D40, 0x821A, 0x8D41, rb);");
  EXPECT_EQ(number("gl.getError()"), 0);
  // Stored as DEPTH24_STENCIL8, attached to both the depth and the stencil attachment.
  run([&](se::ScriptEngine&) {
    // Looks at the native record of the framebuffer that script has bound; fb must still be
    // current here, both in the record and for the GL queries below.
    const WebGLObjectRecord* fb = native().getBindingState().drawFramebuffer;
    EXPECT_NE(fb, nullptr);
    // EXPECT_NE reports but carries on, and the fatal ASSERT macros cannot be used in a lambda
    // that returns a value, so this return keeps the lines below from following a null pointer.
    if (fb == nullptr) return 0;
    EXPECT_NE(fb->attachments[WebGLObjectRecord::kDepthSlot], nullptr);
    // The pointers are compared, so two separate records for equal renderbuffers would not pass.
    EXPECT_EQ(fb->attachments[WebGLObjectRecord::kDepthSlot], fb->attachments[WebGLObjectRecord::kStencilSlot]);
    GLint depthName = 0, stencilName = 0;
    // GL is asked for the depth and stencil names separately, to show that the attachment reached
    // the driver at both points and not just the records. Both must equal the record's glName.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &depthName);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &stencilName);
    EXPECT_EQ(static_cast<GLuint>(depthName), fb->attachments[WebGLObjectRecord::kDepthSlot]->glName);
    EXPECT_EQ(stencilName, depthName);
    return 0;
  });
  // rb is bound again first, since color was bound last and the query reads the current
  // renderbuffer. The answer is the sized format in use, not the 0x84F9 that script passed in.
  EXPECT_EQ(text("gl.bindRenderbuffer(0x8D41, rb); gl.getRenderbufferParameter(0x8D41, 0x8D44)"),
            std::to_string(GL_DEPTH24_STENCIL8));
  // 0x821A can be queried as well as set, and gives rb because depth and stencil hold the same
  // object.
  EXPECT_EQ(text("[gl.getFramebufferAttachmentParameter(0x8D40, 0x8D00, 0x8CD1) === rb,"
                 " gl.getFramebufferAttachmentParameter(0x8D40, 0x8D20, 0x8CD1) === rb,"
                 " gl.getFramebufferAttachmentParameter(0x8D40, 0x821A, 0x8CD1) === rb,"
                 " gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE0, 0x8CD1) === color,"
                 " gl.checkFramebufferStatus(0x8D40)].join()"),
            "true,true,true,true," + std::to_string(GL_FRAMEBUFFER_COMPLETE));
  // The stencil test works in it: a cleared stencil of 1 passes EQUAL 1 only.
  eval("gl.clearStencil(1); gl.clearColor(0, 0, 0, 1); gl.clear(0x4000 | 0x400 | 0x100);"
       "gl.enable(0x0B90); gl.stencilFunc(0x0202, 1, 0xFF); drawQuad(0, 1, 0, 0);"
       "gl.stencilFunc(0x0202, 2, 0xFF); drawQuad(0, 0, 1, 0); gl.disable(0x0B90);");
  // The red quad compares 1 with the stored 1 and is drawn; the green one compares 2 with 1 and is
  // dropped. The default stencil operations keep the stored value, so it is still 1 for the second
  // quad. Channels of only 0 and 1 come back exactly, whatever the colour storage's precision.
  EXPECT_EQ(text("pixel(5, 5)"), "255,0,0,255");
  EXPECT_EQ(number("gl.getError()"), 0);
}

TEST_F(WebGLFramebufferMethodsTest, RefusedArgumentsWarnAndRecordTheirError) {
  // tex and cube are each bound once to a different target, which fixes their kind for good and
  // sets up the mismatch rows. gone is a real wrapper whose renderbuffer has been deleted, as
  // opposed to null.
  eval("var rb = gl.createRenderbuffer(); var tex = gl.createTexture(); gl.bindTexture(0x0DE1, tex);"
       "var cube = gl.createTexture(); gl.bindTexture(0x8513, cube);"
       "var fb = gl.createFramebuffer(); gl.bindFramebuffer(0x8D40, fb);"
       "var gone = gl.createRenderbuffer(); gl.deleteRenderbuffer(gone);");
  struct Case {
    // May hold several statements: some rows first bind or unbind a renderbuffer and then make the
    // call under test.
    const char* call;
    std::string warning;  // empty: none
    // The GL error expected after the call, 0 for none.
    int error;
  };
  // Rows share state and run in order. The first renderbuffer query with valid arguments is
  // refused because none is bound yet; the next row binds rb, the storage rows use it, and the
  // last row unbinds it. A wrong argument count or type only warns, with error 0, while a bad
  // value or object also records a GL error. A string as the target of checkFramebufferStatus
  // counts as a bad value. With both level and texture of the wrong type, level is the one
  // reported.
  const Case cases[] = {
      {"gl.checkFramebufferStatus()", webglCountWarning("checkFramebufferStatus", 1, 0), 0},
      {"gl.checkFramebufferStatus(0x8CA8)", webglInvalid("checkFramebufferStatus", "invalid target"),
       GL_INVALID_ENUM},
      {"gl.checkFramebufferStatus('0x8D40')", webglInvalid("checkFramebufferStatus", "invalid target"),
       GL_INVALID_ENUM},
      {"gl.framebufferRenderbuffer(0x8D40, 0x8CE0, 0x8D41)", webglCountWarning("framebufferRenderBuffer", 4, 3), 0},
      {"gl.framebufferRenderbuffer(0x8D40, 0x8CE0, 0x8D41, 5)", webglTypeWarning("renderbuffer", "WebGLRenderbuffer"),
       0},
      {"gl.framebufferRenderbuffer(0x8D40, '0x8CE0', 0x8D41, rb)", webglTypeWarning("attachment", "number"), 0},
      {"gl.framebufferRenderbuffer(0x8D41, 0x8CE0, 0x8D41, rb)", webglInvalid("framebufferRenderbuffer", "invalid target"),
       GL_INVALID_ENUM},
      {"gl.framebufferRenderbuffer(0x8D40, 0x8CE1, 0x8D41, rb)",
       webglInvalid("framebufferRenderbuffer", "invalid attachment"), GL_INVALID_ENUM},
      {"gl.framebufferRenderbuffer(0x8D40, 0x8CE0, 0x0DE1, rb)",
       webglInvalid("framebufferRenderbuffer", "invalid renderbuffertarget"), GL_INVALID_ENUM},
      // A texture is no renderbuffer, a deleted renderbuffer none either.
      {"gl.framebufferRenderbuffer(0x8D40, 0x8CE0, 0x8D41, tex)",
       webglInvalid("framebufferRenderbuffer", "null object, or attempt to use a deleted object"),
       GL_INVALID_OPERATION},
      {"gl.framebufferRenderbuffer(0x8D40, 0x8CE0, 0x8D41, gone)",
       webglInvalid("framebufferRenderbuffer", "null object, or attempt to use a deleted object"),
       GL_INVALID_OPERATION},
      {"gl.framebufferRenderbuffer(0x8D40, 0x8CE0, 0x8D41, null)", "", 0},
      {"gl.framebufferTexture2D(0x8D40, 0x8CE0, 0x0DE1, tex)", webglCountWarning("framebufferTexture2D", 5, 4), 0},
      {"gl.framebufferTexture2D(0x8D40, 0x8CE0, 0x0DE1, 5, '0')", webglTypeWarning("level", "number"), 0},
      {"gl.framebufferTexture2D(0x8D40, 0x8CE0, 0x0DE1, 5, 0)", webglTypeWarning("texture", "WebGLTexture"), 0},
      {"gl.framebufferTexture2D(0x8D40, 0x8CE0, 0x0DE1, rb, 0)",
       webglInvalid("framebufferTexture2D", "null object, or attempt to use a deleted object"), GL_INVALID_OPERATION},
      {"gl.framebufferTexture2D(0x8D40, 0x8CE0, 0x8515, tex, 0)",
       webglInvalid("framebufferTexture2D", "attachment textarget doesn't match texture target"),
       GL_INVALID_OPERATION},
      {"gl.framebufferTexture2D(0x8D40, 0x8CE0, 0x0DE1, cube, 0)",
       webglInvalid("framebufferTexture2D", "attachment textarget doesn't match texture target"),
       GL_INVALID_OPERATION},
      {"gl.framebufferTexture2D(0x8D40, 0x8CE0, 0x0DE1, tex, 1)", webglInvalid("framebufferTexture2D", "invalid level"),
       GL_INVALID_VALUE},
      {"gl.framebufferTexture2D(0x8D40, 0x8CE0, 0x8515, cube, 0)", "", 0},
      {"gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE0)",
       webglCountWarning("getFramebufferAttachmentParameter", 3, 2), 0},
      {"gl.getFramebufferAttachmentParameter(0x8CA9, 0x8CE0, 0x8CD1)",
       webglInvalid("getFramebufferAttachmentParameter", "invalid target"), GL_INVALID_ENUM},
      {"gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE0, 0x8CD2)", "", 0},
      {"gl.getFramebufferAttachmentParameter(0x8D40, 0x8CE0, 0x8212)",
       webglInvalid("getFramebufferAttachmentParameter", "invalid attachment"), GL_INVALID_ENUM},
      {"gl.getRenderbufferParameter(0x8D41)", webglCountWarning("getRenderbufferParameter", 2, 1), 0},
      {"gl.getRenderbufferParameter(0x8D41, null)", webglTypeWarning("pName", "number"), 0},
      {"gl.getRenderbufferParameter(0x8D41, 0x8D42)",
       webglInvalid("getRenderbufferParameter", "null object, or attempt to use a deleted object"),
       GL_INVALID_OPERATION},
      {"gl.bindRenderbuffer(0x8D41, rb); gl.getRenderbufferParameter(0x8D41, 0x1234)",
       webglInvalid("getRenderbufferParameter", "invalid parameter name"), GL_INVALID_ENUM},
      {"gl.getRenderbufferParameter(0x0DE1, 0x8D42)", webglInvalid("getRenderbufferParameter", "invalid target"),
       GL_INVALID_ENUM},
      {"gl.renderbufferStorage(0x8D41, 0x81A5, 4)", webglCountWarning("renderbufferStorage", 4, 3), 0},
      {"gl.renderbufferStorage(0x8D41, 0x81A5, '4', 4)", webglTypeWarning("width", "number"), 0},
      {"gl.renderbufferStorage(0x8D41, 0x1908, 4, 4)", webglInvalid("renderbufferStorage", "invalid internalformat"),
       GL_INVALID_ENUM},
      {"gl.renderbufferStorage(0x8D41, 0x81A5, -1, 4)", webglInvalid("renderbufferStorage", "invalid width or height"),
       GL_INVALID_VALUE},
      {"gl.renderbufferStorage(0x8D41, 0x81A5, 1 << 30, 4)",
       webglInvalid("renderbufferStorage", "invalid width or height"), GL_INVALID_VALUE},
      {"gl.renderbufferStorage(0x8D41, 0x8814, 4, 4)", webglInvalid("renderbufferStorage", "invalid internalformat"),
       GL_INVALID_ENUM},
      {"gl.bindRenderbuffer(0x8D41, null); gl.renderbufferStorage(0x8D41, 0x81A5, 4, 4)",
       webglInvalid("renderbufferStorage", "null object, or attempt to use a deleted object"), GL_INVALID_OPERATION},
  };
  for (const Case& c : cases) {
    // Adds the script text to any failure below, since all rows fail on the same few lines.
    SCOPED_TRACE(c.call);
    const Outcome o = attempt(c.call);
    if (c.warning.empty()) {
      EXPECT_THAT(o.warnings, IsEmpty());
    } else {
      // Exactly one warning with exactly this text; a second message from the same call fails the
      // row.
      EXPECT_THAT(o.warnings, ElementsAre(c.warning));
    }
    // Checked for rows with and without a warning, as a warning does not imply an error: count and
    // type mistakes expect 0.
    EXPECT_EQ(o.error, c.error);
  }
  // Refused calls return undefined; an answered one a Number.
  EXPECT_EQ(text("typeof gl.checkFramebufferStatus(0x8CA8)"), "undefined");
  // The loop leaves fb bound with a cube face attached that was never given an image; the status
  // is still a number, complete or not.
  EXPECT_EQ(text("typeof gl.checkFramebufferStatus(0x8D40)"), "number");
  EXPECT_EQ(text("typeof gl.getRenderbufferParameter(0x0DE1, 0x8D42)"), "undefined");
  // A refused query gives undefined, which keeps it distinct from the null that means nothing is
  // attached.
  EXPECT_EQ(text("typeof gl.getFramebufferAttachmentParameter(0x8CA9, 0x8CE0, 0x8CD1)"), "undefined");
}

}  // namespace
