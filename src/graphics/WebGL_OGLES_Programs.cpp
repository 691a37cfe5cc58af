// The back-end's shaders and programs: sources (with the std140 default injected), compiling
// and linking, introspection, and uniforms (locations shifted by one, element counts turned
// into vector counts).
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/WebGLShaderSource.h"
#include "graphics/WebGL_OGLES.h"
#include "graphics/WebGL_OGLES_Internal.h"

using vantri::graphics::lowBit;

namespace {

// A uniform-location value (the GL location plus 1) as the GL location.
inline GLint glLocation(GLuint value) { return static_cast<GLint>(value) - 1; }

}  // namespace

// --- Shaders ---

void WebGL_OGLES::compileShader(WebGLObjectRecord* shader, GLuint shaderName) {
  // The empty last macro argument turns the failure path into a bare return, so on a kind mismatch
  // no GL call is made and no GL error is raised.
  RESOLVE(s, shader, shaderName, Shader, );
  // The outcome is not returned here; callers read it afterwards through getShaderiv with
  // GL_COMPILE_STATUS and getShaderInfoLog.
  glCompileShader(s);
}

// Replaces the shader's whole source and does not compile it. GL copies the strings during
// glShaderSource, so neither source nor the split parts need to outlive this call.
void WebGL_OGLES::shaderSource(WebGLObjectRecord* shader, GLuint shaderName, const char* source) {
  RESOLVE(s, shader, shaderName, Shader, );
  WebGLShaderSourceParts parts = webgl_shader_source_split(source);
  // A single part goes to GL with null lengths, which makes GL read it up to its terminating NUL.
  if (parts.count == 1) {
    glShaderSource(s, 1, parts.strings, nullptr);
  } else {
    // Several parts need explicit lengths: GL joins them in order and takes exactly that many
    // characters of each, so a part may stop before any NUL.
    glShaderSource(s, parts.count, parts.strings, parts.lengths);
  }
}

// The written length is dropped, so callers rely on the terminating NUL, which counts towards
// bufSize. On a kind mismatch log is left as it was.
void WebGL_OGLES::getShaderInfoLog(WebGLObjectRecord* shader, GLuint shaderName, GLsizei bufSize,
                                   char* log) {
  RESOLVE(s, shader, shaderName, Shader, );
  glGetShaderInfoLog(s, bufSize, nullptr, log);
}

// GL hands back the joined strings it was given in shaderSource, so text added by the split is
// part of the answer.
void WebGL_OGLES::getShaderSource(WebGLObjectRecord* shader, GLuint shaderName, GLsizei bufSize,
                                  char* source) {
  RESOLVE(s, shader, shaderName, Shader, );
  glGetShaderSource(s, bufSize, nullptr, source);
}

// Nothing is written to values on a kind mismatch, so a caller that reads it regardless has to
// initialise it first.
void WebGL_OGLES::getShaderiv(WebGLObjectRecord* shader, GLuint shaderName, GLenum pname,
                              GLint* values) {
  RESOLVE(s, shader, shaderName, Shader, );
  glGetShaderiv(s, pname, values);
}

void WebGL_OGLES::releaseShaderCompiler() { glReleaseShaderCompiler(); }

// --- Programs ---

void WebGL_OGLES::attachShader(WebGLObjectRecord* program, GLuint programName,
                               WebGLObjectRecord* shader, GLuint shaderName) {
  // The program is resolved before the shader and the first mismatch returns, so when both
  // arguments are wrong only the program is checked.
  RESOLVE(p, program, programName, Program, );
  RESOLVE(s, shader, shaderName, Shader, );
  glAttachShader(p, s);
}

// A shader whose name was deleted while attached lives on in GL until it is detached from its last
// program, so this call can be what finally frees it.
void WebGL_OGLES::detachShader(WebGLObjectRecord* program, GLuint programName,
                               WebGLObjectRecord* shader, GLuint shaderName) {
  RESOLVE(p, program, programName, Program, );
  RESOLVE(s, shader, shaderName, Shader, );
  glDetachShader(p, s);
}

// The binding is only recorded here and takes effect at the next linkProgram; an already linked
// program keeps its attribute locations until then.
void WebGL_OGLES::bindAttribLocation(WebGLObjectRecord* program, GLuint programName, GLuint index,
                                     const char* name) {
  RESOLVE(p, program, programName, Program, );
  glBindAttribLocation(p, index, name);
}

// Like bindAttribLocation, this has to come before linkProgram to count: the list of varyings and
// bufferMode are read at link time.
void WebGL_OGLES::transformFeedbackVaryings(WebGLObjectRecord* program, GLuint programName,
                                            GLsizei count, const char* const* varyings,
                                            GLenum bufferMode) {
  RESOLVE(p, program, programName, Program, );
  glTransformFeedbackVaryings(p, count, varyings, bufferMode);
}

// A successful relink resets the program's uniforms to zero and may assign other locations, so
// location values fetched before it must be fetched again. Success is read through getProgramiv
// with GL_LINK_STATUS.
void WebGL_OGLES::linkProgram(WebGLObjectRecord* program, GLuint programName) {
  RESOLVE(p, program, programName, Program, );
  glLinkProgram(p);
}

void WebGL_OGLES::validateProgram(WebGLObjectRecord* program, GLuint programName) {
  RESOLVE(p, program, programName, Program, );
  glValidateProgram(p);
}

// The uniform uploads at the end of this file take no program argument; they write to the program
// made current here, so this call has to precede them.
void WebGL_OGLES::useProgram(WebGLObjectRecord* program, GLuint programName) {
  RESOLVE(p, program, programName, Program, );
  glUseProgram(p);
}

void WebGL_OGLES::getProgramiv(WebGLObjectRecord* program, GLuint programName, GLenum pname,
                               GLint* values) {
  RESOLVE(p, program, programName, Program, );
  glGetProgramiv(p, pname, values);
}

void WebGL_OGLES::getProgramInfoLog(WebGLObjectRecord* program, GLuint programName, GLsizei bufSize,
                                    char* log) {
  RESOLVE(p, program, programName, Program, );
  glGetProgramInfoLog(p, bufSize, nullptr, log);
}

// The shaders array receives plain GL names, not records, and at most maxCount of them. On a kind
// mismatch neither count nor shaders is written.
void WebGL_OGLES::getAttachedShaders(WebGLObjectRecord* program, GLuint programName,
                                     GLsizei maxCount, GLsizei* count, GLuint* shaders) {
  RESOLVE(p, program, programName, Program, );
  glGetAttachedShaders(p, maxCount, count, shaders);
}

void WebGL_OGLES::getActiveAttrib(WebGLObjectRecord* program, GLuint programName, GLuint index,
                                  GLsizei bufSize, GLint* size, GLenum* type, char* name) {
  RESOLVE(p, program, programName, Program, );
  glGetActiveAttrib(p, index, bufSize, nullptr, size, type, name);
}

// For an array uniform, size is the number of elements and GL reports the name with a "[0]"
// suffix, the form checkUniformLocation expects when its size is above 1.
void WebGL_OGLES::getActiveUniform(WebGLObjectRecord* program, GLuint programName, GLuint index,
                                   GLsizei bufSize, GLint* size, GLenum* type, char* name) {
  RESOLVE(p, program, programName, Program, );
  glGetActiveUniform(p, index, bufSize, nullptr, size, type, name);
}

GLint WebGL_OGLES::getAttribLocation(WebGLObjectRecord* program, GLuint programName,
                                     const char* name) {
  // A mismatch answers -1, the same value GL gives for a name that is not an active attribute, so
  // callers need one test for both.
  RESOLVE(p, program, programName, Program, -1);
  return glGetAttribLocation(p, name);
}

GLint WebGL_OGLES::getFragDataLocation(WebGLObjectRecord* program, GLuint programName,
                                       const char* name) {
  RESOLVE(p, program, programName, Program, -1);
  return glGetFragDataLocation(p, name);
}

void WebGL_OGLES::getTransformFeedbackVarying(WebGLObjectRecord* program, GLuint programName,
                                              GLuint index, GLsizei bufSize, GLsizei* length,
                                              GLsizei* size, GLenum* type, char* name) {
  RESOLVE(p, program, programName, Program, );
  glGetTransformFeedbackVarying(p, index, bufSize, length, size, type, name);
}

// --- Uniform blocks ---

void WebGL_OGLES::getActiveUniformBlockName(WebGLObjectRecord* program, GLuint programName,
                                            GLuint blockIndex, GLsizei bufSize, GLsizei* length,
                                            char* name) {
  RESOLVE(p, program, programName, Program, );
  glGetActiveUniformBlockName(p, blockIndex, bufSize, length, name);
}

// How many integers are written depends on pname: GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES fills
// one for each active uniform in the block, so params has to be sized for that.
void WebGL_OGLES::getActiveUniformBlockParameter(WebGLObjectRecord* program, GLuint programName,
                                                 GLuint blockIndex, GLenum pname, GLint* params) {
  RESOLVE(p, program, programName, Program, );
  glGetActiveUniformBlockiv(p, blockIndex, pname, params);
}

// One value is written per entry of indices, so params needs room for count integers.
void WebGL_OGLES::getActiveUniforms(WebGLObjectRecord* program, GLuint programName, GLsizei count,
                                    const GLuint* indices, GLenum pname, GLint* params) {
  RESOLVE(p, program, programName, Program, );
  glGetActiveUniformsiv(p, count, indices, pname, params);
}

GLuint WebGL_OGLES::getUniformBlockIndex(WebGLObjectRecord* program, GLuint programName,
                                         const char* blockName) {
  RESOLVE(p, program, programName, Program, 0);
  return glGetUniformBlockIndex(p, blockName);
}

// GL writes GL_INVALID_INDEX for each name that is not an active uniform, so the output keeps the
// order of names and stays count entries long.
void WebGL_OGLES::getUniformIndices(WebGLObjectRecord* program, GLuint programName, GLsizei count,
                                    const char* const* names, GLuint* indices) {
  RESOLVE(p, program, programName, Program, );
  glGetUniformIndices(p, count, names, indices);
}

// The binding belongs to the program, and linking it again sets every block back to binding 0, so
// this has to be repeated after a relink.
void WebGL_OGLES::uniformBlockBinding(WebGLObjectRecord* program, GLuint programName,
                                      GLuint blockIndex, GLuint binding) {
  RESOLVE(p, program, programName, Program, );
  glUniformBlockBinding(p, blockIndex, binding);
}

// --- Uniforms ---

bool WebGL_OGLES::checkUniformLocation(WebGLObjectRecord* program, GLuint programName,
                                       WebGLObjectRecord* location, GLuint locationValue,
                                       const char* name, GLint size) {
  RESOLVE(p, program, programName, Program, false);
  RESOLVE(value, location, locationValue, UniformLocation, false);
  // The record's value is one above the GL location, so a value of 5 is compared as location 4.
  const GLint wanted = glLocation(value);
  // For a non-array uniform one lookup decides: the name must still lead to the same location.
  if (size <= 1) return glGetUniformLocation(p, name) == wanted;
  // GL does not promise consecutive locations for array elements, so the code cannot test a range
  // and looks up each element by name instead. A name without both brackets cannot be expanded and
  // answers false.
  const char* open = std::strchr(name, '[');
  const char* close = std::strchr(name, ']');
  if (!open || !close) return false;
  // The head keeps the opening bracket and the tail starts at the closing one, so only the index
  // between them is replaced. With "weights[0]" the head is the 8 characters "weights[" and the
  // tail is "]"; i = 2 then gives "weights[2]".
  const std::string head(name, static_cast<size_t>(open - name) + 1);
  const char* tail = close;
  std::string element;
  char digits[16];
  // Starts at 0 whatever index the name carries and stops at the first match, so the cost is up to
  // size GL lookups. The 16-character buffer holds any 32-bit index with its NUL.
  for (GLint i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof(digits), "%d", i);
    element.assign(head).append(digits).append(tail);
    if (glGetUniformLocation(p, element.c_str()) == wanted) return true;
  }
  return false;
}

// Reads the value stored in the given program, which need not be the current one. values must have
// room for the uniform's full type, for example 16 floats for a mat4.
void WebGL_OGLES::getUniformfv(WebGLObjectRecord* program, GLuint programName,
                               WebGLObjectRecord* location, GLuint locationValue, GLfloat* values) {
  RESOLVE(p, program, programName, Program, );
  RESOLVE(l, location, locationValue, UniformLocation, );
  glGetUniformfv(p, glLocation(l), values);
}

void WebGL_OGLES::getUniformiv(WebGLObjectRecord* program, GLuint programName,
                               WebGLObjectRecord* location, GLuint locationValue, GLint* values) {
  RESOLVE(p, program, programName, Program, );
  RESOLVE(l, location, locationValue, UniformLocation, );
  glGetUniformiv(p, glLocation(l), values);
}

GLuint WebGL_OGLES::getUniformLocation(WebGLObjectRecord* program, GLuint programName,
                                       const char* name) {
  RESOLVE(p, program, programName, Program, 0);
  // Adding 1 maps GL's -1 for an unknown name to 0, the same answer as a kind mismatch, and GL
  // location 0 to 1. glLocation undoes the shift; a 0 becomes -1 again, which the glUniform calls
  // ignore without an error.
  return static_cast<GLuint>(glGetUniformLocation(p, name) + 1);
}

void WebGL_OGLES::getUniformuiv(WebGLObjectRecord* program, GLuint programName,
                                WebGLObjectRecord* location, GLuint locationValue, GLuint* values) {
  RESOLVE(p, program, programName, Program, );
  RESOLVE(l, location, locationValue, UniformLocation, );
  glGetUniformuiv(p, glLocation(l), values);
}

// Uniform uploads: the location value minus 1, the element count in vectors (or matrices).
#define UNIFORM_VECTOR(op, glOp, type, n)                                                \
  void WebGL_OGLES::op(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, \
                       const type* data) {                                               \
    RESOLVE(l, location, locationValue, UniformLocation, );                              \
    glOp(glLocation(l), count / (n), data);                                              \
  }

// The float, int and unsigned uploads of one vector size.
#define UNIFORM_VECTORS(n)                                     \
  UNIFORM_VECTOR(uniform##n##fv, glUniform##n##fv, GLfloat, n) \
  UNIFORM_VECTOR(uniform##n##iv, glUniform##n##iv, GLint, n)   \
  UNIFORM_VECTOR(uniform##n##uiv, glUniform##n##uiv, GLuint, n)

// count is in scalars while GL wants vectors, so 8 floats given to uniform4fv upload 2 vectors;
// the integer division drops an incomplete last one, so 7 floats given to uniform3fv also upload
// 2. The matrix uploads below divide by columns times rows in the same way: 32 floats given to
// uniformMatrix4fv are 2 matrices, and 12 given to uniformMatrix2x3fv are 2 as well.
UNIFORM_VECTORS(1)
UNIFORM_VECTORS(2)
UNIFORM_VECTORS(3)
UNIFORM_VECTORS(4)

#define UNIFORM_MATRIX(op, glOp, n)                                                      \
  void WebGL_OGLES::op(WebGLObjectRecord* location, GLuint locationValue, GLsizei count, \
                       GLboolean transpose, const GLfloat* data) {                       \
    RESOLVE(l, location, locationValue, UniformLocation, );                              \
    glOp(glLocation(l), count / (n), lowBit(transpose), data);                           \
  }

UNIFORM_MATRIX(uniformMatrix2fv, glUniformMatrix2fv, 4)
UNIFORM_MATRIX(uniformMatrix3fv, glUniformMatrix3fv, 9)
UNIFORM_MATRIX(uniformMatrix4fv, glUniformMatrix4fv, 16)
UNIFORM_MATRIX(uniformMatrix2x3fv, glUniformMatrix2x3fv, 6)
UNIFORM_MATRIX(uniformMatrix2x4fv, glUniformMatrix2x4fv, 8)
UNIFORM_MATRIX(uniformMatrix3x2fv, glUniformMatrix3x2fv, 6)
UNIFORM_MATRIX(uniformMatrix3x4fv, glUniformMatrix3x4fv, 12)
UNIFORM_MATRIX(uniformMatrix4x2fv, glUniformMatrix4x2fv, 8)
UNIFORM_MATRIX(uniformMatrix4x3fv, glUniformMatrix4x3fv, 12)
