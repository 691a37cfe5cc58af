// FileSystemManager's unzip over real directories and archives written by the test: what lands
// where, byte for byte; the codes of what stands in the way; broken, hostile and oversized
// archives refused before anything is written; links in the target never followed; archives
// stored inside a zip bundle; cancellation before and during the stages; a commit that fails
// half-way; a private loop that cannot start. After every outcome the storage used is the bytes
// under the user directory and no hidden file is left.
#include <android/log.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "filesystem/fsm_fixture.h"
#include "filesystem/unzip_step_gate.h"
#include "runtime/runtime_fixtures.h"
#include "runtime/zip_writer.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;
using vantri_test::FsmTest;
using vantri_test::kDeflated;
using vantri_test::kStored;
using vantri_test::PoolBlocker;
using vantri_test::readFile;
using vantri_test::Results;
using vantri_test::ZipItem;

namespace {

using Code = FileSystemManager::FSM_ERROR_CODE;
using Tree = std::map<std::string, std::string>;

std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// Everything below dir, hidden names included, links not followed: "name" -> content for a
// file, "name/" -> "" for a directory, "name@" -> where a link points.
void snapshotInto(const std::string& dir, const std::string& prefix, Tree* out) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      // A root's staging directory counts only for what a write left in it.
      size_t before = out->size();
      snapshotInto(path, prefix + name + "/", out);
      if (name != FileSystem::kStagingDirectory || out->size() > before) (*out)[prefix + name + "/"] = "";
    } else if (S_ISLNK(st.st_mode)) {
      char target[4096];
      ssize_t n = readlink(path.c_str(), target, sizeof target);
      (*out)[prefix + name + "@"] = std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
    } else {
      (*out)[prefix + name] = readFile(path);
    }
  }
  closedir(d);
}

Tree snapshot(const std::string& dir) {
  Tree t;
  snapshotInto(dir, "", &t);
  return t;
}

// Replaces every occurrence of `from` in the file by `to` (same length): names in both the
// local and the central headers, or stored bytes.
void patch(const std::string& path, const std::string& from, const std::string& to) {
  ASSERT_EQ(from.size(), to.size());
  std::string bytes = readFile(path);
  size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  for (; at != std::string::npos; at = bytes.find(from, at + to.size())) bytes.replace(at, from.size(), to);
  vantri_test::writeFile(path, bytes);
}

uint32_t le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
void put32(std::string* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<char>(v >> (8 * i));
}

// Sets the uncompressed size of the first entry, in its local header and in the central
// directory (central only: the size the archive's directory declares).
void declareSize(const std::string& path, uint32_t size, bool localToo) {
  std::string b = readFile(path);
  size_t central = b.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  put32(&b, central + 24, size);
  if (localToo) put32(&b, 22, size);
  vantri_test::writeFile(path, b);
}

// Every entry of the central directory declares `size` bytes.
void declareAllSizes(const std::string& path, uint32_t size) {
  std::string b = readFile(path);
  for (size_t at = b.find("PK\x01\x02"); at != std::string::npos; at = b.find("PK\x01\x02", at + 4)) {
    put32(&b, at + 24, size);
  }
  vantri_test::writeFile(path, b);
}

// The archive cut inside its central directory, its end record kept: the end claims more
// records than the directory still holds.
void truncateDirectory(const std::string& path) {
  std::string b = readFile(path);
  size_t end = b.rfind("PK\x05\x06");
  ASSERT_NE(end, std::string::npos);
  size_t central = le32(b, end + 16);
  size_t second = b.find("PK\x01\x02", central + 4);
  ASSERT_NE(second, std::string::npos);
  std::string eocd = b.substr(end);
  std::string cut = b.substr(0, second + 10) + eocd;
  vantri_test::writeFile(path, cut);
}

class FsmUnzipTest : public FsmTest {
 protected:
  // One unzip run to its end: its code, or -99 when it delivered other than one result.
  int unzip(const std::string& archive, const std::string& target, Results* seen = nullptr) {
    Results r;
    r.inCall = true;
    fsm->unzipAsync(Path(archive), Path(target), &r, Results::onCode, Results::onCancel);
    r.inCall = false;
    run();
    if (seen != nullptr) *seen = r;
    if (r.codes.size() != 1 || r.cancels != 0 || r.insideCall != 0) return -99;
    return r.codes[0];
  }
  std::string zip(const std::string& name, const std::vector<ZipItem>& items) {
    std::string path = at("pkg/" + name);
    vantri_test::writeZip(path, items);
    return path;
  }
  // No hidden file under dir, and nothing in a staging directory (what a staged file or a
  // replaced one would leave).
  void expectNoHidden(const std::string& dir) {
    for (const auto& [name, content] : snapshot(dir)) {
      std::string last = name.back() == '/' ? name.substr(0, name.size() - 1) : name;
      last = last.substr(last.rfind('/') + 1);
      EXPECT_NE(last[0], '.') << dir << ": " << name;
      EXPECT_EQ(name.find(FileSystem::kStagingDirectory), std::string::npos) << dir << ": " << name;
    }
  }
  // The storage used measured again after the test has written into the user directory.
  void remeasure() { fsm->init(&loop, env); }
  void expectClean() {
    expectQuotaExact();
    expectNoHidden(at("user"));
    expectNoHidden(at("temp"));
  }
};

TEST_F(FsmUnzipTest, EveryKindOfEntryLandsByteExactInAMissingTargetThatIsMade) {
  const std::string big = randomBytes(300 * 1024, 1);
  std::string archive = zip("all.zip", {{"top.txt", "top level", kStored},
                                        {"d/", ""},
                                        {"d/empty/", ""},
                                        {"d/f/big.bin", big, kDeflated},
                                        {"d/f/text.txt", std::string(5000, 'x'), kDeflated},
                                        {"zero.txt", ""},
                                        {"implied/only/by/a/file.txt", "deep"},
                                        {"./a/../dotted.txt", "folded"}});
  const Tree expected = {{"top.txt", "top level"},   {"d/", ""},
                         {"d/empty/", ""},           {"d/f/", ""},
                         {"d/f/big.bin", big},       {"d/f/text.txt", std::string(5000, 'x')},
                         {"zero.txt", ""},           {"implied/", ""},
                         {"implied/only/", ""},      {"implied/only/by/", ""},
                         {"implied/only/by/a/", ""}, {"implied/only/by/a/file.txt", "deep"},
                         {"dotted.txt", "folded"}};
  for (const char* target : {"user/out", "temp/out"}) {
    SCOPED_TRACE(target);
    int64_t before = fsm->storageUsed();
    EXPECT_EQ(unzip(archive, at(target)), 0);
    EXPECT_EQ(snapshot(at(target)), expected);
    expectClean();
    if (std::string(target) == "temp/out") {
      EXPECT_EQ(fsm->storageUsed(), before) << "the quota is the user's only";
    }
  }
  // Again over what the first run made: every file replaced, the quota unchanged.
  int64_t used = fsm->storageUsed();
  EXPECT_EQ(unzip("all.zip", at("user/out")), 0) << "a package path";
  EXPECT_EQ(snapshot(at("user/out")), expected);
  EXPECT_EQ(fsm->storageUsed(), used);
  // An archive without entries makes the target and nothing else.
  EXPECT_EQ(unzip(zip("none.zip", {}), at("user/none")), 0);
  EXPECT_EQ(snapshot(at("user/none")), Tree());
  EXPECT_TRUE(vantri_test::exists(at("user/none")));
  expectClean();
}

TEST_F(FsmUnzipTest, WhatStandsInTheWayGivesItsCodeAndNothingIsWritten) {
  std::string archive = zip("way.zip", {{"new.txt", "n"}, {"save", "a file onto a directory"}});
  write("user/t/dir/x.txt", "x");
  write("user/t/file.txt", "f");
  remeasure();
  std::string fileOverDir = zip("fod.zip", {{"new.txt", "n"}, {"dir", "onto a directory"}});
  std::string dirOverFile = zip("dof.zip", {{"new.txt", "n"}, {"file.txt/", ""}});
  std::string underFile = zip("uf.zip", {{"new.txt", "n"}, {"file.txt/inner.txt", "i"}});
  struct Case {
    std::string archive;
    std::string target;
    int code;
  } cases[] = {
      {fileOverDir, at("user/t"), 9},   {dirOverFile, at("user/t"), 9},      {underFile, at("user/t"), 9},
      {archive, at("user"), 9},  // "save" is a directory of the user root
      {at("pkg/dir"), at("user/t"), 5}, {archive, at("user/t/file.txt"), 2}, {at("pkg/missing.zip"), at("user/t"), 1},
      {archive, at("pkg/out"), 2},    // outside the user-data and temporary directories
      {archive, at("user/a/b"), -1},  // the target's parent is missing: one level only
      {archive, "rt-assets:/data", 2},
  };
  const Tree before = snapshot(at("user"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive + " -> " + c.target);
    EXPECT_EQ(unzip(c.archive, c.target), c.code);
    EXPECT_EQ(snapshot(at("user")), before);
    expectClean();
  }
  // A file entry meeting a file replaces it; the quota follows the sizes.
  EXPECT_EQ(unzip(zip("over.zip", {{"file.txt", "a longer file"}}), at("user/t")), 0);
  EXPECT_EQ(readFile(at("user/t/file.txt")), "a longer file");
  expectClean();
}

TEST_F(FsmUnzipTest, BrokenArchivesFailAndLeaveTheTargetAsItWas) {
  write("user/t/keep.txt", "old");
  remeasure();
  const std::vector<ZipItem> items = {{"keep.txt", "new content"}, {"other.txt", "CRCME-stored-bytes"}};
  std::string badCrc = zip("crc.zip", items);
  patch(badCrc, "CRCME", "CRCMF");
  std::string truncated = zip("cut.zip", items);
  truncateDirectory(truncated);
  std::string notZip = at("pkg/ten.txt");
  std::string empty = at("pkg/empty.zip");
  write("pkg/empty.zip", "");
  std::string shortData = zip("short.zip", {{"keep.txt", "new content"}});
  declareSize(shortData, 50, true);  // declares more than its stored bytes
  std::string longData = zip("long.zip", {{"keep.txt", "new content"}});
  declareSize(longData, 3, true);  // declares fewer: the CRC of the first three fails
  const Tree before = snapshot(at("user"));
  for (const std::string& archive : {badCrc, truncated, notZip, empty, shortData, longData}) {
    SCOPED_TRACE(archive);
    EXPECT_EQ(unzip(archive, at("user/t")), -1);
    EXPECT_EQ(unzip(archive, at("user/fresh")), -1);
    EXPECT_EQ(snapshot(at("user")), before);
    expectClean();
  }
}

TEST_F(FsmUnzipTest, TheDeclaredTotalMeetsTheQuotaAndTheFreeSpaceBeforeAnythingChanges) {
  // The files an archive would replace stay where they are when the quota refuses it.
  write("user/t/a.bin", std::string(1000, 'a'));
  env.storageLimit = vantri_test::bytesUnder(at("user")) + 500;
  fsm->init(&loop, env);
  const Tree before = snapshot(at("user"));
  std::string over = zip("over.zip", {{"a.bin", std::string(1200, 'b'), kDeflated}, {"b.bin", std::string(400, 'c')}});
  EXPECT_EQ(unzip(over, at("user/t")), 6);
  EXPECT_EQ(snapshot(at("user")), before);
  expectClean();
  // Replacing 1,000 bytes with 1,200 and adding 300 fits in 500.
  EXPECT_EQ(unzip(zip("fits.zip", {{"a.bin", std::string(1200, 'b')}, {"b.bin", std::string(300, 'c')}}), at("user/t")),
            0);
  EXPECT_EQ(fsm->storageUsed(), static_cast<int64_t>(env.storageLimit));
  expectClean();
  // Sizes no disk holds, declared by the directory only: refused by the quota under the user
  // root, by the free space elsewhere, before a byte is inflated.
  std::vector<ZipItem> bombs;
  for (int i = 0; i < 400; ++i)
    bombs.push_back({"bomb" + std::to_string(i) + ".bin", std::string(100, 'z'), kDeflated});
  std::string bomb = zip("bomb.zip", bombs);
  declareAllSizes(bomb, 0xFFFFFFF0u);
  env.storageLimit = INT64_MAX;
  fsm->init(&loop, env);
  EXPECT_EQ(unzip(bomb, at("temp/b")), -1);
  EXPECT_FALSE(vantri_test::exists(at("temp/b")));
  EXPECT_EQ(unzip(bomb, at("user/b")), -1);
  EXPECT_FALSE(vantri_test::exists(at("user/b")));
  env.storageLimit = 1 << 20;
  fsm->init(&loop, env);
  EXPECT_EQ(unzip(bomb, at("user/b")), 6);
  EXPECT_FALSE(vantri_test::exists(at("user/b")));
  expectClean();
}

TEST_F(FsmUnzipTest, HostileEntriesFailTheWholeArchiveBeforeAnythingIsWritten) {
  write("user/t/keep.txt", "old");
  remeasure();
  struct Case {
    ZipItem item;
    std::string patchFrom{};  // a name patched in the written archive (NUL)
    std::string patchTo{};
  } cases[] = {
      {{"/abs.txt", "x"}},
      {{"../up.txt", "x"}},
      {{"a/../../up.txt", "x"}},
      {{"a/b/../../../up.txt", "x"}},
      {{"a\\b.txt", "x"}},
      {{"C:/x.txt", "x"}},
      {{"c:x.txt", "x"}},
      {{"a\x01"
        "b.txt",
        "x"}},
      {{"nulXname.txt", "x"}, "nulXname", std::string("nul\0name", 8)},
      {{"", "x"}},
      {{"./", ""}},  // the target itself as a directory: fine, but see below
      {{std::string(300, 'n'), "x"}},
      {{"link", "/etc/passwd", kStored, S_IFLNK | 0777}},
      {{"d/link", "../../outside", kStored, S_IFLNK | 0777}},
      {{"fifo", "", kStored, S_IFIFO | 0644}},
      {{"dirmode", "", kStored, S_IFDIR | 0755}},
      {{"secret.txt", "encrypted", kStored, 0, "password"}},
      {{"keep.txt", "a second keep.txt"}},
      {{"first.txt/x", "a directory where a file is"}},
  };
  const Tree before = snapshot(at("user"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.name);
    std::vector<ZipItem> items = {{"first.txt", "written first"}, {"keep.txt", "new"}, c.item};
    std::string archive = zip("hostile.zip", items);
    if (!c.patchFrom.empty()) patch(archive, c.patchFrom, c.patchTo);
    bool harmless = c.item.name == "./";
    EXPECT_EQ(unzip(archive, at("user/t")), harmless ? 0 : -1);
    if (harmless) {
      EXPECT_EQ(readFile(at("user/t/keep.txt")), "new");
      ASSERT_EQ(unlink(at("user/t/first.txt").c_str()), 0);
      vantri_test::writeFile(at("user/t/keep.txt"), "old");
      remeasure();
    }
    EXPECT_EQ(unzip(archive, at("user/fresh")), harmless ? 0 : -1);
    if (harmless) {
      ASSERT_TRUE(vantri_test::removeTree(at("user/fresh")));
    }
    EXPECT_EQ(snapshot(at("user")), before);
    EXPECT_FALSE(vantri_test::exists(at("up.txt")));
    EXPECT_FALSE(vantri_test::exists(at("user/up.txt")));
    remeasure();
    expectClean();
  }
}

TEST_F(FsmUnzipTest, LinksInTheTargetAreReplacedAsLinksAndNeverEntered) {
  write("outside/secret.txt", "secret");
  write("user/t/plain.txt", "p");
  ASSERT_EQ(symlink(at("outside").c_str(), at("user/t/out").c_str()), 0);
  ASSERT_EQ(symlink(at("outside/secret.txt").c_str(), at("user/t/secret").c_str()), 0);
  ASSERT_EQ(symlink(at("user/t").c_str(), at("user/lt").c_str()), 0);
  remeasure();
  expectClean();
  const Tree outside = snapshot(at("outside"));
  // A directory or a file below a link: in the way.
  EXPECT_EQ(unzip(zip("below.zip", {{"out/x.txt", "x"}}), at("user/t")), 9);
  expectClean();
  EXPECT_EQ(unzip(zip("dirlink.zip", {{"out/", ""}}), at("user/t")), 9);
  expectClean();
  // The target itself a link: never gone through.
  EXPECT_EQ(unzip(zip("via.zip", {{"via.txt", "v"}}), at("user/lt")), -1);
  EXPECT_FALSE(vantri_test::exists(at("user/t/via.txt")));
  expectClean();
  // A file entry meeting a link replaces the link itself.
  EXPECT_EQ(unzip(zip("over.zip", {{"secret", "not the secret"}}), at("user/t")), 0);
  EXPECT_FALSE(vantri_test::isLink(at("user/t/secret")));
  EXPECT_EQ(readFile(at("user/t/secret")), "not the secret");
  EXPECT_EQ(snapshot(at("outside")), outside);
  expectClean();
}

TEST_F(FsmUnzipTest, AnArchiveStoredInAZipBundleUnzipsIntoTheUserRoot) {
  std::string inner = at("inner.zip");
  vantri_test::writeZip(inner, {{"from/", ""}, {"from/inner.txt", "inside the package", kDeflated}, {"i.txt", "i"}});
  vantri_test::writeZip(at("game.zip"),
                        {{"game/game.js", "var x;"}, {"game/zips/inner.zip", readFile(inner), kDeflated}});
  list->add(AssetsBundleZip::create(&loop, Path(at("game.zip")), Path("game"), Path("rt-game:/"), false));
  const Tree temp = snapshot(at("temp"));
  EXPECT_EQ(unzip("rt-game:/zips/inner.zip", fsm->userMount().directory.str()), 0);
  EXPECT_EQ(readFile(at("user/from/inner.txt")), "inside the package");
  EXPECT_EQ(readFile(at("user/i.txt")), "i");
  EXPECT_EQ(snapshot(at("temp")), temp) << "the copy taken out of the package leaves nothing";
  expectClean();
  EXPECT_EQ(unzip("rt-game:/zips/missing.zip", at("user")), 1);
  EXPECT_EQ(unzip("rt-game:/zips", at("user")), 5);
}

TEST_F(FsmUnzipTest, ACancelDuringExtractionHearsOnlyTheCancelAndLeavesTheTargetAsBefore) {
  std::vector<ZipItem> items;
  for (int i = 0; i < 6; ++i) items.push_back({"d" + std::to_string(i) + "/f.bin", randomBytes(100000, i), kDeflated});
  items.push_back({"keep.txt", "replaced?"});
  std::string archive = zip("many.zip", items);
  write("user/t/keep.txt", "old");
  remeasure();
  for (const char* target : {"user/t", "user/new"}) {
    for (size_t at_ : {size_t{0}, size_t{3}, items.size() - 1}) {
      SCOPED_TRACE(std::string(target) + " at " + std::to_string(at_));
      const Tree before = snapshot(at("user"));
      Results r;
      {
        vantri_test::UnzipStepGate gate(at_);
        FSMRequest* request = fsm->unzipAsync(Path(archive), Path(at(target)), &r, Results::onCode, Results::onCancel);
        ASSERT_TRUE(gate.waitOn(&loop));
        fsm->cancel(request);
        EXPECT_EQ(r.cancels, 1) << "the cancel is heard at once";
      }
      run();
      EXPECT_EQ(r.cancels, 1);
      EXPECT_TRUE(r.codes.empty());
      EXPECT_EQ(snapshot(at("user")), before);
      expectClean();
    }
  }
  // The manager going away half-way lets the stage end on its own, with nothing left.
  const Tree before = snapshot(at("user"));
  {
    vantri_test::UnzipStepGate gate(2);
    Results r;
    fsm->unzipAsync(Path(archive), Path(at("user/t")), &r, Results::onCode, Results::onCancel);
    ASSERT_TRUE(gate.waitOn(&loop));
    fsm.reset();
    EXPECT_EQ(r.cancels, 1);
  }
  run();
  EXPECT_EQ(snapshot(at("user")), before);
}

TEST_F(FsmUnzipTest, ACancelBeforeAStageRunsEndsWithOnlyTheCancel) {
  std::string archive = zip("one.zip", {{"one.txt", "1"}});
  Results r;
  {
    PoolBlocker blocker(&loop);
    FSMRequest* request = fsm->unzipAsync(Path(archive), Path(at("user/t")), &r, Results::onCode, Results::onCancel);
    fsm->cancel(request);
    // Made and cancelled while still waiting in the queue: never started.
    for (size_t i = 0; i + 1 < FileSystemManager::kMaxInFlight; ++i) {
      fsm->accessAsync(Path("ten.txt"), &r, Results::onCode, Results::onCancel);
    }
    FSMRequest* pending = fsm->unzipAsync(Path(archive), Path(at("user/p")), &r, Results::onCode, Results::onCancel);
    EXPECT_EQ(fsm->pendingCount(), 1u);
    fsm->cancel(pending);
    EXPECT_EQ(fsm->pendingCount(), 0u);
    blocker.release();
  }
  run();
  EXPECT_EQ(r.cancels, 2);
  EXPECT_EQ(r.codes.size(), FileSystemManager::kMaxInFlight - 1) << "only the accesses report";
  EXPECT_FALSE(vantri_test::exists(at("user/t")));
  EXPECT_FALSE(vantri_test::exists(at("user/p")));
  expectClean();
}

TEST_F(FsmUnzipTest, ACommitThatFailsHalfWayPutsEveryOldFileBack) {
  write("user/t/a.txt", "old a");
  remeasure();
  std::string archive = zip("ab.zip", {{"a.txt", "new a"}, {"sub/n.txt", "new"}, {"b.txt", "new b"}});
  const Tree before = snapshot(at("user"));
  {
    // Before the last file is written a directory takes the place it is to go: the commit
    // meets it after a.txt has been swapped in.
    vantri_test::UnzipStepGate gate(2);
    std::string blocker = at("user/t/b.txt");
    gate.onReach = [blocker] { ::mkdir(blocker.c_str(), 0700); };
    gate.release();  // not held: the stage goes straight on
    EXPECT_EQ(unzip(archive, at("user/t")), -1);
  }
  Tree after = before;
  after["t/b.txt/"] = "";
  EXPECT_EQ(snapshot(at("user")), after);
  EXPECT_EQ(readFile(at("user/t/a.txt")), "old a");
  expectClean();
}

TEST_F(FsmUnzipTest, AStageWhoseLoopCannotStartFailsWithTheLoopsError) {
  std::string archive = zip("one.zip", {{"one.txt", "1"}});
  LogRecord::clear();
  Results r;
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  {
    PoolBlocker blocker(&loop);
    fsm->unzipAsync(Path(archive), Path(at("user/t")), &r, Results::onCode, Results::onCancel);
    // No descriptor left for the stage's loop: the lowest free one is the limit.
    int lowest = fcntl(0, F_DUPFD_CLOEXEC, 0);
    ASSERT_GE(lowest, 0);
    close(lowest);
    struct rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowest);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    blocker.release();
    while (r.codes.empty()) uv_run(&loop, UV_RUN_ONCE);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  }
  run();
  EXPECT_EQ(r.codes, std::vector<int>{-1});
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_fsm", "errorCode: -24, errorMsg: too many open files"));
  EXPECT_FALSE(vantri_test::exists(at("user/t")));
  expectClean();
}

}  // namespace
