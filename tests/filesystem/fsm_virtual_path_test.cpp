// The virtual paths of the file-system manager: mapping for reading and writing (with the
// confinement of the results), the way back to a virtual path, and new temporary files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "filesystem/fsm_fixture.h"
#include "filesystem/fsm_virtual_path.h"

using vantri_test::FsmTest;

namespace {

struct MapCase {
  std::string text;
  std::string read;  // the mapped path, or "!" for error 1
  std::string write;
};

TEST_F(FsmTest, ScriptPathsMapUnderTheirMountsAndStayInside) {
  ASSERT_EQ(symlink(at("pkg").c_str(), at("user/pkg-link").c_str()), 0);
  const MapCase cases[] = {
      {"rt-user:/", at("user/"), at("user/")},
      {"rt-user:/save/s.bin", at("user/save/s.bin"), at("user/save/s.bin")},
      {"rt-temp:/a/../b", at("temp/b"), at("temp/b")},
      {"rt-temp:/../x", "!", "!"},                                      // beside the directory
      {"rt-user:/../pkg/ten.txt", at("pkg/ten.txt"), "!"},              // into another mounted bundle
      {"rt-user:/pkg-link/ten.txt", at("user/pkg-link/ten.txt"), "!"},  // a link out of the user root
      {"rt-assets:/data/ten.txt", at("app.zip/assets/data/ten.txt"), "!"},
      {"rt-assets:/../x", "!", "!"},
      {"RT-USER:/top.txt", "RT-USER:/top.txt", "!"},                 // capitals: a plain path
      {"rt-user:top.txt", "rt-user:top.txt", "!"},                   // no slash: a plain path
      {"ten.txt", "ten.txt", "!"},                                   // relative: no place to write
      {at("user/top.txt"), at("user/top.txt"), at("user/top.txt")},  // what saveFileSync returns
      {at("pkg/ten.txt"), at("pkg/ten.txt"), "!"},
      {"/etc/passwd", "!", "!"},
      {"", "!", "!"},
      {"rt-user:/a\x01"
       "b",
       "", ""},  // names nothing, no error
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.text);
    int error = 0;
    Path read = _get_read_path(c.text, *fsm, &error);
    EXPECT_EQ(error != 0 ? std::string("!") : read.str(), c.read);
    if (error != 0) {
      EXPECT_TRUE(read.empty());
    }
    error = 0;
    Path write = _get_write_path(c.text, *fsm, &error);
    EXPECT_EQ(error != 0 ? std::string("!") : write.str(), c.write);
  }
  int error = 0;
  EXPECT_EQ(_get_path("a/./b", &error).str(), "a/b");
  EXPECT_EQ(error, 0);
  _get_path("", &error);
  EXPECT_EQ(error, 1);
}

TEST_F(FsmTest, RealPathsGoBackUnderTheirMountPrefix) {
  struct Case {
    std::string real;
    std::string shown;
  } cases[] = {
      {at("user/save/s.bin"), "rt-user:/save/s.bin"},
      {at("user/"), "rt-user:/"},
      {at("user"), at("user")},  // the directory's text without its separator
      {at("temp/t.png"), "rt-temp:/t.png"},
      {at("pkg/dir/a.txt"), "dir/a.txt"},  // the package is mounted without a prefix
      {at("elsewhere/x"), at("elsewhere/x")},
  };
  for (const Case& c : cases) EXPECT_EQ(_to_virtual_path(c.real, *fsm).str(), c.shown) << c.real;
}

TEST_F(FsmTest, NewTemporaryFilesAreFreshAndUnpredictable) {
  Path a = _new_temp_file_path(*fsm);
  Path b = _new_temp_file_path(*fsm);
  ASSERT_FALSE(a.empty());
  ASSERT_NE(a, b);
  EXPECT_EQ(a.parentPath().str() + "/", at("temp/"));
  EXPECT_EQ(a.filename().str().rfind("tmpfile", 0), 0u);
  EXPECT_GT(a.filename().str().size(), 30u) << "time, 20 random digits and a counter";
  struct stat st;
  ASSERT_EQ(lstat(a.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);
  // With an extension the file made is the one named with it.
  Path png = _new_temp_file_path(*fsm, ".png");
  ASSERT_FALSE(png.empty());
  EXPECT_EQ(png.extension().str(), ".png");
  ASSERT_EQ(lstat(png.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

}  // namespace
