// FileSystemManager's error texts, init and reading operations over real bundles: the game
// package directory, the user directory and the application package's zip archive.
#include <android/log.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filesystem/fsm_fixture.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;
using vantri_test::FsmTest;
using vantri_test::Results;

namespace {

using Code = FileSystemManager::FSM_ERROR_CODE;
constexpr uint64_t kToEnd = FileSystemManager::kToEnd;

TEST(FsmErrorTextTest, EveryCodeHasItsTextAndOthersLogAndFallBack) {
  const char* texts[] = {"unknown error occurred ",
                         "file operate success ",
                         "fail no such file or directory ",
                         "fail permission denied ",
                         "file already exists ",
                         "not a directory ",
                         "not a file ",
                         "the maximum size of the file storage limit is exceeded ",
                         "directory not empty ",
                         "create directory fail ",
                         "illegal operation on a directory ",
                         "fail illegal operation on a zip ",
                         "fail tempFilePath file not exist "};
  for (int code = -1; code <= 11; ++code) EXPECT_EQ(FileSystemManager::GetErrorMessage(code), texts[code + 1]) << code;
  for (int code : {12, -2}) {
    LogRecord::clear();
    EXPECT_EQ(FileSystemManager::GetErrorMessage(code), "unknown error occurred ");
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_fsm",
                                    "unknown error code " + std::to_string(code) + " in GetErrorMessage"));
  }
}

TEST_F(FsmTest, InitFindsTheBundlesCopiesTheLimitAndMeasuresTheUserRoot) {
  EXPECT_EQ(fsm->assetsMount().prefix.str(), "rt-assets:/");
  EXPECT_EQ(fsm->assetsMount().directory.str(), at("app.zip/assets/"));
  EXPECT_EQ(fsm->userMount().directory.str(), at("user/"));
  EXPECT_EQ(fsm->tempMount().directory.str(), at("temp/"));
  EXPECT_EQ(fsm->packageMount().directory.str(), at("pkg/"));
  EXPECT_EQ(fsm->storageLimit(), 1 << 20);
  EXPECT_EQ(fsm->storageUsed(), 8) << "top.txt and save/s.bin, directories not counted";
  EXPECT_EQ(FileSystemManager::_get_dir_size(&loop, Path(at("pkg"))), 13);
  EXPECT_EQ(FileSystemManager::_get_dir_size(&loop, Path(at("pkg/ten.txt"))), -1);
  EXPECT_EQ(FileSystemManager::_get_dir_size(&loop, Path(at("missing"))), -1);

  // A package inside the application package is matched by its mount prefix.
  list->add(AssetsBundleZip::create(&loop, Path(at("app.zip")), Path("assets/game"), Path("rt-assets:/game"), false));
  env.packageDir = "rt-assets:/game";
  env.storageLimit = 0;
  fsm->init(&loop, env);
  EXPECT_EQ(fsm->packageMount().prefix.str(), "rt-assets:/game");
  EXPECT_EQ(fsm->storageLimit(), 0);
}

struct RangeCase {
  uint64_t position;
  uint64_t length;
  const char* data;
};
const RangeCase kRanges[] = {
    {0, kToEnd, "0123456789"},
    {4, 100, "456789"},
    {4, kToEnd, "456789"},
    {2, 3, "234"},
    {9, 1, "9"},
    {10, 5, ""},
    {11, 5, ""},
    {0, 0, ""},
    {kToEnd, kToEnd, ""},
};
// The same ten bytes in the package directory, in the archive stored and deflated, and under
// "rt-user:/" by its real path.
const char* kTenByteFiles[] = {"ten.txt", "rt-assets:/data/ten.txt", "rt-assets:/data/deflated.txt"};

TEST_F(FsmTest, ReadFileClipsItsRangeToTheFileInEveryForm) {
  for (const char* file : kTenByteFiles) {
    for (const RangeCase& c : kRanges) {
      SCOPED_TRACE(std::string(file) + " at " + std::to_string(c.position) + " for " + std::to_string(c.length));
      std::string text = "untouched";
      std::vector<uint8_t> bytes{'u'};
      EXPECT_EQ(fsm->readFile(Path(file), &text, c.position, c.length), Code::FSM_OK);
      EXPECT_EQ(fsm->readFile(Path(file), c.position, c.length, &bytes), Code::FSM_OK);
      // An empty range leaves the output as it was.
      EXPECT_EQ(text, *c.data ? c.data : "untouched");
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), *c.data ? c.data : "u");

      Results results;
      results.inCall = true;
      ASSERT_NE(fsm->readFileAsync(Path(file), c.position, c.length, &results, Results::onText, Results::onCancel),
                nullptr);
      ASSERT_NE(fsm->readFileAsync(Path(file), c.position, c.length, &results, Results::onBytes, Results::onCancel),
                nullptr);
      results.inCall = false;
      run();
      EXPECT_EQ(results.insideCall, 0);
      EXPECT_EQ(results.codes, (std::vector<int>{0, 0}));
      EXPECT_EQ(results.payloads, (std::vector<std::string>{c.data, c.data}));
    }
  }
}

TEST_F(FsmTest, ReadFileReportsMissingFilesAndDirectories) {
  struct Case {
    const char* path;
    int code;
  } cases[] = {{"missing.txt", 1}, {"dir", 9}, {"rt-assets:/data", 9}, {"rt-assets:/none", 1}, {"rt-user:/save", 9},
               {"/etc/passwd", 1}, {"", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(fsm->readFile(Path(c.path), &text, 0, kToEnd), c.code);
    EXPECT_EQ(fsm->readFile(Path(c.path), 0, kToEnd, &bytes), c.code);
    Results results;
    fsm->readFileAsync(Path(c.path), 0, kToEnd, &results, Results::onText, Results::onCancel);
    fsm->readFileAsync(Path(c.path), 0, kToEnd, &results, Results::onBytes, Results::onCancel);
    run();
    EXPECT_EQ(results.codes, (std::vector<int>{c.code, c.code}));
    EXPECT_EQ(results.payloads, (std::vector<std::string>{"", ""})) << "an empty buffer of its encoding";
  }
}

TEST_F(FsmTest, AccessFileInfoReaddirAndStatReportLaterWhatTheyFoundInTheCall) {
  struct Case {
    const char* path;
    int access;
    int info;
    const char* size;
    int readdir;
    const char* names;
  } cases[] = {
      {"ten.txt", 0, 0, "10", 4, ""},
      {"dir", 0, 5, "0", 0, "a.txt;sub/;"},
      {"empty", 0, 5, "0", 0, ""},
      {"missing", 1, 1, "0", 1, ""},
      {"rt-assets:/data/ten.txt", 0, 0, "10", 4, ""},
      {"rt-assets:/data", 0, 5, "0", 0, "deflated.txt;ten.txt;"},
      {"rt-user:/", 0, 5, "0", 0, "save/;top.txt;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Results of one turn may arrive in any order: one record per operation.
    Results access, info, readdir;
    access.inCall = info.inCall = readdir.inCall = true;
    fsm->accessAsync(Path(c.path), &access, Results::onCode, Results::onCancel);
    fsm->getFileInfoAsync(Path(c.path), &info, Results::onSize, Results::onCancel);
    fsm->readDirectoryAsync(Path(c.path), &readdir, Results::onNames, Results::onCancel);
    access.inCall = info.inCall = readdir.inCall = false;
    run();
    EXPECT_EQ(access.insideCall + info.insideCall + readdir.insideCall, 0);
    EXPECT_EQ(access.codes, (std::vector<int>{c.access}));
    EXPECT_EQ(fsm->notExists(Path(c.path)), c.access != 0);
    EXPECT_EQ(info.codes, (std::vector<int>{c.info}));
    if (c.info == 0) {
      EXPECT_EQ(info.payloads, (std::vector<std::string>{c.size}));
    }
    EXPECT_EQ(readdir.codes, (std::vector<int>{c.readdir}));
    // Walk order is the directory's: compare as sorted lists.
    std::vector<std::string> names;
    EXPECT_EQ(fsm->readDirectory(Path(c.path), names), c.readdir);
    std::sort(names.begin(), names.end());
    std::string sorted;
    for (const std::string& n : names) sorted += n + ";";
    EXPECT_EQ(sorted, c.names);
  }
}

std::string keysOf(const FileSystemManager::StatMap& stats) {
  std::vector<std::string> keys;
  for (const auto& e : stats) keys.push_back(e.first);
  std::sort(keys.begin(), keys.end());
  std::string all;
  for (const std::string& k : keys) all += k + ";";
  return all;
}

TEST_F(FsmTest, StatGivesTheEntryAndRecursivelyTheTreeByRelativePath) {
  struct Case {
    const char* path;
    bool recursive;
    bool map;
    const char* keys;
  } cases[] = {
      {"ten.txt", false, false, "/;"},
      {"ten.txt", true, false, "/;"},
      {"dir", false, false, "/;"},
      {"dir", true, true, "/;a.txt;sub/;sub/b.txt;"},
      {"rt-assets:/data", true, true, "/;deflated.txt;ten.txt;"},
      {"rt-user:/", true, true, "/;save/;save/s.bin;top.txt;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.recursive ? " recursive" : ""));
    FileSystemManager::StatMap stats;
    bool map = !c.map;
    ASSERT_EQ(fsm->stat(Path(c.path), c.recursive, map, stats), Code::FSM_OK);
    EXPECT_EQ(map, c.map);
    EXPECT_EQ(keysOf(stats), c.keys);
  }
  FileSystemManager::StatMap stats;
  bool map = false;
  ASSERT_EQ(fsm->stat(Path("dir"), true, map, stats), Code::FSM_OK);
  EXPECT_EQ(stats["sub/b.txt"].kind, AssetsStat::KIND_FILE);
  EXPECT_EQ(stats["sub/b.txt"].size, 2u);
  EXPECT_EQ(stats["sub/"].kind, AssetsStat::KIND_DIRECTORY);
  EXPECT_EQ(fsm->stat(Path("missing"), true, map, stats), Code::FSM_ERROR_NOT_FOUND);

  struct Seen {
    int code = -9;
    bool recursive = false;
    std::string keys;
    int cancels = 0;
  } seen;
  fsm->statAsync(
      Path("dir"), true, &seen,
      [](void* self, Code code, bool recursive, FileSystemManager::StatMap* stats) {
        auto* s = static_cast<Seen*>(self);
        s->code = code;
        s->recursive = recursive;
        s->keys = keysOf(*stats);
      },
      [](void* self) { ++static_cast<Seen*>(self)->cancels; });
  EXPECT_EQ(seen.code, -9) << "not inside the call";
  run();
  EXPECT_EQ(seen.code, 0);
  EXPECT_TRUE(seen.recursive);
  EXPECT_EQ(seen.keys, "/;a.txt;sub/;sub/b.txt;");
  EXPECT_EQ(seen.cancels, 0);
}

}  // namespace
