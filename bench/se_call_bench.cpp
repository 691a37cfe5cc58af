// Per-call cost of a native function called from a script loop with two number arguments:
// through the se wrapper (BM_SeWrapperCall) against a bare V8 FunctionTemplate callback
// (BM_BareV8Call, the limit). Each iteration runs the script loop for kCallsPerIteration calls.
// Each benchmark runs kRepetitions times; the medians are shown and compared in the ratio, so
// that a loaded machine's stray slow runs do not move it; the repetitions of both are run in a
// random interleaved order by default, so that load that comes and goes falls on both alike
// (--benchmark_enable_random_interleaving=false runs them one benchmark after the other).
#include <v8.h>

#include <memory>

#include "support/bench_ratio.h"
#include "support/script_loop.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace benchmark {
// The library's own flag (defined and exported by it; its header does not declare it).
extern bool FLAGS_benchmark_enable_random_interleaving;
}  // namespace benchmark

namespace {

// Set before main, so that the command line can still turn it off.
const bool kInterleaved = (benchmark::FLAGS_benchmark_enable_random_interleaving = true);

constexpr int kCallsPerIteration = 10000;
constexpr int kRepetitions = 9;
constexpr double kMinSecondsPerRepetition = 0.3;

bool se_add(se::State& s) {
  const se::ValueArray& args = s.args();
  if (args.size() < 2 || !args[0].isNumber() || !args[1].isNumber()) return false;
  s.returnValue().setNumber(args[0].toNumber() + args[1].toNumber());
  return true;
}
SE_BIND_FUNC(se_add)

void bareAdd(const v8::FunctionCallbackInfo<v8::Value>& info) {
  if (info.Length() < 2 || !info[0]->IsNumber() || !info[1]->IsNumber()) return;
  info.GetReturnValue().Set(info[0].As<v8::Number>()->Value() + info[1].As<v8::Number>()->Value());
}

// One engine on the benchmark thread, with both functions and both loops.
struct Fixture {
  std::unique_ptr<se::ScriptEngine> engine;
  se::Object* seLoop = nullptr;
  se::Object* bareLoop = nullptr;

  Fixture() : engine(new se::ScriptEngine()) {
    engine->addRegistrar([](se::Object* global) {
      global->defineFunction("seAdd", SE_FN(se_add));
      v8::Isolate* isolate = v8::Isolate::GetCurrent();
      v8::Local<v8::Context> ctx = isolate->GetCurrentContext();
      v8::Local<v8::Function> fn = v8::FunctionTemplate::New(isolate, bareAdd)->GetFunction(ctx).ToLocalChecked();
      global->getV8Object()->Set(ctx, v8::String::NewFromUtf8Literal(isolate, "bareAdd"), fn).Check();
      return true;
    });
    engine->start();
    v8::HandleScope scope(engine->getIsolate());
    engine->evalString(
        "function seLoop(n) { var s = 0; for (var i = 0; i < n; ++i) s = seAdd(i, s); return s; }"
        "function bareLoop(n) { var s = 0; for (var i = 0; i < n; ++i) s = bareAdd(i, s); return s; }");
    seLoop = vantri_bench::keepFunction(engine.get(), "seLoop");
    bareLoop = vantri_bench::keepFunction(engine.get(), "bareLoop");
  }
};

void BM_SeWrapperCall(benchmark::State& state) {
  Fixture& f = vantri_bench::once<Fixture>();
  vantri_bench::runLoop(state, f.engine.get(), f.seLoop, kCallsPerIteration);
}
void BM_BareV8Call(benchmark::State& state) {
  Fixture& f = vantri_bench::once<Fixture>();
  vantri_bench::runLoop(state, f.engine.get(), f.bareLoop, kCallsPerIteration);
}

}  // namespace

BENCHMARK(BM_SeWrapperCall)->Repetitions(kRepetitions)->MinTime(kMinSecondsPerRepetition)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareV8Call)->Repetitions(kRepetitions)->MinTime(kMinSecondsPerRepetition)->ReportAggregatesOnly(true);
VANTRI_BENCH_RATIO("BM_SeWrapperCall", "BM_BareV8Call");
