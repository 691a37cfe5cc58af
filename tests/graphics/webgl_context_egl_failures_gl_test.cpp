// Every EGL step of the WebGL context failing in turn: its log line with the EGL error, a false
// result (2 from present), and a context that can still be deleted.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <android/log.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/gl/webgl_context_fixture.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;
using vantri_test::EGLStep;

namespace {

// LogRecord is searched by level, tag and text together, so a line logged under another tag would
// not be counted.
const char kTag[] = "rt_web_gl_context_egl";
// The same value arms the failure and fills the %d of the expected line, for example "egl create
// context error: 12291".
constexpr EGLint kError = EGL_BAD_ALLOC;  // 0x3003, what every failing step reports

}  // namespace

// TEST_F bodies belong to classes derived from this one, and the row lambdas go through a
// reference to this base, so the helpers must be public.
class WebGLContextEGLFailureTest : public vantri_test::WebGLContextTest {
 public:
  bool initWith(uint32_t attributes) { return context().init(&attributes); }
  // The null window asks for a pixel buffer. A failed init ends the expression, so createSurface
  // is not tried without a context.
  bool ready(uint32_t attributes = 0) { return initWith(attributes) && context().createSurface(nullptr, 8, 8); }
};

TEST_F(WebGLContextEGLFailureTest, EachStepLogsItsLineAndAnswersFalse) {
  struct Row {
    const char* name;
    EGLStep step;
    // The display and initialize rows expect the same text, so on failure only the traced name
    // tells them apart.
    const char* line;
    // Brings the context to the step (with the failure set) and answers the operation's result.
    std::function<bool(WebGLContextEGLFailureTest&)> run;
  } rows[] = {
      {"display", EGLStep::GetDisplay, "egl create display error: %d",
       [](WebGLContextEGLFailureTest& t) { return t.initWith(0); }},
      {"initialize", EGLStep::Initialize, "egl create display error: %d",
       [](WebGLContextEGLFailureTest& t) { return t.initWith(0); }},
      {"config", EGLStep::ChooseConfig, "egl get config error: %d",
       [](WebGLContextEGLFailureTest& t) { return t.initWith(kWebGLAttributeAlpha); }},
      {"context", EGLStep::CreateContext, "egl create context error: %d",
       [](WebGLContextEGLFailureTest& t) { return t.initWith(0); }},
      {"pixel buffer", EGLStep::CreatePbufferSurface, "egl create pixel buffer error: %d",
       [](WebGLContextEGLFailureTest& t) { return t.ready(); }},
      {"window surface", EGLStep::CreateWindowSurface, "egl create surface error: %d",
       [](WebGLContextEGLFailureTest& t) { return t.initWith(0) && t.context().createSurface(t.window(4, 4), 4, 4); }},
      {"swap behaviour", EGLStep::SurfaceAttrib, "egl set EGL_SWAP_BEHAVIOR to EGL_BUFFER_PRESERVED error: %d",
       [](WebGLContextEGLFailureTest& t) {
         // The attribute and a window are both needed to reach this step, since the swap behaviour
         // is not set on a pixel buffer.
         return t.initWith(kWebGLAttributePreserveDrawingBuffer) && t.context().createSurface(t.window(4, 4), 4, 4);
       }},
      {"make current on create", EGLStep::MakeCurrent, "egl make current error: %d",
       [](WebGLContextEGLFailureTest& t) { return t.ready(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared for each row, or the display and initialize rows would add up to two matches of one
    // line.
    LogRecord::clear();
    newContext();
    egl().fail(row.step, kError);
    EXPECT_FALSE(row.run(*this));
    char line[128];
    snprintf(line, sizeof line, row.line, kError);
    // An exact count catches a line logged twice as well as one never logged.
    EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, kTag, line), 1u) << line;
    // Healed before the deletion, because teardown also makes MakeCurrent and DestroySurface calls
    // and should succeed here.
    egl().heal(row.step);
    deleteContext();
  }
}

// eglChooseConfig may return EGL_TRUE with a count of zero when nothing matches, so its result
// alone does not prove there is a config.
TEST_F(WebGLContextEGLFailureTest, ChooseConfigTrueWithNoConfigIsAFailure) {
  newContext();
  egl().fail(EGLStep::ChooseConfigNone, EGL_SUCCESS);
  EXPECT_FALSE(initWith(kWebGLAttributeAlpha));
  EXPECT_EQ(context().getConfig(), nullptr);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, kTag, "egl get config error: "));
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_INFO, kTag, "EGLConfig:"));
  EXPECT_EQ(egl().count(EGLStep::CreateContext), 0);
}

TEST_F(WebGLContextEGLFailureTest, StepsAfterCreationLogAndAnswerFalse) {
  struct Row {
    const char* name;
    EGLStep step;
    // An empty text marks a step that is checked through getError() instead of the log.
    const char* line;
    bool window;
    std::function<bool(WebGLContextEGLFailureTest&)> run;
  } rows[] = {
      {"make current", EGLStep::MakeCurrent, "egl make current error: %d", false,
       [](WebGLContextEGLFailureTest& t) {
         // This direct call bypasses the recorder and leaves no context current. Otherwise
         // makeCurrent() would find its own context current and return true without meeting the
         // failure.
         eglMakeCurrent(t.context().getDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
         return t.context().makeCurrent();
       }},
      {"release on destroy", EGLStep::MakeCurrent, "egl make current when destroy surface error: %d", false,
       [](WebGLContextEGLFailureTest& t) { return t.context().destroySurface(); }},
      {"destroy window surface", EGLStep::DestroySurface, "egl destroy surface error: %d", true,
       [](WebGLContextEGLFailureTest& t) { return t.context().destroySurface(); }},
      {"destroy pixel buffer", EGLStep::DestroySurface, "egl destroy pixel buffer error: %d", false,
       [](WebGLContextEGLFailureTest& t) { return t.context().destroySurface(); }},
      {"swap", EGLStep::SwapBuffers, "", true,
       [](WebGLContextEGLFailureTest& t) {
         // Without new drawing present() answers kWebGLNothingToPresent and never reaches the
         // swap, so the row would answer true.
         t.gl().clear(GL_COLOR_BUFFER_BIT);
         return t.context().present() != kWebGLSwapFailed;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(row.window ? makeWindowContext(0, 4, 4) : makeContext(0, 4, 4));
    LogRecord::clear();
    egl().fail(row.step, kError);
    EXPECT_FALSE(row.run(*this));
    if (row.line[0] != '\0') {
      char line[128];
      snprintf(line, sizeof line, row.line, kError);
      EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, kTag, line), 1u) << line;
    } else {
      EXPECT_EQ(context().getError(), kError);
    }
    egl().heal(row.step);
    deleteContext();
  }
}

TEST_F(WebGLContextEGLFailureTest, TeardownLogsEachFailureAndGoesOn) {
  struct Row {
    const char* name;
    EGLStep step;
    const char* line;
    bool window;
  } rows[] = {
      {"release", EGLStep::MakeCurrent, "egl make current no surface no context error: %d", false},
      {"window surface", EGLStep::DestroySurface, "egl destroy surface error: %d", true},
      {"pixel buffer", EGLStep::DestroySurface, "egl destroy pixel buffer surface error: %d", false},
      {"context", EGLStep::DestroyContext, "egl destroy context error: %d", false},
      {"terminate", EGLStep::Terminate, "egl terminate error: %d", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(row.window ? makeWindowContext(0, 4, 4) : makeContext(0, 4, 4));
    LogRecord::clear();
    egl().fail(row.step, kError);
    // Earlier rows have already added to this counter, so only the difference counts.
    const int terminates = egl().count(EGLStep::Terminate);
    deleteContext();
    char line[128];
    snprintf(line, sizeof line, row.line, kError);
    EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, kTag, line), 1u) << line;
    // A failing call is counted too, which is why the terminate row also sees one more.
    EXPECT_EQ(egl().count(EGLStep::Terminate), terminates + 1);  // the teardown went on
    // Healed only after the deletion, unlike the tables above: here the teardown itself is the
    // operation that must meet the failure.
    egl().heal(row.step);
    // Leave nothing current or initialised behind for the next row.
    EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // Released before eglTerminate, because EGL keeps a context or surface that is still current
    // alive until it is released.
    eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglTerminate(d);
  }
}

TEST_F(WebGLContextEGLFailureTest, ContextThatFailedEarlyIsDeletedWithoutEGLCalls) {
  newContext();
  egl().fail(EGLStep::GetDisplay, kError);
  EXPECT_FALSE(initWith(0));
  EXPECT_TRUE(context().destroySurface());
  EXPECT_EQ(context().present(), kWebGLNothingToPresent);
  EXPECT_EQ(context().getImpl(), nullptr);
  deleteContext();
  // With no display obtained, destroySurface(), present() and the deletion have nothing to
  // release, so both counts stay at zero.
  EXPECT_EQ(egl().count(EGLStep::MakeCurrent), 0);
  EXPECT_EQ(egl().count(EGLStep::Terminate), 0);
}
