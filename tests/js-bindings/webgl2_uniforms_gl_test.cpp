// The uniform and uniform-block methods of the WebGL 2 context from script on a real engine and
// Mesa's GL ES 3: the setters' source ranges, unsigned and non-square forms read back by
// getUniform in the shape of each type, the refusals of runs outside their data and of objects
// that are no live location or program, the block and active-uniform queries by pname, and lists
// longer than a program can hold refused before anything is made for them.
#include <GLES3/gl3.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "js-bindings/webgl_program_script.h"
#include "support/gl/webgl_warnings.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vantri_test::kWebGL2Warning;
using vantri_test::webglCountWarning;
using vantri_test::webglInvalid;
using vantri_test::webglTypeWarning;

namespace {

// Each uniform feeds `s` and so the output, because a linker drops a uniform that can't affect the
// result and getUniformLocation would then answer null for it. GL may also cut an array to its
// highest used element, so the read of `u_f[3]` keeps all four alive, as `u_v4[1]` does for both
// vec4s.
constexpr char kVertex[] =
    "#version 300 es\n"
    "layout(location = 0) in vec2 p;\n"
    "uniform uint u_u; uniform uvec2 u_u2; uniform mat2x3 u_m23; uniform bvec3 u_b3;\n"
    "uniform vec4 u_v4[2]; uniform vec2 u_v2; uniform mat2 u_m2; uniform mat4 u_m4;\n"
    "uniform ivec3 u_i3; uniform int u_i; uniform float u_f[4]; uniform mat4x3 u_m43;\n"
    "flat out vec4 v;\n"
    "void main() {\n"
    "  float s = float(u_u + u_u2.x) + u_m23[0][0] + (u_b3.x ? 1.0 : 0.0) + u_v4[0].x + u_v4[1].x + u_v2.x;\n"
    "  s += u_m2[0][0] + u_m4[0][0] + float(u_i3.x + u_i) + u_f[0] + u_f[3] + u_m43[0][0];\n"
    "  v = vec4(s); gl_Position = vec4(p, 0.0, 1.0);\n"
    "}\n";
constexpr char kFragment[] =
    "#version 300 es\n"
    "precision mediump float;\n"
    "uniform highp usampler2D u_us;\n"
    "flat in vec4 v;\n"
    "out vec4 c;\n"
    "void main() { c = v + vec4(texture(u_us, vec2(0.5))); }\n";

// std140 fixes the layout that the block queries are checked against: `colour` takes bytes 0 to
// 15, `scale` 16 to 19, and `turn` starts at 32 with two columns of 16 bytes, so the block ends at
// 64. Its three members and `u_plain`, which is in no block, are the four active uniforms that
// limit the lists below.
constexpr char kBlockVertex[] =
    "#version 300 es\n"
    "layout(location = 0) in vec2 p;\n"
    "layout(std140) uniform Block { vec4 colour; float scale; mat2 turn; };\n"
    "uniform float u_plain;\n"
    "void main() { gl_Position = vec4(turn * p * scale * u_plain, 0.0, 1.0); }\n";
// Both stages must declare the block alike or the link fails; it still counts as one block, with
// index 0.
constexpr char kBlockFragment[] =
    "#version 300 es\n"
    "precision mediump float;\n"
    "layout(std140) uniform Block { vec4 colour; float scale; mat2 turn; };\n"
    "out vec4 c;\n"
    "void main() { c = colour; }\n";

// Each test starts from three linked programs: `p`, which is in use and takes the setters' values,
// `other`, built from the same sources, and `bp`, which has the uniform block. A program keeps its
// uniform values, so what one table row sets is still there for the next.
class WebGL2UniformsTest : public vantri_test::WebGLProgramScriptTest {
 protected:
  const char* contextKind() const override { return "webgl2"; }

  void SetUp() override {
    WebGLProgramScriptTest::SetUp();
    // `show` puts a value's type and contents into one string, so one comparison checks both: 5
    // gives 'number:5', a missing result 'undefined:undefined'. Null is tested on its own because
    // `typeof null` is 'object'. `L` asks `p` alone for locations, which lets a test pair one
    // wrongly with `other`.
    eval("var p = link(" + quoted(kVertex) + ", " + quoted(kFragment) + ", {p: 0}); gl.useProgram(p);"
         "var other = link(" + quoted(kVertex) + ", " + quoted(kFragment) + ", {p: 0});"
         "var bp = link(" + quoted(kBlockVertex) + ", " + quoted(kBlockFragment) + ", {p: 0});"
         "function L(name) { return gl.getUniformLocation(p, name); }"
         "function show(v) {"
         "  if (ArrayBuffer.isView(v)) return v.constructor.name + '[' + Array.prototype.join.call(v) + ']';"
         "  if (Array.isArray(v)) return 'Array[' + v.join() + ']';"
         "  return v === null ? 'null' : typeof v + ':' + v;"
         "}");
    // A failed ASSERT in SetUp keeps the test body from running, so a program that doesn't link is
    // reported with its log and not as a series of wrong answers.
    ASSERT_EQ(text("gl.getProgramParameter(p, 0x8B82)"), "true") << text("gl.getProgramInfoLog(p)");
    ASSERT_EQ(text("gl.getProgramParameter(bp, 0x8B82)"), "true") << text("gl.getProgramInfoLog(bp)");
    warnings();
  }

  // `n` floats of the uniform `name` of the program in use, as GL has them.
  std::vector<GLfloat> glValues(const char* name, int n) {
    // Reads from GL and not through getUniform, so a setter and a getter that are wrong in the
    // same way can't agree unnoticed. It answers for whichever program is in use.
    return run([&](se::ScriptEngine&) {
      // The -1 marks values GL didn't write; a uniform that was never set would read 0.
      std::vector<GLfloat> values(static_cast<size_t>(n), -1.0f);
      GLuint program = native().getBindingState().currentProgram->glName;
      // glGetUniformfv isn't told how much room it has and writes every component, so `n` must
      // cover them: 1 for an element of `u_f`, 4 for one of `u_v4`.
      glGetUniformfv(program, glGetUniformLocation(program, name), values.data());
      return values;
    });
  }
  static std::string invalid(const char* method, const char* message) {
    return webglInvalid(method, message, kWebGL2Warning);
  }
  static std::string type(const char* param, const char* typeName) {
    return webglTypeWarning(param, typeName, kWebGL2Warning);
  }
};

TEST_F(WebGL2UniformsTest, SettersReadBackInTheShapeOfTheirType) {
  // Rows hold the call, the location to read and the expected `show` text. They run in order on
  // one program, and the last needs the one before it: `u_f[0]` stays 1.5 when a write starts at
  // `u_f[1]`. The list form of uniform1ui clamps, so -5 becomes 0 and 4294967296 becomes
  // 4294967295. A transpose of -1 or 0.5 converts to 0 and means false. 16777217 is 2^24 + 1,
  // which a float can't hold, so the path through a float gives 16777216.
  const char* const cases[][3] = {
      // Four values from the fifth element: the first vec4 of the array.
      {"gl.uniform4fv(L('u_v4'), [1, 2, 3, 4, 5, 6, 7, 8], 4)", "L('u_v4')", "Float32Array[5,6,7,8]"},
      {"gl.uniform2fv(L('u_v2'), new Float32Array([0, 1, 2, 3, 4, 5]), 2, 2)", "L('u_v2')", "Float32Array[2,3]"},
      // A srcLength of 0 is the rest from srcOffset; a negative srcOffset reads as 0.
      {"gl.uniform2fv(L('u_v2'), [9, 8, 7, 6], 2, 0)", "L('u_v2')", "Float32Array[7,6]"},
      {"gl.uniform2fv(L('u_v2'), [9, 8], -3)", "L('u_v2')", "Float32Array[9,8]"},
      {"gl.uniform1ui(L('u_u'), 4000000000)", "L('u_u')", "number:4000000000"},
      {"gl.uniform1uiv(L('u_u'), [-5])", "L('u_u')", "number:0"},
      {"gl.uniform1uiv(L('u_u'), [4294967296])", "L('u_u')", "number:4294967295"},
      {"gl.uniform2ui(L('u_u2'), 7, 8.9)", "L('u_u2')", "Uint32Array[7,8]"},
      {"gl.uniform2uiv(L('u_u2'), new Uint32Array([1, 2, 3]), 1)", "L('u_u2')", "Uint32Array[2,3]"},
      {"gl.uniformMatrix2x3fv(L('u_m23'), false, [1, 2, 3, 4, 5, 6])", "L('u_m23')", "Float32Array[1,2,3,4,5,6]"},
      {"gl.uniformMatrix4x3fv(L('u_m43'), false, new Float32Array(14).fill(2), 2)", "L('u_m43')",
       "Float32Array[2,2,2,2,2,2,2,2,2,2,2,2]"},
      // transpose: a Boolean, or a Number whose unsigned value is not 0.
      {"gl.uniformMatrix2fv(L('u_m2'), 1, [1, 2, 3, 4])", "L('u_m2')", "Float32Array[1,3,2,4]"},
      {"gl.uniformMatrix2fv(L('u_m2'), 0.5, [1, 2, 3, 4])", "L('u_m2')", "Float32Array[1,2,3,4]"},
      {"gl.uniformMatrix2fv(L('u_m2'), -1, [1, 2, 3, 4])", "L('u_m2')", "Float32Array[1,2,3,4]"},
      {"gl.uniformMatrix4fv(L('u_m4'), false, new Float32Array(20).fill(3), 4, 16)", "L('u_m4')",
       "Float32Array[3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3]"},
      // uniform1iv converts signed, uniform3iv through a float first.
      {"gl.uniform1iv(L('u_i'), [16777217])", "L('u_i')", "number:16777217"},
      {"gl.uniform3iv(L('u_i3'), [16777217, -2.5, NaN])", "L('u_i3')", "Int32Array[16777216,-2,0]"},
      {"gl.uniform3iv(L('u_b3'), [1, 0, 2])", "L('u_b3')", "Array[true,false,true]"},
      {"gl.uniform1i(L('u_us'), 3)", "L('u_us')", "number:3"},
      // The eight bytes of a Uint8Array are two floats as they lie in memory.
      {"gl.uniform1fv(L('u_f'), new Uint8Array(new Float32Array([1.5, 2.5]).buffer))", "L('u_f')", "number:1.5"},
      {"gl.uniform1fv(L('u_f[1]'), [9, 8, 7], 1)", "L('u_f')", "number:1.5"},
  };
  // Source offsets count elements, not vectors or matrices: 14 floats from offset 2 leave the 12
  // that one 4x3 matrix takes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    eval(c[0]);
    EXPECT_EQ(text(std::string("show(gl.getUniform(p, ") + c[1] + "))"), c[2]);
    EXPECT_EQ(number("gl.getError()"), 0);
    // Reading the warnings also empties the list, so each one is charged to the row that caused
    // it.
    EXPECT_THAT(warnings(), IsEmpty());
  }
  // An array's later elements are set from the run, and getUniform answers each of them.
  EXPECT_EQ(glValues("u_f[1]", 1), std::vector<GLfloat>{8});
  // The last row wrote [9, 8, 7] from offset 1 at `u_f[1]`, so 8 lands in element 1 and 7 in
  // element 2.
  EXPECT_EQ(glValues("u_f[2]", 1), std::vector<GLfloat>{7});
  EXPECT_EQ(glValues("u_f[0]", 1), std::vector<GLfloat>{1.5f});
  EXPECT_EQ(text("show(gl.getUniform(p, L('u_f[1]')))"), "number:8");
  EXPECT_EQ(text("show(gl.getUniform(p, L('u_f[2]')))"), "number:7");
  eval("gl.uniform4fv(L('u_v4'), [1, 2, 3, 4, 5, 6, 7, 8])");
  EXPECT_EQ(glValues("u_v4[1]", 4), (std::vector<GLfloat>{5, 6, 7, 8}));
}

// Every refusal leaves the uniform as it was and GL uncalled: the warning (or the refusal and its
// error) of the first failing check.
TEST_F(WebGL2UniformsTest, RefusalsSetNothing) {
  // Known values are set first so that a refused call which still wrote would show. `sparse` has
  // the greatest length an Array can have, 2^32 - 1, yet holds no element. `goneLocation` must be
  // taken before the delete; afterwards both script objects remain but name nothing live. The last
  // getError keeps set-up errors out of the first row.
  eval("gl.uniform4fv(L('u_v4'), [1, 2, 3, 4]); gl.uniform1ui(L('u_u'), 5); gl.uniform1fv(L('u_f'), [6]);"
       "gl.uniformMatrix2fv(L('u_m2'), false, [1, 2, 3, 4]);"
       "var sparse = []; sparse.length = 4294967295;"
       "var gone = link(vertexSource, fragmentSource); var goneLocation = gl.getUniformLocation(gone, 'u_color');"
       "gl.deleteProgram(gone); gl.getError();");
  warnings();
  // A refusal by argument count or type only warns, so its `error` is 0; a refusal by value or by
  // object state records a GL error too.
  struct Case {
    const char* call;
    std::vector<std::string> warnings;
    int error;
  };
  const std::string dead = "null object, or attempt to use a deleted object";
  // With four values, offset 5 fails alone, while offset 1 passes and 1 + 4 = 5 fails as a sum. In
  // 32 bits 2 + 4294967295 would wrap to 1 and pass. An offset equal to the length isn't refused
  // by itself: for `sparse` 4294967295 passes, and the sum 4294967296, which would wrap to 0, is
  // what fails. `{}` has length 0, so offset 0 fails on the sum and offset 1 on the offset. An
  // explicit undefined counts as a given argument of the wrong type.
  const Case cases[] = {
      {"gl.uniform4fv(L('u_v4'), [9, 9, 9, 9], 5)", {invalid("uniform4fv", "invalid srcOffset")}, GL_INVALID_VALUE},
      {"gl.uniform4fv(L('u_v4'), [9, 9, 9, 9], 1, 4)", {invalid("uniform4fv", "invalid srcOffset + srcLength")},
       GL_INVALID_VALUE},
      // The sum of the two is taken in 64 bits.
      {"gl.uniform4fv(L('u_v4'), new Float32Array(4), 2, 4294967295)",
       {invalid("uniform4fv", "invalid srcOffset + srcLength")}, GL_INVALID_VALUE},
      {"gl.uniform4fv(L('u_v4'), new Float32Array(4), 4294967295, 4294967295)",
       {invalid("uniform4fv", "invalid srcOffset")}, GL_INVALID_VALUE},
      // An object that is neither an Array nor a typed array has no elements for the unsigned and
      // matrix setters.
      {"gl.uniform1uiv(L('u_u'), {}, 0, 1)", {invalid("uniform1uiv", "invalid srcOffset + srcLength")},
       GL_INVALID_VALUE},
      {"gl.uniformMatrix2fv(L('u_m2'), false, {}, 1)", {invalid("uniformMatrix2fv", "invalid srcOffset")},
       GL_INVALID_VALUE},
      {"gl.uniform1fv(L('u_f'), sparse, 4294967295, 1)", {invalid("uniform1fv", "invalid srcOffset + srcLength")},
       GL_INVALID_VALUE},
      {"gl.uniform1fv(L('u_f'), [9], undefined)", {type("srcOffset", "number")}, 0},
      {"gl.uniform1fv(L('u_f'), [9], 0, '1')", {type("srcLength", "number")}, 0},
      {"gl.uniform1fv(null, [9])", {type("location", "WebGLUniformLocation")}, 0},
      {"gl.uniform1fv(L('u_f'))", {webglCountWarning("uniform1fv", 2, 1, kWebGL2Warning)}, 0},
      {"gl.uniform1iv(L('u_i'), {})", {type("data", "Int32Array")}, 0},
      {"gl.uniform4fv(L('u_v4'), 5)", {type("data", "Float32Array")}, 0},
      {"gl.uniform2ui(L('u_u2'), 1)", {webglCountWarning("uniform2ui", 3, 2, kWebGL2Warning)}, 0},
      {"gl.uniform1ui(L('u_u'), true)", {type("v0", "number")}, 0},
      {"gl.uniformMatrix2fv(L('u_m2'), 'x', [9, 9, 9, 9])", {type("transpose", "boolean")}, 0},
      {"gl.uniformMatrix2fv(L('u_m2'), false, null)", {type("data", "Float32Array")}, 0},
      // Objects that are no live location of this context.
      {"gl.uniform4fv({}, [9, 9, 9, 9])", {invalid("uniform4fv", dead.c_str())}, GL_INVALID_OPERATION},
      {"gl.uniform1ui(gl.createBuffer(), 9)", {invalid("uniform1ui", dead.c_str())}, GL_INVALID_OPERATION},
      {"gl.uniformMatrix2fv(p, false, [9, 9, 9, 9])", {invalid("uniformMatrix2fv", dead.c_str())},
       GL_INVALID_OPERATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    eval(c.call);
    EXPECT_EQ(warnings(), c.warnings);
    EXPECT_EQ(number("gl.getError()"), c.error);
    EXPECT_EQ(text("[show(gl.getUniform(p, L('u_v4'))), show(gl.getUniform(p, L('u_u'))),"
                   " show(gl.getUniform(p, L('u_f'))), show(gl.getUniform(p, L('u_m2')))].join(' ')"),
              "Float32Array[1,2,3,4] number:5 number:6 Float32Array[1,2,3,4]");
    // getError clears the flag it returns, so this call speaks for the four reads alone.
    EXPECT_EQ(number("gl.getError()"), 0);
  }
  // getUniform: a program and a location that are live objects of this context, and of each other.
  const Case reads[] = {
      {"r = gl.getUniform(null, L('u_u'))", {type("program", "WebGLProgram")}, 0},
      {"r = gl.getUniform(p)", {webglCountWarning("getUniform", 2, 1, kWebGL2Warning)}, 0},
      {"r = gl.getUniform(p, {})", {invalid("getUniform", dead.c_str())}, GL_INVALID_OPERATION},
      {"r = gl.getUniform(gone, goneLocation)", {invalid("getUniform", dead.c_str())}, GL_INVALID_OPERATION},
      {"r = gl.getUniform(other, L('u_u'))", {invalid("getUniform", "location is not from the program")},
       GL_INVALID_OPERATION},
  };
  // In the `other` row both the program and the location are live, so only the check that the
  // location was taken from that very program can refuse it.
  for (const Case& c : reads) {
    SCOPED_TRACE(c.call);
    eval(std::string("var r = 'unset'; ") + c.call);
    EXPECT_EQ(warnings(), c.warnings);
    EXPECT_EQ(number("gl.getError()"), c.error);
    // A refusal that records a GL error returns null; a call stopped at its argument count or
    // types returns undefined.
    EXPECT_EQ(text("show(r)"), c.error != 0 ? "null" : "undefined:undefined");
  }
}

// `u_f` holds four floats, so four elements are the most that can matter. Only `u_f[0]` is
// compared, since the holes become NaN, which doesn't equal itself.
TEST_F(WebGL2UniformsTest, ArraysOfAnyLengthAreReadOnlyAsFarAsAUniformHolds) {
  // A sparse Array of 2^32 - 1 elements: the run is cut at what a uniform can hold, so the call
  // neither allocates its length nor takes long; its holes read as NaN.
  eval("var sparse = []; sparse.length = 4294967295; sparse[0] = 4; gl.uniform1fv(L('u_f'), sparse)");
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), 0);
  EXPECT_EQ(glValues("u_f[0]", 1), std::vector<GLfloat>{4});
  // 4294967295 - 4294967291 = 4, so exactly one vec4 is left at the far end of the Array; an index
  // held in a signed 32-bit integer would turn negative here.
  eval("gl.uniform4fv(L('u_v4'), sparse, 4294967291)");
  EXPECT_EQ(number("gl.getError()"), 0);
}

TEST_F(WebGL2UniformsTest, BlocksAndActiveUniformsAnswerByPname) {
  // Rows share state: `ix` is assigned without `var`, becomes a global and feeds later rows. GL
  // chooses its first two indices, so the pattern replaces them with `i,j,`; the third,
  // 4294967295, answers an unknown name. Rows that call `show` themselves are shown twice, hence
  // their 'string:' prefix. A binding of -1 clamps to 0 and so replaces the 2 set before it. The
  // four bytes of the Uint8Array make one 32-bit index, so one answer comes back.
  const char* const cases[][2] = {
      {"gl.getUniformBlockIndex(bp, 'Block')", "number:0"},
      {"gl.getUniformBlockIndex(bp, 'Nothing')", "number:4294967295"},
      {"gl.getActiveUniformBlockName(bp, 0)", "string:Block"},
      {"gl.getActiveUniformBlockName(p, 0)", "string:"},
      {"gl.getActiveUniformBlockParameter(bp, 0, 0x8A40)", "number:64"},  // DATA_SIZE, std140
      {"gl.getActiveUniformBlockParameter(bp, 0, 0x8A42)", "number:3"},   // ACTIVE_UNIFORMS
      {"gl.getActiveUniformBlockParameter(bp, 0, 0x8A43).length", "number:3"},
      {"gl.getActiveUniformBlockParameter(bp, 0, 0x8A43).constructor.name", "string:Int32Array"},
      {"gl.getActiveUniformBlockParameter(bp, 0, 0x8A44)", "boolean:true"},
      {"gl.getActiveUniformBlockParameter(bp, 0, 0x8A46)", "boolean:true"},
      {"gl.uniformBlockBinding(bp, 0, 2); gl.getActiveUniformBlockParameter(bp, 0, 0x8A3F)", "number:2"},
      {"gl.uniformBlockBinding(bp, 0, -1); gl.getActiveUniformBlockParameter(bp, 0, 0x8A3F)", "number:0"},
      {"ix = gl.getUniformIndices(bp, ['colour', 'u_plain', 'nothing']);"
       " show(ix).replace(/\\d+,\\d+,/, 'i,j,')",
       "string:Uint32Array[i,j,4294967295]"},
      {"show(gl.getActiveUniforms(bp, [ix[0], ix[1]], 0x8A37))", "string:Uint32Array[35666,5126]"},
      {"show(gl.getActiveUniforms(bp, [ix[0], ix[1]], 0x8A3B))", "string:Int32Array[0,-1]"},
      {"show(gl.getActiveUniforms(bp, [ix[0], ix[1]], 0x8A3E))", "string:Array[false,false]"},
      {"show(gl.getActiveUniforms(bp, new Uint8Array([ix[1], 0, 0, 0]), 0x8A38))", "string:Uint32Array[1]"},
      {"show(gl.getActiveUniforms(bp, [], 0x8A37))", "string:Uint32Array[]"},
      {"show(gl.getUniformIndices(bp, [1]))", "string:Uint32Array[4294967295]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    // The script's own `eval` yields the value of a row's last expression, so a row can hold a
    // setter followed by the query that checks it.
    EXPECT_EQ(text(std::string("show(eval(") + quoted(c[0]) + "))"), c[1]);
    EXPECT_EQ(number("gl.getError()"), 0);
    EXPECT_THAT(warnings(), IsEmpty());
  }
}

TEST_F(WebGL2UniformsTest, BlockMethodsRefuseWhatTheyCannotAnswer) {
  eval("var sparse = []; sparse.length = 4000000000; var r;");
  warnings();
  struct Case {
    const char* call;
    std::vector<std::string> warnings;
    int error;
    const char* result;
  };
  const std::string dead = "null object, or attempt to use a deleted object";
  const std::string tooMany = "more entries than the program's active uniforms";
  // What a refusal returns depends on the method. For a dead program getUniformBlockIndex gives
  // 4294967295, its answer for a block that isn't found, and the block name and block parameter
  // queries give null; the other refusals give undefined, an unknown pname on a live program
  // included. Five entries are refused although each index 0 is valid, because the length is
  // checked before the contents.
  const Case cases[] = {
      {"gl.getActiveUniforms(bp, [0], 0x8A39)", {invalid("getActiveUniforms", "invalid parameter name")},
       GL_INVALID_ENUM, "undefined:undefined"},
      {"gl.getActiveUniformBlockParameter(bp, 0, 0x8A41)",
       {invalid("getActiveUniformBlockParameter", "invalid parameter name")}, GL_INVALID_ENUM,
       "undefined:undefined"},
      {"gl.getActiveUniformBlockParameter(bp, 0, 0x8A45)",
       {invalid("getActiveUniformBlockParameter", "invalid parameter name")}, GL_INVALID_ENUM,
       "undefined:undefined"},
      {"gl.getActiveUniforms(bp, 'x', 0x8A37)", {type("uniformIndices", "sequence<GLuint>")}, 0,
       "undefined:undefined"},
      {"gl.getActiveUniforms(bp, [0])", {webglCountWarning("getActiveUniforms", 3, 2, kWebGL2Warning)}, 0,
       "undefined:undefined"},
      {"gl.getUniformBlockIndex(bp, 0)", {type("uniformBlockName", "string")}, 0, "undefined:undefined"},
      {"gl.getUniformIndices(bp, 'u_plain')", {type("uniformNames", "sequence<DOMString>")}, 0,
       "undefined:undefined"},
      {"gl.uniformBlockBinding(bp, 0, 'x')", {type("uniformBlockBinding", "number")}, 0, "undefined:undefined"},
      {"gl.getActiveUniformBlockName(null, 0)", {type("program", "WebGLProgram")}, 0, "undefined:undefined"},
      // Lists longer than the program's active uniforms (four) are refused before they are read.
      {"gl.getActiveUniforms(bp, [0, 0, 0, 0, 0], 0x8A37)", {invalid("getActiveUniforms", tooMany.c_str())},
       GL_INVALID_VALUE, "undefined:undefined"},
      {"gl.getActiveUniforms(bp, sparse, 0x8A37)", {invalid("getActiveUniforms", tooMany.c_str())}, GL_INVALID_VALUE,
       "undefined:undefined"},
      {"gl.getUniformIndices(bp, sparse)", {invalid("getUniformIndices", tooMany.c_str())}, GL_INVALID_VALUE,
       "undefined:undefined"},
      {"gl.getUniformIndices(bp, new Float64Array(5))", {invalid("getUniformIndices", tooMany.c_str())},
       GL_INVALID_VALUE, "undefined:undefined"},
      // Objects that are no live program of this context.
      {"gl.getActiveUniforms({}, [0], 0x8A37)", {invalid("getActiveUniforms", dead.c_str())}, GL_INVALID_OPERATION,
       "undefined:undefined"},
      {"gl.getActiveUniformBlockParameter(gl.createBuffer(), 0, 0x8A40)",
       {invalid("getActiveUniformBlockParameter", dead.c_str())}, GL_INVALID_OPERATION, "null"},
      {"gl.getActiveUniformBlockName({}, 0)", {invalid("getActiveUniformBlockName", dead.c_str())},
       GL_INVALID_OPERATION, "null"},
      {"gl.getUniformBlockIndex({}, 'Block')", {invalid("getUniformBlockIndex", dead.c_str())}, GL_INVALID_OPERATION,
       "number:4294967295"},
      {"gl.getUniformIndices({}, ['u_plain'])", {invalid("getUniformIndices", dead.c_str())}, GL_INVALID_OPERATION,
       "undefined:undefined"},
      {"gl.uniformBlockBinding({}, 0, 1)", {invalid("uniformBlockBinding", dead.c_str())}, GL_INVALID_OPERATION,
       "undefined:undefined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    eval(std::string("r = ") + c.call);
    EXPECT_EQ(warnings(), c.warnings);
    EXPECT_EQ(number("gl.getError()"), c.error);
    EXPECT_EQ(text("show(r)"), c.result);
  }
  // The binding point is where it was.
  EXPECT_EQ(number("gl.getActiveUniformBlockParameter(bp, 0, 0x8A3F)"), 0);
}

}  // namespace
