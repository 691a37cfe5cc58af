/*
 * Checks whether a path counts as inside a root directory once symbolic links are followed and
 * ".." is folded. The fixture builds a tree with links for each test, and a table plus a few
 * direct calls judge paths against it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/path/PathContainment.h"
#include "runtime/runtime_fixtures.h"

namespace {

using vantri_test::writeFile;

class PathContainment : public vantri_test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_EQ(mkdir(at("root").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(at("root/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(at("rootling").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(at("outside").c_str(), 0755), 0);
    writeFile(at("root/sub/f"), "f");
    writeFile(at("outside/secret"), "s");
    ASSERT_EQ(symlink(at("outside").c_str(), at("root/out-link").c_str()), 0);
    ASSERT_EQ(symlink(at("outside/secret").c_str(), at("root/secret-link").c_str()), 0);
    ASSERT_EQ(symlink("sub", at("root/in-link").c_str()), 0);
    // The target is never created, so this link must be judged by where it points, not by whether
    // that place exists.
    ASSERT_EQ(symlink(at("outside/not-yet").c_str(), at("root/dangling").c_str()), 0);
    ASSERT_EQ(symlink(at("root").c_str(), at("root-alias").c_str()), 0);
  }
  // The join folds ".." before the check: "a/../../x" becomes "../x" and lands beside the root,
  // while "../root/sub/f" climbs out and comes back in.
  bool inside(const std::string& rel) const { return path_is_inside(Path(at("root")), Path(at("root")) / Path(rel)); }
};

struct Case {
  const char* relative;
  bool inside;
};

// PathContainment is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PathContainmentCases : public PathContainment, public ::testing::WithParamInterface<Case> {};

TEST_P(PathContainmentCases, JudgesTheRealPathByComponents) {
  EXPECT_EQ(inside(GetParam().relative), GetParam().inside) << GetParam().relative;
}

// Names that do not exist yet are judged by the part that does: sub/not-yet/deeper is inside,
// out-link/new-file is outside.
INSTANTIATE_TEST_SUITE_P(Table, PathContainmentCases, ::testing::Values(
    Case{"sub/f", true},
    Case{"sub/not-yet/deeper", true},
    Case{"", true},
    Case{"in-link/f", true},
    Case{"a/../../x", false},
    Case{"../rootling/x", false},
    Case{"../root/sub/f", true},
    Case{"out-link/secret", false},
    Case{"out-link/new-file", false},
    Case{"secret-link", false},
    Case{"dangling", false},
    Case{"sub/f/below-a-file", true}));

TEST_F(PathContainment, SiblingSharingANamePrefixIsOutside) {
  EXPECT_FALSE(path_is_inside(Path(at("root")), Path(at("rootling/x"))));
  // "/data/rootling" begins with the text "/data/root", so a plain prefix test would wrongly
  // accept it.
  EXPECT_FALSE(path_lies_within(Path("/data/root"), Path("/data/rootling")));
  EXPECT_TRUE(path_lies_within(Path("/data/root/"), Path("/data/root")));
}

TEST_F(PathContainment, ARootReachedThroughALinkIsResolvedToo) {
  EXPECT_TRUE(path_is_inside(Path(at("root-alias")), Path(at("root/sub/f"))));
  EXPECT_TRUE(path_is_inside(Path(at("root")), Path(at("root-alias/sub/f"))));
  EXPECT_FALSE(path_is_inside(Path(at("root-alias")), Path(at("outside/secret"))));
}

TEST_F(PathContainment, OnlyPlainAbsolutePathsCanBeInside) {
  EXPECT_FALSE(path_is_inside(Path(at("root")), Path("sub/f")));
  EXPECT_FALSE(path_is_inside(Path(at("root")), Path("rt-user:/x")));
  EXPECT_FALSE(path_is_inside(Path(at("root")), Path()));
  EXPECT_FALSE(path_is_inside(Path("relative"), Path(at("root"))));
  // The exact match also needs the temp directory's own path to hold no links.
  EXPECT_EQ(path_resolve_real(Path(at("root-alias/sub/f"))).str(), at("root/sub/f"));
}

}  // namespace
