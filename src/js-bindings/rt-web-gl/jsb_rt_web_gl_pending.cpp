// The methods of the WebGL 1 context whose bodies are not built yet. Each is already on the
// prototype under its name, answers undefined and changes nothing; a group of methods leaves
// these lists when the file of its own defines it.
#include <initializer_list>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"

namespace {

bool _jsb_webgl_pending(se::State&) {
  return true;
}
SE_BIND_FUNC(_jsb_webgl_pending)

const std::initializer_list<const char*> kPendingCommon = {
    // Every shared method has its body.
};

const std::initializer_list<const char*> kPendingOwn = {
    // Every method of the WebGL 1 class has its body.
};

}  // namespace

namespace vantri {
namespace webgl {

void definePendingMethodsCommon(se::ScriptClass* cls) {
  for (const char* name : kPendingCommon) cls->defineFunction(name, SE_FN(_jsb_webgl_pending));
}

void definePendingMethodsOwn(se::ScriptClass* cls) {
  for (const char* name : kPendingOwn) cls->defineFunction(name, SE_FN(_jsb_webgl_pending));
}

}  // namespace webgl
}  // namespace vantri
