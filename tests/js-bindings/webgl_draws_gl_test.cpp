// Buffers, vertex attributes, draws, fixed-function state and readPixels from script on a real
// engine and Mesa's GL ES: the warnings and GL errors of the buffer and draw methods, the draw
// validators' messages (element draws checked against the largest index of their range, which
// follows every upload), getVertexAttrib's answers, the vertexAttribNfv arrays that are too short,
// the conversions of the state setters as GL holds them, and readPixels' destination checks.
#include <GLES3/gl3.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/WebGL_Impl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/webgl_program_script.h"
#include "support/gl/webgl_warnings.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vantri_test::webglCountWarning;
using vantri_test::webglInvalid;
using vantri_test::webglTypeWarning;

namespace {

// `shade` is passed on to the fragment shader to keep it an active attribute. Draw rows enable it
// without giving it a buffer, which provokes the missing-buffer refusal.
constexpr char kPointVertex[] =
    "attribute vec2 position;\n"
    "attribute vec4 shade;\n"
    "varying vec4 v_shade;\n"
    "void main() { v_shade = shade; gl_Position = vec4(position, 0.0, 1.0); }\n";
constexpr char kShadeFragment[] =
    "precision mediump float;\n"
    "varying vec4 v_shade;\n"
    "void main() { gl_FragColor = v_shade; }\n";

// reset() rebinds the two buffers but doesn't upload them again, so a test that changes their
// contents keeps the change until it ends.
class WebGLDrawMethodsTest : public vantri_test::WebGLProgramScriptTest {
 protected:
  using Outcome = CallOutcome;

  void SetUp() override {
    // In the script below `vb` must be bound before vertexAttribPointer, which records the buffer
    // bound at that moment. Stride 0 means packed, so 24 bytes at 8 per vertex give vertices 0 to
    // 2, and the index 5 in `eb` reaches past them. reset() loops on getError because GL can hold
    // more than one error flag.
    WebGLProgramScriptTest::SetUp();
    // A linked program (position at 0, shade at 1), a vertex buffer of three 2-float vertices and
    // an element buffer of nine indices: [0, 1, 2, 2, 1, 0, 0, 1, 5]; reset() puts the state of a
    // draw that passes back.
    eval("var prog = link(" + quoted(kPointVertex) + ", " + quoted(kShadeFragment) +
         ", {position: 0, shade: 1});"
         "var vb = gl.createBuffer(), eb = gl.createBuffer();"
         "gl.bindBuffer(0x8892, vb);"
         "gl.bufferData(0x8892, new Float32Array([-1, -1, 1, -1, 0, 1]), 0x88E4);"
         "gl.bindBuffer(0x8893, eb);"
         "gl.bufferData(0x8893, new Uint16Array([0, 1, 2, 2, 1, 0, 0, 1, 5]), 0x88E4);"
         "function reset() {"
         "  gl.useProgram(prog); gl.bindBuffer(0x8892, vb); gl.bindBuffer(0x8893, eb);"
         "  gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 0); gl.enableVertexAttribArray(0);"
         "  gl.disableVertexAttribArray(1);"
         "  while (gl.getError() !== 0) {}"
         "}");
    warnings();
  }
};

TEST_F(WebGLDrawMethodsTest, DrawValidatorsWarnRecordTheirErrorAndDrawNothing) {
  struct Case {
    const char* call;
    const char* method;
    const char* message;  // null: the draw passes
    int error;
  };
  // The message names the check that fails first: with first and count both -1 it is `first`.
  // Three vertices exist, so first 1 with count 3 needs a fourth, and first 4 fails even with
  // count 0. An element offset of 4294967294 is read as the signed -2. Offset 1 isn't a multiple
  // of the 2-byte index size; offset 14 plus 6 bytes ends at 20, past the 18 bytes of `eb`.
  // Entries 0 to 5 go no higher than 2, so count 6 passes where count 9 meets the 5.
  const Case cases[] = {
      {"gl.drawArrays(4, -1, 3)", "drawArrays", "first < 0", GL_INVALID_VALUE},
      {"gl.drawArrays(4, -1, -1)", "drawArrays", "first < 0", GL_INVALID_VALUE},
      {"gl.drawArrays(4, 0, -1)", "drawArrays", "count < 0", GL_INVALID_VALUE},
      {"gl.useProgram(null); gl.drawArrays(4, 0, 3)", "drawArrays", "no valid shader program in use",
       GL_INVALID_OPERATION},
      {"gl.enableVertexAttribArray(1); gl.drawArrays(4, 0, 3)", "drawArrays",
       "no buffer is bound to enabled attribute", GL_INVALID_OPERATION},
      {"gl.drawArrays(4, 1, 3)", "drawArrays", "attempt to access out of range vertices", GL_INVALID_OPERATION},
      {"gl.drawArrays(4, 4, 0)", "drawArrays", "attempt to access out of range vertices", GL_INVALID_OPERATION},
      {"gl.drawArrays(4, 0, 3)", "drawArrays", nullptr, 0},
      {"gl.drawElements(4, 3, 0x1406, 0)", "drawElements", "invalid type", GL_INVALID_ENUM},
      {"gl.drawElements(4, -1, 0x1403, 0)", "drawElements", "count < 0", GL_INVALID_VALUE},
      {"gl.drawElements(4, 3, 0x1403, 4294967294)", "drawElements", "offset < 0", GL_INVALID_VALUE},
      {"gl.drawElements(4, 3, 0x1403, 1)", "drawElements", "range out of bounds for buffer", GL_INVALID_OPERATION},
      {"gl.useProgram(null); gl.drawElements(4, 3, 0x1403, 0)", "drawElements", "no valid shader program in use",
       GL_INVALID_OPERATION},
      {"gl.bindBuffer(0x8893, null); gl.drawElements(4, 3, 0x1403, 0)", "drawElements", "no buffer",
       GL_INVALID_OPERATION},
      {"gl.enableVertexAttribArray(1); gl.drawElements(4, 0, 0x1403, 0)", "drawElements",
       "no buffer is bound to enabled attribute", GL_INVALID_OPERATION},
      {"gl.drawElements(4, 3, 0x1403, 14)", "drawElements", "range out of bounds for buffer", GL_INVALID_OPERATION},
      // The indices 0, 1, 5 reach past the three vertices, whatever the element buffer's size.
      {"gl.drawElements(4, 3, 0x1403, 12)", "drawElements", "attempt to access out of range vertices",
       GL_INVALID_OPERATION},
      {"gl.drawElements(4, 9, 0x1403, 0)", "drawElements", "attempt to access out of range vertices",
       GL_INVALID_OPERATION},
      {"gl.drawElements(4, 6, 0x1403, 0)", "drawElements", nullptr, 0},
      {"gl.drawElements(4, 0, 0x1403, 0)", "drawElements", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Rows unbind the program or the element buffer and enable attribute 1, so each attempt has to
    // begin from a state that can draw; otherwise one row's leftovers would change the next row's
    // message.
    const Outcome o = attempt(c.call);
    if (c.message == nullptr) {
      EXPECT_THAT(o.warnings, IsEmpty());
      EXPECT_TRUE(o.drew);
    } else {
      EXPECT_THAT(o.warnings, ElementsAre(webglInvalid(c.method, c.message)));
      EXPECT_FALSE(o.drew);
    }
    EXPECT_EQ(o.error, c.error);
  }
}

TEST_F(WebGLDrawMethodsTest, AnElementDrawFollowsEveryUploadOfItsIndices) {
  const std::string draw = "gl.drawElements(4, 3, 0x1403, 0)";
  const std::string refused = webglInvalid("drawElements", "attempt to access out of range vertices");
  struct Step {
    const char* upload;  // run after reset(), before the draw
    bool passes;
  };
  // Contents carry over from step to step. [0, 1, 2] fits three vertices; writing 3 at byte 2
  // gives [0, 3, 2] and fails; writing 2 there gives [0, 2, 2] and passes again. Byte 40 is
  // outside the 18-byte buffer, so the old answer must hold. The bytes 1, 0, 2, 0, 0, 0 are the
  // little-endian indices 1, 2, 0. A largest index remembered from before an upload would give the
  // wrong verdict wherever the steps flip.
  const Step steps[] = {
      {"", true},
      {"gl.bufferSubData(0x8893, 2, new Uint16Array([3]))", false},  // the range's answer is dropped
      {"gl.bufferSubData(0x8893, 2, new Uint16Array([2]))", true},
      {"gl.bufferSubData(0x8893, 40, new Uint16Array([9]))", true},  // GL refuses it: nothing changes
      {"gl.bufferData(0x8893, new Uint16Array([0, 0, 70]), 0x88E8)", false},
      {"gl.bufferData(0x8893, new Uint8Array([1, 0, 2, 0, 0, 0]), 0x88E8)", true},
      {"gl.bufferData(0x8893, 6, 0x88E8)", true},  // zeros
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.upload);
    eval("reset();");
    eval(s.upload);
    // The upload at byte 40 leaves a GL error, which is drained here so that it can't be taken for
    // the draw's.
    eval("while (gl.getError() !== 0) {}");
    const Outcome o = attempt(draw);
    EXPECT_EQ(o.drew, s.passes);
    if (s.passes) {
      EXPECT_THAT(o.warnings, IsEmpty());
    } else {
      EXPECT_THAT(o.warnings, ElementsAre(refused));
    }
  }
  // The other index types read the same bytes in their own widths.
  eval("reset(); gl.bufferData(0x8893, new Uint8Array([2, 1, 0, 3]), 0x88E4);");
  EXPECT_TRUE(attempt("gl.drawElements(4, 3, 0x1401, 0)").drew);
  // From offset 1 the indices are 1, 0, 3, and 3 is past the last vertex, whereas offset 0 gives
  // 2, 1, 0. One-byte indices may start at an odd offset.
  EXPECT_FALSE(attempt("gl.drawElements(4, 3, 0x1401, 1)").drew);
  eval("gl.bufferData(0x8893, new Uint32Array([2, 65536]), 0x88E4);");
  EXPECT_TRUE(attempt("gl.drawElements(0, 1, 0x1405, 0)").drew);
  // The low 16 bits of 65536 are all zero, so a scan that narrowed it to 16 bits would see index 0
  // and let the draw through.
  EXPECT_FALSE(attempt("gl.drawElements(0, 1, 0x1405, 4)").drew);
}

TEST_F(WebGLDrawMethodsTest, BufferAndDrawArgumentsWarnWithoutAnError) {
  struct Case {
    const char* call;
    std::string warning;
    int error;
  };
  // A wrong argument count or type warns and leaves getError at 0. A bad target, usage or pName
  // also records an error: GL_INVALID_OPERATION for the pName, GL_INVALID_ENUM for the others.
  // With target and usage both 0 the target is named, as it is checked first. A Boolean isn't
  // taken for a number, and a plain Array isn't accepted as bufferSubData's data.
  const Case cases[] = {
      {"gl.bufferData(0x8892, new Float32Array(2))", webglCountWarning("bufferData", 3, 2), 0},
      {"gl.bufferData('x', 4, 0x88E4)", webglTypeWarning("target", "number"), 0},
      {"gl.bufferData(0x8892, 4, true)", webglTypeWarning("usage", "number"), 0},
      {"gl.bufferData(0, new Float32Array(2), 0)", webglInvalid("bufferData", "invalid target"), GL_INVALID_ENUM},
      {"gl.bufferData(0x8892, 4, 0)", webglInvalid("bufferData", "invalid usage"), GL_INVALID_ENUM},
      {"gl.bufferSubData(0x8892)", webglCountWarning("bufferSubData", 3, 1), 0},
      {"gl.bufferSubData(0x8892, '0', new Uint8Array(1))", webglTypeWarning("offset", "number"), 0},
      {"gl.bufferSubData(0x8892, 0, [1, 2])", webglTypeWarning("srcData", "ArrayBuffer"), 0},
      {"gl.bufferSubData(0x8892, 0, null)", webglTypeWarning("srcData", "ArrayBuffer"), 0},
      {"gl.getBufferParameter(0x8892)", webglCountWarning("getBufferParameter", 2, 1), 0},
      {"gl.getBufferParameter(0x8892, 'x')", webglTypeWarning("pName", "number"), 0},
      {"gl.getBufferParameter(0x0DE1, 0x8764)", webglInvalid("getBufferParameter", "invalid target"),
       GL_INVALID_ENUM},
      {"gl.getBufferParameter(0x8892, 0x1234)", webglInvalid("getBufferParameter", "invalid pName"),
       GL_INVALID_OPERATION},
      {"gl.drawArrays(4, 0)", webglCountWarning("drawArrays", 3, 2), 0},
      {"gl.drawArrays('4', 0, 3)", webglTypeWarning("mode", "number"), 0},
      {"gl.drawArrays(4, 0, true)", webglTypeWarning("count", "number"), 0},
      {"gl.drawElements(4, 3, 0x1403)", webglCountWarning("drawElements", 4, 3), 0},
      {"gl.drawElements(4, 3, 0x1403, null)", webglTypeWarning("offset", "number"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    eval("reset()");
    warnings();
    // Taken after reset() so that the comparison at the end of the row covers this call alone.
    const uint32_t before = draws();
    EXPECT_EQ(text(c.call), "undefined");
    EXPECT_THAT(warnings(), ElementsAre(c.warning));
    EXPECT_EQ(number("gl.getError()"), c.error);
    EXPECT_EQ(draws(), before);
  }
}

TEST_F(WebGLDrawMethodsTest, BufferDataSizesTheBufferFromEachFormOfData) {
  // A Number is a size in bytes. A view counts by its own bytes and not its buffer's: three floats
  // are 12, and 3 bytes viewed in a 16-byte buffer are 3. A numeric string isn't parsed, so '1024'
  // and `{}` both give an empty buffer, without a warning or an error.
  const char* const cases[][2] = {
      {"gl.bufferData(0x8892, 1024, 0x88E4)", "1024"},
      {"gl.bufferData(0x8892, '1024', 0x88E4)", "0"},
      {"gl.bufferData(0x8892, new Float32Array(3), 0x88E4)", "12"},
      {"gl.bufferData(0x8892, new ArrayBuffer(5), 0x88E4)", "5"},
      {"gl.bufferData(0x8892, new Uint8Array(new ArrayBuffer(16), 2, 3), 0x88E4)", "3"},
      {"gl.bufferData(0x8892, {}, 0x88E4)", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    eval("reset()");
    eval(c[0]);
    EXPECT_EQ(text("gl.getBufferParameter(0x8892, 0x8764)"), c[1]);
    EXPECT_EQ(number("gl.getError()"), 0);
  }
  eval("gl.bufferData(0x8892, 8, 0x88E8)");
  // 0x88E8 is 35048 in decimal, so the usage comes back as it was passed.
  EXPECT_EQ(text("gl.getBufferParameter(0x8892, 0x8765)"), "35048");  // DYNAMIC_DRAW
  EXPECT_THAT(warnings(), IsEmpty());
}

TEST_F(WebGLDrawMethodsTest, GetVertexAttribAnswersEachNameInItsType) {
  // Attribute 1 points into `vb`, which reset() left bound: 3 floats, stride 12, starting at byte
  // 4. Attribute 2 is given a current value only, so its buffer query answers null.
  eval("reset(); gl.vertexAttribPointer(1, 3, 0x1406, 1, 12, 4); gl.enableVertexAttribArray(1);"
       "gl.vertexAttrib4f(2, 1, 2, 3, 4);");
  // getVertexAttrib answers null both for an unknown name and for one this context doesn't offer,
  // and doesn't warn; getVertexAttribOffset answers an unknown name with undefined.
  const char* const cases[][2] = {
      {"gl.getVertexAttrib(1, 0x8622)", "boolean:true"},  // ENABLED
      {"gl.getVertexAttrib(2, 0x8622)", "boolean:false"},
      {"gl.getVertexAttrib(1, 0x8623)", "number:3"},         // SIZE
      {"gl.getVertexAttrib(1, 0x8624)", "number:12"},        // STRIDE
      {"gl.getVertexAttrib(1, 0x8625)", "number:5126"},      // TYPE
      {"gl.getVertexAttrib(1, 0x886A)", "boolean:true"},     // NORMALIZED: the Number 1
      {"gl.getVertexAttrib(1, 0x889F) === vb", "boolean:true"},
      {"gl.getVertexAttrib(2, 0x889F)", "object:null"},
      {"Array.prototype.join.call(gl.getVertexAttrib(2, 0x8626))", "string:1,2,3,4"},
      {"gl.getVertexAttrib(2, 0x8626) instanceof Float32Array", "boolean:true"},
      {"gl.getVertexAttrib(1, 0x88FD)", "object:null"},  // INTEGER: WebGL 2 only
      {"gl.getVertexAttrib(1, 0x88FE)", "object:null"},  // DIVISOR: not enabled
      {"gl.getVertexAttrib(1, 0x1234)", "object:null"},
      {"gl.getVertexAttribOffset(1, 0x8645)", "number:4"},
      {"gl.getVertexAttribOffset(1, 0)", "undefined:undefined"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(text("(function (v) { return (v === null ? 'object' : typeof v) + ':' + v; })(" + std::string(c[0]) +
                   ")"),
              c[1]);
  }
  // A new array on every call: changing one leaves the next as GL holds it.
  EXPECT_EQ(text("var a = gl.getVertexAttrib(2, 0x8626); a[0] = 9;"
                 "var b = gl.getVertexAttrib(2, 0x8626); (a !== b) + ':' + b[0]"),
            "true:1");
  // The divisor answers once ANGLE_instanced_arrays is handed out in this engine.
  run([](se::ScriptEngine& e) {
    se::Object* extension = se::Object::newPlainObject();
    // Script holds no reference to this object, so without a root the garbage collector could free
    // it while the holder still lists it.
    extension->root();
    // The entry under this name is what unlocks the divisor: the same query answered null in the
    // table above.
    _jsb_webgl_extension_holder_of(&e)->instances.emplace("ANGLE_instanced_arrays", extension);
    return 0;
  });
  EXPECT_EQ(text("gl.getVertexAttrib(1, 0x88FE)"), "0");
  EXPECT_EQ(text("gl.getVertexAttrib(1, 0x88FD)"), "null");
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), 0);
}

TEST_F(WebGLDrawMethodsTest, VertexAttribArraysShorterThanTheirMethodAreRefused) {
  struct Case {
    const char* call;
    const char* method;  // null: accepted
    const char* current;  // attribute 3's value afterwards
  };
  // Length is judged in bytes of the view: vertexAttrib4fv needs 16, so a Uint8Array of 15 is one
  // short, and a view of 2 floats is too short for vertexAttrib3fv though its buffer has 16 bytes.
  // An object with a `length` isn't an array here. Extra elements are ignored, and components that
  // a method doesn't set become 0 for y and z and 1 for w, as in 9,10,0,1. The view at byte 1
  // holds a float that isn't 4-byte aligned, so a plain float pointer into it wouldn't do.
  const Case cases[] = {
      {"gl.vertexAttrib4fv(3, [1, 2, 3])", "vertexAttrib4fv", "0,0,0,1"},
      {"gl.vertexAttrib4fv(3, new Float32Array(3))", "vertexAttrib4fv", "0,0,0,1"},
      {"gl.vertexAttrib4fv(3, new Uint8Array(15))", "vertexAttrib4fv", "0,0,0,1"},
      {"gl.vertexAttrib3fv(3, new Float32Array(new ArrayBuffer(16), 8, 2))", "vertexAttrib3fv", "0,0,0,1"},
      {"gl.vertexAttrib2fv(3, [])", "vertexAttrib2fv", "0,0,0,1"},
      {"gl.vertexAttrib1fv(3)", "vertexAttrib1fv", "0,0,0,1"},
      {"gl.vertexAttrib1fv(3, 'abc')", "vertexAttrib1fv", "0,0,0,1"},
      {"gl.vertexAttrib1fv(3, {length: 1, 0: 5})", "vertexAttrib1fv", "0,0,0,1"},
      {"gl.vertexAttrib4fv(3, [5, 6, 7, 8, 9])", nullptr, "5,6,7,8"},
      {"gl.vertexAttrib2fv(3, new Float32Array([9, 10, 11]))", nullptr, "9,10,0,1"},
      {"gl.vertexAttrib3fv(3, new Uint8Array(new Float32Array([1, 2, 3]).buffer))", nullptr, "1,2,3,1"},
      {"var d = new DataView(new ArrayBuffer(8)); d.setFloat32(1, 42, true);"
       "gl.vertexAttrib1fv(3, new Uint8Array(d.buffer, 1, 4))",
       nullptr, "42,0,0,1"},
      {"gl.vertexAttrib2f(3, 0.5)", nullptr, "0.5,0,0,1"},
      {"gl.vertexAttrib4f(3, 1, 2, 3, 4)", nullptr, "1,2,3,4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Puts back GL's initial value, so that 0,0,0,1 afterwards shows a refused call wrote nothing.
    eval("gl.vertexAttrib4f(3, 0, 0, 0, 1); while (gl.getError() !== 0) {}");
    warnings();
    eval(c.call);
    if (c.method == nullptr) {
      EXPECT_THAT(warnings(), IsEmpty());
      EXPECT_EQ(number("gl.getError()"), 0);
    } else {
      EXPECT_THAT(warnings(), ElementsAre(webglInvalid(c.method, "invalid array")));
      EXPECT_EQ(number("gl.getError()"), GL_INVALID_VALUE);
    }
    EXPECT_EQ(text("Array.prototype.join.call(gl.getVertexAttrib(3, 0x8626))"), c.current);
  }
}

TEST_F(WebGLDrawMethodsTest, StateSettersConvertTheirArgumentsAsGLReceivesThem) {
  struct Case {
    const char* call;
    GLenum pname;
    std::vector<double> expected;
  };
  // A Number given for a Boolean is made unsigned first: -1 and 0.5 become 0, which is false,
  // while 2 is true. The NaN row calls depthMask(true) first because the row before left the mask
  // at 0, which would hide a call that did nothing. stencilMask(-1) likewise ends as 0, not as all
  // bits set. Integers truncate toward zero, so the viewport's -1.5 becomes -1. A Boolean given
  // for a number counts as 1 or 0.
  const Case cases[] = {
      {"gl.colorMask(1, 0, true, 'x')", GL_COLOR_WRITEMASK, {1, 0, 1, 0}},
      {"gl.colorMask(true, true, true, true)", GL_COLOR_WRITEMASK, {1, 1, 1, 1}},
      {"gl.depthMask(-1)", GL_DEPTH_WRITEMASK, {0}},
      {"gl.depthMask(2)", GL_DEPTH_WRITEMASK, {1}},
      {"gl.depthMask(0.5)", GL_DEPTH_WRITEMASK, {0}},
      {"gl.depthMask(true); gl.depthMask(NaN)", GL_DEPTH_WRITEMASK, {0}},
      {"gl.sampleCoverage(0.5, 1)", GL_SAMPLE_COVERAGE_VALUE, {0.5}},
      {"gl.sampleCoverage(0.5, 1)", GL_SAMPLE_COVERAGE_INVERT, {1}},
      {"gl.viewport(0.9, -1.5, 8.7, 4)", GL_VIEWPORT, {0, -1, 8, 4}},
      {"gl.scissor(1, 2, 3, 4)", GL_SCISSOR_BOX, {1, 2, 3, 4}},
      {"gl.stencilMask(-1)", GL_STENCIL_WRITEMASK, {0}},
      {"gl.stencilMaskSeparate(0x0405, 7)", GL_STENCIL_BACK_WRITEMASK, {7}},
      {"gl.blendFunc(true, false)", GL_BLEND_SRC_RGB, {1}},
      {"gl.blendFunc(true, false)", GL_BLEND_DST_RGB, {0}},
      {"gl.blendFuncSeparate(0x0302, 0x0303, 0x0304, 0x0305)", GL_BLEND_DST_ALPHA, {0x0305}},
      {"gl.blendEquation(0x800A)", GL_BLEND_EQUATION_RGB, {0x800A}},
      {"gl.blendEquationSeparate(0x8006, 0x800B)", GL_BLEND_EQUATION_ALPHA, {0x800B}},
      {"gl.blendColor(0.25, 0.5, true, false)", GL_BLEND_COLOR, {0.25, 0.5, 1, 0}},
      {"gl.clearColor(0.25, 0.5, true, false)", GL_COLOR_CLEAR_VALUE, {0.25, 0.5, 1, 0}},
      {"gl.clearDepth(0.5)", GL_DEPTH_CLEAR_VALUE, {0.5}},
      {"gl.clearStencil(3.9)", GL_STENCIL_CLEAR_VALUE, {3}},
      {"gl.cullFace(0x0404)", GL_CULL_FACE_MODE, {0x0404}},
      {"gl.frontFace(0x0900)", GL_FRONT_FACE, {0x0900}},
      {"gl.depthFunc(0x0207)", GL_DEPTH_FUNC, {0x0207}},
      {"gl.depthRange(0.25, 0.75)", GL_DEPTH_RANGE, {0.25, 0.75}},
      {"gl.enable(0x0B71)", GL_DEPTH_TEST, {1}},
      {"gl.disable(0x0B71)", GL_DEPTH_TEST, {0}},
      {"gl.hint(0x8192, 0x1102)", GL_GENERATE_MIPMAP_HINT, {0x1102}},
      {"gl.lineWidth(1)", GL_LINE_WIDTH, {1}},
      {"gl.polygonOffset(2, 3)", GL_POLYGON_OFFSET_UNITS, {3}},
      {"gl.stencilFunc(0x0203, 1, 5)", GL_STENCIL_VALUE_MASK, {5}},
      {"gl.stencilFuncSeparate(0x0405, 0x0202, 1, 6)", GL_STENCIL_BACK_FUNC, {0x0202}},
      {"gl.stencilOp(0x1E00, 0x1E01, 0x150A)", GL_STENCIL_PASS_DEPTH_PASS, {0x150A}},
      {"gl.stencilOpSeparate(0x0405, 0x1E00, 0x1E02, 0x8507)", GL_STENCIL_BACK_PASS_DEPTH_PASS, {0x8507}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(text(c.call), "undefined");
    const std::vector<double> got = run([&](se::ScriptEngine&) {
      // The -7 marks slots GL left alone; four is the most values that a query in the table
      // returns. Fractions such as 0.25 and 0.5 are exact in a float, so plain equality works.
      GLfloat values[4] = {-7, -7, -7, -7};
      glGetFloatv(c.pname, values);
      return std::vector<double>(values, values + c.expected.size());
    });
    EXPECT_EQ(got, c.expected);
  }
  // Extra arguments are ignored, and clear() without its mask passes without a warning as well.
  EXPECT_EQ(text("gl.finish(1, 2); gl.flush('x'); gl.releaseShaderCompiler(); gl.clear()"), "undefined");
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), 0);
}

TEST_F(WebGLDrawMethodsTest, ReadPixelsWritesOnlyADestinationThatHoldsTheRectangle) {
  // The clear makes each pixel 0,255,0,255, and an untouched byte of `filled` stays 7, so the text
  // shows which bytes were written. `read` appends the GL error after them; an omitted format or
  // type falls back through `||`.
  eval("gl.clearColor(0, 1, 0, 1); gl.clear(0x4000);"
       "function read(w, h, dest, format, type) {"
       "  gl.readPixels(0, 0, w, h, format || 0x1908, type || 0x1401, dest);"
       "  return Array.prototype.join.call(dest) + '|' + gl.getError();"
       "}"
       "function filled(n) { return new Uint8Array(n).fill(7); }");
  EXPECT_EQ(text("read(2, 1, filled(8))"), "0,255,0,255,0,255,0,255|0");
  // The view starts at byte 4 of its buffer, so bytes 0 to 3 must stay 0.
  EXPECT_EQ(text("var b = new ArrayBuffer(8); read(1, 1, new Uint8Array(b, 4, 4));"
                 "Array.prototype.join.call(new Uint8Array(b))"),
            "0,0,0,0,0,255,0,255");
  // Two pixels need 8 bytes. With 7 nothing is written, not even the one pixel that would fit.
  EXPECT_EQ(text("read(2, 1, filled(7))"), "7,7,7,7,7,7,7|1282");
  EXPECT_EQ(text("read(0, 0, filled(1))"), "7|0");
  EXPECT_EQ(text("read(1, 1, [0, 0, 0, 0])"), "0,0,0,0|1281");
  EXPECT_EQ(text("read(-1, 1, filled(4))"), "7,7,7,7|1281");
  EXPECT_EQ(text("read(1, 1, filled(4), 0x1234)"), "7,7,7,7|1280");
  EXPECT_EQ(text("read(1, 1, filled(4), 0x1908, 0x1406)"), "7,7,7,7|1282");  // 16 bytes for RGBA floats
  // The list isn't emptied between the reads, so it holds the five refusals in call order; the
  // three accepted reads add nothing.
  EXPECT_THAT(warnings(), ElementsAre(webglInvalid("readPixels", "destination too small"),
                                      webglInvalid("readPixels", "no destination"),
                                      webglInvalid("readPixels", "invalid width or height"),
                                      webglInvalid("readPixels", "invalid format or type"),
                                      webglInvalid("readPixels", "destination too small")));
  // The pack parameters GL holds count: rows of 3 RGB pixels padded to 8 bytes, then a row
  // length of 10 pixels.
  run([](se::ScriptEngine&) {
    // Set in GL directly and not through script, so the size check is right only if it takes the
    // pack state from GL.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    return 0;
  });
  // An RGB row is 9 bytes, padded to 16. The last row needs no padding, so the read takes 16 + 9 =
  // 25 bytes.
  EXPECT_EQ(text("read(3, 2, filled(15), 0x1907).split('|')[1]"), "1282");
  // Two RGBA rows of 12 bytes would fit in 24 if packed tightly, but 12 pads to 16 and 16 + 12 =
  // 28, the size that passes next.
  EXPECT_EQ(text("read(3, 2, filled(24), 0x1908).split('|')[1]"), "1282");
  EXPECT_EQ(text("read(3, 2, filled(28), 0x1908).split('|')[1]"), "0");
  run([](se::ScriptEngine&) {
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 10);
    return 0;
  });
  // Ten RGBA pixels are 40 bytes, so the second row starts at 40 and ends at 40 + 12 = 52: 51
  // bytes are one too few.
  EXPECT_EQ(text("read(3, 2, filled(51)).split('|')[1]"), "1282");
  EXPECT_EQ(text("read(3, 2, filled(52)).split('|')[1]"), "0");
}

}  // namespace
