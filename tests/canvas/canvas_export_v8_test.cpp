// Canvas export and image saving inside a real game without a host (the 2D context is the test
// stand-in of tests/canvas/context2d_probe.h): the faults the described forms had. An export
// that cannot be queued still answers; a save job whose engine is cleaned up while it runs
// reads bytes that are still there and writes them whole; saveImageData writes only inside the
// user-data and temporary directories; saveImageTemp checks its arguments in order and answers
// every queued request in order of its callbacks. The pictures the shipped library draws and
// exports are checked end to end by tests/desktop/export_run_test.sh.
#include <android/log.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "canvas/context2d_probe.h"
#include "image/ImageCodec.h"
#include "runtime/game_fixture.h"
#include "runtime/game_probe.h"
#include "runtime/message/MessageIds.h"
#include "runtime/work/WorkJob.h"
#include "vantri/platform/log_record.h"

namespace probe = vantri::game_probe;
using vantri::platform::LogRecord;
using vantri_test::GameFixture;

namespace {

// Holds every work-pool job at its start until opened.
struct PoolGate {
  static std::mutex mutex;
  static std::condition_variable changed;
  static bool open;
  static int waiting;
  static void hook() {
    std::unique_lock<std::mutex> lock(mutex);
    ++waiting;
    changed.notify_all();
    changed.wait(lock, [] { return open; });
    --waiting;
  }
  static void close() {
    std::lock_guard<std::mutex> lock(mutex);
    open = false;
    WorkJob::setWorkHook(&PoolGate::hook);
  }
  static bool waitFor(int n) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [n] { return waiting >= n; });
  }
  static void release() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      open = true;
    }
    changed.notify_all();
    WorkJob::setWorkHook(nullptr);
  }
};
std::mutex PoolGate::mutex;
std::condition_variable PoolGate::changed;
bool PoolGate::open = true;
int PoolGate::waiting = 0;

bool refuseAll() {
  return true;
}

class CanvasExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::install();
    vantri::context2d_probe::install();
    LogRecord::clear();
    view.width = 32;
    view.height = 16;
  }
  void TearDown() override {
    WorkJob::setRefuseHook(nullptr);
    PoolGate::release();
  }
  void start(const std::string& gameJs) {
    f.env.storageLimit = INT64_MAX;
    f.write("pkg/game.js", "var rt = loadRuntime();" + gameJs);
    game = f.makeGame();
    game->setGameView(&view);
    ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  }
  std::string eval(const std::string& expr) { return probe::ask(game, probe::kEval, expr); }
  static bool reported(const std::string& line) { return LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", line); }
  // The files of the temporary directory with the extension.
  std::vector<std::string> tempFiles(const std::string& extension) {
    std::vector<std::string> out;
    DIR* d = opendir((f.root + "/temp").c_str());
    if (d == nullptr) return out;
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
        out.push_back(f.root + "/temp/" + name);
      }
    }
    closedir(d);
    return out;
  }
  // The RGBA pixels of a PNG file, empty when it does not decode.
  static std::vector<uint8_t> decoded(const std::string& path, uint64_t* width = nullptr) {
    const std::string bytes = vantri_test::readFile(path);
    auto decoder = ImageCodec::findDecoder(bytes.data(), bytes.size());
    BitmapInfo info{};
    if (!decoder || decoder->getFrameCount() != 1 || !decoder->readInfo(&info)) return {};
    std::vector<uint8_t> px(info.height * info.stride);
    if (decoder->decode(1, &info, px.data()) != ImageCodec::kDecodeOk) return {};
    if (width != nullptr) *width = info.width;
    return px;
  }

  GameView view{nullptr};
  GameFixture f;
  vantri_test::TestGame* game = nullptr;
};

TEST_F(CanvasExportTest, AnExportThatCannotBeQueuedStillAnswers) {
  start("var results = []; rt._onToTempFilePath = function (r) { results.push(r.errMsg || r.tempFilePath); };"
        "var canvas = rt.createCanvas(); canvas.getContext('2d');");
  WorkJob::setRefuseHook(&refuseAll);
  eval("canvas._toTempFilePath()");
  EXPECT_TRUE(probe::askUntil(game, "results.join()", "encoder error"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_canvas", "toTempFilePath queue work failed"));
  // A save that cannot be queued reaches fail and complete at once.
  EXPECT_EQ(eval("(function () { var calls = [];"
                 "saveImageTemp({data: new Uint8Array(4), width: 1, height: 1, fileType: 'png',"
                 "  success: function (r) { calls.push('success'); },"
                 "  fail: function (r) { calls.push('fail:' + r.errMsg + ':' + JSON.stringify(r.tempFilePath)); },"
                 "  complete: function (r) { calls.push('complete:' + r.errMsg); }});"
                 "return calls.join(); })()"),
            "fail:unknown error:\"\",complete:unknown error");
  WorkJob::setRefuseHook(nullptr);
  // Invalid options answer inside the call, the others later, in the order of the calls.
  EXPECT_EQ(eval("(function () { results = []; canvas._toTempFilePath({width: 0});"
                 "canvas._toTempFilePath({fileType: 'jpg'}); canvas._toTempFilePath({width: 1, height: 1});"
                 "canvas._toTempFilePath({x: 99}); return results.join(); })()"),
            "invalid params,invalid params");
  EXPECT_TRUE(probe::askUntil(game, "results.length", "4"));
  // Without a host the stand-in context locks no pixels.
  EXPECT_EQ(eval("results.join()"), "invalid params,invalid params,not screen data,not screen data");
}

TEST_F(CanvasExportTest, ASaveJobKeepsItsBytesAfterTheEngineIsCleanedUp) {
  start("");
  PoolGate::close();
  // 64 x 64 RGBA, each pixel (x, y, x ^ y, 255); the script lets go of the buffer at once.
  EXPECT_EQ(eval("(function () {"
                 "  var px = new Uint8Array(64 * 64 * 4);"
                 "  for (var y = 0; y < 64; y++) for (var x = 0; x < 64; x++) {"
                 "    var i = (y * 64 + x) * 4; px[i] = x; px[i + 1] = y; px[i + 2] = x ^ y; px[i + 3] = 255; }"
                 "  saveImageTemp({data: px, width: 64, height: 64, fileType: 'png',"
                 "                 complete: function () { globalThis.completed = true; }});"
                 "  return 'queued'; })()"),
            "queued");
  ASSERT_TRUE(PoolGate::waitFor(1)) << "the job did not start";
  // The engine goes (its clean-up frees every script object and the heap) while the job waits.
  ASSERT_TRUE(game->changeState(GameSystem::UNAVAILABLE));
  ASSERT_TRUE(f.pumpUntil([&] {
    for (uint16_t id : game->received) {
      if (id == message_id::kEngineStopped) return true;
    }
    return false;
  }));
  PoolGate::release();
  std::vector<uint8_t> px;
  uint64_t width = 0;
  ASSERT_TRUE(f.pumpUntil([&] {
    std::vector<std::string> files = tempFiles(".png");
    if (files.size() != 1) return false;
    px = decoded(files[0], &width);
    return !px.empty();
  }));
  ASSERT_EQ(width, 64u);
  ASSERT_EQ(px.size(), 64u * 64 * 4);
  int wrong = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint8_t* p = &px[(y * 64 + x) * 4];
      if (p[0] != x || p[1] != y || p[2] != (x ^ y) || p[3] != 255) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  // The game starts again on a fresh engine; the old request's callbacks went with the old one.
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  EXPECT_EQ(eval("typeof globalThis.completed"), "undefined");
}

TEST_F(CanvasExportTest, SaveImageDataWritesOnlyInsideTheUserAndTemporaryDirectories) {
  start("var rgba = new Uint8Array(16);");
  struct Case {
    std::string path;
    const char* result;
    std::string file;  // what must (result true) or must not exist afterwards
  };
  const Case cases[] = {
      {f.root + "/user/in.png", "true", f.root + "/user/in.png"},
      {"rt-user:/sub/../in2.png", "true", f.root + "/user/in2.png"},
      {f.root + "/temp/t.png", "true", f.root + "/temp/t.png"},
      {f.root + "/outside.png", "false", f.root + "/outside.png"},
      {f.root + "/user/../outside2.png", "false", f.root + "/outside2.png"},
      {"rt-user:/../outside3.png", "false", f.root + "/outside3.png"},
      {"rt-assets:/a.png", "false", f.root + "/app/assets/a.png"},
      {"pkg.png", "false", f.root + "/pkg/pkg.png"},
  };
  // A link inside the user directory that leads out is not written through.
  ASSERT_EQ(symlink((f.root + "/outside4.png").c_str(), (f.root + "/user/link.png").c_str()), 0);
  for (const Case& c : cases) {
    EXPECT_EQ(eval("saveImageData(rgba, 2, 2, '" + c.path + "')"), c.result) << c.path;
    struct stat st;
    EXPECT_EQ(stat(c.file.c_str(), &st) == 0, std::string(c.result) == "true") << c.file;
  }
  eval("saveImageData(rgba, 2, 2, 'rt-user:/link.png')");
  struct stat st;
  EXPECT_NE(stat((f.root + "/outside4.png").c_str(), &st), 0) << "written through the link";
  EXPECT_TRUE(reported("Failed to execute 'window.saveImageData': fail no such file or directory "));
}

TEST_F(CanvasExportTest, SaveArgumentsAreCheckedInOrderWithTheirMessages) {
  start("function t(o) { return JSON.stringify(saveImageTempSync(o)); }"
        "var d = new Uint8Array(4);");
  struct Case {
    const char* call;
    const char* result;
    const char* message;
  };
  const Case cases[] = {
      {"saveImageData(d, 1, 1)", "false",
       "Failed to execute 'window.saveImageData': Least 4 arguments required, but only 3 present."},
      {"saveImageData([1, 2, 3, 4], 1, 1, 'rt-user:/a.png')", "false",
       "Failed to execute 'window.saveImageData': Value 'data' is not of type 'ArrayBuffer'."},
      {"saveImageData(d, '1', 1, 'rt-user:/a.png')", "false",
       "Failed to execute 'window.saveImageData': Value 'width' is not of type 'number'."},
      {"saveImageData(d, 1, 0.5, 'rt-user:/a.png')", "false",
       "Failed to execute 'window.saveImageData': Value '0' is invalid of argument 'height'."},
      {"saveImageData(d, 1, 1, 5)", "false",
       "Failed to execute 'window.saveImageData': Value 'filePath' is not of type 'string'."},
      {"JSON.stringify(saveImageTempSync())", "\"\"", "Failed to execute 'window.saveImageTempSync': Least 1 arguments required, but only 0 present."},
      {"t(5)", "\"\"", "Failed to execute 'window.saveImageTempSync': Value is not of type 'object'."},
      {"t({data: new DataView(d.buffer), width: 1, height: 1, fileType: 'png'})", "\"\"",
       "Failed to execute 'window.saveImageTempSync': Value 'data' is not of type 'Uint8Array'."},
      {"t({data: d, width: -3, height: 1, fileType: 'png'})", "\"\"",
       "Failed to execute 'window.saveImageTempSync': Value '-3' is invalid of argument 'width'."},
      {"t({data: d, width: 1, height: 1, fileType: 7})", "\"\"",
       "Failed to execute 'window.saveImageTempSync': Value 'fileType' is not of type 'string'."},
      {"t({data: d, width: 1, height: 1, fileType: 'jpeg'})", "\"\"",
       "Failed to execute 'window.saveImageTempSync': Value 'jpeg' is invalid of argument 'fileType'."},
      {"t({data: d, width: 2, height: 1, fileType: 'png'})", "\"\"",
       "Failed to execute 'window.saveImageTempSync': invalid data"},
      {"saveImageTemp({data: d, width: 1, height: 1, fileType: 'PNG', complete: function () { throw 1; }})",
       "undefined", "Failed to execute 'window.saveImageTemp': Value 'PNG' is invalid of argument 'fileType'."},
  };
  for (const Case& c : cases) {
    LogRecord::clear();
    EXPECT_EQ(eval(c.call), c.result) << c.call;
    EXPECT_TRUE(reported(c.message)) << c.call;
  }
  EXPECT_EQ(tempFiles(".png").size(), 0u) << "nothing refused leaves a file";
}

}  // namespace
