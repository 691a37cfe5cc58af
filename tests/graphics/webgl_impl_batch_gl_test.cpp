// The recording back-end over OpenGL ES on Mesa: commands recorded on the test's thread, which
// has no GL context, replay on a render thread that made its own EGL context and direct
// back-end; getError answers after everything recorded before it; a large bufferData travels
// alone; a record that fills its block exactly goes without a flush; unknown ids are logged and
// skipped; and a synchronous call made on the render thread itself answers at once.
#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <android/log.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/WebGLEntryPoints.h"
#include "graphics/WebGL_OGLES.h"
#include "graphics/batch/WebGLCommands.h"
#include "graphics/batch/WebGLImplBatch.h"
#include "graphics/webgl_impl_batch_test_support.h"
#include "support/gl/gl_context.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;
using vantri_test::floatBits;
using vantri_test::RawBatch;
using vantri_test::RenderThread;

namespace {

constexpr char kTag[] = "rt_web_gl_impl_batch";

// The render thread's GL context, made current before the back-end is constructed over it.
struct RenderContext {
  RenderContext() : gl(new vantri_test::GLContext()) { webgl_entry_points_resolve(3); }
  std::unique_ptr<vantri_test::GLContext> gl;
};

// The direct back-end, noting a little of what the replay hands it: the thread, the data of
// the uploads and texts, and how many lineWidth calls came before each getError.
class SpyBackend : private RenderContext, public WebGL_OGLES {
 public:
  SpyBackend() : WebGL_OGLES(3, 0) {}
  bool ok() const { return gl->ok(); }

  struct Upload {
    bool null = true;
    std::vector<uint8_t> bytes;
  };
  std::thread::id thread;
  Upload bufferData_;
  Upload texImage_;
  uint32_t texImageBytes = 0;
  std::vector<std::string> texts;
  bool nullText = false;
  uint64_t lineWidths = 0;
  std::vector<uint64_t> lineWidthsAtGetError;

  GLenum getError() override {
    lineWidthsAtGetError.push_back(lineWidths);
    return WebGL_OGLES::getError();
  }
  void lineWidth(GLfloat width) override {
    ++lineWidths;
    WebGL_OGLES::lineWidth(width);
  }
  void clear(GLbitfield mask) override {
    thread = std::this_thread::get_id();
    WebGL_OGLES::clear(mask);
  }
  void bufferData(GLenum target, uint32_t size, const void* data, GLenum usage) override {
    bufferData_.null = data == nullptr;
    const auto* p = static_cast<const uint8_t*>(data);
    bufferData_.bytes.assign(p, p ? p + size : p);
    WebGL_OGLES::bufferData(target, size, data, usage);
  }
  void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels, uint32_t pixelBytes) override {
    texImage_.null = pixels == nullptr;
    texImageBytes = pixelBytes;
    WebGL_OGLES::texImage2D(target, level, internalFormat, width, height, border, format, type, pixels, pixelBytes);
  }
  void shaderSource(WebGLObjectRecord* shader, GLuint shaderName, const char* source) override {
    nullText = nullText || source == nullptr;
    texts.push_back(source ? source : "");
    WebGL_OGLES::shaderSource(shader, shaderName, source);
  }
  void bindAttribLocation(WebGLObjectRecord* program, GLuint programName, GLuint index, const char* name) override {
    nullText = nullText || name == nullptr;
    texts.push_back(name ? name : "");
    WebGL_OGLES::bindAttribLocation(program, programName, index, name);
  }
};

constexpr char kVertex[] =
    "attribute vec2 position;\n"
    "uniform mat4 place;\n"
    "void main() { gl_Position = place * vec4(position, 0.0, 1.0); }\n";
constexpr char kFragment[] =
    "precision mediump float;\n"
    "uniform vec4 color;\n"
    "void main() { gl_FragColor = color; }\n";

class WebGLImplBatchGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bool ok = false;
    render.thread().runSync([&] { ok = spy().ok(); });
    ASSERT_TRUE(ok) << "no GL context on the render thread";
    batch.reset(new WebGLImplBatch(render.target(), render.looper()));
    LogRecord::clear();
  }
  void TearDown() override { batch.reset(); }

  SpyBackend& spy() { return render.targetAs<SpyBackend>(); }
  // Reads what the spy noted, on the render thread.
  template <typename F>
  void onRender(F&& f) {
    render.thread().runSync(std::forward<F>(f));
  }

  // A record of `kind`, made on this thread as the native context makes them.
  WebGLObjectRecord* record(uint8_t kind) {
    records.emplace_back(new WebGLObjectRecord());
    records.back()->prepare(nullptr, kind, static_cast<int32_t>(records.size()));
    return records.back().get();
  }

  // One pixel of the default framebuffer, read through the batch.
  std::vector<uint8_t> pixel(int x, int y) {
    std::vector<uint8_t> rgba(4, 0);
    batch->readPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }

  RenderThread render{[] { return std::make_unique<SpyBackend>(); }};
  std::unique_ptr<WebGLImplBatch> batch;
  std::vector<std::unique_ptr<WebGLObjectRecord>> records;
};

const std::vector<uint8_t> kRed = {255, 0, 0, 255};
const std::vector<uint8_t> kGreen = {0, 255, 0, 255};
const std::vector<uint8_t> kBlue = {0, 0, 255, 255};

TEST_F(WebGLImplBatchGLTest, DrawsOnTheRenderThreadThroughItsOwnContext) {
  ASSERT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);  // this thread cannot draw itself
  WebGLImplBatch& gl = *batch;
  WebGLObjectRecord* program = record(kWebGLObjectProgram);
  gl.createProgram(program);
  for (auto stage : {std::make_pair(GL_VERTEX_SHADER, kVertex), std::make_pair(GL_FRAGMENT_SHADER, kFragment)}) {
    WebGLObjectRecord* shader = record(kWebGLObjectShader);
    gl.createShader(stage.first, shader);
    gl.shaderSource(shader, 0, stage.second);
    gl.compileShader(shader, 0);
    GLint compiled = 0;
    gl.getShaderiv(shader, 0, GL_COMPILE_STATUS, &compiled);
    char log[512] = {};
    gl.getShaderInfoLog(shader, 0, sizeof(log), log);
    ASSERT_EQ(compiled, GL_TRUE) << log;
    gl.attachShader(program, 0, shader, 0);
  }
  gl.bindAttribLocation(program, 0, 0, "position");
  gl.linkProgram(program, 0);
  GLint linked = 0;
  gl.getProgramiv(program, 0, GL_LINK_STATUS, &linked);
  ASSERT_EQ(linked, GL_TRUE);
  EXPECT_EQ(gl.getAttribLocation(program, 0, "position"), 0);
  gl.useProgram(program, 0);

  // Locations come from the render thread's GL, as a native context would keep them.
  WebGLObjectRecord* color = record(kWebGLObjectUniformLocation);
  WebGLObjectRecord* place = record(kWebGLObjectUniformLocation);
  onRender([&] {
    color->glName = static_cast<GLuint>(glGetUniformLocation(program->glName, "color") + 1);
    place->glName = static_cast<GLuint>(glGetUniformLocation(program->glName, "place") + 1);
  });
  ASSERT_NE(color->glName, 0u);
  ASSERT_NE(place->glName, 0u);

  WebGLObjectRecord* buffer = record(kWebGLObjectBuffer);
  gl.createBuffer(buffer);
  gl.bindBuffer(GL_ARRAY_BUFFER, buffer, 0);
  const float triangle[] = {-1, -1, 3, -1, -1, 3};  // covers the whole surface
  gl.bufferData(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STATIC_DRAW);
  gl.vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, 0);
  gl.enableVertexAttribArray(0);
  // Half as wide, moved right: the right half only (the matrix travels unaligned).
  const float matrix[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
  gl.uniformMatrix4fv(place, 0, 16, GL_FALSE, matrix);
  const float red[4] = {1, 0, 0, 1};
  gl.uniform4fv(color, 0, 4, red);
  gl.clearColor(0, 0, 1, 1);
  gl.clear(GL_COLOR_BUFFER_BIT);
  gl.drawArrays(GL_TRIANGLES, 0, 3);

  EXPECT_EQ(pixel(3, 8), kBlue);
  EXPECT_EQ(pixel(12, 8), kRed);
  EXPECT_EQ(gl.getError(), static_cast<GLenum>(GL_NO_ERROR));
  const GLubyte* version = gl.getString(GL_VERSION);
  ASSERT_NE(version, nullptr);
  EXPECT_NE(std::strstr(reinterpret_cast<const char*>(version), "OpenGL ES"), nullptr);
  std::thread::id renderId, drewOn;
  onRender([&] {
    renderId = std::this_thread::get_id();
    drewOn = spy().thread;
  });
  EXPECT_EQ(drewOn, renderId);
  EXPECT_NE(drewOn, std::this_thread::get_id());
  EXPECT_FALSE(LogRecord::contains(-1, kTag, ""));
}

TEST_F(WebGLImplBatchGLTest, GetErrorAnswersAfterEveryCommandRecordedBeforeIt) {
  struct Case {
    const char* name;
    uint64_t lineWidths;
    uint64_t batches;  // sent by the time getError has answered
  } cases[] = {
      {"within one block", 1000, 1}, {"after a full block was sent", 70000, 2},  // 16 bytes each: 1.12 MB
  };
  uint64_t before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    onRender([&] {
      spy().lineWidths = 0;
      spy().lineWidthsAtGetError.clear();
    });
    for (uint64_t i = 0; i < c.lineWidths; ++i) batch->lineWidth(1);
    batch->enable(0x1234);  // not a capability: GL_INVALID_ENUM, last of all
    EXPECT_EQ(batch->getError(), static_cast<GLenum>(GL_INVALID_ENUM));
    EXPECT_EQ(batch->getError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(batch->batchesSent() - before, c.batches + 1);
    before = batch->batchesSent();
    std::vector<uint64_t> seen;
    onRender([&] { seen = spy().lineWidthsAtGetError; });
    EXPECT_EQ(seen, (std::vector<uint64_t>{c.lineWidths, c.lineWidths}));
  }
}

TEST_F(WebGLImplBatchGLTest, LargeBufferDataTravelsAloneInABlockOfItsOwn) {
  constexpr uint32_t kSize = 3u << 20;
  std::vector<uint8_t> data(kSize);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 4096);
  WebGLObjectRecord* buffer = record(kWebGLObjectBuffer);
  batch->createBuffer(buffer);
  batch->bindBuffer(GL_ARRAY_BUFFER, buffer, 0);
  EXPECT_EQ(batch->pending().size(), 40u);  // 16 + 24
  EXPECT_EQ(batch->batchesSent(), 0u);

  batch->bufferData(GL_ARRAY_BUFFER, kSize, data.data(), GL_STATIC_DRAW);
  EXPECT_EQ(batch->batchesSent(), 1u);  // what came before went first
  EXPECT_EQ(batch->pending().size(), WebGLCommandBuffer::roundUp(20 + kSize));
  EXPECT_EQ(batch->pending().capacity(), batch->pending().size());  // a block of exactly its size

  batch->clearColor(0, 1, 0, 1);
  EXPECT_EQ(batch->batchesSent(), 2u);  // the large one went alone
  EXPECT_EQ(batch->pending().size(), 24u);
  EXPECT_EQ(batch->pending().capacity(), WebGLImplBatch::kBlockSize);

  EXPECT_EQ(batch->getBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE), static_cast<GLint>(kSize));
  bool same = false, mapped = false;
  onRender([&] {
    same = spy().bufferData_.bytes == data;
    const void* p = glMapBufferRange(GL_ARRAY_BUFFER, 0, kSize, GL_MAP_READ_BIT);
    mapped = p != nullptr && std::memcmp(p, data.data(), kSize) == 0;
    glUnmapBuffer(GL_ARRAY_BUFFER);
  });
  EXPECT_TRUE(same);
  EXPECT_TRUE(mapped);
  EXPECT_EQ(batch->getError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A record whose rounded size equals the room left goes into the block; a larger one sends the
// block first.
TEST_F(WebGLImplBatchGLTest, RecordThatFillsItsBlockExactlyIsWrittenWithoutAFlush) {
  const float rgba[4] = {0.25f, 0.5f, 0.75f, 1};
  struct Case {
    const char* name;
    size_t room;    // left in the block before the command
    size_t record;  // the command's rounded size
    bool flushes;
    GLenum error;  // what GL answers the command with
    void (*command)(WebGLImplBatch&, const float*);
  } cases[] = {
      {"viewport into 24 bytes", 24, 24, false, GL_NO_ERROR,
       [](WebGLImplBatch& b, const float*) { b.viewport(0, 0, 16, 16); }},
      {"viewport into 16 bytes", 16, 24, true, GL_NO_ERROR,
       [](WebGLImplBatch& b, const float*) { b.viewport(0, 0, 16, 16); }},
      {"uniform4fv into 40 bytes", 40, 40, false, GL_INVALID_OPERATION,  // no program in use
       [](WebGLImplBatch& b, const float* v) { b.uniform4fv(nullptr, 0, 4, v); }},
      {"uniform4fv into 32 bytes", 32, 40, true, GL_INVALID_OPERATION,
       [](WebGLImplBatch& b, const float* v) { b.uniform4fv(nullptr, 0, 4, v); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(batch->pending().isDrained());
    const size_t fill = WebGLImplBatch::kBlockSize - c.room;
    while (batch->pending().size() + 16 <= fill) batch->lineWidth(1);
    if (batch->pending().size() < fill) batch->finish();
    ASSERT_EQ(batch->pending().size(), fill);
    const uint64_t sent = batch->batchesSent();
    c.command(*batch, rgba);
    if (c.flushes) {
      EXPECT_EQ(batch->batchesSent(), sent + 1);
      EXPECT_EQ(batch->pending().size(), c.record);
    } else {
      EXPECT_EQ(batch->batchesSent(), sent);
      EXPECT_EQ(batch->pending().size(), WebGLImplBatch::kBlockSize);
    }
    EXPECT_EQ(batch->getError(), c.error);
  }
  EXPECT_FALSE(LogRecord::contains(-1, kTag, ""));
}

TEST_F(WebGLImplBatchGLTest, FrameThatRecordsNothingSendsNothing) {
  batch->flushCommands();
  EXPECT_EQ(batch->batchesSent(), 0u);
  batch->clear(GL_COLOR_BUFFER_BIT);
  batch->flushCommands();
  batch->flushCommands();
  EXPECT_EQ(batch->batchesSent(), 1u);
}

// The replay hands the target what a direct call would: zeros for a bufferData without data,
// null for a texImage2D without pixels, an empty text (never null) for an empty source or name.
TEST_F(WebGLImplBatchGLTest, ReplayHandsTheTargetWhatTheDirectCallWould) {
  WebGLObjectRecord* buffer = record(kWebGLObjectBuffer);
  batch->createBuffer(buffer);
  batch->bindBuffer(GL_ARRAY_BUFFER, buffer, 0);
  batch->bufferData(GL_ARRAY_BUFFER, 16, nullptr, GL_STATIC_DRAW);
  WebGLObjectRecord* texture = record(kWebGLObjectTexture);
  batch->createTexture(texture);
  batch->bindTexture(GL_TEXTURE_2D, texture, 0);
  batch->texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 64);
  WebGLObjectRecord* shader = record(kWebGLObjectShader);
  batch->createShader(GL_VERTEX_SHADER, shader);
  batch->shaderSource(shader, 0, "");
  WebGLObjectRecord* program = record(kWebGLObjectProgram);
  batch->createProgram(program);
  batch->bindAttribLocation(program, 0, 1, "");
  EXPECT_EQ(batch->getBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE), 16);
  SpyBackend::Upload data, pixels;
  uint32_t pixelBytes = 1;
  std::vector<std::string> texts;
  bool nullText = true, zeros = false;
  onRender([&] {
    data = spy().bufferData_;
    pixels = spy().texImage_;
    pixelBytes = spy().texImageBytes;
    texts = spy().texts;
    nullText = spy().nullText;
    const auto* p = static_cast<const uint8_t*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, 16, GL_MAP_READ_BIT));
    zeros = p != nullptr && std::vector<uint8_t>(p, p + 16) == std::vector<uint8_t>(16, 0);
    glUnmapBuffer(GL_ARRAY_BUFFER);
  });
  EXPECT_FALSE(data.null);
  EXPECT_EQ(data.bytes, std::vector<uint8_t>(16, 0));
  EXPECT_TRUE(zeros);
  EXPECT_TRUE(pixels.null);
  EXPECT_EQ(pixelBytes, 0u);
  EXPECT_EQ(texts, (std::vector<std::string>{"", ""}));
  EXPECT_FALSE(nullText);
  EXPECT_EQ(batch->getError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(WebGLImplBatchGLTest, UnhandledIdsAreLoggedAndTheRecordsAfterThemRun) {
  RawBatch raw;
  raw.add(kWebGLCommandClearColor, 24, {floatBits(1), floatBits(0), floatBits(0), floatBits(1)})
      .add(75, 8)
      .add(507, 16, {1, 2})
      .add(kWebGLCommandClear, 12, {GL_COLOR_BUFFER_BIT});
  onRender([&] {
    Message m = raw.message();
    WebGLImplBatch::executeCommands(render.target(), nullptr, m);
  });
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_WARN, kTag, "command is not handled type=75"), 1u);
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_WARN, kTag, "command is not handled type=507"), 1u);
  EXPECT_EQ(LogRecord::count(-1, kTag, ""), 2u);
  EXPECT_EQ(pixel(8, 8), kRed);
}

// On the render thread nobody else would replay: a synchronous call made there runs what is
// recorded on the spot and answers, in order, without waiting.
TEST_F(WebGLImplBatchGLTest, SynchronousCallOnTheRenderThreadItselfAnswers) {
  struct Answers {
    std::vector<uint8_t> green;
    GLenum first = 0, second = 0;
    GLint size = 0;
    uint64_t sent = 0;
  };
  std::promise<Answers> promise;
  std::future<Answers> future = promise.get_future();
  WebGLImplBatch* gl = batch.get();
  std::vector<uint8_t> large(2u << 20, 5);
  WebGLObjectRecord* buffer = record(kWebGLObjectBuffer);
  render.thread().post([&] {
    Answers a;
    gl->clearColor(0, 1, 0, 1);
    gl->clear(GL_COLOR_BUFFER_BIT);
    gl->enable(0x1234);
    a.green.assign(4, 0);
    gl->readPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, a.green.data());
    a.first = gl->getError();
    a.second = gl->getError();
    gl->createBuffer(buffer);
    gl->bindBuffer(GL_ARRAY_BUFFER, buffer, 0);
    gl->bufferData(GL_ARRAY_BUFFER, static_cast<uint32_t>(large.size()), large.data(), GL_STATIC_DRAW);
    a.size = gl->getBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE);
    a.sent = gl->batchesSent();
    promise.set_value(a);
  });
  if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    std::fprintf(stderr, "the render thread waits on itself\n");
    std::abort();  // the thread cannot be joined
  }
  const Answers a = future.get();
  EXPECT_EQ(a.green, kGreen);
  EXPECT_EQ(a.first, static_cast<GLenum>(GL_INVALID_ENUM));
  EXPECT_EQ(a.second, static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(a.size, static_cast<GLint>(large.size()));
  EXPECT_EQ(a.sent, 6u);             // readPixels, 2 x getError, the commands before the large one, it, the last
  onRender([&] { batch.reset(); });  // deleted where it replays
}

}  // namespace
