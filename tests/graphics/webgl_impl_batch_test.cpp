// The recording back-end without GL: its command buffer, the check of records, every recorded
// operation replayed on a render thread with the arguments it was given (against the same
// calls made directly), the operations without a command, damaged batches, commands too large
// to record, and the handler's deletion on the render thread. The GL group's test replays into
// OpenGL ES.
#include <android/log.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/batch/WebGLCommandBuffer.h"
#include "graphics/batch/WebGLCommands.h"
#include "graphics/batch/WebGLImplBatch.h"
#include "graphics/webgl_call_log_backend.h"
#include "graphics/webgl_impl_batch_test_support.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;
using vantri_test::CallLogBackend;
using vantri_test::RawBatch;
using vantri_test::RenderThread;

namespace {

// Log lines of the batch are looked up under this tag, so the tests below fail if the back-end
// starts logging under another one.
constexpr char kTag[] = "rt_web_gl_impl_batch";

TEST(WebGLCommandBuffer, ReservesAllocatesAndReadsInEightByteSteps) {
  WebGLCommandBuffer b;
  EXPECT_TRUE(b.isDrained());
  EXPECT_EQ(b.allocate(8), nullptr);  // no block: the buffer never grows by itself
  // Sizes round up to the next multiple of 8: 20 becomes a capacity of 24, and the 12 allocated
  // below takes 16, which leaves 8.
  b.reserve(20);
  EXPECT_EQ(b.capacity(), 24u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.data()) % 8, 0u);
  uint8_t* first = b.allocate(12);
  ASSERT_NE(first, nullptr);
  first[0] = 7;
  EXPECT_EQ(b.size(), 16u);
  EXPECT_EQ(b.allocate(9), nullptr);  // 16 would not fit in the 8 left
  EXPECT_EQ(b.size(), 16u);
  // The refused request for 9 bytes took nothing, so these 8 still fit exactly and start at offset
  // 16.
  uint8_t* second = b.allocate(8);
  ASSERT_EQ(second, first + 16);
  EXPECT_EQ(second[0], 0);  // new bytes are zero
  EXPECT_FALSE(b.isDrained());

  b.reserve(48);  // a larger block keeps the content
  EXPECT_EQ(b.capacity(), 48u);
  EXPECT_EQ(b.data()[0], 7);

  std::vector<uint8_t> bytes;
  // The vector receives the 24 bytes in use, not the 48 reserved, and the buffer is left without a
  // block. Anything recorded after a swap therefore needs a new reserve first.
  b.swap(bytes);
  EXPECT_EQ(bytes.size(), 24u);
  EXPECT_TRUE(b.isDrained());
  EXPECT_EQ(b.capacity(), 0u);

  WebGLCommandBuffer reader;
  reader.swap(bytes);
  // next() moves the cursor by the rounded size and returns the place it reaches, so a step of 0
  // gives the current record. From 16, a step of 8 would land on 24, the end of the content, where
  // no record can start; it returns null instead.
  EXPECT_EQ(reader.next(0), reader.data());
  EXPECT_EQ(reader.next(12), reader.data() + 16);  // 12 rounds up to 16
  EXPECT_EQ(reader.next(8), nullptr);              // at the end: the cursor stays
  EXPECT_EQ(reader.cursor(), 16);
  EXPECT_FALSE(LogRecord::contains(-1, "rt_web_gl_render_buffer", ""));
}

// The verdicts differ in what a reader can do next. An unknown or malformed record still has a
// usable size and can be stepped over, while a broken one gives no way to find the record after
// it.
TEST(WebGLCommandCheck, TellsValidUnknownMalformedAndBrokenRecords) {
  struct Case {
    const char* name;
    RawBatch batch;
    size_t available;  // 0: the whole batch
    WebGLCommandCheck expected;
  };
  std::vector<Case> cases;
  // A viewport is the 8-byte header and four 4-byte arguments, 24 bytes. The size must match
  // exactly: a record that is longer is refused just like one that is shorter.
  cases.push_back({"fixed size", RawBatch().add(kWebGLCommandViewport, 24), 0, WebGLCommandCheck::kValid});
  cases.push_back({"fixed size too long", RawBatch().add(kWebGLCommandViewport, 32), 0, WebGLCommandCheck::kMalformed});
  cases.push_back(
      {"fixed size too short", RawBatch().add(kWebGLCommandViewport, 16), 0, WebGLCommandCheck::kMalformed});
  cases.push_back({"id 75", RawBatch().add(75, 8), 0, WebGLCommandCheck::kUnknown});
  cases.push_back({"id 126", RawBatch().add(126, 16), 0, WebGLCommandCheck::kUnknown});
  cases.push_back({"id 507", RawBatch().add(507, 8), 0, WebGLCommandCheck::kUnknown});
  // The size field says 4, less than the 8-byte header itself. The last argument of add() keeps 8
  // bytes in the batch, so it is the field that is wrong and not the space.
  cases.push_back(
      {"size below the header", RawBatch().add(kWebGLCommandFinish, 4, {}, 8), 0, WebGLCommandCheck::kBroken});
  // The record claims 28 bytes and only 24 are offered to the check. This is decided before its
  // content matters, so the verdict is broken and not malformed.
  cases.push_back({"size past the bytes left", RawBatch().add(kWebGLCommandBufferData, 28, {0, 8}), 24,
                   WebGLCommandCheck::kBroken});
  // With 4 bytes available not even the 8-byte header can be read.
  cases.push_back({"header cut", RawBatch().add(kWebGLCommandFinish, 8), 4, WebGLCommandCheck::kBroken});
  // Buffer data has 20 fixed bytes (header, target, size, usage) followed by the data, so 8 bytes
  // of data make 28.
  cases.push_back({"buffer data of its size", RawBatch().add(kWebGLCommandBufferData, 28, {0x8892, 8}), 0,
                   WebGLCommandCheck::kValid});
  // The sum must not be taken in 32 bits: 20 + 0xFFFFFFF0 would wrap to 4 and seem to fit within
  // the 28 bytes of the record.
  cases.push_back({"buffer data longer than its record",
                   RawBatch().add(kWebGLCommandBufferData, 28, {0x8892, 0xFFFFFFF0u}), 0,
                   WebGLCommandCheck::kMalformed});
  // The fourth word is the count, here -1. A negative count carries no values, so the 24 fixed
  // bytes are the whole record and it stays valid for GL to answer.
  cases.push_back({"uniforms of a negative count", RawBatch().add(kWebGLCommandUniform4fv, 24, {0, 0, 0, 0xFFFFFFFFu}),
                   0, WebGLCommandCheck::kValid});
  // The count is chosen to wrap: 0x40000004 floats of 4 bytes are 0x100000010 bytes, which is 16
  // in 32 bits, and 24 + 16 is exactly the 40 of the record. Only a wider product shows the
  // mismatch.
  cases.push_back({"uniforms of a count too large", RawBatch().add(kWebGLCommandUniform4fv, 40, {0, 0, 0, 0x40000004u}),
                   0, WebGLCommandCheck::kMalformed});
  // A source of length 0 ends with its fixed part of 24 bytes; no NUL is asked for.
  cases.push_back(
      {"empty source", RawBatch().add(kWebGLCommandShaderSource, 24, {0, 0, 0, 0}), 0, WebGLCommandCheck::kValid});
  // "ab" at 24 and its NUL: 27 bytes.
  RawBatch text;
  text.add(kWebGLCommandShaderSource, 27, {0, 0, 0, 2}).poke(0, 24, "ab", 3);
  cases.push_back({"source with its NUL", std::move(text), 0, WebGLCommandCheck::kValid});
  // The size is right here, but the byte at 26, where the NUL belongs, holds 'c'. Passing such a
  // text on as a C string would read past the record.
  RawBatch unterminated;
  unterminated.add(kWebGLCommandShaderSource, 27, {0, 0, 0, 2}).poke(0, 24, "abc", 3);
  cases.push_back({"source without its NUL", std::move(unterminated), 0, WebGLCommandCheck::kMalformed});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Message m = c.batch.message();
    const size_t available = c.available ? c.available : m.data.size();
    EXPECT_EQ(webgl_command_check(m.data.data(), available), c.expected);
  }
}

// Objects the operations are given: distinct records and output places.
struct Places {
  // The two runs that are compared must be given the same Places, since the calls take addresses
  // of its members. The buffer record also stands in for framebuffers, renderbuffers and vertex
  // arrays; the number passed beside it tells them apart.
  WebGLObjectRecord program, shader, buffer, texture, location;
  GLint ints[4] = {};
  GLfloat floats[4] = {};
  GLboolean booleans[4] = {};
  GLsizei count = 0;
  GLuint names[4] = {};
  GLenum type = 0;
  char text[16] = {};
  void* pointer = nullptr;
  // Room for the 2 by 2 RGBA read below: 4 pixels of 4 bytes.
  uint8_t pixels[16] = {};
};

// Calls every operation that has a command with distinct arguments; notes what each answers.
std::vector<std::string> callEveryRecordedOperation(WebGL_Impl& gl, Places& p) {
  // Only operations that return a value add to this list, in call order. The others are compared
  // through the log of the back-end.
  std::vector<std::string> answers;
  // All values differ, and the calls below start at different places in the array, so a payload
  // that is shifted or taken from another call shows. Keep start plus count within 16 when adding
  // a call.
  const float v[16] = {1.5f, 2.5f,  3.5f,  4.5f,  5.5f,  6.5f,  7.5f,  8.5f,
                       9.5f, 10.5f, 11.5f, 12.5f, 13.5f, 14.5f, 15.5f, 16.5f};
  const GLint iv[4] = {-3, 4, -5, 6};
  const uint8_t bytes[8] = {0xde, 0xad, 0xbe, 0xef, 1, 2, 3, 4};
  gl.activeTexture(GL_TEXTURE3);
  // Each kind of object keeps its own number throughout: 11 program, 12 shader, 13 buffer, 14
  // framebuffer, 15 renderbuffer, 16 texture, 17 vertex array, and 5 for the location. Two swapped
  // arguments therefore cannot look right.
  gl.attachShader(&p.program, 11, &p.shader, 12);
  gl.bindAttribLocation(&p.program, 11, 2, "position");
  gl.bindAttribLocation(&p.program, 11, 3, "");
  gl.bindBuffer(GL_ARRAY_BUFFER, &p.buffer, 13);
  // A null record with a number that is not 0 checks that the two are carried separately.
  gl.bindFramebuffer(GL_FRAMEBUFFER, nullptr, 14);
  gl.bindRenderbuffer(GL_RENDERBUFFER, nullptr, 15);
  gl.bindTexture(GL_TEXTURE_2D, &p.texture, 16);
  gl.blendColor(0.25f, 0.5f, 0.75f, 1);
  gl.blendEquation(GL_FUNC_ADD);
  gl.blendEquationSeparate(GL_FUNC_ADD, GL_FUNC_SUBTRACT);
  gl.blendFunc(GL_ONE, GL_ZERO);
  gl.blendFuncSeparate(GL_ONE, GL_ZERO, GL_SRC_ALPHA, GL_DST_ALPHA);
  gl.bufferData(GL_ARRAY_BUFFER, sizeof(bytes), bytes, GL_STATIC_DRAW);
  // The second half of the array differs from the first, so a replay that ignores the start of the
  // data is noticed.
  gl.bufferSubData(GL_ARRAY_BUFFER, 4, 4, bytes + 4);
  answers.push_back(std::to_string(gl.checkFramebufferStatus(GL_FRAMEBUFFER)));
  answers.push_back(std::to_string(gl.checkUniformLocation(&p.program, 11, &p.location, 5, "color", 2)));
  gl.clear(GL_COLOR_BUFFER_BIT);
  gl.clearColor(0.1f, 0.2f, 0.3f, 0.4f);
  gl.clearDepthf(0.5f);
  gl.clearStencil(-2);
  gl.colorMask(1, 0, 1, 0);
  gl.compileShader(&p.shader, 12);
  gl.compressedTexImage2D(GL_TEXTURE_2D, 1, 0x8C00, 4, 4, 0, 8, bytes);
  gl.compressedTexSubImage2D(GL_TEXTURE_2D, 1, 2, 3, 4, 4, 0x8C00, 8, bytes);
  gl.copyTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA, 2, 3, 4, 5, 0);
  gl.copyTexSubImage2D(GL_TEXTURE_2D, 1, 2, 3, 4, 5, 6, 7);
  gl.createBuffer(&p.buffer);
  gl.createFramebuffer(&p.buffer);
  gl.createProgram(&p.program);
  gl.createRenderbuffer(&p.buffer);
  gl.createShader(GL_FRAGMENT_SHADER, &p.shader);
  gl.createTexture(&p.texture);
  gl.cullFace(GL_BACK);
  gl.deleteBuffer(&p.buffer, 13);
  gl.deleteFramebuffer(&p.buffer, 14);
  gl.deleteProgram(&p.program, 11);
  gl.deleteRenderbuffer(&p.buffer, 15);
  gl.deleteShader(&p.shader, 12);
  gl.deleteTexture(&p.texture, 16);
  gl.depthFunc(GL_LEQUAL);
  gl.depthMask(1);
  gl.depthRangef(0.25f, 0.75f);
  gl.detachShader(&p.program, 11, &p.shader, 12);
  gl.disable(GL_BLEND);
  gl.disableVertexAttribArray(3);
  gl.drawArrays(GL_TRIANGLES, 1, 6);
  gl.drawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 12);
  gl.enable(GL_DEPTH_TEST);
  gl.enableVertexAttribArray(4);
  gl.finish();
  gl.flush();
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, &p.buffer, 15);
  gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, &p.texture, 16, 2);
  gl.frontFace(GL_CW);
  gl.generateMipmap(GL_TEXTURE_2D);
  gl.getActiveAttrib(&p.program, 11, 1, sizeof(p.text), p.ints, &p.type, p.text);
  // The output place is one element further than in the call above, so the two pointers can be
  // told apart.
  gl.getActiveUniform(&p.program, 11, 2, sizeof(p.text), p.ints + 1, &p.type, p.text);
  gl.getAttachedShaders(&p.program, 11, 4, &p.count, p.names);
  answers.push_back(std::to_string(gl.getAttribLocation(&p.program, 11, "normal")));
  gl.getBooleanv(GL_DEPTH_WRITEMASK, p.booleans);
  answers.push_back(std::to_string(gl.getBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE)));
  answers.push_back(std::to_string(gl.getError()));
  gl.getFloatv(GL_LINE_WIDTH, p.floats);
  gl.getFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                         p.ints);
  gl.getIntegerv(GL_VIEWPORT, p.ints);
  gl.getProgramInfoLog(&p.program, 11, sizeof(p.text), p.text);
  gl.getProgramiv(&p.program, 11, GL_LINK_STATUS, p.ints);
  gl.getRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, p.ints);
  gl.getShaderInfoLog(&p.shader, 12, sizeof(p.text), p.text);
  gl.getShaderiv(&p.shader, 12, GL_COMPILE_STATUS, p.ints);
  gl.getShaderSource(&p.shader, 12, sizeof(p.text), p.text);
  const GLubyte* s = gl.getString(GL_VERSION);
  // Building a std::string from a null pointer is undefined, so a null answer is noted as a word.
  answers.push_back(s ? reinterpret_cast<const char*>(s) : "null");
  gl.getTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, p.floats);
  gl.getUniformfv(&p.program, 11, &p.location, 5, p.floats);
  gl.getUniformiv(&p.program, 11, &p.location, 5, p.ints);
  gl.getVertexAttribfv(2, GL_CURRENT_VERTEX_ATTRIB, p.floats);
  gl.getVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_SIZE, p.ints);
  gl.getVertexAttribPointerv(2, GL_VERTEX_ATTRIB_ARRAY_POINTER, &p.pointer);
  gl.hint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
  answers.push_back(std::to_string(gl.isBuffer(&p.buffer, 13)));
  answers.push_back(std::to_string(gl.isEnabled(GL_BLEND)));
  answers.push_back(std::to_string(gl.isFramebuffer(&p.buffer, 14)));
  answers.push_back(std::to_string(gl.isProgram(&p.program, 11)));
  answers.push_back(std::to_string(gl.isRenderbuffer(&p.buffer, 15)));
  answers.push_back(std::to_string(gl.isShader(&p.shader, 12)));
  answers.push_back(std::to_string(gl.isTexture(&p.texture, 16)));
  gl.lineWidth(2.5f);
  gl.linkProgram(&p.program, 11);
  gl.pixelStorei(GL_UNPACK_ALIGNMENT, 2);
  gl.polygonOffset(1.5f, -2.5f);
  gl.readPixels(1, 2, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, p.pixels);
  gl.releaseShaderCompiler();
  gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 32, 16);
  gl.sampleCoverage(0.5f, 1);
  gl.scissor(1, 2, 3, 4);
  // This text has 14 characters, so its record is 24 + 14 + 1 = 39 bytes and takes 40 in the
  // buffer.
  gl.shaderSource(&p.shader, 12, "void main() {}");
  gl.shaderSource(&p.shader, 12, "");
  gl.stencilFunc(GL_EQUAL, -1, 0xFF);
  gl.stencilFuncSeparate(GL_FRONT, GL_LESS, 3, 0x0F);
  gl.stencilMask(0xF0);
  gl.stencilMaskSeparate(GL_BACK, 0x0F);
  gl.stencilOp(GL_KEEP, GL_INCR, GL_DECR);
  gl.stencilOpSeparate(GL_FRONT, GL_KEEP, GL_INCR, GL_DECR);
  // Two RGBA pixels of 4 bytes use all 8 bytes. The same call follows with null and 0, the way GL
  // is asked for a texture without initial content, and that null must survive recording.
  gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes, sizeof(bytes));
  gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 0);
  gl.texParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, 1.5f);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.texSubImage2D(GL_TEXTURE_2D, 0, 1, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes + 4, 4);
  // The count is in single values, not in vectors or matrices: 4 for one vec4, 9 for a 3 by 3
  // matrix, 16 for a 4 by 4 one. Read as vectors, the counts would run past the end of the arrays.
  gl.uniform1fv(&p.location, 5, 1, v);
  gl.uniform1iv(&p.location, 5, 1, iv);
  gl.uniform2fv(&p.location, 5, 2, v + 1);
  gl.uniform2iv(&p.location, 5, 2, iv + 1);
  gl.uniform3fv(&p.location, 5, 3, v + 2);
  gl.uniform3iv(&p.location, 5, 3, iv);
  gl.uniform4fv(&p.location, 5, 4, v + 3);
  gl.uniform4iv(&p.location, 5, 4, iv);
  gl.uniform4fv(&p.location, 5, -4, nullptr);  // GL answers the negative count
  gl.uniformMatrix2fv(&p.location, 5, 4, 1, v + 4);
  gl.uniformMatrix3fv(&p.location, 5, 9, 0, v + 5);
  gl.uniformMatrix4fv(&p.location, 5, 16, 1, v);
  gl.useProgram(&p.program, 11);
  gl.validateProgram(&p.program, 11);
  gl.vertexAttrib1fv(1, v + 6);
  gl.vertexAttrib2fv(2, v + 7);
  gl.vertexAttrib3fv(3, v + 8);
  gl.vertexAttrib4fv(4, v + 9);
  gl.vertexAttribPointer(5, 3, GL_FLOAT, 1, 12, 24);
  gl.viewport(-1, -2, 30, 40);
  gl.bindVertexArrayObject(&p.buffer, 17);
  gl.createVertexArrayObject(&p.buffer);
  gl.deleteVertexArrayObject(&p.buffer, 17);
  // This is the last call that returns an answer. The three after it may still be waiting in the
  // command buffer when this function returns, so the caller has to flush.
  answers.push_back(std::to_string(gl.isVertexArrayObject(&p.buffer, 17)));
  gl.drawArraysInstanced(GL_POINTS, 2, 3, 4);
  gl.drawElementsInstanced(GL_LINES, 4, GL_UNSIGNED_BYTE, 8, 5);
  gl.vertexAttribDivisor(6, 2);
  return answers;
}

class WebGLImplBatchTest : public ::testing::Test {
 protected:
  // Some tests expect a line exactly once, so lines left by an earlier test must go first.
  void SetUp() override { LogRecord::clear(); }
  RenderThread render{[] { return std::make_unique<CallLogBackend>(); }};
  // The log belongs to the render thread. Tests touch it only inside runSync, which also lets them
  // read it without a lock of their own.
  CallLogBackend& log() { return render.targetAs<CallLogBackend>(); }
};

TEST_F(WebGLImplBatchTest, EveryRecordedOperationReplaysOnTheRenderThreadWithItsArguments) {
  Places direct;
  // The reference run: the same calls made directly on this thread, with no batch between.
  CallLogBackend expected;
  expected.answer = 1;
  const std::vector<std::string> expectedAnswers = callEveryRecordedOperation(expected, direct);
  // The direct calls name the direct places; the recorded ones must reach the same places.
  Places& places = direct;
  // Both back-ends need the same answer before any call is made, or the two lists of answers could
  // not match. It is 1, as 0 is also what operations without a command give.
  render.thread().runSync([&] { log().answer = 1; });
  std::vector<std::string> answers;
  {
    WebGLImplBatch batch(render.target(), render.looper());
    answers = callEveryRecordedOperation(batch, places);
    // Sends what was recorded after the last call that needed an answer, such as the instanced
    // draws at the end of the list.
    batch.flushCommands();
    render.thread().flush();
  }
  EXPECT_EQ(answers, expectedAnswers);
  std::vector<std::string> lines;
  render.thread().runSync([&] { lines = log().lines(); });
  // The loop below indexes both lists, so a difference in length has to end the test here.
  ASSERT_EQ(lines.size(), expected.lines().size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected.lines()[i]) << "call " << i;
  EXPECT_FALSE(LogRecord::contains(-1, kTag, ""));
}

TEST_F(WebGLImplBatchTest, OperationsWithoutACommandRecordNothingAndAnswerZero) {
  WebGLImplBatch batch(render.target(), render.looper());
  WebGLObjectRecord program;
  // The 42 in both variables is a marker: it must still be there after the calls, which shows that
  // an operation without a command leaves its output places alone.
  GLint value = 42;
  GLuint index = 42;
  EXPECT_EQ(batch.getUniformLocation(&program, 3, "color"), 0u);
  EXPECT_EQ(batch.getFragDataLocation(&program, 3, "out"), 0);
  EXPECT_EQ(batch.getUniformBlockIndex(&program, 3, "block"), 0u);
  EXPECT_EQ(batch.clientWaitSync(&program, 0, 10), 0u);
  EXPECT_FALSE(batch.isQuery(&program, 3));
  EXPECT_FALSE(batch.isSampler(&program, 3));
  EXPECT_FALSE(batch.isSync(&program));
  EXPECT_FALSE(batch.isTransformFeedback(&program, 3));
  EXPECT_EQ(batch.getDefaultFramebuffer(), 0u);
  EXPECT_EQ(batch.getDrawCalls(), 0u);
  EXPECT_EQ(batch.getDefaultFramebufferDrawCalls(), 0u);
  batch.getTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
  const char* names[] = {"a"};
  batch.getUniformIndices(&program, 3, 1, names, &index);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(index, 42u);
  batch.texStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 4, 4);
  batch.uniform1uiv(nullptr, 1, 1, &index);
  EXPECT_TRUE(batch.pending().isDrained());
  batch.flushCommands();
  EXPECT_EQ(batch.batchesSent(), 0u);  // nothing recorded: nothing sent
}

// Damaged batches: the replay logs and steps over what it can, stops where it cannot read on.
TEST_F(WebGLImplBatchTest, ReplaySkipsWhatItCannotRunAndStopsWhereItCannotRead) {
  struct Case {
    const char* name;
    RawBatch batch;
    std::vector<std::string> calls;
    const char* line;
  };
  std::vector<Case> cases;
  // Both unknown records, of 8 and 24 bytes, are stepped over by their own sizes, so the flush
  // behind them still runs.
  cases.push_back({"unknown ids",
                   RawBatch().add(kWebGLCommandFinish, 8).add(75, 8).add(507, 24).add(kWebGLCommandFlush, 8),
                   {"finish()", "flush()"},
                   "command is not handled type=507"});
  // The header and one mask take 12 bytes; 16 is that size rounded up, and it is refused because
  // the exact size counts. In the expected line the first 16 is the command's id and the second
  // its size.
  cases.push_back({"a known id of the wrong size",
                   RawBatch().add(kWebGLCommandClear, 16, {GL_COLOR_BUFFER_BIT}).add(kWebGLCommandFinish, 8),
                   {"finish()"},
                   "command is malformed type=16 size=16"});
  // A size of 0 would leave the reader on the same record forever, so the replay stops there. The
  // flush behind it is intact but is not reached.
  cases.push_back({"a size of 0",
                   RawBatch().add(kWebGLCommandFinish, 8).add(kWebGLCommandFinish, 0, {}, 8).add(kWebGLCommandFlush, 8),
                   {"finish()"},
                   "commands are cut off at offset 8"});
  // The header claims 64 bytes where 24 are present. Offset 8 is the end of the finish record, the
  // last one that could be read.
  cases.push_back({"a size past the end",
                   RawBatch().add(kWebGLCommandFinish, 8).add(kWebGLCommandViewport, 64, {}, 24),
                   {"finish()"},
                   "commands are cut off at offset 8"});
  cases.push_back({"an empty batch", RawBatch(), {}, nullptr});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two cases expect the same line exactly once, so the log is emptied for each case and not
    // only for the test.
    LogRecord::clear();
    std::vector<std::string> calls;
    render.thread().runSync([&] {
      // All cases share one render thread and back-end, so the calls of the previous case are
      // dropped first.
      log().clear();
      Message m = c.batch.message();
      WebGLImplBatch::executeCommands(render.target(), nullptr, m);
      calls = log().lines();
    });
    EXPECT_EQ(calls, c.calls);
    if (c.line) {
      EXPECT_EQ(LogRecord::count(-1, kTag, c.line), 1u);
    }
  }
}

// A command whose record would not fit the header's size field is dropped, not cut: the next
// getError answers GL_OUT_OF_MEMORY, as GL does when it cannot take the data.
TEST_F(WebGLImplBatchTest, CommandTooLargeToRecordIsDroppedAndReportedByGetError) {
  WebGLImplBatch batch(render.target(), render.looper());
  batch.clear(GL_COLOR_BUFFER_BIT);
  // The record would need 20 + 4294967280 = 4294967300 bytes, 4 more than 32 bits can count. Cut
  // to the size field it would read as 4, which is less than a header.
  batch.bufferData(GL_ARRAY_BUFFER, 0xFFFFFFF0u, nullptr, GL_STATIC_DRAW);
  std::vector<GLfloat> none;
  // 0x7FFFFFF0 floats need 8589934528 bytes, so this one is refused as well.
  batch.uniformMatrix4fv(nullptr, 1, 0x7FFFFFF0, 0, none.data());  // never read: refused first
  // Two commands were dropped but one error is reported: the first getError takes it and the
  // second finds none, as with an error flag in GL. Both calls still reach the target, as the list
  // of calls below shows.
  EXPECT_EQ(batch.getError(), static_cast<GLenum>(GL_OUT_OF_MEMORY));
  EXPECT_EQ(batch.getError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, kTag, "command is too large type=12 size=4294967300"), 1u);
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, kTag, "command is too large type=117"), 1u);
  std::vector<std::string> calls;
  render.thread().runSync([&] { calls = log().lines(); });
  // 16384 is GL_COLOR_BUFFER_BIT. The clear recorded before the dropped commands is kept and runs
  // ahead of both getError calls.
  EXPECT_EQ(calls, (std::vector<std::string>{"clear(16384)", "getError()", "getError()"}));
}

// The batch's handler is deleted on the render thread, after the commands sent before, also
// when the batch is deleted on another thread while the render thread is busy.
TEST(WebGLImplBatchLife, HandlerGoesOnTheRenderThreadAfterTheCommandsSent) {
  for (bool onRenderThread : {false, true}) {
    SCOPED_TRACE(onRenderThread ? "deleted on the render thread" : "deleted on the recording thread");
    // Declared before the render thread so that it outlives it: the thread's own handler dies when
    // the thread ends and is still noted here.
    looper_test::HandlerDeaths deaths;
    RenderThread render([] { return std::make_unique<CallLogBackend>(); },
                        [&](MessageLooper* l) { return deaths.makeModel(l); });
    // A plain pointer, because each pass of the loop chooses the thread that deletes the batch.
    auto* batch = new WebGLImplBatch(render.target(), render.looper());
    // Holds the render thread, so the clear is sent but cannot have run when the deletion is set
    // up.
    auto gate = render.thread().block();
    batch->clear(GL_COLOR_BUFFER_BIT);
    batch->flushCommands();
    if (onRenderThread) {
      // The gate has to open first: runSync waits for the render thread, which would otherwise
      // stay held and never get to the deletion.
      gate->open();
      render.thread().runSync([&] { delete batch; });
    } else {
      std::thread deleter([&] { delete batch; });
      // Opened before the join, since a deletion that waits for the render thread could not finish
      // while it is held. The deletion may begin before or after this line, and the result must be
      // the same.
      gate->open();
      deleter.join();
    }
    std::vector<std::string> calls;
    render.thread().runSync([&] { calls = render.targetAs<CallLogBackend>().lines(); });
    // The clear must have run although its batch was deleted, so deleting a batch does not discard
    // commands already sent.
    EXPECT_EQ(calls, std::vector<std::string>{"clear(16384)"});
    std::vector<looper_test::HandlerDeaths::Death> all = deaths.all();
    ASSERT_EQ(all.size(), 1u);  // the thread's own handler goes later, at its end
    // Holds in both passes, including the one where another thread ran the delete.
    EXPECT_TRUE(all[0].onLooperThread);
  }
}

}  // namespace
