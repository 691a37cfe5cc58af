/*
 * Checks the bundle that serves files from a real directory: what it refuses to open, how it
 * stats, reads and walks, and that the escaping paths and symbolic links tried here do not lead
 * out of its root. A fixture builds a small tree with a root, neighbours beside it and links to
 * them, and mounts the root under the rt-user:/ prefix. Synchronous reads hand back a byte count
 * at once, while asynchronous ones return a handle and need uv_run on the fixture's loop before
 * their callback arrives. A refused read gives 0 or a null handle.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <thread>

#include "runtime/bundle/AssetsBundleDirectory.h"
#include "runtime/assets_read_result.h"
#include "runtime/runtime_fixtures.h"

namespace {

using vantri_test::onRead;
using vantri_test::ReadResult;
using vantri_test::writeFile;

class DirectoryBundle : public vantri_test::TempDirTest {
 protected:
  // The base goes first because at() and loop come from it. Parents are made before children, as
  // mkdir creates one level only.
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_EQ(mkdir(at("root").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(at("root/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(at("root/sub/inner").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(at("root/empty").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(at("outside").c_str(), 0755), 0);
    writeFile(at("root/ten.bin"), "0123456789");
    writeFile(at("root/sub/a.txt"), "alpha");
    writeFile(at("root/sub/inner/b.txt"), "beta");
    writeFile(at("outside/secret"), "secret");
    // The name begins with the same text as the root's, yet the file lies beside it. A check that
    // compares paths as plain text would take it for something inside.
    writeFile(at("rootling"), "sibling");
    // Both links sit inside the root and point out of it, one at a folder and one at a file.
    ASSERT_EQ(symlink(at("outside").c_str(), at("root/out-dir").c_str()), 0);
    ASSERT_EQ(symlink(at("outside/secret").c_str(), at("root/out-file").c_str()), 0);
    bundle.reset(AssetsBundleDirectory::create(&loop, Path(at("root")), Path("rt-user:/"), true));
    ASSERT_NE(bundle, nullptr);
  }
  void TearDown() override {
    // The bundle was created with the fixture's loop and directory, so it goes before the base
    // takes those down.
    bundle.reset();
    TempDirTest::TearDown();
  }
  // Collects the paths a walk reports. The answer function returns the raw number of a WALK_TYPE,
  // and without one each visit answers 0, which lets the walk go on.
  std::vector<std::string> walk(const Path& dir, bool recursive,
                                std::function<uint8_t(const std::string&)> answer = nullptr, bool* result = nullptr) {
    std::vector<std::string> seen;
    AssetsBundle::Visitor v = [&](const Path& p) {
      seen.push_back(p.str());
      return static_cast<AssetsBundle::WALK_TYPE>(answer ? answer(p.str()) : 0);
    };
    bool r = recursive ? bundle->walkRecursive(dir, v) : bundle->walk(dir, v);
    if (result != nullptr) *result = r;
    // A file system lists entries in no fixed order, so sorting makes the result comparable. A
    // test that cares about the order of visits has to call the bundle itself.
    std::sort(seen.begin(), seen.end());
    return seen;
  }

  std::unique_ptr<AssetsBundle> bundle;
};

TEST_F(DirectoryBundle, CreateRefusesWhatIsNoDirectoryAndTheFileSystemRoot) {
  EXPECT_EQ(AssetsBundleDirectory::create(nullptr, Path(at("root")), Path(), false), nullptr);
  EXPECT_EQ(AssetsBundleDirectory::create(&loop, Path(), Path(), false), nullptr);
  EXPECT_EQ(AssetsBundleDirectory::create(&loop, Path(at("root/ten.bin")), Path(), false), nullptr);
  EXPECT_EQ(AssetsBundleDirectory::create(&loop, Path(at("missing")), Path(), false), nullptr);
  EXPECT_EQ(AssetsBundleDirectory::create(&loop, Path("/"), Path(), false), nullptr);
  // The path climbs four levels from the temporary directory. Since ".." at the top stays at the
  // top, a directory at most four levels deep ends up at "/" by this route too.
  EXPECT_EQ(AssetsBundleDirectory::create(&loop, Path(at("..")) / Path("../../.."), Path(), false), nullptr);
  EXPECT_TRUE(bundle->isDynamic());
  EXPECT_EQ(bundle->mountPrefix().str(), "rt-user:/");
  EXPECT_TRUE(bundle->subRoot().empty());
}

TEST_F(DirectoryBundle, StatReportsKindSizeAndTime) {
  AssetsStat f = bundle->stat(Path("ten.bin"));
  EXPECT_EQ(f.kind, AssetsStat::KIND_FILE);
  EXPECT_EQ(f.size, 10u);
  EXPECT_GT(f.mtime, 0);
  EXPECT_EQ(bundle->stat(Path("sub")).kind, AssetsStat::KIND_DIRECTORY);
  EXPECT_EQ(bundle->stat(Path("sub/")).kind, AssetsStat::KIND_DIRECTORY);
  EXPECT_EQ(bundle->stat(Path("nope")).kind, AssetsStat::KIND_NONE);
}

TEST_F(DirectoryBundle, ShortReadKeepsTheLengthAskedFor) {
  std::vector<uint8_t> out;
  // From offset 4 the ten-byte file has 6 bytes left. The return value counts those, while the
  // buffer keeps the 10 asked for and its last 4 bytes are zero, so a caller must go by the return
  // value.
  EXPECT_EQ(bundle->readBinary(Path("ten.bin"), 4, 10, &out), 6);
  ASSERT_EQ(out.size(), 10u);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 6), "456789");
  EXPECT_EQ(std::string(out.begin() + 6, out.end()), std::string(4, '\0'));
  std::string text;
  EXPECT_EQ(bundle->readString(Path("sub/a.txt"), 0, 5, &text), 5);
  EXPECT_EQ(text, "alpha");
}

TEST_F(DirectoryBundle, ReadsOpenReadOnly) {
  // The running test binary cannot be opened for writing (ETXTBSY), not even by root.
  char exe[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof(exe) - 1), 0);
  Path binary(exe);
  // The folder of the running binary becomes the root, so that the binary can be read by its bare
  // file name.
  std::unique_ptr<AssetsBundle> b(AssetsBundleDirectory::create(&loop, binary.parentPath(), Path(), false));
  ASSERT_NE(b, nullptr);
  std::string magic;
  EXPECT_EQ(b->readString(binary.filename(), 0, 4, &magic), 4);
  // The literal is split because E is a hexadecimal digit and would otherwise be taken into the \x
  // escape.
  EXPECT_EQ(magic, "\x7f" "ELF");
  std::string asyncMagic;
  int64_t result = 0;
  // The asynchronous path opens the file as well, so it gets the same check. The callback has no
  // captures and receives the address of result as its user pointer.
  ASSERT_NE(b->readStringAsync(binary.filename(), &asyncMagic, 0, 4, &result,
                               [](void* u, int64_t, int64_t r) { *static_cast<int64_t*>(u) = r; }),
            nullptr);
  uv_run(&loop, UV_RUN_DEFAULT);
  EXPECT_EQ(result, 4);
  EXPECT_EQ(asyncMagic, magic);
}

TEST_F(DirectoryBundle, ReadsOfDirectoriesAndMissingFilesLeaveTheOutputAlone) {
  std::vector<uint8_t> out = {1, 2, 3};
  EXPECT_EQ(bundle->readBinary(Path("sub"), 0, 4, &out), 0);
  EXPECT_EQ(bundle->readBinary(Path("missing"), 0, 4, &out), 0);
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
  // A missing file is noticed before anything is queued: the null handle is the whole answer, and
  // no callback follows.
  EXPECT_EQ(bundle->readBinaryAsync(Path("missing"), &out, 0, 4, nullptr, nullptr), nullptr);
}

TEST_F(DirectoryBundle, ReadsStripTheMountPrefix) {
  std::string a, b;
  EXPECT_EQ(bundle->readString(Path("rt-user:/sub/a.txt"), 0, 5, &a), 5);
  EXPECT_EQ(bundle->readString(Path("sub/a.txt"), 0, 5, &b), 5);
  EXPECT_EQ(a, "alpha");
  EXPECT_EQ(a, b);
}

// Wraps the path in a type of its own to serve as the test parameter.
struct Escape {
  const char* path;
};

class DirectoryBundleEscape : public DirectoryBundle, public ::testing::WithParamInterface<Escape> {};

// Stat, synchronous read and asynchronous read must each refuse the path, since a check in only
// one of them would leave the others open. The path is added to the message to tell the cases
// apart.
TEST_P(DirectoryBundleEscape, IsRefused) {
  Path path(GetParam().path);
  std::string out = "untouched";
  EXPECT_EQ(bundle->stat(path).kind, AssetsStat::KIND_NONE) << path.str();
  EXPECT_EQ(bundle->readString(path, 0, 6, &out), 0) << path.str();
  EXPECT_EQ(out, "untouched");
  EXPECT_EQ(bundle->readStringAsync(path, &out, 0, 6, nullptr, nullptr), nullptr);
}

// The cases climb directly, climb through a folder that does not exist, follow each of the two
// links, aim at the neighbour with the similar name, use an absolute path, and climb after the
// mount prefix.
INSTANTIATE_TEST_SUITE_P(Paths, DirectoryBundleEscape, ::testing::Values(
    Escape{"../outside/secret"}, Escape{"a/../../outside/secret"}, Escape{"out-file"},
    Escape{"out-dir/secret"}, Escape{"../rootling"}, Escape{"/etc/hostname"}, Escape{"rt-user:/../rootling"}));

TEST_F(DirectoryBundle, DotDotThatStaysInsideIsServed) {
  std::string out;
  // The path collapses to sub/a.txt. Having ".." in a path is no reason for refusal as long as the
  // result stays under the root.
  EXPECT_EQ(bundle->readString(Path("sub/inner/../a.txt"), 0, 5, &out), 5);
  EXPECT_EQ(out, "alpha");
}

TEST_F(DirectoryBundle, WalksReportRelativePathsWithDirectorySeparators) {
  bool result = false;
  // The two links that point outside are missing from the listing, although they are entries of
  // the root.
  EXPECT_EQ(walk(Path(), false, nullptr, &result), (std::vector<std::string>{"empty/", "sub/", "ten.bin"}));
  EXPECT_TRUE(result);
  EXPECT_EQ(walk(Path(), true),
            (std::vector<std::string>{"empty/", "sub/", "sub/a.txt", "sub/inner/", "sub/inner/b.txt", "ten.bin"}));
  // Paths are relative to the folder being walked, not to the bundle's root: a.txt and not
  // sub/a.txt.
  EXPECT_EQ(walk(Path("sub"), true), (std::vector<std::string>{"a.txt", "inner/", "inner/b.txt"}));
}

TEST_F(DirectoryBundle, WalkAnswersSkipOrStop) {
  // Answering 1 skips the contents of sub/, but the folder itself has been reported by then and
  // stays in the list.
  auto skipSub = [](const std::string& p) -> uint8_t { return p == "sub/" ? 1 : 0; };
  EXPECT_EQ(walk(Path(), true, skipSub), (std::vector<std::string>{"empty/", "sub/", "ten.bin"}));

  std::vector<std::string> seen;
  bool stoppedInside = false;
  // The bundle is called directly because the helper sorts, and this test needs the true order of
  // visits. A walk stopped by its visitor still counts as successful.
  EXPECT_TRUE(bundle->walkRecursive(Path(), [&](const Path& p) {
    seen.push_back(p.str());
    // rfind with position 0 can match only at the start, so this tests for the prefix. The first
    // entry below sub/ stops the walk, whichever one the file system gives.
    if (p.str().rfind("sub/", 0) == 0 && p.str() != "sub/") {
      stoppedInside = true;
      return AssetsBundle::WALK_STOP;
    }
    return AssetsBundle::WALK_CONTINUE;
  }));
  EXPECT_TRUE(stoppedInside);
  // Nothing after the stop: the last entry seen is the one that stopped the walk.
  EXPECT_NE(seen.back().rfind("sub/", 0), std::string::npos);
  EXPECT_NE(seen.back(), "sub/");
}

TEST_F(DirectoryBundle, WalkOfAMissingDirectoryFailsAndOfAnEmptyOneSeesNothing) {
  // Starts as true so that the failed walk has to change it.
  bool result = true;
  EXPECT_TRUE(walk(Path("missing"), false, nullptr, &result).empty());
  EXPECT_FALSE(result);
  EXPECT_TRUE(walk(Path("empty"), true, nullptr, &result).empty());
  EXPECT_TRUE(result);
  // Walks are held to the root like reads: neither the link to the outside folder nor the parent
  // can be listed.
  EXPECT_FALSE(bundle->walk(Path("out-dir"), [](const Path&) { return AssetsBundle::WALK_CONTINUE; }));
  EXPECT_FALSE(bundle->walk(Path(".."), [](const Path&) { return AssetsBundle::WALK_CONTINUE; }));
}

TEST_F(DirectoryBundle, AsynchronousReadsCompleteOnTheLoopThread) {
  std::vector<uint8_t> bin;
  std::string text;
  ReadResult rb, rs;
  ASSERT_NE(bundle->readBinaryAsync(Path("ten.bin"), &bin, 4, 10, &rb, onRead), nullptr);
  ASSERT_NE(bundle->readStringAsync(Path("rt-user:/sub/a.txt"), &text, 0, 5, &rs, onRead), nullptr);
  std::thread::id loopThread;
  // The loop runs on a thread of its own, so its id differs from the test's and shows where the
  // callbacks ran. Joining first makes the results ready to read.
  std::thread runner([&] {
    loopThread = std::this_thread::get_id();
    uv_run(&loop, UV_RUN_DEFAULT);
  });
  runner.join();
  EXPECT_EQ(rb.calls, 1);
  // This bundle passes the byte count as the status as well, so a positive status is no error
  // here.
  EXPECT_EQ(rb.status, 6);
  EXPECT_EQ(rb.result, 6);
  EXPECT_EQ(rb.thread, loopThread);
  EXPECT_EQ(bin.size(), 10u);
  EXPECT_EQ(rs.result, 5);
  EXPECT_EQ(text, "alpha");
  EXPECT_EQ(rs.thread, loopThread);
}

TEST_F(DirectoryBundle, CancelledAsynchronousReadReportsECANCELED) {
  std::vector<uint8_t> bin;
  ReadResult r;
  {
    // libuv can cancel a request only before it has started, so the read has to be still waiting
    // when cancelAsync runs. The blocker's scope spans both calls and ends before the loop runs.
    vantri_test::PoolBlocker blocker(&loop);
    AssetsBundleAsync* async = bundle->readBinaryAsync(Path("ten.bin"), &bin, 0, 10, &r, onRead);
    ASSERT_NE(async, nullptr);
    AssetsBundle::cancelAsync(async);
  }
  uv_run(&loop, UV_RUN_DEFAULT);
  // Cancelling does not drop the callback. It still comes once, so a caller can rely on it to
  // release what belongs to the read.
  EXPECT_EQ(r.calls, 1);
  // The value is the negated ECANCELED of Linux, which is how libuv reports a cancelled request
  // there.
  EXPECT_EQ(r.result, -125);
  AssetsBundle::cancelAsync(nullptr);
}

}  // namespace
