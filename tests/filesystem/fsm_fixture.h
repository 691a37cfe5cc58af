// A FileSystemManager on the test thread's own loop, over bundles mounted as the game runtime
// mounts them, in a temporary root:
//   ROOT/pkg/    the game package (directory bundle, no prefix)     ten.txt, dir/a.txt, dir/sub/b.txt, empty/
//   ROOT/user/   "rt-user:/" (on demand)                            top.txt (3 bytes), save/s.bin (5 bytes)
//   ROOT/temp/   "rt-temp:/" (on demand)
//   ROOT/app.zip the application package; its assets folder is "rt-assets:/"   data/ten.txt, game/game.js
// ten.txt holds "0123456789" everywhere. The manager is initialised with a 1 MiB limit.
//   TEST_F(FsmTest, Reads) { EXPECT_EQ(fsm->readFile(Path("ten.txt"), &text, 0, kToEnd), FSM_OK); run(); }
// run() turns the loop until nothing is left on it. The fixture deletes the manager, runs the
// loop until its requests have ended, then removes the root.
#ifndef VANTRI_TESTS_FILESYSTEM_FSM_FIXTURE_H
#define VANTRI_TESTS_FILESYSTEM_FSM_FIXTURE_H

#include <gtest/gtest.h>
#include <uv.h>

#include <memory>
#include <string>
#include <vector>

#include "filesystem/FileSystemManager.h"
#include "runtime/GameEnv.h"
#include "runtime/bundle/AssetsBundleDirectory.h"
#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/bundle/AssetsBundleZip.h"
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
