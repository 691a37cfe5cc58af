// The cost of a shader source before it goes to the driver: the expanded size of its macros,
// counted without expanding them, and the refusals with their reasons.
#include <gtest/gtest.h>

#include <string>

#include "graphics/WebGLShaderCost.h"

namespace {

// Object-like macros that double at every level: level `levels` comes to 2^levels tokens.
std::string doubling(int levels) {
  std::string s = "#define A0 x\n";
  for (int i = 1; i <= levels; ++i) {
    s += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + "\n";
  }
  return s + "void main() { float y = A" + std::to_string(levels) + "; }\n";
}

// A function-like macro that doubles its argument, invoked `levels` times inside itself.
std::string nested(int levels) {
  std::string s = "#define D(v) v v\nvoid main() { ";
  for (int i = 0; i < levels; ++i) s += "D(";
  s += "x";
  for (int i = 0; i < levels; ++i) s += ")";
  return s + "; }\n";
}

// The same through an object-like macro that names the function-like one.
std::string aliased(int levels) {
  std::string s = "#define D(v) v v\n#define H D\nvoid main() { ";
  for (int i = 0; i < levels; ++i) s += "H(";
  s += "x";
  for (int i = 0; i < levels; ++i) s += ")";
  return s + "; }\n";
}

// The definitions of doubling(levels) with `text` in place of the shader's body.
std::string doublingThen(int levels, const std::string& text) {
  const std::string s = doubling(levels);
  return s.substr(0, s.find("void")) + text;
}

WebGLShaderCost cost(const std::string& source) {
  return webgl_shader_cost(source.data(), source.size());
}

}  // namespace

TEST(WebGLShaderCost, CountsTheTokensMacrosComeTo) {
  struct Case {
    std::string source;
    uint64_t tokens;
  } cases[] = {
      {"void main() { gl_FragColor = vec4(1.0); }", 13},
      {"// a comment\nvoid /* two\nlines */ main() {}\n", 6},
      {"#define ONE 1.0\nfloat a = ONE + ONE;", 7},
      {doubling(10), 1024 + 10},            // 2^10 x, "void main ( ) { float y = ; }"
      {nested(10), 1024 + 7},                // 2^10 x, "void main ( ) { ; }"
      {aliased(10), 1024 + 7},
      {"#define A A A\nA", 2},               // a macro is not expanded inside itself
      {"#define A B B\n#define B A\nA", 2},   // nor through another
      {"#define F(a, b) a b a\nF(x y, z)", 5},
      {"#define F() 1 2\nF() F", 3},         // a function-like name without arguments is text
      {"#define G(v) v v v\n#define H G\nH(q)", 3},  // a name that stands for a function-like macro
      {"#define A0 x\n#define A1 A0 A0\n#undef A0\nA1", 2},
      {"#define L lo\\\nng\nL", 1},          // a spliced line is one line
  };
  for (const Case& c : cases) {
    const WebGLShaderCost got = cost(c.source);
    EXPECT_TRUE(got.ok) << c.source << ": " << got.reason;
    EXPECT_EQ(got.tokens, c.tokens) << c.source;
  }
}

TEST(WebGLShaderCost, RefusesWhatWouldCostTheDriverTooMuch) {
  struct Case {
    std::string source;
    const char* reason;
  } cases[] = {
      {doubling(29), "the shader comes to more than 1048576 tokens once its macros are expanded"},
      {doubling(21), "the shader comes to more than 1048576 tokens once its macros are expanded"},
      {nested(29), "the shader comes to more than 1048576 tokens once its macros are expanded"},
      {aliased(22), "the shader comes to more than 1048576 tokens once its macros are expanded"},
      // The preprocessor expands a condition too.
      {doublingThen(29, "#if A29\n#endif\n"),
       "the shader comes to more than 1048576 tokens once its macros are expanded"},
      {std::string(kWebGLShaderSourceLimit + 1, ' '),
       "the shader source of 1048577 bytes is longer than the 1048576 bytes a shader may have"},
      {nested(300), "the shader's macros expand more than 256 deep"},
  };
  for (const Case& c : cases) {
    const WebGLShaderCost got = cost(c.source);
    EXPECT_FALSE(got.ok) << c.source.substr(0, 80);
    EXPECT_EQ(got.reason, c.reason) << c.source.substr(0, 80);
  }
  // Just within the limit.
  EXPECT_TRUE(cost(doubling(19)).ok);
}
