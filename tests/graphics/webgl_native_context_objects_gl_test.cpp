// The native WebGL context's object table on Mesa: ids, growth, stable records, reuse after
// the frame sweep, deletion clearing every reference, and the recorded error.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "graphics/GLCapabilities.h"
#include "support/gl/webgl_context_fixture.h"

// Checks the table of records behind the context: how ids and slots are handed out, how they are
// freed, and that no reference to a freed object stays behind. A record is freed in two ways: a
// delete call does it at once, while setting deleteRequested leaves it to sweepDeletedObjects,
// which works once until resetFrameSweep opens the next frame. Either way the record stays at its
// address with kind kWebGLObjectFree, so a test can still read it through an old pointer, but a
// later create may fill that slot with something else.
class WebGLNativeObjectsTest : public vantri_test::WebGLNativeContextTest {
 protected:
  // Buffers with ids 0..n-1, each bound once so that GL knows its name.
  std::vector<WebGLObjectRecord*> buffers(int n) {
    // The ids start at 0 only on a context that has created nothing yet, so a test has to call
    // this first.
    std::vector<WebGLObjectRecord*> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(native().createBuffer());
      native().bindBuffer(GL_ARRAY_BUFFER, out.back());
    }
    native().bindBuffer(GL_ARRAY_BUFFER, nullptr);
    return out;
  }
};

// The table is made at the first create, with 256 slots. Creating object 257 finds it full and
// doubles it to 512, so the capacity counts slots and not live objects.
TEST_F(WebGLNativeObjectsTest, IdsCountFromZeroAndTheTableDoublesWhenFull) {
  EXPECT_EQ(native().getObjectCapacity(), 0u);
  std::vector<WebGLObjectRecord*> first = buffers(256);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(first[i]->id, i);
    EXPECT_EQ(first[i]->kind, kWebGLObjectBuffer);
    EXPECT_EQ(first[i]->owner, &native());
    EXPECT_NE(first[i]->glName, 0u);
  }
  EXPECT_EQ(native().getObjectCapacity(), 256u);
  // Kinds share one run of ids: after buffers 0 to 255 the texture gets 256 and the program 257.
  WebGLObjectRecord* next = native().createTexture();
  EXPECT_EQ(next->id, 256);
  EXPECT_EQ(native().getObjectCapacity(), 512u);
  EXPECT_EQ(native().createProgram()->id, 257);
  // The records did not move when the table grew.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(native().getObject(i), first[i]);
  EXPECT_EQ(native().getObject(256), next);
  EXPECT_EQ(native().getObject(-1), nullptr);
  EXPECT_EQ(native().getObject(300), nullptr);     // never used
  EXPECT_EQ(native().getObject(100000), nullptr);  // outside the table
}

// Follows slot 10 from request to sweep to reuse, then shows with slot 20 that a second sweep in
// the same frame does nothing.
TEST_F(WebGLNativeObjectsTest, FreedIdComesBackOnlyAfterTheSweep) {
  // With all 256 slots taken, a create can only reuse a freed slot or grow the table. Getting id
  // 10 at an unchanged capacity therefore proves reuse.
  std::vector<WebGLObjectRecord*> all = buffers(256);
  WebGLObjectRecord* ten = all[10];
  // Kept aside because the sweep sets the record's glName to 0.
  const GLuint name = ten->glName;
  ASSERT_TRUE(glIsBuffer(name));
  ten->deleteRequested = 1;  // what the script's deleteBuffer does
  ten->wrapper = nullptr;
  EXPECT_TRUE(glIsBuffer(name));  // the GL object stays until the sweep
  native().sweepDeletedObjects();
  EXPECT_TRUE(native().isSwept());
  EXPECT_FALSE(glIsBuffer(name));
  EXPECT_EQ(ten->kind, kWebGLObjectFree);
  EXPECT_EQ(ten->glName, 0u);
  // A slot is not tied to a kind: a shader takes over the buffer's place. Its deleteRequested must
  // be back at 0, or the next sweep would delete the new shader.
  WebGLObjectRecord* reused = native().createShader(GL_VERTEX_SHADER);
  EXPECT_EQ(reused->id, 10);
  EXPECT_EQ(reused, ten);  // the record's memory is reused
  EXPECT_EQ(reused->kind, kWebGLObjectShader);
  EXPECT_EQ(reused->deleteRequested, 0);
  EXPECT_EQ(native().getObjectCapacity(), 256u);

  // A request in the same frame waits for the next frame's sweep.
  all[20]->deleteRequested = 1;
  // The context is still marked as swept, so this call leaves buffer 20 alone.
  native().sweepDeletedObjects();
  EXPECT_EQ(all[20]->kind, kWebGLObjectBuffer);
  EXPECT_EQ(native().createBuffer()->id, 256);  // 20 is not free yet
  // Opens the next frame. The request made on buffer 20 is still in its record, so the next sweep
  // carries it out.
  native().resetFrameSweep();
  EXPECT_FALSE(native().isSwept());
  native().sweepDeletedObjects();
  EXPECT_EQ(all[20]->kind, kWebGLObjectFree);
}

TEST_F(WebGLNativeObjectsTest, SweepDeletesEveryKindItWasAskedTo) {
  // Never marked for deletion, it shows that the sweep takes only what was asked for.
  WebGLObjectRecord* program = native().createProgram();
  // GL's glIs queries say false for buffers, textures or framebuffers that were never bound. None
  // is bound here, so for those rows the check would prove nothing and `exists` is null.
  struct Row {
    WebGLObjectRecord* record;
    std::function<bool(GLuint)> exists;  // null: no GL object to look for
  } rows[] = {
      {native().createBuffer(), nullptr},
      {native().createShader(GL_FRAGMENT_SHADER), [](GLuint n) { return glIsShader(n); }},
      {native().createTexture(), nullptr},
      {native().createTransformFeedback(), nullptr},
      {native().createProgram(), [](GLuint n) { return glIsProgram(n); }},
      {native().createFramebuffer(), nullptr},
      {native().createQuery(), [](GLuint n) { return glIsQuery(n); }},
      {native().createRenderbuffer(), nullptr},
      {native().createSampler(), [](GLuint n) { return glIsSampler(n); }},
      {native().fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), nullptr},
      {native().createVertexArray(), nullptr},
  };
  std::vector<GLuint> names;
  for (const Row& row : rows) {
    ASSERT_NE(row.record, nullptr);
    // Copied before the sweep, which clears the name in the record.
    names.push_back(row.record->glName);
    row.record->deleteRequested = 1;
  }
  native().sweepDeletedObjects();
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].record->kind, kWebGLObjectFree);
    EXPECT_EQ(rows[i].record->glName, 0u);
    if (rows[i].exists) {
      EXPECT_FALSE(rows[i].exists(names[i]));
    }
  }
  // The indexes follow the order of the rows: 3 is the transform feedback, 9 the fence and 10 the
  // vertex array. A row added before them shifts these checks. Their tables must be empty so that
  // the slot's next user inherits nothing.
  EXPECT_TRUE(rows[3].record->feedbackBuffers.empty());
  EXPECT_TRUE(rows[10].record->attributes.empty());
  EXPECT_EQ(rows[9].record->syncHandle, nullptr);
  EXPECT_EQ(program->kind, kWebGLObjectProgram);  // not asked: kept
  EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_NO_ERROR));
}

// Puts one buffer into the plain targets, an indexed uniform point, a transform feedback and two
// vertex arrays, then deletes it once and expects null in all of these places.
TEST_F(WebGLNativeObjectsTest, DeleteBufferClearsEveryBindingThatHoldsIt) {
  if (gl_capabilities().maxUniformBufferBindings < 1) GTEST_SKIP() << "no GL ES 3";
  WebGLNativeContext& n = native();
  WebGLObjectRecord* b = n.createBuffer();
  WebGLObjectRecord* feedback = n.createTransformFeedback();
  WebGLObjectRecord* other = n.createVertexArray();  // refers to b without being bound
  n.bindVertexArray(other);
  n.bindBuffer(GL_ARRAY_BUFFER, b);
  n.vertexAttribPointer(1, 4, GL_FLOAT, 0, 0, 0);
  n.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, b);
  // `other` now holds `b` as element buffer and in attribute 1 while it is unbound, so a delete
  // that looked only at current bindings would miss it.
  n.bindVertexArray(nullptr);
  // Must come before bindBufferBase: the indexed feedback buffer is kept in the bound feedback's
  // record, and with none bound only the generic binding would change.
  n.bindTransformFeedback(GL_TRANSFORM_FEEDBACK, feedback);
  for (GLenum target : {GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER, GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER,
                        GL_PIXEL_PACK_BUFFER, GL_PIXEL_UNPACK_BUFFER}) {
    n.bindBuffer(target, b);
  }
  n.bindBufferBase(GL_UNIFORM_BUFFER, 0, b);
  n.bindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, b);
  // Takes `b` from the array buffer binding made in the loop above, this time into the default
  // vertex array.
  n.vertexAttribPointer(0, 2, GL_FLOAT, 1, 8, 4);
  n.enableVertexAttribArray(0);
  const WebGLBindingState& s = n.getBindingState();
  // ASSERT, because a place that was null before the delete would make its null check afterwards
  // worthless.
  ASSERT_EQ(s.arrayBuffer, b);
  ASSERT_EQ(s.copyReadBuffer, b);
  ASSERT_EQ(n.getBoundBuffer(GL_ELEMENT_ARRAY_BUFFER), b);
  ASSERT_EQ(s.uniformBufferBindings[0], b);
  ASSERT_EQ(feedback->feedbackBuffers[0], b);
  ASSERT_EQ(n.getDefaultVertexArray()->attributes[0].buffer, b);
  EXPECT_EQ(n.getDefaultVertexArray()->attributes[0].normalized, 1);
  // The record names the target of the latest bind, which was the feedback one.
  EXPECT_EQ(b->target, static_cast<uint32_t>(GL_TRANSFORM_FEEDBACK_BUFFER));

  // Works at once, without a sweep: the record's kind is already free when checked below.
  n.deleteBuffer(b);
  for (GLenum target :
       {GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER, GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GL_PIXEL_PACK_BUFFER,
        GL_PIXEL_UNPACK_BUFFER, GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER}) {
    EXPECT_EQ(n.getBoundBuffer(target), nullptr) << std::hex << target;
  }
  EXPECT_EQ(s.uniformBufferBindings[0], nullptr);
  EXPECT_EQ(feedback->feedbackBuffers[0], nullptr);
  const WebGLVertexAttribute& a = n.getDefaultVertexArray()->attributes[0];
  // The attribute keeps its enabled flag (only enable/disableVertexAttribArray change it), in the
  // record and in GL, with no buffer: the draw checks refuse every draw until a pointer gives it
  // one.
  EXPECT_EQ(a.buffer, nullptr);
  EXPECT_EQ(a.enabled, 1);
  GLint enabled = -1;
  glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
  EXPECT_EQ(enabled, GL_TRUE);
  EXPECT_EQ(other->elementArrayBuffer, nullptr);
  EXPECT_EQ(other->attributes[1].buffer, nullptr);
  EXPECT_EQ(b->kind, kWebGLObjectFree);
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_NO_ERROR));
}

// Deletes objects that only an unbound framebuffer and a program not in use refer to, so the
// references have to be found in the records themselves.
TEST_F(WebGLNativeObjectsTest, DeletedObjectIsClearedFromRecordsThatAreNotBound) {
  WebGLNativeContext& n = native();
  WebGLObjectRecord* texture = n.createTexture();
  WebGLObjectRecord* renderbuffer = n.createRenderbuffer();
  WebGLObjectRecord* shader = n.createShader(GL_VERTEX_SHADER);
  WebGLObjectRecord* fb = n.createFramebuffer();
  WebGLObjectRecord* program = n.createProgram();
  n.bindFramebuffer(GL_FRAMEBUFFER, fb);
  n.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  // One call fills both the depth and the stencil slot, so the delete has two slots to clear.
  n.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
  n.bindFramebuffer(GL_FRAMEBUFFER, nullptr);
  n.attachShader(program, shader);
  ASSERT_EQ(fb->attachments[0], texture);
  ASSERT_EQ(fb->attachments[WebGLObjectRecord::kDepthSlot], renderbuffer);
  ASSERT_EQ(fb->attachments[WebGLObjectRecord::kStencilSlot], renderbuffer);
  ASSERT_EQ(program->vertexShader, shader);
  ASSERT_EQ(n.getBindingState().currentProgram, nullptr);

  n.deleteTexture(texture);
  n.deleteRenderbuffer(renderbuffer);
  n.deleteShader(shader);
  for (WebGLObjectRecord* slot : fb->attachments) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(program->vertexShader, nullptr);
  // The slots are reused: nothing reaches the new objects through the old references.
  WebGLObjectRecord* a = n.createTexture();
  WebGLObjectRecord* b = n.createShader(GL_FRAGMENT_SHADER);
  WebGLObjectRecord* c = n.createRenderbuffer();
  // A new record can sit at the address of a deleted one. A pointer left in a slot would then
  // equal the new object, which is what these checks would catch.
  for (WebGLObjectRecord* fresh : {a, b, c}) {
    for (WebGLObjectRecord* slot : fb->attachments) EXPECT_NE(slot, fresh);
    EXPECT_NE(program->vertexShader, fresh);
    EXPECT_NE(program->fragmentShader, fresh);
  }
}

// Binds one object of each of eight kinds, some in several places, then deletes them one at a time
// and looks at the bindings that held them.
TEST_F(WebGLNativeObjectsTest, DeleteClearsTheBindingsOfItsKind) {
  WebGLNativeContext& n = native();
  const WebGLBindingState& s = n.getBindingState();
  WebGLObjectRecord* fb = n.createFramebuffer();
  n.bindFramebuffer(GL_FRAMEBUFFER, fb);
  WebGLObjectRecord* texture = n.createTexture();
  n.activeTexture(GL_TEXTURE3);
  n.bindTexture(GL_TEXTURE_2D, texture);
  n.bindTexture(GL_TEXTURE_CUBE_MAP, texture);
  // Moves away from unit 3, so that deleteTexture has to clear a unit that is not the active one.
  n.activeTexture(GL_TEXTURE0);
  n.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, texture, 0);
  WebGLObjectRecord* rb = n.createRenderbuffer();
  n.bindRenderbuffer(GL_RENDERBUFFER, rb);
  WebGLObjectRecord* sampler = n.createSampler();
  n.bindSampler(0, sampler);
  // A second unit, so that clearing the first match alone is not enough.
  n.bindSampler(2, sampler);
  WebGLObjectRecord* query = n.createQuery();
  n.beginQuery(GL_ANY_SAMPLES_PASSED, query);
  WebGLObjectRecord* array = n.createVertexArray();
  n.bindVertexArray(array);
  WebGLObjectRecord* feedback = n.createTransformFeedback();
  n.bindTransformFeedback(GL_TRANSFORM_FEEDBACK, feedback);
  WebGLObjectRecord* program = n.createProgram();
  n.useProgram(program);

  EXPECT_EQ(s.textureBindings[3].texture2D, texture);
  n.deleteTexture(texture);
  EXPECT_EQ(s.textureBindings[3].texture2D, nullptr);
  EXPECT_EQ(s.textureBindings[3].textureCubeMap, nullptr);
  EXPECT_EQ(fb->attachments[1], nullptr);
  n.deleteRenderbuffer(rb);
  EXPECT_EQ(s.renderbuffer, nullptr);
  n.deleteSampler(sampler);
  EXPECT_EQ(s.samplerBindings[0], nullptr);
  EXPECT_EQ(s.samplerBindings[2], nullptr);
  n.endQuery(GL_ANY_SAMPLES_PASSED);
  n.beginQuery(GL_ANY_SAMPLES_PASSED, query);  // a query keeps the target it was first begun with
  // The query must be active when it is deleted; otherwise the null afterwards would be the work
  // of endQuery.
  ASSERT_EQ(s.activeOcclusionQuery, query);
  n.deleteQuery(query);
  EXPECT_EQ(s.activeOcclusionQuery, nullptr);
  n.deleteVertexArray(array);
  // Deleting the bound vertex array falls back to the default one, shown as -1.
  EXPECT_EQ(s.boundVertexArray, -1);
  n.deleteTransformFeedback(feedback);
  EXPECT_EQ(s.transformFeedback, nullptr);
  n.deleteProgram(program);
  EXPECT_EQ(s.currentProgram, nullptr);
  // Deleted last, since its attachment was checked after the texture went. It was bound through
  // GL_FRAMEBUFFER, so both the draw and the read binding must be cleared.
  n.deleteFramebuffer(fb);
  EXPECT_EQ(s.drawFramebuffer, nullptr);
  EXPECT_EQ(s.readFramebuffer, nullptr);
  // Nothing was created after the deletes, so no slot has been taken again and each record must
  // still read as free.
  for (WebGLObjectRecord* r : {fb, texture, rb, sampler, query, array, feedback, program}) {
    EXPECT_EQ(r->kind, kWebGLObjectFree);
  }
}

// A delete call checks the record's kind first. deleteBuffer on a texture must leave the record,
// its binding and the GL object alone.
TEST_F(WebGLNativeObjectsTest, DeleteOfTheWrongKindTouchesNothing) {
  WebGLObjectRecord* texture = native().createTexture();
  native().bindTexture(GL_TEXTURE_2D, texture);
  native().deleteBuffer(texture);
  EXPECT_EQ(texture->kind, kWebGLObjectTexture);
  EXPECT_EQ(native().getBindingState().textureBindings[0].texture2D, texture);
  EXPECT_TRUE(glIsTexture(texture->glName));
  // A null record is accepted; the test passes if the call simply returns.
  native().deleteBuffer(nullptr);
}

// Errors come from two places: one value recorded by the context, which a newer one overwrites,
// and GL's own. getError hands out the recorded one first and clears it, then GL's, then
// GL_NO_ERROR.
TEST_F(WebGLNativeObjectsTest, GetErrorPrefersTheRecordedError) {
  native().setError(GL_INVALID_VALUE);
  native().setError(GL_INVALID_OPERATION);  // replaces the unread one
  // Goes through getImpl(), so the error arises in GL and the recorded one stays as it was.
  native().getImpl()->enable(0xDEAD);       // GL records INVALID_ENUM
  EXPECT_EQ(native().getBindingState().recordedError, static_cast<uint32_t>(GL_INVALID_OPERATION));
  EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_INVALID_OPERATION));
  EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_INVALID_ENUM));
  EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_NO_ERROR));
}

// Links a small program and compares ids around two lookups: a missing uniform must give null
// without using up a slot.
TEST_F(WebGLNativeObjectsTest, UniformLocationTakesASlotOnlyForAUniformThatExists) {
  const char* vs = "#version 300 es\nuniform vec4 u_offset;\nvoid main() { gl_Position = u_offset; }\n";
  const char* fs = "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1); }\n";
  WebGLNativeContext& n = native();
  WebGLObjectRecord* program = n.createProgram();
  for (auto [type, source] : {std::make_pair(GL_VERTEX_SHADER, vs), std::make_pair(GL_FRAGMENT_SHADER, fs)}) {
    WebGLObjectRecord* s = n.createShader(type);
    n.getImpl()->shaderSource(s, s->glName, source);
    n.getImpl()->compileShader(s, s->glName);
    n.attachShader(program, s);
  }
  // GL knows uniform locations only after a link. u_offset is used in main, because a linker may
  // drop an unused uniform and its lookup would then fail.
  n.getImpl()->linkProgram(program, program->glName);
  // A throwaway buffer shows the latest id in use: the program has 0, the shaders 1 and 2, this
  // buffer 3, so the location must get 4.
  const int32_t before = n.createBuffer()->id;
  EXPECT_EQ(n.getUniformLocation(program, "u_missing"), nullptr);
  WebGLObjectRecord* location = n.getUniformLocation(program, "u_offset");
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(location->id, before + 1);  // the missing one consumed no id
  EXPECT_EQ(location->kind, kWebGLObjectUniformLocation);
  EXPECT_EQ(location->programId, program->id);
  // glName holds the location plus one. Location 0 is valid in GL and is stored as 1, which keeps
  // it apart from the 0 of a freed record.
  EXPECT_EQ(static_cast<GLint>(location->glName) - 1, glGetUniformLocation(program->glName, "u_offset"));
  location->deleteRequested = 1;
  // A location is no GL object of its own; the sweep just has to free its record.
  n.sweepDeletedObjects();
  EXPECT_EQ(location->kind, kWebGLObjectFree);
}
