// Downloads and uploads inside a real game (RuntimeGame on its script thread, the bindings in
// their fixed order) over the Android clients, with the host played by the test: what reaches
// the host, the events and their fields, the move to the target and its checks, reports held
// while the game is stopped, and reports after the clients are gone.
#include <android/log.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "android/TransferHostLink.h"
#include "network/TransferReport.h"
#include "network/fake_transfer_host.h"
#include "runtime/game_fixture.h"
#include "runtime/game_probe.h"
#include "runtime/message/MessageIds.h"
#include "vantri/platform/log_record.h"

namespace probe = vantri::game_probe;
using vantri::platform::LogRecord;
using vantri_test::FakeTransferHost;
using vantri_test::GameFixture;
using vantri_test::TestGame;
using Call = FakeTransferHost::Call;

namespace {

// Every event becomes one line of `log`: the function's name and its object as JSON.
constexpr const char* kGameJs = R"JS(
var rt = loadRuntime();
var log = [];
['_downloadOnHeadersReceived', '_downloadOnProgressUpdate', '_onDownloadFileComplete',
 '_uploadOnHeadersReceived', '_uploadOnProgressUpdate', '_onUploadFileComplete'].forEach(function (name) {
  rt[name] = function (e) { log.push(name + ' ' + JSON.stringify(e) + (this === rt ? '' : ' this?')); };
});
)JS";

// Runs one game per test. The test plays both ends: eval() runs script that starts transfers,
// call() fetches what the host was asked to do, and the clients' static report functions answer in
// the host's place. The answers come back as lines of the script's log, read with take().
class TransferTest : public ::testing::Test {
 protected:
  // The package files and the environment's limits are set before makeGame(), so that the game
  // starts with them. Clearing the log record keeps lines of an earlier test from satisfying a
  // contains() check here.
  void SetUp() override {
    probe::install();
    LogRecord::clear();
    f.write("pkg/game.js", kGameJs);
    f.write("pkg/game.json", R"({"runtimeVersion": "2.0.0", "networkTimeout": {"downloadFile": 1234}})");
    f.env.downloadSizeLimit = 3LL << 30;  // beyond the host's int
    f.env.uploadTimeout = 777;
    f.env.storageLimit = 1 << 20;
    game = f.makeGame();
    ASSERT_TRUE(game->changeState(GameSystem::PLAYING));
  }
  // The count is read only after the game has gone, because the clients' links live as long as it
  // does. Some tests reset the game themselves; the second reset then finds nothing to do. After a
  // reset `game` points at nothing usable, so eval() and take() must not follow.
  void TearDown() override {
    f.game.reset();
    EXPECT_EQ(TransferHostLink::liveCount(), 0u);
  }
  // Runs the expression in the game and waits for its text. Tests also call it with "0" just to
  // give the script thread another turn, so that posted reports can be handled.
  std::string eval(const std::string& expr) { return probe::ask(game, probe::kEval, expr); }
  // A value that does not come is a non-fatal failure: the message shows the last value and the
  // test goes on, so later expectations may fail as a consequence.
  bool evalUntil(const std::string& expr, const std::string& want) {
    if (probe::askUntil(game, expr, want)) return true;
    ADD_FAILURE() << expr << " is " << eval(expr) << ", not " << want;
    return false;
  }
  // n counts from 1 across downloads and uploads together, in the order they reached the host; a
  // transfer refused earlier takes no number. If the wait fails, an empty Call comes back and the
  // test continues.
  Call call(size_t n) {
    Call c;
    EXPECT_TRUE(host.waitCall(n, &c)) << "transfer " << n;
    return c;
  }
  // The next n lines of the log, taken.
  std::string take(size_t n) {
    // Waits for at least n lines, but the splice takes all of them, so an unexpected extra line
    // shows up in the caller's comparison instead of being left for the next take().
    evalUntil("log.length >= " + std::to_string(n), "true");
    return eval("log.splice(0).join('\\n')");
  }
  // The same, for completions of different transfers: each transfer keeps its own order, but the
  // ends of two transfers held while the game was stopped may come in either order.
  std::string takeSorted(size_t n) {
    evalUntil("log.length >= " + std::to_string(n), "true");
    // Sorting is by text, so a line starting with _onDownloadFileComplete comes before one
    // starting with _onUploadFileComplete, whichever transfer ended first.
    return eval("log.splice(0).sort().join('\\n')");
  }
  // A file of the temporary directory, as the host would write it.
  std::string tempFile(const std::string& name, const std::string& text) {
    // write() takes a path relative to the fixture's root, while the host reports absolute paths,
    // hence the two forms.
    f.write("temp/" + name, text);
    return f.root + "/temp/" + name;
  }
  static std::string read(const std::string& path) {
    std::string out;
    FILE* fp = fopen(path.c_str(), "rb");
    if (fp == nullptr) return "<none>";
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, fp)) > 0) out.append(buf, n);
    fclose(fp);
    return out;
  }

  // Members are destroyed in reverse order, so the host, declared first, outlives the fixture and
  // any game still in it.
  FakeTransferHost host;
  GameFixture f;
  TestGame* game = nullptr;
};

TEST_F(TransferTest, ADownloadHandsTheHostSortedHeadersTheTimeOutAndTheMappedTarget) {
  EXPECT_EQ(eval("rt._downloadFile({header: {b: 2, a: '1', B: true}, timeout: 3000, filePath: 'rt-user:/t.bin'}, "
                 "'one', 'http://127.0.0.1:9/a')"),
            "true");
  Call c = call(1);
  EXPECT_EQ(c.url, "http://127.0.0.1:9/a");
  EXPECT_EQ(c.identifier, "one");
  // Upper case sorts before lower case in byte order, so B and a stay two headers with B first.
  // The number 2 and the boolean true arrive as text, and names and values alternate in one flat
  // list.
  EXPECT_EQ(c.headers, (std::vector<std::string>{"B", "true", "a", "1", "b", "2"})) << "ascending byte order";
  EXPECT_EQ(c.timeout, 3000);
  EXPECT_EQ(c.target, f.root + "/user/t.bin");
  eval("rt._downloadFile({timeout: -1}, 'two', 'http://127.0.0.1:9/b')");
  Call d = call(2);
  EXPECT_EQ(d.timeout, 1234) << "-1: the configuration's networkTimeout.downloadFile";
  // Without a filePath the target is empty, and the host's file is then left in the temporary
  // directory (see the "no target" case below).
  EXPECT_EQ(d.target, "");
  EXPECT_EQ(d.handle, c.handle) << "one client per game";
  ASSERT_EQ(host.made().size(), 1u);
  EXPECT_EQ(host.made()[0].tempDir, f.root + "/temp");
  EXPECT_EQ(host.made()[0].sizeLimit, INT32_MAX) << "3 GiB clamped, not wrapped";

  // A refused transfer returns undefined where an accepted one returns true. It never reaches the
  // host, which is why the next upload is transfer 3 and not 4.
  EXPECT_EQ(eval("rt._uploadFile({filePath: 'rt-user:/u.bin', name: 'f'}, 'u', 'http://127.0.0.1:9/u')"), "undefined")
      << "no such file yet";
  f.write("user/u.bin", "data");
  EXPECT_EQ(eval("rt._uploadFile({filePath: 'rt-user:/u.bin', name: 'f', header: {z: 1, Y: 2}, formData: {k: 'v', "
                 "j: 0}}, 'u', 'http://127.0.0.1:9/u')"),
            "true");
  Call u = call(3);
  EXPECT_TRUE(u.upload);
  EXPECT_EQ(u.target, f.root + "/user/u.bin");
  EXPECT_EQ(u.name, "f");
  EXPECT_EQ(u.headers, (std::vector<std::string>{"Y", "2", "z", "1"}));
  EXPECT_EQ(u.form, (std::vector<std::string>{"j", "0", "k", "v"}));
  EXPECT_EQ(u.timeout, 777) << "no configured upload time-out: the environment's";
  // This one line belongs to the refused upload above. The accepted upload and both downloads have
  // not been answered, so they have logged nothing yet.
  EXPECT_EQ(take(1), "_onUploadFileComplete {\"identifier\":\"u\",\"errMsg\":\"fail permission denied \",\"statusCode\":0}");

  // An abort names its transfer by identifier alone, and the host receives that same text for
  // either kind.
  eval("rt._downloadFileTaskAbort({identifier: 'one'}), rt._uploadFileTaskAbort({identifier: 'u'})");
  EXPECT_EQ(host.aborted(), (std::vector<std::string>{"one", "u"}));
  f.game.reset();
  // The two are the download client, shared by both downloads, and the upload client.
  EXPECT_EQ(host.released(), 2) << "each client lets its host object go with the engine";
}

TEST_F(TransferTest, ReportsReachTheScriptWithEveryTextWholeAndProgressAsAPercentage) {
  // The identifier itself holds a line break, so this also shows that texts are not cut or split
  // at one on their way to the script.
  eval("rt._downloadFile({}, 'a\\r\\nb', 'http://127.0.0.1:9/a')");
  Call c = call(1);
  _DownloadClientAndroid::reportHeaders(c.handle, c.identifier, {"Content-Type: x", "X-Two: 2"});
  // Each pair is bytes done and bytes expected. 50 of 200 becomes 25 and 2 of 3 becomes 66; with 0
  // or -1 expected the percentage is 0, while the byte counts still pass through unchanged.
  for (auto p : std::vector<std::pair<int32_t, int64_t>>{{0, 0}, {50, 200}, {2, 3}, {1, 4}, {5, -1}}) {
    _DownloadClientAndroid::reportProgress(c.handle, c.identifier, p.first, p.second);
  }
  _DownloadClientAndroid::reportFailure(c.handle, c.identifier, 503, "first line\r\nsecond line");
  // Seven lines: the headers, five progress reports and the completion, in the order they were
  // reported. Header lines are joined with \r\n, with none after the last.
  EXPECT_EQ(take(7),
            "_downloadOnHeadersReceived {\"identifier\":\"a\\r\\nb\",\"headerStr\":\"Content-Type: x\\r\\nX-Two: 2\"}\n"
            "_downloadOnProgressUpdate {\"identifier\":\"a\\r\\nb\",\"progress\":0,\"totalBytesWritten\":0,"
            "\"totalBytesExpectedToWrite\":0}\n"
            "_downloadOnProgressUpdate {\"identifier\":\"a\\r\\nb\",\"progress\":25,\"totalBytesWritten\":50,"
            "\"totalBytesExpectedToWrite\":200}\n"
            "_downloadOnProgressUpdate {\"identifier\":\"a\\r\\nb\",\"progress\":66,\"totalBytesWritten\":2,"
            "\"totalBytesExpectedToWrite\":3}\n"
            "_downloadOnProgressUpdate {\"identifier\":\"a\\r\\nb\",\"progress\":25,\"totalBytesWritten\":1,"
            "\"totalBytesExpectedToWrite\":4}\n"
            "_downloadOnProgressUpdate {\"identifier\":\"a\\r\\nb\",\"progress\":0,\"totalBytesWritten\":5,"
            "\"totalBytesExpectedToWrite\":-1}\n"
            "_onDownloadFileComplete {\"identifier\":\"a\\r\\nb\",\"errMsg\":\"first line\\r\\nsecond line\","
            "\"statusCode\":503}");

  f.write("user/u.bin", "data");
  eval("rt._uploadFile({filePath: 'rt-user:/u.bin', name: 'f'}, 'up', 'http://127.0.0.1:9/u')");
  Call u = call(2);
  _UploadClientAndroid::reportProgress(u.handle, u.identifier, 1, 4);
  _UploadClientAndroid::reportSuccess(u.handle, u.identifier, "body\r\nwith\r\nlines", 201, {"A: 1"});
  EXPECT_EQ(take(2),
            "_uploadOnProgressUpdate {\"identifier\":\"up\",\"progress\":25,\"totalBytesSent\":1,"
            "\"totalBytesExpectedToSend\":4}\n"
            "_onUploadFileComplete {\"identifier\":\"up\",\"data\":\"body\\r\\nwith\\r\\nlines\",\"statusCode\":201,"
            "\"headerStr\":\"A: 1\"}");
  // A client's number under the other kind's natives reaches nothing.
  _UploadClientAndroid::reportFailure(c.handle, c.identifier, 1, "other kind");
  _DownloadClientAndroid::reportFailure(u.handle, u.identifier, 1, "other kind");
  _DownloadClientAndroid::reportFailure(c.handle + 1000, c.identifier, 1, "unknown");
  // One more turn of the script thread, so that a report wrongly let through would have a chance
  // to reach the log before its length is read.
  eval("0");
  EXPECT_EQ(eval("log.length"), "0");
}

// Each case reports success to the client, which then checks both paths before it moves anything.
// A refused or failed move turns the host's success into a completion with errMsg and without a
// path or headers.
TEST_F(TransferTest, ASuccessMovesTheHostsFileToTheTargetOnlyFromTheTemporaryDirectoryAndOnlyToAWritablePlace) {
  f.write("user/old.bin", "old");
  GameFixture::mkdirs(f.root + "/user/dir");
  f.write("outside.bin", "not the host's");
  // The link's own path lies inside the temporary directory but leads out of it, so comparing path
  // prefixes would accept it. The "climbing temp" case does the same with "..".
  symlink((f.root + "/outside.bin").c_str(), (f.root + "/temp/link.bin").c_str());
  struct Case {
    const char* name;
    std::string temp;    // what the host reports as its file
    std::string target;  // what the host reports as the target
    std::string completion;  // "": not compared
  } cases[] = {
      {"new target", tempFile("a.tmp", "A"), f.root + "/user/a.bin",
       "{\"identifier\":\"new target\",\"filePath\":\"" + f.root + "/user/a.bin\",\"statusCode\":200,\"headerStr\":\"H: 1\"}"},
      {"replaced", tempFile("b.tmp", "B"), f.root + "/user/old.bin", ""},
      {"directory", tempFile("c.tmp", "C"), f.root + "/user/dir",
       "{\"identifier\":\"directory\",\"errMsg\":\"not a file \",\"statusCode\":200}"},
      {"no target", tempFile("d.tmp", "D"), "",
       "{\"identifier\":\"no target\",\"tempFilePath\":\"rt-temp:/d.tmp\",\"statusCode\":200,\"headerStr\":\"H: 1\"}"},
      {"outside temp", f.root + "/outside.bin", f.root + "/user/e.bin",
       "{\"identifier\":\"outside temp\",\"errMsg\":\"fail permission denied \",\"statusCode\":200}"},
      {"link in temp", f.root + "/temp/link.bin", f.root + "/user/f.bin",
       "{\"identifier\":\"link in temp\",\"errMsg\":\"fail permission denied \",\"statusCode\":200}"},
      {"climbing temp", f.root + "/temp/../outside.bin", "",
       "{\"identifier\":\"climbing temp\",\"errMsg\":\"fail permission denied \",\"statusCode\":200}"},
      {"target outside", tempFile("g.tmp", "G"), f.root + "/elsewhere.bin",
       "{\"identifier\":\"target outside\",\"errMsg\":\"fail permission denied \",\"statusCode\":200}"},
  };
  size_t n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    eval(std::string("rt._downloadFile({}, '") + k.name + "', 'http://127.0.0.1:9/x')");
    Call c = call(++n);
    // The status is 200 in every case, so an errMsg can only come from the client's own checks and
    // move. The completion keeps that 200 beside the error.
    _DownloadClientAndroid::reportSuccess(c.handle, c.identifier, k.temp, k.target, 200, {"H: 1"});
    std::string line = take(1);
    // The "replaced" case compares no completion; its effect is checked below, where old.bin must
    // hold "B".
    if (!k.completion.empty()) {
      EXPECT_EQ(line, "_onDownloadFileComplete " + k.completion);
    }
  }
  EXPECT_EQ(read(f.root + "/user/a.bin"), "A");
  EXPECT_EQ(read(f.root + "/user/old.bin"), "B");
  EXPECT_EQ(read(f.root + "/temp/c.tmp"), "C") << "a failed move leaves the host's file";
  // Three cases name this file as the host's, directly, through the link and through "..": it must
  // still be in place, and no target may have been created from it.
  EXPECT_EQ(read(f.root + "/outside.bin"), "not the host's");
  EXPECT_EQ(read(f.root + "/user/e.bin"), "<none>");
  EXPECT_EQ(read(f.root + "/user/f.bin"), "<none>");
  EXPECT_EQ(read(f.root + "/elsewhere.bin"), "<none>");
}

TEST_F(TransferTest, ImmediateFailuresCompleteInsideTheCallAndAMissingFunctionIsLogged) {
  struct Case {
    const char* call;
    std::string completion;  // "": not compared
  } cases[] = {
      {"rt._downloadFile({filePath: 'rt-assets:/x'}, 'd', 'http://127.0.0.1:9/')",
       "_onDownloadFileComplete {\"identifier\":\"d\",\"errMsg\":\"fail no such file or directory \",\"statusCode\":0}"},
      {"rt._downloadFile({header: {'X': 'a\\nb'}}, 'd', 'http://127.0.0.1:9/')",
       "_onDownloadFileComplete {\"identifier\":\"d\",\"errMsg\":\"header is invalid\",\"statusCode\":0}"},
      {"rt._uploadFile({filePath: 1, name: 'f'}, 'u', 'http://127.0.0.1:9/')",
       "_onUploadFileComplete {\"identifier\":\"u\",\"errMsg\":\"filePath is not of type string\",\"statusCode\":0}"},
      {"rt._uploadFile({filePath: 'game.js'}, 'u', 'http://127.0.0.1:9/')",
       "_onUploadFileComplete {\"identifier\":\"u\",\"errMsg\":\"name is not of type string\",\"statusCode\":0}"},
      {"rt._uploadFile({filePath: 'game.js', name: 'f\\u0000'}, 'u', 'http://127.0.0.1:9/')",
       "_onUploadFileComplete {\"identifier\":\"u\",\"errMsg\":\"name is invalid\",\"statusCode\":0}"},
      {"rt._uploadFile({filePath: 'rt-user:/', name: 'f'}, 'u', 'http://127.0.0.1:9/')",
       "_onUploadFileComplete {\"identifier\":\"u\",\"errMsg\":\"fail permission denied \",\"statusCode\":0}"},
  };
  // The call and log.join() are evaluated in order within one script expression, so the log can
  // hold the completion only if it was delivered before the call returned. The leading space in
  // the expected text is the call's undefined result, which join() writes as nothing.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.call);
    EXPECT_EQ(eval("log.splice(0), [" + std::string(k.call) + ", log.join()].join(' ')"),
              std::string(" ") + k.completion);
  }
  EXPECT_EQ(host.callCount(), 0u) << "nothing reached the host";
  EXPECT_EQ(eval("rt._uploadFile({filePath: 'game.js', name: 'f'}, 'pkg', 'http://127.0.0.1:9/')"), "true")
      << "a file of the package may be sent";
  // A path without a scheme is taken from the package directory. This is transfer 1 because none
  // of the failures above reached the host.
  EXPECT_EQ(call(1).target, f.root + "/pkg/game.js");

  // With the two functions deleted, each completion has nowhere to go and must leave an error line
  // instead. Completions made inside the call log the text with a trailing three-byte character.
  eval("delete rt._onDownloadFileComplete, delete rt._onUploadFileComplete");
  eval("rt._downloadFile({filePath: 'rt-assets:/x'}, 'd', 'http://127.0.0.1:9/')");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_download", "_onDownloadFileComplete property fail\xEF\xBC\x81"));
  eval("rt._uploadFile({filePath: 1}, 'u', 'http://127.0.0.1:9/')");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_upload", "_onUploadFileComplete property fail\xEF\xBC\x81"));
  // Without this the lines just checked would end the wait below at once and make the EXPECT_FALSE
  // fail.
  LogRecord::clear();
  eval("rt._downloadFile({}, 'ok', 'http://127.0.0.1:9/')");
  // The package upload was transfer 1, so this download is transfer 2.
  Call c = call(2);
  _DownloadClientAndroid::reportSuccess(c.handle, c.identifier, tempFile("ok.tmp", "x"), "", 200, {});
  Call u = call(1);
  _UploadClientAndroid::reportSuccess(u.handle, u.identifier, "", 200, {});
  ASSERT_TRUE(probe::askUntil(game, "0", "0"));
  // The upload was reported last, so its line is the one waited for. The limit of 200 turns makes
  // a missing line end in a failed expectation and not in a hang.
  for (int i = 0; i < 200 && !LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_upload", "property fail"); ++i) eval("0");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_download", "_onDownloadFileComplete property fail"));
  // Completions that come from a host report log the same text without the trailing character,
  // which tells the two paths apart.
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_download", "property fail\xEF\xBC\x81"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_upload", "_onUploadFileComplete property fail"));
}

TEST_F(TransferTest, AReportOfAnUnknownKindIsLogged) {
  eval("rt._downloadFile({}, 'k', 'http://127.0.0.1:9/')");
  Call c = call(1);
  // The report is allocated here and handed to post(); the test does not delete it afterwards.
  auto* r = new TransferReport();
  r->identifier = "k";
  // 9 is the kind of the report. post() returning true only says that the report was passed on:
  // the kind is judged later, when the game handles it, hence the wait for the log line.
  EXPECT_TRUE(TransferHostLink::post(c.handle, message_id::kDownload, 9, 0, 0, r));
  for (int i = 0; i < 200 && !LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_download", "case 9 not exist"); ++i) {
    eval("0");
  }
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_download", "case 9 not exist"));
  EXPECT_EQ(eval("log.length"), "0");
}

TEST_F(TransferTest, TheEndOfATransferWhileTheGameIsStoppedArrivesOnceItRunsAndProgressThenIsDropped) {
  eval("rt._downloadFile({}, 'd', 'http://127.0.0.1:9/')");
  Call c = call(1);
  f.write("user/u.bin", "data");
  eval("rt._uploadFile({filePath: 'rt-user:/u.bin', name: 'f'}, 'u', 'http://127.0.0.1:9/')");
  Call u = call(2);
  ASSERT_TRUE(game->changeState(GameSystem::WAITING));
  _DownloadClientAndroid::reportProgress(c.handle, c.identifier, 1, 2);
  _DownloadClientAndroid::reportHeaders(c.handle, c.identifier, {"A: 1"});
  _DownloadClientAndroid::reportFailure(c.handle, c.identifier, 500, "while stopped");
  _UploadClientAndroid::reportSuccess(u.handle, u.identifier, "done", 200, {});
  // The script still answers eval() while the game is stopped, so an empty log after 20 turns
  // means the reports are being withheld, not that the thread is idle.
  for (int i = 0; i < 20; ++i) eval("0");
  EXPECT_EQ(eval("log.length"), "0") << "nothing reaches a stopped game";
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  // Only the two completions arrive. The download's headers and progress, reported before its
  // failure, were dropped and not queued. An empty header list becomes an empty headerStr.
  EXPECT_EQ(takeSorted(2),
            "_onDownloadFileComplete {\"identifier\":\"d\",\"errMsg\":\"while stopped\",\"statusCode\":500}\n"
            "_onUploadFileComplete {\"identifier\":\"u\",\"data\":\"done\",\"statusCode\":200,\"headerStr\":\"\"}");
}

TEST_F(TransferTest, ReportsAfterTheGameIsGoneReachNothing) {
  eval("rt._downloadFile({}, 'd', 'http://127.0.0.1:9/')");
  Call c = call(1);
  f.write("user/u.bin", "data");
  eval("rt._uploadFile({filePath: 'rt-user:/u.bin', name: 'f'}, 'u', 'http://127.0.0.1:9/')");
  Call u = call(2);
  // One link for the download client and one for the upload client.
  EXPECT_EQ(TransferHostLink::liveCount(), 2u);
  f.game.reset();
  EXPECT_EQ(TransferHostLink::liveCount(), 0u);
  // Only a path: no such file is created, as the success report below must end before anything
  // would look at it.
  std::string temp = f.root + "/temp/late.tmp";
  // The handles are numbers copied before the game went. Every kind of report must find that its
  // number no longer leads to a client and return without touching the destroyed game.
  _DownloadClientAndroid::reportHeaders(c.handle, c.identifier, {"A: 1"});
  _DownloadClientAndroid::reportProgress(c.handle, c.identifier, 1, 2);
  _DownloadClientAndroid::reportFailure(c.handle, c.identifier, 1, "late");
  _DownloadClientAndroid::reportSuccess(c.handle, c.identifier, temp, "", 200, {});
  _UploadClientAndroid::reportSuccess(u.handle, u.identifier, "late", 200, {});
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", ""));
}

}  // namespace
