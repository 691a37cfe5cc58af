// The debugger's IO side with a test session handler on a real script-thread loop (a looper
// thread): front-end actions reach the idle thread through its loop, messages go back to the
// front-end, the start can wait for a front-end, and Stop ends the session and the thread.
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorIo.h"

#include <android/log.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/looper_thread.h"
#include "scripting/debugger/inspector_client.h"
#include "vantri/platform/log_record.h"

namespace {

using namespace std::chrono_literals;
using inspector_test::Client;
using inspector_test::ClientFrame;
using inspector_test::kTargetId;
using vantri::debugger::DebugOptions;
using vantri::debugger::inspector::InspectorIo;
using vantri::debugger::inspector::InspectorSessionDelegate;
using vantri::debugger::inspector::SessionHandler;
using vantri::platform::LogRecord;

std::string Utf8(const v8_inspector::StringView& view) {
  std::string s;
  for (size_t i = 0; i < view.length(); ++i) {
    s += static_cast<char>(view.is8Bit() ? view.characters8()[i] : view.characters16()[i]);
  }
  return s;
}

// Records the session's events, with the thread they came on.
class TestHandler : public SessionHandler {
 public:
  void Connect(InspectorSessionDelegate* delegate) override { record("connect", delegate); }
  void Dispatch(const v8_inspector::StringView& message) override { record("dispatch " + Utf8(message), session_); }
  void Disconnect() override { record("disconnect", nullptr); }

  bool waitFor(size_t n) {
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_for(l, 20s, [&] { return events_.size() >= n; });
  }
  std::vector<std::string> events() {
    std::lock_guard<std::mutex> l(m_);
    return events_;
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard<std::mutex> l(m_);
    return threads_;
  }
  InspectorSessionDelegate* session() {
    std::lock_guard<std::mutex> l(m_);
    return session_;
  }

 private:
  void record(const std::string& event, InspectorSessionDelegate* session) {
    std::lock_guard<std::mutex> l(m_);
    events_.push_back(event);
    threads_.push_back(std::this_thread::get_id());
    session_ = session;
    cv_.notify_all();
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::string> events_;
  std::vector<std::thread::id> threads_;
  InspectorSessionDelegate* session_ = nullptr;
};

class InspectorIoTest : public ::testing::Test {
 protected:
  void SetUp() override { LogRecord::clear(); }
  void TearDown() override { destroy(); }

  DebugOptions options(int port = 0) {
    DebugOptions o;
    o.set_inspector_enabled(true);
    o.set_host_name("127.0.0.1");
    o.set_port(port);
    return o;
  }
  // The IO side made on the script thread, over that thread's loop; started when `start`.
  void make(bool wait, bool start = true, int port = 0) {
    script_.runSync([&] {
      scriptThread_ = std::this_thread::get_id();
      io_.reset(new InspectorIo(&handler_, nullptr, nullptr, script_.looper()->loopModel()->loop(), "",
                                options(port), wait));
      if (start) started_ = io_->Start();
    });
  }
  void destroy() {
    script_.runSync([&] { io_.reset(); });
  }
  // A start that waits for a front-end, on the script thread; returns once it listens. The
  // gate opens when Start has returned.
  std::shared_ptr<looper_test::Gate> startWaiting() {
    make(true, false);
    auto returned = std::make_shared<looper_test::Gate>();
    script_.post([this, returned] {
      started_ = io_->Start();
      returned->open();
    });
    while (io_->port() < 0) std::this_thread::sleep_for(1ms);
    return returned;
  }
  std::unique_ptr<Client> attach() {
    auto c = std::make_unique<Client>(io_->port());
    EXPECT_TRUE(c->upgrade("/" + inspector_test::ListedTargetId(io_->port()))) << c->lastHead;
    return c;
  }

  looper_test::LooperThread script_;
  TestHandler handler_;
  std::unique_ptr<InspectorIo> io_;
  std::thread::id scriptThread_;
  bool started_ = false;
};

TEST_F(InspectorIoTest, FrontEndActionsReachTheIdleScriptThreadThroughItsLoop) {
  make(false);
  ASSERT_TRUE(started_);
  EXPECT_EQ(InspectorIo::State::kAccepting, io_->state());
  EXPECT_GT(io_->port(), 0);
  // Nothing runs on the script thread but its loop: each action still arrives, in order.
  std::unique_ptr<Client> client = attach();
  ASSERT_TRUE(handler_.waitFor(1));
  client->send(ClientFrame(0x81, "{\"id\":1}"));
  ASSERT_TRUE(handler_.waitFor(2));
  client->send(ClientFrame(0x81, "{\"id\":2}") + ClientFrame(0x81, "{\"id\":3}"));
  ASSERT_TRUE(handler_.waitFor(4));
  client.reset();
  ASSERT_TRUE(handler_.waitFor(5));
  EXPECT_EQ((std::vector<std::string>{"connect", "dispatch {\"id\":1}", "dispatch {\"id\":2}", "dispatch {\"id\":3}",
                                      "disconnect"}),
            handler_.events());
  for (std::thread::id t : handler_.threads()) EXPECT_EQ(scriptThread_, t);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_DEBUG, "jswrapper", "Debugger attached."));
  script_.flush();
  EXPECT_EQ(InspectorIo::State::kAccepting, io_->state());
  script_.runSync([&] { io_->Stop(); });
  EXPECT_EQ(InspectorIo::State::kShuttingDown, io_->state());
}

TEST_F(InspectorIoTest, SessionMessagesGoToTheFrontEndAsUtf8) {
  make(false);
  std::unique_ptr<Client> client = attach();
  ASSERT_TRUE(handler_.waitFor(1));
  script_.runSync([&] {
    InspectorSessionDelegate* session = handler_.session();
    const uint8_t latin[] = {'{', '}'};
    session->SendToFrontend(v8_inspector::StringView(latin, 2));
    const uint16_t wide[] = {'h', 0xE9, 0xD83D, 0xDE00, '!'};
    session->SendToFrontend(v8_inspector::StringView(wide, 5));
    const uint16_t lone[] = {'a', 0xD800, 'b'};
    session->SendToFrontend(v8_inspector::StringView(lone, 3));
    const uint16_t zero[] = {'x', 0, 'y'};
    session->SendToFrontend(v8_inspector::StringView(zero, 3));
  });
  EXPECT_EQ("{}", client->readFrame().payload);
  EXPECT_EQ("h\xC3\xA9\xF0\x9F\x98\x80!", client->readFrame().payload);
  EXPECT_EQ("a\xEF\xBF\xBD" "b", client->readFrame().payload);
  EXPECT_EQ("x", client->readFrame().payload);
}

TEST_F(InspectorIoTest, StopWithASessionClosesItAndEndsFinished) {
  make(false);
  std::unique_ptr<Client> client = attach();
  ASSERT_TRUE(handler_.waitFor(1));
  script_.flush();
  EXPECT_EQ(InspectorIo::State::kConnected, io_->state());
  // The front-end never answers the close frame: Stop still returns.
  script_.runSync([&] { io_->Stop(); });
  EXPECT_EQ(InspectorIo::State::kFinished, io_->state());
  EXPECT_EQ((std::vector<std::string>{"connect", "disconnect"}), handler_.events());
  EXPECT_EQ(std::string("\x88\x00", 2), client->read(2));
  EXPECT_TRUE(client->closedByPeer());
  // After the thread ended, writes are dropped.
  script_.runSync([&] { io_->Write(vantri::debugger::inspector::TransportAction::kDeliver, 0, v8_inspector::StringView()); });
}

// The target id is a random UUID, another for every start: one who cannot read the list (a web
// page in the user's browser) cannot name it.
TEST_F(InspectorIoTest, OneSessionAtATimeOnATargetIdNewForEveryStart) {
  make(false);
  const std::string id = inspector_test::ListedTargetId(io_->port());
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))) << id;
  Client guessed(io_->port());
  EXPECT_FALSE(guessed.upgrade(std::string("/") + kTargetId));  // the id every start had before
  std::unique_ptr<Client> client = attach();
  ASSERT_TRUE(handler_.waitFor(1));
  Client second(io_->port());
  EXPECT_FALSE(second.upgrade("/" + id));
  Client lister(io_->port());
  std::string list = lister.request("/json/list");
  EXPECT_NE(std::string::npos, list.find("\"id\": \"" + id + "\""));
  EXPECT_NE(std::string::npos, list.find("\"url\": \"file://\""));
  EXPECT_EQ(std::string::npos, list.find("webSocketDebuggerUrl"));
  client.reset();
  ASSERT_TRUE(handler_.waitFor(2));
  std::unique_ptr<Client> again = attach();
  ASSERT_TRUE(handler_.waitFor(3));
  EXPECT_EQ((std::vector<std::string>{"connect", "disconnect", "connect"}), handler_.events());
  again.reset();
  ASSERT_TRUE(handler_.waitFor(4));

  destroy();
  make(false);
  const std::string next = inspector_test::ListedTargetId(io_->port());
  EXPECT_EQ(id.size(), next.size()) << next;
  EXPECT_NE(id, next);
}

TEST_F(InspectorIoTest, WaitForConnectDispatchesEverythingBeforeStartReturns) {
  std::shared_ptr<looper_test::Gate> returned = startWaiting();
  std::unique_ptr<Client> client = attach();
  client->send(ClientFrame(0x81, "{\"id\":1,\"method\":\"Debugger.enable\"}"));
  client->send(ClientFrame(0x81, "{\"id\":2,\"method\":\"Runtime.runIfWaitingForDebugger\"}"));
  returned->wait();
  EXPECT_TRUE(started_);
  // Start itself carried out what came during the wait, in arrival order.
  std::vector<std::string> events = handler_.events();
  ASSERT_EQ(3u, events.size());
  EXPECT_EQ("connect", events[0]);
  EXPECT_EQ("dispatch {\"id\":1,\"method\":\"Debugger.enable\"}", events[1]);
  EXPECT_EQ("dispatch {\"id\":2,\"method\":\"Runtime.runIfWaitingForDebugger\"}", events[2]);
  EXPECT_EQ(InspectorIo::State::kConnected, io_->state());
}

TEST_F(InspectorIoTest, WaitForConnectEndsWhenReleased) {
  // A front-end that attaches but never asks to run; then the release (the runtime's stop).
  std::shared_ptr<looper_test::Gate> returned = startWaiting();
  std::unique_ptr<Client> client = attach();
  client->send(ClientFrame(0x81, "{\"id\":1}"));
  io_->ReleaseStartWait();
  returned->wait();
  EXPECT_TRUE(started_);
  // A release before Start: Start does not wait at all.
  destroy();
  make(true, false);
  io_->ReleaseStartWait();
  script_.runSync([&] { started_ = io_->Start(); });
  EXPECT_TRUE(started_);
}

TEST_F(InspectorIoTest, StartFailsWhenThePortIsTaken) {
  make(false);
  int taken = io_->port();
  std::unique_ptr<InspectorIo> first = std::move(io_);
  make(false, true, taken);
  EXPECT_FALSE(started_);
  EXPECT_EQ(InspectorIo::State::kFailed, io_->state());
  EXPECT_EQ(-1, io_->port());
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper",
                                  "Starting inspector on 127.0.0.1:" + std::to_string(taken) + " failed: "));
  script_.runSync([&] { first.reset(); });
}

}  // namespace
