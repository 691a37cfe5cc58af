// Cheap WebGL methods called from a script loop through the bindings' shared frame (the
// receiver's class check, the argument tests and conversions, the record of an object argument)
// against a bare V8 function-template callback that makes the same GL call (the limit):
// isEnabled(DEPTH_TEST), and bindBuffer of the same buffer. GL is Mesa's llvmpipe on a headless
// pixel buffer. Each benchmark reports calls per second; the medians of the repetitions are
// compared in the ratios, run interleaved so that passing load falls on both sides alike.
#include <GLES3/gl3.h>
#include <v8.h>

#include "support/bench_ratio.h"
#include "support/script_loop.h"
#include "support/webgl_script_rig.h"

VANTRI_BENCH_INTERLEAVE();

namespace {

constexpr int kCallsPerIteration = 10000;
constexpr int kRepetitions = 9;
constexpr double kMinSecondsPerRepetition = 0.3;

void bareIsEnabled(const v8::FunctionCallbackInfo<v8::Value>& info) {
  if (info.Length() < 1 || !info[0]->IsNumber()) return;
  const GLenum cap = static_cast<GLenum>(info[0].As<v8::Number>()->Value());
  info.GetReturnValue().Set(glIsEnabled(cap) == GL_TRUE);
}

void bareBindBuffer(const v8::FunctionCallbackInfo<v8::Value>& info) {
  if (info.Length() < 2 || !info[0]->IsNumber() || !info[1]->IsNumber()) return;
  glBindBuffer(static_cast<GLenum>(info[0].As<v8::Number>()->Value()),
               static_cast<GLuint>(info[1].As<v8::Number>()->Value()));
}

void defineBare(se::Object* global, const char* name, v8::FunctionCallback fn) {
  v8::Isolate* isolate = v8::Isolate::GetCurrent();
  v8::Local<v8::Context> ctx = isolate->GetCurrentContext();
  v8::Local<v8::Function> f = v8::FunctionTemplate::New(isolate, fn)->GetFunction(ctx).ToLocalChecked();
  global->getV8Object()->Set(ctx, v8::String::NewFromUtf8(isolate, name).ToLocalChecked(), f).Check();
}

// The engine, the GL context current on the benchmark thread, the native context as `gl` and
// the four loops.
struct Fixture : vantri_bench::WebGLScriptRig {
  se::Object* isEnabledLoop = nullptr;
  se::Object* bareIsEnabledLoop = nullptr;
  se::Object* bindLoop = nullptr;
  se::Object* bareBindLoop = nullptr;

  Fixture()
      : WebGLScriptRig(16, 16, [](se::Object* global) {
          defineBare(global, "bareIsEnabled", bareIsEnabled);
          defineBare(global, "bareBindBuffer", bareBindBuffer);
        }) {
    v8::HandleScope scope(engine->getIsolate());
    engine->evalString(
        "var buffer = gl.createBuffer(); gl.bindBuffer(0x8892, buffer);"
        "function isEnabledLoop(n) { var s = 0; for (var i = 0; i < n; ++i) if (gl.isEnabled(0x0B71)) ++s;"
        "  return s; }"
        "function bareIsEnabledLoop(n) { var s = 0; for (var i = 0; i < n; ++i) if (bareIsEnabled(0x0B71)) ++s;"
        "  return s; }"
        "function bindLoop(n) { for (var i = 0; i < n; ++i) gl.bindBuffer(0x8892, buffer); return n; }"
        "function bareBindLoop(n) { for (var i = 0; i < n; ++i) bareBindBuffer(0x8892, bareBuffer); return n; }");
    glGenBuffers(1, &bareName);
    glBindBuffer(GL_ARRAY_BUFFER, bareName);
    engine->globalObject()->setProperty("bareBuffer", se::ScriptValue(bareName));
    isEnabledLoop = vantri_bench::keepFunction(engine.get(), "isEnabledLoop");
    bareIsEnabledLoop = vantri_bench::keepFunction(engine.get(), "bareIsEnabledLoop");
    bindLoop = vantri_bench::keepFunction(engine.get(), "bindLoop");
    bareBindLoop = vantri_bench::keepFunction(engine.get(), "bareBindLoop");
  }

  GLuint bareName = 0;
};

void run(benchmark::State& state, se::Object* Fixture::*loop) {
  Fixture& f = vantri_bench::once<Fixture>();
  vantri_bench::runLoop(state, f.engine.get(), f.*loop, kCallsPerIteration);
  state.counters["calls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kCallsPerIteration, benchmark::Counter::kIsRate);
}

void BM_WebGLIsEnabled(benchmark::State& state) {
  run(state, &Fixture::isEnabledLoop);
}
void BM_BareIsEnabled(benchmark::State& state) {
  run(state, &Fixture::bareIsEnabledLoop);
}
void BM_WebGLBindBufferSame(benchmark::State& state) {
  run(state, &Fixture::bindLoop);
}
void BM_BareBindBufferSame(benchmark::State& state) {
  run(state, &Fixture::bareBindLoop);
}

}  // namespace

BENCHMARK(BM_WebGLIsEnabled)->Repetitions(kRepetitions)->MinTime(kMinSecondsPerRepetition)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareIsEnabled)->Repetitions(kRepetitions)->MinTime(kMinSecondsPerRepetition)->ReportAggregatesOnly(true);
BENCHMARK(BM_WebGLBindBufferSame)
    ->Repetitions(kRepetitions)
    ->MinTime(kMinSecondsPerRepetition)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareBindBufferSame)
    ->Repetitions(kRepetitions)
    ->MinTime(kMinSecondsPerRepetition)
    ->ReportAggregatesOnly(true);
VANTRI_BENCH_RATIO("BM_WebGLIsEnabled", "BM_BareIsEnabled");
VANTRI_BENCH_RATIO("BM_WebGLBindBufferSame", "BM_BareBindBufferSame");
