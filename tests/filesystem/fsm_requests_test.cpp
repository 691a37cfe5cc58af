// FileSystemManager's requests: the pending queue and the 256 in flight, delivery on a later
// loop turn, cancellation (pending, on the delivery timer, while reading), cancel-all and
// destruction with requests out, and the quota reservations those hand back.
#include <android/log.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>
#include <string>
#include <vector>

#include "filesystem/fsm_fixture.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;
using vantri_test::FsmTest;
using vantri_test::HeldRequest;
using vantri_test::PoolBlocker;

namespace {

using Code = FileSystemManager::FSM_ERROR_CODE;
constexpr uint64_t kToEnd = FileSystemManager::kToEnd;

// Many requests of one test: each call's index comes back as its user data.
struct Batch {
  FileSystemManager* fsm = nullptr;
  bool inCall = false;
  int insideCall = 0;
  std::vector<size_t> delivered;          // indexes, in delivery order
  std::vector<size_t> pendingAtDelivery;  // the queue's length when each result arrived
  std::vector<int> codes;
  std::vector<std::string> data;
  std::vector<int> cancels;   // per index
  std::vector<size_t> index;  // storage the user data points into

  explicit Batch(size_t n) : cancels(n, 0), index(n) {
    for (size_t i = 0; i < n; ++i) index[i] = i;
  }
  void* slot(size_t i) { return &index[i]; }
};
Batch* g_batch = nullptr;

void onBytes(void* userData, Code code, std::vector<uint8_t>* bytes) {
  Batch& b = *g_batch;
  if (b.inCall) ++b.insideCall;
  b.delivered.push_back(*static_cast<size_t*>(userData));
  b.pendingAtDelivery.push_back(b.fsm->pendingCount());
  b.codes.push_back(code);
  b.data.emplace_back(bytes->begin(), bytes->end());
}
void onCode(void* userData, Code code) {
  std::vector<uint8_t> none;
  onBytes(userData, code, &none);
}
void onCancel(void* userData) {
  ++g_batch->cancels[*static_cast<size_t*>(userData)];
}

class FsmRequestsTest : public FsmTest {
 protected:
  void SetUp() override {
    FsmTest::SetUp();
    batch.fsm = fsm.get();
    g_batch = &batch;
  }
  void TearDown() override {
    FsmTest::TearDown();
    g_batch = nullptr;
  }
  // Turns the loop without blocking until done() holds (bounded).
  template <typename Done>
  bool turnUntil(Done done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
      uv_run(&loop, UV_RUN_NOWAIT);
      if (!done()) usleep(1000);
    }
    return done();
  }
  FSMRequest* read(size_t i) {
    return fsm->readFileAsync(Path("ten.txt"), 0, kToEnd, batch.slot(i), onBytes, onCancel);
  }
  Batch batch{1000};
};

TEST_F(FsmRequestsTest, AThousandReadsCompleteLaterAndStartInOrderAsPlacesFree) {
  batch.inCall = true;
  for (size_t i = 0; i < 1000; ++i) ASSERT_NE(read(i), nullptr);
  batch.inCall = false;
  EXPECT_EQ(fsm->inFlightCount(), 256u);
  EXPECT_EQ(fsm->pendingCount(), 744u);
  EXPECT_TRUE(batch.delivered.empty());
  run();
  EXPECT_EQ(batch.insideCall, 0);
  ASSERT_EQ(batch.delivered.size(), 1000u);
  for (size_t k = 0; k < 1000; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(batch.codes[k], 0);
    EXPECT_EQ(batch.data[k], "0123456789");
    // Each delivery starts the next pending request: the first one the 257th, and so on.
    EXPECT_EQ(batch.pendingAtDelivery[k], k < 744 ? 744 - k : 0);
    // Request i starts at delivery i - 256 at the earliest, so it cannot be delivered before.
    EXPECT_GE(k + 256, batch.delivered[k] + 1);
  }
  EXPECT_EQ(fsm->inFlightCount(), 0u);
  EXPECT_EQ(std::count(batch.cancels.begin(), batch.cancels.end(), 0), 1000);
}

TEST_F(FsmRequestsTest, DestroyedWithReadsOutItCallsNoResultAndEveryRequestIsFreed) {
  for (size_t i = 0; i < 1000; ++i) read(i);
  uv_run(&loop, UV_RUN_NOWAIT);  // some reads may be under way, some done
  size_t before = batch.delivered.size();
  fsm.reset();
  for (size_t i = 0; i < 1000; ++i) {
    bool deliveredEarlier = std::find(batch.delivered.begin(), batch.delivered.end(), i) != batch.delivered.end();
    EXPECT_EQ(batch.cancels[i], deliveredEarlier ? 0 : 1) << i;
  }
  run();  // the reads still out end on the loop; each deletes its request (leak check)
  EXPECT_EQ(batch.delivered.size(), before);
}

TEST_F(FsmRequestsTest, CancelAllWithReadsQueuedInTheWorkPoolLetsThemEndCancelled) {
  PoolBlocker blocker(&loop);
  for (size_t i = 0; i < 300; ++i) read(i);
  fsm->cancelAll();
  EXPECT_EQ(fsm->inFlightCount(), 0u);
  EXPECT_EQ(fsm->pendingCount(), 0u);
  EXPECT_EQ(std::count(batch.cancels.begin(), batch.cancels.begin() + 300, 1), 300);
  // The manager takes new requests again.
  read(300);
  blocker.release();
  run();
  EXPECT_EQ(batch.delivered, (std::vector<size_t>{300}));
  EXPECT_EQ(batch.cancels[300], 0);
}

TEST_F(FsmRequestsTest, ACancelledRequestOnItsDeliveryTimerLeavesAndTheNextStarts) {
  PoolBlocker blocker(&loop);
  for (size_t i = 0; i < 255; ++i) read(i);  // in flight, waiting in the work pool
  FSMRequest* onTimer = fsm->accessAsync(Path("ten.txt"), batch.slot(255), onCode, onCancel);
  fsm->accessAsync(Path("ten.txt"), batch.slot(256), onCode, onCancel);
  ASSERT_EQ(fsm->pendingCount(), 1u);
  fsm->cancel(onTimer);
  EXPECT_EQ(batch.cancels[255], 1);
  fsm->cancel(onTimer);  // still held until its timer has closed: cancelled once only
  EXPECT_EQ(batch.cancels[255], 1);
  ASSERT_TRUE(turnUntil([&] { return !batch.delivered.empty(); }));
  EXPECT_EQ(batch.delivered, (std::vector<size_t>{256})) << "the waiting access took the freed place";
  EXPECT_EQ(fsm->pendingCount(), 0u);
  blocker.release();
  run();
  EXPECT_EQ(batch.delivered.size(), 256u);
  EXPECT_EQ(std::count(batch.delivered.begin(), batch.delivered.end(), 255), 0);
}

TEST_F(FsmRequestsTest, ACancelledReadCallsItsCancelCallbackOnlyAndLaterCancelsDoNothing) {
  PoolBlocker blocker(&loop);
  FSMRequest* reading = read(0);
  FSMRequest* delivered = fsm->accessAsync(Path("ten.txt"), batch.slot(1), onCode, onCancel);
  fsm->cancel(reading);
  EXPECT_EQ(batch.cancels[0], 1);
  ASSERT_TRUE(turnUntil([&] { return batch.delivered.size() == 1; }));
  fsm->cancel(delivered);  // already delivered (and gone): ignored, never dereferenced
  fsm->cancel(nullptr);
  blocker.release();
  run();
  EXPECT_EQ(batch.delivered, (std::vector<size_t>{1}));
  EXPECT_EQ(batch.cancels[0], 1);
  EXPECT_EQ(batch.cancels[1], 0);
}

TEST_F(FsmRequestsTest, QuotaReservedByARequestCancelledBeforeItStartsIsHandedBack) {
  PoolBlocker blocker(&loop);
  for (size_t i = 0; i < 256; ++i) read(i);
  const int64_t used = fsm->storageUsed();
  auto* held = new HeldRequest(fsm.get(), batch.slot(256), onCancel);
  ASSERT_TRUE(fsm->_reserve(held, 1000));
  fsm->_submit(held);
  EXPECT_EQ(fsm->pendingCount(), 1u);
  EXPECT_EQ(fsm->storageUsed(), used + 1000);
  fsm->cancel(held);
  EXPECT_EQ(batch.cancels[256], 1);
  EXPECT_EQ(fsm->storageUsed(), used);
  EXPECT_EQ(fsm->pendingCount(), 0u);

  auto* second = new HeldRequest(fsm.get(), batch.slot(257), onCancel);
  ASSERT_TRUE(fsm->_reserve(second, 70));
  fsm->_submit(second);
  fsm->cancelAll();
  EXPECT_EQ(batch.cancels[257], 1);
  EXPECT_EQ(fsm->storageUsed(), used);
  blocker.release();
  run();
}

TEST_F(FsmRequestsTest, ARequestOfAnUnknownTypeIsCancelledWhenItStartsAndTheNextOneRuns) {
  LogRecord::clear();
  const int64_t used = fsm->storageUsed();
  auto* held = new HeldRequest(fsm.get(), batch.slot(0), onCancel);
  ASSERT_TRUE(fsm->_reserve(held, 5));
  fsm->_submit(held);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_fsm", "sendAsync unknown type!"));
  EXPECT_EQ(batch.cancels[0], 1);
  EXPECT_EQ(fsm->storageUsed(), used);
  EXPECT_EQ(fsm->inFlightCount(), 0u);
}

TEST_F(FsmRequestsTest, TheQuotaCheckIsSaturatingAndReservationsMayBeNegative) {
  const int64_t used = fsm->storageUsed();  // 8
  const int64_t room = fsm->storageLimit() - used;
  EXPECT_TRUE(fsm->_quotaAllows(room, 0));
  EXPECT_FALSE(fsm->_quotaAllows(room + 1, 0));
  EXPECT_TRUE(fsm->_quotaAllows(room + 40, 40)) << "bytes freed by the same operation count";
  EXPECT_FALSE(fsm->_quotaAllows(std::numeric_limits<int64_t>::max(), 0));

  auto* r = new HeldRequest(fsm.get(), batch.slot(0), onCancel);
  EXPECT_FALSE(fsm->_reserve(r, room + 1));
  EXPECT_EQ(fsm->storageUsed(), used) << "a failed reservation changes nothing";
  EXPECT_TRUE(fsm->_reserve(r, -5));
  EXPECT_EQ(fsm->storageUsed(), used - 5);
  fsm->_handBack(r);
  EXPECT_EQ(fsm->storageUsed(), used);
  EXPECT_EQ(r->reservation(), 0);

  env.storageLimit = 0;  // the option absent: nothing may be added under the user root
  fsm->init(&loop, env);
  EXPECT_FALSE(fsm->_reserve(r, 1));
  env.storageLimit = std::numeric_limits<int64_t>::max();  // -1 given: no limit
  fsm->init(&loop, env);
  EXPECT_TRUE(fsm->_reserve(r, std::numeric_limits<int64_t>::max() - 8));
  EXPECT_FALSE(fsm->_reserve(r, 1)) << "no wrap past the largest size";
  fsm->_handBack(r);
  delete r;
}

TEST_F(FsmRequestsTest, UnderTheUserRootAndConfinementAreDecidedByComponentsOfTheRealPath) {
  ASSERT_TRUE(vantri_test::makeDirs(at("user2")));
  ASSERT_EQ(symlink(at("temp").c_str(), at("user/out").c_str()), 0);
  ASSERT_EQ(symlink("/etc", at("pkg/etc").c_str()), 0);
  struct Case {
    std::string path;
    bool readable;
    bool writable;
    bool underUser;
  } cases[] = {
      {at("user/top.txt"), true, true, true},
      {at("user/new/deeper.txt"), true, true, true},
      {at("user"), true, true, true},
      {at("user2/x"), false, false, false},  // a text prefix of the user root, not a child
      {at("user/../user2/x"), false, false, false},
      {at("user/out/x"), true, true, false},  // a link to the temporary directory
      {at("temp/a"), true, true, false},
      {at("pkg/ten.txt"), true, false, false},
      {at("pkg/etc/passwd"), true, false, false},  // a link out of the package: see below
      {at("app.zip/assets/data/ten.txt"), true, false, false},
      {at("app.zip"), false, false, false},
      {"/etc/passwd", false, false, false},
      {"/", false, false, false},
      {"ten.txt", true, false, false},           // relative: the bundles keep it inside
      {"rt-user:/top.txt", true, false, false},  // a mount prefix: served by that bundle
      {"RT-USER:/top.txt", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(fsm->isReadable(Path(c.path)), c.readable);
    EXPECT_EQ(fsm->isWritable(Path(c.path)), c.writable);
    EXPECT_EQ(fsm->isUnderUserRoot(Path(c.path)), c.underUser);
  }
  // The bundle that serves a path resolves its links: nothing outside its real directory.
  std::string text;
  EXPECT_EQ(fsm->readFile(Path(at("pkg/etc/passwd")), &text, 0, kToEnd), Code::FSM_ERROR_NOT_FOUND);
  EXPECT_EQ(fsm->readFile(Path(at("user/out/../../pkg/ten.txt")), &text, 0, kToEnd), Code::FSM_OK);
  EXPECT_TRUE(fsm->notExists(Path("RT-USER:/top.txt")));
  EXPECT_EQ(fsm->readFile(Path("../../../../../../etc/passwd"), &text, 0, kToEnd), Code::FSM_ERROR_NOT_FOUND);
  EXPECT_EQ(fsm->readFile(Path("../user2/x"), &text, 0, kToEnd), Code::FSM_ERROR_NOT_FOUND);
  EXPECT_EQ(fsm->readFile(Path("etc/passwd"), &text, 0, kToEnd), Code::FSM_ERROR_NOT_FOUND);
}

TEST_F(FsmRequestsTest, AReadWhoseFileGoesBeforeItStartsReportsNotFound) {
  PoolBlocker blocker(&loop);
  for (size_t i = 0; i < 256; ++i) read(i);
  fsm->readFileAsync(Path(at("user/top.txt")), 0, kToEnd, batch.slot(256), onBytes, onCancel);
  ASSERT_EQ(fsm->pendingCount(), 1u);
  ASSERT_EQ(unlink(at("user/top.txt").c_str()), 0);
  blocker.release();
  run();
  ASSERT_EQ(batch.delivered.size(), 257u);
  auto it = std::find(batch.delivered.begin(), batch.delivered.end(), 256u);
  ASSERT_NE(it, batch.delivered.end());
  EXPECT_EQ(batch.codes[it - batch.delivered.begin()], 1);
}

}  // namespace
