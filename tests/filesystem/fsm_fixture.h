// A FileSystemManager on the test thread's own loop, over bundles mounted as the game runtime
// mounts them, in a temporary root:
//   ROOT/pkg/    the game package (directory bundle, no prefix)     ten.txt, dir/a.txt, dir/sub/b.txt, empty/
//   ROOT/user/   "rt-user:/" (on demand)                            top.txt (3 bytes), save/s.bin (5 bytes)
//   ROOT/temp/   "rt-temp:/" (on demand)
//   ROOT/app.zip the application package; its assets folder is "rt-assets:/"   data/ten.txt, game/game.js
// ten.txt holds "0123456789" everywhere. The manager is initialised with a 1 MiB limit.
//   TEST_F(FsmTest, Reads) { EXPECT_EQ(fsm->readFile(Path("ten.txt"), &text, 0, kToEnd), FSM_OK); run(); }
// run() turns the loop until nothing is left on it. The fixture deletes the manager, runs the
// loop until its requests have ended, then removes the root. Results records what the
// asynchronous forms deliver; bytesUnder(dir) is what storage used must be for the user root.
#ifndef VANTRI_TESTS_FILESYSTEM_FSM_FIXTURE_H
#define VANTRI_TESTS_FILESYSTEM_FSM_FIXTURE_H

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <uv.h>

#include <memory>
#include <string>
#include <vector>

#include "filesystem/FileSystemManager.h"
#include "runtime/GameEnv.h"
#include "runtime/bundle/AssetsBundleDirectory.h"
#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/bundle/AssetsBundleZip.h"
#include "runtime/file/StagingDirectory.h"
#include "runtime/runtime_fixtures.h"
#include "runtime/zip_writer.h"

namespace vantri_test {

// The manager with its protected quota and queue services open to the tests.
class TestFileSystemManager : public FileSystemManager {
 public:
  using FileSystemManager::_handBack;
  using FileSystemManager::_quotaAllows;
  using FileSystemManager::_reserve;
  using FileSystemManager::_submit;
  using FileSystemManager::FileSystemManager;
};

// A request of a type that no operation has: it waits in the queue like any other (holding
// what the test reserves for it), and is cancelled if it ever starts.
class HeldRequest : public FSMRequest {
 public:
  HeldRequest(FileSystemManager* owner, void* userData, CancelCallback onCancel)
      : FSMRequest(owner, 0, userData, onCancel) {}

 protected:
  void _notify() override { ADD_FAILURE() << "a held request has no result"; }
};

// What the asynchronous forms delivered, in order.
struct Results {
  using Code = FileSystemManager::FSM_ERROR_CODE;

  bool inCall = false;  // set around the call that makes a request
  int insideCall = 0;   // results that arrived inside it
  std::vector<int> codes;
  std::vector<std::string> payloads;
  int cancels = 0;

  void add(int code, std::string payload) {
    if (inCall) ++insideCall;
    codes.push_back(code);
    payloads.push_back(std::move(payload));
  }
  static void onCode(void* self, Code code) { static_cast<Results*>(self)->add(code, ""); }
  static void onSize(void* self, Code code, uint64_t size) {
    static_cast<Results*>(self)->add(code, std::to_string(size));
  }
  static void onBytes(void* self, Code code, std::vector<uint8_t>* bytes) {
    static_cast<Results*>(self)->add(code, std::string(bytes->begin(), bytes->end()));
  }
  static void onText(void* self, Code code, std::string* text) { static_cast<Results*>(self)->add(code, *text); }
  static void onNames(void* self, Code code, std::vector<std::string>* names) {
    std::string all;
    for (const std::string& n : *names) all += n + ";";
    static_cast<Results*>(self)->add(code, all);
  }
  static void onSaved(void* self, const std::string* savedPath, Code code) {
    static_cast<Results*>(self)->add(code, *savedPath);
  }
  static void onCancel(void* self) { ++static_cast<Results*>(self)->cancels; }
};

// The bytes of the regular files below dir, links neither followed nor counted: what the
// manager's storage used must equal for the user directory.
inline int64_t bytesUnder(const std::string& dir) {
  int64_t total = 0;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return 0;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (lstat((dir + "/" + name).c_str(), &st) != 0) continue;
    if (S_ISREG(st.st_mode)) total += st.st_size;
    if (S_ISDIR(st.st_mode)) total += bytesUnder(dir + "/" + name);
  }
  closedir(d);
  return total;
}

class FsmTest : public ::testing::Test {
 protected:
  static constexpr uint64_t kToEnd = FileSystemManager::kToEnd;
  using Code = FileSystemManager::FSM_ERROR_CODE;

  void SetUp() override {
    ASSERT_EQ(uv_loop_init(&loop), 0);
    for (const char* d : {"pkg/dir/sub", "pkg/empty", "user/save", "temp"}) ASSERT_TRUE(makeDirs(root + "/" + d));
    write("pkg/ten.txt", "0123456789");
    write("pkg/dir/a.txt", "a");
    write("pkg/dir/sub/b.txt", "bb");
    write("user/top.txt", "top");
    write("user/save/s.bin", "12345");
    writeZip(root + "/app.zip", {{"assets/data/ten.txt", "0123456789"},
                                 {"assets/data/deflated.txt", "0123456789", kDeflated},
                                 {"assets/game/game.js", "var x = 1;"}});
    list = std::make_unique<AssetsBundleList>(&loop);
    list->add(AssetsBundleZip::create(&loop, Path(root + "/app.zip"), Path("assets"), Path("rt-assets:/"), false));
    list->add(AssetsBundleDirectory::create(&loop, Path(root + "/temp"), Path("rt-temp:/"), true));
    list->add(AssetsBundleDirectory::create(&loop, Path(root + "/user"), Path("rt-user:/"), true));
    list->add(AssetsBundleDirectory::create(&loop, Path(root + "/pkg"), Path(), false));
    list->setAbsoluteFallback(true);
    env.packageDir = root + "/pkg";
    env.storageLimit = 1 << 20;
    fsm = std::make_unique<TestFileSystemManager>(list.get());
    fsm->init(&loop, env);
  }
  void TearDown() override {
    fsm.reset();
    run();
    list.reset();
    EXPECT_EQ(uv_loop_close(&loop), 0);
    EXPECT_TRUE(temp.remove()) << root;
  }

  void write(const std::string& rel, const std::string& content) { ASSERT_TRUE(temp.write(rel, content)) << rel; }

  // One writing operation by name ("append", "write", "copy", "mkdir", "rename", "save",
  // "unlink", "rmdir"), synchronous or asynchronous (then run to its one result, with saveFile's
  // path in *saved): its code, or -99 when an asynchronous one delivered other than once.
  struct Op {
    const char* name;
    bool async;
    std::string a;
    std::string b{};         // the second path
    std::string data{};      // append and write
    bool recursive = false;  // mkdir and rmdir
  };
  int apply(const Op& o, std::string* saved = nullptr) {
    const std::string name = o.name;
    const Path a(o.a), b(o.b);
    if (!o.async) {
      if (name == "append") return fsm->appendFile(a, o.data.data(), o.data.size());
      if (name == "write") return fsm->writeFile(a, o.data.data(), o.data.size());
      if (name == "copy") return fsm->copyFile(a, b);
      if (name == "mkdir") return fsm->mkdir(a, o.recursive);
      if (name == "rename") return fsm->rename(a, b);
      if (name == "save") return fsm->saveFile(a, b);
      if (name == "unlink") return fsm->unlink(a);
      if (name == "rmdir") return fsm->rmDir(a, o.recursive);
      ADD_FAILURE() << name;
      return -99;
    }
    Results r;
    std::string text = o.data;
    if (name == "append") fsm->appendFileAsync(a, std::move(text), &r, Results::onCode, Results::onCancel);
    if (name == "write") fsm->writeFileAsync(a, std::move(text), &r, Results::onCode, Results::onCancel);
    if (name == "copy") fsm->copyFileAsync(a, b, &r, Results::onCode, Results::onCancel);
    if (name == "mkdir") fsm->mkdirAsync(a, o.recursive, &r, Results::onCode, Results::onCancel);
    if (name == "rename") fsm->renameAsync(a, b, &r, Results::onCode, Results::onCancel);
    if (name == "save") fsm->saveFileAsync(a, b, &r, Results::onSaved, Results::onCancel);
    if (name == "unlink") fsm->unlinkAsync(a, &r, Results::onCode, Results::onCancel);
    if (name == "rmdir") fsm->rmDirAsync(a, o.recursive, &r, Results::onCode, Results::onCancel);
    run();
    if (r.codes.size() != 1 || r.cancels != 0) return -99;
    if (saved != nullptr) *saved = r.payloads[0];
    return r.codes[0];
  }
  // Storage used counts exactly the bytes under the user directory.
  void expectQuotaExact() { EXPECT_EQ(fsm->storageUsed(), bytesUnder(at("user"))); }
  // The names in dir, "." and ".." left out.
  static std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> found;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") found.push_back(n);
      }
      closedir(d);
    }
    return found;
  }
  // The new files of replacements are gone from dir: nothing hidden is left there, nor in the
  // staging directory when dir is a root.
  static std::vector<std::string> hiddenIn(const std::string& dir) {
    std::vector<std::string> found;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == FileSystem::kStagingDirectory) {
          for (const std::string& staged : namesIn(dir + "/" + n)) found.push_back(n + "/" + staged);
        } else if (n.size() > 1 && n[0] == '.' && n != "..") {
          found.push_back(n);
        }
      }
      closedir(d);
    }
    return found;
  }
  std::string at(const std::string& rel) const { return root + "/" + rel; }
  void run() { uv_run(&loop, UV_RUN_DEFAULT); }

  TempDir temp{"fsm"};
  const std::string root = temp.path();
  uv_loop_t loop;
  GameEnv env;
  std::unique_ptr<AssetsBundleList> list;
  std::unique_ptr<TestFileSystemManager> fsm;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_FILESYSTEM_FSM_FIXTURE_H
