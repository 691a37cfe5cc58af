// FileSystemManager's moving and removing operations over real directories: rename, save,
// unlink and remove directory in both forms, and the copy-and-remove fall-back when the
// temporary directory lies on another file system (the shared-memory one).
#include <android/log.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <tuple>
#include <vector>

#include "filesystem/fsm_fixture.h"
#include "runtime/file/FileStat.h"
#include "runtime/runtime_fixtures.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;
using vantri_test::FsmTest;
using vantri_test::PoolBlocker;
using vantri_test::readFile;
using vantri_test::Results;

namespace {

using Code = FileSystemManager::FSM_ERROR_CODE;

// lstat looks at the entry itself, so a link that leads to a directory answers false, as does a
// path that is missing.
bool isDirectory(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Each case on a fresh fixture, in both forms.
struct MoveCase {
  // The operation as FsmTest::apply names it; a and b are paths relative to ROOT, joined by at().
  const char* name;
  const char* a;
  const char* b;
  // Expected codes of the two forms, 0 being success. They are kept apart because a save into
  // missing parents gives 1 synchronously and 0 asynchronously.
  int sync;
  int async;
};
const MoveCase kMoveCases[] = {
    {"rename", "user/top.txt", "user/save/s.bin", 3, 3},  // onto an existing path
    {"rename", "user/top.txt", "user/save", 3, 3},
    {"rename", "user/missing", "user/x", 1, 1},
    {"rename", "user/top.txt", "user/nope/x", 1, 1},
    {"rename", "user/save", "user/save/inner", -1, -1},  // into its own subtree
    {"rename", "user/save", "temp/save", 0, 0},
    {"rename", "user/top.txt", "pkg/top.txt", 2, 2},  // outside the two directories
    {"rename", "pkg/ten.txt", "user/ten.txt", 2, 2},
    {"rename", "user", "temp/user", 2, 2},     // a root is no entry to move
    {"save", "user/top.txt", "user/x", 2, 2},  // not in the temporary directory
    {"save", "temp/missing", "user/x", 11, 11},
    {"save", "temp/t.txt", "user/new/deeper/x", 1, 0},  // only the asynchronous form makes parents
    {"save", "temp/t.txt", "user/save", 9, 9},
    {"save", "temp/d", "user/x", 9, 9},
    {"save", "temp/t.txt", "user/top.txt", 0, 0},
    {"save", "temp/link", "user/x", 11, 11},  // a link is not saved
};

// The bool picks the asynchronous form. Sixteen rows in two forms make 32 tests, and none sees
// what another has moved.
class FsmMoveChecksTest : public FsmTest, public ::testing::WithParamInterface<std::tuple<MoveCase, bool>> {};

TEST_P(FsmMoveChecksTest, RenameAndSaveReportTheirCodes) {
  const MoveCase& c = std::get<0>(GetParam());
  bool async = std::get<1>(GetParam());
  SCOPED_TRACE(std::string(c.name) + " " + c.a + " -> " + c.b + (async ? " async" : ""));
  // Written behind the manager's back with no new init: storage used covers the user directory
  // only, so files in temp do not disturb it.
  write("temp/t.txt", "temporary");
  ASSERT_TRUE(vantri_test::makeDirs(at("temp/d")));
  // The link's target exists, so the code 11 for saving it comes from its being a link and not
  // from a missing file.
  ASSERT_EQ(symlink(at("user/top.txt").c_str(), at("temp/link").c_str()), 0);
  EXPECT_EQ(apply({c.name, async, at(c.a), at(c.b)}), async ? c.async : c.sync);
  expectQuotaExact();
  if ((async ? c.async : c.sync) != 0) {
    // A failed move must leave its source in place. The rows whose source is named "missing" are
    // let off, as theirs never existed.
    EXPECT_TRUE(vantri_test::exists(at(c.a)) || std::string(c.a).find("missing") != std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FsmMoveChecksTest,
                         ::testing::Combine(::testing::ValuesIn(kMoveCases), ::testing::Bool()));

class FsmMoveTest : public FsmTest {};

TEST_F(FsmMoveTest, RenameMovesTheBytesOutOfAndIntoTheQuota) {
  write("user/save/big.bin", std::string(1000, 'b'));
  // big.bin was written directly, so init has to run again for storage used to include it. The
  // later calls bring in a changed limit the same way.
  fsm->init(&loop, env);
  const int64_t used = fsm->storageUsed();
  EXPECT_EQ(apply({"rename", false, at("user/save"), at("temp/save")}), 0);
  EXPECT_EQ(fsm->storageUsed(), used - 1005);
  EXPECT_EQ(readFile(at("temp/save/big.bin")), std::string(1000, 'b'));
  // 3 + 1005 = 1008 against a limit of 1007: one byte too many, so the move is refused with 6 and
  // the source stays in temp.
  env.storageLimit = used - 1;  // no longer room for it
  fsm->init(&loop, env);
  EXPECT_EQ(apply({"rename", true, at("temp/save"), at("user/save")}), 6);
  EXPECT_TRUE(isDirectory(at("temp/save")));
  // Now the total equals the limit exactly, which is still allowed.
  env.storageLimit = used;
  fsm->init(&loop, env);
  EXPECT_EQ(apply({"rename", true, at("temp/save"), at("user/back")}), 0);
  EXPECT_EQ(fsm->storageUsed(), used);
  EXPECT_EQ(apply({"rename", false, at("user/back"), at("user/again")}), 0) << "within: nothing moves";
  expectQuotaExact();
}

TEST_F(FsmMoveTest, SaveReportsTheSavedPathAndReplacesTheTargetOnlyWhenItMoves) {
  write("temp/a.txt", "first");
  write("temp/b.txt", "second");
  std::string saved;
  EXPECT_EQ(apply({"save", true, at("temp/a.txt"), at("user/save/s.bin")}, &saved), 0);
  EXPECT_EQ(saved, "rt-user:/save/s.bin");
  EXPECT_EQ(readFile(at("user/save/s.bin")), "first");
  EXPECT_FALSE(vantri_test::exists(at("temp/a.txt")));
  // temp/kept does not exist yet; the asynchronous form makes it. The synchronous save further
  // down takes its source from there.
  EXPECT_EQ(apply({"save", true, at("temp/b.txt"), at("temp/kept/b.txt")}, &saved), 0);
  EXPECT_EQ(saved, "rt-temp:/kept/b.txt") << "a file saved in the temporary directory says so";
  EXPECT_EQ(apply({"save", true, at("temp/none"), at("user/x")}, &saved), 11);
  EXPECT_EQ(saved, at("user/x")) << "a failure names the real target";
  EXPECT_EQ(apply({"save", false, at("temp/kept/b.txt"), at("user/top.txt")}), 0);
  EXPECT_EQ(readFile(at("user/top.txt")), "second");
  // Both targets were replaced: s.bin went from 5 bytes to 5 and top.txt from 3 to 6, so the count
  // must have dropped the old sizes and stand at 11.
  expectQuotaExact();

  // A cancelled save keeps the old target.
  write("temp/c.txt", "third");
  Results r;
  {
    // With the pool's threads held, the save cannot finish before cancel() is called, which makes
    // the outcome certain.
    PoolBlocker blocker(&loop);
    FSMRequest* request =
        fsm->saveFileAsync(Path(at("temp/c.txt")), Path(at("user/top.txt")), &r, Results::onSaved, Results::onCancel);
    fsm->cancel(request);
    blocker.release();
    run();
  }
  // A request ends once, either with a result or with a cancel, so no code may arrive beside it.
  EXPECT_EQ(r.cancels, 1);
  EXPECT_TRUE(r.codes.empty());
  EXPECT_EQ(readFile(at("user/top.txt")), "second");
  EXPECT_EQ(readFile(at("temp/c.txt")), "third");
  expectQuotaExact();
}

TEST_F(FsmMoveTest, UnlinkAndRmdirRemoveOnlyWhatTheyAreFor) {
  write("user/tree/a.txt", "aa");
  write("user/tree/sub/b.txt", "bbb");
  write("user/tree/sub/deeper/c.txt", "c");
  ASSERT_TRUE(vantri_test::makeDirs(at("user/tree/empty")));
  fsm->init(&loop, env);
  struct Case {
    const char* name;
    const char* path;
    bool recursive;
    int code;
  } cases[] = {
      {"unlink", "user/save", false, 5},
      {"unlink", "user/missing", false, 1},
      {"unlink", "rt-assets:/data/ten.txt", false, 10},
      {"unlink", "pkg/ten.txt", false, 2},
      {"rmdir", "user/top.txt", false, 4},
      {"rmdir", "user/missing", false, 1},
      {"rmdir", "user/tree", false, 7},  // not empty: nothing removed
      {"rmdir", "user", true, 2},        // the directory itself stays
      {"rmdir", "pkg/dir", true, 2},
      {"rmdir", "rt-assets:/data", true, 10},
  };
  // Each of these cases fails and must change nothing, which is why both forms and all rows can
  // share one tree.
  for (const Case& c : cases) {
    for (bool async : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + " " + c.path + (async ? " async" : ""));
      // Paths that begin with "rt-" already name a mount and go in as they are; the others are
      // made absolute under ROOT.
      std::string path = std::string(c.path).rfind("rt-", 0) == 0 ? c.path : at(c.path);
      EXPECT_EQ(apply({c.name, async, path, "", "", c.recursive}), c.code);
    }
  }
  EXPECT_EQ(readFile(at("user/tree/sub/deeper/c.txt")), "c");
  EXPECT_EQ(readFile(at("pkg/ten.txt")), "0123456789");
  EXPECT_TRUE(isDirectory(at("pkg/dir/sub")));
  EXPECT_EQ(apply({"rmdir", false, at("user/tree/empty"), "", "", false}), 0);
  EXPECT_EQ(apply({"rmdir", true, at("user/tree/sub"), "", "", true}), 0);
  EXPECT_FALSE(vantri_test::exists(at("user/tree/sub")));
  EXPECT_EQ(apply({"unlink", true, at("user/tree/a.txt"), ""}), 0);
  EXPECT_EQ(apply({"rmdir", false, at("user/tree"), "", "", true}), 0);
  EXPECT_EQ(apply({"unlink", false, at("user/top.txt"), ""}), 0);
  expectQuotaExact();
  // Only save/s.bin is left of the user directory, with its 5 bytes.
  EXPECT_EQ(fsm->storageUsed(), 5);
}

// A cancelled rmdir stops between entries: what is gone is counted off, the rest stays.
TEST_F(FsmMoveTest, ACancelledRmdirKeepsWhatItHasNotRemovedAndCountsWhatItHas) {
  for (int i = 0; i < 20; ++i) write("user/many/f" + std::to_string(i), "0123456789");
  fsm->init(&loop, env);
  Results r;
  {
    PoolBlocker blocker(&loop);
    FSMRequest* request = fsm->rmDirAsync(Path(at("user/many")), true, &r, Results::onCode, Results::onCancel);
    // How many of the twenty files go before the cancel takes hold is left open. The checks below
    // hold for any number: with 7 gone, storage used would be 130 + 8 = 138.
    fsm->cancel(request);
    blocker.release();
    run();
  }
  EXPECT_EQ(r.cancels, 1);
  EXPECT_TRUE(r.codes.empty());
  // A directory can only be removed once it is empty, so it would go last and must still be here.
  EXPECT_TRUE(isDirectory(at("user/many")));
  expectQuotaExact();
}

// The temporary directory on another file system: renames and saves between it and the user
// directory go on as a copy and a removal.
class FsmAcrossFileSystemsTest : public FsmTest {
 protected:
  void SetUp() override {
    FsmTest::SetUp();
    // A skip in SetUp passes over the test body but not TearDown, which therefore has to cope with
    // other being null.
    if (base.empty()) GTEST_SKIP() << "no second file system on this machine";
    other = std::make_unique<vantri_test::TempDir>("fsm-other", base);
    // Takes over the "rt-temp:/" prefix from the fixture's own temp bundle; init then has to look
    // the mounts up again.
    list->add(AssetsBundleDirectory::create(&loop, Path(other->path()), Path("rt-temp:/"), true));
    fsm->init(&loop, env);
    // Without this the moves could stay on one file system and the tests would pass without
    // reaching the fall-back.
    ASSERT_EQ(fsm->tempMount().directory.str(), other->path() + "/");
  }
  void TearDown() override {
    // The base goes first: it deletes the manager and runs the loop until its requests have ended,
    // so nothing still uses the second directory when it is removed.
    FsmTest::TearDown();
    if (other != nullptr) {
      EXPECT_TRUE(other->remove());
    }
  }
  std::string tmp(const std::string& rel) const { return other->file(rel); }

  const std::string base = vantri_test::otherFileSystemDir();
  std::unique_ptr<vantri_test::TempDir> other;
};

TEST_F(FsmAcrossFileSystemsTest, RenameAndSaveFallBackToACopyAndARemoval) {
  write("user/save/big.bin", std::string(5000, 'q'));
  fsm->init(&loop, env);
  const int64_t used = fsm->storageUsed();
  // Each pass moves the file out (5008 bytes down to 8) and back again, so the asynchronous pass
  // starts from the same state as the synchronous one.
  for (bool async : {false, true}) {
    SCOPED_TRACE(async ? "async" : "sync");
    EXPECT_EQ(apply({"rename", async, at("user/save/big.bin"), tmp("big.bin")}), 0);
    EXPECT_EQ(fsm->storageUsed(), used - 5000);
    EXPECT_FALSE(vantri_test::exists(at("user/save/big.bin")));
    EXPECT_EQ(apply({"rename", async, tmp("big.bin"), at("user/save/big.bin")}), 0);
    EXPECT_EQ(fsm->storageUsed(), used);
    EXPECT_EQ(readFile(at("user/save/big.bin")), std::string(5000, 'q'));
    expectQuotaExact();
  }
  // A directory: the synchronous form copies the tree, the asynchronous one copies files only.
  EXPECT_EQ(apply({"rename", false, at("user/save"), tmp("save")}), 0);
  EXPECT_EQ(readFile(tmp("save/s.bin")), "12345");
  // Refused with 9 because the source is a directory; the source stays whole and no target is
  // begun.
  EXPECT_EQ(apply({"rename", true, tmp("save"), at("user/save")}), 9);
  EXPECT_TRUE(isDirectory(tmp("save")));
  EXPECT_FALSE(vantri_test::exists(at("user/save")));
  expectQuotaExact();

  // The save's path after the fall-back is the real target path.
  ASSERT_TRUE(other->write("t.txt", "saved"));
  std::string saved;
  EXPECT_EQ(apply({"save", true, tmp("t.txt"), at("user/t.txt")}, &saved), 0);
  EXPECT_EQ(saved, at("user/t.txt"));
  EXPECT_FALSE(vantri_test::exists(tmp("t.txt")));
  ASSERT_TRUE(other->write("u.txt", "sync"));
  // Replaces the t.txt saved just before, so storage used must fall from 5 bytes to 4 for this
  // file.
  EXPECT_EQ(apply({"save", false, tmp("u.txt"), at("user/t.txt")}), 0);
  EXPECT_EQ(readFile(at("user/t.txt")), "sync");
  expectQuotaExact();
}

TEST_F(FsmAcrossFileSystemsTest, TheNestedRequestsQueueLikeOthersAndCancelAllEndsTheMove) {
  write("user/m.bin", std::string(100, 'm'));
  fsm->init(&loop, env);
  // The loop below waits for a log message, and one left by an earlier test would end the wait too
  // soon.
  LogRecord::clear();
  Results moves;
  fsm->renameAsync(Path(at("user/m.bin")), Path(tmp("m.bin")), &moves, Results::onCode, Results::onCancel);
  {
    // Held once the rename has run on the pool (the blocker waits for every thread): its
    // completion starts the nested copy, which then waits in the pool.
    PoolBlocker blocker(&loop);
    // Turns the loop without blocking, for about a second at most. A full run() would not return
    // here, as the nested copy sits in a pool that is released only further down.
    for (int i = 0; i < 2000 && !LogRecord::contains(ANDROID_LOG_INFO, "rt_fsm", "another file system"); ++i) {
      uv_run(&loop, UV_RUN_NOWAIT);
      usleep(500);
    }
    ASSERT_TRUE(LogRecord::contains(ANDROID_LOG_INFO, "rt_fsm", "another file system"));
    EXPECT_EQ(fsm->inFlightCount(), 1u) << "the nested copy holds a place; the rename no longer";
    fsm->cancelAll();
    // Checked before the blocker is released: the cancel is delivered without waiting for the
    // copy's work to leave the pool.
    EXPECT_EQ(moves.cancels, 1) << "the rename ends with its nested copy";
    blocker.release();
    run();
  }
  EXPECT_TRUE(moves.codes.empty());
  // The source is removed only after a finished copy, so a cancelled move leaves it whole, with
  // neither a target nor a hidden partial file on the other side.
  EXPECT_EQ(readFile(at("user/m.bin")), std::string(100, 'm'));
  EXPECT_FALSE(vantri_test::exists(tmp("m.bin")));
  EXPECT_TRUE(hiddenIn(other->path()).empty());
  expectQuotaExact();
}

// An immutable source cannot be removed: only copied is not moved.
bool makeImmutable(const std::string& path, bool on) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The present flags are read first so that only the immutable bit changes. If reading fails, the
  // && below skips the write, which would otherwise clear the file's other flags.
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return ok;
}

TEST_F(FsmAcrossFileSystemsTest, AMoveWhoseSourceCannotBeRemovedFailsAndTakesItsCopyBack) {
  write("user/stuck.bin", std::string(700, 's'));
  fsm->init(&loop, env);
  // Setting the flag needs a privilege and a file system that supports it; where either is lacking
  // the test is skipped.
  if (!makeImmutable(at("user/stuck.bin"), true)) GTEST_SKIP() << "no immutable files here";
  // Destroyed when the test body ends, early returns included, and so before TearDown, which could
  // not delete an immutable file and would fail to remove the root.
  struct Release {
    std::string path;
    ~Release() { makeImmutable(path, false); }  // whatever fails, the directory can go
  } release{at("user/stuck.bin")};
  const int64_t used = fsm->storageUsed();
  for (bool async : {false, true}) {
    SCOPED_TRACE(async ? "async" : "sync");
    // An immutable file can still be read, so the copy succeeds and only the removal fails. The
    // copy is then deleted, and storage used stays at 700 + 8 = 708.
    EXPECT_EQ(apply({"rename", async, at("user/stuck.bin"), tmp("stuck.bin")}), -1);
    EXPECT_FALSE(vantri_test::exists(tmp("stuck.bin")));
    EXPECT_EQ(readFile(at("user/stuck.bin")), std::string(700, 's'));
    EXPECT_EQ(fsm->storageUsed(), used);
  }
}

}  // namespace
