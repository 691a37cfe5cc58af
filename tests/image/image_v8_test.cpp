// The script class Image inside a real game (RuntimeGame on its own script thread, the package,
// user and temporary directories of the fixture): the sources it loads from, one callback per
// load, resets, the failure lines, decoding on the work pool and a game that ends mid-load.
// Downloads go through the Android HTTP client with the host played by the test.
#include <android/log.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "image/ImageCodec.h"
#include "image/ImageDecodeJob.h"
#include "image/ImageDownloadHandler.h"
#include "image/image_fixtures.h"
#include "network/fake_http_host.h"
#include "runtime/game_fixture.h"
#include "runtime/game_probe.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"
#include "scripting/utils/data_url.h"
#include "vantri/platform/log_record.h"

namespace probe = vantri::game_probe;
using fixtures::Bytes;
using vantri::platform::LogRecord;
using vantri_test::FakeHttpHost;
using vantri_test::GameFixture;

namespace {

std::string text(const Bytes& b) {
  return std::string(b.begin(), b.end());
}

// A width x height RGB PNG (all grey) and JPEG.
Bytes pngOf(uint32_t width, uint32_t height) {
  return fixtures::png(width, height, PNG_COLOR_TYPE_RGB, 8, std::vector<Bytes>(height, Bytes(width * 3, 128)));
}
Bytes jpegOf(uint32_t width, uint32_t height) {
  return fixtures::jpeg(width, height, 3, JCS_RGB, Bytes(width * height * 3, 90), 90);
}

// The game's helpers: load(name, src) makes an image whose callbacks append to events(name)
// ("load WxH", "error", each marked " inside" when it came before _setSrc returned).
constexpr const char* kGame = R"JS(
var rt = loadRuntime();
var images = {};
function load(name, src) {
  var img = rt.createImage();
  var r = images[name] = { img: img, events: [], inside: true };
  img._onload = function () {
    r.events.push('load ' + this._getWidth() + 'x' + this._getHeight() + (r.inside ? ' inside' : '') +
                  (this === img ? '' : ' (another this)'));
  };
  img._onerror = function () { r.events.push('error' + (r.inside ? ' inside' : '')); };
  img._setSrc(src);
  r.inside = false;
  return img;
}
function events(name) { return images[name].events.join(','); }
)JS";

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::install();
    LogRecord::clear();
    f.write("pkg/img/a.png", text(pngOf(3, 2)));
    f.write("pkg/img/b.jpg", text(jpegOf(8, 8)));
    f.write("pkg/img/c.gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;");
    Bytes cut = pngOf(64, 64);
    cut.resize(cut.size() / 2);
    f.write("pkg/img/cut.png", text(cut));
    f.write("pkg/img/huge.png", text(fixtures::png_header_only(16384, 16384)));
    f.write("user/u.png", text(pngOf(5, 4)));
    f.write("pkg/game.js", kGame);
    game = f.makeGame();
    ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  }
  void TearDown() override {
    f.game.reset();
    host.failAll();
    EXPECT_EQ(_HttpClientAndroid::liveRequestCount(), 0u);
    EXPECT_EQ(_HttpRequest::liveCount(), 0);
  }
  std::string eval(const std::string& expr) { return probe::ask(game, probe::kEval, expr); }
  // Statements, run in a function of their own (eval takes one expression); globals are set
  // through `this`-less assignments to names declared in the game.
  void run(const std::string& statements) {
    EXPECT_EQ(eval("(function () { " + statements + "\n})()"), "undefined") << statements;
  }
  bool evalUntil(const std::string& expr, const std::string& want) { return probe::askUntil(game, expr, want); }
  // The events of `name` once it has one (waiting), after a further load has come back, so
  // that a second callback would have arrived too.
  std::string settled(const std::string& name, bool waitForOne = true) {
    if (waitForOne) evalUntil("images['" + name + "'].events.length > 0", "true");
    eval("load('__later', 'img/a.png')");
    evalUntil("events('__later')", "load 3x2");
    return eval("events('" + name + "')");
  }
  static bool logged(int priority, const char* tag, const std::string& line) {
    return LogRecord::contains(priority, tag, line);
  }

  FakeHttpHost::Sent sent(size_t n) {
    FakeHttpHost::Sent s;
    EXPECT_TRUE(host.waitSent(n, &s)) << "send " << n;
    return s;
  }

  FakeHttpHost host;  // before the game: its client finds the host played here
  GameFixture f;
  vantri_test::TestGame* game = nullptr;
};

TEST_F(ImageTest, ScriptsMakeImagesThroughCreateImageOnly) {
  EXPECT_EQ(
      eval("(function () { try { new Image(); return 'made'; } catch (e) { return e.message || String(e); } })()"),
      "Illegal constructor");
  EXPECT_EQ(eval("rt.createImage() instanceof Image"), "true");
  EXPECT_EQ(eval("rt.createImage() !== rt.createImage()"), "true");
  EXPECT_EQ(eval("[rt.createImage()._getSrc() === '', rt.createImage()._getWidth(), rt.createImage()._getHeight()]"),
            "true,0,0");
  EXPECT_EQ(eval("Object.getOwnPropertyNames(Image.prototype).sort().join()"),
            "_getHeight,_getSrc,_getWidth,_setSrc,constructor");
  // Another object as this gets nothing.
  EXPECT_EQ(eval("rt.createImage()._getWidth.call({})"), "undefined");
}

TEST_F(ImageTest, SourcesLoadOnceEach) {
  std::string png = text(pngOf(7, 6));
  std::string jpg = text(jpegOf(16, 9));
  struct Case {
    std::string src;
    const char* events;
  } cases[] = {
      {"img/a.png", "load 3x2"},
      {"img/b.jpg", "load 8x8"},
      {"rt-user:/u.png", "load 5x4"},
      {make_base64_data_url("image/png", reinterpret_cast<const uint8_t*>(png.data()), png.size()), "load 7x6"},
      {make_base64_data_url("image/jpeg", reinterpret_cast<const uint8_t*>(jpg.data()), jpg.size()), "load 16x9"},
      // The payload is base64 whatever the media type says.
      {"data:," + make_base64_data_url("", reinterpret_cast<const uint8_t*>(png.data()), png.size()).substr(13),
       "load 7x6"},
  };
  int i = 0;
  for (const Case& c : cases) {
    std::string name = "s" + std::to_string(i++);
    eval("load('" + name + "', '" + c.src + "')");
    EXPECT_EQ(settled(name), c.events) << c.src.substr(0, 40);
    EXPECT_EQ(eval("images['" + name + "'].img._getSrc() === '" + c.src + "'"), "true");
  }
}

TEST_F(ImageTest, FailuresCallOnErrorOnceWithTheirLines) {
  struct Case {
    const char* src;
    const char* events;
    int priority;
    const char* tag;
    const char* line;
  } cases[] = {
      {"img/none.png", "error", ANDROID_LOG_WARN, "rt_image",
       "image on failure to read local src: img/none.png, err: 1"},
      {"img", "error", ANDROID_LOG_WARN, "rt_image", "image on failure to read local src: img, err: 9"},
      {"img/c.gif", "error", ANDROID_LOG_ERROR, "rt_image", "not support encoded data"},
      {"img/cut.png", "error", ANDROID_LOG_ERROR, "rt_image_png_codec", "decode png error"},
      {"data:image/png;base64,A=", "error inside", ANDROID_LOG_WARN, "rt_image",
       "image on failure to parse data uri src : data:image/png;base64,A="},
      {"data:image/png;base64,R0lGODlhAQABAAAAADs=", "error", ANDROID_LOG_ERROR, "rt_image",
       "not support encoded data"},
      // Without a comma it is a path.
      {"data:image/png", "error", ANDROID_LOG_WARN, "rt_image",
       "image on failure to read local src: data:image/png, err: 1"},
      {"rt-user:/../../../etc/passwd", "error inside", ANDROID_LOG_ERROR, "rt_image",
       "get file path error, src rt-user:/../../../etc/passwd, code fail no such file or directory "},
      {"", "error inside", ANDROID_LOG_ERROR, "rt_image",
       "get file path error, src , code fail no such file or directory "},
      // A few header bytes that ask for a gigabyte.
      {"img/huge.png", "error", ANDROID_LOG_ERROR, "rt_image_png_codec", "png size 16384x16384 is out of bounds"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    LogRecord::clear();
    std::string name = "f" + std::to_string(i++);
    eval(std::string("load('") + name + "', '" + c.src + "')");
    EXPECT_EQ(settled(name), c.events);
    EXPECT_TRUE(logged(c.priority, c.tag, c.line));
    EXPECT_EQ(eval("images['" + name + "'].img._getWidth()"), "0");
  }
}

TEST_F(ImageTest, ArgumentsOfSetSrcAreChecked) {
  run("var img = globalThis.img = rt.createImage(); img._onerror = function () { img.failed = true; };");
  EXPECT_EQ(eval("img._setSrc()"), "undefined");
  EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "jswrapper",
                     "Failed to execute 'Image.src': Least 1 arguments required, but only 0 present."));
  EXPECT_EQ(eval("img._setSrc(5)"), "undefined");
  EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "jswrapper", "Failed to execute 'Image.src': Value is not of type 'String'."));
  EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "jswrapper", "[ERROR] Failed to invoke _jsb_image_set_src"));
  EXPECT_EQ(eval("img._getSrc() === '' && img.failed === undefined"), "true");
}

TEST_F(ImageTest, AnEmptySourceResetsAndFails) {
  eval("load('a', 'img/a.png')");
  ASSERT_EQ(settled("a"), "load 3x2");
  EXPECT_EQ(eval("images.a.img._setSrc(''), [images.a.img._getWidth(), images.a.img._getHeight(), "
                 "images.a.img._getSrc() === '']"),
            "0,0,true");
  EXPECT_EQ(settled("a"), "load 3x2,error");
  // Mid-load, too: the load is cancelled, and only the empty source's failure follows.
  run("load('b', 'img/b.jpg'); images.b.img._setSrc('');");
  EXPECT_EQ(settled("b"), "error");
}

TEST_F(ImageTest, OnlyTheLastOfTwoSourcesCallsBack) {
  run("load('two', 'img/a.png')._setSrc('img/b.jpg');");
  EXPECT_EQ(settled("two"), "load 8x8");
  // A data URL decoding when a file source replaces it, and the reverse.
  std::string png = text(pngOf(7, 6));
  std::string url = make_base64_data_url("image/png", reinterpret_cast<const uint8_t*>(png.data()), png.size());
  run("load('three', '" + url + "')._setSrc('img/a.png');");
  EXPECT_EQ(settled("three"), "load 3x2");
  run("load('four', 'img/a.png')._setSrc('" + url + "');");
  EXPECT_EQ(settled("four"), "load 7x6");
}

TEST_F(ImageTest, AnOnloadMayGiveTheImageANewSource) {
  run("var chain = globalThis.chain = [];"
      "var again = globalThis.again = rt.createImage();"
      "again._onload = function () {"
      "  chain.push(again._getWidth());"
      "  if (chain.length === 1) again._setSrc('img/b.jpg');"
      "  else if (chain.length === 2) again._setSrc('img/none.png');"
      "};"
      "again._onerror = function () { chain.push('error'); again._setSrc('rt-user:/u.png'); again._onerror = null; };"
      "again._setSrc('img/a.png');");
  EXPECT_TRUE(evalUntil("chain.join()", "3,8,error,5"));
  EXPECT_EQ(eval("again._getSrc()"), "rt-user:/u.png");
}

TEST_F(ImageTest, ACallbackThatThrowsIsReportedAndLaterLoadsGoOn) {
  run("var thrower = rt.createImage(); thrower._onload = function () { throw new Error('onload threw'); };"
      "thrower._setSrc('img/a.png');");
  eval("load('after', 'img/b.jpg')");
  EXPECT_EQ(settled("after"), "load 8x8");
  EXPECT_TRUE(LogRecord::contains(-1, "", "onload threw"));
  // Callbacks that are not functions are passed over.
  run("var quiet = globalThis.quiet = rt.createImage(); quiet._onload = 5; quiet._setSrc('img/a.png');");
  EXPECT_TRUE(evalUntil("quiet._getWidth()", "3"));
}

TEST_F(ImageTest, DroppedImagesAreCollectedAsTheirBitmapsPileUp) {
  // 300 bitmaps of 1 MiB, loaded one after the other and each dropped once loaded: the engine
  // hears of their bytes, so its collector frees most of them long before the last one.
  Bytes big = fixtures::png(512, 512, PNG_COLOR_TYPE_RGB_ALPHA, 8, std::vector<Bytes>(512, Bytes(512 * 4, 7)));
  f.write("pkg/img/big.png", text(big));
  run("globalThis.loads = 0;"
      "function next() { if (++loads > 300) return;"
      "  var img = rt.createImage(); img._onload = next; img._onerror = function () { loads = -1; };"
      "  img._setSrc('img/big.png'); }"
      "next();");
  ASSERT_TRUE(evalUntil("loads", "301"));
  size_t alive = 0;
  probe::run(game, [&] { alive = game->runtime()->imageRegistry->size(); });
  EXPECT_LT(alive, 200u);
}

TEST_F(ImageTest, DownloadsAreDecodedWhateverTheirStatus) {
  std::string png = text(pngOf(7, 6));
  std::string jpg = text(jpegOf(16, 9));
  struct Case {
    const char* url;
    int status;
    std::string body;
    const char* events;
  } cases[] = {
      {"http://127.0.0.1:9/a.png", 200, png, "load 7x6"},
      {"https://127.0.0.1:9/b.jpg", 200, jpg, "load 16x9"},
      {"http://127.0.0.1:9/missing.png", 404, png, "load 7x6"},
      // An error page delivered without a transfer error.
      {"http://127.0.0.1:9/page", 404, "<html><body>not found</body></html>", "error"},
  };
  size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    LogRecord::clear();
    std::string name = "h" + std::to_string(n);
    eval("load('" + name + "', '" + c.url + "')");
    FakeHttpHost::Sent s = sent(++n);
    EXPECT_EQ(s.method, "GET");
    EXPECT_EQ(s.url, c.url);
    EXPECT_EQ(s.timeoutMs, 60000);
    EXPECT_TRUE(s.headers.empty());
    EXPECT_TRUE(s.body.empty());
    host.respond(s, c.status, {"Content-Type", "image/png"}, c.body);
    EXPECT_EQ(settled(name), c.events);
    if (std::string(c.events) == "error") {
      EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "rt_image", "not support encoded data"));
    }
  }
}

TEST_F(ImageTest, DownloadFailuresCallOnError) {
  eval("load('timeout', 'http://127.0.0.1:9/t.png')");
  host.fail(sent(1), "timeout", 1);
  EXPECT_EQ(settled("timeout"), "error");
  EXPECT_TRUE(logged(ANDROID_LOG_WARN, "rt_image",
                     "image on failure to download remote src: http://127.0.0.1:9/t.png, err: timeout"));
  // The host refuses the request: the failure comes inside the call.
  host.refuseSends(true);
  eval("load('refused', 'http://127.0.0.1:9/r.png')");
  EXPECT_EQ(settled("refused"), "error inside");
  EXPECT_TRUE(logged(ANDROID_LOG_ERROR, "rt_image", "set image src remote url request failure"));
}

TEST_F(ImageTest, ANewSourceStopsTheDownloadAndItsLateEndIsDropped) {
  run("load('moved', 'http://127.0.0.1:9/first.png')._setSrc('img/a.png');");
  FakeHttpHost::Sent first = sent(1);
  ASSERT_TRUE(host.waitAborted(1));
  host.respond(first, 200, {}, text(pngOf(7, 6)));
  EXPECT_EQ(settled("moved"), "load 3x2");
  // An empty source mid-download: stopped; only the empty source's failure calls back.
  run("load('emptied', 'http://127.0.0.1:9/second.png')._setSrc('');");
  FakeHttpHost::Sent second = sent(2);
  ASSERT_TRUE(host.waitAborted(2));
  host.respond(second, 200, {}, text(pngOf(7, 6)));
  EXPECT_EQ(settled("emptied"), "error");
  // A file load replaced by a download: only the download calls back.
  run("load('later', 'img/b.jpg')._setSrc('http://127.0.0.1:9/third.png');");
  host.respond(sent(3), 200, {}, text(pngOf(5, 4)));
  EXPECT_EQ(settled("later"), "load 5x4");
}

TEST_F(ImageTest, ADownloadThatEndsWhileTheGameWaitsCallsBackOnResume) {
  eval("load('held', 'http://127.0.0.1:9/held.png')");
  FakeHttpHost::Sent s = sent(1);
  ASSERT_TRUE(game->changeState(GameSystem::WAITING));
  host.respond(s, 200, {}, text(pngOf(7, 6)));
  ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  EXPECT_EQ(settled("held"), "load 7x6");
}

TEST_F(ImageTest, AGameThatEndsMidDownloadCallsNothingAndFreesItsRequests) {
  run("var ended = false; rt._onExitApplication = function () { ended = true; };"
      "['a', 'b', 'c'].forEach(function (t) { var img = rt.createImage();"
      " img._onload = img._onerror = function () { if (ended) throw new Error('called after the end'); };"
      " img._setSrc('http://127.0.0.1:9/' + t + '.png'); });");
  FakeHttpHost::Sent a = sent(1), b = sent(2), c = sent(3);
  host.start(a);
  host.headers(a, 200, {});
  host.progress(a, 1, 10);
  host.respond(b, 200, {}, text(pngOf(512, 512)));  // b: decoding, or waiting to be handed on
  f.game.reset();
  game = nullptr;
  EXPECT_TRUE(host.waitAborted(2));
  host.content(a, "late");
  host.fail(c, "abort", 2);
  EXPECT_FALSE(LogRecord::contains(-1, "", "called after the end"));
}

std::atomic<int> g_poolJobs{0};
std::atomic<int> g_jobsOnScriptThreads{0};

void recordJobThread() {
  ++g_poolJobs;
  if (se::ScriptEngine::forCurrentThread() != nullptr) ++g_jobsOnScriptThreads;
}

TEST_F(ImageTest, DecodingRunsOnTheWorkPool) {
  g_poolJobs = 0;
  g_jobsOnScriptThreads = 0;
  ImageDecodeJob::setWorkHook(&recordJobThread);
  run("load('p', 'img/a.png'); load('q', 'img/b.jpg');");
  EXPECT_EQ(settled("p"), "load 3x2");
  EXPECT_EQ(settled("q"), "load 8x8");
  ImageDecodeJob::setWorkHook(nullptr);
  EXPECT_GE(g_poolJobs.load(), 2);
  EXPECT_EQ(g_jobsOnScriptThreads.load(), 0);
}

TEST_F(ImageTest, AGameThatEndsMidLoadCallsNothing) {
  for (int i = 0; i < 300; ++i) f.write("pkg/big/" + std::to_string(i) + ".png", text(pngOf(512, 512)));
  // Loads in each state (reading, decoding, queued behind the others) when the engine's
  // clean-up begins, which calls _onExitApplication first; their objects are not kept by the
  // script.
  run("var ended = false; rt._onExitApplication = function () { ended = true; };"
      "for (var i = 0; i < 300; ++i) { var img = rt.createImage();"
      " img._onload = img._onerror = function () { if (ended) throw new Error('called after the end'); };"
      " img._setSrc('big/' + i + '.png'); }");
  std::string png = text(pngOf(256, 256));
  run("for (var i = 0; i < 10; ++i) load('d' + i, '" +
      make_base64_data_url("image/png", reinterpret_cast<const uint8_t*>(png.data()), png.size()) + "');");
  f.game.reset();  // the engine is cleaned up on its thread; the test would fail under ASan
  game = nullptr;
  EXPECT_FALSE(LogRecord::contains(-1, "", "called after the end"));
  EXPECT_FALSE(LogRecord::contains(-1, "jswrapper", "Failed to invoke"));
}

}  // namespace
