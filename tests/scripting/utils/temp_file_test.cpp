/*
 * Checks the generated temporary file names and the files created from them. A name is "tmpfile",
 * 10 time digits, 20 random digits and a counter, so the parts start at offsets 7, 17 and 37; the
 * tests rely on those widths. Creating a file returns an open descriptor, which the caller closes,
 * or a negative errno, and the path is written only on success.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "scripting/utils/temp_file.h"
#include "support/common/temp_dir.h"

namespace {

using vantri_test::TempDir;

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::string& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(TempFileName, HasPrefixDigitsAndDiffersWithinOneSecond) {
  std::string a = make_temp_file_name();
  std::string b = make_temp_file_name();
  EXPECT_NE(a, b);
  for (const std::string& n : {a, b}) {
    ASSERT_EQ(n.compare(0, 7, "tmpfile"), 0) << n;
    // Strictly greater, so that at least one counter digit follows the fixed 37 characters.
    ASSERT_GT(n.size(), 7u + 10 + 20);
    EXPECT_EQ(n.find_first_not_of("0123456789", 7), std::string::npos) << n;
  }
}

// Two children forked from the same state share the time, the counter and any seeded or
// unseeded rand() state; only a kernel-drawn random part tells their names apart.
std::string name_from_child() {
  int fds[2];
  if (pipe(fds) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    std::string n = make_temp_file_name();
    ssize_t w = write(fds[1], n.data(), n.size());
    // _exit ends the child without running the exit handlers or flushing the stdio buffers it
    // inherited from the test process.
    _exit(w == static_cast<ssize_t>(n.size()) ? 0 : 1);
  }
  // The parent's copy of the write end must be closed before reading, or read would never report
  // the end of the data.
  close(fds[1]);
  std::string out;
  char buf[128];
  ssize_t r;
  while ((r = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(r));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

TEST(TempFileName, ForkedProcessesDrawDifferentNames) {
  (void)make_temp_file_name();
  // The parent makes one name beforehand, so state set up on first use already exists, and none
  // between the two forks, so both children inherit the same counter.
  std::string a = name_from_child();
  std::string b = name_from_child();
  ASSERT_GT(a.size(), 37u);
  ASSERT_GT(b.size(), 37u);
  EXPECT_NE(a.substr(17, 20), b.substr(17, 20)) << a << " " << b;
  EXPECT_EQ(a.substr(37), b.substr(37));  // the same counter value in both
}

TEST(TempFileName, DistinctAcrossThreads) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 2000;
  // The outer vector gets its full size up front and each thread appends only to its own element,
  // so no lock is needed. The names are read after all the threads are joined.
  std::vector<std::vector<std::string>> names(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&names, t] {
      for (int i = 0; i < kPerThread; ++i) names[t].push_back(make_temp_file_name());
    });
  }
  for (auto& th : threads) th.join();
  std::set<std::string> all;
  std::set<std::string> counters;
  for (const auto& v : names) {
    for (const auto& n : v) {
      all.insert(n);
      counters.insert(n.substr(37));  // the counter follows tmpfile + 10 + 20 digits
    }
  }
  EXPECT_EQ(all.size(), size_t{kThreads * kPerThread});
  EXPECT_EQ(counters.size(), size_t{kThreads * kPerThread});  // atomic: no counter value twice
}

TEST(TempFileCreate, CreatesPrivateFileInDirectory) {
  TempDir dir;
  std::string path;
  int fd = temp_file_create(dir.path(), ".png", &path);
  ASSERT_GE(fd, 0) << -fd;
  // The 8 added characters are "/tmpfile".
  EXPECT_EQ(path.compare(0, dir.path().size() + 8, dir.path() + "/tmpfile"), 0) << path;
  EXPECT_EQ(path.substr(path.size() - 4), ".png");
  ASSERT_EQ(write(fd, "abc", 3), 3);
  struct stat st {};
  ASSERT_EQ(fstat(fd, &st), 0);
  // Neither group nor others may have any access bit.
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  close(fd);
  EXPECT_EQ(read_file(path), "abc");

  std::string again;
  // A directory given with a trailing slash must not lead to a doubled one in the path.
  int fd2 = temp_file_create(dir.path() + "/", "", &again);
  ASSERT_GE(fd2, 0);
  close(fd2);
  EXPECT_NE(again, path);
  EXPECT_EQ(again.find("//"), std::string::npos);
}

// The candidates a, b and c are a link to a real file, a dangling link and a plain file. All three
// count as taken, so the fourth name is used.
TEST(TempFileCreate, SkipsExistingFilesAndSymlinksWithoutTouchingThem) {
  TempDir dir;
  std::string victim = dir.path() + "/victim";
  { std::ofstream(victim) << "keep"; }
  ASSERT_EQ(symlink(victim.c_str(), (dir.path() + "/a.tmp").c_str()), 0);
  ASSERT_EQ(symlink((dir.path() + "/nowhere").c_str(), (dir.path() + "/b.tmp").c_str()), 0);
  { std::ofstream(dir.path() + "/c.tmp") << "old"; }
  std::vector<std::string> names = {"a", "b", "c", "d"};
  size_t next = 0;
  std::string path;
  // names.at throws if a fifth name is requested, so too many retries fail the test.
  int fd = temp_file_create_named(dir.path(), ".tmp", &path, [&] { return names.at(next++); });
  ASSERT_GE(fd, 0) << -fd;
  ASSERT_EQ(write(fd, "new", 3), 3);
  close(fd);
  EXPECT_EQ(path, dir.path() + "/d.tmp");
  EXPECT_EQ(read_file(victim), "keep");
  EXPECT_EQ(read_file(dir.path() + "/c.tmp"), "old");
  struct stat st {};
  EXPECT_NE(lstat((dir.path() + "/nowhere").c_str(), &st), 0);  // dangling link not followed
}

TEST(TempFileCreate, FailuresAreReportedAsNegativeErrno) {
  TempDir dir;
  std::string path = "unchanged";
  EXPECT_EQ(temp_file_create("", ".png", &path), -EINVAL);
  EXPECT_EQ(temp_file_create(dir.path(), "/../x", &path), -EINVAL);
  EXPECT_EQ(temp_file_create(dir.path() + "/missing", ".png", &path), -ENOENT);
  // A slash is refused in a generated name as well as in the suffix, which keeps the file inside
  // the given directory.
  EXPECT_EQ(temp_file_create_named(dir.path(), "", &path, [] { return std::string("../x"); }), -EINVAL);
  { std::ofstream(dir.path() + "/same") << ""; }
  // The generator repeats a name that is taken, so the retries have to be bounded and end with
  // -EEXIST.
  EXPECT_EQ(temp_file_create_named(dir.path(), "", &path, [] { return std::string("same"); }),
            -EEXIST);
  EXPECT_EQ(path, "unchanged");
}

}  // namespace
