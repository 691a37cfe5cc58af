#include "js-bindings/rt-require/jsb_rt_require.h"

#include <v8.h>

#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/rt_log.h"

namespace {

bool _jsb_require(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false,
                   "Failed to execute 'window.%s': Least %d arguments required, but only %d present.", "require", 1,
                   static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isString(), false, "Failed to execute 'window.%s': Value is not of type '%s'.", "require",
                   "string");
  const std::string& path = args[0].toString();
  if (path.empty()) {
    rt_log(RT_LOG_ERROR, "rt_jsb_file_require", "require path is empty!");
    return false;
  }
  se::ScriptValue result;
  // The required script's error is reported as uncaught and ends there: the caller goes on.
  v8::TryCatch tryCatch(s.engine()->getIsolate());
  tryCatch.SetVerbose(true);
  if (!s.engine()->runScript(path, &result)) return false;
  s.returnValue() = result;
  return true;
}
SE_BIND_FUNC(_jsb_require)

}  // namespace

void jsb_rt_register_require(se::ScriptEngine* /*engine*/, se::Object* global) {
  global->defineFunction("require", SE_FN(_jsb_require));
}
