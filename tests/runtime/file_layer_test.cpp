/*
 * Checks the path-based file calls against real files in a temporary directory, comparing what
 * each call reports with what is left on disk. Synchronous calls answer at once, while
 * asynchronous ones return a request, or null when nothing was started, and report through a
 * callback once the loop runs. Tests therefore start requests, run the loop and only then read the
 * results, and the buffers and result objects must live until that point. Where an open or write
 * is refused, the log record is cleared first, so that an earlier message cannot satisfy the
 * check.
 */
#include <android/log.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <thread>

#include "runtime/file/FileSystem.h"
#include "runtime/runtime_fixtures.h"
#include "vantri/platform/log_record.h"

namespace {

using vantri::platform::LogRecord;
using vantri_test::exists;
using vantri_test::isLink;
using vantri_test::readFile;
using vantri_test::writeFile;

class FileLayer : public vantri_test::TempDirTest {
 protected:
  Path p(const std::string& name) const { return Path(at(name)); }
  // Runs until no work is left on the loop, so callbacks of requests started before it have been
  // delivered when it returns.
  void run() { uv_run(&loop, UV_RUN_DEFAULT); }
};

TEST_F(FileLayer, StatReportsKindsAndFollowsLinksUnlessAsked) {
  writeFile(at("f"), "12345");
  ASSERT_EQ(mkdir(at("d").c_str(), 0755), 0);
  ASSERT_EQ(symlink(at("d").c_str(), at("ld").c_str()), 0);

  // A missing path is no error to the caller: the object is still built, with KIND_NONE and size
  // 0. An empty path gives the same kind.
  FileStat missing(&loop, p("nope"));
  EXPECT_EQ(missing.kind, FileStat::KIND_NONE);
  EXPECT_EQ(missing.size, 0u);
  EXPECT_EQ(FileStat(&loop, Path()).kind, FileStat::KIND_NONE);

  FileStat file(&loop, p("f"));
  EXPECT_EQ(file.kind, FileStat::KIND_FILE);
  EXPECT_EQ(file.size, 5u);
  EXPECT_EQ(file.uid, static_cast<uint64_t>(getuid()));
  EXPECT_GT(file.mtime, 0);
  // The same link gives two answers: by default the directory it points to, and with the third
  // argument set, the link itself.
  EXPECT_EQ(FileStat(&loop, p("ld")).kind, FileStat::KIND_DIRECTORY);
  EXPECT_EQ(FileStat(&loop, p("ld"), true).kind, FileStat::KIND_LINK);
}

TEST_F(FileLayer, MkdirsCreatesEveryMissingLevel) {
  EXPECT_TRUE(FileSystem::mkdirs(&loop, p("a/b/c/")));
  EXPECT_EQ(FileStat(&loop, p("a/b/c")).kind, FileStat::KIND_DIRECTORY);
  writeFile(at("file"), "x");
  // An existing path counts as success even when it is a plain file, so a true result does not
  // prove that a directory is there. Going through that file to "file/sub" does fail.
  EXPECT_TRUE(FileSystem::mkdirs(&loop, p("file")));
  EXPECT_FALSE(FileSystem::mkdirs(&loop, p("file/sub")));
  EXPECT_FALSE(FileSystem::mkdirs(&loop, Path()));
  // Unlike `mkdirs`, `mkdir` makes one level only, and the parent x does not exist.
  EXPECT_FALSE(FileSystem::mkdir(&loop, p("x/y")));
}

// One destination that copy and rename must refuse. `name` becomes part of the generated test
// name, so it has to be unique and made of letters, digits or underscores; `to` is relative to the
// temporary directory.
struct CopyRefusal {
  const char* name;
  const char* to;
};

class FileLayerCopyRefusal : public FileLayer, public ::testing::WithParamInterface<CopyRefusal> {};

TEST_P(FileLayerCopyRefusal, CreatesNothing) {
  writeFile(at("src"), "data");
  writeFile(at("exists"), "old");
  writeFile(at("plainfile"), "f");
  Path to = p(GetParam().to);
  EXPECT_FALSE(FileSystem::copy(&loop, p("src"), to));
  // A null request means that nothing was queued and no callback will come, which is why null can
  // be passed for the callback and the loop is not run here.
  EXPECT_EQ(FileSystem::copyAsync(&loop, p("src"), to, nullptr, nullptr), nullptr);
  EXPECT_FALSE(FileSystem::rename(&loop, p("src"), to));
  EXPECT_EQ(FileSystem::renameAsync(&loop, p("src"), to, nullptr, nullptr), nullptr);
  // A refused rename must keep its source and a refused copy must not truncate the destination.
  // The last check shows that missing parent directories are not made on the way.
  EXPECT_EQ(readFile(at("exists")), "old");
  EXPECT_EQ(readFile(at("src")), "data");
  EXPECT_FALSE(exists(at("missing")));
}

INSTANTIATE_TEST_SUITE_P(Cases, FileLayerCopyRefusal, ::testing::Values(
    CopyRefusal{"ExistingDestination", "exists"},
    CopyRefusal{"ParentIsAFile", "plainfile/dst"},
    CopyRefusal{"ParentMissing", "missing/dst"}),
    [](const ::testing::TestParamInfo<CopyRefusal>& info) { return std::string(info.param.name); });

TEST_F(FileLayer, CopyRecreatesLinksWithoutEnteringThem) {
  ASSERT_EQ(mkdir(at("outside").c_str(), 0755), 0);
  writeFile(at("outside/secret"), "s");
  ASSERT_TRUE(FileSystem::mkdirs(&loop, p("tree/sub")));
  writeFile(at("tree/a.txt"), "alpha");
  // 70000 bytes are more than 64 KiB, so a copy that stopped after one block of that size would
  // lose the tail.
  writeFile(at("tree/sub/b.txt"), std::string(70000, 'b'));
  ASSERT_EQ(symlink(at("outside").c_str(), at("tree/link").c_str()), 0);

  ASSERT_TRUE(FileSystem::copy(&loop, p("tree"), p("copy")));
  EXPECT_EQ(readFile(at("copy/a.txt")), "alpha");
  EXPECT_EQ(readFile(at("copy/sub/b.txt")), std::string(70000, 'b'));
  ASSERT_TRUE(isLink(at("copy/link")));
  // `readlink` does not terminate its result, so the buffer is zeroed and one byte is held back
  // for the terminator.
  char target[PATH_MAX] = {};
  ASSERT_GT(readlink(at("copy/link").c_str(), target, sizeof(target) - 1), 0);
  // The copied link carries the same target text as the original, so it still leads to the outside
  // directory and not to a copy of it.
  EXPECT_EQ(std::string(target), at("outside"));

  // removeAll takes the links away and leaves what they point to alone.
  ASSERT_TRUE(FileSystem::removeAll(&loop, p("copy")));
  EXPECT_FALSE(exists(at("copy")));
  EXPECT_EQ(readFile(at("outside/secret")), "s");
}

TEST_F(FileLayer, CopyReadsTheSourceOnlyAndCopiesEveryByte) {
  // The running test binary cannot be opened for writing (ETXTBSY), not even by root.
  char exe[PATH_MAX] = {};
  // The link is resolved first because copying "/proc/self/exe" itself would recreate a link
  // instead of copying the binary's bytes.
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof(exe) - 1), 0);
  ASSERT_TRUE(FileSystem::copy(&loop, Path(exe), p("exe-copy")));
  EXPECT_EQ(readFile(at("exe-copy")), readFile(exe));

  bool called = false;
  ASSERT_NE(FileSystem::copyAsync(&loop, Path(exe), p("exe-async"), &called,
                                  [](void* u, ssize_t r, bool ok) {
                                    EXPECT_TRUE(ok) << r;
                                    *static_cast<bool*>(u) = true;
                                  }),
            nullptr);
  run();
  EXPECT_TRUE(called);
  EXPECT_EQ(readFile(at("exe-async")), readFile(exe));
}

// A directory entry whose name reads like a mount scheme ("ab:") is an ordinary name below its
// directory: joined onto the directory it must not fold back into the directory itself, or
// every recursive walk over it loops until the stack runs out.
TEST_F(FileLayer, EntriesNamedLikeARootNameStayBelowTheirDirectory) {
  ASSERT_TRUE(FileSystem::mkdirs(&loop, p("tree/ab:")));
  writeFile(at("tree/ab:/f"), "x");
  writeFile(at("tree/cd:"), "y");
  std::vector<std::string> joined;
  // The iterator yields bare names in no promised order, hence the join with the directory and the
  // sort. Joining "tree" and "ab:" has to give "tree/ab:"; if the name replaced or vanished from
  // the path, the comparison would fail before the recursive calls below are tried.
  for (FileSystem::DirectoryIterator it(&loop, p("tree")); !it.atEnd(); it.advance()) {
    joined.push_back((p("tree") / it.name()).str());
  }
  std::sort(joined.begin(), joined.end());
  ASSERT_EQ(joined, (std::vector<std::string>{at("tree/ab:"), at("tree/cd:")}));

  ASSERT_TRUE(FileSystem::copy(&loop, p("tree"), p("copy")));
  EXPECT_EQ(readFile(at("copy/ab:/f")), "x");
  EXPECT_EQ(readFile(at("copy/cd:")), "y");
  EXPECT_TRUE(FileSystem::removeAll(&loop, p("copy")));
  EXPECT_TRUE(FileSystem::removeAll(&loop, p("tree")));
  EXPECT_FALSE(exists(at("tree")));
}

TEST_F(FileLayer, RemoveTakesOnlyEmptyDirectories) {
  ASSERT_TRUE(FileSystem::mkdirs(&loop, p("d/inner")));
  writeFile(at("d/inner/f"), "x");
  // d still holds inner, so `remove` refuses it. Deleting f and then inner works because each is
  // empty or a file by the time it is removed.
  EXPECT_FALSE(FileSystem::remove(&loop, p("d")));
  EXPECT_FALSE(FileSystem::remove(&loop, p("nothing")));
  EXPECT_TRUE(FileSystem::remove(&loop, p("d/inner/f")));
  EXPECT_TRUE(FileSystem::remove(&loop, p("d/inner")));
  writeFile(at("d/g"), "x");
  EXPECT_TRUE(FileSystem::removeAll(&loop, p("d")));
  EXPECT_FALSE(exists(at("d")));
  // The tree is already gone, and removing a missing path reports failure, as `remove` does for
  // "nothing".
  EXPECT_FALSE(FileSystem::removeAll(&loop, p("d")));
}

TEST_F(FileLayer, OpenChoosesFlagsFromTheOwnerBits) {
  writeFile(at("ro"), "read-only");
  ASSERT_EQ(chmod(at("ro").c_str(), 0400), 0);
  // No flags are given, so they follow from the file's mode: 0400 opens for reading only, 0200 for
  // writing only, and 0 is refused. Root may bypass permission bits, so the checks rest on how the
  // file was opened and not on what the kernel would permit.
  FileSystem::File ro(&loop, p("ro"));
  ASSERT_TRUE(ro.isOpen());
  char buf[16] = {};
  // Length comes before offset: 4 bytes from offset 5 of "read-only" are "only". The zeroed buffer
  // supplies the terminator for the string comparison.
  EXPECT_EQ(ro.read(buf, 4, 5), 4);
  EXPECT_EQ(std::string(buf), "only");
  LogRecord::clear();
  EXPECT_LT(ro.write("x", 1, 0), 0);  // opened read-only, whoever runs the test
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_file", "Write failed! " + at("ro")));
  EXPECT_TRUE(ro.close());
  // Closing a file that is already closed also reports success.
  EXPECT_TRUE(ro.close());

  writeFile(at("wo"), "write-only");
  ASSERT_EQ(chmod(at("wo").c_str(), 0200), 0);
  FileSystem::File wo(&loop, p("wo"));
  ASSERT_TRUE(wo.isOpen());
  EXPECT_LT(wo.read(buf, 4, 0), 0);
  EXPECT_EQ(wo.write("W", 1, 0), 1);
  EXPECT_TRUE(wo.close());

  writeFile(at("none"), "x");
  ASSERT_EQ(chmod(at("none").c_str(), 0), 0);
  LogRecord::clear();
  FileSystem::File none(&loop, p("none"));
  EXPECT_FALSE(none.isOpen());
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_file", "it's not permission! " + at("none") + "."));

  LogRecord::clear();
  FileSystem::File asDir(&loop, Path(dir));
  EXPECT_FALSE(asDir.isOpen());
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_file", "It's not file or link! " + dir + "."));

  LogRecord::clear();
  FileSystem::File bad(nullptr, p("x"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_file", "Please check the parameters!"));
}

TEST_F(FileLayer, OpenCreatesAMissingFileAndRefusesASecondOpen) {
  FileSystem::File f(&loop, p("new"));
  ASSERT_TRUE(f.isOpen());
  // A file created by opening it is readable and writable by its owner alone.
  EXPECT_EQ(FileStat(&loop, p("new")).mode & 0777, 0600u);
  EXPECT_EQ(f.write("hello", 5, 0), 5);
  LogRecord::clear();
  // The object already holds an open file. The second open must fail without dropping it, and the
  // close and the content check afterwards show that the first file is still intact.
  EXPECT_FALSE(f.open(&loop, p("new"), O_RDONLY));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_file", "File already open.! " + at("new") + "."));
  EXPECT_TRUE(f.close());
  EXPECT_EQ(readFile(at("new")), "hello");
}

// Records where and with what each asynchronous callback ran.
struct Outcome {
  // A counter rather than a flag, so that a callback delivered twice is noticed as well as one
  // that never came.
  int calls = 0;
  ssize_t result = 0;
  bool ok = false;
  std::thread::id thread;
};

void recordResult(void* u, ssize_t result, bool ok) {
  auto* o = static_cast<Outcome*>(u);
  ++o->calls;
  o->result = result;
  o->ok = ok;
  o->thread = std::this_thread::get_id();
}

// Adapts the three-argument callback of file reads and writes, which has no success flag, by
// treating any result of 0 or more as success.
void recordIO(void* u, ssize_t result, ssize_t) { recordResult(u, result, result >= 0); }

TEST_F(FileLayer, AsynchronousOperationsCallBackOnTheLoopThread) {
  ASSERT_TRUE(FileSystem::mkdirs(&loop, p("tree/sub")));
  ASSERT_TRUE(FileSystem::mkdirs(&loop, p("tree/empty")));
  writeFile(at("tree/sub/f"), "content");
  // The target is relative, so the copied link resolves inside the copy, to copy/sub/f.
  ASSERT_EQ(symlink("sub/f", at("tree/lf").c_str()), 0);
  writeFile(at("gone"), "x");
  writeFile(at("moved"), "m");
  std::vector<char> buf(7);

  // All six requests are queued before the loop runs, and their order on the pool is not fixed.
  // They can overlap because the ones that change something use names of their own, while tree is
  // only read.
  Outcome copied, removed, renamed, read, written, statted;
  ASSERT_NE(FileSystem::copyAsync(&loop, p("tree"), p("copy"), &copied, recordResult), nullptr);
  ASSERT_NE(FileSystem::removeAsync(&loop, p("gone"), &removed, recordResult), nullptr);
  ASSERT_NE(FileSystem::renameAsync(&loop, p("moved"), p("renamed"), &renamed, recordResult), nullptr);
  ASSERT_NE(FileSystem::readFileAsync(&loop, p("tree/sub/f"), buf.data(), 7, 0, &read, recordIO), nullptr);
  ASSERT_NE(FileSystem::writeFileAsync(&loop, p("w"), "abc", 3, 0, 0, &written, recordIO), nullptr);
  ASSERT_NE(FileSystem::statAsync(&loop, p("tree/sub/f"), &statted,
                                  [](void* u, ssize_t r, FileStatAsync* st) {
                                    // The stat object is examined inside the callback, and `ok`
                                    // holds only for a regular file of 7 bytes, the length of
                                    // "content".
                                    recordResult(u, r, st->kind == FileStat::KIND_FILE && st->size == 7);
                                  }),
            nullptr);

  std::thread::id loopThread;
  // The loop runs on a thread other than the one that started the requests, so a callback made
  // directly from a starting call or from a pool thread would record a different id. The join
  // comes before the outcomes and `loopThread` are read, which makes those reads free of races.
  std::thread runner([&] {
    loopThread = std::this_thread::get_id();
    uv_run(&loop, UV_RUN_DEFAULT);
  });
  runner.join();

  for (Outcome* o : {&copied, &removed, &renamed, &read, &written, &statted}) {
    EXPECT_EQ(o->calls, 1);
    EXPECT_TRUE(o->ok) << o->result;
    EXPECT_EQ(o->thread, loopThread);
  }
  EXPECT_EQ(read.result, 7);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), "content");
  EXPECT_EQ(written.result, 3);
  EXPECT_EQ(readFile(at("w")), "abc");
  EXPECT_EQ(readFile(at("copy/sub/f")), "content");
  EXPECT_TRUE(isLink(at("copy/lf")));
  EXPECT_EQ(FileStat(&loop, p("copy/empty")).kind, FileStat::KIND_DIRECTORY);
  EXPECT_FALSE(exists(at("gone")));
  EXPECT_EQ(readFile(at("renamed")), "m");
}

TEST_F(FileLayer, CopyAsyncOfAnEmptyDirectoryReportsSuccessAfterReturning) {
  ASSERT_TRUE(FileSystem::mkdir(&loop, p("empty")));
  Outcome o;
  ASSERT_NE(FileSystem::copyAsync(&loop, p("empty"), p("copy"), &o, recordResult), nullptr);
  // With no file inside there is nothing to write, yet the callback must not run within the call:
  // the caller does not hold the returned request until then. It comes once, when the loop runs.
  EXPECT_EQ(o.calls, 0);
  run();
  EXPECT_EQ(o.calls, 1);
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(FileStat(&loop, p("copy")).kind, FileStat::KIND_DIRECTORY);
}

TEST_F(FileLayer, ReadFileAsyncOfAMissingFileStartsNothingAndCreatesNothing) {
  char buf[4];
  // The null user pointer would be dereferenced by `recordIO`, so this also relies on no callback
  // being made. Unlike a `File` opened on a missing path, an asynchronous read must not create the
  // file.
  EXPECT_EQ(FileSystem::readFileAsync(&loop, p("missing"), buf, 4, 0, nullptr, recordIO), nullptr);
  EXPECT_FALSE(exists(at("missing")));
}

TEST_F(FileLayer, CancelledRequestsReportECANCELED) {
  writeFile(at("victim"), "v");
  ASSERT_TRUE(FileSystem::mkdirs(&loop, p("tree/sub")));
  writeFile(at("tree/sub/f"), "f");
  Outcome removed, copied, read;
  char buf[1];
  {
    // While the blocker holds the pool, the three requests are still waiting when they are
    // cancelled. Its scope ends before `run()`, so the loop can then finish and deliver the
    // callbacks.
    vantri_test::PoolBlocker blocker(&loop);
    FileSystem::Request* r = FileSystem::removeAsync(&loop, p("victim"), &removed, recordResult);
    ASSERT_NE(r, nullptr);
    FileSystem::cancel(r);
    FileSystem::Request* c = FileSystem::copyAsync(&loop, p("tree"), p("copy"), &copied, recordResult);
    ASSERT_NE(c, nullptr);
    FileSystem::cancel(c);
    FileSystem::FileAsync* f = FileSystem::readFileAsync(&loop, p("victim"), buf, 1, 0, &read, recordIO);
    ASSERT_NE(f, nullptr);
    FileSystem::cancelFileAsync(f);
  }
  run();
  for (Outcome* o : {&removed, &copied, &read}) {
    EXPECT_EQ(o->calls, 1);
    // -125 is -ECANCELED on Linux. A cancelled request still calls back exactly once, so callers
    // can release their state there as they would after success.
    EXPECT_EQ(o->result, -125);
    EXPECT_FALSE(o->ok);
  }
  EXPECT_EQ(readFile(at("victim")), "v");
  EXPECT_EQ(readFile(at("copy/sub/f")), "");  // opened before the cancel, never written
  // Cancelling null does nothing, so the null result of a request that never started can be passed
  // on unchecked.
  FileSystem::cancel(nullptr);
  FileSystem::cancelFileAsync(nullptr);
}

}  // namespace
