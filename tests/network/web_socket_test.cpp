// The native WebSocket without a script engine: the header-text parse, the connection's states
// and the host's reports through the registry of routes and the runtime's event handler, with
// the host played by the test (tests/network/fake_web_socket_host.h) and the test thread's looper
// drained by hand.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "android/WebSocketAndroid.h"
#include "network/WebSocket.h"
#include "network/WebSocketEventHandler.h"
#include "network/WebSocketHeaderText.h"
#include "network/fake_web_socket_host.h"
#include "runtime/message/MessageLooper.h"

using vantri_test::FakeWebSocketHost;

namespace {

// The separator is a colon followed by a space, so "A:1" is dropped, and the value of "A: 1: 2"
// ends at the second separator. For a repeated name the map keeps the first value, x, while the
// extensions text takes the last, y. The extensions line is recognised only in this exact letter
// case.
TEST(WebSocketHeaderText, LinesBecomeHeadersAndTheExtensionsLineIsKept) {
  struct Case {
    const char* text;
    std::map<std::string, std::string> headers;
    const char* extensions;
  } cases[] = {
      {"A: 1\nB: 2\n", {{"A", "1"}, {"B", "2"}}, ""},
      {"A: 1\n\nB: 2", {{"A", "1"}, {"B", "2"}}, ""},
      {"A: 1: 2\n", {{"A", "1"}}, ""},
      {"A:1\nB: 2\n", {{"B", "2"}}, ""},
      {"A: \n", {{"A", ""}}, ""},
      {"A: 1\nA: 2\n", {{"A", "1"}}, ""},
      {"Sec-WebSocket-Extensions: x\nSec-WebSocket-Extensions: y\n", {{"Sec-WebSocket-Extensions", "x"}}, "y"},
      {"sec-websocket-extensions: x\n", {{"sec-websocket-extensions", "x"}}, ""},
      {"", {}, ""},
      {"\n\n", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WebSocket::Headers headers;
    std::string extensions;
    webSocketParseHeaderText(c.text, &headers, &extensions);
    // Copied into an ordered map so that the comparison does not depend on the order of Headers.
    std::map<std::string, std::string> sorted(headers.begin(), headers.end());
    EXPECT_EQ(sorted, c.headers);
    EXPECT_EQ(extensions, c.extensions);
  }
}

TEST(WebSocketErrorText, EachCodeHasItsText) {
  EXPECT_STREQ(WebSocket::errorText(WebSocket::TIME_OUT), "TIME_OUT");
  EXPECT_STREQ(WebSocket::errorText(WebSocket::CONNECTION_FAILURE), "CONNECTION_FAILURE");
  EXPECT_STREQ(WebSocket::errorText(WebSocket::INTERRUPTED), "fail interrupted");
  // 7 is none of the codes, and still gives a text rather than null.
  EXPECT_STREQ(WebSocket::errorText(7), "UNKNOWN");
}

// One runtime's context on the test thread's looper, its connections recording their events.
class WebSocketConnectionTest : public ::testing::Test {
 protected:
  // The context posts to this thread's looper, so nothing is handled until deliver() drains it.
  // That lets a test look at a connection between a host's report and its handling.
  void SetUp() override {
    looper = MessageLooper::prepare();
    ctx = std::make_unique<_WebSocketContext>(looper, -1);
  }
  // Connections that were never closed are deleted first, which takes their routes out of the
  // registry. The context follows, and the looper it was built on is released last.
  void TearDown() override {
    for (auto& entry : ctx->sockets) delete entry.second;
    ctx->sockets.clear();
    ctx.reset();
    EXPECT_EQ(WebSocketAndroid::liveRouteCount(), 0u);
    MessageLooper::release();
  }
  // A connection entered into the context whose callbacks write to `events`; onClose deletes it
  // as the binding does.
  WebSocket* make(const std::vector<std::string>* protocols = nullptr, WebSocket::RequestHeaders headers = {}) {
    // Ids count up from 0 within a context, while connection() counts from 1: connection(3) has id
    // 2.
    int64_t id = ctx->nextId++;
    WebSocket* ws =
        WebSocket::create(id, nullptr, ctx->handler, "ws://127.0.0.1:9/", protocols, "", headers, true, false, 1500);
    // The host may already have refused the connection inside create(). That failure is only
    // handled at the next deliver(), so entering the connection and setting its callbacks
    // afterwards is early enough.
    ctx->sockets[id] = ws;
    ws->onOpen = [this, ws](WebSocket::Headers& h) {
      events.push_back("open " + ws->getProtocol() + " " + std::to_string(h.size()) + " [" + ws->getExtensions() + "]");
    };
    ws->onMessage = [this](Message& m) {
      // A binary message's bytes come in its payload, in a block the script takes over.
      auto* binary = dynamic_cast<WebSocketBinaryMessage*>(m.obj.get());
      // arg1 is 1 for text; otherwise the message is binary. Building the string from a range
      // keeps zero bytes, which a C string would lose.
      events.push_back(m.arg1 == 1 ? "text " + m.str
                                   : "binary " + (binary != nullptr ? std::string(binary->bytes.begin(), binary->bytes.end())
                                                                    : std::string(m.data.begin(), m.data.end())));
    };
    ws->onError = [this](WebSocket::ErrorCode code) {
      events.push_back(std::string("error ") + WebSocket::errorText(code));
    };
    // Looks the connection up by id and reads closeReason before deleting it. Erasing the entry
    // keeps TearDown() from deleting it a second time. The callback belongs to the connection
    // being deleted, so nothing it captured may be used after the delete.
    ws->onClose = [this, id](WebSocket::CloseCode code) {
      WebSocket* gone = ctx->find(id);
      events.push_back("close " + std::to_string(code) + " " + gone->closeReason);
      ctx->sockets.erase(id);
      delete gone;
    };
    return ws;
  }
  FakeWebSocketHost::Connection connection(size_t n) {
    FakeWebSocketHost::Connection c;
    EXPECT_TRUE(host.waitConnected(n, &c));
    return c;
  }
  // Handles everything posted so far, then hands over the recorded events and leaves the list
  // empty, so each comparison sees only what is new since the last call.
  std::vector<std::string> deliver() {
    MessageLooper::drain(looper);
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }

  FakeWebSocketHost host;
  MessageLooper* looper = nullptr;
  std::unique_ptr<_WebSocketContext> ctx;
  std::vector<std::string> events;
};

TEST_F(WebSocketConnectionTest, TheHostGetsTheJoinedProtocolsTheSortedHeadersAndTheSettings) {
  std::vector<std::string> two{"a", "b"};
  std::vector<std::string> none;
  make(&two, {{"b", "2"}, {"a", "1"}});
  make(&none);
  make(nullptr);
  FakeWebSocketHost::Connection c = connection(1);
  EXPECT_EQ(c.id, 0);
  EXPECT_EQ(c.protocols, "a, b");
  EXPECT_EQ(c.headers, (std::vector<std::string>{"a", "1", "b", "2"}));
  EXPECT_EQ(c.url, "ws://127.0.0.1:9/");
  EXPECT_TRUE(c.tcpNoDelay);
  EXPECT_FALSE(c.perMessageDeflate);
  EXPECT_EQ(c.timeoutMs, 1500);
  EXPECT_NE(c.handle, 0);
  // An empty list and a null list of protocols look the same to the host.
  EXPECT_EQ(connection(2).protocols, "");
  EXPECT_EQ(connection(3).protocols, "");
  EXPECT_EQ(connection(3).id, 2);
  // The handle differs for each connection and is separate from the id; a report has to carry
  // both.
  EXPECT_NE(connection(2).handle, c.handle);
}

TEST_F(WebSocketConnectionTest, SendingWorksOnlyWhileOpenAndCloseOnlyOnce) {
  WebSocket* ws = make();
  FakeWebSocketHost::Connection c = connection(1);
  ws->send("early");
  uint8_t bytes[] = {1, 2};
  ws->send(bytes, 2);
  // Data sent too early is dropped, not queued: neither message turns up in the calls listed after
  // the open.
  EXPECT_TRUE(host.takeCalls().empty()) << "nothing goes to the host while CONNECTING";
  host.open(c, "chat", "Sec-WebSocket-Protocol: chat\nSec-WebSocket-Extensions: permessage-deflate\n");
  EXPECT_EQ(deliver(), std::vector<std::string>{"open chat 2 [permessage-deflate]"});
  EXPECT_EQ(ws->getReadyState(), WebSocket::OPEN);
  ws->send("hi");
  ws->send(bytes, 2);
  ws->close(3000, "bye");
  // close() changes the state at once, without waiting for the host, and that is what stops the
  // send and the two closes that follow.
  EXPECT_EQ(ws->getReadyState(), WebSocket::CLOSING);
  ws->send("late");
  ws->close();
  ws->close(1000, "again");
  // Each entry starts with the connection's id, and binary data is shown in hex.
  EXPECT_EQ(host.takeCalls(), (std::vector<std::string>{"0 send hi", "0 send-binary 0102", "0 close 3000 bye"}));
  host.closed(c, 3000, "bye");
  EXPECT_EQ(deliver(), std::vector<std::string>{"close 3000 bye"});
  // The close event ran onClose, which deleted the connection, and the deletion released the
  // host's object. `ws` must not be used from here on.
  EXPECT_EQ(host.takeCalls(), std::vector<std::string>{"0 release"});
}

TEST_F(WebSocketConnectionTest, AnOpenAfterCloseWasCalledKeepsClosingAndTellsNobody) {
  WebSocket* ws = make();
  FakeWebSocketHost::Connection c = connection(1);
  ws->close();
  host.open(c, "chat", "Sec-WebSocket-Extensions: x\n");
  // onOpen is not called, yet the protocol and the extensions from the host's report are stored
  // all the same.
  EXPECT_TRUE(deliver().empty());
  EXPECT_EQ(ws->getReadyState(), WebSocket::CLOSING);
  EXPECT_EQ(ws->getProtocol(), "chat");
  EXPECT_EQ(ws->getExtensions(), "x");
  // close() without arguments sends 1000 and an empty reason. No release follows, as the
  // connection still waits for the host's close.
  EXPECT_EQ(host.takeCalls(), std::vector<std::string>{"0 close 1000 "});
}

TEST_F(WebSocketConnectionTest, AHostErrorIsAnErrorThenAClose1006AndAnErrorAfterTheCloseIsDropped) {
  make();
  FakeWebSocketHost::Connection c = connection(1);
  host.open(c, "");
  host.error(c);
  // One host error makes two events, the second from a close with 1006. The two spaces after
  // "open" surround an empty protocol.
  EXPECT_EQ(deliver(), (std::vector<std::string>{"open  0 []", "error CONNECTION_FAILURE", "close 1006 "}));
  EXPECT_TRUE(ctx->sockets.empty());
  host.error(c);  // the connection is gone: its route with it
  host.text(c, "late");
  EXPECT_TRUE(deliver().empty());

  // A closed connection that is still entered (its close event not handled yet) takes no error.
  WebSocket* ws = make();
  ws->onClose = nullptr;  // stays entered, CLOSED
  ws->handleClose(1000, "");
  // Posted straight to the event handler under the connection's id, past the registry of routes,
  // so that it is the connection's CLOSED state that has to stop it.
  ctx->handler->post(Message(_WebSocketEventHandler::kError, 0, 0, static_cast<uint64_t>(ws->getId())));
  EXPECT_TRUE(deliver().empty());
  EXPECT_EQ(ws->getReadyState(), WebSocket::CLOSED);
}

TEST_F(WebSocketConnectionTest, MessagesArriveInOrderAndAnEmptyBinaryMessageIsNot) {
  make();
  FakeWebSocketHost::Connection c = connection(1);
  host.open(c, "");
  host.text(c, "one");
  host.binary(c, "");
  // The explicit length of 3 keeps the zero byte and the "o"; a plain literal would end at "t".
  host.binary(c, std::string("t\0o", 3));
  host.text(c, "");
  // Four messages went in and three come out: the empty binary one is dropped, while the empty
  // text is delivered as "text ".
  EXPECT_EQ(deliver(),
            (std::vector<std::string>{"open  0 []", "text one", "binary " + std::string("t\0o", 3), "text "}));
}

TEST_F(WebSocketConnectionTest, ThePeersCloseCodeAndReasonReachOnClose) {
  make();
  FakeWebSocketHost::Connection c = connection(1);
  host.open(c, "");
  host.closed(c, 4001, "bye 4001");
  EXPECT_EQ(deliver(), (std::vector<std::string>{"open  0 []", "close 4001 bye 4001"}));
  make();
  FakeWebSocketHost::Connection d = connection(2);
  // Close codes are 16-bit numbers in the protocol, so 70000 cannot be one, and onClose gets 1006.
  // The close also arrives though this connection was never opened.
  host.closed(d, 70000, "");  // no code of the protocol
  EXPECT_EQ(deliver(), std::vector<std::string>{"close 1006 "});
}

TEST_F(WebSocketConnectionTest, ReportsWithAStaleUnknownOrMismatchedNumberReachNothing) {
  WebSocket* ws = make();
  FakeWebSocketHost::Connection c = connection(1);
  FakeWebSocketHost::Connection wrongId = c;
  wrongId.id = 5;
  FakeWebSocketHost::Connection unknown = c;
  unknown.handle += 1000;
  FakeWebSocketHost::Connection zero = c;
  zero.handle = 0;
  // Each copy breaks one thing: the id does not belong to the handle, the handle is unknown, or it
  // is zero. The real connection's route must survive all three.
  for (const auto& bad : {wrongId, unknown, zero}) {
    host.open(bad, "");
    host.text(bad, "x");
    host.error(bad);
  }
  EXPECT_TRUE(deliver().empty());
  EXPECT_EQ(WebSocketAndroid::liveRouteCount(), 1u);
  // Taken out of the context before the delete, or TearDown() would delete it again. From here the
  // number in `c` is stale, and even a correct pair of id and handle reaches nothing.
  ctx->sockets.erase(ws->getId());
  delete ws;
  EXPECT_EQ(WebSocketAndroid::liveRouteCount(), 0u);
  host.open(c, "");
  host.closed(c, 1000, "");
  EXPECT_TRUE(deliver().empty());
  EXPECT_EQ(host.takeCalls(), std::vector<std::string>{"0 release"});
}

TEST_F(WebSocketConnectionTest, AConnectionTheHostRefusesFailsAsAHostError) {
  // Set before make(), since the connection is attempted while it is being created.
  host.refuseConnections(true);
  make();
  // The refusal takes the same path as a later host error, so the script side sees an error and a
  // close, without an open before them.
  EXPECT_EQ(deliver(), (std::vector<std::string>{"error CONNECTION_FAILURE", "close 1006 "}));
  EXPECT_TRUE(ctx->sockets.empty());
}

TEST_F(WebSocketConnectionTest, TheBufferedAmountIsTheHostsCount) {
  WebSocket* ws = make();
  host.setBufferedAmount(12345);
  EXPECT_EQ(ws->getBufferedAmount(), 12345);
  // The amount is asked from the host through a call, and this works while the connection is still
  // CONNECTING.
  EXPECT_EQ(host.takeCalls(), std::vector<std::string>{"0 buffered"});
}

}  // namespace
