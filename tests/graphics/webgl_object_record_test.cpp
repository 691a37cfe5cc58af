// Records made and reused as the native context's object table does: every create starts from
// the kind's creation values, whatever the slot held before.
#include <gtest/gtest.h>

#include "graphics/GLCapabilities.h"
#include "graphics/WebGLObjectRecord.h"

TEST(WebGLObjectRecord, ReuseStartsFromCreationValues) {
  WebGLObjectRecord r;
  r.prepare(nullptr, kWebGLObjectFramebuffer, 4);
  r.glName = 9;
  r.deleteRequested = 1;
  r.attachments[WebGLObjectRecord::kDepthSlot] = &r;
  r.readBufferValue = GL_COLOR_ATTACHMENT1;
  r.width = 640;
  r.target = GL_FRAMEBUFFER;
  r.wrapper = reinterpret_cast<se::Object*>(&r);
  r.release();
  EXPECT_EQ(r.kind, kWebGLObjectFree);
  EXPECT_EQ(r.glName, 0u);

  r.prepare(nullptr, kWebGLObjectFramebuffer, 7);
  EXPECT_EQ(r.kind, kWebGLObjectFramebuffer);
  EXPECT_EQ(r.id, 7);
  EXPECT_EQ(r.glName, 0u);
  EXPECT_EQ(r.deleteRequested, 0);
  EXPECT_EQ(r.wrapper, nullptr);
  EXPECT_EQ(r.attachments[WebGLObjectRecord::kDepthSlot], nullptr);
  EXPECT_EQ(r.readBufferValue, static_cast<uint32_t>(GL_COLOR_ATTACHMENT0));
  EXPECT_EQ(r.width, 0);
  EXPECT_EQ(r.target, 0u);
}

TEST(WebGLObjectRecord, TablesAreSizedByTheProbedLimits) {
  GLCapabilities& caps = gl_capabilities();
  caps.maxVertexAttribs = 16;
  caps.maxTransformFeedbackSeparateAttribs = 4;

  WebGLObjectRecord r;
  r.prepare(nullptr, kWebGLObjectVertexArray, 0);
  ASSERT_EQ(r.attributes.size(), 16u);
  EXPECT_EQ(r.attributes[3].type, static_cast<uint32_t>(GL_UNSIGNED_BYTE));
  EXPECT_EQ(r.attributes[3].enabled, 0);
  EXPECT_EQ(r.attributes[3].buffer, nullptr);
  EXPECT_EQ(r.elementArrayBuffer, nullptr);
  EXPECT_TRUE(r.feedbackBuffers.empty());

  // The same memory as a transform feedback: its binding vector, no attribute table.
  r.release();
  r.prepare(nullptr, kWebGLObjectTransformFeedback, 0);
  EXPECT_EQ(r.feedbackBuffers.size(), 4u);
  EXPECT_TRUE(r.attributes.empty());

  r.prepare(nullptr, kWebGLObjectBuffer, 1);
  EXPECT_TRUE(r.feedbackBuffers.empty());
  EXPECT_EQ(r.byteSize, 0u);
}
