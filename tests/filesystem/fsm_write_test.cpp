// FileSystemManager's writing operations over real directories: appending, writing, copying
// and making directories in both forms, the storage quota kept equal to the bytes on disk, and
// the old file kept when a write or copy fails or is cancelled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "filesystem/fsm_fixture.h"
#include "runtime/file/FileStat.h"
#include "runtime/runtime_fixtures.h"

using vantri_test::FsmTest;
using vantri_test::PoolBlocker;
using vantri_test::readFile;
using vantri_test::Results;

namespace {

using Code = FileSystemManager::FSM_ERROR_CODE;

class FsmWriteTest : public FsmTest {
 protected:
  // A new limit that leaves `room` bytes free now (init measures the user directory again).
  void leaveRoom(int64_t room) {
    env.storageLimit = vantri_test::bytesUnder(at("user")) + room;
    fsm->init(&loop, env);
  }
};

TEST_F(FsmWriteTest, AppendAndWriteReportTheirCodesInBothForms) {
  struct Case {
    const char* name;
    std::string path;
    int code;
  } cases[] = {
      {"append", at("user/missing.txt"), 1},  // append never creates a file
      {"append", at("user/save"), 9},
      {"append", "rt-assets:/data/ten.txt", 10},
      {"append", at("pkg/ten.txt"), 2},  // outside the user-data and temporary directories
      {"append", at("user/top.txt"), 0},
      {"write", at("user/new.txt"), 0},  // write creates it
      {"write", at("user/save"), 9},
      {"write", at("user/nope/x.txt"), 1},
      {"write", at("user/top.txt/x"), 1},
      {"write", "", 1},
      {"write", "rt-assets:/data/new.txt", 10},
      {"write", at("pkg/new.txt"), 2},
      {"write", at("temp/t.txt"), 0},
      {"write", at("user"), 1},  // the directory itself: its parent is no entry
  };
  for (const Case& c : cases) {
    for (bool async : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + " " + c.path + (async ? " async" : ""));
      EXPECT_EQ(apply({c.name, async, c.path, "", "++"}), c.code);
      expectQuotaExact();
    }
  }
  EXPECT_EQ(readFile(at("user/top.txt")), "top++++");
  EXPECT_EQ(readFile(at("user/new.txt")), "++");
  EXPECT_EQ(readFile(at("pkg/ten.txt")), "0123456789");
  EXPECT_FALSE(vantri_test::exists(at("user/missing.txt")));
  EXPECT_FALSE(vantri_test::exists(at("pkg/new.txt")));
  EXPECT_TRUE(hiddenIn(at("user")).empty());
  // Nothing appended is still an append that succeeds, and an empty write makes an empty file.
  EXPECT_EQ(apply({"append", true, at("user/top.txt"), "", ""}), 0);
  EXPECT_EQ(apply({"write", true, at("user/empty.txt"), "", ""}), 0);
  EXPECT_EQ(readFile(at("user/empty.txt")), "");
}

TEST_F(FsmWriteTest, StorageUsedIsTheBytesOnDiskAfterEveryOperation) {
  leaveRoom(40 + 70);
  struct Row {
    const char* name;
    bool async;
    const char* a;
    const char* b;
    size_t size;
    int code;
  } rows[] = {
      {"write", false, "user/a.bin", "", 40, 0},   // 70 left
      {"write", true, "user/a.bin", "", 100, 0},   // 40 of them freed: 10 left
      {"write", false, "user/b.bin", "", 100, 6},  // over nothing: refused, nothing made
      {"write", true, "user/b.bin", "", 100, 6},
      {"append", false, "user/a.bin", "", 11, 6},
      {"append", true, "user/a.bin", "", 10, 0},  // exactly at the limit
      {"write", true, "user/c.bin", "", 0, 0},
      {"append", true, "user/c.bin", "", 1, 6},
      {"copy", false, "user/a.bin", "temp/a.bin", 0, 0},  // the temporary directory is free
      {"copy", true, "temp/a.bin", "user/d.bin", 0, 6},
      {"copy", false, "user/a.bin", "user/a.bin", 0, 0},        // onto itself: nothing
      {"copy", true, "user/top.txt", "user/a.bin", 0, 0},       // 110 replaced by 3: 107 free
      {"copy", false, "temp/a.bin", "user/a.bin", 0, 0},        // and 3 by 110: at the limit
      {"rename", false, "user/a.bin", "temp/d.bin", 0, 0},      // out of the quota
      {"rename", true, "temp/d.bin", "user/save/d.bin", 0, 0},  // and in again
      {"rename", true, "temp/a.bin", "user/e.bin", 0, 6},
      {"save", false, "temp/a.bin", "user/e.bin", 0, 6},
      {"unlink", false, "user/save/d.bin", "", 0, 0},
      {"save", true, "temp/a.bin", "user/e.bin", 0, 0},
      {"rename", false, "user/e.bin", "user/f.bin", 0, 0},
      {"rmdir", true, "user/save", "", 0, 0},
      {"unlink", true, "user/f.bin", "", 0, 0},
  };
  int row = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(++row) + ": " + r.name + (r.async ? " async " : " ") + r.a + " " + r.b);
    Op o{r.name, r.async, at(r.a), *r.b ? at(r.b) : "", std::string(r.size, 'x'), true};
    const std::string& target = *r.b ? o.b : o.a;
    bool existed = vantri_test::exists(target);
    std::string before = readFile(target);
    EXPECT_EQ(apply(o), r.code);
    expectQuotaExact();
    if (r.code == 6) {
      EXPECT_EQ(vantri_test::exists(target), existed) << "a refused operation changes nothing";
      EXPECT_EQ(readFile(target), before);
      if (*r.b) {
        EXPECT_TRUE(vantri_test::exists(o.a)) << "the source stays";
      }
    }
  }
  EXPECT_EQ(fsm->storageUsed(), 3) << "top.txt and the empty c.bin";
  EXPECT_TRUE(hiddenIn(at("user")).empty());
}

TEST_F(FsmWriteTest, TheQuotaIsSharedByBothFormsAndHandedBackExactly) {
  leaveRoom(100);
  const int64_t used = fsm->storageUsed();
  PoolBlocker blocker(&loop);
  Results first;
  fsm->writeFileAsync(Path(at("user/big.bin")), std::string(60, 'x'), &first, Results::onCode, Results::onCancel);
  EXPECT_EQ(fsm->storageUsed(), used + 60) << "reserved in the call";
  // What is reserved is taken, for either form.
  std::string data(41, 'y');
  EXPECT_EQ(fsm->writeFile(Path(at("user/other.bin")), data.data(), data.size()), Code::FSM_ERROR_STORAGE_LIMIT);
  Results second;
  fsm->appendFileAsync(Path(at("user/top.txt")), std::string(41, 'z'), &second, Results::onCode, Results::onCancel);
  FSMRequest* third =
      fsm->writeFileAsync(Path(at("user/top.txt")), std::string(40, 'w'), &second, Results::onCode, Results::onCancel);
  EXPECT_EQ(fsm->storageUsed(), used + 60 + 37);
  fsm->cancel(third);  // written or not, nothing of it stays
  EXPECT_EQ(second.cancels, 1);
  blocker.release();
  run();
  EXPECT_EQ(first.codes, (std::vector<int>{0}));
  EXPECT_EQ(second.codes, (std::vector<int>{6}));
  EXPECT_EQ(readFile(at("user/top.txt")), "top") << "a cancelled write leaves the old file";
  expectQuotaExact();
  EXPECT_TRUE(hiddenIn(at("user")).empty());
}

TEST_F(FsmWriteTest, ACancelledWriteOrCopyLeavesTheOldTargetWhole) {
  struct Case {
    const char* name;
    const char* source;
  } cases[] = {{"write", ""}, {"copy", "pkg/ten.txt"}, {"copy", "rt-assets:/data/deflated.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.source);
    const int64_t used = fsm->storageUsed();
    Results r;
    {
      PoolBlocker blocker(&loop);
      std::string source = std::string(c.source).rfind("rt-", 0) == 0 ? c.source : at(c.source);
      FSMRequest* request =
          std::string(c.name) == "write"
              ? fsm->writeFileAsync(Path(at("user/save/s.bin")), std::string(1000, 'n'), &r, Results::onCode,
                                    Results::onCancel)
              : fsm->copyFileAsync(Path(source), Path(at("user/save/s.bin")), &r, Results::onCode, Results::onCancel);
      ASSERT_NE(request, nullptr);
      EXPECT_NE(fsm->storageUsed(), used);
      fsm->cancel(request);
      blocker.release();
      run();
    }
    EXPECT_TRUE(r.codes.empty());
    EXPECT_EQ(r.cancels, 1);
    EXPECT_EQ(readFile(at("user/save/s.bin")), "12345");
    EXPECT_EQ(fsm->storageUsed(), used);
    EXPECT_TRUE(hiddenIn(at("user/save")).empty());
  }
}

TEST_F(FsmWriteTest, CopyReplacesFilesRefusesDirectoriesAndCopiesArchiveEntriesWhole) {
  ASSERT_EQ(link(at("user/top.txt").c_str(), at("user/hard.txt").c_str()), 0);
  fsm->init(&loop, env);  // measured with it
  struct Case {
    std::string source;
    std::string target;
    int code;
    const char* content;  // of the target afterwards
  } cases[] = {
      {at("pkg/ten.txt"), at("user/top2.txt"), 0, "0123456789"},
      {at("pkg/dir/a.txt"), at("user/top2.txt"), 0, "a"},  // onto a file: replaced
      {at("pkg/ten.txt"), at("user/save"), 9, nullptr},
      {at("pkg/dir"), at("user/dir"), 9, nullptr},
      {at("pkg/missing"), at("user/x"), 1, nullptr},
      {at("pkg/ten.txt"), at("user/nope/x"), 1, nullptr},
      {"rt-assets:/data/ten.txt", at("user/zip.txt"), 0, "0123456789"},
      {"rt-assets:/data/deflated.txt", at("temp/deflated.txt"), 0, "0123456789"},
      {"ten.txt", at("user/relative.txt"), 0, "0123456789"},  // the package's, by relative path
      {at("pkg/ten.txt"), "rt-assets:/data/ten.txt", 10, nullptr},
      {at("user/top.txt"), at("user/top.txt"), 0, "top"},   // onto itself: untouched
      {at("user/top.txt"), at("user/hard.txt"), 0, "top"},  // the same file by another name
      {at("user/top.txt"), at("pkg/copy.txt"), 2, nullptr},
  };
  for (const Case& c : cases) {
    for (bool async : {false, true}) {
      SCOPED_TRACE(c.source + " -> " + c.target + (async ? " async" : ""));
      EXPECT_EQ(apply({"copy", async, c.source, c.target, ""}), c.code);
      if (c.content != nullptr) {
        EXPECT_EQ(readFile(c.target.rfind("rt-", 0) == 0 ? "" : c.target), c.content);
      }
      expectQuotaExact();
    }
  }
  struct stat st;
  ASSERT_EQ(stat(at("user/top.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_nlink, 2u) << "the file copied onto itself is the same file still";
  EXPECT_FALSE(vantri_test::exists(at("pkg/copy.txt")));
}

TEST_F(FsmWriteTest, MkdirMakesOneLevelOrTheChainAndRefusesWhatStandsInTheWay) {
  struct Case {
    std::string path;
    bool recursive;
    int code;
  } cases[] = {
      {at("user/a/b"), false, 1},                                       // missing parent
      {at("user/a/b/c"), true, 0},        {at("user/a/b/c"), true, 3},  // existing
      {at("user/top.txt"), false, 3},                                   // existing, even a file
      {at("user/top.txt/x/y"), true, 3},                                // a file in the chain
      {at("user/d/"), false, 0},                                        // a trailing separator names the same directory
      {at("user/save/e"), false, 0},      {"", false, 2},
      {"rt-assets:/data/new", false, 10}, {at("pkg/newdir"), false, 2},
      {at("temp/t1/t2"), true, 0},
  };
  for (const Case& c : cases) {
    for (bool async : {false, true}) {
      if (async && c.code == 0) continue;  // made by the synchronous round
      SCOPED_TRACE(c.path + (c.recursive ? " recursive" : "") + (async ? " async" : ""));
      EXPECT_EQ(apply({"mkdir", async, c.path, "", "", c.recursive}), c.code);
    }
  }
  for (const char* d : {"user/a/b/c", "user/d", "user/save/e", "temp/t1/t2"}) {
    EXPECT_EQ(FileStat(&loop, Path(at(d))).kind, FileStat::KIND_DIRECTORY) << d;
  }
  EXPECT_EQ(apply({"mkdir", true, at("user/async/x"), "", "", true}), 0);
  EXPECT_FALSE(vantri_test::exists(at("pkg/newdir")));
  expectQuotaExact();
}

}  // namespace
