// Object arguments of the OpenGL ES back-end: resolution, the kind check with its message and
// failure values, create and delete, sync records and vertex arrays.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graphics/WebGLObjectRecord.h"
#include "graphics/webgl_ogles_test_support.h"

using vantri_test::WebGLBackendTest;

namespace {

// Runs the back-end's object operations against a live GL context and compares the record, GL's
// own state and the log. Records come from the fixture's record(), which makes them with GL name
// 0, and a create call fills the name in. Most tests then pass the record with a name argument of
// 0, so the back-end has to take the name from the record and check its kind. Wrong kinds are
// expected to leave GL as it was and to add exactly one log line, while sync records carry a
// handle and follow rules of their own.
const char* kVertex =
    "#version 300 es\n"
    "in vec4 a_position;\n"
    "uniform Block { vec4 u_offset; };\n"
    "void main() { gl_Position = a_position + u_offset; }\n";
// With a single output and no layout qualifier, color gets fragment location 0, which
// QueriesAndLogsThroughRecords relies on.
const char* kFragment =
    "#version 300 es\n"
    "precision mediump float;\n"
    "uniform vec4 u_color;\n"
    "out vec4 color;\n"
    "void main() { color = u_color; }\n";

// Starts from -1 so that a query GL rejects, which leaves v alone, cannot pass for the unbound
// value 0.
GLint bound(GLenum pname) {
  GLint v = -1;
  glGetIntegerv(pname, &v);
  return v;
}

}  // namespace

class WebGLObjectsTest : public WebGLBackendTest {};

TEST_F(WebGLObjectsTest, CreateFillsTheNameAndDeleteFreesTheRecord) {
  // One row for each kind: how to make the object, how to delete it, and the GL query that tells
  // whether a name belongs to a live object of that kind.
  struct Row {
    uint8_t kind;
    std::function<void(WebGL_OGLES&, WebGLObjectRecord*)> create, destroy;
    std::function<bool(GLuint)> exists;
  } rows[] = {
      {kWebGLObjectBuffer,
       [](WebGL_OGLES& b, WebGLObjectRecord* r) {
         b.createBuffer(r);
         // GL's glIsBuffer answers true for a generated name only after its first bind, so the row
         // binds before the loop asks. The texture, framebuffer, renderbuffer, transform feedback
         // and vertex array rows bind for the same reason.
         b.bindBuffer(GL_ARRAY_BUFFER, r, 0);
       },
       [](WebGL_OGLES& b, WebGLObjectRecord* r) { b.deleteBuffer(r, 0); },
       [](GLuint n) { return glIsBuffer(n) != 0; }},
      {kWebGLObjectTexture,
       [](WebGL_OGLES& b, WebGLObjectRecord* r) {
         b.createTexture(r);
         b.bindTexture(GL_TEXTURE_2D, r, 0);
       },
       [](WebGL_OGLES& b, WebGLObjectRecord* r) { b.deleteTexture(r, 0); },
       [](GLuint n) { return glIsTexture(n) != 0; }},
      {kWebGLObjectFramebuffer,
       [](WebGL_OGLES& b, WebGLObjectRecord* r) {
         b.createFramebuffer(r);
         b.bindFramebuffer(GL_FRAMEBUFFER, r, 0);
       },
       [](WebGL_OGLES& b, WebGLObjectRecord* r) { b.deleteFramebuffer(r, 0); },
       [](GLuint n) { return glIsFramebuffer(n) != 0; }},
      {kWebGLObjectRenderbuffer,
       [](WebGL_OGLES& b, WebGLObjectRecord* r) {
         b.createRenderbuffer(r);
         b.bindRenderbuffer(GL_RENDERBUFFER, r, 0);
       },
       [](WebGL_OGLES& b, WebGLObjectRecord* r) { b.deleteRenderbuffer(r, 0); },
       [](GLuint n) { return glIsRenderbuffer(n) != 0; }},
      {kWebGLObjectSampler, [](WebGL_OGLES& b, WebGLObjectRecord* r) { b.createSampler(r); },
       [](WebGL_OGLES& b, WebGLObjectRecord* r) { b.deleteSampler(r, 0); },
       [](GLuint n) { return glIsSampler(n) != 0; }},
      {kWebGLObjectQuery,
       [](WebGL_OGLES& b, WebGLObjectRecord* r) {
         b.createQuery(r);
         // A query name becomes a query object at its first begin. Ending it at once keeps the
         // later deletion from hitting an active query.
         b.beginQuery(GL_ANY_SAMPLES_PASSED, r, 0);
         b.endQuery(GL_ANY_SAMPLES_PASSED);
       },
       [](WebGL_OGLES& b, WebGLObjectRecord* r) { b.deleteQuery(r, 0); },
       [](GLuint n) { return glIsQuery(n) != 0; }},
      {kWebGLObjectTransformFeedback,
       [](WebGL_OGLES& b, WebGLObjectRecord* r) {
         b.createTransformFeedback(r);
         b.bindTransformFeedback(GL_TRANSFORM_FEEDBACK, r, 0);
       },
       [](WebGL_OGLES& b, WebGLObjectRecord* r) {
         // The default transform feedback object goes back in first, so the deleted one is no
         // longer bound. The buffer, texture, framebuffer, renderbuffer and vertex array rows skip
         // this step, since GL resets their binding to 0 when a bound object is deleted.
         b.bindTransformFeedback(GL_TRANSFORM_FEEDBACK, nullptr, 0);
         b.deleteTransformFeedback(r, 0);
       },
       [](GLuint n) { return glIsTransformFeedback(n) != 0; }},
      {kWebGLObjectVertexArray,
       [](WebGL_OGLES& b, WebGLObjectRecord* r) {
         b.createVertexArrayObject(r);
         b.bindVertexArrayObject(r, 0);
       },
       [](WebGL_OGLES& b, WebGLObjectRecord* r) { b.deleteVertexArrayObject(r, 0); },
       [](GLuint n) { return glIsVertexArray(n) != 0; }},
      {kWebGLObjectProgram, [](WebGL_OGLES& b, WebGLObjectRecord* r) { b.createProgram(r); },
       [](WebGL_OGLES& b, WebGLObjectRecord* r) { b.deleteProgram(r, 0); },
       [](GLuint n) { return glIsProgram(n) != 0; }},
      {kWebGLObjectShader,
       [](WebGL_OGLES& b, WebGLObjectRecord* r) { b.createShader(GL_VERTEX_SHADER, r); },
       [](WebGL_OGLES& b, WebGLObjectRecord* r) { b.deleteShader(r, 0); },
       [](GLuint n) { return glIsShader(n) != 0; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << int(row.kind));
    WebGLObjectRecord* r = record(row.kind);
    row.create(be(), r);
    ASSERT_NE(r->glName, 0u);
    // The name is copied because deletion sets the record's glName to 0, and the last check still
    // has to ask GL about the old name.
    const GLuint name = r->glName;
    EXPECT_TRUE(row.exists(name));
    row.destroy(be(), r);
    EXPECT_EQ(r->glName, 0u);
    EXPECT_EQ(r->kind, kWebGLObjectFree);
    // The name is gone at once because nothing holds on to the object. A program in use or a
    // shader still attached would live on in GL after its deletion, and its row would fail here.
    EXPECT_FALSE(row.exists(name));
  }
  EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(backendLines(), 0u);
}

TEST_F(WebGLObjectsTest, NamesAndRecordsResolve) {
  WebGLObjectRecord* buffer = record(kWebGLObjectBuffer);
  WebGLObjectRecord* texture = record(kWebGLObjectTexture);
  be().createBuffer(buffer);
  be().createTexture(texture);

  // A record alone gives its name.
  be().bindBuffer(GL_ARRAY_BUFFER, buffer, 0);
  EXPECT_EQ(bound(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(buffer->glName));
  // Neither record nor name unbinds.
  be().bindBuffer(GL_ARRAY_BUFFER, nullptr, 0);
  EXPECT_EQ(bound(GL_ARRAY_BUFFER_BINDING), 0);
  // A non-zero name goes to GL as it is, whatever the record's kind.
  be().bindBuffer(GL_ARRAY_BUFFER, texture, buffer->glName);
  EXPECT_EQ(bound(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(buffer->glName));
  // The texture record handed to bindBuffer left no line either: the kind matters only when the
  // name has to come from the record.
  EXPECT_EQ(backendLines(), 0u);
}

// A record of the wrong kind: one message naming the operation, no GL call, the failure value.
TEST_F(WebGLObjectsTest, KindMismatchFailsTheOperation) {
  // The qualifier is needed: the new variable hides the fixture's program() from its own
  // declaration onwards.
  WebGLObjectRecord* program = this->program(kVertex, kFragment);
  WebGLObjectRecord* buffer = record(kWebGLObjectBuffer);
  WebGLObjectRecord* texture = record(kWebGLObjectTexture);
  be().createBuffer(buffer);
  be().createTexture(texture);
  // The two bindings, the current program and the red colour set up here are the state that the
  // rows later find unchanged. Binding the texture also makes glIsTexture true for the
  // deleteBuffer row.
  be().bindBuffer(GL_ARRAY_BUFFER, buffer, 0);
  be().bindTexture(GL_TEXTURE_2D, texture, 0);
  WebGLObjectRecord* wrong = texture;  // a live record of another kind than any row expects
  // Back-end locations are GL's plus one, so 0 means that the uniform was not found.
  GLuint location = be().getUniformLocation(program, 0, "u_color");
  ASSERT_NE(location, 0u);
  const GLfloat red[4] = {1, 0, 0, 1};
  be().useProgram(program, 0);
  be().uniform4fv(nullptr, location, 4, red);

  // The operation string must match the name in the logged message, as invalidObjectLines() builds
  // the expected text from it. The call holds its own check of the failure value where the
  // operation returns one, and unchanged looks at GL afterwards.
  struct Row {
    const char* operation;
    std::function<void()> call;
    std::function<void()> unchanged;
  } rows[] = {
      {"bindBuffer", [&] { be().bindBuffer(GL_ARRAY_BUFFER, wrong, 0); },
       [&] { EXPECT_EQ(bound(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(buffer->glName)); }},
      {"getAttribLocation", [&] { EXPECT_EQ(be().getAttribLocation(wrong, 0, "a_position"), -1); },
       [] {}},
      {"getFragDataLocation", [&] { EXPECT_EQ(be().getFragDataLocation(wrong, 0, "color"), -1); },
       [] {}},
      {"getUniformLocation", [&] { EXPECT_EQ(be().getUniformLocation(wrong, 0, "u_color"), 0u); },
       [] {}},
      {"getUniformBlockIndex", [&] { EXPECT_EQ(be().getUniformBlockIndex(wrong, 0, "Block"), 0u); },
       [] {}},
      {"checkUniformLocation",
       [&] { EXPECT_FALSE(be().checkUniformLocation(wrong, 0, nullptr, location, "u_color", 1)); },
       [] {}},
      {"isProgram", [&] { EXPECT_FALSE(be().isProgram(wrong, 0)); }, [] {}},
      {"isBuffer", [&] { EXPECT_FALSE(be().isBuffer(wrong, 0)); }, [] {}},
      {"useProgram", [&] { be().useProgram(wrong, 0); },
       [&] { EXPECT_EQ(bound(GL_CURRENT_PROGRAM), static_cast<GLint>(program->glName)); }},
      {"deleteBuffer", [&] { be().deleteBuffer(wrong, 0); },
       [&] {
         // Neither side of the failed deletion may move: the record keeps its kind and GL keeps
         // the texture.
         EXPECT_EQ(wrong->kind, kWebGLObjectTexture);
         EXPECT_TRUE(glIsTexture(wrong->glName));
       }},
      // The second pair is checked after the first.
      {"detachShader",
       [&] {
         WebGLObjectRecord* shaderLike = record(kWebGLObjectBuffer);
         // A non-zero name leaves the kind as the thing that is wrong with this record. The
         // program in front of it is valid, so the failure has to come from the second pair.
         shaderLike->glName = 1;
         be().detachShader(program, 0, shaderLike, 0);
       },
       [&] {
         GLint attached = 0;
         glGetProgramiv(program->glName, GL_ATTACHED_SHADERS, &attached);
         // The fixture's program() attached a vertex and a fragment shader and never detached
         // them, hence 2.
         EXPECT_EQ(attached, 2);
       }},
      {"uniform4fv",
       [&] {
         const GLfloat green[4] = {0, 1, 0, 1};
         WebGLObjectRecord* locationLike = record(kWebGLObjectProgram);
         // The record holds a location that would work, but its kind is program, so the upload
         // must be dropped.
         locationLike->glName = location;
         be().uniform4fv(locationLike, 0, 4, green);
       },
       [&] {
         GLfloat v[4] = {};
         // Raw GL needs its own location, one below the back-end's: a back-end value of 1 is GL
         // location 0.
         glGetUniformfv(program->glName, static_cast<GLint>(location) - 1, v);
         // Red starts with 1, 0 and green with 0, 1, so these two components tell whether the
         // upload got through.
         EXPECT_EQ(v[0], 1.0f);
         EXPECT_EQ(v[1], 0.0f);
       }},
      {"getUniformfv",
       [&] {
         // The -7 values are a marker: one that survives shows that the failed read wrote nothing
         // to the caller's array.
         GLfloat v[4] = {-7, -7, -7, -7};
         WebGLObjectRecord* locationLike = record(kWebGLObjectShader);
         locationLike->glName = location;
         be().getUniformfv(program, 0, locationLike, 0, v);
         EXPECT_EQ(v[0], -7.0f);
       },
       [] {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.operation);
    // Clearing before each call makes the counts below belong to this row alone.
    vantri::platform::LogRecord::clear();
    row.call();
    row.unchanged();
    EXPECT_EQ(invalidObjectLines(row.operation), 1u);
    // Together with the line above, this shows that the expected message is the only one logged.
    EXPECT_EQ(backendLines(), 1u);
    EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(WebGLObjectsTest, SyncRecords) {
  WebGLObjectRecord* sync = record(kWebGLObjectSync);
  be().fenceSync(sync, GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // A fence is kept as a GLsync pointer in syncHandle, not as a number in glName.
  ASSERT_NE(sync->syncHandle, nullptr);
  EXPECT_TRUE(be().isSync(sync));
  GLint status = 0;
  be().getSyncParameter(sync, GL_OBJECT_TYPE, &status);
  EXPECT_EQ(status, GL_SYNC_FENCE);
  // The timeout is in nanoseconds, so this waits up to one second. The flush bit sends the fence
  // to the GPU, as an unflushed fence might never signal. Either success value is fine, since the
  // fence may have passed before the wait began.
  GLenum waited = be().clientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000u);
  EXPECT_TRUE(waited == GL_ALREADY_SIGNALED || waited == GL_CONDITION_SATISFIED) << waited;
  EXPECT_EQ(backendLines(), 0u);

  // Another kind: isSync answers false quietly; clientWaitSync logs and returns GL's answer
  // for a null sync.
  WebGLObjectRecord* buffer = record(kWebGLObjectBuffer);
  EXPECT_FALSE(be().isSync(buffer));
  EXPECT_FALSE(be().isSync(nullptr));
  EXPECT_EQ(backendLines(), 0u);
  EXPECT_EQ(be().clientWaitSync(buffer, 0, 0), static_cast<GLenum>(GL_WAIT_FAILED));
  EXPECT_EQ(invalidObjectLines("clientWaitSync"), 1u);
  // Unlike the operations in the mismatch table, this one leaves a GL error behind. Reading it
  // here also clears it, so the next getError speaks for waitSync alone.
  EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_INVALID_VALUE));
  be().waitSync(nullptr, 0, 0);
  EXPECT_EQ(invalidObjectLines("waitSync"), 1u);
  EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_INVALID_VALUE));

  // deleteSync: another kind does nothing, quietly; a sync without handle only logs.
  be().deleteSync(buffer);
  be().deleteSync(nullptr);
  // The two lines are those of clientWaitSync and waitSync above; the two deleteSync calls added
  // none.
  EXPECT_EQ(backendLines(), 2u);
  WebGLObjectRecord* empty = record(kWebGLObjectSync);
  be().deleteSync(empty);
  EXPECT_EQ(invalidObjectLines("deleteSync"), 1u);
  // The failed deletion does not free the record, which stays a sync and can be passed to isSync
  // next.
  EXPECT_EQ(empty->kind, kWebGLObjectSync);
  EXPECT_FALSE(be().isSync(empty));
  // A sync record without a handle is logged, whereas a null record or one of another kind was
  // answered quietly.
  EXPECT_EQ(invalidObjectLines("isSync"), 1u);

  // Deletion clears the record's handle, so a copy is kept to ask GL about it afterwards.
  GLsync handle = sync->syncHandle;
  be().deleteSync(sync);
  EXPECT_EQ(sync->syncHandle, nullptr);
  EXPECT_EQ(sync->kind, kWebGLObjectFree);
  EXPECT_FALSE(glIsSync(handle));
}

TEST_F(WebGLObjectsTest, DeletingANullVertexArrayDoesNothing) {
  WebGLObjectRecord* array = record(kWebGLObjectVertexArray);
  be().createVertexArrayObject(array);
  be().bindVertexArrayObject(array, 0);
  EXPECT_TRUE(be().isVertexArrayObject(array, 0));
  EXPECT_EQ(bound(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(array->glName));
  // Elsewhere a non-zero name is used even without a record. Deleting a vertex array needs the
  // record, so this call leaves the array alive.
  be().deleteVertexArrayObject(nullptr, array->glName);
  EXPECT_TRUE(glIsVertexArray(array->glName));
  be().bindVertexArrayObject(nullptr, 0);
  EXPECT_EQ(bound(GL_VERTEX_ARRAY_BINDING), 0);
}

TEST_F(WebGLObjectsTest, QueriesAndLogsThroughRecords) {
  WebGLObjectRecord* program = this->program(kVertex, kFragment);
  // Attribute locations are passed on as GL gives them, without the shift by one that uniform
  // locations get.
  EXPECT_EQ(be().getAttribLocation(program, 0, "a_position"),
            glGetAttribLocation(program->glName, "a_position"));
  EXPECT_EQ(be().getFragDataLocation(program, 0, "color"), 0);
  GLuint block = be().getUniformBlockIndex(program, 0, "Block");
  EXPECT_EQ(block, glGetUniformBlockIndex(program->glName, "Block"));
  // Block bindings start at 0, so reading back 3 shows that the call took effect.
  be().uniformBlockBinding(program, 0, block, 3);
  GLint binding = -1;
  be().getActiveUniformBlockParameter(program, 0, block, GL_UNIFORM_BLOCK_BINDING, &binding);
  EXPECT_EQ(binding, 3);
  GLsizei count = 0;
  // There is room for four names, so the count of 2 comes from the program and not from the
  // array's limit.
  GLuint shaders[4] = {};
  be().getAttachedShaders(program, 0, 4, &count, shaders);
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(be().isProgram(program, 0));
  EXPECT_EQ(be().getError(), static_cast<GLenum>(GL_NO_ERROR));
}
