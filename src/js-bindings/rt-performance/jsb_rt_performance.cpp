#include "js-bindings/rt-performance/jsb_rt_performance.h"

#include <cstdint>

#include "runtime/clock/rt_clock.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

bool _jsb_performance_now(se::State& s) {
  uint64_t now = rt_clock_monotonic_ns();
  uint64_t start = s.engine()->getStartTime();
  s.returnValue().setNumber(now > start ? static_cast<double>(now - start) * 1e-6 : 0.0);
  return true;
}
SE_BIND_FUNC(_jsb_performance_now)

bool _jsb_runtime_trigger_gc(se::State& s) {
  s.engine()->collectGarbage();
  return true;
}
SE_BIND_FUNC(_jsb_runtime_trigger_gc)

}  // namespace

void jsb_rt_register_performance(se::ScriptEngine* engine, se::Object* global, se::Object* runtime) {
  if (engine == nullptr || global == nullptr || runtime == nullptr) return;
  se::Object* performance = se::Object::newPlainObject();
  if (performance == nullptr) return;
  performance->defineFunction("now", SE_FN(_jsb_performance_now));
  global->setProperty("performance", se::ScriptValue(performance));
  performance->release();
  runtime->defineFunction("triggerGC", SE_FN(_jsb_runtime_trigger_gc));
}
