// The draw counters of the OpenGL ES back-end: every draw call counts; draws while the default
// framebuffer is current, and colour-only clears of it, count as default-framebuffer draws.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/webgl_ogles_test_support.h"

using vantri_test::WebGLBackendTest;

namespace {

// Drives a live context through draws, clears, blits and binding changes and checks after each
// step how far two counters moved. The fixture builds the state the tests share: a current
// program, bound vertex and index buffers, and a complete offscreen framebuffer, ending with the
// default one bound. A table of steps then runs in order on that state, and two shorter tests
// check the null binding and the pixels a draw leaves.
const char* kVertex =
    "#version 300 es\n"
    "in vec2 a_position;\n"
    "void main() { gl_Position = vec4(a_position, 0.0, 1.0); }\n";
const char* kFragment =
    "#version 300 es\n"
    "precision mediump float;\n"
    "out vec4 color;\n"
    "void main() { color = vec4(0.0, 1.0, 0.0, 1.0); }\n";

}  // namespace

class WebGLDrawsTest : public WebGLBackendTest {
 protected:
  void SetUp() override {
    WebGLBackendTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // rest would run on a half-built fixture.
    if (HasFatalFailure()) return;
    WebGLObjectRecord* p = program(kVertex, kFragment);
    be().useProgram(p, 0);
    // One oversized triangle covers the viewport: its long edge is the line x + y = 2, which just
    // touches the clip-space corner (1, 1).
    const GLfloat triangle[] = {-1, -1, 3, -1, -1, 3};
    const GLushort indices[] = {0, 1, 2};
    WebGLObjectRecord* vertices = record(kWebGLObjectBuffer);
    WebGLObjectRecord* elements = record(kWebGLObjectBuffer);
    be().createBuffer(vertices);
    be().createBuffer(elements);
    be().bindBuffer(GL_ARRAY_BUFFER, vertices, 0);
    be().bufferData(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STATIC_DRAW);
    be().bindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements, 0);
    be().bufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    // The attribute captures the buffer bound to GL_ARRAY_BUFFER at this call, so the vertices
    // must be bound first. Stride 0 means tightly packed pairs of floats.
    be().vertexAttribPointer(0, 2, GL_FLOAT, 0, 0, 0);
    be().enableVertexAttribArray(0);

    fbo_ = record(kWebGLObjectFramebuffer);
    WebGLObjectRecord* colour = record(kWebGLObjectRenderbuffer);
    be().createFramebuffer(fbo_);
    be().createRenderbuffer(colour);
    be().bindRenderbuffer(GL_RENDERBUFFER, colour, 0);
    be().renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    be().bindFramebuffer(GL_FRAMEBUFFER, fbo_, 0);
    be().framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour, 0);
    ASSERT_EQ(be().checkFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // The table's first rows expect default-framebuffer counts, so the offscreen framebuffer must
    // not stay bound.
    be().bindFramebuffer(GL_FRAMEBUFFER, nullptr, 0);
    ASSERT_EQ(be().getError(), static_cast<GLenum>(GL_NO_ERROR));
    // The table adds its expected steps up from zero, so setup itself must not have counted
    // anything.
    ASSERT_EQ(be().getDrawCalls(), 0u);
    ASSERT_EQ(be().getDefaultFramebufferDrawCalls(), 0u);
  }

  WebGLObjectRecord* fbo_ = nullptr;
};

// Rows depend on their order, because bindings carry over from one to the next. Deleting the bound
// framebuffer makes GL fall back to the default one, which is why the last draw counts in both
// totals.
TEST_F(WebGLDrawsTest, CountsByFramebufferAndMask) {
  auto drawArrays = [this] { be().drawArrays(GL_TRIANGLES, 0, 3); };
  struct Row {
    const char* name;
    std::function<void()> step;
    // Counts calls, not instances: the instanced rows draw two instances and still add 1.
    uint32_t draws;         // added to getDrawCalls
    uint32_t defaultDraws;  // added to getDefaultFramebufferDrawCalls
  } rows[] = {
      {"colour clear", [this] { be().clear(GL_COLOR_BUFFER_BIT); }, 0, 1},
      {"colour and depth clear", [this] { be().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); },
       0, 0},
      {"depth clear", [this] { be().clear(GL_DEPTH_BUFFER_BIT); }, 0, 0},
      {"drawArrays", drawArrays, 1, 1},
      {"drawElements", [this] { be().drawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0); }, 1, 1},
      {"drawRangeElements",
       [this] { be().drawRangeElements(GL_TRIANGLES, 0, 2, 3, GL_UNSIGNED_SHORT, 0); }, 1, 1},
      {"drawArraysInstanced", [this] { be().drawArraysInstanced(GL_TRIANGLES, 0, 3, 2); }, 1, 1},
      {"drawElementsInstanced",
       [this] { be().drawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0, 2); }, 1, 1},
      // A colour clear of one draw buffer counts as a colour-only clear; a depth one does not.
      {"clearBufferfv",
       [this] {
         const GLfloat c[4] = {0, 0, 0, 1};
         be().clearBufferfv(GL_COLOR, 0, c);
       },
       0, 1},
      {"clearBufferfv of depth",
       [this] {
         const GLfloat d = 1;
         be().clearBufferfv(GL_DEPTH, 0, &d);
       },
       0, 0},
      // A colour blit onto the default framebuffer counts, even one GL refuses (here within one
      // framebuffer, INVALID_OPERATION): the error is the game's to read, not the counter's.
      {"blitFramebuffer",
       [this] {
         be().blitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
         // Reading the error here also clears it; otherwise it would surface in the check after
         // the loop.
         EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_INVALID_OPERATION));
       },
       0, 1},
      {"depth blit",
       [this] {
         be().blitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
         // Discards any error the blit raised, for the same reason.
         be().getError();
       },
       0, 0},
      {"bind fbo", [this] { be().bindFramebuffer(GL_FRAMEBUFFER, fbo_, 0); }, 0, 0},
      {"draw into fbo", drawArrays, 1, 0},
      {"colour clear of fbo", [this] { be().clear(GL_COLOR_BUFFER_BIT); }, 0, 0},
      {"unbind with null", [this] { be().bindFramebuffer(GL_FRAMEBUFFER, nullptr, 0); }, 0, 0},
      {"draw after unbind", drawArrays, 1, 1},
      // Draws follow the draw binding: a framebuffer bound for reading alone changes nothing.
      {"bind fbo for reading", [this] { be().bindFramebuffer(GL_READ_FRAMEBUFFER, fbo_, 0); }, 0,
       0},
      {"draw into default draw framebuffer", drawArrays, 1, 1},
      {"bind fbo for drawing", [this] { be().bindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_, 0); }, 0,
       0},
      {"draw into fbo as draw framebuffer", drawArrays, 1, 0},
      {"bind default for drawing",
       [this] { be().bindFramebuffer(GL_DRAW_FRAMEBUFFER, nullptr, 0); }, 0, 0},
      {"bind default for reading",
       [this] { be().bindFramebuffer(GL_READ_FRAMEBUFFER, nullptr, 0); }, 0, 0},
      {"draw again", drawArrays, 1, 1},
      {"bind fbo again", [this] { be().bindFramebuffer(GL_FRAMEBUFFER, fbo_, 0); }, 0, 0},
      {"delete the current fbo", [this] { be().deleteFramebuffer(fbo_, 0); }, 0, 0},
      {"draw after delete", drawArrays, 1, 1},
  };
  // Running totals, not per-row values. They end at 11 draws and 12 default draws: the second can
  // be larger because colour clears and blits add to it alone.
  uint32_t draws = 0, defaultDraws = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.step();
    draws += row.draws;
    defaultDraws += row.defaultDraws;
    EXPECT_EQ(be().getDrawCalls(), draws);
    EXPECT_EQ(be().getDefaultFramebufferDrawCalls(), defaultDraws);
  }
  EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(be().getDefaultFramebuffer(), 0u);
}

TEST_F(WebGLDrawsTest, NullFramebufferBindsTheDefaultOne) {
  be().bindFramebuffer(GL_FRAMEBUFFER, fbo_, 0);
  GLint bound = -1;
  // Asks GL itself, so the test sees the real binding and not the back-end's own record of it.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, static_cast<GLint>(fbo_->glName));
  be().bindFramebuffer(GL_FRAMEBUFFER, nullptr, 0);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  // Unbinding does not delete: the name became a framebuffer object when first bound and remains
  // one.
  EXPECT_TRUE(be().isFramebuffer(fbo_, 0));
}

// What the draws did reaches the default framebuffer: a green triangle over the whole pbuffer.
TEST_F(WebGLDrawsTest, DrawsReachThePbuffer) {
  // Red differs from the shader's green in both channels checked below, so a draw that never
  // arrived would show.
  be().clearColor(1, 0, 0, 1);
  be().clear(GL_COLOR_BUFFER_BIT);
  be().drawArrays(GL_TRIANGLES, 0, 3);
  GLubyte pixel[4] = {};
  be().readPixels(gl().width() / 2, gl().height() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[1], 255);
  // One colour clear plus one draw.
  EXPECT_EQ(be().getDefaultFramebufferDrawCalls(), 2u);
}
