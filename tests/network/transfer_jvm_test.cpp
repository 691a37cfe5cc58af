// Downloads and uploads through the real host classes (com.vantri.game.DownloadClientJNI and
// UploadClientJNI over the JDK's java.net.http) in a game driven from Java, against the tests'
// HTTP server on 127.0.0.1, with -Xcheck:jni watching every call: transfers that end while the
// game is stopped and its thread suspended complete once it runs again.
#include <android/log.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/common/script_server.h"
#include "support/jvm/game_test.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::LogRecord;

namespace {

constexpr const char* kGameJs = R"JS(
var rt = loadRuntime();
var fsm = rt.getFileSystemManager();
var log = [];
rt._onDownloadFileComplete = function (e) {
  log.push('download ' + e.identifier + ' ' + e.statusCode + ' ' + (e.errMsg || e.filePath.slice(e.filePath.lastIndexOf('/user/'))));
};
rt._onUploadFileComplete = function (e) {
  log.push('upload ' + e.identifier + ' ' + e.statusCode + ' ' + (e.errMsg || e.data.split('\r\n')[0]));
};
)JS";

class TransferJniTest : public jvm::GameTest {
 protected:
  void SetUp() override {
    jvm::GameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(makeGame("transfer-jvm", kGameJs));
    extraOptions = {"_rt_game_env_app_storage_limit_mb", "1"};
    LogRecord::clear();
    for (const char* s : {"construct", "create", "start", "play"}) ASSERT_TRUE(step(s)) << s;
  }

  // The body of the server's answer to GET path (one exchange of its own, the connection closed).
  std::string get(const std::string& path) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(std::stoi(server.port())));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
      if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buf[4096];
        for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) answer.append(buf, static_cast<size_t>(n));
      }
    }
    close(fd);
    size_t body = answer.find("\r\n\r\n");
    return body == std::string::npos ? answer : answer.substr(body + 4);
  }

  vantri_test::ScriptServer server{VANTRI_SOURCE_DIR "/tests/network/server/http_test_server.py"};
};

TEST_F(TransferJniTest, TransfersThatEndWhileTheGameIsSuspendedCompleteOnceItRunsAgain) {
  eval("fsm.writeFileSync('rt-user:/u.bin', 'upload me', 'utf8'), 0");
  // The server answers both only once the test lets it, while the game is suspended.
  eval("rt._downloadFile({filePath: 'rt-user:/d.bin'}, 'd', '" + server.url("/hold?name=d") + "'), 0");
  eval("rt._uploadFile({filePath: 'rt-user:/u.bin', name: 'f'}, 'u', '" + server.url("/hold?name=u") + "'), 0");
  eval("rt._downloadFile({}, 'gone', '" + server.url("/status/404") + "'), 0");
  ASSERT_TRUE(driver.evalUntil("log.join()", "download gone 404 HTTP status 404")) << "only this one ended";
  eval("log.length = 0");
  ASSERT_TRUE(step("stop"));
  advanceClock(6 * jvm::kSecondNs);  // past the suspend deadline: the next loop turn suspends
  eval("0");
  for (int i = 0; i < 500 && !LogRecord::contains(ANDROID_LOG_INFO, "rt_game_system", "game thread will suspend");
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(LogRecord::contains(ANDROID_LOG_INFO, "rt_game_system", "game thread will suspend"));
  EXPECT_EQ(get("/release?name=d"), "released");
  EXPECT_EQ(get("/release?name=u"), "released");
  // The host ends both meanwhile (should it end them only after the start, the test is weaker, not wrong).
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(step("start"));
  ASSERT_TRUE(driver.evalUntil("log.slice().sort().join()", "download d 200 /user/d.bin,upload u 200 held"));
}

}  // namespace
