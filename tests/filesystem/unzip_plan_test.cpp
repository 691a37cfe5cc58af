// The names an unzip takes from an archive's records, judged before anything touches the disk:
// what they fold to, what is refused, and the directories of the plan, parents first.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "filesystem/UnzipPlan.h"

using vantri::filesystem::UnzipPlan;

namespace {

// Each accepted row is compared as one joined string: "a/./b//../c.txt" drops the dot and the
// empty part, lets ".." take back "b", and leaves "a|c.txt". The directory flag is checked only
// for accepted names.
TEST(UnzipPlanTest, NamesFoldBelowTheTargetOrAreRefused) {
  struct Case {
    std::string stored;
    const char* names;  // joined with '|', or null when refused
    bool directory;
  } cases[] = {
      {"a.txt", "a.txt", false},
      {"a/b/c.txt", "a|b|c.txt", false},
      {"a/./b//../c.txt", "a|c.txt", false},
      {"d/", "d", true},
      {"./", "", true},
      {"a/..", nullptr, false},  // a file that is the target itself
      {"..", nullptr, false},
      {"a/../..", nullptr, false},
      {"/etc/passwd", nullptr, false},
      {"\\evil", nullptr, false},
      {"a\\..\\b", nullptr, false},
      {"C:\\x", nullptr, false},
      {"z:x", nullptr, false},
      {std::string("a\0b", 3), nullptr, false},
      {"tab\there", nullptr, false},
      {"new\nline", nullptr, false},
      {"", nullptr, false},
      {"caf\xc3\xa9.txt", "caf\xc3\xa9.txt", false},  // UTF-8 names are names
      {"ab:c.txt", "ab:c.txt", false},                // a colon later on is an ordinary byte
      {std::string(255, 'n'), "", false},
      {std::string(256, 'n'), nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::vector<std::string> names;
    bool directory = false;
    // A null result means the name was accepted; otherwise it is the reason for the refusal, and
    // the outputs are not looked at.
    const char* wrong = UnzipPlan::entryNames(c.stored, &names, &directory);
    if (c.names == nullptr) {
      EXPECT_NE(wrong, nullptr);
      continue;
    }
    ASSERT_EQ(wrong, nullptr);
    std::string joined;
    for (const std::string& n : names) joined += (joined.empty() ? "" : "|") + n;
    // The longest accepted name has only an empty placeholder in the table, so it is compared with
    // its own stored text; one byte more is refused.
    if (c.stored.size() == 255) {
      EXPECT_EQ(joined, c.stored);
    } else {
      EXPECT_EQ(joined, c.names);
    }
    EXPECT_EQ(directory, c.directory);
  }
}

// Builds a deflated record (method 8). The mode goes into the upper 16 bits of the external
// attributes, where Unix archivers keep it; the default 0 gives no file type, so only a trailing
// slash marks a directory.
ZipRecord record(const std::string& name, uint64_t size = 1, unsigned mode = 0) {
  ZipRecord r;
  r.name = name;
  r.size = size;
  r.method = 8;
  r.externalAttributes = mode << 16;
  return r;
}

// The first record already implies "x/" and "x/y/", so the later "x/" record must add nothing, and
// "m/" exists only because "m/n/" needs it.
TEST(UnzipPlanTest, DirectoriesComeOnceParentsFirstAndFilesKeepTheArchivesOrder) {
  UnzipPlan plan;
  std::string why;
  ASSERT_EQ(plan.build({record("x/y/z.txt", 3), record("a.txt", 4), record("x/", 0), record("x/y/w/", 0),
                        record("x/q.txt", 5, S_IFREG | 0644), record("m/n/", 0, S_IFDIR | 0755)},
                       &why),
            0)
      << why;
  std::vector<std::string> dirs;
  // Entry 0 is the unzip target itself and has no names, so the listing starts at 1.
  for (size_t d = 1; d < plan.directories.size(); ++d) {
    std::string joined;
    for (const std::string& n : plan.namesOf(d)) joined += n + "/";
    dirs.push_back(joined);
    // A parent's smaller index lets directories be made in plain list order.
    EXPECT_LT(plan.directories[d].parent, d);
  }
  EXPECT_EQ(dirs, (std::vector<std::string>{"x/", "x/y/", "x/y/w/", "m/", "m/n/"}));
  ASSERT_EQ(plan.files.size(), 3u);
  EXPECT_EQ(plan.files[0].name, "z.txt");
  EXPECT_EQ(plan.namesOf(plan.files[0].directory), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(plan.files[1].directory, 0u);
  EXPECT_EQ(plan.files[2].name, "q.txt");
  // 3 + 4 + 5 from the three files; the directory records add 0.
  EXPECT_EQ(plan.bytes, 12u);
}

TEST(UnzipPlanTest, RecordsThatCannotBeWrittenSafelyRefuseTheWholePlan) {
  auto encrypted = record("e.txt");
  // Bit 0 of a ZIP record's flags marks it as encrypted.
  encrypted.flags = 1;
  auto bzip2 = record("b.txt");
  bzip2.method = 12;
  // Two such sizes added in 64 bits would wrap round to UINT64_MAX - 3, so the sum has to stop at
  // the maximum instead.
  auto huge = record("h2.bin", UINT64_MAX - 1);
  struct Case {
    std::vector<ZipRecord> records;
    const char* why;  // a part of the reason, or null when the plan holds
  } cases[] = {
      {{record("ok.txt"), record("ln", 5, S_IFLNK | 0777)}, "a symbolic link"},
      {{record("dev", 0, S_IFCHR | 0600)}, "a special file"},
      {{record("sock", 0, S_IFSOCK | 0600)}, "a special file"},
      {{encrypted}, "an encrypted file"},
      {{bzip2}, "an unknown compression"},
      {{record("same.txt"), record("./same.txt")}, "a second file of the same name"},
      {{record("f"), record("f/g")}, "a directory where another record puts a file"},
      {{record("f/g"), record("f")}, "a file where another record puts a directory"},
      {{record("f/"), record("f")}, "a file where another record puts a directory"},
      {{record("d/"), record("d/"), record("./d/")}, nullptr},  // a directory listed twice is one
      {{record("h1.bin", UINT64_MAX - 1), huge}, nullptr},      // the total saturates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why == nullptr ? "holds" : c.why);
    UnzipPlan plan;
    std::string why;
    int r = plan.build(c.records, &why);
    if (c.why == nullptr) {
      EXPECT_EQ(r, 0) << why;
      continue;
    }
    EXPECT_EQ(r, -1);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    // A refusal leaves just the target's own entry, even when an earlier record such as "ok.txt"
    // was acceptable.
    EXPECT_TRUE(plan.files.empty());
    EXPECT_EQ(plan.directories.size(), 1u);
  }
  // The table shows only that the two huge records are accepted; their total is checked here.
  UnzipPlan plan;
  std::string why;
  ASSERT_EQ(plan.build({record("h1.bin", UINT64_MAX - 1), huge}, &why), 0);
  EXPECT_EQ(plan.bytes, UINT64_MAX);
}

}  // namespace
