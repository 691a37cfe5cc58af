/*
 * Checks how a dispatcher hands a message to the listeners and the single handler registered under
 * its id, and when the message counts as taken. Listeners run first, in the order added, and
 * having one is enough for a true result; otherwise the handler's return value decides. The early
 * tests call the dispatcher directly on the test thread. The last one places it inside a message
 * handler on a looper thread, where posted messages reach it through dispatchOrReport, which logs
 * a warning for those nobody took.
 */
#include "runtime/message/MessageDispatcher.h"

#include <android/log.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "looper_thread.h"
#include "runtime/message/MessageIds.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;

namespace {

struct DispatchCase {
  const char* name;
  int listeners;
  // Three states, because a handler that returns false must still be called, unlike no handler at
  // all.
  int handler;  // -1 none, 0 returns false, 1 returns true
  bool expected;
};

class MessageDispatcherResult : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(MessageDispatcherResult, TakenWhenAListenerRanOrTheHandlerSaidSo) {
  const DispatchCase& c = GetParam();
  MessageDispatcher d;
  std::vector<std::string> calls;
  for (int i = 0; i < c.listeners; ++i) {
    // The index is captured by value, so each listener records its own number after the loop
    // variable has moved on.
    d.addListener(message_id::kViewSize, [&calls, i](const Message&) { calls.push_back("l" + std::to_string(i)); });
  }
  if (c.handler >= 0) {
    d.setHandler(message_id::kViewSize, [&calls, &c](Message&) {
      calls.push_back("h");
      return c.handler == 1;
    });
  }
  Message m(message_id::kViewSize);
  EXPECT_EQ(d.dispatch(message_id::kViewSize, m), c.expected);
  std::vector<std::string> order;
  for (int i = 0; i < c.listeners; ++i) order.push_back("l" + std::to_string(i));
  if (c.handler >= 0) order.push_back("h");
  EXPECT_EQ(calls, order);  // listeners in the order added, then the handler
}

// "twoListenersHandlerFalse" is the telling case: the handler refuses, but the listeners have run,
// so the result is still true.
INSTANTIATE_TEST_SUITE_P(MessageDispatcherCases, MessageDispatcherResult,
                         ::testing::Values(DispatchCase{"nobody", 0, -1, false},
                                           DispatchCase{"handlerFalse", 0, 0, false},
                                           DispatchCase{"handlerTrue", 0, 1, true},
                                           DispatchCase{"listenerOnly", 1, -1, true},
                                           DispatchCase{"twoListenersHandlerFalse", 2, 0, true},
                                           DispatchCase{"twoListenersHandlerTrue", 2, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

TEST(MessageDispatcher, HandlerSeesChangesAndOnlyTheLatestHandlerRuns) {
  MessageDispatcher d;
  int first = 0, second = 0;
  d.addListener(message_id::kTouch, [](const Message& m) { EXPECT_EQ(m.arg2, 1u); });
  // The comma operator counts the call and then returns true. This handler is replaced before the
  // dispatch, so its count has to stay 0.
  d.setHandler(message_id::kTouch, [&](Message&) { return ++first, true; });
  d.setHandler(message_id::kTouch, [&](Message& m) {
    m.arg2 = 2;  // the handler may modify the message; listeners saw it first
    return ++second, true;
  });
  Message m(message_id::kTouch, 0, 1);
  EXPECT_TRUE(d.dispatch(message_id::kTouch, m));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(m.arg2, 2u);
}

TEST(MessageDispatcher, EmptyHandlerClearsAndIsNeverCalled) {
  MessageDispatcher d;
  int calls = 0;
  d.setHandler(message_id::kSystemInfo, [&](Message&) { return ++calls, true; });
  // A null function takes the handler away; with no listeners either, the dispatch below returns
  // false.
  d.setHandler(message_id::kSystemInfo, nullptr);
  Message m(message_id::kSystemInfo);
  EXPECT_FALSE(d.dispatch(message_id::kSystemInfo, m));
  EXPECT_EQ(calls, 0);
}

TEST(MessageDispatcher, ListenerIdsAreGlobalAndRemovalIsByTheirOwnId) {
  MessageDispatcher d;
  int a = 0, b = 0;
  int32_t idA = d.addListener(message_id::kViewSize, [&](const Message&) { ++a; });
  int32_t idB = d.addListener(message_id::kVisibility, [&](const Message&) { ++b; });
  // One counter serves all message ids of a dispatcher: the first listener gets 1 and the second
  // gets 2, though they listen to different messages.
  EXPECT_EQ(idA, 1);
  EXPECT_EQ(idB, 2);
  // Removal needs the message id and the listener id to match, so listener 2 survives here and
  // still runs for kVisibility below.
  d.removeListener(message_id::kViewSize, idB);  // an id of another message id: nothing changes
  d.removeListener(message_id::kViewSize, 99);
  Message m1(message_id::kViewSize), m2(message_id::kVisibility);
  EXPECT_TRUE(d.dispatch(message_id::kViewSize, m1));
  EXPECT_TRUE(d.dispatch(message_id::kVisibility, m2));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  d.removeListener(message_id::kViewSize, idA);
  d.removeListener(message_id::kViewSize, idA);  // already removed: nothing changes
  EXPECT_FALSE(d.dispatch(message_id::kViewSize, m1));
  EXPECT_EQ(a, 1);
  // Ids are not reused: 1 is free again, but the next listener gets 3, so a stale id cannot remove
  // a newer listener.
  EXPECT_EQ(d.addListener(message_id::kViewSize, [](const Message&) {}), 3);  // the counter keeps counting
}

// Clean-up code runs inside callbacks: a listener removing itself and the next one, a handler
// clearing itself, a listener added during a dispatch (it waits for the next message).
TEST(MessageDispatcher, CallbacksMayChangeRegistrationsWhileCalled) {
  MessageDispatcher d;
  std::vector<std::string> calls;
  // Declared ahead of the first listener, which captures it by reference; the real id is filled in
  // below, before the dispatch reads it.
  int32_t second = 0;
  int32_t first = d.addListener(message_id::kFeatureChanged, [&](const Message&) {
    calls.push_back("first");
    d.removeListener(message_id::kFeatureChanged, first);
    d.removeListener(message_id::kFeatureChanged, second);
    d.addListener(message_id::kFeatureChanged, [&](const Message&) { calls.push_back("added"); });
  });
  second = d.addListener(message_id::kFeatureChanged, [&](const Message&) { calls.push_back("second"); });
  d.addListener(message_id::kFeatureChanged, [&](const Message&) { calls.push_back("third"); });
  std::string big(64, 'x');  // a capture too big for the function's inline buffer
  // The handler clears itself and then reads its captured string. The dispatcher must therefore
  // keep the running function alive until it returns, or big would already be destroyed.
  d.setHandler(message_id::kFeatureChanged, [&, big](Message&) {
    d.setHandler(message_id::kFeatureChanged, nullptr);
    calls.push_back("handler" + std::to_string(big.size()));
    return true;
  });
  Message m(message_id::kFeatureChanged);
  EXPECT_TRUE(d.dispatch(message_id::kFeatureChanged, m));
  // "second" is missing because it was removed before its turn, and "added" because it was
  // registered while this dispatch was under way.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "handler64"}));
  calls.clear();
  // Only "third" and "added" are left, and the handler is gone, so the true result now comes from
  // the listeners alone.
  EXPECT_TRUE(d.dispatch(message_id::kFeatureChanged, m));
  EXPECT_EQ(calls, (std::vector<std::string>{"third", "added"}));
}

TEST(MessageDispatcher, UnhandledIdIsReported) {
  MessageDispatcher d;
  d.setHandler(0x6abc, [](Message&) { return false; });
  LogRecord::clear();
  // One id has a handler that returns false and the other has nobody; both get the same warning,
  // with the id as four hex digits padded with zeros, so 0x0012 appears as 0012.
  Message handlerFalse(0x6abc), nobody(0x0012);
  EXPECT_FALSE(d.dispatchOrReport(handlerFalse));
  EXPECT_FALSE(d.dispatchOrReport(nobody));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_vm", "Runtime receive unhandled message: 6abc"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_vm", "Runtime receive unhandled message: 0012"));
  // The earlier warnings have to go first, or the check for "unhandled" below would find them.
  LogRecord::clear();
  d.addListener(0x6abc, [](const Message&) {});
  EXPECT_TRUE(d.dispatchOrReport(handlerFalse));
  EXPECT_FALSE(LogRecord::contains(-1, "rt_vm", "unhandled"));
}

namespace {
// A script thread's handler in miniature: start and stop stay with it, the rest go to the
// dispatcher, which lives on the same thread.
class RuntimeLikeHandler : public MessageHandler {
 public:
  explicit RuntimeLikeHandler(MessageLooper* looper) : MessageHandler(looper) {}
  void handleMessage(Message& msg) override {
    // Returning before the dispatcher keeps these two from being reported as unhandled.
    if (msg.what == message_id::kRuntimeStart || msg.what == message_id::kRuntimeStop) return;
    dispatcher.dispatchOrReport(msg);
  }
  MessageDispatcher dispatcher;
};
}  // namespace

TEST(MessageDispatcher, RoutesMessagesPostedFromAnotherThread) {
  using namespace looper_test;
  LooperThread t;
  auto* h = t.make<RuntimeLikeHandler>();
  std::vector<uint32_t> touches;
  // Registration runs on the looper thread, the same one that dispatches, so the dispatcher is
  // used from a single thread.
  t.runSync([&] {
    h->dispatcher.setHandler(message_id::kTouch, [&](Message& m) {
      touches.push_back(m.arg2);
      return true;
    });
  });
  LogRecord::clear();
  for (uint32_t i = 0; i < 3; ++i) h->post(Message(message_id::kTouch, 0, i));
  h->post(Message(message_id::kDeviceOrientation));
  // Posting returns at once, so this waits until the four messages are delivered; without it the
  // checks could run too early.
  t.flush();
  // The vector has no lock; it is read on the looper thread, where the handler writes it.
  t.runSync([&] { EXPECT_EQ(touches, (std::vector<uint32_t>{0, 1, 2})); });
  // Nothing is registered for kDeviceOrientation, so its message ends in the warning, with its id
  // in hex.
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_vm", "Runtime receive unhandled message: 601b"));
  // Deletes the handler on its own thread while the loop still runs, since destroy() posts a task
  // and waits for it.
  t.destroy(h);
}
