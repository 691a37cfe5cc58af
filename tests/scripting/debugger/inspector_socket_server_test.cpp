// The debugger's socket server on a real loop thread, with a test delegate, talked to over
// loopback sockets byte for byte: the discovery answers, the Host check, the upgrade, frames
// both ways, the close handshake and a stop that does not wait for silent peers.
#include "scripting/js-bindings/jswrapper/v8/debugger/InspectorSocketServer.h"

#include <android/log.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "runtime/looper_thread.h"
#include "scripting/debugger/inspector_client.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/LoopbackHost.h"
#include "vantri/platform/log_record.h"

namespace {

using namespace std::chrono_literals;
using inspector_test::Client;
using inspector_test::ClientFrame;
using inspector_test::DeclaredLengthHeader;
using inspector_test::kFailureAnswer;
using inspector_test::kTargetId;
using vantri::debugger::inspector::InspectorSocketServer;
using vantri::debugger::inspector::IsLoopbackHost;
using vantri::debugger::inspector::SocketServerDelegate;
using vantri::platform::LogRecord;

// The length is given because the second byte is zero: built from the literal alone, the string
// would end after 0x88 and hold one byte. 0x88 is a final frame with the close opcode, and the
// zero byte says unmasked with no payload.
const std::string kCloseFrame("\x88\x00", 2);

// Records what the server tells it; one session at a time, like the IO side.
class TestDelegate : public SocketServerDelegate {
 public:
  // Runs on the loop thread while the test thread waits, so the fields it touches are under m_. An
  // attempt made while connected_ holds a session returns false before starts_ grows, so starts_
  // counts accepted sessions only.
  bool OnSessionStart(int id, const std::string&) override {
    std::lock_guard<std::mutex> l(m_);
    if (!connected_.empty()) return false;
    connected_.insert(id);
    starts_.push_back(id);
    cv_.notify_all();
    return true;
  }
  void OnSessionEnd(int id) override {
    std::lock_guard<std::mutex> l(m_);
    // Frees the single slot. A test that attaches again must first wait for this end, or its next
    // upgrade is refused.
    connected_.erase(id);
    ends_.push_back(id);
    cv_.notify_all();
  }
  void OnFrontendMessage(int, const std::string& message) override {
    std::lock_guard<std::mutex> l(m_);
    messages_.push_back(message);
    cv_.notify_all();
  }
  std::vector<std::string> TargetIds() override { return {kTargetId}; }
  // Holds a quote and a backslash, which would break the JSON of the list if copied as they are;
  // ListBody expects an underscore in place of each.
  std::string TargetTitle(const std::string&) override { return "a \"quoted\\ title"; }
  std::string TargetUrl(const std::string&) override { return "file:///game"; }
  void OnServerDone() override {
    std::lock_guard<std::mutex> l(m_);
    done_ = true;
    cv_.notify_all();
  }

  // The predicate runs with m_ held, so it must read the fields directly: calling messages() or
  // startCount() in it would lock the same mutex twice. After 20 seconds without success the
  // result is false, so a missing event fails the test and does not hang it.
  bool waitFor(const std::function<bool()>& ready) {
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_for(l, 20s, ready);
  }
  // Counts grow over the delegate's whole life and are never reset, so n is a total: a test
  // waiting for its second session passes 2, not 1.
  bool waitForStarts(size_t n) { return waitFor([&] { return starts_.size() >= n; }); }
  bool waitForEnds(size_t n) { return waitFor([&] { return ends_.size() >= n; }); }
  bool waitForMessages(size_t n) { return waitFor([&] { return messages_.size() >= n; }); }
  bool waitForDone() { return waitFor([&] { return done_; }); }
  std::vector<std::string> messages() {
    std::lock_guard<std::mutex> l(m_);
    return messages_;
  }
  size_t startCount() {
    std::lock_guard<std::mutex> l(m_);
    return starts_.size();
  }
  // -1 while no session has been accepted. The id stays the last one even after that session has
  // ended.
  int lastStart() {
    std::lock_guard<std::mutex> l(m_);
    return starts_.empty() ? -1 : starts_.back();
  }
  size_t ends() {
    std::lock_guard<std::mutex> l(m_);
    return ends_.size();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::set<int> connected_;
  std::vector<int> starts_, ends_;
  std::vector<std::string> messages_;
  bool done_ = false;
};

// The test thread plays the clients over blocking sockets, while the server is created, called and
// destroyed inside runSync on the loop's thread. What the server reports comes back through the
// delegate's lock and condition variable.
class InspectorSocketServerTest : public ::testing::Test {
 protected:
  void startOn(const std::string& host) {
    loop_.runSync([&] {
      // Port 0 lets the system pick a free port, so the tests do not collide with a port already
      // in use; the real number is known only after Start and is read from Port().
      server_.reset(new InspectorSocketServer(&delegate_, loop_.looper()->loopModel()->loop(), host, 0, stderr));
      started_ = server_->Start();
      port_ = server_->Port();
    });
  }
  void SetUp() override {
    LogRecord::clear();
    startOn("127.0.0.1");
    ASSERT_TRUE(started_);
  }
  void TearDown() override {
    // A test that has stopped the server itself, or never got one started, skips this, so Stop is
    // not called twice on one server.
    if (started_ && !stopped_) stop();
    // The server goes on its loop's thread, and only after stop() has seen OnServerDone.
    loop_.runSync([&] { server_.reset(); });
  }
  void stop() {
    // Set before the wait: if the server never reports done, TearDown does not go through the stop
    // and its 20 second wait again.
    stopped_ = true;
    loop_.runSync([&] {
      // Sessions are asked to close before the listening ends; this call is what sends the
      // front-end its close frame.
      server_->CloseAllSessions();
      server_->Stop(nullptr);
    });
    // Waits on the test thread, after the task has left the loop, because the loop must be free to
    // finish the closing that leads to OnServerDone.
    ASSERT_TRUE(delegate_.waitForDone());
  }
  void send(int session, const std::string& message) {
    loop_.runSync([&] { server_->Send(session, message); });
  }
  // A WebSocket session with the one target; waits until the delegate has it.
  std::unique_ptr<Client> attach() {
    // Taken before the upgrade so that the wait is for this session and not an earlier one: with 2
    // accepted so far it waits for the third. No other session may be attached at this point,
    // since the delegate would refuse this one.
    size_t before = delegate_.startCount();
    auto c = std::make_unique<Client>(port_);
    EXPECT_TRUE(c->upgrade(std::string("/") + kTargetId)) << c->lastHead;
    EXPECT_TRUE(delegate_.waitForStarts(before + 1));
    return c;
  }

  looper_test::LooperThread loop_;
  TestDelegate delegate_;
  std::unique_ptr<InspectorSocketServer> server_;
  int port_ = 0;
  bool started_ = false;
  bool stopped_ = false;
};

// The list as it reads while no session is attached, compared byte for byte, so key order, spaces
// and the closing blank line all count. The address appears twice, as the ws parameter of the
// front-end URL and as the WebSocket URL itself.
std::string ListBody(int port) {
  std::string ws = "127.0.0.1:" + std::to_string(port) + "/" + kTargetId;
  return std::string("[ {\n") + "  \"description\": \"node.js instance\",\n" +
         "  \"devtoolsFrontendUrl\": \"devtools://devtools/bundled/inspector.html?experiments=true&v8only=true&ws=" +
         ws + "\",\n" +
         "  \"faviconUrl\": \"https://chromedevtools.github.io/devtools-protocol/images/favicon.png\",\n" +
         "  \"id\": \"" + kTargetId + "\",\n" + "  \"title\": \"a _quoted_ title\",\n" + "  \"type\": \"node\",\n" +
         "  \"url\": \"file:///game\",\n" + "  \"webSocketDebuggerUrl\": \"ws://" + ws + "\"\n" + "} ]\n\n";
}

// The length is computed from the body, so "Target activated" gives Content-Length: 16. A trailing
// space or newline in the body is counted too.
std::string Answer200(const std::string& body) {
  return "HTTP/1.0 200 OK\r\nContent-Type: application/json; charset=UTF-8\r\nCache-Control: no-cache\r\n"
         "Content-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Paths match without regard to case, and a further segment after /json/list/ is ignored, but a
// query or a letter straight after a known path makes it unknown. Activation needs the exact id of
// an existing target.
TEST_F(InspectorSocketServerTest, DiscoveryPathsAnswerOrGetTheFailureAnswer) {
  const std::string list = Answer200(ListBody(port_));
  const std::string version = Answer200("{\n  \"Browser\": \"Vantri Games\",\n  \"Protocol-Version\": \"1.1\"\n} ");
  struct Case {
    std::string path;
    std::string answer;  // empty: the failure answer, then a close
  } cases[] = {
      {"/json", list},
      {"/json/", list},
      {"/JSON/LIST", list},
      {"/json/list", list},
      {"/json/list/x", list},
      {"/json/version", version},
      {std::string("/json/activate/") + kTargetId, Answer200("Target activated")},
      {"/json?x", ""},
      {"/json/list?x", ""},
      {"/jsonx", ""},
      {"/", ""},
      {"/json/unknown", ""},
      {"/json/activate/00010002-0003-4004-8005-000600070009", ""},
      {std::string("/json/activate/") + kTargetId + "?x", ""},
  };
  for (const Case& c : cases) {
    // A new connection for each case, because a failure answer closes the one it was sent on.
    Client client(port_);
    ASSERT_TRUE(client.connected());
    if (c.answer.empty()) {
      EXPECT_EQ(kFailureAnswer, client.request(c.path)) << c.path;
      // Fixes the size of the shared constant as well, so a change to it is noticed here and not
      // silently accepted on both sides.
      EXPECT_EQ(101u, std::string(kFailureAnswer).size());
      EXPECT_TRUE(client.closedByPeer()) << c.path;
    } else {
      EXPECT_EQ(c.answer, client.request(c.path)) << c.path;
    }
  }
}

TEST_F(InspectorSocketServerTest, ProtocolDescriptionHasItsLengthAndBothKeys) {
  Client client(port_);
  std::string answer = client.request("/json/protocol");
  size_t body = answer.find("\r\n\r\n") + 4;
  size_t length = std::stoul(answer.substr(answer.find("Content-Length: ") + 16));
  EXPECT_EQ(answer.size() - body, length);
  EXPECT_EQ('{', answer[body]);
  EXPECT_NE(std::string::npos, answer.find("\"domains\"", body));
  EXPECT_NE(std::string::npos, answer.find("\"version\"", body));
  EXPECT_NE(std::string::npos, answer.find("\"HeapProfiler\"", body));
}

TEST_F(InspectorSocketServerTest, RequestsFollowOneAnotherOnOneConnection) {
  Client client(port_);
  const std::string version = client.request("/json/version");
  EXPECT_NE(std::string::npos, version.find("Vantri Games"));
  // The connection stays open after a successful answer, although the answer's status line says
  // HTTP/1.0.
  EXPECT_EQ(version, client.request("/json/version"));
  // Two requests in one write, answered in turn.
  client.send(Client::Get("/json/version", "localhost") + Client::Get("/json/list", "localhost"));
  // Read in the order of the requests: the version answer must come first and the list must not be
  // lost with the first read.
  EXPECT_EQ(version, client.readAnswer());
  EXPECT_NE(std::string::npos, client.readAnswer().find("\"webSocketDebuggerUrl\""));
}

// Each host is checked twice, by calling IsLoopbackHost directly and by a real request, so the
// function and its use in the server cannot drift apart. Browsers send the name from the page's
// address in Host, so a foreign name that resolves to this machine still shows as foreign. The
// whole 127 range counts as loopback, an IPv6 address needs its brackets, and a port must be
// digits up to 65535, which is why 65536 is refused.
TEST_F(InspectorSocketServerTest, OnlyLoopbackHostsAreServed) {
  struct Case {
    const char* host;  // null: no Host header
    bool served;
  } cases[] = {
      {"127.0.0.1", true},        {"127.0.0.1:9229", true},   {"127.1.2.3", true},
      {"localhost", true},        {"LocalHost:80", true},     {"[::1]", true},
      {"[::1]:9229", true},       {nullptr, false},           {"", false},
      {"evil.example", false},    {"evil.example:9229", false}, {"127.0.0.1.evil.example", false},
      {"localhost.evil", false},  {"128.0.0.1", false},       {"0.0.0.0", false},
      {"[::2]", false},           {"::1", false},             {"localhost:", false},
      {"localhost:65536", false}, {"localhost:12a", false},   {"[::1", false},
  };
  for (const Case& c : cases) {
    Client client(port_);
    // A missing header is checked as an empty name; building a std::string from the null pointer
    // would be undefined.
    std::string host = c.host != nullptr ? c.host : "";
    EXPECT_EQ(c.served, IsLoopbackHost(host)) << host;
    // The two cases differ on the wire: null leaves the Host line out, while "" sends the line
    // with nothing after the colon. Both are refused.
    client.send(c.host != nullptr ? "GET /json/version HTTP/1.1\r\nHost: " + host + "\r\n\r\n"
                                  : std::string("GET /json/version HTTP/1.1\r\n\r\n"));
    std::string answer = client.readAnswer();
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(c.served, answer.rfind("HTTP/1.0 200 OK", 0) == 0) << host;
    if (!c.served) {
      EXPECT_EQ(kFailureAnswer, answer) << host;
    }
  }
  // Two Host headers, even two loopback ones, are refused; so is an upgrade from elsewhere.
  Client twice(port_);
  twice.send("GET /json HTTP/1.1\r\nHost: localhost\r\nHost: evil.example\r\n\r\n");
  EXPECT_EQ(kFailureAnswer, twice.readAnswer());
  Client upgrade(port_);
  EXPECT_FALSE(upgrade.upgrade(std::string("/") + kTargetId, "evil.example"));
  // upgrade() has already taken the head of the answer into lastHead, so the full failure answer
  // is that head joined with what is still unread.
  EXPECT_EQ(kFailureAnswer, upgrade.lastHead + upgrade.readAll());
}

// The limit on the headers lies between 60 and 70 KiB and applies to their total, not to a single
// line: one long header and many short ones are both refused above it.
TEST_F(InspectorSocketServerTest, NonGetRequestsAndOversizedHeadersGetTheFailureAnswer) {
  struct Case {
    const char* name;
    std::string request;
    bool served;
  } cases[] = {
      {"POST", "POST /json HTTP/1.1\r\nHost: localhost\r\nContent-Length: 0\r\n\r\n", false},
      {"HEAD", "HEAD /json HTTP/1.1\r\nHost: localhost\r\n\r\n", false},
      {"garbage", "\x01\x02 nonsense\r\n\r\n", false},
      {"60 KiB header", Client::Get("/json/version", "localhost", "X-Pad: " + std::string(60 * 1024, 'p') + "\r\n"), true},
      {"70 KiB header", Client::Get("/json/version", "localhost", "X-Pad: " + std::string(70 * 1024, 'p') + "\r\n"),
       false},
      {"70 KiB of short headers",
       Client::Get("/json/version", "localhost", [] {
         // Each line added is 8 bytes, so the loop ends at 8960 lines, exactly 70 KiB.
         std::string h;
         while (h.size() < 70 * 1024) h += "X-A: b\r\n";
         return h;
       }()),
       false},
  };
  for (const Case& c : cases) {
    Client client(port_);
    client.send(c.request);
    std::string answer = client.readAnswer();
    if (c.served) {
      EXPECT_EQ(0u, answer.rfind("HTTP/1.0 200 OK", 0)) << c.name;
    } else {
      EXPECT_EQ(kFailureAnswer, answer) << c.name;
      EXPECT_TRUE(client.closedByPeer()) << c.name;
    }
  }
}

TEST_F(InspectorSocketServerTest, UpgradeAnswersWithTheAcceptKeyAndDropsWhatFollowsInTheSameRead) {
  Client client(port_);
  // A text frame in the same write as the request is dropped; the next one is delivered.
  client.send(Client::UpgradeRequest(std::string("/") + kTargetId) + ClientFrame(0x81, "early"));
  // The accept value is derived from the key in the request, so this fixed text holds only while
  // UpgradeRequest sends the same key by default.
  EXPECT_EQ(
      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n",
      client.readUntil("\r\n\r\n"));
  ASSERT_TRUE(delegate_.waitForStarts(1));
  // Sent only after the 101 answer has been read, so it cannot share a read with the request as
  // "early" could.
  client.send(ClientFrame(0x81, "later"));
  ASSERT_TRUE(delegate_.waitForMessages(1));
  // The whole vector is compared: had "early" been delivered, it would stand before "later".
  EXPECT_EQ(std::vector<std::string>{"later"}, delegate_.messages());
}

TEST_F(InspectorSocketServerTest, UpgradesThatAreRefused) {
  // Must stay alive to the end of the test: it holds the only slot, which makes the first case
  // refused and takes the addresses out of the list.
  std::unique_ptr<Client> attached = attach();
  struct Case {
    const char* name;
    std::string request;
  } cases[] = {
      {"while a session is attached", Client::UpgradeRequest(std::string("/") + kTargetId)},
      {"unknown target", Client::UpgradeRequest("/00010002-0003-4004-8005-000600070009")},
      {"no key", Client::UpgradeRequest(std::string("/") + kTargetId, "127.0.0.1", "")},
      {"target with a query", Client::UpgradeRequest(std::string("/") + kTargetId + "?x")},
  };
  for (const Case& c : cases) {
    Client client(port_);
    client.send(c.request);
    EXPECT_EQ(kFailureAnswer, client.readAll()) << c.name;
  }
  // While attached the list offers no front-end address.
  Client lister(port_);
  std::string list = lister.request("/json/list");
  EXPECT_EQ(std::string::npos, list.find("devtoolsFrontendUrl"));
  EXPECT_EQ(std::string::npos, list.find("webSocketDebuggerUrl"));
}

// A web page in the user's browser sends its origin with the upgrade it makes: only clients
// outside any page (no Origin) and the browser's DevTools front-end get a session.
TEST_F(InspectorSocketServerTest, UpgradesByOriginOnlyFromDevToolsFrontEnds) {
  struct Case {
    const char* name;
    std::string headers;
    bool served;
  } cases[] = {
      {"no Origin", "", true},
      {"the DevTools front-end", "Origin: devtools://devtools\r\n", true},
      {"an older browser's front-end", "Origin: chrome-devtools://devtools\r\n", true},
      {"in capitals", "Origin: DevTools://DevTools\r\n", true},
      {"a web page", "Origin: https://attacker.example\r\n", false},
      {"a page on this machine", "Origin: http://127.0.0.1:8080\r\n", false},
      {"an opaque origin", "Origin: null\r\n", false},
      {"empty", "Origin:\r\n", false},
      {"a look-alike host", "Origin: devtools://devtools.attacker.example\r\n", false},
      {"a port", "Origin: devtools://devtools:9229\r\n", false},
      {"an extension", "Origin: chrome-extension://abcdefghijklmnop\r\n", false},
      {"two, both the front-end", "Origin: devtools://devtools\r\nOrigin: devtools://devtools\r\n", false},
      {"the front-end and a page", "Origin: devtools://devtools\r\nOrigin: https://attacker.example\r\n", false},
  };
  for (const Case& c : cases) {
    // Counted before the client connects, so the wait below is for the end of this case's session.
    size_t ends = delegate_.ends();
    Client client(port_);
    bool upgraded = client.upgrade(std::string("/") + kTargetId, "127.0.0.1", c.headers);
    EXPECT_EQ(c.served, upgraded) << c.name << ": " << client.lastHead;
    if (upgraded) {
      // Closing the write side ends the session. The wait after it is needed because the delegate
      // takes one session at a time, and the next served case would otherwise be refused for the
      // wrong reason.
      client.shutdownWrite();
      ASSERT_TRUE(delegate_.waitForEnds(ends + 1)) << c.name;
    } else {
      EXPECT_EQ(kFailureAnswer, client.lastHead + client.readAll()) << c.name;
    }
  }
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper",
                                  "Refused a debugger session from the origin \"https://attacker.example\""));
  // The four served cases. No session is attached when a refused case is tried, so one that got as
  // far as the delegate would have been accepted and counted here.
  EXPECT_EQ(4u, delegate_.startCount());
}

// A frame holds lengths up to 125 in its second byte; 126 there announces a 16-bit length and 127
// a 64-bit one. The cases sit on both sides of each border: 125 and 126, then 65535 and 65536.
TEST_F(InspectorSocketServerTest, MessagesToTheFrontEndUseEachLengthForm) {
  std::unique_ptr<Client> client = attach();
  int session = delegate_.lastStart();
  struct Case {
    size_t length;
    int form;
  } cases[] = {{0, 0}, {1, 0}, {125, 0}, {126, 126}, {65535, 126}, {65536, 127}, {200000, 127}};
  for (const Case& c : cases) {
    // The fill letter depends on the length, so that most neighbouring cases differ in content
    // too: 125 gives 'v' and 126 gives 'w'.
    std::string message(c.length, static_cast<char>('a' + c.length % 26));
    send(session, message);
    inspector_test::ServerFrame f = client->readFrame();
    ASSERT_TRUE(f.ok) << c.length;
    // A final text frame even at 200000 bytes: the server sends a message whole and does not split
    // it into fragments.
    EXPECT_EQ(0x81, f.first) << c.length;
    EXPECT_EQ(c.form, f.length_form) << c.length;
    EXPECT_EQ(message, f.payload) << c.length;
  }
  send(session + 100, "nobody");  // an unknown session: nothing
}

TEST_F(InspectorSocketServerTest, FramesFromTheFrontEndAreDeliveredInOrder) {
  std::unique_ptr<Client> client = attach();
  // Split across writes, byte by byte; then two frames and half a third in one write.
  std::string split = ClientFrame(0x81, "{\"id\":1}");
  for (char b : split) {
    client->send(std::string(1, b));
    std::this_thread::sleep_for(1ms);
  }
  // 300 bytes need the 16-bit length, so the masked frame starts with an 8-byte header: 2 bytes, 2
  // of length and 4 of mask. Cutting after 5 leaves the server with one mask byte, and it must
  // keep that partial header until the rest comes.
  std::string third = ClientFrame(0x81, std::string(300, 'c'));
  client->send(ClientFrame(0x81, "second") + ClientFrame(0x81, "third") + third.substr(0, 5));
  client->send(third.substr(5));
  for (size_t n : {125u, 126u, 65535u, 65536u}) client->send(ClientFrame(0x81, std::string(n, 'n')));
  // One split message, "second" and "third", the 300-byte one and the four border lengths make 8.
  ASSERT_TRUE(delegate_.waitForMessages(8));
  std::vector<std::string> got = delegate_.messages();
  EXPECT_EQ("{\"id\":1}", got[0]);
  EXPECT_EQ("second", got[1]);
  EXPECT_EQ("third", got[2]);
  EXPECT_EQ(std::string(300, 'c'), got[3]);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(std::vector<size_t>({125, 126, 65535, 65536})[i], got[4 + i].size());
  // An empty text frame ends the session with the close handshake.
  client->send(ClientFrame(0x81, ""));
  EXPECT_EQ(kCloseFrame, client->read(2));
  // The server has sent its close frame and keeps the connection until the front-end's own close
  // frame arrives.
  client->send(ClientFrame(0x88, ""));
  EXPECT_TRUE(client->closedByPeer());
  EXPECT_TRUE(delegate_.waitForEnds(1));
}

// 0x01 is text without the final bit, continued by 0x80, and 0xC1 is text with the compression bit
// set. Several cases end right after the header: the refusal must come from the header alone,
// without waiting for a payload. The declared length of 16777217 is one byte over 16 MiB and is
// refused before anything of that size is received.
TEST_F(InspectorSocketServerTest, RefusedFramesCloseTheConnectionWithoutACloseFrame) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"unmasked", ClientFrame(0x81, "{}", false)},
      {"fragmented", ClientFrame(0x01, "{") + ClientFrame(0x80, "}")},
      {"binary", ClientFrame(0x82, "{}")},
      {"ping", ClientFrame(0x89, "")},
      {"pong", ClientFrame(0x8A, "")},
      {"compressed header alone", ClientFrame(0xC1, "{}").substr(0, 2)},
      {"length with its top bit", DeclaredLengthHeader(uint64_t{1} << 63)},
      {"declared above 16 MiB, nothing sent after", DeclaredLengthHeader((16u << 20) + 1)},
  };
  size_t ends = 0;
  for (const Case& c : cases) {
    std::unique_ptr<Client> client = attach();
    client->send(c.bytes);
    EXPECT_TRUE(client->closedByPeer()) << c.name;
    // Each case adds one end, and waiting for it frees the slot that the next attach() needs.
    EXPECT_TRUE(delegate_.waitForEnds(++ends)) << c.name;
  }
  // Not even the first fragment was passed on as a message.
  EXPECT_TRUE(delegate_.messages().empty());
  // The server goes on serving.
  Client after(port_);
  EXPECT_EQ(0u, after.request("/json/version").rfind("HTTP/1.0 200 OK", 0));
}

TEST_F(InspectorSocketServerTest, CloseHandshakeEitherWay) {
  // The front-end closes: the server answers with its close frame and closes.
  std::unique_ptr<Client> client = attach();
  client->send(ClientFrame(0x88, ""));
  EXPECT_EQ(kCloseFrame, client->read(2));
  EXPECT_TRUE(client->closedByPeer());
  ASSERT_TRUE(delegate_.waitForEnds(1));
  // The server closes: its close frame, then the front-end's answer ends the connection.
  client = attach();
  // The server only starts the handshake here; the session ends after the front-end's answer,
  // which the test sends once it has read the close frame.
  loop_.runSync([&] { server_->CloseAllSessions(); });
  EXPECT_EQ(kCloseFrame, client->read(2));
  client->send(ClientFrame(0x88, ""));
  EXPECT_TRUE(client->closedByPeer());
  ASSERT_TRUE(delegate_.waitForEnds(2));
  // The front-end just goes away.
  client = attach();
  // Destroying the client drops the connection with no close frame, and the session must still be
  // reported as ended.
  client.reset();
  EXPECT_TRUE(delegate_.waitForEnds(3));
}

TEST_F(InspectorSocketServerTest, ReadyMessageAgainWhenTheLastSessionEnds) {
  // SetUp clears the log before starting the server, so the one message counted here comes from
  // that start.
  size_t ready = LogRecord::count(ANDROID_LOG_DEBUG, "jswrapper", "Debugger listening...");
  EXPECT_EQ(1u, ready);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_DEBUG, "jswrapper",
                                  "inspector.html?v8only=true&ws=127.0.0.1:" + std::to_string(port_) + "/" + kTargetId));
  std::unique_ptr<Client> client = attach();
  client.reset();
  ASSERT_TRUE(delegate_.waitForEnds(1));
  // waitForEnds can wake this thread while the server is still inside its OnSessionEnd call. The
  // flush lets the loop finish that task, so a message logged after the callback is counted.
  loop_.flush();
  EXPECT_EQ(2u, LogRecord::count(ANDROID_LOG_DEBUG, "jswrapper", "Debugger listening..."));
}

TEST_F(InspectorSocketServerTest, StopClosesEveryConnectionWithoutWaitingForSilentPeers) {
  // A front-end that never answers the close frame, a plain connection that stays open after
  // its answer, one in the middle of a request and one that sent nothing.
  std::unique_ptr<Client> silent = attach();
  Client answered(port_);
  EXPECT_EQ(0u, answered.request("/json/version").rfind("HTTP/1.0 200 OK", 0));
  Client halfway(port_);
  halfway.send("GET /json HTTP/1.1\r\nHost: local");
  Client idle(port_);
  // Lets work already queued on the loop run first, so that the stop meets these connections in
  // their different states.
  loop_.flush();
  stop();  // returns once the server reports done
  EXPECT_EQ(kCloseFrame, silent->read(2));
  EXPECT_TRUE(silent->closedByPeer());
  EXPECT_TRUE(answered.closedByPeer());
  EXPECT_TRUE(halfway.closedByPeer());
  EXPECT_TRUE(idle.closedByPeer());
  // Only the WebSocket session is reported as ended; the three plain connections never became
  // sessions and are closed without a call to the delegate.
  EXPECT_EQ(1u, delegate_.ends());
}

TEST_F(InspectorSocketServerTest, WildcardHostListensOnBothLoopbackAddresses) {
  // Ends the fixture's server but keeps its loop running, which the second server then uses with a
  // delegate of its own.
  InspectorSocketServerTest::TearDown();
  TestDelegate wildcard;
  std::unique_ptr<InspectorSocketServer> server;
  int port = 0;
  loop_.runSync([&] {
    server.reset(new InspectorSocketServer(&wildcard, loop_.looper()->loopModel()->loop(), "0.0.0.0", 0, stderr));
    // Inside the lambda a failed ASSERT returns from the lambda only: the test goes on with port 0
    // and fails further down.
    ASSERT_TRUE(server->Start());
    port = server->Port();
  });
  Client v4(port);
  EXPECT_NE(std::string::npos, v4.request("/json").find("ws://127.0.0.1:" + std::to_string(port) + "/"));
  Client v6(port, true);
  ASSERT_TRUE(v6.connected());
  EXPECT_NE(std::string::npos, v6.request("/json", "[::1]").find("ws://[::1]:" + std::to_string(port) + "/"));
  loop_.runSync([&] { server->Stop(nullptr); });
  // Stop has only begun the shutdown when it returns; the server must report done before it is
  // destroyed on the next line.
  ASSERT_TRUE(wildcard.waitForDone());
  loop_.runSync([&] { server.reset(); });
  // TearDown runs once more after the test, and now finds nothing to stop and an empty server_.
  started_ = false;
}

TEST_F(InspectorSocketServerTest, HostsWithoutALoopbackAddressDoNotStart) {
  TestDelegate other;
  // Starts as true so that the check can pass only if Start really returned false.
  bool started = true;
  loop_.runSync([&] {
    // A local object, destroyed on the loop's thread as the lambda ends: after a failed Start
    // there is no Stop and no wait for OnServerDone.
    InspectorSocketServer server(&other, loop_.looper()->loopModel()->loop(), "192.0.2.1", 0, stderr);
    started = server.Start();
  });
  EXPECT_FALSE(started);
  // The message names the port that was asked for, 0, since none was ever assigned.
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Starting inspector on 192.0.2.1:0 failed: "));
}

}  // namespace
