/*
 * Pins down how Path parses, joins, extends, splits and relates paths, by text alone and without
 * touching the file system. Most checks are tables of input and expected text run through one
 * parameterised test each. A non-empty path keeps its root name in component 0 and its root
 * directory in component 1, either of which may be empty, and its names from component 2 on; the
 * other expectations build on that layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/path/Path.h"

namespace {

// Copies each component into a string of its own, so the list stays valid after the path is gone.
std::vector<std::string> componentsOf(const Path& p) {
  std::vector<std::string> out;
  for (size_t i = 0; i < p.componentCount(); ++i) out.emplace_back(p.component(i));
  return out;
}

struct ParseCase {
  std::string text;
  std::vector<std::string> components;
  std::string form;
};

class PathParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PathParse, NormalisesToComponentsAndText) {
  const ParseCase& c = GetParam();
  Path p(c.text);
  EXPECT_EQ(componentsOf(p), c.components) << "text: " << c.text;
  EXPECT_EQ(p.str(), c.form) << "text: " << c.text;
  // Only a path without components is empty; "." has three and is not.
  EXPECT_EQ(p.empty(), c.components.empty());
}

// A trailing slash shows as an empty last component, so "a/b/" differs from "a/b". ".." at the
// root stays there, while a relative path keeps the ".." it cannot fold. A root name needs its
// colon to end the text or be followed by a slash: "rt-user:a" is an ordinary file name. Control
// characters make the whole path empty, and a backslash is no separator.
INSTANTIATE_TEST_SUITE_P(Table, PathParse, ::testing::Values(
    ParseCase{"", {}, ""},
    ParseCase{"/", {"", "/", ""}, "/"},
    ParseCase{"//a", {"", "/", "a"}, "/a"},
    ParseCase{"a//b", {"", "", "a", "b"}, "a/b"},
    ParseCase{"a/b/", {"", "", "a", "b", ""}, "a/b/"},
    ParseCase{"./a", {"", "", "a"}, "a"},
    ParseCase{".", {"", "", "."}, "."},
    ParseCase{"./", {"", "", "."}, "."},
    ParseCase{"a/.", {"", "", "a", ""}, "a/"},
    ParseCase{"a/..", {"", "", "."}, "."},
    ParseCase{"a/../..", {"", "", ".."}, ".."},
    ParseCase{"../a", {"", "", "..", "a"}, "../a"},
    ParseCase{"/..", {"", "/", ""}, "/"},
    ParseCase{"/a/b/../c", {"", "/", "a", "c"}, "/a/c"},
    ParseCase{"/a/b/..", {"", "/", "a", ""}, "/a/"},
    ParseCase{"rt-user:", {"rt-user:"}, "rt-user:"},
    ParseCase{"rt-user:/a/./b//c/", {"rt-user:", "/", "a", "b", "c", ""}, "rt-user:/a/b/c/"},
    ParseCase{"rt-user:a", {"", "", "rt-user:a"}, "rt-user:a"},
    ParseCase{":/x", {"", "", ":", "x"}, ":/x"},
    ParseCase{"a\tb", {}, ""},
    ParseCase{"/a\x01", {}, ""},
    ParseCase{"a\\b/c", {"", "", "a\\b", "c"}, "a\\b/c"},
    // ".." climbing over a folded name leaves nothing of a relative path.
    ParseCase{"a/b/../..", {}, ""}));

// A NUL inside a counted text would end the text at the first file call: such a path is none.
TEST(Path, NulInsideCountedTextGivesTheEmptyPath) {
  const char text[] = {'a', '\0', 'b'};
  EXPECT_TRUE(Path(text, 3).empty());
  EXPECT_TRUE(Path(std::string("lib/ok.js\0../../x", 18)).empty());
  EXPECT_TRUE(Path(nullptr, 4).empty());
  // The cast selects the constructor that takes text without a length.
  EXPECT_TRUE(Path(static_cast<const char*>(nullptr)).empty());
}

TEST(Path, SameTextWithDifferentComponentCountIsAnotherPath) {
  Path parsed("/");
  // Parsing "/" gives "", "/" and an empty name, three components. Folding "a" away leaves just
  // the two root components, so the texts match but equality must still tell the paths apart.
  Path folded = Path("/a") / Path("..");
  EXPECT_EQ(folded.str(), "/");
  EXPECT_EQ(folded.componentCount(), 2u);
  EXPECT_NE(parsed, folded);
  // With nothing left below the root, the parent is the path itself.
  EXPECT_EQ(folded.parentPath(), folded);
}

TEST(Path, CopiesAndMovesKeepComponentsPointingIntoTheirOwnText) {
  std::vector<Path> paths;
  for (int i = 0; i < 50; ++i) paths.emplace_back("rt-user:/dir/file" + std::to_string(i) + ".txt");
  Path copy = paths[7];
  // Destroys the source, so a copy whose components still pointed into the old text would now read
  // freed memory.
  paths.clear();
  EXPECT_EQ(copy.component(3), "file7.txt");
  Path moved = std::move(copy);
  EXPECT_EQ(moved.component(0), "rt-user:");
  // The text grows by 100 characters and may move to a new buffer, so earlier components such as
  // "dir" must follow it.
  moved.concat(std::string(100, 'x'));
  EXPECT_EQ(moved.component(2), "dir");
}

struct JoinCase {
  std::string base;
  std::string other;
  std::string result;
};

class PathJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(PathJoin, Appends) {
  const JoinCase& c = GetParam();
  EXPECT_EQ((Path(c.base) / Path(c.other)).str(), c.result) << c.base << " / " << c.other;
}

// An absolute right side replaces the base, root name included, while a bare root name adds
// nothing. An empty right side only adds a trailing slash. The right side is normalised first:
// "a/../../x" becomes "../x", which removes "root" from "/root" and gives "/x".
INSTANTIATE_TEST_SUITE_P(Cases, PathJoin, ::testing::Values(
    JoinCase{"rt-user:/a", "/x", "/x"},
    JoinCase{"a", "b/../c", "a/c"},
    JoinCase{"a", "", "a/"},
    JoinCase{"a", "rt-user:", "a"},
    JoinCase{"/a", "..", "/"},
    JoinCase{"/a/b", "../../../x", "/x"},
    JoinCase{"/root", "a/../../x", "/x"},
    JoinCase{"", "a", "a"},
    JoinCase{"rt-user:/", "save/a.json", "rt-user:/save/a.json"}));

TEST(Path, JoiningAPathWithItself) {
  Path p("a/b");
  // The operand is the object being changed, so its components must not be read from text that the
  // append has already altered.
  p /= p;
  EXPECT_EQ(p.str(), "a/b/a/b");
}

struct ConcatCase {
  std::string base;
  std::string text;
  std::string result;
};

class PathConcat : public ::testing::TestWithParam<ConcatCase> {};

TEST_P(PathConcat, ExtendsTheLastComponent) {
  const ConcatCase& c = GetParam();
  Path p(c.base);
  p.concat(c.text);
  EXPECT_EQ(p.str(), c.result) << c.base << " + " << c.text;
}

// No separator is put in, so the base's trailing slash decides between "submain.js" and
// "sub/main.js". The joined text is normalised again: "a/b" with "/../c" reads "a/b/../c" and ends
// as "a/c". A NUL in the added text empties the whole path, base included.
INSTANTIATE_TEST_SUITE_P(Cases, PathConcat, ::testing::Values(
    ConcatCase{"pkg/sub", "main.js", "pkg/submain.js"},
    ConcatCase{"pkg/sub/", "main.js", "pkg/sub/main.js"},
    ConcatCase{"a", "", "a"},
    ConcatCase{"a", std::string("b\0c", 3), ""},
    ConcatCase{"rt-user:", "/x", "rt-user:/x"},
    ConcatCase{"main", ".js", "main.js"},
    ConcatCase{"a/b", "/../c", "a/c"}));

struct DecomposeCase {
  std::string text;
  // The table fills these by position and all are strings, so a swapped pair still compiles and
  // shows only as a failing case.
  std::string rootName, rootDirectory, rootPath, relativePath, parent, filename, stem, extension;
};

class PathDecompose : public ::testing::TestWithParam<DecomposeCase> {};

TEST_P(PathDecompose, SplitsLexically) {
  const DecomposeCase& c = GetParam();
  Path p(c.text);
  EXPECT_EQ(p.rootName().str(), c.rootName) << c.text;
  EXPECT_EQ(p.rootDirectory().str(), c.rootDirectory) << c.text;
  EXPECT_EQ(p.rootPath().str(), c.rootPath) << c.text;
  EXPECT_EQ(p.relativePath().str(), c.relativePath) << c.text;
  EXPECT_EQ(p.parentPath().str(), c.parent) << c.text;
  EXPECT_EQ(p.filename().str(), c.filename) << c.text;
  EXPECT_EQ(p.stem().str(), c.stem) << c.text;
  EXPECT_EQ(p.extension().str(), c.extension) << c.text;
}

// The parent of "a/b/" drops just the trailing slash, and a bare root is its own parent. The
// extension starts at the last dot, so "a.b.c" splits into "a.b" and ".c"; a leading dot, as in
// ".profile", starts none, and ".." is all stem.
INSTANTIATE_TEST_SUITE_P(Cases, PathDecompose, ::testing::Values(
    DecomposeCase{"a/b", "", "", "", "a/b", "a", "b", "b", ""},
    DecomposeCase{"/a", "", "/", "/", "a", "/", "a", "a", ""},
    DecomposeCase{"rt-user:/a", "rt-user:", "/", "rt-user:/", "a", "rt-user:/", "a", "a", ""},
    DecomposeCase{"a/b/", "", "", "", "a/b/", "a/b", "", "", ""},
    DecomposeCase{"/", "", "/", "/", "", "/", "", "", ""},
    DecomposeCase{"rt-user:", "rt-user:", "", "rt-user:", "", "rt-user:", "", "", ""},
    DecomposeCase{"rt-user:/", "rt-user:", "/", "rt-user:/", "", "rt-user:/", "", "", ""},
    DecomposeCase{"a", "", "", "", "a", "", "a", "a", ""},
    DecomposeCase{"d/a.b.c", "", "", "", "d/a.b.c", "d", "a.b.c", "a.b", ".c"},
    DecomposeCase{"d/.profile", "", "", "", "d/.profile", "d", ".profile", ".profile", ""},
    DecomposeCase{"d/a.", "", "", "", "d/a.", "d", "a.", "a", "."},
    DecomposeCase{"../..", "", "", "", "../..", "..", "..", "..", ""},
    DecomposeCase{"/x/y/z.png", "", "/", "/", "x/y/z.png", "/x/y", "z.png", "z", ".png"}));

struct RelativeCase {
  std::string path;
  std::string base;
  std::string result;
};

class PathRelative : public ::testing::TestWithParam<RelativeCase> {};

TEST_P(PathRelative, IsLexical) {
  const RelativeCase& c = GetParam();
  EXPECT_EQ(Path(c.path).relativeTo(Path(c.base)).str(), c.result) << c.path << " from " << c.base;
}

// An empty result means no relative path exists, as with different roots or a base such as "../.."
// whose directory names are unknown; "." means the same place. Whole components are compared, so
// "/subway" shares nothing with "/sub". The base's trailing slash is no extra level: from
// "/data/u/" to "/data/x/a" takes one "..", giving "../x/a".
INSTANTIATE_TEST_SUITE_P(Cases, PathRelative, ::testing::Values(
    RelativeCase{"rt-temp:/x/y", "rt-temp:/", "x/y"},
    RelativeCase{"rt-temp:/x/y", "rt-user:/", ""},
    RelativeCase{"/a", "b", ""},
    RelativeCase{"a", "a", "."},
    RelativeCase{"a/b", "a/b/c", ".."},
    RelativeCase{"a/b", "", "a/b"},
    RelativeCase{"/data/u/a.txt", "/data/u/", "a.txt"},
    RelativeCase{"/data/u/", "/data/u", "."},
    RelativeCase{"/data/x/a", "/data/u/", "../x/a"},
    RelativeCase{"rt-assets:/subway/x", "rt-assets:/sub", "../subway/x"},
    RelativeCase{"a", "../..", ""}));

}  // namespace
