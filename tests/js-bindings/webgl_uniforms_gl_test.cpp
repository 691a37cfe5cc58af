// Uniforms from script on a real engine and the GL ES compiler of Mesa: every uniform setter of
// the WebGL 1 context read back with getUniform in the shape of the uniform's type, the argument
// conversions, value counts that are no whole vectors, null and foreign locations, locations, and
// getUniform's failures.
#include <GLES3/gl3.h>
#include <android/log.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "js-bindings/webgl_program_script.h"
#include "support/gl/webgl_warnings.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A program with a uniform of every type that getUniform answers for, and two arrays.
constexpr char kUniformsVertex[] = "attribute vec4 a; void main() { gl_Position = a; }\n";
constexpr char kUniformsFragment[] =
    "precision mediump float;\n"
    "uniform float u_f; uniform vec2 u_v2; uniform vec3 u_v3; uniform vec4 u_v4;\n"
    "uniform int u_i; uniform ivec2 u_i2; uniform ivec3 u_i3; uniform ivec4 u_i4;\n"
    "uniform bool u_b; uniform bvec2 u_b2; uniform bvec3 u_b3; uniform bvec4 u_b4;\n"
    "uniform mat2 u_m2; uniform mat3 u_m3; uniform mat4 u_m4;\n"
    "uniform sampler2D u_s2; uniform samplerCube u_sc;\n"
    "uniform float u_fa[2]; uniform vec3 u_v3a[2];\n"
    "void main() {\n"
    "  float s = u_f + u_v2.x + u_v3.x + u_v4.x + float(u_i + u_i2.x + u_i3.x + u_i4.x);\n"
    "  if (u_b || u_b2.x || u_b3.x || u_b4.x) s += 1.0;\n"
    "  s += u_m2[0][0] + u_m3[0][0] + u_m4[0][0] + u_fa[0] + u_fa[1] + u_v3a[0].x + u_v3a[1].x;\n"
    "  gl_FragColor = vec4(s) + texture2D(u_s2, vec2(0.5)) + textureCube(u_sc, vec3(1.0));\n"
    "}\n";

class WebGLUniformMethodsTest : public vantri_test::WebGLProgramScriptTest {
 protected:
  void SetUp() override {
    WebGLProgramScriptTest::SetUp();
    eval("var p = link(" + quoted(kUniformsVertex) + ", " + quoted(kUniformsFragment) +
         "); gl.useProgram(p);"
         "function L(name) { return gl.getUniformLocation(p, name); }"
         // A result as text: its kind and its values.
         "function show(v) {"
         "  if (ArrayBuffer.isView(v)) return v.constructor.name + '[' + Array.prototype.join.call(v) + ']';"
         "  if (Array.isArray(v)) return 'Array[' + v.join() + ']';"
         "  return typeof v + ':' + v;"
         "}");
    ASSERT_EQ(text("gl.getProgramParameter(p, 0x8B82)"), "true") << text("gl.getProgramInfoLog(p)");
  }

  // `n` floats of the uniform `name` of the program in use, as GL has them.
  std::vector<GLfloat> glValues(const char* name, int n) {
    return run([&](se::ScriptEngine&) {
      std::vector<GLfloat> values(static_cast<size_t>(n), -1.0f);
      GLuint program = native().getBindingState().currentProgram->glName;
      glGetUniformfv(program, glGetUniformLocation(program, name), values.data());
      return values;
    });
  }
};

TEST_F(WebGLUniformMethodsTest, EverySetterReadsBackInTheShapeOfItsType) {
  const char* const cases[][3] = {
      // uniform1f takes a Number only; a String or a Boolean sets 0.
      {"gl.uniform1f(l, 1.5)", "u_f", "number:1.5"},
      {"gl.uniform1f(l, 7); gl.uniform1f(l, '2')", "u_f", "number:0"},
      {"gl.uniform1f(l, 7); gl.uniform1f(l, true)", "u_f", "number:0"},
      {"gl.uniform1f(l, 7); gl.uniform1f(l)", "u_f", "number:0"},
      {"gl.uniform2f(l, true, 2)", "u_v2", "Float32Array[1,2]"},
      {"gl.uniform3f(l, 1, 2.5, -3)", "u_v3", "Float32Array[1,2.5,-3]"},
      {"gl.uniform4f(l, 1, 2, 3, '4')", "u_v4", "Float32Array[1,2,3,0]"},
      {"gl.uniform1i(l, 2.9)", "u_i", "number:2"},
      {"gl.uniform1i(l, -2.9)", "u_i", "number:-2"},
      {"gl.uniform1i(l, 1e12)", "u_i", "number:2147483647"},
      {"gl.uniform2i(l, 3, -4)", "u_i2", "Int32Array[3,-4]"},
      {"gl.uniform3i(l, 1, 2, NaN)", "u_i3", "Int32Array[1,2,0]"},
      {"gl.uniform4i(l, 1, 2, 3, true)", "u_i4", "Int32Array[1,2,3,1]"},
      {"gl.uniform1i(l, 5)", "u_b", "boolean:true"},
      {"gl.uniform1f(l, 0)", "u_b", "boolean:false"},
      {"gl.uniform2i(l, 1, 0)", "u_b2", "Array[true,false]"},
      {"gl.uniform3fv(l, [1, 0, 2])", "u_b3", "Array[true,false,true]"},
      {"gl.uniform4iv(l, new Int32Array([0, 1, 0, 1]))", "u_b4", "Array[false,true,false,true]"},
      {"gl.uniform1fv(l, [3])", "u_f", "number:3"},
      {"gl.uniform2fv(l, new Float32Array([5, 6]))", "u_v2", "Float32Array[5,6]"},
      {"gl.uniform3fv(l, [7, '8', true])", "u_v3", "Float32Array[7,0,1]"},
      {"gl.uniform4fv(l, new Float32Array([1, 2, 3, 4]))", "u_v4", "Float32Array[1,2,3,4]"},
      {"gl.uniform1iv(l, [4])", "u_i", "number:4"},
      // A typed array's bytes as they lie: the float 1.5 is the integer 0x3FC00000.
      {"gl.uniform1iv(l, new Float32Array([1.5]))", "u_i", "number:1069547520"},
      {"gl.uniform2iv(l, [1.9, -1.9])", "u_i2", "Int32Array[1,-1]"},
      {"gl.uniform3iv(l, new Int32Array([1, 2, 3]))", "u_i3", "Int32Array[1,2,3]"},
      {"gl.uniform4iv(l, [1, 2, 3, 4])", "u_i4", "Int32Array[1,2,3,4]"},
      {"gl.uniformMatrix2fv(l, false, [1, 2, 3, 4])", "u_m2", "Float32Array[1,2,3,4]"},
      // Transpose: a Number whose unsigned value is not 0, or true (GL ES 3 accepts it).
      {"gl.uniformMatrix2fv(l, 1, [1, 2, 3, 4])", "u_m2", "Float32Array[1,3,2,4]"},
      {"gl.uniformMatrix2fv(l, true, [9, 9, 9, 9]); gl.uniformMatrix2fv(l, 0.5, [1, 2, 3, 4])", "u_m2",
       "Float32Array[1,2,3,4]"},
      {"gl.uniformMatrix2fv(l, true, [9, 9, 9, 9]); gl.uniformMatrix2fv(l, 'yes', [1, 2, 3, 4])", "u_m2",
       "Float32Array[1,2,3,4]"},
      {"gl.uniformMatrix3fv(l, false, [1, 2, 3, 4, 5, 6, 7, 8, 9])", "u_m3", "Float32Array[1,2,3,4,5,6,7,8,9]"},
      {"gl.uniformMatrix4fv(l, false, new Float32Array(16).map(function (x, i) { return i; }))", "u_m4",
       "Float32Array[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]"},
      {"gl.uniform1i(l, 3)", "u_s2", "number:3"},
      {"gl.uniform1iv(l, [2])", "u_sc", "number:2"},
      // An array by its plain name answers for its first element.
      {"gl.uniform1fv(l, [0.5, 8])", "u_fa", "number:0.5"},
      {"gl.uniform3fv(l, [1, 2, 3, 4, 5, 6])", "u_v3a[0]", "Float32Array[1,2,3]"},
      // No values, or no data GL can take: the uniform keeps its value.
      {"gl.uniform4f(l, 1, 2, 3, 4); gl.uniform4fv(l, [])", "u_v4", "Float32Array[1,2,3,4]"},
      {"gl.uniform4f(l, 1, 2, 3, 4); gl.uniform4fv(l, new ArrayBuffer(16))", "u_v4", "Float32Array[1,2,3,4]"},
      {"gl.uniform4f(l, 1, 2, 3, 4); gl.uniform4fv(l, new DataView(new ArrayBuffer(16)))", "u_v4",
       "Float32Array[1,2,3,4]"},
      {"gl.uniform4f(l, 1, 2, 3, 4); gl.uniform4fv(l, 5)", "u_v4", "Float32Array[1,2,3,4]"},
      {"gl.uniform4f(l, 1, 2, 3, 4); gl.uniform4fv(l)", "u_v4", "Float32Array[1,2,3,4]"},
  };
  for (const auto& c : cases) {
    const std::string location = std::string("var l = L('") + c[1] + "'); ";
    eval(location + c[0]);
    EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR) << c[0];
    EXPECT_EQ(text(location + "show(gl.getUniform(p, l))"), c[2]) << c[0] << " on " << c[1];
  }
  EXPECT_THAT(warnings(), IsEmpty());
}

TEST_F(WebGLUniformMethodsTest, ValueRunsAreTakenAsWholeVectors) {
  // Seven values for vec3[2]: two vectors, the seventh ignored.
  eval("gl.uniform3fv(L('u_v3a'), [1, 2, 3, 4, 5, 6, 7])");
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
  EXPECT_THAT(glValues("u_v3a[1]", 3), ElementsAre(4, 5, 6));
  // Eight bytes of a Uint8Array are two floats as they lie in memory.
  eval("gl.uniform1fv(L('u_fa'), new Uint8Array(new Float32Array([0.25, 4]).buffer))");
  EXPECT_THAT(glValues("u_fa[0]", 1), ElementsAre(0.25f));
  EXPECT_THAT(glValues("u_fa[1]", 1), ElementsAre(4.0f));
  // A view that does not start on a four-byte boundary.
  eval(
      "var bytes = new Uint8Array(9); bytes.set(new Uint8Array(new Float32Array([2.5, -1]).buffer), 1);"
      "gl.uniform1fv(L('u_fa'), new Uint8Array(bytes.buffer, 1, 8));");
  EXPECT_THAT(glValues("u_fa[0]", 1), ElementsAre(2.5f));
  EXPECT_THAT(glValues("u_fa[1]", 1), ElementsAre(-1.0f));
  // More values than any uniform can hold: GL gets as many as fit, also from a sparse array of
  // the largest length.
  eval("var many = []; many.length = 4294967295; many[0] = 6; many[1] = 7; gl.uniform1fv(L('u_fa'), many);");
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
  EXPECT_THAT(glValues("u_fa[0]", 1), ElementsAre(6.0f));
  EXPECT_THAT(glValues("u_fa[1]", 1), ElementsAre(7.0f));
  // Values that are no whole vector of a uniform that is no array: GL refuses a count of two.
  eval("gl.uniform2fv(L('u_v2'), [1, 2, 3, 4, 5])");
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION);
  EXPECT_THAT(warnings(), IsEmpty());
}

TEST_F(WebGLUniformMethodsTest, ANullLocationDoesNothing) {
  eval("gl.uniform1f(L('u_f'), 5); gl.uniformMatrix4fv(L('u_m4'), false, new Float32Array(16).fill(2));");
  const char* const calls[] = {
      "gl.uniform1f(null, 1)",
      "gl.uniform2i(undefined, 1, 2)",
      "gl.uniform4fv(undefined, [1, 2, 3, 4])",
      "gl.uniform1iv(null, [1])",
      "gl.uniformMatrix4fv(null, false, new Float32Array(16))",
      "gl.uniform1f()",
      "gl.uniform3fv()",
  };
  for (const char* c : calls) {
    EXPECT_EQ(text(std::string("String(") + c + ")"), "undefined") << c;
    EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR) << c;
  }
  EXPECT_EQ(text("show(gl.getUniform(p, L('u_f'))) + ' ' + gl.getUniform(p, L('u_m4'))[15]"), "number:5 2");
  EXPECT_THAT(warnings(), IsEmpty());
}

TEST_F(WebGLUniformMethodsTest, OnlyAUniformLocationOfThisContextIsALocation) {
  secondContext();
  eval("var p2 = link(" + quoted(kUniformsVertex) + ", " + quoted(kUniformsFragment) +
       ", {}, gl2); var foreign = gl2.getUniformLocation(p2, 'u_f');"
       "gl.uniform1f(L('u_f'), 5); gl.uniform4f(L('u_v4'), 1, 2, 3, 4);");
  ASSERT_EQ(text("foreign instanceof WebGLUniformLocation"), "true");
  const char* const calls[] = {
      "gl.uniform1f({}, 1)",
      "gl.uniform1f(0, 1)",
      "gl.uniform1f(1, 1)",
      "gl.uniform1f('u_f', 1)",
      "gl.uniform1f(true, 1)",
      "gl.uniform1f(p, 1)",  // a program is no location
      "gl.uniform1f(gl.createBuffer(), 1)",
      "gl.uniform1f(foreign, 1)",  // another context's location
      "gl.uniform4fv(p, [9, 9, 9, 9])",
      "gl.uniform1iv(gl.getActiveUniform(p, 0), [9])",
      "gl.uniformMatrix2fv(gl.createTexture(), false, [9, 9, 9, 9])",
  };
  for (const char* c : calls) {
    EXPECT_EQ(text(std::string("String(") + c + ")"), "undefined") << c;
    EXPECT_THAT(warnings(), ElementsAre(vantri_test::webglTypeWarning("location", "WebGLUniformLocation"))) << c;
    EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR) << c;
  }
  EXPECT_EQ(text("show(gl.getUniform(p, L('u_f'))) + ' ' + show(gl.getUniform(p, L('u_v4')))"),
            "number:5 Float32Array[1,2,3,4]");
  EXPECT_THAT(glValues("u_f", 1), ElementsAre(5.0f));
}

TEST_F(WebGLUniformMethodsTest, LocationsAreNewObjectsOfTheirOwnClass) {
  const char* const cases[][2] = {
      {"L('u_f') instanceof WebGLUniformLocation", "true"},
      {"L('u_f') instanceof WebGLObject", "false"},
      {"L('u_f') !== L('u_f') && L('u_f')._id !== L('u_f')._id", "true"},
      {"L('u_fa[1]') instanceof WebGLUniformLocation", "true"},
      {"String(gl.getUniformLocation(p, 5))", "null"},
      {"String(gl.getUniformLocation(p))", "null"},
      {"String(L('missing'))", "null"},
      {"String(L('u_fa[2]'))", "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c[0]), c[1]) << c[0];
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
  // No program to ask: null, and GL's error for an unknown or unlinked program.
  EXPECT_EQ(text("var dead = gl.createProgram(); gl.deleteProgram(dead); String(gl.getUniformLocation(dead, 'u_f'))"),
            "null");
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_VALUE);
  EXPECT_EQ(text("String(gl.getUniformLocation(gl.createProgram(), 'u_f'))"), "null");
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION);
  EXPECT_THAT(warnings(), IsEmpty());
  // A location object that is collected gives its slot back.
  const int slot = static_cast<int>(number("L('u_f')._id"));
  gc();
  EXPECT_EQ(run([&](se::ScriptEngine&) { return native().getObject(slot)->kind; }), kWebGLObjectFree);
}

TEST_F(WebGLUniformMethodsTest, GetUniformReportsLocationsItCannotRead) {
  eval("var none = link(" + quoted(kUniformsVertex) +
       ", 'precision mediump float; void main() { gl_FragColor = vec4(1.0); }');"
       "var other = link(" +
       quoted(kUniformsVertex) + ", " + quoted(kUniformsFragment) + ");");
  const char* const cases[] = {
      "gl.getUniform(none, L('u_f'))",  // no active uniforms
      "gl.getUniform(p, null)",          "gl.getUniform(p, p)", "gl.getUniform(5, L('u_f'))", "gl.getUniform()",
  };
  for (const char* c : cases) {
    vantri_test::LogCapture log;
    EXPECT_EQ(text(std::string("String(") + c + ")"), "undefined") << c;
    EXPECT_TRUE(log.has("getUniform: uniform Type (0) not supported", ANDROID_LOG_WARN, "rt_jsb_web_gl")) << c;
    EXPECT_EQ(log.count("[ERROR] Failed to invoke _jsb_webgl_get_uniform, location: "), 1u) << c;
  }
  // An array's later elements answer their own values, in the shape of the array's type.
  eval("gl.uniform1fv(L('u_fa'), [3, 7]); gl.uniform3fv(L('u_v3a'), [1, 2, 3, 4, 5, 6]);");
  EXPECT_EQ(text("show(gl.getUniform(p, L('u_fa[1]')))"), "number:7");
  EXPECT_EQ(text("show(gl.getUniform(p, L('u_v3a[1]')))"), "Float32Array[4,5,6]");
  EXPECT_EQ(text("show(gl.getUniform(p, L('u_v3a[0]')))"), "Float32Array[1,2,3]");
  // A location of another linked program of the same uniforms reads that program's value.
  eval("gl.useProgram(other); gl.uniform1f(gl.getUniformLocation(other, 'u_f'), 9); gl.useProgram(p);");
  EXPECT_EQ(text("show(gl.getUniform(other, gl.getUniformLocation(other, 'u_f')))"), "number:9");
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
}

}  // namespace
