// Timing a script loop that makes kCalls native calls per iteration, for benchmarks over one
// se::ScriptEngine on the benchmark thread.
//   se::Object* loop = vantri_bench::keepFunction(engine, "seLoop");  // function seLoop(n) {...}
//   vantri_bench::runLoop(state, engine, loop, 10000);                  // counter ns_per_call
//   Fixture& f = vantri_bench::once<Fixture>();                         // made on first use
// The kept function is retained and rooted for the rest of the process, and so is the fixture
// made by once() (it lives until exit, on the benchmark thread).
#ifndef VANTRI_BENCH_SUPPORT_SCRIPT_LOOP_H
#define VANTRI_BENCH_SUPPORT_SCRIPT_LOOP_H

#include <benchmark/benchmark.h>
#include <v8.h>

#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace vantri_bench {

// The global function `name`, kept alive.
inline se::Object* keepFunction(se::ScriptEngine* engine, const char* name) {
  se::ScriptValue v;
  engine->globalObject()->getProperty(name, &v);
  se::Object* o = v.toObject();
  o->retain();
  o->root();
  return o;
}

// Calls loop(calls) once per iteration, after warm-up calls that take the JIT well past tier-up
// (optimised code may land late on a loaded machine).
inline void runLoop(benchmark::State& state, se::ScriptEngine* engine, se::Object* loop, int calls,
                    int warmUpLoops = 100) {
  v8::HandleScope scope(engine->getIsolate());
  se::ValueArray args{se::ScriptValue(calls)};
  se::ScriptValue result;
  for (int i = 0; i < warmUpLoops; ++i) loop->call(args, nullptr, &result);
  for (auto _ : state) {
    loop->call(args, nullptr, &result);
    benchmark::DoNotOptimize(result.toNumber());
  }
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * calls,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// The one T of the process, made on first call.
template <class T>
T& once() {
  static T* made = new T();
  return *made;
}

}  // namespace vantri_bench

#endif  // VANTRI_BENCH_SUPPORT_SCRIPT_LOOP_H
