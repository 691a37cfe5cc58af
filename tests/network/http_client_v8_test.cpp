// The Android HTTP client and the fetcher over it, with the host played by the test
// (FakeHttpHost): what reaches the host, which reports pass, who owns and frees each request.
// The issuing handler lives on the test's main looper; the game system only supplies the state
// the reports are gated on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "android/HttpClientAndroid.h"
#include "network/HttpEventHandler.h"
#include "network/HttpFetcher.h"
#include "network/XMLHttpRequest.h"
#include "network/XMLHttpRequestEventHandler.h"
#include "network/fake_http_host.h"
#include "runtime/game_fixture.h"

using vantri_test::FakeHttpHost;
using vantri_test::GameFixture;
using vantri_test::TestGame;

namespace {

// Records the events of its requests as text, with the issuer each request still names.
class Recorder : public HttpEventHandler {
 public:
  // Takes the looper of the constructing thread, so a recorder must be made on the thread that
  // later pumps it.
  Recorder(HttpClient* client) : HttpEventHandler(MessageLooper::current(), client, nullptr) {}
  std::vector<std::string> events;

 protected:
  void onRequestStart(_HttpRequest* r) override { events.push_back("start" + issuer(r)); }
  void onResponseStart(_HttpRequest* r) override {
    std::string h;
    for (const auto& p : r->getResponseHeaders()) h += " " + p.first + "=" + p.second;
    events.push_back("headers " + std::to_string(r->getStatusCode()) + " " + r->getURL() + h + issuer(r));
  }
  void onProgress(_HttpRequest* r) override {
    // Reads the pair stored in the request when the message is handled, not the one that was
    // current when the host reported.
    auto p = r->getProgress();
    events.push_back("progress " + std::to_string(p.first) + "/" + std::to_string(p.second) + issuer(r));
  }
  void onResponseEnd(_HttpRequest* r) override {
    // One hook serves both outcomes. The failure flag decides, not the message, which may be empty
    // in a real failure.
    if (r->isFailed()) {
      events.push_back("failed " + std::to_string(r->errorKind) + " '" + r->getErrorMessage() + "'" + issuer(r));
    } else {
      events.push_back("content " + std::string(r->getResponseData().begin(), r->getResponseData().end()) + issuer(r));
    }
  }

 private:
  // Only the presence of the user data counts: it is the address of issuerTag until the request is
  // detached, by a cancel or a refused send, and null afterwards.
  static std::string issuer(_HttpRequest* r) { return r->getUserData() != nullptr ? "" : " (detached)"; }
};

int issuerTag;  // the user data of the requests below

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.write("pkg/game.js", "");
    game = f.makeGame();
    // Outside RUNNING the start, header and progress reports are dropped, so most tests would miss
    // events without this step.
    ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
    client = std::make_unique<_HttpClientAndroid>(game);
    recorder = std::make_unique<Recorder>(client.get());
  }
  void TearDown() override {
    // The recorder was built on the client's raw pointer and goes first. With both gone the counts
    // must be zero, so a test has to bring each request it sends to a final report, even after
    // aborting it.
    recorder.reset();
    client.reset();
    EXPECT_EQ(_HttpClientAndroid::liveRequestCount(), 0u);
    EXPECT_EQ(_HttpRequest::liveCount(), 0);
  }
  // Sends through the recorder with a 5000 ms time-out. The body is copied by its length, so NUL
  // bytes survive. The result is null when the method code is unknown or the host refuses.
  _HttpRequest* send(int32_t method = HttpClient::kGet, const HttpHeaders& headers = {}, const std::string& body = "") {
    return recorder->send(&issuerTag, method, "http://127.0.0.1:9/a", 5000, headers,
                          std::vector<char>(body.begin(), body.end()));
  }
  // Gives the newest send, so call it before issuing another request whose record you do not want.
  FakeHttpHost::Sent lastSent() {
    FakeHttpHost::Sent s;
    EXPECT_TRUE(host.waitSent(host.sent().size(), &s));
    return s;
  }
  std::vector<std::string> events() {
    // The hooks run from messages posted to the looper, so nothing is recorded until it is pumped.
    // Each call returns only the events since the previous one.
    f.pump();
    std::vector<std::string> e = std::move(recorder->events);
    // A moved-from vector is valid but its content is unspecified; clearing it makes sure that the
    // next call starts empty.
    recorder->events.clear();
    return e;
  }

  // Declared first and therefore destroyed last, after the game fixture.
  FakeHttpHost host;
  GameFixture f;
  TestGame* game = nullptr;
  std::unique_ptr<_HttpClientAndroid> client;
  std::unique_ptr<Recorder> recorder;
};
TEST_F(HttpClientTest, SendHandsTheHostTheMethodHeadersBodyAndTimeOut) {
  EXPECT_EQ(send(4), nullptr) << "method code 4";
  EXPECT_EQ(send(-1), nullptr);
  EXPECT_TRUE(host.sent().empty()) << "no host call for an unknown method";

  struct Case {
    int32_t method;
    const char* text;
    HttpHeaders headers;
    std::string body;
  } cases[] = {
      {HttpClient::kGet, "GET", {}, ""},
      {HttpClient::kPost, "POST", {{"X-A", "1"}}, "abc"},
      {HttpClient::kPut, "PUT", {{"X-A", "1"}, {"x-a", "2"}}, std::string("\0\1\2", 3)},
      {HttpClient::kDelete, "DELETE", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    _HttpRequest* r = send(c.method, c.headers, c.body);
    ASSERT_NE(r, nullptr);
    FakeHttpHost::Sent s = lastSent();
    EXPECT_EQ(s.method, c.text);
    EXPECT_EQ(s.id, r->id);
    EXPECT_EQ(s.timeoutMs, 5000);
    // Both sides are strings with a length, so the PUT body, which begins with a NUL, is compared
    // over all three bytes.
    EXPECT_EQ(s.body, c.body);
    HttpHeaders got;
    ASSERT_EQ(s.headers.size() % 2, 0u);
    // The host receives the headers as a flat list of name, value, name, value. Rebuilding the
    // container makes the comparison independent of their order.
    for (size_t i = 0; i + 1 < s.headers.size(); i += 2) got[s.headers[i]] = s.headers[i + 1];
    EXPECT_EQ(got, c.headers);
    // Ends the request so that none is left at teardown. No start was reported, so the four
    // requests yield four events, one failure each.
    host.fail(s, "done", 0);
  }
  EXPECT_EQ(events().size(), 4u);
}

TEST_F(HttpClientTest, ReportsReachTheHooksInOrderWithTheStoredFields) {
  ASSERT_NE(send(), nullptr);
  FakeHttpHost::Sent s = lastSent();
  host.start(s);
  // The second A must not replace the first, and the last name has no value to go with it. The URL
  // differs from the one sent, so the event shows that the reported one is stored.
  host.headers(s, 201, {"A", "1", "A", "2", "B", "3", "Unpaired"}, "http://127.0.0.1:9/final");
  // Both progress reports come before the looper is pumped. By then 10/10 has overwritten 3/10, so
  // the two messages print the same pair.
  host.progress(s, 3, 10);
  host.progress(s, 10, 10);
  host.content(s, "0123456789");
  std::vector<std::string> e = events();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0], "start");
  // The iteration order of the response headers is not fixed, so either order passes.
  EXPECT_TRUE(e[1] == "headers 201 http://127.0.0.1:9/final A=1 B=3" ||
              e[1] == "headers 201 http://127.0.0.1:9/final B=3 A=1")
      << e[1] << ": the first of a repeated name, no unpaired name";
  EXPECT_EQ(e[2], "progress 10/10") << "the progress message reads the latest pair";
  EXPECT_EQ(e[3], "progress 10/10");
  EXPECT_EQ(e[4], "content 0123456789");
  // The content was the final report; s still carries the old number, and reports under it must
  // find nothing.
  host.progress(s, 11, 11);
  host.content(s, "again");
  host.fail(s, "again", 0);
  EXPECT_TRUE(events().empty()) << "nothing after the final report";
}

TEST_F(HttpClientTest, UnknownNumbersAndOtherGameSystemsReachNothing) {
  ASSERT_NE(send(), nullptr);
  FakeHttpHost::Sent s = lastSent();
  FakeHttpHost::Sent wrong = s;
  // Only one request was sent, so this number belongs to none.
  wrong.id = s.id + 1000;
  host.respond(wrong, 200, {}, "x");
  FakeHttpHost::Sent other = s;
  other.gs = nullptr;  // a game-system handle the host no longer has
  // Only non-final reports are sent with the missing game system: a final one would free the
  // request, which has to stay alive for the answer below.
  host.start(other);
  host.progress(other, 1, 1);
  EXPECT_TRUE(events().empty());
  // The same request still completes, so the stray reports neither ended nor altered it.
  host.respond(s, 200, {}, "ok");
  EXPECT_EQ(events().back(), "content ok");
}

// The first case has an empty message and kind 0, which look like no error at all, so the failure
// has to be recorded by the report itself.
TEST_F(HttpClientTest, FailureIsMarkedByItsReportEvenWithAnEmptyMessage) {
  struct Case {
    std::string message;
    int32_t kind;
    const char* event;
  } cases[] = {{"", 0, "failed 0 ''"}, {"timeout", 1, "failed 1 'timeout'"}, {"abort", 2, "failed 2 'abort'"}};
  for (const Case& c : cases) {
    ASSERT_NE(send(), nullptr);
    host.fail(lastSent(), c.message, c.kind, 7);
    EXPECT_EQ(events(), std::vector<std::string>{c.event});
  }
}

TEST_F(HttpClientTest, AbortSilencesTheRequestAndItsFinalReportFreesIt) {
  _HttpRequest* r = send();
  ASSERT_NE(r, nullptr);
  FakeHttpHost::Sent s = lastSent();
  host.start(s);
  // The issuer has taken every message its hooks posted before it aborts (or closes first).
  EXPECT_EQ(events(), std::vector<std::string>{"start"});
  EXPECT_TRUE(client->abort(r));
  EXPECT_FALSE(client->abort(r)) << "a second abort";
  ASSERT_TRUE(host.waitAborted(1));
  EXPECT_EQ(host.aborted()[0], s.id);
  // The record outlives the abort because the host may still report under its number; r must not
  // be used once the final report has come.
  EXPECT_EQ(_HttpRequest::liveCount(), 1);
  host.headers(s, 200, {});
  host.content(s, "late");
  // Checked before events() pumps the looper, so the deletion happens within the report and not in
  // a later message.
  EXPECT_EQ(_HttpRequest::liveCount(), 0) << "deleted by the final report";
  EXPECT_TRUE(events().empty()) << "nothing after the abort";
}

TEST_F(HttpClientTest, CancelDetachesTheRequestAndItsHooksGoOn) {
  _HttpRequest* r = send();
  ASSERT_NE(r, nullptr);
  FakeHttpHost::Sent s = lastSent();
  // Like abort(), this asks the host to stop, but it only removes the issuer: the final report
  // still reaches the hooks, now with null user data.
  EXPECT_TRUE(client->cancel(r));
  EXPECT_FALSE(client->cancel(r)) << "already detached";
  ASSERT_TRUE(host.waitAborted(1));
  host.fail(s, "abort", 2);
  EXPECT_EQ(events(), std::vector<std::string>{"failed 2 'abort' (detached)"});
}

TEST_F(HttpClientTest, GatedReportsAreDroppedOutsideRunningButTheFinalOneArrives) {
  ASSERT_NE(send(), nullptr);
  FakeHttpHost::Sent s = lastSent();
  // The request was sent while RUNNING, so it is the state at the time of each report that
  // decides. Start, headers and progress are lost, while the content passes.
  ASSERT_TRUE(game->changeState(GameSystem::WAITING));
  host.start(s);
  host.headers(s, 200, {"A", "1"});
  host.progress(s, 1, 2);
  host.content(s, "kept");
  EXPECT_EQ(events(), std::vector<std::string>{"content kept"}) << "the end is never lost (the issuer holds it)";
}

TEST_F(HttpClientTest, AFinalReportAfterTheGameSystemIsGoneFreesTheRequest) {
  ASSERT_NE(send(), nullptr);
  FakeHttpHost::Sent s = lastSent();
  // With no game system the report has nowhere to go, yet it must still free the record; ignoring
  // it like an unknown number would leak the request.
  s.gs = nullptr;
  host.content(s, "nobody");
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(_HttpRequest::liveCount(), 0);
}

// The host may report a start before it refuses: the messages that name the request find it
// alive, detached, and it goes with its end message after them.
TEST_F(HttpClientTest, ARefusedSendLeavesNothingBehind) {
  for (bool startFirst : {false, true}) {
    SCOPED_TRACE(startFirst);
    host.refuseSends(true, startFirst);
    EXPECT_EQ(send(), nullptr);
    // The client has already let go of the request before the looper is pumped, whereas the record
    // itself is counted only after events(), since queued messages still refer to it.
    EXPECT_EQ(_HttpClientAndroid::liveRequestCount(), 0u);
    std::vector<std::string> want;
    if (startFirst) want.push_back("start (detached)");
    want.push_back("failed 0 'the host did not take the request' (detached)");
    EXPECT_EQ(events(), want);
    EXPECT_EQ(_HttpRequest::liveCount(), 0);
  }
}

TEST_F(HttpClientTest, ClosingTheHandlerOrDestroyingTheClientAbortsWhatIsLeft) {
  _HttpRequest* detached = send();
  ASSERT_NE(send(), nullptr);
  ASSERT_NE(detached, nullptr);
  ASSERT_TRUE(host.waitSent(2));
  // The first abort. Closing the recorder then aborts both requests, the detached one for a second
  // time, which makes three.
  client->cancel(detached);
  recorder->close();
  ASSERT_TRUE(host.waitAborted(3)) << "the cancel, then both requests at close";
  // Late answers free the aborted records, and the closed recorder must stay silent.
  for (const FakeHttpHost::Sent& s : host.sent()) host.respond(s, 200, {}, "late");
  EXPECT_TRUE(events().empty());

  // The first recorder is closed, so the second half needs a new one.
  recorder = std::make_unique<Recorder>(client.get());
  auto other = std::make_unique<_HttpClientAndroid>(game);
  // Sent directly through the second client, because the recorder's own send() uses the client it
  // was built with. The hooks therefore have to be passed by hand.
  ASSERT_NE(other->send(recorder.get(), &issuerTag, HttpClient::kGet, "http://127.0.0.1:9/b", 0, {}, {},
                        HttpEventHandler::hookRequestStart, HttpEventHandler::hookResponseStart,
                        HttpEventHandler::hookResponseProgress, HttpEventHandler::hookResponseEnd),
            nullptr);
  ASSERT_TRUE(host.waitSent(3));
  // Destroying the client adds the fourth abort; the recorder is still open, so its silence
  // afterwards is due to the client's end.
  other.reset();
  ASSERT_TRUE(host.waitAborted(4));
  host.respond(host.sent()[2], 200, {}, "late");
  EXPECT_TRUE(events().empty());
}

// A native XMLHttpRequest deleted (its script object collected) while its request is in flight
// asks the host to stop; what the host still reports reaches no one and frees the request.
TEST_F(HttpClientTest, AnXMLHttpRequestDeletedInFlightStopsItsRequest) {
  // Declared before the XMLHttpRequest, which keeps a pointer to it, so it is also destroyed after
  // it.
  XMLHttpRequestEventHandler handler(MessageLooper::current(), client.get(), nullptr);
  auto xhr = std::make_unique<XMLHttpRequest>(&handler);
  // Hides the fixture's events(), which is why the looper is pumped directly below.
  int events = 0;
  xhr->onLoadEnd = [&] { ++events; };
  ASSERT_TRUE(xhr->open("GET", "http://127.0.0.1:9/a"));
  xhr->send();
  FakeHttpHost::Sent s = lastSent();
  host.start(s);
  // The start message is still queued at this point, so pumping later also shows that it does not
  // reach the deleted object.
  xhr.reset();
  ASSERT_TRUE(host.waitAborted(1));
  EXPECT_EQ(host.aborted()[0], s.id);
  // The handler must forget the object at once, or a later message could look up a dangling
  // pointer.
  EXPECT_TRUE(handler.requestsById().empty());
  host.respond(s, 200, {}, "late");
  f.pump();
  EXPECT_EQ(events, 0);
  EXPECT_EQ(_HttpRequest::liveCount(), 0);
}

class HttpFetcherTest : public HttpClientTest {
 protected:
  void SetUp() override {
    HttpClientTest::SetUp();
    fetcher = std::make_unique<HttpFetcher>(client.get(), nullptr);
  }
  void TearDown() override {
    // The fetcher uses the client, so it has to go before the base class destroys that.
    fetcher.reset();
    HttpClientTest::TearDown();
  }
  std::unique_ptr<HttpFetcher> fetcher;
};

TEST_F(HttpFetcherTest, AFetchEndsInOneCallbackWithTheBodyOrTheFailure) {
  std::vector<std::string> seen;
  // A success without an error text leaves a trailing space after the bracket, which the expected
  // string below includes.
  auto record = [&](HttpFetcher::Result&& r) {
    seen.push_back(std::string(r.ok ? "ok " : "fail ") + std::to_string(r.status) + " " + r.url + " [" +
                   std::string(r.data.begin(), r.data.end()) + "] " + r.error + (r.timedOut ? " timed out" : ""));
  };
  ASSERT_NE(fetcher->get("http://127.0.0.1:9/img.png", 1000, record), 0u);
  ASSERT_NE(fetcher->get("http://127.0.0.1:9/slow.png", 1000, record), 0u);
  ASSERT_TRUE(host.waitSent(2));
  EXPECT_EQ(host.sent()[0].method, "GET");
  host.respond(host.sent()[0], 200, {"Content-Type", "image/png"}, "PNG");
  host.start(host.sent()[1]);
  // No headers were reported for this fetch, so its status stays 0; kind 1 with the message
  // timeout comes out as timedOut.
  host.fail(host.sent()[1], "timeout", 1);
  // Both fetches have ended for the host, but the callbacks wait for the looper, so a caller is
  // never re-entered from a report.
  EXPECT_TRUE(seen.empty()) << "never inside the report";
  f.pump();
  EXPECT_EQ(seen, (std::vector<std::string>{"ok 200 http://127.0.0.1:9/img.png [PNG] ",
                                            "fail 0 http://127.0.0.1:9/slow.png [] timeout timed out"}));
  EXPECT_EQ(fetcher->pending(), 0u);
}

TEST_F(HttpFetcherTest, CancelledAndAbandonedFetchesRunNoCallback) {
  int calls = 0;
  uint64_t a = fetcher->get("http://127.0.0.1:9/a", 1000, [&](HttpFetcher::Result&&) { ++calls; });
  fetcher->get("http://127.0.0.1:9/b", 1000, [&](HttpFetcher::Result&&) { ++calls; });
  ASSERT_TRUE(host.waitSent(2));
  EXPECT_TRUE(fetcher->cancel(a));
  EXPECT_FALSE(fetcher->cancel(a));
  ASSERT_TRUE(host.waitAborted(1));
  // A late answer to the cancelled fetch, which must not revive its callback.
  host.respond(host.sent()[0], 200, {}, "a");
  // Destroying the fetcher aborts b, the only fetch left, and drops its callback; the reset in
  // TearDown then finds an empty pointer.
  fetcher.reset();
  ASSERT_TRUE(host.waitAborted(2)) << "the fetcher's end stops what it left";
  host.respond(host.sent()[1], 200, {}, "b");
  f.pump();
  EXPECT_EQ(calls, 0);
}

}  // namespace
