// Shader sources as GL receives them, read back through glGetShaderSource.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/webgl_ogles_test_support.h"

using vantri_test::WebGLBackendTest;

// Sends shader text through the back-end and reads back what GL stored, to pin down how sources
// are rewritten on the way. roundTrip() does this without compiling, so even a source that is no
// complete shader can be compared as text. The expected texts show whitespace at the start dropped
// and a std140 default for uniform blocks added after a 300 es or 310 es directive. One test then
// compiles and links a rewritten source, and another sends one of more than two megabytes.
class WebGLShaderSourceTest : public WebGLBackendTest {
 protected:
  std::string roundTrip(const std::string& source) {
    WebGLObjectRecord* s = record(kWebGLObjectShader);
    be().createShader(GL_FRAGMENT_SHADER, s);
    be().shaderSource(s, 0, source.c_str());
    GLint length = 0;
    be().getShaderiv(s, 0, GL_SHADER_SOURCE_LENGTH, &length);
    // GL's length counts the terminating zero and is 0 for an empty source; the extra byte leaves
    // room for a terminator in that case too.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    be().getShaderSource(s, 0, static_cast<GLsizei>(buffer.size()), buffer.data());
    return std::string(buffer.data());
  }
};

TEST_F(WebGLShaderSourceTest, AdjustedForTheVersion) {
  struct Row {
    const char* name;
    const char* given;
    const char* received;
  } rows[] = {
      {"300 es after two spaces", "  #version 300 es\nvoid main() {}",
       "#version 300 es\nlayout(std140) uniform;\nvoid main() {}"},
      {"310 es with trailing space and blank lines", "\n\t#version 310 es \r\n\nvoid main() {}",
       "#version 310 es \r\n\nlayout(std140) uniform;\nvoid main() {}"},
      {"100", "\n  #version 100\nvoid main() {}", "#version 100\nvoid main() {}"},
      {"100 es", " #version 100 es\nvoid main() {}", "#version 100 es\nvoid main() {}"},
      {"no directive", "\n\nprecision mediump float;\nvoid main() {}",
       "precision mediump float;\nvoid main() {}"},
      {"directive without line feed", "#version 300 es", "#version 300 es"},
      {"comment before the directive", "// shader\n#version 300 es\nvoid main() {}",
       "// shader\n#version 300 es\nlayout(std140) uniform;\nvoid main() {}"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // In the second row the line feed and tab in front go away, and the layout line lands after
    // the blank line that follows the directive, not straight after the directive.
    EXPECT_EQ(roundTrip(row.given), row.received);
  }
}

// The injected line is valid GLSL ES 3.00: the program links, and its block has the std140
// offsets (a vec3 after a float starts at 16).
TEST_F(WebGLShaderSourceTest, InjectedLayoutCompiles) {
  const char* vertex =
      "  #version 300 es\n"
      "uniform Block { float f; vec3 v; };\n"
      "void main() { gl_Position = vec4(v, f); }\n";
  const char* fragment =
      "#version 300 es\n"
      "precision mediump float;\n"
      "out vec4 color;\n"
      "void main() { color = vec4(1.0); }\n";
  WebGLObjectRecord* p = program(vertex, fragment);
  // The block has no instance name, so its member is looked up as plain v, not as Block.v.
  const char* names[] = {"v"};
  GLuint index = GL_INVALID_INDEX;
  be().getUniformIndices(p, 0, 1, names, &index);
  // GL answers GL_INVALID_INDEX for a name it does not know, and the offset query below needs a
  // real index.
  ASSERT_NE(index, GL_INVALID_INDEX);
  GLint offset = -1;
  be().getActiveUniforms(p, 0, 1, &index, GL_UNIFORM_OFFSET, &offset);
  EXPECT_EQ(offset, 16);
  EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WebGLShaderSourceTest, MegabyteSourceReachesGL) {
  std::string body(1 << 20, ' ');
  body += "void main() {}\n";
  // 1,048,576 line feeds stand before the directive and as many spaces after it. The first run
  // must vanish and the second arrive whole.
  const std::string source = std::string(1 << 20, '\n') + "#version 300 es\n" + body;
  const std::string received = roundTrip(source);
  EXPECT_EQ(received, "#version 300 es\nlayout(std140) uniform;\n" + body);
}
