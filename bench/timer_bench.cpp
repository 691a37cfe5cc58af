// Cost of asking for the native timer when an earlier deadline is already armed (the common
// case: every script timer of a thread shares the one native timer): _scheduleTimer(1000)
// from a script loop (BM_ScheduleTimerAbsorbed) against a se-bound function that only checks
// its number argument (BM_SeNumberCall, the limit). Each iteration runs kCallsPerIteration calls.
#include <v8.h>

#include <memory>

#include "js-bindings/rt-timer/jsb_rt_timer.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "support/bench_ratio.h"
#include "support/script_loop.h"

namespace {

constexpr int kCallsPerIteration = 10000;

bool se_take_number(se::State& s) {
  const se::ValueArray& args = s.args();
  return !args.empty() && args[0].isNumber();
}
SE_BIND_FUNC(se_take_number)

// One engine on the benchmark thread, over a looper and a bare runtime (where the timer lives).
struct Fixture {
  JSVM::Runtime runtime{nullptr};
  std::unique_ptr<se::ScriptEngine> engine;
  se::Object* scheduleLoop = nullptr;
  se::Object* baselineLoop = nullptr;

  Fixture() {
    MessageLooper* looper = MessageLooper::prepare();
    looper->setLoopModel(new MessageLooper::LoopModel(looper));
    engine.reset(new se::ScriptEngine());
    engine->setOwner(&runtime);
    engine->addRegistrar([this](se::Object* global) {
      jsb_rt_register_timer(engine.get(), global);
      global->defineFunction("takeNumber", SE_FN(se_take_number));
      return true;
    });
    engine->start();
    v8::HandleScope scope(engine->getIsolate());
    engine->evalString(
        "_setupTimerCallback(function () { return 0; }); _scheduleTimer(10);"
        "function scheduleLoop(n) { for (var i = 0; i < n; ++i) _scheduleTimer(1000); }"
        "function baselineLoop(n) { for (var i = 0; i < n; ++i) takeNumber(1000); }");
    scheduleLoop = vantri_bench::keepFunction(engine.get(), "scheduleLoop");
    baselineLoop = vantri_bench::keepFunction(engine.get(), "baselineLoop");
  }
};

void BM_ScheduleTimerAbsorbed(benchmark::State& state) {
  Fixture& f = vantri_bench::once<Fixture>();
  vantri_bench::runLoop(state, f.engine.get(), f.scheduleLoop, kCallsPerIteration);
}
void BM_SeNumberCall(benchmark::State& state) {
  Fixture& f = vantri_bench::once<Fixture>();
  vantri_bench::runLoop(state, f.engine.get(), f.baselineLoop, kCallsPerIteration);
}

}  // namespace

BENCHMARK(BM_ScheduleTimerAbsorbed);
BENCHMARK(BM_SeNumberCall);
VANTRI_BENCH_RATIO("BM_ScheduleTimerAbsorbed", "BM_SeNumberCall");
