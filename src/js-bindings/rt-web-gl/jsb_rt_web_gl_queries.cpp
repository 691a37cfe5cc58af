// The context queries built so far: the pending error and the enable flags.
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"

using vantri::webgl::Call;

namespace {

// The recorded error first (read once), then GL's own.
bool _jsb_webgl_get_error(se::State& s) {
  Call call(s, "getError");
  if (WebGLNativeContext* context = call.context()) call.result().setUint32(context->getError());
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_error)

// GL's answer; a cap GL refuses gives false and leaves GL's error. A missing cap reads as 0.
bool _jsb_webgl_is_enabled(se::State& s) {
  Call call(s, "isEnabled");
  if (WebGLNativeContext* context = call.context()) call.result().setBoolean(context->isEnabled(call.u32(0)));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_is_enabled)

}  // namespace

namespace vantri {
namespace webgl {

void defineQueryMethodsCommon(se::ScriptClass* cls) {
  cls->defineFunction("getError", SE_FN(_jsb_webgl_get_error));
  cls->defineFunction("isEnabled", SE_FN(_jsb_webgl_is_enabled));
}

}  // namespace webgl
}  // namespace vantri
