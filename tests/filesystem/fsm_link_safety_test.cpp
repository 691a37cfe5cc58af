// Links planted in the user directory that point out of it are never written through, by any
// writing, moving or removing operation in either form, and paths swapped for such links
// between a request's call and its start, or while it runs, lead nowhere outside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "filesystem/fsm_fixture.h"
#include "runtime/runtime_fixtures.h"

using vantri_test::FsmTest;
using vantri_test::isLink;
using vantri_test::PoolBlocker;
using vantri_test::readFile;
using vantri_test::Results;

namespace {

using Code = FileSystemManager::FSM_ERROR_CODE;
constexpr uint64_t kToEnd = FileSystemManager::kToEnd;

// ROOT/outside holds what the links lead to:
//   user/out      -> ROOT/outside        (a directory)
//   user/secret   -> ROOT/outside/secret.txt
//   user/dangling -> ROOT/outside/nothing
//   user/holder/  a directory holding one link of each kind
class FsmLinkSafetyTest : public FsmTest {
 protected:
  void SetUp() override {
    FsmTest::SetUp();
    write("outside/secret.txt", "secret");
    write("temp/t.txt", "temporary");
    plant();
  }
  void plant() {
    for (const char* l : {"user/out", "user/secret", "user/dangling", "user/holder/out", "user/holder/secret"}) {
      unlink(at(l).c_str());
    }
    ASSERT_TRUE(vantri_test::makeDirs(at("user/holder")));
    link("outside", "user/out");
    link("outside/secret.txt", "user/secret");
    link("outside/nothing", "user/dangling");
    link("outside", "user/holder/out");
    link("outside/secret.txt", "user/holder/secret");
    if (!vantri_test::exists(at("temp/t.txt"))) write("temp/t.txt", "temporary");
    fsm->init(&loop, env);
  }
  void link(const std::string& target, const std::string& name) {
    ASSERT_EQ(symlink(at(target).c_str(), at(name).c_str()), 0) << name;
  }
  void expectOutsideUntouched() {
    EXPECT_EQ(readFile(at("outside/secret.txt")), "secret");
    std::vector<std::string> names;
    if (DIR* d = opendir(at("outside").c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
      }
      closedir(d);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"secret.txt"}));
  }
};

TEST_F(FsmLinkSafetyTest, NoOperationWritesThroughALinkThatLeadsOut) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    bool recursive;
    int sync;
    int async;
    const char* link;  // a link of the setup, and whether it is still one afterwards
    bool linkStays;
  } cases[] = {
      {"write", "user/secret", "", false, 0, 0, "user/secret", false},  // replaced, never written through
      {"write", "user/dangling", "", false, 0, 0, "user/dangling", false},
      {"write", "user/out/x", "", false, 1, 1, "user/out", true},
      {"append", "user/secret", "", false, 1, 1, "user/secret", true},
      {"copy", "pkg/ten.txt", "user/secret", false, 0, 0, "user/secret", false},
      {"copy", "user/secret", "user/x", false, 1, 1, "user/secret", true},  // nor read through
      {"mkdir", "user/out/new", "", true, -1, -1, "user/out", true},
      {"mkdir", "user/secret", "", false, 3, 3, "user/secret", true},
      {"rename", "user/top.txt", "user/out/top.txt", false, 1, 1, "user/out", true},
      {"rename", "user/top.txt", "user/dangling", false, 3, 3, "user/dangling", true},
      {"save", "temp/t.txt", "user/secret", false, 0, 0, "user/secret", false},
      {"save", "temp/t.txt", "user/out/t.txt", false, 1, 3, "user/out", true},
      {"unlink", "user/secret", "", false, 0, 0, "user/secret", false},  // removed as a link
      {"unlink", "user/dangling", "", false, 0, 0, "user/dangling", false},
      {"rmdir", "user/out", "", true, 1, 1, "user/out", true},
      {"rmdir", "user/holder", "", false, 7, 7, "user/holder/secret", true},
      {"rmdir", "user/holder", "", true, 0, 0, "user/holder/secret", false},  // its links go, as links
  };
  for (const Case& c : cases) {
    for (bool async : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + " " + c.a + " " + c.b + (async ? " async" : ""));
      plant();
      EXPECT_EQ(apply({c.name, async, at(c.a), *c.b ? at(c.b) : "", "data", c.recursive}), async ? c.async : c.sync);
      EXPECT_EQ(isLink(at(c.link)), c.linkStays);
      expectOutsideUntouched();
      expectQuotaExact();
    }
  }
}

TEST_F(FsmLinkSafetyTest, ReadsDoNotLeaveTheDirectoryThroughLinksEither) {
  std::string text;
  EXPECT_EQ(fsm->readFile(Path(at("user/secret")), &text, 0, kToEnd), Code::FSM_ERROR_NOT_FOUND);
  EXPECT_EQ(fsm->readFile(Path(at("user/out/secret.txt")), &text, 0, kToEnd), Code::FSM_ERROR_NOT_FOUND);
  EXPECT_TRUE(text.empty());
}

// Fills the in-flight set with reads held in the work pool, so that the next request waits in
// the queue until the blocker is released.
class FsmLinkRaceTest : public FsmLinkSafetyTest {
 protected:
  void holdPlaces(Results* reads) {
    for (size_t i = 0; i < FileSystemManager::kMaxInFlight; ++i) {
      fsm->readFileAsync(Path(at("user/top.txt")), 0, kToEnd, reads, Results::onBytes, Results::onCancel);
    }
    ASSERT_EQ(fsm->inFlightCount(), FileSystemManager::kMaxInFlight);
  }
  // user/save becomes a link out; its old contents move to user/save.moved.
  void swapSaveForALink() {
    ASSERT_EQ(::rename(at("user/save").c_str(), at("user/save.moved").c_str()), 0);
    link("outside", "user/save");
  }
};

TEST_F(FsmLinkRaceTest, ADirectorySwappedForALinkBeforeTheStartLeadsNowhere) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    int code;
  } cases[] = {
      {"write", "user/save/new.txt", "", -1},
      {"append", "user/save/s.bin", "", 1},  // no such file any more (the link leads out)
      {"copy", "pkg/ten.txt", "user/save/s.bin", -1},
      {"unlink", "user/save/s.bin", "", 1},
      {"rmdir", "user/save", "", -1},  // the list made at the call leads through a link now
      {"rename", "user/save/s.bin", "user/s.bin", -1},
      {"save", "temp/t.txt", "user/save/s.bin", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.a + " " + c.b);
    Results reads, r;
    {
      PoolBlocker blocker(&loop);
      holdPlaces(&reads);
      Path a(at(c.a)), b(*c.b ? at(c.b) : "");
      std::string n = c.name;
      if (n == "write") fsm->writeFileAsync(a, std::string("new"), &r, Results::onCode, Results::onCancel);
      if (n == "append") fsm->appendFileAsync(a, std::string("more"), &r, Results::onCode, Results::onCancel);
      if (n == "copy") fsm->copyFileAsync(a, b, &r, Results::onCode, Results::onCancel);
      if (n == "unlink") fsm->unlinkAsync(a, &r, Results::onCode, Results::onCancel);
      if (n == "rmdir") fsm->rmDirAsync(a, true, &r, Results::onCode, Results::onCancel);
      if (n == "rename") fsm->renameAsync(a, b, &r, Results::onCode, Results::onCancel);
      if (n == "save") fsm->saveFileAsync(a, b, &r, Results::onSaved, Results::onCancel);
      ASSERT_EQ(fsm->pendingCount(), 1u);
      swapSaveForALink();
      blocker.release();
      run();
    }
    EXPECT_EQ(r.codes, (std::vector<int>{c.code}));
    EXPECT_EQ(readFile(at("user/save.moved/s.bin")), "12345");
    expectOutsideUntouched();
    // Back as it was for the next case.
    ASSERT_EQ(unlink(at("user/save").c_str()), 0);
    ASSERT_EQ(::rename(at("user/save.moved").c_str(), at("user/save").c_str()), 0);
    if (!vantri_test::exists(at("temp/t.txt"))) write("temp/t.txt", "temporary");
    fsm->init(&loop, env);
  }
}

TEST_F(FsmLinkRaceTest, AFileSwappedForALinkBeforeTheStartIsReplacedOrRemovedAsALink) {
  struct Case {
    const char* name;
    int code;
    bool linkStays;
  } cases[] = {{"write", 0, false}, {"copy", 0, false}, {"append", 1, true}, {"unlink", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("user/victim.txt", "victim");
    fsm->init(&loop, env);
    Results reads, r;
    {
      PoolBlocker blocker(&loop);
      holdPlaces(&reads);
      Path victim(at("user/victim.txt"));
      std::string n = c.name;
      if (n == "write") fsm->writeFileAsync(victim, std::string("new"), &r, Results::onCode, Results::onCancel);
      if (n == "copy") fsm->copyFileAsync(Path(at("pkg/ten.txt")), victim, &r, Results::onCode, Results::onCancel);
      if (n == "append") fsm->appendFileAsync(victim, std::string("more"), &r, Results::onCode, Results::onCancel);
      if (n == "unlink") fsm->unlinkAsync(victim, &r, Results::onCode, Results::onCancel);
      ASSERT_EQ(unlink(at("user/victim.txt").c_str()), 0);
      link("outside/secret.txt", "user/victim.txt");
      blocker.release();
      run();
    }
    EXPECT_EQ(r.codes, (std::vector<int>{c.code}));
    EXPECT_EQ(isLink(at("user/victim.txt")), c.linkStays);
    expectOutsideUntouched();
    unlink(at("user/victim.txt").c_str());
  }
}

TEST_F(FsmLinkRaceTest, ADirectorySwappedWhileAWriteRunsKeepsTheWriteInTheDirectoryItStartedIn) {
  Results r;
  {
    PoolBlocker blocker(&loop);
    fsm->writeFileAsync(Path(at("user/save/new.txt")), std::string("new"), &r, Results::onCode, Results::onCancel);
    ASSERT_EQ(fsm->inFlightCount(), 1u);  // begun: its new file is open beside the target
    swapSaveForALink();
    blocker.release();
    run();
  }
  EXPECT_EQ(r.codes, (std::vector<int>{0}));
  EXPECT_EQ(readFile(at("user/save.moved/new.txt")), "new");
  expectOutsideUntouched();
  expectQuotaExact();
}

}  // namespace
