// The WebGL 2 uniform, uniform-block and transform-feedback paths through the bindings, each
// beside the same GL calls made from C++ on the same context (the limit), on Mesa's llvmpipe over
// a headless 64x64 pixel buffer:
// - uniform4fv(location, data, 4) and uniformMatrix4fv(location, false, data), 10,000 calls a
//   loop from script, against glUniform4fv and glUniformMatrix4fv of the same values;
// - a frame of a uniform-block update (bufferSubData of the block's 32 bytes) and a draw of the
//   quad it colours, finished, against glBufferSubData, glDrawArrays and glFinish;
// - a capture of 100,000 points through transform feedback with RASTERIZER_DISCARD, read back
//   with getBufferSubData, against the same capture and a mapped read from C++.
// The medians of the repetitions are compared in the ratios, run interleaved so that passing load
// falls on both sides alike.
#include <GLES3/gl3.h>
#include <v8.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/WebGLContextEGLAndroid.h"
#include "graphics/WebGLNativeContext.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl2.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "support/bench_ratio.h"
#include "support/gl/webgl_program.h"
#include "support/script_loop.h"

namespace benchmark {
extern bool FLAGS_benchmark_enable_random_interleaving;
}  // namespace benchmark

namespace {

// The constant exists for its initialiser: the assignment runs during static initialisation,
// before main, so interleaving is on by the time the library runs the benchmarks.
const bool kInterleaved = (benchmark::FLAGS_benchmark_enable_random_interleaving = true);

// Each iteration makes one glUseProgram and, on the script side, one entry into the script.
// Spreading these over 10,000 uniform calls keeps them from showing in the cost per call.
constexpr int kCallsPerIteration = 10000;
// The script carries this number as its own literal in `points`. Change both together, or the two
// captures no longer do equal work.
constexpr int kPoints = 100000;
constexpr int kRepetitions = 9;
constexpr double kMinSecondsPerRepetition = 0.3;

// Both uniforms feed gl_Position, which keeps them active. A uniform the linker drops has location
// -1, and makeDirect then leaves `ok` false.
constexpr char kUniformVertex[] =
    "#version 300 es\n"
    "layout(location = 0) in vec2 p;\n"
    "uniform vec4 u_v[2]; uniform mat4 u_m;\n"
    "void main() { gl_Position = u_m * vec4(p, 0.0, 1.0) + u_v[0] + u_v[1]; }\n";
// Under std140, `colour` takes bytes 0 to 15 and `scale` bytes 16 to 19, and the block is rounded
// up to 32 bytes. The buffers and the eight-float `paint` arrays on both sides rely on this
// layout.
constexpr char kBlockVertex[] =
    "#version 300 es\n"
    "layout(location = 0) in vec2 p;\n"
    "layout(std140) uniform Paint { vec4 colour; float scale; };\n"
    "void main() { gl_Position = vec4(p * scale, 0.0, 1.0); }\n";
constexpr char kBlockFragment[] =
    "#version 300 es\nprecision mediump float;\n"
    "layout(std140) uniform Paint { vec4 colour; float scale; };\n"
    "out vec4 c; void main() { c = colour; }\n";
// The output is easy to predict: the last input, 99999, gives 199999, which a float holds exactly.
constexpr char kCaptureVertex[] =
    "#version 300 es\n"
    "layout(location = 0) in float x; out float y;\n"
    "void main() { y = x * 2.0 + 1.0; gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
constexpr char kWhiteFragment[] =
    "#version 300 es\nprecision mediump float; out vec4 c; void main() { c = vec4(1.0); }\n";

// The script side: the same three programs made through the bindings, and the loops.
const char kScript[] =
    "function stage(type, text) { var s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s);"
    "  return s; }"
    "function link(vs, fs, varyings) {"
    "  var p = gl.createProgram(); gl.attachShader(p, stage(0x8B31, vs)); gl.attachShader(p, stage(0x8B30, fs));"
    "  if (varyings) gl.transformFeedbackVaryings(p, varyings, 0x8C8D);"
    "  gl.linkProgram(p); return p; }"
    "var up = link(uniformVertex, whiteFragment), bp = link(blockVertex, blockFragment),"
    "    cp = link(captureVertex, whiteFragment, ['y']);"
    "var quad = gl.createBuffer(); gl.bindBuffer(0x8892, quad);"
    "gl.bufferData(0x8892, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), 0x88E4);"
    "var vLoc = gl.getUniformLocation(up, 'u_v'), mLoc = gl.getUniformLocation(up, 'u_m');"
    "var vData = new Float32Array([9, 9, 9, 9, 0, 0, 0, 0]), mData = new Float32Array(16);"
    "mData[0] = mData[5] = mData[10] = mData[15] = 1;"
    "function uniformLoop(n) { gl.useProgram(up); for (var i = 0; i < n; ++i) gl.uniform4fv(vLoc, vData, 4);"
    "  return n; }"
    "function matrixLoop(n) { gl.useProgram(up);"
    "  for (var i = 0; i < n; ++i) gl.uniformMatrix4fv(mLoc, false, mData); return n; }"
    "var ubo = gl.createBuffer(); gl.bindBuffer(0x8A11, ubo); gl.bufferData(0x8A11, 32, 0x88E8);"
    "gl.bindBufferBase(0x8A11, 1, ubo); gl.uniformBlockBinding(bp, gl.getUniformBlockIndex(bp, 'Paint'), 1);"
    "var paint = new Float32Array([1, 0, 0, 1, 0.5, 0, 0, 0]);"
    "function blockFrame(n) { gl.useProgram(bp); gl.bindBuffer(0x8892, quad);"
    "  gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 0); gl.enableVertexAttribArray(0);"
    "  for (var i = 0; i < n; ++i) {"
    "    paint[1] = i & 1; gl.bindBuffer(0x8A11, ubo); gl.bufferSubData(0x8A11, 0, paint);"
    "    gl.drawArrays(5, 0, 4); gl.finish();"
    "  } return n; }"
    "var points = new Float32Array(100000);"  // kPoints
    "for (var i = 0; i < points.length; ++i) points[i] = i;"
    "var input = gl.createBuffer(); gl.bindBuffer(0x8892, input); gl.bufferData(0x8892, points, 0x88E4);"
    "var captured = gl.createBuffer(); gl.bindBuffer(0x8C8E, captured);"
    "gl.bufferData(0x8C8E, points.byteLength, 0x88E1); gl.bindBuffer(0x8C8E, null);"
    "var tf = gl.createTransformFeedback(), out = new Float32Array(points.length);"
    "function capture(n) { gl.useProgram(cp); gl.bindBuffer(0x8892, input);"
    "  gl.vertexAttribPointer(0, 1, 0x1406, false, 0, 0); gl.enableVertexAttribArray(0);"
    "  for (var i = 0; i < n; ++i) {"
    "    gl.bindTransformFeedback(0x8E22, tf); gl.bindBufferBase(0x8C8E, 0, captured); gl.enable(0x8C89);"
    "    gl.beginTransformFeedback(0); gl.drawArrays(0, 0, points.length); gl.endTransformFeedback();"
    "    gl.disable(0x8C89); gl.bindBufferBase(0x8C8E, 0, null); gl.bindTransformFeedback(0x8E22, null);"
    "    gl.bindBuffer(0x8C8E, captured); gl.getBufferSubData(0x8C8E, 0, out); gl.bindBuffer(0x8C8E, null);"
    "  } return out[points.length - 1]; }";

// Turns a shader into a single-quoted script literal. A raw line break would end the literal with
// a syntax error, so it becomes a backslash and an n. Other characters pass unchanged, so the text
// must hold no single quote or backslash, as the five sources above do not.
std::string quoted(const char* text) {
  std::string out = "'";
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '\n') {
      out += "\\n";
    } else {
      out += *c;
    }
  }
  return out + "'";
}

// Holds both sides of every comparison in one GL context, so bindings, attribute 0 and the error
// flag are shared. As the runs are interleaved, a loop cannot count on what the previous one left:
// each selects its own program, and those that draw also bind their buffer and set attribute 0
// again.
struct Fixture {
  std::unique_ptr<se::ScriptEngine> engine;
  std::unique_ptr<WebGLContextEGLAndroid> glContext;
  std::unique_ptr<WebGLNativeContext> native;   // the script's `gl`
  std::unique_ptr<WebGLNativeContext> direct;   // the C++ side's records, same GL context
  se::Object* uniformLoop = nullptr;
  se::Object* matrixLoop = nullptr;
  se::Object* blockFrame = nullptr;
  se::Object* capture = nullptr;
  // The C++ side's GL objects.
  GLuint uniformProgram = 0, blockProgram = 0, captureProgram = 0;
  GLint vLocation = -1, mLocation = -1;
  GLuint quad = 0, ubo = 0, input = 0, captured = 0, feedback = 0;
  // Set at the very end of makeDirect. While it is false, both loop helpers skip their benchmark
  // with an error instead of timing it.
  bool ok = false;

  Fixture() {
    // The last argument, 0, keeps a platform already chosen in the environment. The call must come
    // before the EGL context is initialised below.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    engine.reset(new se::ScriptEngine());
    // WebGL 2 is registered after the WebGL classes and the extension, and a null from either
    // context registration makes the registrar report failure.
    engine->addRegistrar([](se::Object* global) {
      se::ScriptEngine* e = se::ScriptEngine::forCurrentThread();
      if (jsb_rt_register_webgl(e, global) == nullptr) return false;
      jsb_rt_register_webgl_extension(e, global);
      return jsb_rt_register_webgl2(e, global) != nullptr;
    });
    engine->start();
    glContext.reset(new WebGLContextEGLAndroid());
    uint32_t attributes = kWebGLAttributeAlpha;
    // Nothing here can be measured without a context and a surface, so failure ends the process.
    if (!glContext->init(&attributes) || !glContext->createSurface(nullptr, 64, 64)) abort();
    native.reset(new WebGLNativeContext("webgl2"));
    native->setImpl(glContext->getImpl());
    direct.reset(new WebGLNativeContext("webgl2"));
    direct->setImpl(glContext->getImpl());
    // The V8 handles made in the rest of the constructor need an open scope, since no script call
    // surrounds them.
    v8::HandleScope scope(engine->getIsolate());
    se::Object* gl = _jsb_webgl_context_object(engine.get(), native.get(), "WebGL2RenderingContext", nullptr);
    se::Object* global = engine->globalObject();
    global->setProperty("gl", se::ScriptValue(gl));
    // The script reaches the object through the global property set just before, so the local
    // reference is given up only after that.
    gl->release();
    // The left-hand names are the variables that kScript passes to its link function; rename them
    // in both places.
    const char* const sources[][2] = {{"uniformVertex", kUniformVertex}, {"blockVertex", kBlockVertex},
                                      {"blockFragment", kBlockFragment}, {"captureVertex", kCaptureVertex},
                                      {"whiteFragment", kWhiteFragment}};
    std::string prelude;
    for (const auto& s : sources) prelude += std::string("var ") + s[0] + " = " + quoted(s[1]) + ";";
    // The shader variables must come first in the evaluated text, because kScript links its
    // programs as soon as it runs.
    engine->evalString((prelude + kScript).c_str());
    uniformLoop = vantri_bench::keepFunction(engine.get(), "uniformLoop");
    matrixLoop = vantri_bench::keepFunction(engine.get(), "matrixLoop");
    blockFrame = vantri_bench::keepFunction(engine.get(), "blockFrame");
    capture = vantri_bench::keepFunction(engine.get(), "capture");
    makeDirect();
  }

  // Builds the C++ twins of the script's objects. An early return, a failed link, a missing
  // uniform or a GL error all leave `ok` false.
  void makeDirect() {
    WebGLObjectRecord* u = vantri_test::linkProgram(*direct, kUniformVertex, kWhiteFragment);
    WebGLObjectRecord* b = vantri_test::linkProgram(*direct, kBlockVertex, kBlockFragment);
    if (u == nullptr || b == nullptr) return;
    uniformProgram = u->glName;
    blockProgram = b->glName;
    // The name of an array gives the location of its first element, so a count of 1 at this
    // location writes u_v[0] alone.
    vLocation = glGetUniformLocation(uniformProgram, "u_v");
    mLocation = glGetUniformLocation(uniformProgram, "u_m");
    // The capture program declares its varying before the link.
    captureProgram = glCreateProgram();
    // Compile results are not read here: a stage that fails to compile also makes the link fail,
    // and `linked` records that.
    for (auto stage : {std::make_pair(GL_VERTEX_SHADER, kCaptureVertex), std::make_pair(GL_FRAGMENT_SHADER, kWhiteFragment)}) {
      GLuint s = glCreateShader(stage.first);
      glShaderSource(s, 1, &stage.second, nullptr);
      glCompileShader(s);
      glAttachShader(captureProgram, s);
    }
    const char* varying = "y";
    // Separate mode gives each varying its own buffer index, so `y` goes to index 0, where the
    // capture loop binds its buffer.
    glTransformFeedbackVaryings(captureProgram, 1, &varying, GL_SEPARATE_ATTRIBS);
    glLinkProgram(captureProgram);
    GLint linked = 0;
    glGetProgramiv(captureProgram, GL_LINK_STATUS, &linked);
    // Four corners in triangle-strip order. With the scale of 0.5 from `paint`, the quad spans
    // -0.5 to 0.5 on both axes.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &quad);
    glBindBuffer(GL_ARRAY_BUFFER, quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glGenBuffers(1, &ubo);
    glBindBuffer(GL_UNIFORM_BUFFER, ubo);
    glBufferData(GL_UNIFORM_BUFFER, 32, nullptr, GL_DYNAMIC_DRAW);
    // The script's block uses binding point 1 and this one point 2, so both stay attached and
    // neither side has to rebind its point between runs.
    glBindBufferBase(GL_UNIFORM_BUFFER, 2, ubo);
    glUniformBlockBinding(blockProgram, glGetUniformBlockIndex(blockProgram, "Paint"), 2);
    std::vector<float> points(kPoints);
    for (int i = 0; i < kPoints; ++i) points[i] = static_cast<float>(i);
    glGenBuffers(1, &input);
    glBindBuffer(GL_ARRAY_BUFFER, input);
    glBufferData(GL_ARRAY_BUFFER, kPoints * sizeof(float), points.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &captured);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, captured);
    glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, kPoints * sizeof(float), nullptr, GL_STREAM_READ);
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, 0);
    // This only reserves a name; the object comes into being when the capture loop first binds it.
    glGenTransformFeedbacks(1, &feedback);
    // The error check also covers the block: if `Paint` were not found, glUniformBlockBinding
    // would get an invalid index and raise an error. Errors that the script's setup left unread in
    // the shared context count as well.
    ok = linked == GL_TRUE && vLocation >= 0 && mLocation >= 0 && glGetError() == GL_NO_ERROR;
  }
};

Fixture& fixture() {
  return vantri_bench::once<Fixture>();
}

// Takes the loop as a pointer to member, so a benchmark can name its function before the Fixture
// exists. `calls` goes to the script as well as into the rate, so it must be the number of
// operations one iteration does: 50 iterations of 10,000 calls count as 500,000.
void scriptLoop(benchmark::State& state, se::Object* Fixture::*loop, int calls, int warmUp) {
  Fixture& f = fixture();
  if (!f.ok) return state.SkipWithError("the C++ side's GL objects could not be made");
  vantri_bench::runLoop(state, f.engine.get(), f.*loop, calls, warmUp);
  // Read after the timed loop, so it adds nothing to the figure. Reading also clears the flag,
  // which keeps an error from being blamed on the next benchmark.
  if (glGetError() != GL_NO_ERROR) state.SkipWithError("the script's calls left a GL error");
  state.counters["calls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * calls, benchmark::Counter::kIsRate);
}

// The body is a template parameter, so its call can be inlined and adds no indirect call to the
// limit being measured. It must perform `calls` operations itself, as the script loops do.
template <typename Body>
void directLoop(benchmark::State& state, int calls, Body body) {
  Fixture& f = fixture();
  if (!f.ok) return state.SkipWithError("the C++ side's GL objects could not be made");
  for (auto _ : state) body(f, calls);
  if (glGetError() != GL_NO_ERROR) state.SkipWithError("the direct calls left a GL error");
  state.counters["calls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * calls, benchmark::Counter::kIsRate);
}

// The script's third argument is an offset into the eight floats: elements 4 to 7 are sent, one
// vec4 of zeros, and the leading nines are passed over.
void BM_Uniform4fvSrcOffset(benchmark::State& state) {
  scriptLoop(state, &Fixture::uniformLoop, kCallsPerIteration, 100);
}
void BM_DirectUniform4fv(benchmark::State& state) {
  const float values[] = {9, 9, 9, 9, 0, 0, 0, 0};
  directLoop(state, kCallsPerIteration, [&](Fixture& f, int n) {
    glUseProgram(f.uniformProgram);
    // Skipping four floats by pointer sends the same zeros as the script's offset of 4.
    for (int i = 0; i < n; ++i) glUniform4fv(f.vLocation, 1, values + 4);
  });
}
void BM_UniformMatrix4fv(benchmark::State& state) {
  scriptLoop(state, &Fixture::matrixLoop, kCallsPerIteration, 100);
}
void BM_DirectUniformMatrix4fv(benchmark::State& state) {
  const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  directLoop(state, kCallsPerIteration, [&](Fixture& f, int n) {
    glUseProgram(f.uniformProgram);
    for (int i = 0; i < n; ++i) glUniformMatrix4fv(f.mLocation, 1, GL_FALSE, m);
  });
}

// Every frame waits for GL to finish, so an iteration holds far fewer of them than of uniform
// calls. For this pair calls_per_s means frames per second.
constexpr int kFramesPerIteration = 20;

void BM_BlockUpdateFrame(benchmark::State& state) {
  scriptLoop(state, &Fixture::blockFrame, kFramesPerIteration, 5);
}
void BM_DirectBlockUpdateFrame(benchmark::State& state) {
  float paint[8] = {1, 0, 0, 1, 0.5f, 0, 0, 0};
  directLoop(state, kFramesPerIteration, [&](Fixture& f, int n) {
    glUseProgram(f.blockProgram);
    glBindBuffer(GL_ARRAY_BUFFER, f.quad);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    for (int i = 0; i < n; ++i) {
      // Green alternates between 0 and 1, so the quad turns from red to yellow and back and each
      // upload within an iteration differs from the one before.
      paint[1] = static_cast<float>(i & 1);
      glBindBuffer(GL_UNIFORM_BUFFER, f.ubo);
      glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof paint, paint);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      // Waiting inside the loop charges each frame with its own drawing; otherwise the queued work
      // of many frames could overlap.
      glFinish();
    }
  });
}

// One call is one whole capture with its read-back, so calls_per_s counts captures, not points.
void BM_Capture100k(benchmark::State& state) {
  scriptLoop(state, &Fixture::capture, 1, 3);
}
void BM_DirectCapture100k(benchmark::State& state) {
  // Allocated once outside the timed loop, as the script reuses its own `out` array.
  std::vector<float> out(kPoints);
  directLoop(state, 1, [&](Fixture& f, int n) {
    glUseProgram(f.captureProgram);
    glBindBuffer(GL_ARRAY_BUFFER, f.input);
    glVertexAttribPointer(0, 1, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    for (int i = 0; i < n; ++i) {
      // The feedback object is bound first because indexed buffer bindings belong to it. For the
      // same reason the buffer is detached from index 0 below before the object is unbound.
      glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, f.feedback);
      glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, f.captured);
      glEnable(GL_RASTERIZER_DISCARD);
      // The mode must agree with that of the draw call, or GL refuses the draw.
      glBeginTransformFeedback(GL_POINTS);
      glDrawArrays(GL_POINTS, 0, kPoints);
      glEndTransformFeedback();
      glDisable(GL_RASTERIZER_DISCARD);
      glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
      glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
      glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, f.captured);
      const size_t bytes = out.size() * sizeof(float);
      // Mapping for reading without the unsynchronised flag waits until the capture has been
      // written, so no glFinish is needed. The range is 100,000 floats, 400,000 bytes.
      void* mapped = glMapBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT);
      // If mapping fails the copy is skipped, and the GL error it leaves makes directLoop mark the
      // run as failed.
      if (mapped != nullptr) std::memcpy(out.data(), mapped, bytes);
      glUnmapBuffer(GL_TRANSFORM_FEEDBACK_BUFFER);
      glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, 0);
    }
    // Using the last value keeps the copy from being optimised away; the script loop returns the
    // same element.
    benchmark::DoNotOptimize(out.back());
  });
}

}  // namespace

// Nine repetitions of at least 0.3 s make about 2.7 s or more for each benchmark. Both sides of a
// pair need the same settings for their medians to compare.
#define VANTRI_UNIFORM_BENCH(name)                                                                     \
  BENCHMARK(name)->Repetitions(kRepetitions)->MinTime(kMinSecondsPerRepetition)->ReportAggregatesOnly(true)
VANTRI_UNIFORM_BENCH(BM_Uniform4fvSrcOffset);
VANTRI_UNIFORM_BENCH(BM_DirectUniform4fv);
VANTRI_UNIFORM_BENCH(BM_UniformMatrix4fv);
VANTRI_UNIFORM_BENCH(BM_DirectUniformMatrix4fv);
VANTRI_UNIFORM_BENCH(BM_BlockUpdateFrame);
VANTRI_UNIFORM_BENCH(BM_DirectBlockUpdateFrame);
VANTRI_UNIFORM_BENCH(BM_Capture100k);
VANTRI_UNIFORM_BENCH(BM_DirectCapture100k);
#undef VANTRI_UNIFORM_BENCH
// The strings must match the registered function names exactly. Iteration times can be compared
// directly because both sides of a pair do the same count per iteration: 10,000 calls, 20 frames
// or 1 capture.
VANTRI_BENCH_RATIO("BM_Uniform4fvSrcOffset", "BM_DirectUniform4fv");
VANTRI_BENCH_RATIO("BM_UniformMatrix4fv", "BM_DirectUniformMatrix4fv");
VANTRI_BENCH_RATIO("BM_BlockUpdateFrame", "BM_DirectBlockUpdateFrame");
VANTRI_BENCH_RATIO("BM_Capture100k", "BM_DirectCapture100k");
