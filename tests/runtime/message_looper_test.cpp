// Loopers, loop models and handlers across real threads. Also run under ThreadSanitizer:
//   ./vantri test --sanitize thread -R '^Message'
#include <android/log.h>
#include <gtest/gtest.h>
#include <uv.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "looper_thread.h"
#include "runtime/message/JSVMLoopModel.h"
#include "runtime/message/MessageHandler.h"
#include "runtime/message/MessageIds.h"
#include "runtime/message/MessageLooper.h"
#include "vantri/platform/log_record.h"

using namespace looper_test;
using vantri::platform::LogRecord;

namespace {

constexpr uint64_t kMs = 1000000;  // ns
// How early a delayed message may come: its delay is cut to whole milliseconds, and libuv's
// loop clock counts whole milliseconds.
constexpr uint64_t kGranularity = 0;  // a delayed message is never delivered before its due time

// Counts how many payloads were destroyed.
struct CountedPayload : Message::Object {
  explicit CountedPayload(std::atomic<int>* d) : destroyed(d) {}
  ~CountedPayload() override { destroyed->fetch_add(1); }
  std::atomic<int>* destroyed;
};

Message numbered(uint32_t n) {
  Message m(7);
  m.arg2 = n;
  return m;
}

}  // namespace

TEST(MessageLooper, FifoFromOtherThreads) {
  LooperThread t;
  auto* rec = t.make<Recorder>();
  constexpr uint32_t kPerSender = 20000;
  std::vector<std::thread> senders;
  for (uint32_t s = 0; s < 2; ++s) {
    senders.emplace_back([rec, s] {
      for (uint32_t i = 0; i < kPerSender; ++i) {
        Message m = numbered(i);
        m.arg3 = s;
        rec->post(std::move(m));
      }
    });
  }
  for (auto& s : senders) s.join();
  ASSERT_TRUE(rec->waitFor(2 * kPerSender));
  std::vector<uint32_t> next(2, 0);
  for (const auto& r : rec->received()) {
    ASSERT_EQ(r.arg2, next[r.arg3]) << "sender " << r.arg3;
    ++next[r.arg3];
  }
  EXPECT_EQ(next[0], kPerSender);
  EXPECT_EQ(next[1], kPerSender);
  t.destroy(rec);
}

TEST(MessageLooper, PostLeavesTheSenderEmptyAndCarriesEveryField) {
  LooperThread t;
  auto* rec = t.make<Recorder>();
  std::atomic<int> destroyed{0};
  std::string gotStr;
  std::vector<uint8_t> gotData;
  bool payloadSeen = false;
  rec->onMessage = [&](Message& m) {
    gotStr = m.str;
    gotData = m.data;
    payloadSeen = dynamic_cast<CountedPayload*>(m.obj.get()) != nullptr;
  };
  Message m(message_id::kVisibility, 4, 0xdeadbeef, 0x1122334455667788ull);
  m.str = "text";
  m.data = {1, 2, 3};
  m.obj = std::make_unique<CountedPayload>(&destroyed);
  rec->post(std::move(m));
  EXPECT_EQ(m.what, 0);
  EXPECT_EQ(m.obj, nullptr);
  EXPECT_TRUE(m.str.empty());
  EXPECT_TRUE(m.data.empty());
  ASSERT_TRUE(rec->waitFor(1));
  t.flush();
  auto r = rec->received().at(0);
  EXPECT_EQ(r.what, message_id::kVisibility);
  EXPECT_EQ(r.arg2, 0xdeadbeefu);
  EXPECT_EQ(r.arg3, 0x1122334455667788ull);
  EXPECT_EQ(gotStr, "text");
  EXPECT_EQ(gotData, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(payloadSeen);
  EXPECT_EQ(destroyed.load(), 1);  // destroyed right after delivery
  t.destroy(rec);
}

TEST(MessageLooper, MessagesPostedDuringADrainComeAtTheNextWakeup) {
  LooperThread t;
  auto* rec = t.make<Recorder>();
  rec->onMessage = [rec](Message& m) {
    if (m.arg2 == 1) rec->post(numbered(3));
  };
  auto gate = t.block();
  rec->post(numbered(1));
  rec->post(numbered(2));
  gate->open();
  ASSERT_TRUE(rec->waitFor(3));
  EXPECT_EQ(rec->arg2s(), (std::vector<uint32_t>{1, 2, 3}));
  t.destroy(rec);
}

// Delayed delivery: never before the due time less the millisecond granularity, and in due
// order.
TEST(MessageLooper, DelayedMessagesArriveOnTimeInDueOrder) {
  LooperThread t;
  auto* rec = t.make<Recorder>();
  // Posted in one task on the looper's own thread, so that all five are drained together: from
  // another thread a drain could come between two posts, and a sender held up by a loaded
  // machine would post the shortest delay after a longer one was already due.
  const uint32_t delays[] = {300, 50, 150, 100, 0};
  t.runSync([&] {
    for (uint32_t d : delays) rec->postDelayed(numbered(d), d);
  });
  ASSERT_TRUE(rec->waitFor(5));
  auto got = rec->received();
  EXPECT_EQ(rec->arg2s(), (std::vector<uint32_t>{0, 50, 100, 150, 300}));
  for (const auto& r : got) {
    EXPECT_GE(r.handledAt + kGranularity, r.dueTime) << "delay " << r.arg2;
    EXPECT_LT(r.handledAt, r.dueTime + 2000 * kMs) << "delay " << r.arg2;
  }
  t.destroy(rec);
}

// Drained on the posting thread itself, so that the due time is still 1.5 ms ahead. A loaded
// machine can hold the thread past the due time before the drain, which then rightly delivers
// at once: such a try is checked for that and made again.
TEST(MessageLooper, DueTimeAheadBySubMillisecondsIsHeldBackThenDelivered) {
  bool heldBack = false;
  for (int attempt = 0; attempt < 50 && !heldBack; ++attempt) {
    std::thread([&heldBack] {
      MessageLooper* looper = MessageLooper::prepare();
      looper->setLoopModel(new MessageLooper::LoopModel(looper));
      {
        Recorder rec(looper);
        rec.onMessage = [looper](Message& m) {
          if (m.arg2 == 2) MessageLooper::quit(looper);
        };
        Message late = numbered(2);
        late.dueTime = uv_hrtime() + 1500000;  // a 1 ms timer
        const uint64_t due = late.dueTime;
        rec.post(std::move(late));
        rec.post(numbered(3));
        MessageLooper::drain(looper);
        const uint64_t drained = uv_hrtime();
        if (rec.arg2s().size() == 2) {
          EXPECT_GE(drained, due) << "delivered by the drain although not yet due";
        } else {
          heldBack = true;
          EXPECT_EQ(rec.arg2s(), (std::vector<uint32_t>{3}));
          EXPECT_EQ(looper->delayedCount(), 1u);
          looper->loopModel()->run();
          EXPECT_EQ(rec.arg2s(), (std::vector<uint32_t>{3, 2}));
          EXPECT_EQ(looper->delayedCount(), 0u);
          auto got = rec.received();
          EXPECT_GE(got[1].handledAt + kGranularity, got[1].dueTime);
        }
      }
      MessageLooper::release();
    }).join();
  }
  EXPECT_TRUE(heldBack) << "never drained before the due time";
}

TEST(MessageLooper, PastDueMessageIsDeliveredAtOnceInPostingOrder) {
  LooperThread t;
  auto* rec = t.make<Recorder>();
  auto gate = t.block();
  Message past = numbered(1);
  past.dueTime = uv_hrtime() - 5 * kMs;
  rec->post(std::move(past));
  rec->post(numbered(2));
  gate->open();
  ASSERT_TRUE(rec->waitFor(2));
  EXPECT_EQ(rec->arg2s(), (std::vector<uint32_t>{1, 2}));
  t.runSync([&] { EXPECT_EQ(t.looper()->delayedCount(), 0u); });
  t.destroy(rec);
}

// A long handler must not make a delayed message of the same drain fire early: its delay
// counts from when it is scheduled, not from the loop's cached clock.
TEST(MessageLooper, DelayedMessageAfterASlowHandlerIsNotEarly) {
  LooperThread t;
  auto* rec = t.make<Recorder>();
  rec->onMessage = [](Message& m) {
    if (m.arg2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(80));
  };
  auto gate = t.block();
  rec->post(numbered(1));
  Message later = numbered(2);
  later.dueTime = uv_hrtime() + 150 * kMs;
  rec->post(std::move(later));
  gate->open();
  ASSERT_TRUE(rec->waitFor(2));
  auto got = rec->received();
  ASSERT_EQ(got[1].arg2, 2u);
  EXPECT_GE(got[1].handledAt + kGranularity, got[1].dueTime);
  t.destroy(rec);
}

TEST(MessageLooper, LooperWithoutLoopModelDeliversAtOnceIgnoringDueTimes) {
  MessageLooper* looper = MessageLooper::prepare();
  {
    Recorder rec(looper);
    Message later = numbered(1);
    later.dueTime = uv_hrtime() + 60000 * kMs;
    rec.post(std::move(later));
    rec.post(numbered(2));
    MessageLooper::drain(looper);
    EXPECT_EQ(rec.arg2s(), (std::vector<uint32_t>{1, 2}));
  }
  MessageLooper::release();
}

TEST(MessageLooper, SendSyncOnOwnerThreadRunsInlineEvenWithZeroTimeout) {
  LooperThread t;
  auto* rec = t.make<Recorder>();
  t.runSync([&] {
    bool timedOut = rec->sendSync(numbered(5), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(rec->arg2s(), (std::vector<uint32_t>{5}));
  });
  t.destroy(rec);
}

TEST(MessageLooper, SendSyncWaitsUntilTheReceiverHandledIt) {
  LooperThread t;
  auto* rec = t.make<Recorder>();
  rec->onMessage = [](Message&) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
  EXPECT_FALSE(rec->sendSync(numbered(1), 5000));
  EXPECT_EQ(rec->received().size(), 1u);
  t.destroy(rec);
}

TEST(MessageLooper, SendSyncToABusyThreadTimesOutThenDeliversOnce) {
  LooperThread t;
  auto* rec = t.make<Recorder>();
  auto gate = t.block();
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(rec->sendSync(numbered(9), 30));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  EXPECT_TRUE(rec->received().empty());
  gate->open();
  ASSERT_TRUE(rec->waitFor(1));
  t.flush();
  t.flush();
  EXPECT_EQ(rec->arg2s(), (std::vector<uint32_t>{9}));
  t.destroy(rec);
}

// Many senders mixing posts and synchronous sends: every message arrives exactly once, and
// each sync send returns only after its own message was handled.
TEST(MessageLooper, ConcurrentPostsAndSyncSendsArriveExactlyOnce) {
  LooperThread t;
  auto* rec = t.make<Recorder>();
  constexpr uint32_t kSenders = 4, kRounds = 300;
  std::atomic<int> lateSync{0};
  std::vector<std::thread> senders;
  for (uint32_t s = 0; s < kSenders; ++s) {
    senders.emplace_back([&, s] {
      for (uint32_t i = 0; i < kRounds; ++i) {
        Message posted = numbered(2 * i);
        posted.arg3 = s;
        rec->post(std::move(posted));
        Message synced = numbered(2 * i + 1);
        synced.arg3 = s;
        if (rec->sendSync(std::move(synced), 10000)) lateSync.fetch_add(1);
      }
    });
  }
  for (auto& th : senders) th.join();
  EXPECT_EQ(lateSync.load(), 0);
  ASSERT_TRUE(rec->waitFor(2 * kSenders * kRounds));
  t.flush();
  std::vector<uint32_t> next(kSenders, 0);
  auto got = rec->received();
  EXPECT_EQ(got.size(), 2u * kSenders * kRounds);
  for (const auto& r : got) {
    ASSERT_EQ(r.arg2, next[r.arg3]) << "sender " << r.arg3;
    ++next[r.arg3];
  }
  t.destroy(rec);
}

TEST(MessageLooper, SendSyncIsReleasedWhenItsMessageIsDropped) {
  LooperThread t;
  auto* doomed = t.make<Recorder>();
  std::atomic<bool> handled{false};
  doomed->onMessage = [&](Message&) { handled = true; };
  auto gate = t.block([doomed] { delete doomed; });
  std::atomic<bool> timedOut{true};
  std::thread sender([&] { timedOut = doomed->sendSync(numbered(1), 10000); });
  while (t.looper()->incomingCount() == 0) std::this_thread::yield();
  auto start = std::chrono::steady_clock::now();
  gate->open();  // the handler dies with the sync message still queued for it
  sender.join();
  EXPECT_FALSE(timedOut.load());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(handled.load());
}

// Handler destruction drops the handler's messages wherever they wait (the current drain's
// local queue, the incoming queue and the delayed timers) and leaves the others in order.
TEST(MessageLooper, DestroyingAHandlerDropsOnlyItsOwnMessages) {
  LooperThread t;
  auto* doomed = t.make<Recorder>();
  auto* kept = t.make<Recorder>();
  std::atomic<int> destroyed{0};
  std::atomic<bool> doomedHandled{false};
  doomed->onMessage = [&](Message&) { doomedHandled = true; };
  auto tagged = [&](uint32_t n) {
    Message m = numbered(n);
    m.obj = std::make_unique<CountedPayload>(&destroyed);
    return m;
  };
  doomed->postDelayed(tagged(100), 50);  // becomes a timer
  kept->postDelayed(numbered(100), 50);
  t.flush();

  auto gate = t.block();
  t.post([&] {
    // Queued from another thread while this drain runs: lands in the incoming queue.
    std::thread([&] { doomed->post(tagged(3)); }).join();
    delete doomed;
  });
  doomed->post(tagged(1));  // these are in the same drain, after the deletion
  kept->post(numbered(1));
  doomed->post(tagged(2));
  kept->post(numbered(2));
  gate->open();
  ASSERT_TRUE(kept->waitFor(3));
  t.flush();
  EXPECT_EQ(kept->arg2s(), (std::vector<uint32_t>{1, 2, 100}));
  EXPECT_EQ(destroyed.load(), 4);
  EXPECT_FALSE(doomedHandled.load());
  t.destroy(kept);
}

TEST(MessageLooper, QuitFromAnotherThreadStopsAWaitingLoop) {
  LooperThread t;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let it wait in the poll
  EXPECT_FALSE(t.runReturned());
  MessageLooper::quit(t.looper());
  t.stop();
  EXPECT_TRUE(t.runReturned());
}

// A looper quit from another thread while it works off a queue stops after the message in hand:
// the rest is not delivered (release destroys it).
TEST(MessageLooper, QuitFromAnotherThreadLeavesTheQueueUndelivered) {
  Gate entered, resume;
  MessageLooper* looper = nullptr;
  std::vector<uint32_t> got;
  std::thread th([&] {
    looper = MessageLooper::prepare();
    looper->setLoopModel(new MessageLooper::LoopModel(looper));
    {
      Recorder rec(looper);
      rec.onMessage = [&](Message& m) {
        if (m.arg2 != 1) return;
        entered.open();
        resume.wait();
      };
      for (uint32_t i = 1; i <= 100; ++i) rec.post(numbered(i));
      looper->loopModel()->run();
      got = rec.arg2s();
    }
    MessageLooper::release();
  });
  entered.wait();
  MessageLooper::quit(looper);
  resume.open();
  th.join();
  EXPECT_EQ(got, (std::vector<uint32_t>{1}));
}

// A payload may own the handler its message is aimed at (a handler posting its own deletion).
// Left in the queue of a loop quit from another thread, such a message is destroyed at release,
// on the looper's thread, and the handler with it, from the drain's queue as from the incoming
// one; the handler's other messages, wherever they wait, go exactly once.
TEST(MessageLooper, APayloadOwningItsHandlerDestroysItWhenTheReleaseDropsIt) {
  struct OwnsHandler : Message::Object {
    OwnsHandler(MessageHandler* h, std::atomic<int>* onOwner) : handler(h), onOwnerThread(onOwner) {}
    ~OwnsHandler() override {
      if (handler->looper()->isOwnerThread()) onOwnerThread->fetch_add(1);
      delete handler;
    }
    MessageHandler* handler;
    std::atomic<int>* onOwnerThread;
  };
  std::atomic<int> destroyed{0};
  std::atomic<int> deletedOnOwner{0};
  auto counted = [&](uint32_t n) {
    Message m = numbered(n);
    m.obj = std::make_unique<CountedPayload>(&destroyed);
    m.data.assign(64, 7);
    return m;
  };
  auto deletion = [&](MessageHandler* h) {
    Message m = numbered(0);
    m.obj = std::make_unique<OwnsHandler>(h, &deletedOnOwner);
    return m;
  };
  Gate entered, resume;
  MessageLooper* looper = nullptr;
  Recorder* inIncoming = nullptr;
  std::vector<uint32_t> got;
  std::thread th([&] {
    looper = MessageLooper::prepare();
    looper->setLoopModel(new MessageLooper::LoopModel(looper));
    {
      Recorder holder(looper);
      holder.onMessage = [&](Message&) {
        entered.open();
        resume.wait();
      };
      auto* inDrain = new Recorder(looper);
      inIncoming = new Recorder(looper);
      holder.post(numbered(1));
      inDrain->post(counted(2));  // all four are in the drain's queue when the loop quits
      inDrain->post(deletion(inDrain));
      inDrain->post(counted(3));
      looper->loopModel()->run();
      got = holder.arg2s();
    }
    MessageLooper::release();
  });
  entered.wait();
  inIncoming->post(counted(4));
  inIncoming->post(deletion(inIncoming));
  inIncoming->post(counted(5));
  MessageLooper::quit(looper);
  resume.open();
  th.join();
  EXPECT_EQ(got, (std::vector<uint32_t>{1}));
  EXPECT_EQ(deletedOnOwner.load(), 2);
  EXPECT_EQ(destroyed.load(), 4);
}

TEST(MessageLooper, QuitOnTheOwnerThreadStopsAfterTheCurrentTurn) {
  LooperThread t;
  t.post([&] { MessageLooper::quit(t.looper()); });
  t.stop();
  EXPECT_TRUE(t.runReturned());
}

TEST(MessageLooper, ReleaseDestroysEveryQueuedAndDelayedMessage) {
  std::atomic<int> destroyed{0};
  std::thread th([&] {
    MessageLooper* looper = MessageLooper::prepare();
    looper->setLoopModel(new MessageLooper::LoopModel(looper));
    // Handlers normally die before their looper (and take their messages with them); this one
    // is left undestroyed on purpose so that release alone has to clean up.
    alignas(Recorder) unsigned char storage[sizeof(Recorder)];
    auto* rec = new (storage) Recorder(looper);
    for (int i = 0; i < 3; ++i) {
      Message m(1);
      m.obj = std::make_unique<CountedPayload>(&destroyed);
      rec->postDelayed(std::move(m), 60000);
    }
    MessageLooper::drain(looper);  // the three become timers
    EXPECT_EQ(looper->delayedCount(), 3u);
    Message queued(2);
    queued.obj = std::make_unique<CountedPayload>(&destroyed);
    rec->post(std::move(queued));
    MessageLooper::release();
    EXPECT_EQ(destroyed.load(), 4);
    EXPECT_EQ(MessageLooper::current(), nullptr);
  });
  th.join();
}

// As JNI_OnLoad does when the main looper already has a model; never from inside the old
// model's run.
TEST(MessageLooper, ReplacingTheLoopModelKeepsDelayedMessages) {
  std::thread([] {
    MessageLooper* looper = MessageLooper::prepare();
    looper->setLoopModel(new MessageLooper::LoopModel(looper));
    {
      Recorder rec(looper);
      rec.onMessage = [looper](Message&) { MessageLooper::quit(looper); };
      rec.postDelayed(numbered(1), 20);
      MessageLooper::drain(looper);
      EXPECT_EQ(looper->delayedCount(), 1u);
      looper->setLoopModel(new MessageLooper::LoopModel(looper));
      looper->loopModel()->run();  // until the handler quits
      EXPECT_EQ(rec.arg2s(), (std::vector<uint32_t>{1}));
      auto got = rec.received();
      EXPECT_GE(got[0].handledAt + kGranularity, got[0].dueTime);
    }
    MessageLooper::release();
  }).join();
}

namespace {

// What a HeldModel shares with its test; outlives the model.
struct HoldState {
  Gate entered;   // a delayed post is inside the model
  Gate release;   // lets it go on
  std::atomic<bool> destroyed{false};
  std::atomic<bool> sawDestroyed{false};
};

// A loop model whose delayed post stops inside it until the test lets it go on.
class HeldModel : public MessageLooper::LoopModel {
 public:
  HeldModel(MessageLooper* looper, HoldState* state) : LoopModel(looper), state_(state) {}
  ~HeldModel() override { state_->destroyed = true; }
  void postDelayed(Message&& msg, uint32_t delayMs) override {
    HoldState* state = state_;  // `this` may be gone once the gate opens
    state->entered.open();
    state->release.wait();
    state->sawDestroyed = state->destroyed.load();
    if (!state->sawDestroyed) LoopModel::postDelayed(std::move(msg), delayMs);
  }

 private:
  HoldState* state_;
};

}  // namespace

// Another thread's delayed post is inside the model when the owner replaces it: the old model
// is deleted only after the post has left it.
TEST(MessageLooper, ReplacingTheLoopModelWaitsForADelayedPostStillInsideIt) {
  std::thread([] {
    MessageLooper* looper = MessageLooper::prepare();
    HoldState state;
    looper->setLoopModel(new HeldModel(looper, &state));
    {
      Recorder rec(looper);
      std::thread poster([&rec] { rec.postDelayed(numbered(1), 0); });
      state.entered.wait();
      std::atomic<bool> replaced{false};
      // Gives a replacement that does not wait 200 ms to show itself, then lets the post go on.
      std::thread opener([&] {
        for (int i = 0; i < 200 && !replaced.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.release.open();
      });
      looper->setLoopModel(new MessageLooper::LoopModel(looper));
      replaced = true;
      opener.join();
      poster.join();
      EXPECT_FALSE(state.sawDestroyed.load()) << "the model was deleted under a delayed post";
      EXPECT_TRUE(state.destroyed.load());
      MessageLooper::drain(looper);
      EXPECT_EQ(rec.arg2s(), (std::vector<uint32_t>{1}));
    }
    MessageLooper::release();
  }).join();
}

// Delayed posts from other threads while the owner replaces its loop model again and again:
// each arrives once and in its sender's order (and, under ThreadSanitizer, none touches a
// deleted model).
TEST(MessageLooper, DelayedPostsRacingLoopModelReplacementsArriveExactlyOnce) {
  std::thread([] {
    MessageLooper* looper = MessageLooper::prepare();
    looper->setLoopModel(new MessageLooper::LoopModel(looper));
    {
      Recorder rec(looper);
      constexpr uint32_t kPosters = 3, kPerPoster = 2000;
      std::atomic<uint32_t> running{kPosters};
      std::vector<std::thread> posters;
      for (uint32_t s = 0; s < kPosters; ++s) {
        posters.emplace_back([&rec, &running, s] {
          for (uint32_t i = 0; i < kPerPoster; ++i) {
            Message m = numbered(i);
            m.arg3 = s;
            rec.postDelayed(std::move(m), 0);
          }
          running.fetch_sub(1);
        });
      }
      size_t replacements = 0;
      while (running.load() > 0) {
        looper->setLoopModel(new MessageLooper::LoopModel(looper));
        MessageLooper::drain(looper);
        ++replacements;
      }
      for (auto& p : posters) p.join();
      MessageLooper::drain(looper);
      EXPECT_GT(replacements, 0u);
      std::vector<uint32_t> next(kPosters, 0);
      for (const auto& r : rec.received()) {
        ASSERT_EQ(r.arg2, next[r.arg3]) << "poster " << r.arg3;
        ++next[r.arg3];
      }
      EXPECT_EQ(next, std::vector<uint32_t>(kPosters, kPerPoster));
    }
    MessageLooper::release();
  }).join();
}

TEST(MessageLooper, PrepareTwiceLogsAndReturnsTheSameLooper) {
  std::thread th([] {
    LogRecord::clear();
    MessageLooper* a = MessageLooper::prepare();
    MessageLooper* b = MessageLooper::prepare();
    EXPECT_EQ(a, b);
    EXPECT_EQ(MessageLooper::current(), a);
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_message",
                                    "Looper has been prepared, it should only prepare once!"));
    MessageLooper::release();
    EXPECT_EQ(MessageLooper::current(), nullptr);
  });
  th.join();
}

TEST(MessageLooper, MainLooperIsRecordedAndClearedOnRelease) {
  MessageLooper* main = MessageLooper::prepareMain();
  EXPECT_EQ(MessageLooper::mainLooper(), main);
  std::thread([main] {
    EXPECT_EQ(MessageLooper::mainLooper(), main);
    EXPECT_EQ(MessageLooper::current(), nullptr);
  }).join();
  MessageLooper::release();
  EXPECT_EQ(MessageLooper::mainLooper(), nullptr);
}

TEST(MessageLooper, DispatchMessageDeliversNowAndMarksTheDispatchTime) {
  LooperThread t;
  auto* rec = t.make<Recorder>();
  uint64_t during = 0;
  rec->onMessage = [&](Message&) { during = t.looper()->dispatchStartTime(); };
  t.runSync([&] {
    Message m = numbered(4);
    m.target = rec;
    uint64_t before = uv_hrtime();
    t.looper()->loopModel()->dispatchMessage(m);
    EXPECT_GE(during, before);
    EXPECT_EQ(m.arg2, 4u);  // the caller keeps the message
  });
  EXPECT_EQ(rec->arg2s(), (std::vector<uint32_t>{4}));
  t.destroy(rec);
}

namespace {
int g_idleCalls = 0;
void countIdle(uv_idle_t* h) {
  ++g_idleCalls;
  auto* model = static_cast<MessageLooper::LoopModel*>(h->data);
  if (g_idleCalls >= 3) model->stopIdle();
}
}  // namespace

TEST(MessageLoopModel, IdleStartsOnceStopsAndRestartsInOneTurn) {
  LooperThread t;
  t.runSync([&] {
    MessageLooper::LoopModel* model = t.looper()->loopModel();
    model->stopIdle();  // never started: nothing happens
    EXPECT_FALSE(model->idleRunning());
    g_idleCalls = 0;
    model->startIdle(model, countIdle);
    model->startIdle(model, countIdle);
    EXPECT_TRUE(model->idleRunning());
    model->stopIdle();
    model->startIdle(model, countIdle);  // same turn as the stop
    EXPECT_TRUE(model->idleRunning());
  });
  for (int i = 0; i < 1000; ++i) {
    bool done = false;
    t.runSync([&] { done = !t.looper()->loopModel()->idleRunning(); });
    if (done) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  t.runSync([&] {
    EXPECT_FALSE(t.looper()->loopModel()->idleRunning());
    EXPECT_EQ(g_idleCalls, 3);
  });
}

namespace {
std::atomic<int> g_checks{0};
std::atomic<GameSystem*> g_checkedSystem{nullptr};
void countCheck(GameSystem* gs) {
  g_checks.fetch_add(1);
  g_checkedSystem.store(gs);
}
}  // namespace

TEST(MessageLoopModel, JsvmCheckHookRunsEveryLoopTurnWithItsGameSystem) {
  auto* fakeSystem = reinterpret_cast<GameSystem*>(0x1000);
  JSVMLoopModel::setCheckSuspendHook(countCheck);
  {
    LooperThread t(LooperThread::Model::JSVM, fakeSystem);
    t.runSync([&] {
      auto* model = static_cast<JSVMLoopModel*>(t.looper()->loopModel());
      EXPECT_TRUE(model->checkStarted());
      EXPECT_EQ(model->gameSystem(), fakeSystem);
    });
    for (int i = 0; i < 5; ++i) {
      int before = g_checks.load();
      t.flush();  // one wake-up, at least one turn
      for (int spin = 0; spin < 2000 && g_checks.load() == before; ++spin) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      EXPECT_GT(g_checks.load(), before);
    }
    EXPECT_EQ(g_checkedSystem.load(), fakeSystem);
  }
  JSVMLoopModel::setCheckSuspendHook(nullptr);
}
