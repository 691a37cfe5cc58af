// Framebuffer attachments, completeness and renderbuffer storage of the WebGL 1 context:
// checkFramebufferStatus, framebufferRenderbuffer, framebufferTexture2D,
// getFramebufferAttachmentParameter, getRenderbufferParameter and renderbufferStorage. An
// attached object is kept in the framebuffer's record, so the attachment query hands back the
// very script object that was attached.
#include <GLES3/gl3.h>

#include <string>

#include "graphics/GLCapabilities.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"

using vantri::webgl::Call;
using vantri::webgl::ObjectArg;
using vantri::webgl::WebGLClass;

namespace {

// checkFramebufferStatus(target): FRAMEBUFFER only. A target that is not a Number converts as
// any argument does (a Boolean to 1 or 0, anything else to 0) and so is refused.
bool _jsb_webgl_check_framebuffer_status(se::State& s) {
  Call call(s, "checkFramebufferStatus");
  // A null context ends the call with nothing reported here and the result untouched. Like the
  // refusals further down, it still returns true.
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(1)) return true;
  // The count test above has to come first, since args()[0] is indexed here. The conditional
  // applies to both type tests together: the string "36160" gives 0 although its digits spell
  // FRAMEBUFFER (0x8D40), and true gives 1, so neither passes the comparison below.
  const GLenum target = call.args()[0].isNumber() || call.args()[0].isBoolean() ? call.u32(0) : 0;
  if (target != GL_FRAMEBUFFER) {
    call.reject(GL_INVALID_ENUM, "invalid target");
    return true;
  }
  call.result().setUint32(context->checkFramebufferStatus(GL_FRAMEBUFFER));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_check_framebuffer_status)

// framebufferRenderbuffer(target, attachment, renderbufferTarget, renderbuffer): null detaches;
// DEPTH_STENCIL_ATTACHMENT attaches to depth and to stencil, one GL call each.
bool _jsb_webgl_framebuffer_renderbuffer(se::State& s) {
  Call call(s, "framebufferRenderbuffer");
  vantri::webgl::attachRenderbuffer(call, &_jsb_webgl_validate_framebuffer_renderbuffer, true);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_framebuffer_renderbuffer)

bool _jsb_webgl_framebuffer_texture2d(se::State& s) {
  Call call(s, "framebufferTexture2D");
  // Level 0 only, unless the game has enabled OES_fbo_render_mipmap.
  vantri::webgl::attachTexture2D(call, &_jsb_webgl_validate_framebuffer_texture2d);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_framebuffer_texture2d)

// getFramebufferAttachmentParameter(target, attachment, pname): the attached WebGLTexture or
// WebGLRenderbuffer for FRAMEBUFFER_ATTACHMENT_OBJECT_NAME (null for none), GL's integer for the
// other names; undefined after a refusal.
bool _jsb_webgl_get_framebuffer_attachment_parameter(se::State& s) {
  Call call(s, "getFramebufferAttachmentParameter");
  vantri::webgl::answerFramebufferAttachmentParameter(call, &_jsb_webgl_validate_get_framebuffer_attachment_parameter,
                                                      false);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_framebuffer_attachment_parameter)

// getRenderbufferParameter(target, pname): the bound renderbuffer's value; null when negative.
bool _jsb_webgl_get_renderbuffer_parameter(se::State& s) {
  Call call(s, "getRenderbufferParameter");
  vantri::webgl::answerRenderbufferParameter(call, &_jsb_webgl_validate_get_renderbuffer_parameter);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_renderbuffer_parameter)

// renderbufferStorage(target, internalformat, width, height): DEPTH_STENCIL is stored as
// DEPTH24_STENCIL8.
bool _jsb_webgl_renderbuffer_storage(se::State& s) {
  Call call(s, "renderbufferStorage");
  WebGLNativeContext* context = call.context();
  // The tests short-circuit in argument order, so a call with several bad arguments stops at the
  // first one. The conversions below run only after all four have passed.
  if (context == nullptr || !call.count(4) || !call.number(0, "target") || !call.number(1, "internalFormat") ||
      !call.number(2, "width") || !call.number(3, "height")) {
    return true;
  }
  const GLenum target = call.u32(0);
  GLenum internalFormat = call.u32(1);
  // Width and height are read as signed values so that a negative size reaches the validator as
  // negative. Read unsigned, -1 would become 4294967295 and look like an oversized request
  // instead.
  const GLsizei width = call.i32(2);
  const GLsizei height = call.i32(3);
  std::string message;
  // The validator judges the request against the device's size limit, the renderbuffer bound at
  // this moment and the extensions enabled for this engine. Its code and message go to refused(),
  // and a true answer means the native call must not happen.
  if (call.refused(_jsb_webgl_validate_renderbuffer_storage(gl_capabilities().maxRenderbufferSize,
                                                            context->getBindingState().renderbuffer, target,
                                                            internalFormat, width, height,
                                                            _jsb_webgl_extension_holder_of(call.engine()), message),
                   message)) {
    return true;
  }
  context->renderbufferStorage(target, internalFormat, width, height);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_renderbuffer_storage)

}  // namespace

namespace vantri {
namespace webgl {

// Null has two meanings here: no framebuffer is bound, or the target is unknown. A caller that
// must tell them apart has to look at the target too, which is why the attachment check receives
// both.
const WebGLObjectRecord* framebufferOf(const WebGLNativeContext* context, GLenum target) {
  const WebGLBindingState& state = context->getBindingState();
  if (target == GL_READ_FRAMEBUFFER) return state.readFramebuffer;
  if (target == GL_DRAW_FRAMEBUFFER || target == GL_FRAMEBUFFER) return state.drawFramebuffer;
  return nullptr;
}

void attachRenderbuffer(Call& call, FramebufferRenderbufferCheck check, bool splitDepthStencil) {
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return;
  // The count is tested by hand instead of with count(4) because the warning needs its own
  // spelling of the method name. A temporary Call on the same state carries that spelling and
  // keeps the label of the context class.
  if (call.argc() < 4) return Call(call.state(), "framebufferRenderBuffer", call.label()).warnCount(4);
  if (!call.numbers({"target", "attachment", "renderbufferTarget"})) return;
  // An object argument has three outcomes: not ok (stop here), an explicit null, or a record. The
  // validator gets the null flag beside the pointer, because the pointer alone does not say
  // whether the script passed null.
  const ObjectArg renderbuffer = call.object(3, "renderbuffer", WebGLClass::Renderbuffer);
  if (!renderbuffer.ok) return;
  const GLenum target = call.u32(0);
  const GLenum attachment = call.u32(1);
  const GLenum renderbufferTarget = call.u32(2);
  std::string message;
  if (call.refused(check(target, renderbuffer.record, renderbuffer.null, attachment, renderbufferTarget, message),
                   message)) {
    return;
  }
  // Validation has already run once, on the combined attachment name, so neither half is checked
  // again. With a null record both calls still run and detach depth and stencil alike. Without the
  // split, the combined name goes to the native context as it came.
  if (splitDepthStencil && attachment == GL_DEPTH_STENCIL_ATTACHMENT) {
    context->framebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, renderbufferTarget, renderbuffer.record);
    context->framebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, renderbufferTarget, renderbuffer.record);
  } else {
    context->framebufferRenderbuffer(target, attachment, renderbufferTarget, renderbuffer.record);
  }
}

void attachTexture2D(Call& call, FramebufferTexture2DCheck check) {
  WebGLNativeContext* context = call.context();
  // The texture sits at index 3, between the leading numbers at 0 to 2 and the level at 4, so the
  // level needs a number test of its own.
  if (context == nullptr || !call.count(5) || !call.numbers({"target", "attachment", "texTarget"}) ||
      !call.number(4, "level")) {
    return;
  }
  const ObjectArg texture = call.object(3, "texture", WebGLClass::Texture);
  if (!texture.ok) return;
  const GLenum target = call.u32(0);
  const GLenum attachment = call.u32(1);
  const GLenum texTarget = call.u32(2);
  const GLint level = call.i32(4);
  std::string message;
  // The extensions are looked up on each call, so the validator judges the level by what the
  // engine has enabled now.
  const WebGLExtensionHolder* extensions = _jsb_webgl_extension_holder_of(call.engine());
  if (call.refused(check(target, texture.record, texture.null, attachment, texTarget, level, message, extensions),
                   message)) {
    return;
  }
  context->framebufferTexture2D(target, attachment, texTarget, texture.record, level);
}

void answerRenderbufferParameter(Call& call, RenderbufferParameterCheck check) {
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.numbers({"target", "pName"})) return;
  const GLenum target = call.u32(0);
  const GLenum pname = call.u32(1);
  std::string message;
  if (call.refused(check(context->getBindingState().renderbuffer, target, pname, message), message)) return;
  // Starting from 0 keeps the answer defined even if the native query writes nothing. Zero itself
  // is a valid answer and is returned as a number; only values below it become null.
  GLint value = 0;
  context->getRenderbufferParameter(target, pname, &value);
  if (value < 0) {
    call.result().setNull();
  } else {
    call.result().setInt32(value);
  }
}

void answerFramebufferAttachmentParameter(Call& call, FramebufferAttachmentCheck check, bool nullWhenRefused) {
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3) || !call.numbers({"target", "attachment", "pname"})) return;
  const GLenum target = call.u32(0);
  const GLenum attachment = call.u32(1);
  const GLenum pname = call.u32(2);
  std::string message;
  if (call.refused(check(framebufferOf(context, target), target, attachment, pname, message), message)) {
    // This null covers only the validator's refusal. A wrong argument count or type has returned
    // earlier and leaves the result untouched, whatever the flag says.
    if (nullWhenRefused) call.result().setNull();
    return;
  }
  // The object name takes a separate path because a script needs the object, not GL's integer name
  // for it. The pointer starts as null, so an attachment point with nothing on it answers null.
  if (pname == GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME) {
    WebGLObjectRecord* attached = nullptr;
    context->getFramebufferAttachmentObject(target, attachment, pname, &attached);
    return setRecordResult(call.result(), attached);
  }
  GLint value = 0;
  // Negative values are passed on as they are here, unlike in answerRenderbufferParameter.
  context->getFramebufferAttachmentParameter(target, attachment, pname, &value);
  call.result().setInt32(value);
}

// These go straight onto the WebGL 1 class, not through SharedMethods, because the functions are
// tied to the WebGL 1 validators. Each one named in SE_FN needs its SE_BIND_FUNC above.
void defineFramebufferMethodsOwn(se::ScriptClass* cls) {
  cls->defineFunction("checkFramebufferStatus", SE_FN(_jsb_webgl_check_framebuffer_status));
  cls->defineFunction("framebufferRenderbuffer", SE_FN(_jsb_webgl_framebuffer_renderbuffer));
  cls->defineFunction("framebufferTexture2D", SE_FN(_jsb_webgl_framebuffer_texture2d));
  cls->defineFunction("getFramebufferAttachmentParameter", SE_FN(_jsb_webgl_get_framebuffer_attachment_parameter));
  cls->defineFunction("getRenderbufferParameter", SE_FN(_jsb_webgl_get_renderbuffer_parameter));
  cls->defineFunction("renderbufferStorage", SE_FN(_jsb_webgl_renderbuffer_storage));
}

}  // namespace webgl
}  // namespace vantri
