// The transform-feedback methods of the WebGL 2 context: the objects' create, bind, test and
// delete, begin, pause, resume and end, and the varyings a program captures. GL alone keeps
// whether feedback is active or paused. A program or transform feedback that is no live object
// of its class is INVALID_OPERATION, and GL is not called.
#include <GLES3/gl3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/GLCapabilities.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl2_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_uniform_data.h"
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate_programs.h"

using vantri::webgl::Call;
using vantri::webgl::kWebGL2Label;
using vantri::webgl::WebGLClass;

namespace {

// Each handler wraps the script state in a Call, asks it for the context, tests the arguments from
// cheapest to dearest and only then forwards to the native context. A failed step ends the handler
// early with true, so the engine sees a completed call and the outcome shows only in the result or
// in what the Call reported. No state is kept here between calls. The last function puts the
// handlers on the script class.
const char kFeedbackParam[] = "transformFeedback";

bool _jsb_webgl2_begin_transform_feedback(se::State& s) {
  Call call(s, "beginTransformFeedback", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  // The null test must stay first: the later tests are then skipped, and nothing is forwarded
  // without a context.
  if (context == nullptr || !call.count(1) || !call.number(0, "primitiveMode")) return true;
  // The mode is passed on untested; GL itself answers INVALID_ENUM for anything but POINTS, LINES
  // or TRIANGLES, and INVALID_OPERATION when feedback is already active.
  context->beginTransformFeedback(call.u32(0));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_begin_transform_feedback)

// Undefined and null bind none; any other object must be a live transform feedback.
bool _jsb_webgl2_bind_transform_feedback(se::State& s) {
  Call call(s, "bindTransformFeedback", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.number(0, "target")) return true;
  vantri::webgl::ObjectArg feedback = call.object(1, kFeedbackParam, WebGLClass::TransformFeedback);
  if (!feedback.ok) return true;
  std::string message;
  // The kind test is only for a real object. Null is a legal argument that unbinds, so it must
  // skip this test and still reach the bind below.
  if (!feedback.null &&
      call.refused(_jsb_webgl2_validate_object_kind(feedback.record, kWebGLObjectTransformFeedback, message),
                   message)) {
    return true;
  }
  context->bindTransformFeedback(call.u32(0), feedback.record);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_bind_transform_feedback)

bool _jsb_webgl2_create_transform_feedback(se::State& s) {
  Call call(s, "createTransformFeedback", kWebGL2Label);
  if (WebGLNativeContext* context = call.context()) {
    vantri::webgl::wrapNewRecord(call, context->createTransformFeedback(), WebGLClass::TransformFeedback);
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_create_transform_feedback)

bool _jsb_webgl2_delete_transform_feedback(se::State& s) {
  Call call(s, "deleteTransformFeedback", kWebGL2Label);
  if (WebGLNativeContext* context = call.context()) {
    // The Call above only supplies the context here. The shared helper works on the raw state,
    // which is why the method, parameter and class names are handed to it again.
    _jsb_webgl_delete_object(s, context, "deleteTransformFeedback", kFeedbackParam,
                             vantri::webgl::className(WebGLClass::TransformFeedback));
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_delete_transform_feedback)

bool _jsb_webgl2_end_transform_feedback(se::State& s) {
  Call call(s, "endTransformFeedback", kWebGL2Label);
  // No state is tested first: without active feedback GL raises INVALID_OPERATION.
  if (WebGLNativeContext* context = call.context()) context->endTransformFeedback();
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_end_transform_feedback)

bool _jsb_webgl2_pause_transform_feedback(se::State& s) {
  Call call(s, "pauseTransformFeedback", kWebGL2Label);
  // GL refuses this when feedback is inactive or already paused.
  if (WebGLNativeContext* context = call.context()) context->pauseTransformFeedback();
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_pause_transform_feedback)

bool _jsb_webgl2_resume_transform_feedback(se::State& s) {
  Call call(s, "resumeTransformFeedback", kWebGL2Label);
  // The reverse of pause: GL refuses it unless feedback is active and paused.
  if (WebGLNativeContext* context = call.context()) context->resumeTransformFeedback();
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_resume_transform_feedback)

// A WebGLActiveInfo of the captured varying; null when GL names none.
bool _jsb_webgl2_get_transform_feedback_varying(se::State& s) {
  Call call(s, "getTransformFeedbackVarying", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.objectType(0, "program", WebGLClass::Program) ||
      !call.number(1, "index")) {
    return true;
  }
  // Set before the remaining tests so that every later return, refusal included, answers null. The
  // argument tests above return before this point.
  call.result().setNull();
  WebGLObjectRecord* program = call.recordOf(0, WebGLClass::Program);
  std::string message;
  if (call.refused(_jsb_webgl2_validate_object_kind(program, kWebGLObjectProgram, message), message)) return true;
  // Starts below 1 so that a query that writes nothing ends in the return below instead of sizing
  // the buffer.
  GLint length = -1;
  context->getProgramParameter(program, GL_TRANSFORM_FEEDBACK_VARYING_MAX_LENGTH, &length);
  if (length < 1) return true;
  // GL's maximum already counts the terminator. For a longest name of "vPos" it is 5, so 6 bytes
  // are made while GL is told 5, and the last byte stays zero whatever GL writes.
  std::vector<char> name(static_cast<size_t>(length) + 1, '\0');
  GLsizei written = 0;
  GLsizei size = 0;
  GLenum type = 0;
  context->getTransformFeedbackVarying(program, call.u32(1), length, &written, &size, &type, name.data());
  // For an index out of range GL writes nothing, so these keep their zeros and the null set
  // earlier stands.
  if (written > 0 && size != 0 && type != 0) vantri::webgl::setActiveInfoResult(call, size, type, name.data());
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_transform_feedback_varying)

bool _jsb_webgl2_is_transform_feedback(se::State& s) {
  Call call(s, "isTransformFeedback", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(1)) return true;
  vantri::webgl::ObjectArg feedback = call.object(0, kFeedbackParam, WebGLClass::TransformFeedback);
  if (!feedback.ok) return true;
  // The order matters: a null record gives false before its kind is read, and a record of another
  // kind never reaches the context.
  call.result().setBoolean(feedback.record != nullptr && feedback.record->kind == kWebGLObjectTransformFeedback &&
                           context->isTransformFeedback(feedback.record));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_is_transform_feedback)

// No program captures more varyings than GL has components or separate attributes for; a
// longer list is refused before its names are made.
int32_t varyingLimit(WebGLNativeContext* context) {
  // The limit is a single integer and lands in the first element. The zeros mean that a query that
  // writes nothing leaves the separate-attribute limit to win the maximum.
  GLint components[4] = {};
  context->getIntegerv(GL_MAX_TRANSFORM_FEEDBACK_INTERLEAVED_COMPONENTS, components);
  return std::max(components[0], gl_capabilities().maxTransformFeedbackSeparateAttribs);
}

bool _jsb_webgl2_transform_feedback_varyings(se::State& s) {
  Call call(s, "transformFeedbackVaryings", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3) || !call.objectType(0, "program", WebGLClass::Program)) return true;
  // Tested before toObject is called on the value further down.
  if (!call.args()[1].isObject()) {
    call.warnType("varyings", "sequence<DOMString>");
    return true;
  }
  if (!call.number(2, "bufferMode")) return true;
  vantri::webgl::NameList names(call.args()[1].toObject());
  // Only the length is needed at this stage; the names themselves are read after the program and
  // the count have passed.
  if (!names.measured()) {
    call.warnType("varyings", "sequence<DOMString>");
    return true;
  }
  WebGLObjectRecord* program = call.recordOf(0, WebGLClass::Program);
  std::string message;
  if (call.refused(_jsb_webgl2_validate_object_kind(program, kWebGLObjectProgram, message), message)) return true;
  // A list within the separate-attribute limit skips the extra GL query. With limits of 4 separate
  // attributes and 64 components, 3 names go straight on, while 10 are checked against 64. Whether
  // 10 suit the buffer mode is left to GL.
  if (names.count() > static_cast<uint64_t>(gl_capabilities().maxTransformFeedbackSeparateAttribs) &&
      call.refused(_jsb_webgl2_validate_varyings(names.count(), varyingLimit(context), message), message)) {
    return true;
  }
  if (!names.read()) {
    call.warnType("varyings", "sequence<DOMString>");
    return true;
  }
  // The pointers come from names, which must outlive this call. GL applies the list at the
  // program's next link, so a program already linked keeps its old varyings until then.
  context->transformFeedbackVaryings(program, names.size(), names.pointers(), call.u32(2));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_transform_feedback_varyings)

}  // namespace

namespace vantri {
namespace webgl2 {

// The names given here match those each handler passes to its Call; keep the two equal when adding
// or renaming a method.
void defineTransformFeedbackMethods(se::ScriptClass* cls) {
  cls->defineFunction("beginTransformFeedback", SE_FN(_jsb_webgl2_begin_transform_feedback));
  cls->defineFunction("bindTransformFeedback", SE_FN(_jsb_webgl2_bind_transform_feedback));
  cls->defineFunction("createTransformFeedback", SE_FN(_jsb_webgl2_create_transform_feedback));
  cls->defineFunction("deleteTransformFeedback", SE_FN(_jsb_webgl2_delete_transform_feedback));
  cls->defineFunction("endTransformFeedback", SE_FN(_jsb_webgl2_end_transform_feedback));
  cls->defineFunction("getTransformFeedbackVarying", SE_FN(_jsb_webgl2_get_transform_feedback_varying));
  cls->defineFunction("isTransformFeedback", SE_FN(_jsb_webgl2_is_transform_feedback));
  cls->defineFunction("pauseTransformFeedback", SE_FN(_jsb_webgl2_pause_transform_feedback));
  cls->defineFunction("resumeTransformFeedback", SE_FN(_jsb_webgl2_resume_transform_feedback));
  cls->defineFunction("transformFeedbackVaryings", SE_FN(_jsb_webgl2_transform_feedback_varyings));
}

}  // namespace webgl2
}  // namespace vantri
