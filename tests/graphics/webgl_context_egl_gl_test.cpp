// The WebGL context over EGL on Mesa: attributes and config, versions and entry points, window
// and pixel-buffer surfaces, present, make-current and the capture served at present.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/GLCapabilities.h"
#include "graphics/WebGLEntryPoints.h"
#include "support/gl/webgl_context_fixture.h"
#include "vantri/platform/log_record.h"
#include "vantri/platform/native_window.h"

using vantri::platform::LogRecord;
using vantri_test::EGLStep;

namespace {

const char kTag[] = "rt_web_gl_context_egl";

EGLint configValue(WebGLContextEGLAndroid& c, EGLint attribute) {
  // EGL leaves the value untouched when the query fails, so -1 marks a failure and cannot be
  // confused with a real size of 0.
  EGLint v = -1;
  eglGetConfigAttrib(c.getDisplay(), c.getConfig(), attribute, &v);
  return v;
}

// The value given for `attribute` in an EGL attribute list, -1 when absent.
EGLint listValue(const std::vector<EGLint>& list, EGLint attribute) {
  // Steps over name and value pairs, so a value is never taken for a name. The bound leaves out
  // the lone EGL_NONE: in a list of three entries, i = 2 fails 3 < 3. An empty list gives -1.
  for (size_t i = 0; i + 1 < list.size(); i += 2) {
    if (list[i] == attribute) return list[i + 1];
  }
  return -1;
}

// Clears the default framebuffer to `rgba` (a default-framebuffer draw).
void clearTo(WebGL_Impl& gl, float r, float g, float b, float a) {
  // The colour stays set in the context, and the clear keeps to the scissor box while the scissor
  // test is on, which the capture test uses to paint half a window.
  gl.clearColor(r, g, b, a);
  gl.clear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

class WebGLContextEGLTest : public vantri_test::WebGLContextTest {};

TEST_F(WebGLContextEGLTest, LogsTheAttributesAndTheChosenConfig) {
  const uint32_t attributes = kWebGLAttributeAlpha | kWebGLAttributeDepth | kWebGLAttributeStencil;
  ASSERT_TRUE(makeContext(attributes));
  EXPECT_EQ(context().getAttributes(), attributes);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_INFO, kTag,
                                  "WebGLContextAttributes:\nalpha:1\nantialias:0\ndepth:1\n"
                                  "stencil:1\npreserveDrawingBuffer:0"));
  WebGLContextEGLAndroid& c = context();
  char expected[512];
  // The expected text is built from the config that was really chosen, because EGL may pick one
  // with more than was asked for, such as 24 depth bits for a request of 16.
  snprintf(expected, sizeof expected,
           "EGLConfig:\nEGL_RED_SIZE:%d\nEGL_GREEN_SIZE:%d\nEGL_BLUE_SIZE:%d\nEGL_ALPHA_SIZE:%d\n"
           "EGL_DEPTH_SIZE:%d\nEGL_STENCIL_SIZE:%d\nEGL_RENDERABLE_TYPE:%d\n"
           "EGL_SAMPLE_BUFFERS:%d\nEGL_SAMPLES:%d\nEGL_SURFACE_TYPE:%d",
           configValue(c, EGL_RED_SIZE), configValue(c, EGL_GREEN_SIZE), configValue(c, EGL_BLUE_SIZE),
           configValue(c, EGL_ALPHA_SIZE), configValue(c, EGL_DEPTH_SIZE), configValue(c, EGL_STENCIL_SIZE),
           configValue(c, EGL_RENDERABLE_TYPE), configValue(c, EGL_SAMPLE_BUFFERS), configValue(c, EGL_SAMPLES),
           configValue(c, EGL_SURFACE_TYPE));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_INFO, kTag, expected)) << expected;
  EXPECT_EQ(configValue(c, EGL_ALPHA_SIZE), 8);
  // Depth and stencil sizes are minimums in an EGL request, so a larger value is a valid answer.
  EXPECT_GE(configValue(c, EGL_DEPTH_SIZE), 16);
  EXPECT_GE(configValue(c, EGL_STENCIL_SIZE), 8);
}

TEST_F(WebGLContextEGLTest, ConfigListFollowsTheAttributes) {
  struct Row {
    uint32_t attributes;
    // The values expected after their names in the request. Surface type 5 is the window and
    // pixel-buffer bits of the first row as a number; 0x405 adds EGL_SWAP_BEHAVIOR_PRESERVED_BIT
    // (0x400), without which a window surface of the config may refuse preserved swaps.
    EGLint alpha, depth, stencil, sampleBuffers, samples, surfaceType;
  } rows[] = {
      {0, 0, 0, 0, 0, 0, EGL_WINDOW_BIT | EGL_PBUFFER_BIT},
      {kWebGLAttributeAlpha, 8, 0, 0, 0, 0, 5},
      {kWebGLAttributeAntialias, 0, 0, 0, 1, 2, 5},
      {kWebGLAttributeDepth | kWebGLAttributeStencil, 0, 16, 8, 0, 0, 5},
      {kWebGLAttributePreserveDrawingBuffer, 0, 0, 0, 0, 0, 0x405},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.attributes);
    ASSERT_TRUE(makeContext(row.attributes));
    // The list the recorder kept from the latest request, so it is read after makeContext(). The
    // comparison below is by whole vector: order, zero entries and the closing EGL_NONE all
    // matter.
    const std::vector<EGLint>& list = egl().configAttributes;
    // One attribute and its value a line.
    // clang-format off
    const std::vector<EGLint> expected = {
        EGL_RED_SIZE, 8,
        EGL_GREEN_SIZE, 8,
        EGL_BLUE_SIZE, 8,
        EGL_ALPHA_SIZE, row.alpha,
        EGL_DEPTH_SIZE, row.depth,
        EGL_STENCIL_SIZE, row.stencil,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT_KHR,
        EGL_SAMPLE_BUFFERS, row.sampleBuffers,
        EGL_SAMPLES, row.samples,
        EGL_SURFACE_TYPE, row.surfaceType,
        EGL_NONE};
    // clang-format on
    EXPECT_EQ(list, expected);
    // A request for zero samples would pass with any config, so only the antialias row is checked
    // against the real one.
    if (row.samples > 0) {
      EXPECT_GE(configValue(context(), EGL_SAMPLES), row.samples);
    }
  }
}

TEST_F(WebGLContextEGLTest, EGLMinorVersionChoosesTheGLESVersionAndEntryPoints) {
  // The entry points are filled only before the process's capability probe: start from an
  // unprobed state and put the probed values back afterwards.
  const GLCapabilities saved = gl_capabilities();
  // Both tables belong to the process, not to a context, so what the rows write would otherwise
  // reach the tests that run later.
  const WebGLEntryPoints savedEntries = webgl_entry_points();
  struct Row {
    // Rows 4 and 3 pin the boundary: EGL 1.4 leads to GLES 3 and the core names, EGL 1.3 to GLES 2
    // and the OES and ANGLE names.
    EGLint minor;  // -1: what Mesa reports (1.5)
    int32_t version;
    EGLint renderable;
    // Compared as a whole vector, so the order of the lookups and the absence of further ones are
    // checked too.
    std::vector<std::string> names;
  } rows[] = {
      {-1,
       3,
       EGL_OPENGL_ES3_BIT_KHR,
       {"glGenVertexArrays", "glBindVertexArray", "glDeleteVertexArrays", "glIsVertexArray", "glVertexAttribDivisor",
        "glDrawArraysInstanced", "glDrawElementsInstanced"}},
      {4,
       3,
       EGL_OPENGL_ES3_BIT_KHR,
       {"glGenVertexArrays", "glBindVertexArray", "glDeleteVertexArrays", "glIsVertexArray", "glVertexAttribDivisor",
        "glDrawArraysInstanced", "glDrawElementsInstanced"}},
      {3,
       2,
       EGL_OPENGL_ES2_BIT,
       {"glGenVertexArraysOES", "glBindVertexArrayOES", "glDeleteVertexArraysOES", "glIsVertexArrayOES",
        "glVertexAttribDivisorANGLE", "glDrawArraysInstancedANGLE", "glDrawElementsInstancedANGLE"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.minor);
    // Clears probeDone, which the previous row left at 1. With it set, init would look nothing up
    // and procNames would stay empty.
    gl_capabilities() = GLCapabilities();
    egl().procNames.clear();
    // Set before init, which reads the EGL version and replaces the starting version 2 with the
    // row's.
    egl().reportMinorVersion(row.minor);
    WebGLContextEGLAndroid& c = newContext();
    EXPECT_EQ(c.getVersion(), 2);
    uint32_t attributes = kWebGLAttributeAlpha;
    ASSERT_TRUE(c.init(&attributes));
    EXPECT_EQ(c.getVersion(), row.version);
    EXPECT_EQ(listValue(egl().configAttributes, EGL_RENDERABLE_TYPE), row.renderable);
    EXPECT_EQ(egl().contextAttributes, (std::vector<EGLint>{EGL_CONTEXT_CLIENT_VERSION, row.version, EGL_NONE}));
    EXPECT_EQ(egl().procNames, row.names);
    ASSERT_TRUE(c.createSurface(nullptr, 8, 8));
    // GL can be queried only with a current context, so the probe is checked after createSurface()
    // and not after init.
    EXPECT_EQ(gl_capabilities().probeDone, 1);
  }
  // Once probed, a new context looks nothing up.
  egl().procNames.clear();
  egl().reportMinorVersion(-1);
  ASSERT_TRUE(makeContext(0));
  EXPECT_TRUE(egl().procNames.empty());
  deleteContext();
  gl_capabilities() = saved;
  webgl_entry_points() = savedEntries;
}

TEST_F(WebGLContextEGLTest, RepeatedInitCompletesWhatIsMissing) {
  WebGLContextEGLAndroid& c = newContext();
  uint32_t attributes = kWebGLAttributeDepth;
  egl().fail(EGLStep::CreateContext);
  EXPECT_FALSE(c.init(&attributes));
  // The steps that succeeded before the failure keep their results, and the second init builds on
  // them.
  EXPECT_NE(c.getDisplay(), EGL_NO_DISPLAY);
  EXPECT_NE(c.getConfig(), nullptr);
  egl().heal(EGLStep::CreateContext);
  EXPECT_TRUE(c.init(&attributes));
  // The second init repeats neither the display nor the config step. The context step counts 2
  // because the failed call is counted as well.
  EXPECT_EQ(egl().count(EGLStep::GetDisplay), 1);
  EXPECT_EQ(egl().count(EGLStep::ChooseConfig), 1);
  EXPECT_EQ(egl().count(EGLStep::CreateContext), 2);
  EXPECT_TRUE(c.createSurface(nullptr, 4, 4));
}

TEST_F(WebGLContextEGLTest, RobustBufferAccessIsAskedForWhereTheDisplayOffersIt) {
  // Mesa offers it: the context is made robust, as GL then reports.
  egl().offerExtensions("EGL_KHR_a EGL_EXT_create_context_robustness EGL_KHR_b");
  // The name stands between two others, so it has to be found in the middle of the list and not
  // just at either end.
  ASSERT_TRUE(makeContext(0));
  // The robustness pair goes after the version and before EGL_NONE, as EGL stops reading at the
  // terminator.
  EXPECT_EQ(egl().contextAttributes, (std::vector<EGLint>{EGL_CONTEXT_CLIENT_VERSION, context().getVersion(),
                                                          EGL_CONTEXT_OPENGL_ROBUST_ACCESS_EXT, EGL_TRUE, EGL_NONE}));
  // glGetIntegerv below is called directly on GL and needs this context to be current, which
  // createSurface() sees to.
  ASSERT_TRUE(context().createSurface(nullptr, 4, 4));
  GLint robust = 0;
  glGetIntegerv(0x90F3, &robust);  // CONTEXT_ROBUST_ACCESS_EXT
  EXPECT_EQ(robust, GL_TRUE);
  // One call means the list with the robustness pair was accepted at the first try, with no second
  // attempt.
  EXPECT_EQ(egl().count(EGLStep::CreateContext), 1);
  deleteContext();
  // A name that only starts like it is not it; and a display that refuses the attribute gets the
  // plain list.
  for (const char* list : {"EGL_EXT_create_context_robustness_x", ""}) {
    SCOPED_TRACE(list);
    // The first list contains the wanted name as a prefix of a longer one. A plain substring
    // search would accept it; comparing whole names separated by spaces does not.
    egl().offerExtensions(list);
    ASSERT_TRUE(makeContext(0));
    // The pair is left out altogether rather than passed as EGL_FALSE, since a display without the
    // extension does not know the attribute.
    EXPECT_EQ(egl().contextAttributes, (std::vector<EGLint>{EGL_CONTEXT_CLIENT_VERSION, context().getVersion(), EGL_NONE}));
    deleteContext();
  }
}

TEST_F(WebGLContextEGLTest, WindowBecomesASurfaceOfItsSizeAndPixelBufferOtherwise) {
  ASSERT_TRUE(makeContext(kWebGLAttributeAlpha, 24, 10));
  WebGLContextEGLAndroid& c = context();
  EXPECT_EQ(c.getWindowSurface(), EGL_NO_SURFACE);
  ASSERT_NE(c.getPbufferSurface(), EGL_NO_SURFACE);
  EXPECT_EQ(surfaceSize(c.getPbufferSurface(), EGL_WIDTH), 24);
  EXPECT_EQ(surfaceSize(c.getPbufferSurface(), EGL_HEIGHT), 10);
  // Kept to show below that the back-end made with the first surface outlives that surface.
  WebGL_Impl* backend = c.getImpl();
  ASSERT_NE(backend, nullptr);

  ANativeWindow* w = window(40, 30);
  ASSERT_TRUE(c.destroySurface());
  EXPECT_EQ(c.getPbufferSurface(), EGL_NO_SURFACE);
  ASSERT_TRUE(c.createSurface(w, 1, 1));  // the window's size counts, not the arguments
  EXPECT_EQ(c.getPbufferSurface(), EGL_NO_SURFACE);
  ASSERT_NE(c.getWindowSurface(), EGL_NO_SURFACE);
  EXPECT_EQ(surfaceSize(c.getWindowSurface(), EGL_WIDTH), 40);
  EXPECT_EQ(surfaceSize(c.getWindowSurface(), EGL_HEIGHT), 30);
  // createSurface() also makes the new surface current, so drawing can start without a separate
  // makeCurrent().
  EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), c.getWindowSurface());
  EXPECT_EQ(c.getImpl(), backend);                                  // later surfaces keep the back-end
  EXPECT_EQ(vantri::platform::NativeWindow::referenceCount(w), 1);  // no reference kept

  // A surface still kept when another is created is given up first.
  ASSERT_TRUE(c.createSurface(nullptr, 6, 6));
  EXPECT_EQ(c.getWindowSurface(), EGL_NO_SURFACE);
  EXPECT_EQ(surfaceSize(c.getPbufferSurface(), EGL_WIDTH), 6);
  ASSERT_TRUE(c.destroySurface());
  EXPECT_TRUE(c.destroySurface());  // nothing left: still true
}

TEST_F(WebGLContextEGLTest, PreserveDrawingBufferIsAskedOnlyOfAWindowSurface) {
  ASSERT_TRUE(makeContext(kWebGLAttributePreserveDrawingBuffer));
  EXPECT_TRUE(egl().surfaceAttribs.empty());
  clearTo(gl(), 1, 0, 0, 1);
  EXPECT_EQ(context().present(), kWebGLPresented);  // the pixel buffer works
  ASSERT_TRUE(context().destroySurface());
  ASSERT_TRUE(context().createSurface(window(8, 8), 8, 8));
  // Whole-vector equality: one attribute was set, once, and for the window surface alone, as the
  // list was still empty with the pixel buffer.
  EXPECT_EQ(egl().surfaceAttribs, (std::vector<std::pair<EGLint, EGLint>>{{EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED}}));
}

TEST_F(WebGLContextEGLTest, WindowPresentsOnlyAfterNewDefaultFramebufferDrawing) {
  ASSERT_TRUE(makeWindowContext(kWebGLAttributeAlpha, 16, 16));
  WebGLContextEGLAndroid& c = context();
  EXPECT_EQ(c.present(), kWebGLNothingToPresent);
  clearTo(gl(), 0, 0, 1, 1);
  EXPECT_EQ(c.present(), kWebGLPresented);
  EXPECT_EQ(egl().count(EGLStep::SwapBuffers), 1);
  // A successful swap stores the back-end's count of default-framebuffer draws. The next present()
  // compares the two and has nothing to do until the count has moved on.
  EXPECT_EQ(c.getPresentedDrawCount(), gl().getDefaultFramebufferDrawCalls());
  // Two frames without drawing: no swap.
  EXPECT_EQ(c.present(), kWebGLNothingToPresent);
  EXPECT_EQ(c.present(), kWebGLNothingToPresent);
  EXPECT_EQ(egl().count(EGLStep::SwapBuffers), 1);
  // Drawing only into a framebuffer object: nothing new on the screen.
  WebGLObjectRecord fbo;
  fbo.prepare(nullptr, kWebGLObjectFramebuffer, 0);
  gl().createFramebuffer(&fbo);
  gl().bindFramebuffer(GL_FRAMEBUFFER, &fbo, 0);
  // This clear goes to the bound framebuffer object, so the count of default-framebuffer draws
  // stays where it was.
  gl().clear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(c.present(), kWebGLNothingToPresent);
  // Back to the default framebuffer, so that the clearTo() below counts as drawing on the screen.
  gl().bindFramebuffer(GL_FRAMEBUFFER, nullptr, 0);
  gl().deleteFramebuffer(&fbo, 0);
  // A failed swap records nothing, so the next frame tries again.
  clearTo(gl(), 0, 1, 0, 1);
  egl().fail(EGLStep::SwapBuffers, EGL_BAD_SURFACE);
  EXPECT_EQ(c.present(), kWebGLSwapFailed);
  EXPECT_EQ(c.getError(), EGL_BAD_SURFACE);
  egl().heal(EGLStep::SwapBuffers);
  EXPECT_EQ(c.present(), kWebGLPresented);
  // Three calls: the first present, the one that failed, and its retry. The retry swaps without
  // new drawing because the failed call did not store the draw count.
  EXPECT_EQ(egl().count(EGLStep::SwapBuffers), 3);
}

TEST_F(WebGLContextEGLTest, PixelBufferFlushesEveryFrameAfterDrawingAndNeverSwaps) {
  ASSERT_TRUE(makeContext(0));
  EXPECT_EQ(context().present(), kWebGLNothingToPresent);
  clearTo(gl(), 1, 1, 1, 1);
  EXPECT_EQ(context().present(), kWebGLPresented);
  EXPECT_EQ(context().present(), kWebGLPresented);
  // Only a swap stores the count, so for a pixel buffer it stays 0 and behind the back-end's. That
  // is why the second present() above answers kWebGLPresented again without new drawing.
  EXPECT_EQ(context().getPresentedDrawCount(), 0u);
  EXPECT_EQ(egl().count(EGLStep::SwapBuffers), 0);
}

TEST_F(WebGLContextEGLTest, MakeCurrentCallsEGLOnlyWhenAnotherContextIsCurrent) {
  ASSERT_TRUE(makeContext(0));
  // Creating the surface has already made calls of this kind, so the checks are relative to this
  // count.
  const int before = egl().count(EGLStep::MakeCurrent);
  EXPECT_TRUE(context().makeCurrent());
  EXPECT_EQ(egl().count(EGLStep::MakeCurrent), before);
  // Called directly and not through the recorder, so the one extra call counted below is
  // makeCurrent()'s own.
  eglMakeCurrent(context().getDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  EXPECT_TRUE(context().makeCurrent());
  EXPECT_EQ(egl().count(EGLStep::MakeCurrent), before + 1);
  EXPECT_EQ(eglGetCurrentContext(), context().getContext());
}

TEST_F(WebGLContextEGLTest, CaptureHandsOverBottomUpRowsAtPresent) {
  ASSERT_TRUE(makeWindowContext(kWebGLAttributeAlpha, 8, 6));
  // Red everywhere, then green over the top half (rows 3..5 as GL counts them).
  clearTo(gl(), 1, 0, 0, 1);
  gl().enable(GL_SCISSOR_TEST);
  gl().scissor(0, 3, 8, 3);
  clearTo(gl(), 0, 1, 0, 1);
  gl().disable(GL_SCISSOR_TEST);

  struct Capture {
    int calls = 0;
    void* argument = nullptr;
    BitmapInfo info{};
    std::vector<unsigned char> pixels;
    bool null = false;
  } first, second;
  auto keep = [](Capture* into) {
    // The callback holds a plain pointer, so the Capture must live until the request has been
    // served by present().
    return [into](void* argument, BitmapInfo& info, unsigned char* pixels) {
      ++into->calls;
      into->argument = argument;
      into->info = info;
      into->null = pixels == nullptr;
      // The rows are copied out, so the checks do not depend on the pointer after the callback
      // returns. Without pixels the earlier bytes stay, which is why null is kept separately.
      if (pixels) into->pixels.assign(pixels, pixels + info.height * info.stride);
    };
  };
  // Needs 37 bits, so an argument cut to 32 bits on its way would show. The expectation casts
  // through uintptr_t to match the pointer size of the build.
  const uint64_t argument = 0x123456789aULL;
  // Covers columns 2 to 5 and rows 1 to 4, counted from the bottom, so it spans the edge between
  // red and green at row 3.
  EXPECT_TRUE(context().requestCapture(2, 1, 4, 4, argument, keep(&first)));
  EXPECT_TRUE(context().requestCapture(0, 0, 8, 6, 7, keep(&second)));  // waits behind the first
  EXPECT_TRUE(context().hasPendingCapture());
  EXPECT_EQ(context().present(), kWebGLPresented);
  // A single present() serves the whole queue, not one request a frame.
  EXPECT_FALSE(context().hasPendingCapture());
  ASSERT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(second.argument, reinterpret_cast<void*>(7));
  EXPECT_EQ(second.pixels.size(), 8u * 6 * 4);
  EXPECT_EQ(first.argument, reinterpret_cast<void*>(static_cast<uintptr_t>(argument)));
  EXPECT_EQ(first.info.premultiplied, 0);
  EXPECT_EQ(first.info.format, static_cast<uint32_t>(PixelFormat::RGBA8888));
  EXPECT_EQ(first.info.width, 4u);
  EXPECT_EQ(first.info.height, 4u);
  EXPECT_EQ(first.info.offset, 0u);
  // Four pixels of four bytes make 16 bytes a row with no padding, and topDown 0 says that the
  // first row is the lowest.
  EXPECT_EQ(first.info.stride, 16u);
  EXPECT_EQ(first.info.topDown, 0u);
  ASSERT_FALSE(first.null);
  // Rows 1 and 2 of the window (the first two in the buffer) are red, rows 3 and 4 green.
  for (int row = 0; row < 4; ++row) {
    for (int x = 0; x < 4; ++x) {
      const unsigned char* p = &first.pixels[row * 16 + x * 4];
      // Buffer row r is window row r + 1, because the rectangle starts at y = 1. Row 1 is window
      // row 2, still red; row 2 is window row 3, the first green one.
      const bool green = row >= 2;
      EXPECT_EQ(p[0], green ? 0 : 255) << row << "," << x;
      EXPECT_EQ(p[1], green ? 255 : 0) << row << "," << x;
      EXPECT_EQ(p[2], 0);
      EXPECT_EQ(p[3], 255);
    }
  }
  GLint alignment = 0;
  gl().getIntegerv(GL_PACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 4);  // put back

  // Served at the next present even when nothing new was drawn.
  context().requestCapture(0, 0, 8, 6, 7, keep(&second));
  EXPECT_EQ(context().present(), kWebGLNothingToPresent);
  // One call came from the first present(), so 2 means that this request was served once.
  EXPECT_EQ(second.calls, 2);
  EXPECT_EQ(second.pixels.size(), 8u * 6 * 4);

  // Beyond the pending limit a request is refused at once, and its callback never runs; the
  // ones taken are all served.
  Capture many;
  for (size_t i = 0; i < WebGLContext::kMaxPendingCaptures; ++i) {
    EXPECT_TRUE(context().requestCapture(0, 0, 1, 1, i, keep(&many)));
  }
  // The queue is full after kMaxPendingCaptures requests. The argument 99 would show up in the
  // last check if this one were served.
  EXPECT_FALSE(context().requestCapture(0, 0, 1, 1, 99, keep(&many)));
  context().present();
  EXPECT_EQ(many.calls, static_cast<int>(WebGLContext::kMaxPendingCaptures));
  // The arguments run from 0, and the last one seen is the last one accepted, so requests are
  // served in the order they were made.
  EXPECT_EQ(many.argument, reinterpret_cast<void*>(WebGLContext::kMaxPendingCaptures - 1));
}

TEST_F(WebGLContextEGLTest, CaptureThatCannotBeReadGetsNoPixels) {
  ASSERT_TRUE(makeContext(kWebGLAttributeAlpha));
  int calls = 0;
  bool null = false;
  auto cb = [&](void*, BitmapInfo&, unsigned char* pixels) {
    ++calls;
    null = pixels == nullptr;
  };
  // The capture is of the screen: a framebuffer the game left bound, which GL could not read
  // (incomplete), and a pixel-pack buffer are set aside for it and bound again afterwards.
  WebGLObjectRecord fbo, pack;
  fbo.prepare(nullptr, kWebGLObjectFramebuffer, 0);
  pack.prepare(nullptr, kWebGLObjectBuffer, 1);
  gl().createFramebuffer(&fbo);
  gl().createBuffer(&pack);
  gl().bindFramebuffer(GL_FRAMEBUFFER, &fbo, 0);
  // With a pack buffer bound, glReadPixels writes into that buffer and takes the pointer as an
  // offset, so the callback's memory would get nothing.
  gl().bindBuffer(GL_PIXEL_PACK_BUFFER, &pack, 0);
  context().requestCapture(0, 0, 2, 2, 0, cb);
  context().present();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(null);
  GLint readBinding = 0, drawBinding = 0, packBinding = 0;
  gl().getIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
  // Binding GL_FRAMEBUFFER sets the read and the draw binding together, so both have to be checked
  // after the capture.
  gl().getIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
  gl().getIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBinding);
  EXPECT_EQ(static_cast<GLuint>(readBinding), fbo.glName);
  EXPECT_EQ(static_cast<GLuint>(drawBinding), fbo.glName);
  EXPECT_EQ(static_cast<GLuint>(packBinding), pack.glName);
  // The capture must leave no error behind, or the game's next getError() would report a failure
  // it did not cause.
  EXPECT_EQ(gl().getError(), static_cast<GLenum>(GL_NO_ERROR));
  gl().bindBuffer(GL_PIXEL_PACK_BUFFER, nullptr, 0);
  gl().bindFramebuffer(GL_FRAMEBUFFER, nullptr, 0);
  gl().deleteBuffer(&pack, 0);
  gl().deleteFramebuffer(&fbo, 0);
  // A rectangle beyond GL's sizes is not read at all.
  context().requestCapture(0, 0, 0x80000000u, 0x80000000u, 0, cb);
  context().present();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(null);
  // No back-end yet: the request is answered without pixels.
  WebGLContextEGLAndroid& bare = newContext();
  bare.requestCapture(0, 0, 1, 1, 0, cb);
  EXPECT_EQ(bare.present(), kWebGLNothingToPresent);
  // The callback still runs, with null pixels, so a requester is not left waiting for an answer.
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(null);
  EXPECT_FALSE(bare.hasPendingCapture());
}

TEST_F(WebGLContextEGLTest, FactoryMakesAnEmptyVersionTwoContextOnTheInstalledCalls) {
  std::unique_ptr<WebGLContext> c(createWebGLContextEGLAndroid());
  EXPECT_EQ(c->getVersion(), 2);
  EXPECT_EQ(c->getImpl(), nullptr);
  uint32_t attributes = kWebGLAttributeAlpha;
  ASSERT_TRUE(c->init(&attributes));
  ASSERT_TRUE(c->createSurface(nullptr, 4, 4));
  EXPECT_NE(c->getImpl(), nullptr);
  EXPECT_EQ(egl().count(EGLStep::GetDisplay), 1);  // through the recorder's installed table
  // The first context is deleted while the recorder's table is still installed, and only then are
  // the calls replaced.
  c.reset();
  // Installing null selects the platform's own table, as the address comparison shows.
  webgl_egl_calls_install(nullptr);
  EXPECT_EQ(&webgl_egl_calls(), &webgl_egl_platform_calls());
  c.reset(createWebGLContextEGLAndroid());
  ASSERT_TRUE(c->init(&attributes));
  // Still 1 although another init succeeded, so the second context did not go through the
  // recorder.
  EXPECT_EQ(egl().count(EGLStep::GetDisplay), 1);  // the platform's own calls
}
