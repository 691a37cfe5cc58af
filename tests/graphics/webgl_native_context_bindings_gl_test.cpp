// The binding state the native WebGL context keeps beside GL's, on Mesa.
#include <GLES3/gl3.h>
#include <android/log.h>
#include <gtest/gtest.h>

#include "graphics/GLCapabilities.h"
#include "support/gl/webgl_context_fixture.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;

namespace {

// Checks that what the native WebGL context remembers about bindings matches what was bound, and
// matches GL itself where the tests ask it. A test makes records through native(), drives bind and
// state calls, then reads back from getBindingState(), from the records' own fields or from GL's
// queries. The state is taken by reference and read again after later calls, so it has to be live.
// getError both checks and empties a pending error, so its place among the calls matters. glValue
// starts from -1 because a refused glGetIntegerv writes nothing, and a 0 left there could pass for
// an answer.
GLint glValue(GLenum pname) {
  GLint v = -1;
  glGetIntegerv(pname, &v);
  return v;
}

}  // namespace

// Adds nothing to the fixture: TEST_F uses the class name as the suite name, so this type only
// groups the tests.
class WebGLNativeBindingsTest : public vantri_test::WebGLNativeContextTest {};

// Reads a context on which nothing has been created or bound, so these are the starting values
// that the other tests build on.
TEST_F(WebGLNativeBindingsTest, StartsWithNothingBound) {
  const WebGLBindingState& s = native().getBindingState();
  const GLCapabilities& caps = gl_capabilities();
  EXPECT_EQ(native().getKind(), "webgl2");
  EXPECT_FALSE(native().isSwept());
  EXPECT_EQ(s.recordedError, 0u);
  // -1 means that no vertex array object is bound; 0 cannot, because it is a valid record id.
  EXPECT_EQ(s.boundVertexArray, -1);
  EXPECT_EQ(s.activeTextureUnit, 0);
  EXPECT_EQ(s.unpackAlignment, 4);
  EXPECT_EQ(s.unpackFlipY, 0);
  EXPECT_EQ(s.unpackPremultiplyAlpha, 0);
  // The tables are as long as GL's limits, so a unit or binding point that GL accepts is also an
  // index into them.
  EXPECT_EQ(s.textureBindings.size(), static_cast<size_t>(caps.maxCombinedTextureImageUnits));
  EXPECT_EQ(s.samplerBindings.size(), static_cast<size_t>(caps.maxCombinedTextureImageUnits));
  EXPECT_EQ(s.uniformBufferBindings.size(), static_cast<size_t>(caps.maxUniformBufferBindings));
  const WebGLObjectRecord* va = native().getDefaultVertexArray();
  EXPECT_EQ(va->kind, kWebGLObjectVertexArray);
  EXPECT_EQ(va->elementArrayBuffer, nullptr);
  // ASSERT, not EXPECT: with an empty table the loop below would pass without checking one
  // attribute.
  ASSERT_EQ(va->attributes.size(), static_cast<size_t>(caps.maxVertexAttribs));
  for (const WebGLVertexAttribute& a : va->attributes) {
    EXPECT_EQ(a.buffer, nullptr);
    EXPECT_EQ(a.type, static_cast<uint32_t>(GL_UNSIGNED_BYTE));
    EXPECT_EQ(a.enabled, 0);
  }
  WebGLContextLossInfo loss;
  // 7 is neither of the flag's values, so the 0 read afterwards must have been written by the
  // call.
  loss.lost = 7;
  native().getContextLossInfo(&loss);
  EXPECT_EQ(loss.lost, 0);
  EXPECT_EQ(loss.restorable, 0);
}

// Binds one record per target and expects the matching binding query to return that same record.
// Both textures sit on unit 0, which shows that a unit keeps its 2D and cube map textures apart.
TEST_F(WebGLNativeBindingsTest, BoundObjectsAreFoundByTheirQueries) {
  WebGLNativeContext& n = native();
  WebGLObjectRecord* texture = n.createTexture();
  WebGLObjectRecord* cube = n.createTexture();
  WebGLObjectRecord* buffer = n.createBuffer();
  WebGLObjectRecord* elements = n.createBuffer();
  WebGLObjectRecord* program = n.createProgram();
  WebGLObjectRecord* fb = n.createFramebuffer();
  WebGLObjectRecord* rb = n.createRenderbuffer();
  n.bindTexture(GL_TEXTURE_2D, texture);
  n.bindTexture(GL_TEXTURE_CUBE_MAP, cube);
  n.bindBuffer(GL_ARRAY_BUFFER, buffer);
  n.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
  n.useProgram(program);
  // GL_FRAMEBUFFER_BINDING has the same value as GL_DRAW_FRAMEBUFFER_BINDING, so a draw-only bind
  // is enough for the query below, while the read framebuffer stays null.
  n.bindFramebuffer(GL_DRAW_FRAMEBUFFER, fb);
  n.bindRenderbuffer(GL_RENDERBUFFER, rb);
  struct Row {
    GLenum pname;
    WebGLObjectRecord* expected;
  } rows[] = {
      {GL_TEXTURE_BINDING_2D, texture},  {GL_TEXTURE_BINDING_CUBE_MAP, cube},
      {GL_ARRAY_BUFFER_BINDING, buffer}, {GL_ELEMENT_ARRAY_BUFFER_BINDING, elements},
      {GL_CURRENT_PROGRAM, program},     {GL_FRAMEBUFFER_BINDING, fb},
      {GL_RENDERBUFFER_BINDING, rb},     {GL_TEXTURE_BINDING_3D, nullptr},
  };
  for (const Row& row : rows) {
    // 1 is neither null nor a record and is never dereferenced. The GL_TEXTURE_BINDING_3D row,
    // where nothing is bound, can therefore pass only if the call writes the null.
    WebGLObjectRecord* out = reinterpret_cast<WebGLObjectRecord*>(1);
    n.getBoundObject(row.pname, &out);
    EXPECT_EQ(out, row.expected) << std::hex << row.pname;
  }
  EXPECT_EQ(n.getBindingState().readFramebuffer, nullptr);  // DRAW_FRAMEBUFFER only
  // The create calls take no target for textures and renderbuffers; the record gets it from the
  // bind.
  EXPECT_EQ(cube->target, static_cast<uint32_t>(GL_TEXTURE_CUBE_MAP));
  EXPECT_EQ(rb->target, static_cast<uint32_t>(GL_RENDERBUFFER));
  // An unknown target records the buffer's target and changes no binding.
  n.bindBuffer(0x1234, elements);
  EXPECT_EQ(elements->target, 0x1234u);
  EXPECT_EQ(n.getBoundBuffer(GL_ARRAY_BUFFER), buffer);
  EXPECT_EQ(n.getBoundBuffer(0x1234), nullptr);
}

// The element array binding lives in the vertex array record, not in the context-wide state. Here
// `a` goes into the default vertex array and `b` into `array`, so each switch of vertex array must
// bring back its own buffer, in the record and in GL.
TEST_F(WebGLNativeBindingsTest, ElementArrayBufferBelongsToTheBoundVertexArray) {
  WebGLNativeContext& n = native();
  WebGLObjectRecord* a = n.createBuffer();
  WebGLObjectRecord* b = n.createBuffer();
  WebGLObjectRecord* array = n.createVertexArray();
  n.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, a);
  n.bindVertexArray(array);
  EXPECT_EQ(n.getBindingState().boundVertexArray, array->id);
  // The new vertex array starts without an element buffer; `a` stayed behind with the default one.
  EXPECT_EQ(n.getBoundBuffer(GL_ELEMENT_ARRAY_BUFFER), nullptr);
  n.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, b);
  EXPECT_EQ(array->elementArrayBuffer, b);
  EXPECT_EQ(glValue(GL_ELEMENT_ARRAY_BUFFER_BINDING), static_cast<GLint>(b->glName));
  n.bindVertexArray(nullptr);
  // Binding null goes back to the default vertex array, whose element buffer is still `a`.
  EXPECT_EQ(n.getBindingState().boundVertexArray, -1);
  EXPECT_EQ(n.getBoundBuffer(GL_ELEMENT_ARRAY_BUFFER), a);
  EXPECT_EQ(glValue(GL_ELEMENT_ARRAY_BUFFER_BINDING), static_cast<GLint>(a->glName));
}

// Takes the default vertex array through accepted and refused pointer calls. An accepted call
// stores the array buffer bound at that moment in the attribute, so a later bind does not change
// it; a refused call leaves the attribute as it was.
TEST_F(WebGLNativeBindingsTest, VertexAttributesAreKeptWithTheirArrayBufferAndAValidIndex) {
  WebGLNativeContext& n = native();
  // The first index past the table: with 16 attributes the valid ones are 0 to 15 and count is 16.
  const GLuint count = static_cast<GLuint>(gl_capabilities().maxVertexAttribs);
  WebGLObjectRecord* va = n.getDefaultVertexArray();
  WebGLObjectRecord* buffer = n.createBuffer();
  n.bindBuffer(GL_ARRAY_BUFFER, buffer);
  n.vertexAttribPointer(0, 3, GL_FLOAT, 0, 12, 0);
  EXPECT_EQ(va->attributes[0].buffer, buffer);
  n.bindBuffer(GL_ARRAY_BUFFER, nullptr);
  // No array buffer: an offset would be a client address, refused and not passed to GL; offset
  // 0 leaves the attribute without a buffer.
  n.vertexAttribPointer(0, 2, GL_FLOAT, 0, 8, 4);
  n.vertexAttribIPointer(0, 2, GL_INT, 8, 4);
  // One read has to empty what both refused calls recorded, since the last check of this test
  // expects no error.
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_INVALID_OPERATION));
  EXPECT_EQ(va->attributes[0].buffer, buffer);
  EXPECT_EQ(va->attributes[0].size, 3);
  GLint size = 0;
  // GL still reports the 3 of the first call, so neither refused call, both with size 2, got
  // through to it.
  glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
  EXPECT_EQ(size, 3);
  n.vertexAttribPointer(0, 4, GL_FLOAT, 0, 0, 0);
  EXPECT_EQ(va->attributes[0].buffer, nullptr);
  EXPECT_EQ(va->attributes[0].size, 4);
  n.bindBuffer(GL_ARRAY_BUFFER, buffer);
  n.vertexAttribPointer(2, 3, GL_FLOAT, 2, 12, 8);  // any non-zero byte is true
  n.vertexAttribIPointer(3, 2, GL_INT, 8, 4);
  n.enableVertexAttribArray(2);
  n.enableVertexAttribArray(count);  // outside: ignored, no GL call
  n.vertexAttribPointer(count, 1, GL_FLOAT, 0, 0, 0);
  // A reference into the record's table, so the `enabled` check after disableVertexAttribArray
  // sees the new value without another lookup.
  const WebGLVertexAttribute& a = va->attributes[2];
  EXPECT_EQ(a.buffer, buffer);
  EXPECT_EQ(a.size, 3);
  EXPECT_EQ(a.type, static_cast<uint32_t>(GL_FLOAT));
  EXPECT_EQ(a.stride, 12);
  EXPECT_EQ(a.offset, 8u);
  EXPECT_EQ(a.normalized, 1);
  EXPECT_EQ(a.enabled, 1);
  // The integer flag tells a vertexAttribIPointer attribute from one set by vertexAttribPointer.
  EXPECT_EQ(va->attributes[3].integer, 1);
  // The 2 passed as the normalized flag is kept as 1 in the record, and GL must report it as
  // GL_TRUE.
  GLint normalized = -1;
  glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
  EXPECT_EQ(normalized, GL_TRUE);
  WebGLObjectRecord* out = nullptr;
  n.getVertexAttribBuffer(2, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &out);
  EXPECT_EQ(out, buffer);
  // `out` still holds the buffer from the call before, so the null shows that an index outside the
  // table clears it.
  n.getVertexAttribBuffer(count, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &out);
  EXPECT_EQ(out, nullptr);
  // A name that does not ask for the buffer gives null, even though attribute 2 has one.
  n.getVertexAttribBuffer(2, GL_VERTEX_ATTRIB_ARRAY_SIZE, &out);
  EXPECT_EQ(out, nullptr);
  uint32_t offset = 0;
  n.getVertexAttribOffset(2, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
  EXPECT_EQ(offset, 8u);
  n.disableVertexAttribArray(2);
  EXPECT_EQ(a.enabled, 0);
  // GL answers an attribute index at or past its limit with INVALID_VALUE, so a clean read here
  // also shows that the two calls with `count` were held back.
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_NO_ERROR));
}

// Attachments are recorded in the framebuffer bound to the given target and looked up the same
// way. Binding to GL_FRAMEBUFFER sets both draw and read, so attaching through any of the three
// targets reaches `fb`.
TEST_F(WebGLNativeBindingsTest, FramebufferAttachmentsAndReadBuffer) {
  WebGLNativeContext& n = native();
  WebGLObjectRecord* fb = n.createFramebuffer();
  WebGLObjectRecord* t0 = n.createTexture();
  WebGLObjectRecord* t1 = n.createTexture();
  WebGLObjectRecord* depth = n.createRenderbuffer();
  // Nothing bound: nothing recorded, nothing found.
  n.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t0, 0);
  WebGLObjectRecord* out = reinterpret_cast<WebGLObjectRecord*>(1);
  n.getFramebufferAttachmentObject(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &out);
  EXPECT_EQ(out, nullptr);
  // A framebuffer object reads from colour attachment 0 until readBuffer says otherwise, as in GL.
  EXPECT_EQ(fb->readBufferValue, static_cast<uint32_t>(GL_COLOR_ATTACHMENT0));

  n.bindFramebuffer(GL_FRAMEBUFFER, fb);
  n.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t0, 0);
  // The colour slots must reach at least index 15. No getError follows in this test: it judges
  // what the record keeps, not whether GL accepts the attachment.
  n.framebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT15, t1, 0, 0);
  n.framebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  // The same renderbuffer goes into the depth and the stencil slot by two separate calls; one call
  // does not fill the other's slot.
  n.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  n.readBuffer(GL_COLOR_ATTACHMENT1);
  EXPECT_EQ(fb->readBufferValue, static_cast<uint32_t>(GL_COLOR_ATTACHMENT1));
  // GL accepts a read buffer that has no attachment yet, so the record and GL can agree on
  // attachment 1 although nothing was attached there.
  EXPECT_EQ(glValue(GL_READ_BUFFER), GL_COLOR_ATTACHMENT1);
  struct Row {
    GLenum target, attachment;
    WebGLObjectRecord* expected;
  } rows[] = {
      {GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, t0},        {GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT15, t1},
      {GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depth}, {GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, depth},
      {GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT2, nullptr},
  };
  for (const Row& row : rows) {
    n.getFramebufferAttachmentObject(row.target, row.attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &out);
    EXPECT_EQ(out, row.expected) << std::hex << row.attachment;
  }
  // Asking for the attachment's type instead of its name gives no record, although t0 is attached.
  n.getFramebufferAttachmentObject(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &out);
  EXPECT_EQ(out, nullptr);
}

// The record keeps a unit index, the enum minus GL_TEXTURE0, so GL_TEXTURE2 is kept as 2. An enum
// outside the units must leave both this index and GL's active unit alone.
TEST_F(WebGLNativeBindingsTest, ActiveTextureOutsideTheUnitsIsIgnored) {
  native().activeTexture(GL_TEXTURE0 + 2);
  EXPECT_EQ(native().getBindingState().activeTextureUnit, 2);
  // One value lies above the units and one below GL_TEXTURE0; in unsigned arithmetic the second
  // wraps to a huge index, so it needs refusing just as much.
  for (GLenum texture : {static_cast<GLenum>(GL_TEXTURE0 + 9999), static_cast<GLenum>(0)}) {
    native().activeTexture(texture);
    EXPECT_EQ(native().getBindingState().activeTextureUnit, 2);
    EXPECT_EQ(glValue(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + 2);
    EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_NO_ERROR));  // no GL call
  }
}

// A program record has one vertex and one fragment slot. The shader's type picks the slot and the
// first shader to arrive keeps it.
TEST_F(WebGLNativeBindingsTest, ShadersFillTheirProgramSlotOnce) {
  WebGLNativeContext& n = native();
  WebGLObjectRecord* program = n.createProgram();
  WebGLObjectRecord* vs = n.createShader(GL_VERTEX_SHADER);
  WebGLObjectRecord* vs2 = n.createShader(GL_VERTEX_SHADER);
  WebGLObjectRecord* fs = n.createShader(GL_FRAGMENT_SHADER);
  EXPECT_EQ(vs->shaderType, static_cast<uint32_t>(GL_VERTEX_SHADER));
  n.attachShader(program, fs);
  n.attachShader(program, vs);
  n.attachShader(program, vs2);  // slot taken: the record keeps vs
  EXPECT_EQ(program->vertexShader, vs);
  WebGLObjectRecord* shaders[2] = {};
  GLsizei count = -1;
  n.getAttachedShaders(program, 2, &count, shaders);
  ASSERT_EQ(count, 2);
  // The list follows the slots, vertex first, and not the order of attaching: `fs` was attached
  // before `vs`.
  EXPECT_EQ(shaders[0], vs);
  EXPECT_EQ(shaders[1], fs);
  LogRecord::clear();
  // There is room for one of two shaders: the count is cut to 1 and the overflow is logged. The
  // log was cleared just before, so the message belongs to this call.
  n.getAttachedShaders(program, 1, &count, shaders);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_web_gl",
                                  "Failed to execute 'getAttachedShaders': maximum number "
                                  "exceeded"));
  // The slot becomes empty; `vs2`, turned away earlier, does not move up into it.
  n.detachShader(program, vs);
  EXPECT_EQ(program->vertexShader, nullptr);
  EXPECT_EQ(program->fragmentShader, fs);
}

// There are two slots: one shared by both occlusion targets and one for primitives written. That
// is why these two queries can be active together.
TEST_F(WebGLNativeBindingsTest, QueriesTakeTheSlotOfTheirTarget) {
  WebGLNativeContext& n = native();
  const WebGLBindingState& s = n.getBindingState();
  WebGLObjectRecord* occlusion = n.createQuery();
  WebGLObjectRecord* primitives = n.createQuery();
  n.beginQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE, occlusion);
  n.beginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, primitives);
  EXPECT_EQ(s.activeOcclusionQuery, occlusion);
  EXPECT_EQ(s.activePrimitivesQuery, primitives);
  EXPECT_EQ(occlusion->target, static_cast<uint32_t>(GL_ANY_SAMPLES_PASSED_CONSERVATIVE));
  LogRecord::clear();
  n.endQuery(GL_ANY_SAMPLES_PASSED);  // begun with the other occlusion target
  EXPECT_EQ(s.activeOcclusionQuery, occlusion);
  // Counted rather than searched for, so that the same count of 1 after the matching ends shows
  // that they logged nothing.
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "rt_web_gl", "target query is not active"), 1u);
  // Emptied here so that the GL_NO_ERROR check at the end speaks for the two matching ends alone.
  n.getError();  // GL's answer to that end
  n.endQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE);
  n.endQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
  EXPECT_EQ(s.activeOcclusionQuery, nullptr);
  EXPECT_EQ(s.activePrimitivesQuery, nullptr);
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "rt_web_gl", "target query is not active"), 1u);
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_NO_ERROR));
}

// A begin GL refuses leaves the slots naming what GL began: INVALID_OPERATION, nothing forwarded.
TEST_F(WebGLNativeBindingsTest, ABeginGLRefusesLeavesTheSlots) {
  if (gl_capabilities().esMajorVersion < 3) GTEST_SKIP() << "no GL ES 3";
  WebGLNativeContext& n = native();
  const WebGLBindingState& s = n.getBindingState();
  WebGLObjectRecord* first = n.createQuery();
  WebGLObjectRecord* second = n.createQuery();
  WebGLObjectRecord* used = n.createQuery();
  n.beginQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE, used);  // its target is now fixed
  n.endQuery(GL_ANY_SAMPLES_PASSED_CONSERVATIVE);
  n.beginQuery(GL_ANY_SAMPLES_PASSED, first);
  // An error left over here would be taken for the answer to the first case, so the test stops
  // instead.
  ASSERT_EQ(n.getError(), static_cast<uint32_t>(GL_NO_ERROR));
  struct Case {
    const char* what;
    GLenum target;
    WebGLObjectRecord* query;
  };
  // All cases run against one state, `first` active on ANY_SAMPLES_PASSED, and a refusal must not
  // disturb the next case. In the last two rows the primitives slot is free, so the refusal has to
  // come from the query: `first` is still active, and `used` keeps its conservative target.
  const Case cases[] = {
      {"the same target busy", GL_ANY_SAMPLES_PASSED, second},
      {"the shared occlusion slot busy", GL_ANY_SAMPLES_PASSED_CONSERVATIVE, second},
      {"the query active in the other slot", GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, first},
      {"a query begun before with another target", GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, used},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(n.canBeginQuery(c.target, c.query));
    n.beginQuery(c.target, c.query);
    // This read takes the context's own recorded error; the next one gets through to GL's.
    EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_INVALID_OPERATION));
    EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_NO_ERROR));  // GL itself was not asked
    EXPECT_EQ(s.activeOcclusionQuery, first);
    EXPECT_EQ(s.activePrimitivesQuery, nullptr);
    // A refused begin must not fix the query's target. Had the conservative one of the second case
    // stuck, `second` could not begin with ANY_SAMPLES_PASSED below.
    EXPECT_EQ(second->target, 0u);
  }
  n.endQuery(GL_ANY_SAMPLES_PASSED);
  EXPECT_TRUE(n.canBeginQuery(GL_ANY_SAMPLES_PASSED, second));
  n.beginQuery(GL_ANY_SAMPLES_PASSED, second);
  EXPECT_EQ(s.activeOcclusionQuery, second);
  n.endQuery(GL_ANY_SAMPLES_PASSED);
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_NO_ERROR));
}

// bindBufferBase and bindBufferRange set the generic binding as well as the indexed slot. An index
// outside the table changes only the generic one.
TEST_F(WebGLNativeBindingsTest, IndexedBuffersAndSamplersStayInsideTheirTables) {
  // With an empty table `points - 1` would wrap around to a huge index.
  if (gl_capabilities().maxUniformBufferBindings < 1) GTEST_SKIP() << "no GL ES 3";
  WebGLNativeContext& n = native();
  const WebGLBindingState& s = n.getBindingState();
  WebGLObjectRecord* b = n.createBuffer();
  const GLuint points = static_cast<GLuint>(s.uniformBufferBindings.size());
  // The last valid binding point: with 24 points this is 23, and the `points + 5` used below is
  // 29.
  n.bindBufferRange(GL_UNIFORM_BUFFER, points - 1, b, 0, 16);
  EXPECT_EQ(s.uniformBufferBindings[points - 1], b);
  EXPECT_EQ(s.uniformBuffer, b);
  n.bindBufferBase(GL_UNIFORM_BUFFER, points + 5, nullptr);  // outside: only the generic one
  EXPECT_EQ(s.uniformBuffer, nullptr);
  EXPECT_EQ(s.uniformBufferBindings[points - 1], b);
  n.bindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, b);  // no feedback bound: generic only
  EXPECT_EQ(s.transformFeedbackBuffer, b);
  WebGLObjectRecord* sampler = n.createSampler();
  n.bindSampler(static_cast<GLuint>(s.samplerBindings.size()) + 1, sampler);
  for (WebGLObjectRecord* r : s.samplerBindings) EXPECT_EQ(r, nullptr);
  // Whatever error is pending is read and dropped; this test judges the tables.
  n.getError();
}

// Size and format calls carry no record: they write to the one bound to their target at that
// moment.
TEST_F(WebGLNativeBindingsTest, SizesAreRecordedInTheBoundObjects) {
  WebGLNativeContext& n = native();
  WebGLObjectRecord* buffer = n.createBuffer();
  n.bindBuffer(GL_ARRAY_BUFFER, buffer);
  n.bufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_DYNAMIC_DRAW);
  EXPECT_EQ(buffer->byteSize, 64u);
  EXPECT_EQ(buffer->usage, static_cast<uint32_t>(GL_DYNAMIC_DRAW));
  n.bufferData(GL_COPY_READ_BUFFER, 8, nullptr, GL_STATIC_DRAW);  // none bound: nothing kept
  EXPECT_EQ(buffer->byteSize, 64u);
  // Empties the error so that the last check covers only the calls that follow.
  n.getError();

  WebGLObjectRecord* rb = n.createRenderbuffer();
  n.bindRenderbuffer(GL_RENDERBUFFER, rb);
  n.renderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, 8, 4);
  EXPECT_EQ(rb->samples, 4);
  // Storage without multisampling must put `samples` back to 0, or the 4 from the call before
  // would linger.
  n.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 5, 3);
  EXPECT_EQ(rb->internalFormat, static_cast<uint32_t>(GL_DEPTH_COMPONENT16));
  EXPECT_EQ(rb->width, 5);
  EXPECT_EQ(rb->height, 3);
  EXPECT_EQ(rb->samples, 0);

  WebGLObjectRecord* cube = n.createTexture();
  WebGLObjectRecord* volume = n.createTexture();
  // The textures below go to unit 1, which is why the last lookup reads textureBindings[1].
  n.activeTexture(GL_TEXTURE1);
  n.bindTexture(GL_TEXTURE_CUBE_MAP, cube);
  n.bindTexture(GL_TEXTURE_3D, volume);
  // A cube face is not a binding target: the size must land in the texture bound to
  // GL_TEXTURE_CUBE_MAP.
  n.copyTexImage2D(GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 0, GL_RGBA, 0, 0, 4, 4, 0);
  EXPECT_EQ(cube->width, 4);
  EXPECT_EQ(cube->internalFormat, static_cast<uint32_t>(GL_RGBA));
  n.texImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, 2, 3, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 0);
  EXPECT_EQ(volume->width, 2);
  EXPECT_EQ(volume->height, 3);
  EXPECT_EQ(volume->internalFormat, static_cast<uint32_t>(GL_RGBA8));
  WebGLObjectRecord* immutable = n.createTexture();
  n.bindTexture(GL_TEXTURE_2D, immutable);
  n.texStorage2D(GL_TEXTURE_2D, 1, GL_R8, 7, 9);
  EXPECT_EQ(immutable->width, 7);
  EXPECT_EQ(immutable->height, 9);
  EXPECT_EQ(n.getBindingState().textureBindings[1].texture2D, immutable);
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_NO_ERROR));
}

// The WebGL-only parameters mean nothing to GL, which would answer INVALID_ENUM, so the context
// keeps them in its state. The ordinary alignments are passed on and read back from GL.
TEST_F(WebGLNativeBindingsTest, PixelStoreKeepsTheWebGLFlagsToItself) {
  WebGLNativeContext& n = native();
  const WebGLBindingState& s = n.getBindingState();
  // Any non-zero value counts as true: 5 is kept as 1.
  n.pixelStorei(kGLUnpackFlipYWebGL, 5);
  n.pixelStorei(kGLUnpackPremultiplyAlphaWebGL, 1);
  EXPECT_EQ(s.unpackFlipY, 1);
  EXPECT_EQ(s.unpackPremultiplyAlpha, 1);
  LogRecord::clear();
  // This one is neither kept nor passed on: it leaves a log line and no GL error.
  n.pixelStorei(kGLUnpackColorspaceConversionWebGL, 0);
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_web_gl",
                                  "Failed to execute 'pixelStorei': "
                                  "UNPACK_COLORSPACE_CONVERSION_WEBGL is unsupported"));
  EXPECT_EQ(n.getError(), static_cast<uint32_t>(GL_NO_ERROR));  // none reached GL
  n.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
  EXPECT_EQ(s.unpackAlignment, 1);
  EXPECT_EQ(glValue(GL_UNPACK_ALIGNMENT), 1);
  n.pixelStorei(GL_PACK_ALIGNMENT, 2);
  EXPECT_EQ(glValue(GL_PACK_ALIGNMENT), 2);
  n.pixelStorei(kGLUnpackFlipYWebGL, 0);
  EXPECT_EQ(s.unpackFlipY, 0);
}
