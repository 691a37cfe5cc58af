// The game view driven from Java as the host drives it (GameViewJNI on the UI thread, the
// desktop core scripts): frames tick on the display's grid and reach _onFinishDrawing only when
// they draw; a view without a surface skips frames until one arrives; size notices and touches
// reach the game's listeners; the FPS overlay's text reaches ModuleDebuggableJNI. Drawing goes
// through the test build's stand-in of the WebGL bindings (tests/graphics/draw_probe.h).
#include <android/log.h>
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/jvm/game_driver_fixture.h"
#include "support/jvm/jvm_fixture.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using Lines = std::vector<std::string>;

namespace {

// Ties one game, its Java view recorder and its options together for a test. A test calls
// construct with a script, gives the view a surface, calls play, then reads the script's state
// through eval and the host's side through viewEvents. The driver's handle links the parts: both
// recorders are built from it, so the game must be constructed before them.
class GameViewJvmTest : public jvm::JvmTest {
 protected:
  void SetUp() override {
    jvm::JvmTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // looked for here before the JVM is used.
    if (IsSkipped() || HasFatalFailure()) return;
    e = jvm::env();
    ASSERT_TRUE(folder.make("gameview"));
    folder.write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\"}");
    viewClass = jvm::findClass(e, "com/vantri/game/testing/ViewRecorder");
    jclass driverClass = jvm::findClass(e, "com/vantri/game/testing/GameDriver");
    // The draw probe is put in place before a game exists, so the first frame a script draws
    // already goes through it.
    jvm::GameDriver::installProbe(e);
    e->CallStaticVoidMethod(driverClass, e->GetStaticMethodID(driverClass, "installDrawProbe", "()V"));
    jvm::expectNoException(e, "installDrawProbe");
    e->DeleteLocalRef(driverClass);
    driver = jvm::GameDriver(e);
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that stopped early, when there may be no driver or no game
    // behind it. The views let go before the game's own two steps, because they were made with its
    // handle.
    if (driver.made() && driver.handle() != 0) {
      if (debugView != nullptr) callRecorder(debugView, "destroy");
      if (view != nullptr) call("detach");
      step("destroy");
      step("destruct");
    }
    folder.remove();
    jvm::JvmTest::TearDown();
  }
  // The game constructed with the desktop host's core scripts, a 60 Hz display and `extra`
  // options, with its view made (no surface yet).
  void construct(const std::string& gameJs, const std::vector<std::string>& extra = {}) {
    folder.write("pkg/game.js", gameJs);
    // Assigned rather than appended, so a second construct in the same test starts from a fresh
    // list.
    options = folder.launchOptions(std::string(VANTRI_SOURCE_DIR) + "/host/assets");
    options.insert(options.end(), {"_rt_game_env_display_refresh_rate", "60"});
    // The extras go last: for an option that holds a single value the parser keeps the last one,
    // so a test can override the 60 Hz above.
    options.insert(options.end(), extra.begin(), extra.end());
    ASSERT_TRUE(step("construct"));
    // The constructor takes the handle as a Java long, which the driver has only once the
    // construct step has succeeded.
    view = e->NewObject(viewClass, e->GetMethodID(viewClass, "<init>", "(J)V"), driver.handle());
    jvm::expectNoException(e, "new ViewRecorder");
    callSize("attach", 64, 48);
  }
  // The steps run in this order and stop at the first that fails, so start is not tried on a game
  // that was not created.
  bool play() { return step("create") && step("start") && step("play"); }
  // Passes the address of the fixture's own list, so the construct step and the later ones see the
  // same options.
  bool step(const char* name) { return driver.step(name, nullptr, &options); }
  void call(const char* name) {
    e->CallVoidMethod(view, e->GetMethodID(viewClass, name, "()V"));
    jvm::expectNoException(e, name);
  }
  void callSize(const char* name, int w, int h) {
    e->CallVoidMethod(view, e->GetMethodID(viewClass, name, "(II)V"), w, h);
    jvm::expectNoException(e, name);
  }
  void callRecorder(jobject recorder, const char* name) {
    jclass cls = e->GetObjectClass(recorder);
    e->CallVoidMethod(recorder, e->GetMethodID(cls, name, "()V"));
    jvm::expectNoException(e, name);
    e->DeleteLocalRef(cls);
  }
  // Takes what the recorder gathered since the last call. Events already returned do not come
  // again, which is why a test can expect just "finish 2" after having read "finish 1".
  Lines events(jobject recorder) {
    jclass cls = e->GetObjectClass(recorder);
    auto arr = static_cast<jobjectArray>(
        e->CallObjectMethod(recorder, e->GetMethodID(cls, "takeEvents", "()[Ljava/lang/String;")));
    jvm::expectNoException(e, "takeEvents");
    e->DeleteLocalRef(cls);
    return jvm::takeStrings(e, arr);
  }
  // Collects the view's events until `n` have come (about 10 s at most).
  Lines viewEvents(size_t n) {
    Lines all;
    for (int i = 0; i < 1000 && all.size() < n; ++i) {
      // A whole batch is added at once, so the result can exceed n, and after a time-out it can be
      // shorter. Callers therefore compare the full list or its size.
      for (std::string& ev : events(view)) all.push_back(std::move(ev));
      if (all.size() < n) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return all;
  }
  std::string eval(const std::string& code) { return driver.eval(code); }
  // Polls the script from the test thread while frames run elsewhere. The comparison is on text,
  // so a counter is awaited as "6", and a value that passes through the wanted one between two
  // polls is missed.
  bool evalUntil(const std::string& code, const std::string& want) {
    for (int i = 0; i < 1000; ++i) {
      if (eval(code) == want) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  JNIEnv* e = nullptr;
  jvm::GameFolder folder;
  jvm::GameDriver driver;
  std::vector<std::string> options;
  jclass viewClass = nullptr;
  jobject view = nullptr;
  // Stays null except in the overlay test; TearDown uses that to decide whether there is a
  // recorder to destroy.
  jobject debugView = nullptr;
};

// Six frames, drawing in the even ones; `rate` frames a second asked for first.
std::string alternatingFrames(int rate) {
  // The script stops asking for frames at the sixth, so the counter comes to rest at 6 and can be
  // polled without a race. The stamps keep the time handed to each callback, for checking the
  // intervals afterwards.
  return "var rt = loadRuntime(), gl = rt.createCanvas().getContext('webgl'), stamps = [], frame = 0;"
         "rt.setPreferredFramesPerSecond(" +
         std::to_string(rate) +
         ");"
         "function tick(t) {"
         "  stamps.push(t); frame++;"
         "  if (frame % 2 === 0) { gl.clearColor(1, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT); }"
         "  if (frame < 6) requestAnimationFrame(tick);"
         "}"
         "requestAnimationFrame(tick);";
}

TEST_F(GameViewJvmTest, FramesTickAtTheDisplayRateAndOnlyDrawnOnesReachTheHost) {
  struct Case {
    int rate;
    // At 60 frames a second an interval is 16.666 ms, less 1 gives 15.666; at 30 it is 33.333 ms,
    // which gives 32.333.
    const char* atLeastMs;  // an interval, less the millisecond a delay is truncated to
  } cases[] = {{60, "15.666"}, {30, "32.333"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    // The second round needs a new game: the first is taken down here in the same order as in
    // TearDown, which sees only the last driver and view.
    if (view != nullptr) {
      call("detach");
      step("destroy");
      step("destruct");
      driver = jvm::GameDriver(e);
    }
    construct(alternatingFrames(c.rate));
    callSize("surface", 64, 48);
    ASSERT_TRUE(play());
    ASSERT_TRUE(evalUntil("frame", "6"));
    // Frames 1, 3 and 5 ran without drawing and gave no notice, yet they used up their numbers,
    // hence 2, 4, 6 and not 1, 2, 3.
    EXPECT_EQ(viewEvents(3), (Lines{"finish 2", "finish 4", "finish 6"}));
    // Checks a lower bound alone, since a busy machine may delay a frame but nothing may bring it
    // forward. The first stamp has no predecessor and passes by itself.
    EXPECT_EQ(eval("stamps.every(function (t, i) { return i === 0 || t - stamps[i - 1] >= " + std::string(c.atLeastMs) +
                   "; })"),
              "true");
    // The last of the three figures counts skipped frames: with the surface there from the start
    // it stays 0.
    EXPECT_EQ(eval("__probeFrames()"), "6,6,0");
  }
}

TEST_F(GameViewJvmTest, WithoutASurfaceFramesAreSkippedUntilOneArrives) {
  construct(
      "var gl = loadRuntime().createCanvas().getContext('webgl'), drawn = 0;"
      "requestAnimationFrame(function () { drawn++; gl.clearColor(0, 0, 1, 1); gl.clear(gl.COLOR_BUFFER_BIT); });");
  ASSERT_TRUE(play());
  // The script asked for a frame, but its callback has not run; the request shows up as one
  // skipped frame.
  EXPECT_EQ(eval("drawn + ' ' + __probeFrames()"), "0 0,0,1");
  callSize("surface", 64, 48);  // the resume notice asks for the waiting frame
  ASSERT_TRUE(evalUntil("drawn", "1"));
  // The skipped attempt used no frame number, so the first frame that really runs is still number
  // 1.
  EXPECT_EQ(viewEvents(1), (Lines{"finish 1"}));
  // The surface goes away and comes back: frames wait again, then run.
  call("dropSurface");
  eval("requestAnimationFrame(function () { drawn++; gl.clear(gl.COLOR_BUFFER_BIT); })");
  EXPECT_EQ(eval("drawn + ' ' + __probeFrames()"), "1 1,1,2");  // skipped requests add up
  callSize("surface", 64, 48);
  ASSERT_TRUE(evalUntil("drawn", "2"));
  EXPECT_EQ(viewEvents(1), (Lines{"finish 2"}));
}

TEST_F(GameViewJvmTest, SizeNoticesAndTouchesReachTheGamesListeners) {
  // The listeners turn each notice into one text in seen, so order, content and count can all be
  // checked from outside. A star marks a touch whose changed flag is set.
  construct(
      "var rt = loadRuntime(), seen = [];"
      "rt.onWindowResize(function (s) { seen.push('size ' + s.windowWidth + 'x' + s.windowHeight); });"
      "rt.onTouchMove(function (ev) {"
      "  seen.push('move ' + ev.touches.map(function (t) {"
      "    return t.identifier + '@' + t.clientX + ',' + t.clientY + ',' + t.pressure + (t.changed ? '*' : '');"
      "  }).join(' ') + ' changed ' + ev.changedTouches.map(function (t) { return t.identifier; }).join());"
      "});",
      {"_rt_game_env_surface_pixel_ratio", "3"});
  ASSERT_TRUE(play());
  callSize("surface", 1080, 2340);
  // The script sees pixels divided by the ratio: 1080 / 3 = 360 and 2340 / 3 = 780. The joined
  // text matches only if this is the sole entry, so a notice for the 64 by 48 of attach would fail
  // the test.
  ASSERT_TRUE(evalUntil("seen.join('|')", "size 360x780"));
  EXPECT_EQ(eval("innerWidth + 'x' + innerHeight"), "360x780");

  jintArray ids = e->NewIntArray(2);
  const jint idValues[] = {7, 9};
  e->SetIntArrayRegion(ids, 0, 2, idValues);
  jfloatArray positions = e->NewFloatArray(6);
  // Grouped by field, not by touch: both x values, both y values, then both pressures. Touch 7 is
  // therefore 10, 30, 0.5 and touch 9 is 20, 40, 1. The pixel ratio of 3 does not scale them.
  const jfloat positionValues[] = {10, 20, 30, 40, 0.5f, 1};
  e->SetFloatArrayRegion(positions, 0, 6, positionValues);
  jintArray changed = e->NewIntArray(1);
  // Holds the identifier of the changed touch, not its index in the list.
  const jint changedValues[] = {9};
  e->SetIntArrayRegion(changed, 0, 1, changedValues);
  jmethodID touch = e->GetMethodID(viewClass, "touch", "(I[I[F[I)V");
  e->CallVoidMethod(view, touch, 2, ids, positions, changed);  // from this (non-UI) thread
  jvm::expectNoException(e, "touch");
  ASSERT_TRUE(evalUntil("seen.length", "2"));
  EXPECT_EQ(eval("seen[1]"), "move 7@10,30,0.5 9@20,40,1* changed 9");

  // A count the arrays do not hold is dropped, never read past their ends.
  e->CallVoidMethod(view, e->GetMethodID(viewClass, "touchCounted", "(II[I[F[I)V"), 2, 3, ids, positions, changed);
  jvm::expectNoException(e, "touchCounted");
  // A good event follows the bad one as a marker. Had the bad one been delivered it would have
  // taken the third place in seen, so finding the good text there shows it was dropped.
  e->CallVoidMethod(view, touch, 2, ids, positions, changed);
  jvm::expectNoException(e, "touch");
  ASSERT_TRUE(evalUntil("seen.length", "3"));
  EXPECT_EQ(eval("seen[2]"), "move 7@10,30,0.5 9@20,40,1* changed 9");
  EXPECT_TRUE(vantri::platform::LogRecord::contains(ANDROID_LOG_ERROR, "rt_game_view",
                                                    "touch event dropped: 3 touches, arrays shorter"));
  for (jobject o : {static_cast<jobject>(ids), static_cast<jobject>(positions), static_cast<jobject>(changed)}) {
    e->DeleteLocalRef(o);
  }
}

// Every frame clears and draws `kDrawsPerFrame` triangles through the WebGL bindings.
constexpr int kDrawsPerFrame = 3;

TEST_F(GameViewJvmTest, TheFpsOverlayReportsEveryTenPresentedFrames) {
  // The script only defines tick and asks for no frame yet. The test starts it once the overlay is
  // on and the game plays, so the twenty frames fall into two full groups of ten.
  construct(
      "var gl = loadRuntime().createCanvas().getContext('webgl'), frame = 0;"
      "function shader(type, text) { var s = gl.createShader(type); gl.shaderSource(s, text);"
      "  gl.compileShader(s); return s; }"
      "var p = gl.createProgram();"
      "gl.attachShader(p, shader(gl.VERTEX_SHADER, 'attribute vec2 a; void main() { gl_Position = vec4(a, 0.0, 1.0); }'));"
      "gl.attachShader(p, shader(gl.FRAGMENT_SHADER,"
      "  'precision mediump float; void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }'));"
      "gl.linkProgram(p); gl.useProgram(p);"
      "gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());"
      "gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, 0, 1]), gl.STATIC_DRAW);"
      "gl.enableVertexAttribArray(0); gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);"
      "function tick() { frame++; gl.clearColor(0, 1, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT);"
      "  for (var i = 0; i < " + std::to_string(kDrawsPerFrame) + "; ++i) gl.drawArrays(gl.TRIANGLES, 0, 3);"
      "  if (frame < 20) requestAnimationFrame(tick); }");
  jclass recorderClass = jvm::findClass(e, "com/vantri/game/testing/DebugViewRecorder");
  debugView = e->NewObject(recorderClass, e->GetMethodID(recorderClass, "<init>", "(J)V"), driver.handle());
  callRecorder(debugView, "create");
  e->CallVoidMethod(debugView, e->GetMethodID(recorderClass, "enableFps", "(Z)V"), JNI_TRUE);
  jvm::expectNoException(e, "enableFps");
  e->DeleteLocalRef(recorderClass);
  callSize("surface", 64, 48);
  ASSERT_TRUE(play());
  eval("requestAnimationFrame(tick)");
  ASSERT_TRUE(evalUntil("frame", "20"));
  EXPECT_EQ(viewEvents(20).size(), 20u);
  Lines fps;
  // The overlay text reaches its own recorder apart from the finish events, so it is polled
  // separately for about 5 s. Other events are passed over, and the four characters of "fps " are
  // cut off.
  for (int i = 0; i < 500 && fps.size() < 2; ++i) {
    for (const std::string& ev : events(debugView)) {
      if (ev.rfind("fps ", 0) == 0) fps.push_back(ev.substr(4));
    }
    if (fps.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(fps.size(), 2u);
  // Five lines of 24 characters: the figure right-aligned after its label.
  const std::regex text(
      "\\[FPS\\] *[0-9]+\\.[0-9]\n\\[Average Draw Call\\] *3\n\\[Max Draw Call\\] *3\n\\[Min Draw Call\\] *3\n"
      "\\[JSB Call\\] *[0-9]+");
  for (const std::string& t : fps) {
    EXPECT_TRUE(std::regex_match(t, text)) << t;
    size_t start = 0;
    // The regex accepts any padding, so the width is measured here. "[Average Draw Call]" has 19
    // characters, which leaves 5 for the figure: four spaces and the 3. The last line has no line
    // break, so its end is the end of the text, and start then passes the size and ends the loop.
    for (size_t end = t.find('\n'); start <= t.size(); end = t.find('\n', start)) {
      if (end == std::string::npos) end = t.size();
      EXPECT_EQ(end - start, 24u) << t;
      start = end + 1;
    }
  }
}

}  // namespace
