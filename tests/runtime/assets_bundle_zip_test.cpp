/*
 * Checks the bundle that serves a zip archive, from opening it through stat, walks and reads to
 * damaged archives. The central directory is indexed lazily: a lookup reads records until it finds
 * its name, a miss reads on to the end, and later answers come from the index. Tests write their
 * archives into the temporary directory with the zip writer, with minizip calls or by patching
 * bytes, and hold the open bundle in the fixture. Failures show in return values and, for several,
 * in the log record, which is cleared before the call under test.
 */
#include <android/log.h>
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

#include "runtime/bundle/AssetsBundleZip.h"
#include "runtime/assets_read_result.h"
#include "runtime/runtime_fixtures.h"
#include "runtime/zip_writer.h"
#include "vantri/platform/log_record.h"

namespace {

using vantri::platform::LogRecord;
using vantri_test::kDeflated;
using vantri_test::kStored;
using vantri_test::readFile;
using vantri_test::onRead;
using vantri_test::ReadResult;
using vantri_test::writeFile;
using vantri_test::writeZip;

// Makes text that depends only on the position, starting a, h, o, v, c (for i = 4, 28 % 26 gives
// 2). It repeats every 26 bytes and so deflates well. A shorter pattern is the beginning of a
// longer one, which lets partial reads be checked too.
std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
  return s;
}

class ZipBundle : public vantri_test::TempDirTest {
 protected:
  // The archive has folders known only from file names (a/, a/b/, assets/), one with a record of
  // its own (explicit/), stored and deflated entries, and a folder whose name begins with that of
  // its neighbour. Tests that need another layout write their own archive beside it.
  void SetUp() override {
    TempDirTest::SetUp();
    writeZip(at("pkg.zip"), {
        {"a/b/c.txt", "hello zip", kStored},
        {"ten.bin", "0123456789", kStored},
        {"assets/c.txt", pattern(50000), kDeflated},
        {"assets/sub/d.bin", pattern(300), kDeflated},
        {"assets/subway/x", "not in sub", kStored},
        {"explicit/", "", kStored},
        {"explicit/e.txt", "e", kDeflated},
    });
  }
  // Replaces the bundle in the fixture, which closes over any earlier one, so pointers from a
  // previous call must not be kept. The fixture owns the result, and it is null when the archive
  // or the sub root is refused.
  AssetsBundleZip* open(const std::string& subRoot = "") {
    bundle.reset(subRoot.empty() ? AssetsBundleZip::create(&loop, Path(at("pkg.zip")), Path("rt-assets:/"), false)
                                 : AssetsBundleZip::create(&loop, Path(at("pkg.zip")), Path(subRoot),
                                                           Path("rt-assets:/"), false));
    return bundle.get();
  }
  // Keeps the order of the visits, so the expected lists check that as well. It also expects the
  // walk to succeed, which is why tests of failing walks call the bundle directly.
  std::vector<std::string> walk(const Path& dir, bool recursive,
                                std::function<uint8_t(const std::string&)> answer = nullptr) {
    std::vector<std::string> seen;
    AssetsBundle::Visitor v = [&](const Path& p) {
      seen.push_back(p.str());
      return static_cast<AssetsBundle::WALK_TYPE>(answer ? answer(p.str()) : 0);
    };
    EXPECT_TRUE(recursive ? bundle->walkRecursive(dir, v) : bundle->walk(dir, v));
    return seen;
  }
  void TearDown() override {
    bundle.reset();
    TempDirTest::TearDown();
  }

  std::unique_ptr<AssetsBundleZip> bundle;
};

TEST_F(ZipBundle, DirectoriesAreMadeUpFromFileNames) {
  writeZip(at("one.zip"), {{"a/b/c.txt", "x", kStored}});
  bundle.reset(AssetsBundleZip::create(&loop, Path(at("one.zip")), Path(), false));
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->stat(Path("a")).kind, AssetsStat::KIND_DIRECTORY);
  EXPECT_EQ(bundle->stat(Path("a/")).kind, AssetsStat::KIND_DIRECTORY);
  EXPECT_EQ(bundle->stat(Path("a/b/c.txt")).kind, AssetsStat::KIND_FILE);
  EXPECT_EQ(bundle->stat(Path("a/b/c.txt")).size, 1u);
  // a/b/c is the beginning of a file's name but neither a file nor a folder. Folders end at a
  // slash, not at any matching text.
  EXPECT_EQ(bundle->stat(Path("a/b/c")).kind, AssetsStat::KIND_NONE);
}

TEST_F(ZipBundle, WalksAnswerTheSameOnAFreshAndOnAnIndexedBundle) {
  writeZip(at("one.zip"), {{"a/b/c.txt", "x", kStored}});
  // With the stat the index has been started before the walk, and without it the walk has to build
  // the index itself. Both must list the same paths.
  for (bool statFirst : {false, true}) {
    for (bool recursive : {false, true}) {
      bundle.reset(AssetsBundleZip::create(&loop, Path(at("one.zip")), Path(), false));
      if (statFirst) bundle->stat(Path("a"));
      std::vector<std::string> expected = {"a/"};
      if (recursive) expected = {"a/", "a/b/", "a/b/c.txt"};
      EXPECT_EQ(walk(Path(), recursive), expected) << "stat first " << statFirst << " recursive " << recursive;
    }
  }
}

TEST_F(ZipBundle, WalksListEntriesWhereverTheArchiveKeepsThem) {
  // The files of d/ are separated by another folder, and the record of f/ comes after a file
  // inside it. A walk may therefore not stop at the first foreign name, nor report f/ twice.
  writeZip(at("scattered.zip"), {{"d/x", "1"}, {"e/y", "2"}, {"d/z", "3"}, {"f/1", "4"}, {"f/", ""}});
  bundle.reset(AssetsBundleZip::create(&loop, Path(at("scattered.zip")), Path(), false));
  ASSERT_NE(bundle, nullptr);
  // Finds the first record, so the index is only begun when the walk of d/ starts and z has still
  // to be read.
  EXPECT_EQ(bundle->stat(Path("d/x")).kind, AssetsStat::KIND_FILE);
  EXPECT_EQ(walk(Path("d"), false), (std::vector<std::string>{"x", "z"}));
  EXPECT_EQ(walk(Path(), false), (std::vector<std::string>{"d/", "e/", "f/"}));
}

TEST_F(ZipBundle, WalkAnswersSkipOrStopAsForEveryBundle) {
  ASSERT_NE(open(), nullptr);
  auto skipAssets = [](const std::string& p) -> uint8_t { return p == "assets/" ? 1 : 0; };
  // The paths come in the order in which the archive first mentions them, so ten.bin stands before
  // assets/. Skipping leaves out what is below assets/, and the walk goes on with explicit/.
  EXPECT_EQ(walk(Path(), true, skipAssets),
            (std::vector<std::string>{"a/", "a/b/", "a/b/c.txt", "ten.bin", "assets/", "explicit/", "explicit/e.txt"}));
  // 255 ends the whole walk. The helper still expects true: a stop asked for by the visitor is no
  // failure.
  auto stopInB = [](const std::string& p) -> uint8_t { return p == "a/b/c.txt" ? 255 : 0; };
  EXPECT_EQ(walk(Path(), true, stopInB), (std::vector<std::string>{"a/", "a/b/", "a/b/c.txt"}));
  EXPECT_EQ(walk(Path("assets/"), true), (std::vector<std::string>{"c.txt", "sub/", "sub/d.bin", "subway/", "subway/x"}));
}

TEST_F(ZipBundle, WalkOfAMissingPathOrAFileFailsWithItsLogLine) {
  ASSERT_NE(open(), nullptr);
  // Removes earlier lines, so that a match can only come from the walks below.
  LogRecord::clear();
  EXPECT_FALSE(bundle->walk(Path("nope"), [](const Path&) { return AssetsBundle::WALK_CONTINUE; }));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_file_assets", "Call _findFileInfo failed!"));
  // The entry exists but is a file, and the log tells this apart from the missing path above.
  EXPECT_FALSE(bundle->walk(Path("ten.bin"), [](const Path&) { return AssetsBundle::WALK_CONTINUE; }));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_file_assets", "ten.bin not directory!"));
}

TEST_F(ZipBundle, StoredAndDeflatedEntriesReadWhole) {
  ASSERT_NE(open(), nullptr);
  std::string text;
  EXPECT_EQ(bundle->readString(Path("a/b/c.txt"), 0, 9, &text), 9);
  EXPECT_EQ(text, "hello zip");
  std::vector<uint8_t> bin;
  EXPECT_EQ(bundle->readBinary(Path("assets/c.txt"), 0, 50000, &bin), 50000);
  EXPECT_EQ(std::string(bin.begin(), bin.end()), pattern(50000));
  AssetsStat st = bundle->stat(Path("assets/c.txt"));
  EXPECT_EQ(st.kind, AssetsStat::KIND_FILE);
  EXPECT_EQ(st.size, 50000u);
  struct tm t = {};
  // The date is 12 May 2024 at 10:00, as tm_year counts from 1900 and tm_mon from 0. mktime turns
  // it into seconds in the local zone.
  t.tm_year = 2024 - 1900;
  t.tm_mon = 4;
  t.tm_mday = 12;
  t.tm_hour = 10;
  EXPECT_EQ(st.mtime, static_cast<int64_t>(mktime(&t)));
}

TEST_F(ZipBundle, ReadsReturnTheBytesActuallyRead) {
  ASSERT_NE(open(), nullptr);
  std::vector<uint8_t> out;
  // The output is cut to the 10 bytes that exist, even though 20 were asked for.
  EXPECT_EQ(bundle->readBinary(Path("ten.bin"), 0, 20, &out), 10);
  EXPECT_EQ(std::string(out.begin(), out.end()), "0123456789");
  std::string text;
  EXPECT_EQ(bundle->readString(Path("ten.bin"), 0, 4, &text), 4);
  EXPECT_EQ(text, "0123");
  // Zip entries are read from their start only.
  out = {7};
  // Any offset other than 0 gives 0, even one inside the entry, and leaves the output untouched. A
  // caller who needs the middle of an entry has to read from the start.
  EXPECT_EQ(bundle->readBinary(Path("ten.bin"), 4, 10, &out), 0);
  EXPECT_EQ(bundle->readBinary(Path("ten.bin"), 1, 10, &out), 0);
  EXPECT_EQ(out, std::vector<uint8_t>{7});
  // Without an output the call returns how many bytes such a read covers: the smaller of length
  // and size, so 4 of 10 and then 10 for 400.
  EXPECT_EQ(bundle->readBinary(Path("ten.bin"), 0, 4, nullptr), 4);
  EXPECT_EQ(bundle->readBinary(Path("ten.bin"), 0, 400, nullptr), 10);
  EXPECT_EQ(bundle->readBinary(Path("explicit"), 0, 4, &out), 0);
  EXPECT_EQ(bundle->readBinary(Path("missing"), 0, 4, &out), 0);
}

// Entries larger than one piece of stored input or one block of output, whole and in part, and
// reads from one bundle one after another (its inflate state is kept from read to read).
TEST_F(ZipBundle, LargeEntriesReadWholeAndInPartAcrossReads) {
  // Noise barely compresses, so its deflated form is about as long as the data and the input has
  // to arrive in several pieces. The repeating pattern gives the opposite case, little input and
  // much output.
  std::string noise(300000, '\0');
  uint32_t x = 12345;
  for (char& c : noise) {
    // A linear congruential generator with a fixed start, so the bytes are the same on each run.
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  writeZip(at("big.zip"), {{"noise.bin", noise, kDeflated}, {"text.txt", pattern(200000), kDeflated},
                           {"stored.bin", noise, kStored}, {"small.txt", "small", kDeflated}});
  bundle.reset(AssetsBundleZip::create(&loop, Path(at("big.zip")), Path(), false));
  ASSERT_NE(bundle, nullptr);
  // The expected text also fixes the return value, which lets a case ask for more than the entry
  // holds: small.txt is asked for 100 bytes and gives 5.
  struct Case {
    const char* name;
    uint64_t length;
    std::string expected;
  };
  // The order matters. The partial reads, 70000 bytes of noise and one byte of text, leave their
  // entry in the middle of its stream, and the read after each must not be disturbed by what was
  // left.
  const Case cases[] = {
      {"noise.bin", 300000, noise},        {"small.txt", 100, "small"},
      {"noise.bin", 70000, noise.substr(0, 70000)}, {"text.txt", 200000, pattern(200000)},
      {"stored.bin", 300000, noise},       {"text.txt", 1, "a"},
      {"noise.bin", 300000, noise},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(bundle->readString(Path(c.name), 0, c.length, &out), static_cast<int64_t>(c.expected.size())) << c.name;
    // Compares inside EXPECT_TRUE so that a failure does not print hundreds of thousands of bytes.
    EXPECT_TRUE(out == c.expected) << c.name << " " << c.length;
  }
}

// Entry times are the entries' dates taken as local time, as mktime gives them, whatever hours
// and minutes they carry; also in a zone with daylight saving, around its changes.
TEST_F(ZipBundle, EntryTimesAreTheirDatesInLocalTime) {
  // Months count from 0, as both minizip and struct tm take them, while the year is written in
  // full and reduced by 1900 for mktime only.
  struct Date {
    int year, month, day, hour, minute, second;
  };
  // In Berlin 02:30 on 31 March 2024 does not exist, and 02:15 on 27 October happens twice. Lord
  // Howe shifts its clocks by half an hour, so an offset cannot be assumed to be whole hours. The
  // seconds are even because a zip date stores them in steps of two.
  const Date dates[] = {{2024, 4, 12, 10, 0, 0},  {2024, 4, 12, 10, 59, 58}, {2024, 4, 12, 10, 30, 2},
                        {2024, 4, 12, 11, 0, 0},  {2024, 2, 31, 1, 59, 58},  {2024, 2, 31, 2, 30, 0},
                        {2024, 2, 31, 3, 0, 2},   {2024, 9, 27, 2, 15, 10},  {2024, 9, 27, 2, 59, 58},
                        {2024, 9, 27, 3, 0, 0},   {1999, 11, 31, 23, 59, 58}};
  zipFile zf = zipOpen64(at("dated.zip").c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  for (size_t i = 0; i < sizeof dates / sizeof dates[0]; ++i) {
    zip_fileinfo info = {};
    info.tmz_date.tm_year = static_cast<uInt>(dates[i].year);
    info.tmz_date.tm_mon = static_cast<uInt>(dates[i].month);
    info.tmz_date.tm_mday = static_cast<uInt>(dates[i].day);
    info.tmz_date.tm_hour = static_cast<uInt>(dates[i].hour);
    info.tmz_date.tm_min = static_cast<uInt>(dates[i].minute);
    info.tmz_date.tm_sec = static_cast<uInt>(dates[i].second);
    std::string name = "f" + std::to_string(i);
    // The entries stay empty and uncompressed, as nothing but their dates is looked at.
    ASSERT_EQ(zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
  const char* previous = getenv("TZ");
  // Copies the text, because the memory getenv points to may change with the next setenv.
  const std::string saved = previous != nullptr ? previous : "";
  for (const char* zone : {"", "Europe/Berlin", "Australia/Lord_Howe"}) {
    if (*zone != '\0') setenv("TZ", zone, 1);
    tzset();
    // A new bundle for each zone keeps times worked out under the previous zone from being
    // compared with the new one.
    bundle.reset(AssetsBundleZip::create(&loop, Path(at("dated.zip")), Path(), false));
    ASSERT_NE(bundle, nullptr);
    for (size_t i = 0; i < sizeof dates / sizeof dates[0]; ++i) {
      // Zeroing also sets tm_isdst to 0, which tells mktime that the date is in standard time. The
      // bundle must give the same seconds, also for dates that fall into summer time.
      struct tm t = {};
      t.tm_year = dates[i].year - 1900;
      t.tm_mon = dates[i].month;
      t.tm_mday = dates[i].day;
      t.tm_hour = dates[i].hour;
      t.tm_min = dates[i].minute;
      t.tm_sec = dates[i].second;
      EXPECT_EQ(bundle->stat(Path("f" + std::to_string(i))).mtime, static_cast<int64_t>(mktime(&t)))
          << zone << " f" << i;
    }
  }
  // Puts the zone back for the tests that follow in this process. An unset TZ is not the same as
  // an empty one, so it is removed if it was not there before.
  if (previous != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// An entry whose bytes do not match its CRC, or whose deflated data is broken, reads nothing.
TEST_F(ZipBundle, CorruptEntryDataReadsNothing) {
  writeZip(at("bad.zip"), {{"stored.txt", "0123456789abcdef", kStored}, {"deflated.txt", pattern(5000), kDeflated},
                           {"fine.txt", "fine", kStored}});
  std::string whole = readFile(at("bad.zip"));
  // A stored entry keeps its bytes as they are, so its content can be found and changed in the
  // archive directly.
  size_t stored = whole.find("0123456789abcdef");
  ASSERT_NE(stored, std::string::npos);
  // Turns the 3 into an X. The recorded CRC still belongs to the old content.
  whole[stored + 3] = 'X';
  // The deflated data follows its local header (30 bytes and the name); its first bytes are the
  // block header: garbage there makes the stream invalid.
  size_t local = whole.find("deflated.txt");
  ASSERT_NE(local, std::string::npos);
  // The name is 12 characters long, so its position plus 12 is the first data byte. With all bits
  // set, the block type reads as 3, which deflate does not allow.
  for (size_t i = 0; i < 8; ++i) whole[local + 12 + i] = static_cast<char>(0xFF);
  writeFile(at("bad.zip"), whole);
  bundle.reset(AssetsBundleZip::create(&loop, Path(at("bad.zip")), Path(), false));
  ASSERT_NE(bundle, nullptr);
  LogRecord::clear();
  std::string out = "kept";
  // The mismatch shows only once all 16 bytes have been read. The output is emptied then, so
  // neither the damaged bytes nor the old text "kept" remain.
  EXPECT_EQ(bundle->readString(Path("stored.txt"), 0, 100, &out), 0);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_file_assets", "Call unzCloseCurrentFile failed! result = -105"));
  std::vector<uint8_t> bin;
  EXPECT_EQ(bundle->readBinary(Path("deflated.txt"), 0, 5000, &bin), 0);
  EXPECT_TRUE(bin.empty());
  // A part of a stored entry is not checked against the CRC of the whole.
  EXPECT_EQ(bundle->readString(Path("stored.txt"), 0, 4, &out), 4);
  EXPECT_EQ(out, "012X");
  EXPECT_EQ(bundle->readString(Path("fine.txt"), 0, 100, &out), 4);
  EXPECT_EQ(out, "fine");
}

// The sizes in the central directory come from the archive: an entry that claims far more bytes
// than it holds is read for what it holds, and the output grows with the bytes that arrive
// rather than being sized by the claim first (readers ask for the stat's size).
TEST_F(ZipBundle, AnEntryClaimingAHugeSizeIsReadForWhatItHolds) {
  zipFile zf = zipOpen64(at("liar.zip").c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  zip_fileinfo info = {};
  // The second last argument opens the entry as raw, so that minizip takes the size and CRC from
  // the closing call instead of working them out.
  ASSERT_EQ(zipOpenNewFileInZip2_64(zf, "liar.bin", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1, 0), ZIP_OK);
  ASSERT_EQ(zipWriteInFileInZip(zf, "0123456789", 10), ZIP_OK);
  // Claims almost 4 GiB for 10 bytes. The number stays below 0xFFFFFFFF, which would mark the size
  // as kept in a ZIP64 field.
  ASSERT_EQ(zipCloseFileInZipRaw64(zf, 0xFFFFFFF0u, 0), ZIP_OK);
  ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
  bundle.reset(AssetsBundleZip::create(&loop, Path(at("liar.zip")), Path(), false));
  ASSERT_NE(bundle, nullptr);
  ASSERT_EQ(bundle->stat(Path("liar.bin")).size, 0xFFFFFFF0u);
  // 256 MiB, far more than the entry holds and less than it claims. The capacity checks then allow
  // less than 16 MiB, so reserving the whole length up front would fail them.
  constexpr uint64_t kAsked = 256u << 20;
  std::vector<uint8_t> out;
  EXPECT_EQ(bundle->readBinary(Path("liar.bin"), 0, kAsked, &out), 10);
  EXPECT_EQ(std::string(out.begin(), out.end()), "0123456789");
  EXPECT_LT(out.capacity(), kAsked / 16);
  std::string text;
  EXPECT_EQ(bundle->readString(Path("liar.bin"), 0, kAsked, &text), 10);
  EXPECT_EQ(text, "0123456789");
  EXPECT_LT(text.capacity(), kAsked / 16);
}

TEST_F(ZipBundle, SubRootServesItsFolderOnly) {
  ASSERT_NE(open("assets/sub"), nullptr);
  // The sub root was given without a slash and gets one. The slash keeps assets/subway from
  // counting as part of assets/sub.
  EXPECT_EQ(bundle->subRoot().str(), "assets/sub/");
  EXPECT_EQ(bundle->rootWithSubRoot().str(), at("pkg.zip") + "/assets/sub/");
  EXPECT_EQ(bundle->stat(Path("d.bin")).kind, AssetsStat::KIND_FILE);
  EXPECT_EQ(bundle->stat(Path()).kind, AssetsStat::KIND_DIRECTORY);
  // These name entries that do exist in the archive, so a refusal comes from the boundary and not
  // from a missing file.
  for (const char* escape : {"../c.txt", "../subway/x", "../../ten.bin", "/assets/c.txt"}) {
    EXPECT_EQ(bundle->stat(Path(escape)).kind, AssetsStat::KIND_NONE) << escape;
    std::string out;
    EXPECT_EQ(bundle->readString(Path(escape), 0, 10, &out), 0) << escape;
  }
  // Paths start below the sub root, and nothing of its parent or its neighbour is listed.
  EXPECT_EQ(walk(Path(), true), std::vector<std::string>{"d.bin"});

  ASSERT_NE(open("assets"), nullptr);
  EXPECT_EQ(bundle->stat(Path("c.txt")).size, 50000u);
}

TEST_F(ZipBundle, BadArchivesGiveNull) {
  LogRecord::clear();
  // The archive itself is fine, but a sub root has to be an existing folder. The file ten.bin is
  // refused as well.
  EXPECT_EQ(open("missing-folder"), nullptr);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_file_assets", "missing-folder/ not directory!"));
  EXPECT_EQ(open("ten.bin"), nullptr);
  EXPECT_EQ(AssetsBundleZip::create(&loop, Path(at("pkg.zip")), Path("/assets"), Path(), false), nullptr);
  EXPECT_EQ(AssetsBundleZip::create(&loop, Path(at("pkg.zip")), Path("../x"), Path(), false), nullptr);
  EXPECT_EQ(AssetsBundleZip::create(nullptr, Path(at("pkg.zip")), Path(), false), nullptr);
  EXPECT_EQ(AssetsBundleZip::create(&loop, Path(at("missing.zip")), Path(), false), nullptr);
  // The path is the temporary directory itself: it exists but is not an archive.
  EXPECT_EQ(AssetsBundleZip::create(&loop, Path(dir), Path(), false), nullptr);

  // An archive without entries is well formed, yet it is refused like a broken one.
  writeZip(at("empty.zip"), {});
  LogRecord::clear();
  EXPECT_EQ(AssetsBundleZip::create(&loop, Path(at("empty.zip")), Path(), false), nullptr);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_file_assets", "Call unz"));

  std::string whole = readFile(at("pkg.zip"));
  // The record that ends a zip file takes 22 bytes without a comment. Cutting off 40 removes it,
  // and nothing is left to tell where the central directory starts.
  writeFile(at("truncated.zip"), whole.substr(0, whole.size() - 40));
  LogRecord::clear();
  EXPECT_EQ(AssetsBundleZip::create(&loop, Path(at("truncated.zip")), Path(), false), nullptr);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_file_assets", "Call unzOpen failed!"));
  writeFile(at("garbage.zip"), "this is not an archive");
  EXPECT_EQ(AssetsBundleZip::create(&loop, Path(at("garbage.zip")), Path(), false), nullptr);
}

TEST_F(ZipBundle, ACorruptCentralRecordEndsTheIndexWithoutLoopingOrCrashing) {
  std::string whole = readFile(at("pkg.zip"));
  // The second central-directory record loses its signature.
  size_t first = whole.find("PK\x01\x02");
  // Starts 4 bytes on, past the first signature, or the same record would be found again.
  size_t second = whole.find("PK\x01\x02", first + 4);
  ASSERT_NE(second, std::string::npos);
  whole[second + 3] = 'X';
  writeFile(at("corrupt.zip"), whole);
  bundle.reset(AssetsBundleZip::create(&loop, Path(at("corrupt.zip")), Path(), false));
  // Opening succeeds because the damage lies behind the first record and has not been reached yet.
  ASSERT_NE(bundle, nullptr);
  LogRecord::clear();
  // The lookup reads past a/b/c.txt and meets the damaged record. The entry behind it is lost,
  // although its own data is unharmed.
  EXPECT_EQ(bundle->stat(Path("explicit/e.txt")).kind, AssetsStat::KIND_NONE);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_file_assets", "explicit/e.txt result = "));
  // The index counts as complete from here, so later misses do not run into the damaged record
  // again.
  EXPECT_TRUE(bundle->indexComplete());
  EXPECT_EQ(bundle->stat(Path("a/b/c.txt")).kind, AssetsStat::KIND_FILE);
  // The walk succeeds now, because it answers from the closed index and reads no further records.
  EXPECT_EQ(walk(Path(), true), (std::vector<std::string>{"a/", "a/b/", "a/b/c.txt"}));
}

// A walk that itself runs into the corrupt record reports the failure; what was indexed before
// it has been listed.
TEST_F(ZipBundle, AWalkThatMeetsACorruptCentralRecordFails) {
  std::string whole = readFile(at("pkg.zip"));
  size_t first = whole.find("PK\x01\x02");
  size_t second = whole.find("PK\x01\x02", first + 4);
  ASSERT_NE(second, std::string::npos);
  whole[second + 3] = 'X';
  writeFile(at("corrupt.zip"), whole);
  bundle.reset(AssetsBundleZip::create(&loop, Path(at("corrupt.zip")), Path(), false));
  ASSERT_NE(bundle, nullptr);
  LogRecord::clear();
  std::vector<std::string> seen;
  // No stat comes before this walk, so it is the one that meets the damaged record. The visitor
  // has been given the good entries by then, which means a caller can see paths and still get
  // false.
  EXPECT_FALSE(bundle->walkRecursive(Path(), [&](const Path& p) {
    seen.push_back(p.str());
    return AssetsBundle::WALK_CONTINUE;
  }));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_file_assets", "_walk_dir failed! callUnzipRet: "));
  EXPECT_EQ(seen, (std::vector<std::string>{"a/", "a/b/", "a/b/c.txt"}));
  // Once the index is known to end there, walks answer from it.
  EXPECT_EQ(walk(Path(), true), (std::vector<std::string>{"a/", "a/b/", "a/b/c.txt"}));
}

TEST_F(ZipBundle, EntriesOutsideTheArchiveTreeAreNeverIndexed) {
  // The first name is absolute, the second climbs at once, and the third enters ok/ and climbs two
  // levels, one more than it went down.
  writeZip(at("evil.zip"), {{"/etc/evil", "abs"}, {"../up", "up"}, {"ok/../../up2", "up2"}, {"fine", "f"}});
  bundle.reset(AssetsBundleZip::create(&loop, Path(at("evil.zip")), Path(), false));
  ASSERT_NE(bundle, nullptr);
  // Not even ok/ appears: a refused name leaves no folders behind.
  EXPECT_EQ(walk(Path(), true), std::vector<std::string>{"fine"});
  EXPECT_EQ(bundle->stat(Path("/etc/evil")).kind, AssetsStat::KIND_NONE);
  EXPECT_EQ(bundle->stat(Path("../up")).kind, AssetsStat::KIND_NONE);
}

TEST_F(ZipBundle, AMissNeedsOneScanOfTheCentralDirectory) {
  std::vector<vantri_test::ZipItem> items;
  // Spreads 500 files over ten folders by i % 10, so that f499 lies in dir9.
  for (int i = 0; i < 500; ++i) items.push_back({"dir" + std::to_string(i % 10) + "/f" + std::to_string(i), "x"});
  writeZip(at("many.zip"), items);
  bundle.reset(AssetsBundleZip::create(&loop, Path(at("many.zip")), Path(), false));
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->stat(Path("dir0/f0")).kind, AssetsStat::KIND_FILE);
  // The wanted name is in the first record, and reading stops there.
  EXPECT_EQ(bundle->recordsRead(), 1u);
  EXPECT_EQ(bundle->stat(Path("nothing-here")).kind, AssetsStat::KIND_NONE);
  // The miss goes on from the second record, 499 more, and does not start over. The total would be
  // 501 otherwise.
  EXPECT_EQ(bundle->recordsRead(), 500u);
  EXPECT_TRUE(bundle->indexComplete());
  EXPECT_EQ(bundle->stat(Path("nor-here")).kind, AssetsStat::KIND_NONE);
  // With the index complete, a second miss costs no reading at all.
  EXPECT_EQ(bundle->recordsRead(), 500u);
  EXPECT_EQ(bundle->stat(Path("dir9/f499")).kind, AssetsStat::KIND_FILE);
}

// Records the bundle does not read straight from the file are read through minizip: an archive
// behind other bytes (its offsets count from its own start) and records with a ZIP64 field. Each
// record is still read once, and the answers are those of a plain archive.
TEST_F(ZipBundle, ArchivesBehindOtherBytesAndZip64RecordsIndexAlike) {
  std::vector<vantri_test::ZipItem> items;
  // File number i lies in folder i % 4 and holds i + 1 bytes, so d1/f5 has 6 bytes and d3/f39 has
  // 40. The sizes checked below follow from this.
  for (int i = 0; i < 40; ++i) items.push_back({"d" + std::to_string(i % 4) + "/f" + std::to_string(i), pattern(i + 1)});
  writeZip(at("plain.zip"), items);
  // The offsets recorded in the archive are now 1000 too small for the file, and a reader has to
  // add the difference.
  writeFile(at("behind.zip"), std::string(1000, 'P') + readFile(at("plain.zip")));
  zipFile zf = zipOpen64(at("extra.zip").c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  for (int i = 0; i < 40; ++i) {
    zip_fileinfo info = {};
    const std::string& name = items[static_cast<size_t>(i)].name;
    const std::string& content = items[static_cast<size_t>(i)].content;
    // Central-directory extra fields: a ZIP64 one (its sizes are not needed: the record's own
    // are not marked), another kind, or none.
    static const unsigned char kZip64Field[] = {0x01, 0x00, 0x08, 0x00, 1, 2, 3, 4, 5, 6, 7, 8};
    static const unsigned char kOtherField[] = {0xFE, 0xCA, 0x04, 0x00, 9, 9, 9, 9};
    const void* extra = i % 3 == 0 ? kZip64Field : i % 3 == 1 ? kOtherField : nullptr;
    const uInt extraLength = i % 3 == 0 ? sizeof kZip64Field : i % 3 == 1 ? sizeof kOtherField : 0;
    // The extra data goes into the arguments for the central directory. The local header gets
    // none.
    ASSERT_EQ(zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, extra, extraLength, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zf, content.data(), static_cast<unsigned>(content.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
  for (const char* archive : {"plain.zip", "behind.zip", "extra.zip"}) {
    bundle.reset(AssetsBundleZip::create(&loop, Path(at(archive)), Path(), false));
    ASSERT_NE(bundle, nullptr) << archive;
    EXPECT_EQ(bundle->stat(Path("d1/f5")).size, 6u) << archive;
    std::string text;
    EXPECT_EQ(bundle->readString(Path("d3/f39"), 0, 100, &text), 40) << archive;
    EXPECT_EQ(text, pattern(40)) << archive;
    EXPECT_EQ(bundle->stat(Path("missing")).kind, AssetsStat::KIND_NONE) << archive;
    // Two hits and a miss have gone before, and the count is still one for each of the 40 records.
    EXPECT_EQ(bundle->recordsRead(), 40u) << archive;
    EXPECT_TRUE(bundle->indexComplete()) << archive;
    // 40 files over 4 folders leave 10 in each.
    EXPECT_EQ(walk(Path("d2"), false).size(), 10u) << archive;
    for (int i = 0; i < 40; ++i) {
      EXPECT_EQ(bundle->readString(Path(items[static_cast<size_t>(i)].name), 0, 100, &text), i + 1) << archive << i;
      EXPECT_EQ(text, pattern(static_cast<size_t>(i) + 1)) << archive << i;
    }
  }
}

TEST_F(ZipBundle, AsynchronousReadsRunOnThePoolAndReportOnTheLoopThread) {
  ASSERT_NE(open(), nullptr);
  // Without an output the call is refused, whereas the synchronous read accepts a null output and
  // returns a count.
  EXPECT_EQ(bundle->readBinaryAsync(Path("ten.bin"), nullptr, 0, 10, nullptr, onRead), nullptr);
  EXPECT_EQ(bundle->readBinaryAsync(Path("ten.bin"), nullptr, 0, 10, nullptr, onRead), nullptr);
  std::vector<uint8_t> big, shortRead, offsetRead;
  std::string text;
  ReadResult rBig, rShort, rText;
  ASSERT_NE(bundle->readBinaryAsync(Path("assets/c.txt"), &big, 0, 50000, &rBig, onRead), nullptr);
  ASSERT_NE(bundle->readBinaryAsync(Path("ten.bin"), &shortRead, 0, 64, &rShort, onRead), nullptr);
  ASSERT_NE(bundle->readStringAsync(Path("explicit/e.txt"), &text, 0, 1, &rText, onRead), nullptr);
  // An offset, a folder and a missing entry are turned down at the call, so there is no handle and
  // no callback to wait for.
  EXPECT_EQ(bundle->readBinaryAsync(Path("ten.bin"), &offsetRead, 2, 4, nullptr, onRead), nullptr);
  EXPECT_EQ(bundle->readBinaryAsync(Path("explicit/"), &offsetRead, 0, 4, nullptr, onRead), nullptr);
  EXPECT_EQ(bundle->readBinaryAsync(Path("missing"), &offsetRead, 0, 4, nullptr, onRead), nullptr);
  // Taken after the lookups and before the loop runs. The same number at the end shows that the
  // reads finished without going through the central directory again.
  const uint64_t recordsBefore = bundle->recordsRead();

  std::thread::id loopThread;
  // Runs the loop away from the test's thread, so the recorded id proves that callbacks come on
  // the thread that runs the loop.
  std::thread runner([&] {
    loopThread = std::this_thread::get_id();
    uv_run(&loop, UV_RUN_DEFAULT);
  });
  runner.join();

  for (ReadResult* r : {&rBig, &rShort, &rText}) {
    EXPECT_EQ(r->calls, 1);
    // The status tells how the work ended and the byte count is in the result alone. The short
    // read of 10 out of 64 bytes is therefore no error.
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(r->thread, loopThread);
  }
  EXPECT_EQ(rBig.result, 50000);
  EXPECT_EQ(std::string(big.begin(), big.end()), pattern(50000));
  EXPECT_EQ(rShort.result, 10);
  EXPECT_EQ(shortRead.size(), 10u);
  EXPECT_EQ(text, "e");
  EXPECT_EQ(bundle->recordsRead(), recordsBefore);
}

TEST_F(ZipBundle, CancelledAsynchronousReadReportsTheWorkStatus) {
  ASSERT_NE(open(), nullptr);
  std::vector<uint8_t> out;
  ReadResult r;
  {
    // Keeps the read waiting in the queue until it is cancelled, since work that has started can
    // no longer be called off. The scope must close before uv_run.
    vantri_test::PoolBlocker blocker(&loop);
    AssetsBundleAsync* async = bundle->readBinaryAsync(Path("ten.bin"), &out, 0, 10, &r, onRead);
    ASSERT_NE(async, nullptr);
    AssetsBundle::cancelAsync(async);
  }
  uv_run(&loop, UV_RUN_DEFAULT);
  EXPECT_EQ(r.calls, 1);
  // The cancellation arrives as the status, while the result is 0. Code that looks at the result
  // alone would take it for an empty read.
  EXPECT_EQ(r.status, -125);
  EXPECT_EQ(r.result, 0);
  EXPECT_TRUE(out.empty());
}

}  // namespace
