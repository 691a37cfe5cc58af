// The shader-source scanners against the regular expressions they replace, and on megabyte
// sources. The reference is the C library's POSIX engine: for these two patterns its
// leftmost-longest match is the leftmost-first greedy match of the ECMAScript grammar (the only
// choice, the trailing "\s*\n", ends at the run's last line feed either way). std::regex is
// avoided: its shared state pulls a shared_ptr instantiation into the test binary that clashes
// with libnode's at exit under the vptr sanitizer.
#include <gtest/gtest.h>
#include <regex.h>

#include <cstdlib>
#include <string>

#include "graphics/WebGLShaderSource.h"

namespace {

struct RegexResult {
  size_t leading = 0;
  bool found = false;
  size_t begin = 0, end = 0;
  long version = 0;
};

class Pattern {
 public:
  explicit Pattern(const char* pattern) { ok_ = regcomp(&re_, pattern, REG_EXTENDED) == 0; }
  ~Pattern() {
    if (ok_) regfree(&re_);
  }
  bool search(const std::string& text, regmatch_t* m, size_t n) const {
    return ok_ && regexec(&re_, text.c_str(), n, m, 0) == 0;
  }

 private:
  regex_t re_;
  bool ok_ = false;
};

RegexResult byRegex(const std::string& source) {
  static const Pattern lead("^[[:space:]]+");
  static const Pattern directive(
      "#[[:space:]]*version[[:space:]]+([0-9]+)[[:space:]]+es[[:space:]]*\n");
  RegexResult r;
  regmatch_t m[2];
  if (lead.search(source, m, 1)) r.leading = static_cast<size_t>(m[0].rm_eo - m[0].rm_so);
  const std::string t = source.substr(r.leading);
  if (directive.search(t, m, 2)) {
    r.found = true;
    r.begin = static_cast<size_t>(m[0].rm_so);
    r.end = static_cast<size_t>(m[0].rm_eo);
    r.version = std::strtol(t.c_str() + m[1].rm_so, nullptr, 10);
  }
  return r;
}

const char* const kSources[] = {
    "",
    "   ",
    "void main() {}",
    "#version 300 es\nvoid main() {}",
    "  #version 300 es\nvoid main() {}",
    "\n\t\r\v\f #version 300 es\nprecision mediump float;",
    "#version 100\nvoid main() {}",
    "#version 100 es\nvoid main() {}",
    "#version 300 es",
    "#version 300 es   ",
    "#version 300 es \t\r\n",
    "#version 300 es \n \n\t x",
    "#version 300 es\n\n\nvoid main() {}",
    "#  version   310   es  \nx",
    "#\tversion\t320\tes\n",
    "#version300 es\n",
    "#version 300es\n",
    "#versio 300 es\n",
    "#version 300 ex\n#version 310 es\nbody",
    "# # #version 300 es\nbody",
    "// comment\n#version 300 es\nbody",
    "#version 0300 es\nx",
    "#version 99999999999999999999 es\nx",
    "#version 300 esx\n",
    "#version 300 es x\n",
    "##version 300 es\n",
    "#version  \n 300 \n es \n",
    "#\n",
    "#",
    "version 300 es\n",
};

}  // namespace

TEST(WebGLShaderSource, ScannersAgreeWithTheRegularExpressions) {
  for (const char* source : kSources) {
    SCOPED_TRACE(testing::Message() << "source: \"" << source << "\"");
    const std::string s(source);
    RegexResult want = byRegex(s);
    size_t leading = webgl_shader_source_leading_space(s.data(), s.size());
    EXPECT_EQ(leading, want.leading);
    WebGLVersionDirective d =
        webgl_shader_source_find_version(s.data() + leading, s.size() - leading);
    EXPECT_EQ(d.found, want.found);
    if (d.found && want.found) {
      EXPECT_EQ(d.begin, want.begin);
      EXPECT_EQ(d.end, want.end);
      EXPECT_EQ(d.version, want.version);
    }
  }
}

TEST(WebGLShaderSource, SplitsAroundTheDirectiveLine) {
  const char* source = "  #version 300 es\nvoid main() {}";
  WebGLShaderSourceParts parts = webgl_shader_source_split(source);
  ASSERT_EQ(parts.count, 3);
  EXPECT_EQ(std::string(parts.strings[0], static_cast<size_t>(parts.lengths[0])),
            "#version 300 es\n");
  EXPECT_STREQ(parts.strings[1], "layout(std140) uniform;\n");
  EXPECT_EQ(parts.lengths[1], -1);
  EXPECT_STREQ(parts.strings[2], "void main() {}");
  EXPECT_EQ(parts.lengths[2], -1);

  WebGLShaderSourceParts old = webgl_shader_source_split("\n#version 100 es\nvoid main() {}");
  ASSERT_EQ(old.count, 1);
  EXPECT_STREQ(old.strings[0], "#version 100 es\nvoid main() {}");
}

// A directive behind a comment keeps the text before it: the layout line follows the
// directive's own line and nothing is cut or repeated.
TEST(WebGLShaderSource, DirectiveAfterACommentKeepsAllText) {
  WebGLShaderSourceParts parts = webgl_shader_source_split("// c\n#version 300 es\nbody");
  ASSERT_EQ(parts.count, 3);
  EXPECT_EQ(std::string(parts.strings[0], static_cast<size_t>(parts.lengths[0])),
            "// c\n#version 300 es\n");
  EXPECT_STREQ(parts.strings[2], "body");
}

TEST(WebGLShaderSource, MegabyteSources) {
  const size_t kMiB = 1 << 20;
  struct Case {
    const char* name;
    std::string source;
    size_t leading;
    bool found;
    size_t end;  // relative to the text after the leading space
  };
  std::string body(kMiB, 'x');
  std::string hashes;
  for (size_t i = 0; i < kMiB / 8; ++i) hashes += "# versio";
  std::string spacedHashes;
  for (size_t i = 0; i < kMiB / 8; ++i) spacedHashes += "#      \n";
  Case cases[] = {
      {"leading space", std::string(kMiB, ' ') + "#version 300 es\n" + "x", kMiB, true, 16},
      {"directive at the end", body + "#version 300 es\n", 0, true, kMiB + 16},
      {"directive then long body", "#version 300 es\n" + body, 0, true, 16},
      {"near misses", hashes + "#version 300 es\n", 0, true, hashes.size() + 16},
      {"spaced hashes", spacedHashes, 0, false, 0},
      {"trailing space run", "#version 300 es" + std::string(kMiB, '\n') + "x", 0, true, 15 + kMiB},
      {"trailing run without feed", "#version 300 es" + std::string(kMiB, ' '), 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t leading = webgl_shader_source_leading_space(c.source.data(), c.source.size());
    EXPECT_EQ(leading, c.leading);
    WebGLVersionDirective d =
        webgl_shader_source_find_version(c.source.data() + leading, c.source.size() - leading);
    EXPECT_EQ(d.found, c.found);
    if (c.found) {
      EXPECT_EQ(d.end, c.end);
    }
    WebGLShaderSourceParts parts = webgl_shader_source_split(c.source.c_str());
    EXPECT_EQ(parts.count, c.found ? 3 : 1);
  }
}
