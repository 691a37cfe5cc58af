// Uniform locations shifted by one, element counts turned into vector and matrix counts, and the
// location check of array uniforms.
#include <gtest/gtest.h>

#include <string>

#include "graphics/webgl_ogles_test_support.h"

using vantri_test::WebGLBackendTest;

namespace {

// Uploads uniforms through the back-end and reads them back, often with raw GL calls, to check how
// locations and counts are translated. The fixture links one program and makes it current, which
// the uploads need because they carry no program argument. Two helpers give the same uniform's
// location in both numberings, glLocation() as GL has it and location() as the back-end hands it
// out. The later tests cover counts that are not a whole number of vectors or matrices, the
// transpose flag and the check that a location fits a uniform's name and size.
const char* kVertex =
    "#version 300 es\n"
    "uniform vec3 u_vec[3];\n"
    "uniform mat3 u_mat;\n"
    "uniform mat2x3 u_mat23;\n"
    "uniform ivec2 u_ivec;\n"
    "uniform uint u_uint;\n"
    "void main() {\n"
    "  gl_Position = vec4(u_vec[0] + u_vec[1] + u_vec[2] + u_mat * u_mat23 * vec2(1.0), 1.0)\n"
    "      + vec4(float(u_ivec.x + u_ivec.y) + float(u_uint));\n"
    "}\n";
// All four elements of u_colors are read, so GL keeps the whole array active and reports a size of
// 4.
const char* kFragment =
    "#version 300 es\n"
    "precision mediump float;\n"
    "uniform float u_float;\n"
    "uniform vec4 u_colors[4];\n"
    "out vec4 color;\n"
    "void main() { color = u_colors[0] + u_colors[1] + u_colors[2] + u_colors[3] + vec4(u_float); "
    "}\n";

}  // namespace

class WebGLUniformsTest : public WebGLBackendTest {
 protected:
  void SetUp() override {
    WebGLBackendTest::SetUp();
    // If the base set-up failed, there may be no back-end yet, and building the program would go
    // through a null pointer.
    if (HasFatalFailure()) return;
    program_ = program(kVertex, kFragment);
    be().useProgram(program_, 0);
  }
  GLint glLocation(const char* name) { return glGetUniformLocation(program_->glName, name); }
  GLuint location(const char* name) { return be().getUniformLocation(program_, 0, name); }

  WebGLObjectRecord* program_ = nullptr;
};

TEST_F(WebGLUniformsTest, LocationsAreGLPlusOne) {
  for (const char* name : {"u_float", "u_vec", "u_vec[2]", "u_mat", "u_colors[3]", "u_uint"}) {
    SCOPED_TRACE(name);
    // GL's -1 for a missing name would turn into 0 on both sides and compare equal, so a real
    // location is required first.
    ASSERT_GE(glLocation(name), 0);
    EXPECT_EQ(location(name), static_cast<GLuint>(glLocation(name) + 1));
  }
  // GL answers -1 here, and adding one gives 0, the value for an absent location.
  EXPECT_EQ(location("u_missing"), 0u);
}

TEST_F(WebGLUniformsTest, UploadsReachTheGLLocation) {
  const GLfloat value = 0.25f;
  be().uniform1fv(nullptr, location("u_float"), 1, &value);
  GLfloat read = 0;
  be().getUniformfv(program_, 0, nullptr, location("u_float"), &read);
  EXPECT_EQ(read, 0.25f);

  const GLint ivec[2] = {3, -4};
  // The count is in scalars: 2 integers make one ivec2.
  be().uniform2iv(nullptr, location("u_ivec"), 2, ivec);
  GLint readI[2] = {};
  be().getUniformiv(program_, 0, nullptr, location("u_ivec"), readI);
  EXPECT_EQ(readI[0], 3);
  EXPECT_EQ(readI[1], -4);

  const GLuint u = 7;
  be().uniform1uiv(nullptr, location("u_uint"), 1, &u);
  GLuint readU = 0;
  be().getUniformuiv(program_, 0, nullptr, location("u_uint"), &readU);
  EXPECT_EQ(readU, 7u);
  EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Location value 0 stands for "no location": GL gets -1 and ignores the upload.
TEST_F(WebGLUniformsTest, AbsentLocationIsIgnored) {
  const GLfloat value = 9.0f;
  be().uniform1fv(nullptr, 0, 1, &value);
  be().uniformMatrix3fv(nullptr, 0, 9, 0, &value);
  EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_NO_ERROR));
  GLfloat read = -1;
  glGetUniformfv(program_->glName, glLocation("u_float"), &read);
  // Linking sets uniforms to 0, so a 0 here means that the 9 never reached u_float.
  EXPECT_EQ(read, 0.0f);
}

TEST_F(WebGLUniformsTest, ElementCountsBecomeVectorCounts) {
  // 7 scalars for vec3 uploads 2 vectors; the third keeps its value.
  const GLfloat seven[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  be().uniform3fv(nullptr, location("u_vec"), 7, seven);
  EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_NO_ERROR));
  GLfloat v[3] = {};
  glGetUniformfv(program_->glName, glLocation("u_vec[1]"), v);
  // The second vector takes scalars 4, 5 and 6.
  EXPECT_EQ(v[0], 4.0f);
  EXPECT_EQ(v[2], 6.0f);
  glGetUniformfv(program_->glName, glLocation("u_vec[2]"), v);
  // The seventh scalar starts a vector that is not complete: 7 / 3 gives 2, so u_vec[2] keeps the
  // 0 it had from linking.
  EXPECT_EQ(v[0], 0.0f);

  const GLfloat colors[16] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  // 16 scalars at four a vector fill all four elements, and the last one gets the 3s.
  be().uniform4fv(nullptr, location("u_colors"), 16, colors);
  GLfloat c[4] = {};
  glGetUniformfv(program_->glName, glLocation("u_colors[3]"), c);
  EXPECT_EQ(c[3], 3.0f);
}

TEST_F(WebGLUniformsTest, MatrixCountsAndTheTransposeBit) {
  const GLfloat m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Only the lowest bit of the flag counts: 2 means "not transposed".
  be().uniformMatrix3fv(nullptr, location("u_mat"), 9, 2, m);
  GLfloat read[9] = {};
  glGetUniformfv(program_->glName, glLocation("u_mat"), read);
  // GL stores matrices by column, so without transposing the second value read is m[1], which is
  // 2.
  EXPECT_EQ(read[1], 2.0f);
  be().uniformMatrix3fv(nullptr, location("u_mat"), 9, 3, m);
  glGetUniformfv(program_->glName, glLocation("u_mat"), read);
  // Flag 3 has its lowest bit set, so rows and columns swap and the second value is m[3], which is
  // 4.
  EXPECT_EQ(read[1], 4.0f);
  // 2x3: six elements a matrix; 11 elements upload one.
  const GLfloat m23[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  be().uniformMatrix2x3fv(nullptr, location("u_mat23"), 11, 0, m23);
  GLfloat r23[6] = {};
  glGetUniformfv(program_->glName, glLocation("u_mat23"), r23);
  // 11 / 6 gives 1, so only the values 1 to 6 are uploaded and the last element is 6.
  EXPECT_EQ(r23[5], 6.0f);
  EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WebGLUniformsTest, CheckUniformLocation) {
  GLchar name[64] = {};
  GLint size = 0;
  GLenum type = 0;
  GLint count = 0;
  glGetProgramiv(program_->glName, GL_ACTIVE_UNIFORMS, &count);
  std::string arrayName;
  // GL does not promise an order for active uniforms, so the array is searched for by the start of
  // its name. The break leaves name and size filled for the checks below.
  for (GLint i = 0; i < count; ++i) {
    be().getActiveUniform(program_, 0, static_cast<GLuint>(i), sizeof(name), &size, &type, name);
    if (std::string(name).rfind("u_colors", 0) == 0) break;
  }
  // GL lists an array under its first element. If the loop found no match, name holds the last
  // uniform and the test stops here.
  ASSERT_EQ(std::string(name), "u_colors[0]");
  ASSERT_EQ(size, 4);
  for (const char* element : {"u_colors[0]", "u_colors[1]", "u_colors[2]", "u_colors[3]"}) {
    SCOPED_TRACE(element);
    EXPECT_TRUE(be().checkUniformLocation(program_, 0, nullptr, location(element), name, size));
    // The same locations fail with the bare array name: with size 4, the name has to carry the [0]
    // that GL reports.
    EXPECT_FALSE(be().checkUniformLocation(program_, 0, nullptr, location(element), "u_colors", 4));
  }
  // A location outside the array is refused even though the name and size are right.
  EXPECT_FALSE(be().checkUniformLocation(program_, 0, nullptr, location("u_float"), name, size));
  EXPECT_TRUE(be().checkUniformLocation(program_, 0, nullptr, location("u_float"), "u_float", 1));
  EXPECT_FALSE(be().checkUniformLocation(program_, 0, nullptr, location("u_float"), "u_uint", 1));
  // For a uniform that is no array, a size of 0 passes just as 1 does.
  EXPECT_TRUE(be().checkUniformLocation(program_, 0, nullptr, location("u_float"), "u_float", 0));
}
