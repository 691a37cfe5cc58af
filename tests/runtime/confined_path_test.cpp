// The link-safe file layer: paths opened below a trusted root without following any link, the
// replacement of a file by one written beside it, link-safe walks, copies and removals of trees,
// and the whole writes and copies on descriptors (synchronous and on the work pool).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/file/ConfinedPath.h"
#include "runtime/file/ConfinedTree.h"
#include "runtime/file/FileDescriptorIO.h"
#include "runtime/file/FileReplacement.h"
#include "runtime/file/FileStat.h"
#include "runtime/file/StagingDirectory.h"
#include "runtime/runtime_fixtures.h"

namespace {

using FileSystem::ConfinedPath;
using vantri_test::exists;
using vantri_test::isLink;
using vantri_test::readFile;
using vantri_test::writeFile;

// Cuts a slash-separated path into the names that `ConfinedPath::open` takes. Empty pieces are
// dropped, so "dir//a" gives {"dir", "a"} and "" gives no names at all, which the table of opens
// below relies on for its root case. The `<=` in the loop admits a start equal to the size;
// setting `end` to the size then moves `start` one past it, and that ends the loop.
std::vector<std::string> split(const std::string& rel) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= rel.size()) {
    size_t end = rel.find('/', start);
    if (end == std::string::npos) end = rel.size();
    if (end > start) names.push_back(rel.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// ROOT/root is the trusted root; ROOT/outside stands for everything a link may lead to.
class ConfinedPathTest : public vantri_test::TempDirTest {
 protected:
  // The base SetUp runs before any path is built with `at()`. The link targets are absolute, so a
  // link that is moved or copied elsewhere in the tree still leads to the same place, and a test
  // can tell a kept link from a followed one.
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_TRUE(vantri_test::makeDirs(at("root/dir/sub")));
    ASSERT_TRUE(vantri_test::makeDirs(at("outside/inner")));
    writeFile(at("root/file.txt"), "12345");
    writeFile(at("root/dir/a.txt"), "a");
    writeFile(at("outside/secret.txt"), "secret");
    ASSERT_EQ(symlink(at("outside").c_str(), at("root/linkdir").c_str()), 0);
    ASSERT_EQ(symlink(at("outside/secret.txt").c_str(), at("root/linkfile").c_str()), 0);
    ASSERT_EQ(symlink(at("root/dir").c_str(), at("root/inlink").c_str()), 0);  // inside, still a link
  }
  // Opens `rel` below ROOT/root and returns 0 or a negative errno. With `create`, missing
  // directories on the way are made, but not the last name.
  int open(ConfinedPath* p, const std::string& rel, bool create = false) {
    return p->open(Path(at("root")), split(rel), create);
  }
  // The outside tree is exactly as SetUp made it.
  void expectOutsideUntouched() {
    // The content check catches writes through a link, and the listing catches entries added or
    // removed. The walk starts at a confined entry, so the temporary directory serves as root and
    // "outside" as the name below it. Directories are reported with a trailing slash, and the
    // names are sorted because the order of siblings is not relied on.
    EXPECT_EQ(readFile(at("outside/secret.txt")), "secret");
    std::vector<std::string> names;
    FileSystem::ConfinedPath outside;
    ASSERT_EQ(outside.open(Path(dir), {"outside"}, false), 0);
    FileSystem::confined_walk(outside, [&](const FileSystem::ConfinedEntry& e) {
      names.push_back(e.relative);
      return true;
    });
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"inner/", "secret.txt"}));
  }
};

TEST_F(ConfinedPathTest, NamesAreTakenByComponentsBelowTheRoot) {
  std::vector<std::string> names;
  // Trailing slashes make no difference on either side. The output is replaced rather than
  // appended to: the next call, with equal paths, succeeds and leaves the vector empty although it
  // held c and d.
  EXPECT_TRUE(FileSystem::confined_names(Path("/a/b/"), Path("/a/b/c/d/"), &names));
  EXPECT_EQ(names, (std::vector<std::string>{"c", "d"}));
  EXPECT_TRUE(FileSystem::confined_names(Path("/a/b"), Path("/a/b"), &names));
  EXPECT_TRUE(names.empty());
  // "/a/b" is a string prefix of "/a/bc/d" but not a parent of it, so comparing characters alone
  // would wrongly accept it. A relative path is not below an absolute root either.
  EXPECT_FALSE(FileSystem::confined_names(Path("/a/b"), Path("/a/bc/d"), &names));
  EXPECT_FALSE(FileSystem::confined_names(Path("/a/b"), Path("a/b/c"), &names));
}

TEST_F(ConfinedPathTest, EveryNameOnTheWayIsOpenedWithoutFollowingALink) {
  struct Case {
    const char* rel;
    bool create;
    int result;
  } cases[] = {
      {"file.txt", false, 0},
      {"dir/a.txt", false, 0},
      {"dir/new.txt", false, 0},  // the last name need not exist
      {"dir/sub/x/y", false, -ENOENT},
      {"dir/sub/x/y", true, 0},  // made on the way
      // A link where a directory is needed is refused as not being one.
      {"linkdir/secret.txt", false, -ENOTDIR},
      {"linkdir/made/x", true, -ENOTDIR},
      {"inlink/a.txt", false, -ENOTDIR},  // even a link that stays inside
      {"file.txt/x", false, -ENOTDIR},
      {"", false, -EPERM},  // the root itself is no entry below it
  };
  // Row order matters for "dir/sub/x/y": the refusal without `create` has to run before the row
  // that makes x, since afterwards the same open would find its parent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rel);
    ConfinedPath p;
    EXPECT_EQ(open(&p, c.rel, c.create), c.result);
    EXPECT_EQ(p.isOpen(), c.result == 0);
  }
  // Only the parent x was made on the way. For "linkdir/made/x" the refusal has to come at
  // linkdir, before "made" is created behind the link.
  EXPECT_TRUE(exists(at("root/dir/sub/x")));
  EXPECT_FALSE(exists(at("outside/made")));
  ConfinedPath bad;
  // These names skip `split`, which would turn "a/b" into two valid names. Each name must be one
  // plain component, because ".." would climb out and an embedded slash would let the kernel
  // resolve several steps at once.
  EXPECT_EQ(bad.open(Path(at("root")), {"dir", ".."}, false), -EINVAL);
  EXPECT_EQ(bad.open(Path(at("root")), {"a/b"}, false), -EINVAL);
  expectOutsideUntouched();
}

TEST_F(ConfinedPathTest, TheLastNameIsNeverFollowed) {
  ConfinedPath link;
  ASSERT_EQ(open(&link, "linkfile"), 0);
  struct stat st;
  ASSERT_EQ(link.lstat(&st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // Following the link here would open the outside file, and O_TRUNC would empty it, so both opens
  // must fail with -ELOOP. The check on the outside tree at the end confirms that neither had an
  // effect.
  EXPECT_EQ(link.openFile(O_WRONLY | O_APPEND), -ELOOP);
  EXPECT_EQ(link.openFile(O_WRONLY | O_CREAT | O_TRUNC), -ELOOP);
  EXPECT_EQ(link.makeDirectory(), -EEXIST);
  EXPECT_EQ(link.removeEntry(false), 0);  // the link goes, not what it pointed to
  EXPECT_FALSE(exists(at("root/linkfile")));

  ConfinedPath fifo;
  ASSERT_EQ(mkfifo(at("root/fifo").c_str(), 0600), 0);
  ASSERT_EQ(open(&fifo, "fifo"), 0);
  // An ordinary blocking open of a FIFO for writing waits until a reader appears, and this test
  // has none, so the refusal must come without waiting.
  EXPECT_EQ(fifo.openFile(O_WRONLY), -EINVAL) << "a special file is never opened";
  ConfinedPath d;
  ASSERT_EQ(open(&d, "dir"), 0);
  EXPECT_EQ(d.openFile(O_RDONLY), -EINVAL);
  // With `false`, a directory is refused instead of being removed, unlike the link above, which is
  // removed even though a directory may not be.
  EXPECT_EQ(d.removeEntry(false), -EISDIR);

  ConfinedPath file;
  ASSERT_EQ(open(&file, "file.txt"), 0);
  int fd = file.openFile(O_RDONLY);
  ASSERT_GE(fd, 0);
  // The caller gets a descriptor in blocking mode that is closed on exec, whatever flags were used
  // while opening it.
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  close(fd);
  expectOutsideUntouched();
}

TEST_F(ConfinedPathTest, RenameRefusesAnExistingTargetUnlessAskedAndMovesLinksAsLinks) {
  ConfinedPath a, b, link, moved;
  ASSERT_EQ(open(&a, "file.txt"), 0);
  ASSERT_EQ(open(&b, "dir/a.txt"), 0);
  // The refused rename must leave both files as they were. Only the second call, which allows
  // replacement, puts "12345" over "a".
  EXPECT_EQ(FileSystem::confined_rename(a, b, false), -EEXIST);
  EXPECT_EQ(readFile(at("root/dir/a.txt")), "a");
  EXPECT_EQ(FileSystem::confined_rename(a, b, true), 0);
  EXPECT_EQ(readFile(at("root/dir/a.txt")), "12345");
  ASSERT_EQ(open(&link, "linkdir"), 0);
  ASSERT_EQ(open(&moved, "dir/linkdir"), 0);
  EXPECT_EQ(FileSystem::confined_rename(link, moved, false), 0);
  EXPECT_TRUE(isLink(at("root/dir/linkdir")));
  expectOutsideUntouched();
}

TEST_F(ConfinedPathTest, AReplacementLeavesTheOldFileUntilItIsCommitted) {
  {
    ConfinedPath target;
    ASSERT_EQ(open(&target, "file.txt"), 0);
    FileSystem::FileReplacement next;
    // `begin` takes over the target path by move, so each replacement needs a freshly opened
    // ConfinedPath.
    ASSERT_EQ(next.begin(std::move(target)), 0);
    int error = 0;
    // The arguments after the data are the length and the file offset. All 3 bytes reach the new
    // file, while the target still reads "12345" because nothing has been committed.
    EXPECT_EQ(FileSystem::fd_write_all(next.fd(), "new", 3, 0, &error), 3u);
    EXPECT_EQ(readFile(at("root/file.txt")), "12345");
    // Given up (by destruction): the new file goes, the old one stays.
  }
  EXPECT_EQ(readFile(at("root/file.txt")), "12345");
  // Nothing is left beside it, nor in the root's staging directory, where it was written.
  std::vector<std::string> left;
  ConfinedPath rootDir;
  ASSERT_EQ(rootDir.open(Path(dir), {"root"}, false), 0);
  FileSystem::confined_walk(rootDir, [&](const FileSystem::ConfinedEntry& e) {
    // Only the exact path of the staging directory is excused. A file left inside it has a longer
    // relative path and would be collected.
    if (e.relative[0] == '.' && e.relative != std::string(FileSystem::kStagingDirectory) + "/") {
      left.push_back(e.relative);
    }
    return true;
  });
  EXPECT_TRUE(left.empty());

  // `replaced` is the size of the regular file that was displaced: 5 for file.txt, whose "12345"
  // survived the abandoned replacement above. It is 0 for a new name, for a link and for a refused
  // commit.
  struct Case {
    const char* target;
    bool replace;
    int result;
    uint64_t replaced;
    const char* content;  // of the target afterwards
  } cases[] = {
      {"file.txt", true, 0, 5, "new"},       {"dir/fresh.txt", true, 0, 0, "new"},
      {"linkfile", true, 0, 0, "new"},  // the link is replaced, never written through
      {"dir/a.txt", false, -EEXIST, 0, "a"}, {"dir", true, -EISDIR, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    ConfinedPath target;
    ASSERT_EQ(open(&target, c.target), 0);
    FileSystem::FileReplacement next;
    // `begin` succeeds even for a target that cannot be replaced, such as a directory or an
    // existing file without `replace`. The refusal comes from `commit`.
    ASSERT_EQ(next.begin(std::move(target)), 0);
    int error = 0;
    FileSystem::fd_write_all(next.fd(), "new", 3, 0, &error);
    // Starting at 99 shows that `commit` sets the value itself, also when it fails and reports 0.
    uint64_t replaced = 99;
    EXPECT_EQ(next.commit(&replaced, c.replace), c.result);
    EXPECT_EQ(replaced, c.replaced);
    if (c.content != nullptr) {
      EXPECT_EQ(readFile(at(std::string("root/") + c.target)), c.content);
    }
  }
  EXPECT_FALSE(isLink(at("root/linkfile")));
  expectOutsideUntouched();
}

TEST_F(ConfinedPathTest, WalksCopiesAndRemovalsNeverEnterALink) {
  ConfinedPath root;
  ASSERT_EQ(root.open(Path(dir), {"root"}, false), 0);
  std::vector<std::string> seen;
  ASSERT_EQ(FileSystem::confined_walk(root,
                                      [&](const FileSystem::ConfinedEntry& e) {
                                        // Each entry becomes "path:kind:size", where kind 1 is a
                                        // file, 2 a directory and 3 a link. Directories and links
                                        // report size 0, so "dir/a.txt:1:1" is a file of one byte.
                                        seen.push_back(e.relative + ":" + std::to_string(e.kind) + ":" +
                                                       std::to_string(e.size));
                                        return true;
                                      }),
            0);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"dir/:2:0", "dir/a.txt:1:1", "dir/sub/:2:0", "file.txt:1:5", "inlink:3:0",
                                            "linkdir:3:0", "linkfile:3:0"}));
  // Each directory comes before what it holds; the visitor can stop the walk.
  int visits = 0;
  // The visitor returns true on the first entry and false on the second. Stopping early is not an
  // error, so the walk still returns 0.
  EXPECT_EQ(FileSystem::confined_walk(root, [&](const FileSystem::ConfinedEntry&) { return ++visits < 2; }), 0);
  EXPECT_EQ(visits, 2);

  ConfinedPath from, to;
  ASSERT_EQ(root.open(Path(dir), {"root"}, false), 0);
  ASSERT_EQ(from.open(Path(dir), {"root"}, false), 0);
  ASSERT_EQ(to.open(Path(dir), {"copy"}, false), 0);
  FileSystem::ConfinedTreeResult copied = FileSystem::confined_copy_tree(from, to);
  EXPECT_EQ(copied.error, 0);
  // 5 bytes of file.txt and 1 of dir/a.txt; recreated links add nothing. The removal below counts
  // the same 6.
  EXPECT_EQ(copied.bytes, 6u);
  EXPECT_EQ(readFile(at("copy/dir/a.txt")), "a");
  EXPECT_TRUE(isLink(at("copy/linkdir")));
  EXPECT_EQ(FileSystem::confined_copy_tree(from, to).error, -EEXIST) << "the target must not exist";

  FileSystem::ConfinedTreeResult removed = FileSystem::confined_remove_tree(from);
  EXPECT_EQ(removed.error, 0);
  EXPECT_EQ(removed.bytes, 6u) << "links free nothing";
  EXPECT_FALSE(exists(at("root")));
  expectOutsideUntouched();
}

TEST_F(ConfinedPathTest, DescriptorWritesAndCopiesRunWholeOnThePoolAndStopWhenCancelled) {
  std::string big(9u << 20, 'x');  // more than one call's share
  // Marks the start of each 4096-byte block with a letter that moves on from block to block, so a
  // chunk written at the wrong offset shows up in the comparison, which a buffer of equal bytes
  // could hide.
  for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>('a' + (i / 4096) % 26);
  int out = ::open(at("out.bin").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(out, 0);
  struct Seen {
    uint64_t bytes = 0;
    // 1 is neither success (0) nor a negative error, so a callback that never ran cannot pass for
    // either.
    int status = 1;
  } seen;
  auto done = [](void* self, uint64_t bytes, int status) {
    auto* s = static_cast<Seen*>(self);
    s->bytes = bytes;
    s->status = status;
  };
  ASSERT_NE(FileSystem::fdWriteAsync(&loop, out, big.data(), big.size(), 0, &seen, done), nullptr);
  uv_run(&loop, UV_RUN_DEFAULT);
  EXPECT_EQ(seen.status, 0);
  EXPECT_EQ(seen.bytes, big.size());
  EXPECT_EQ(readFile(at("out.bin")), big);

  int copy = ::open(at("copy.bin").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // The destination descriptor comes before the source: this reads `out` and writes `copy`.
  ASSERT_NE(FileSystem::fdCopyAsync(&loop, copy, out, big.size(), &seen, done), nullptr);
  uv_run(&loop, UV_RUN_DEFAULT);
  EXPECT_EQ(seen.bytes, big.size());
  EXPECT_EQ(readFile(at("copy.bin")), big);
  // A source shorter than asked ends early.
  seen = Seen();
  // The source holds 9437184 bytes and 9437185 are asked for, so the copy runs out of input one
  // byte early and reports -EIO instead of a short success.
  ASSERT_NE(FileSystem::fdCopyAsync(&loop, copy, out, big.size() + 1, &seen, done), nullptr);
  uv_run(&loop, UV_RUN_DEFAULT);
  EXPECT_EQ(seen.status, -EIO);

  {
    // The blocker keeps the pool busy so that the write is still queued when it is cancelled; a
    // write already running could have moved bytes. After the release the loop still delivers the
    // callback, with UV_ECANCELED and 0 bytes.
    vantri_test::PoolBlocker blocker(&loop);
    FileSystem::Request* r = FileSystem::fdWriteAsync(&loop, out, big.data(), big.size(), 0, &seen, done);
    ASSERT_NE(r, nullptr);
    r->cancel();
    blocker.release();
    uv_run(&loop, UV_RUN_DEFAULT);
  }
  EXPECT_EQ(seen.status, UV_ECANCELED);
  EXPECT_EQ(seen.bytes, 0u);
  // The descriptors are closed only after the last `uv_run` that uses them, because the requests
  // work on these numbers until they finish.
  close(copy);
  close(out);

  int64_t ran = 0;
  // The callable's return value reaches the callback as its result; `ran` changes from 0 to 42
  // only if both have run.
  ASSERT_NE(FileSystem::workAsync(
                &loop, [] { return int64_t{42}; }, &ran,
                [](void* self, int64_t result) { *static_cast<int64_t*>(self) = result; }),
            nullptr);
  uv_run(&loop, UV_RUN_DEFAULT);
  EXPECT_EQ(ran, 42);
}

}  // namespace
