// Create, bind, is and delete of buffers, framebuffers, programs, renderbuffers, shaders and
// textures. Deletion is requested here and done by the native context at the next frame begin.
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"

using vantri::webgl::Call;
using vantri::webgl::ObjectArg;
using vantri::webgl::WebGLClass;

namespace {

// --- create ---

template <WebGLObjectRecord* (WebGLNativeContext::*Create)(), WebGLClass Cls>
bool createObject(se::State& s, const char* method) {
  // The native creator is a template argument, so one body serves the five kinds that are created
  // without arguments. Extra script arguments are ignored. The new record goes to wrapNewRecord
  // untested, so what happens when the native context makes none is settled there.
  Call call(s, method);
  if (WebGLNativeContext* context = call.context()) vantri::webgl::wrapNewRecord(call, (context->*Create)(), Cls);
  return true;
}

bool _jsb_webgl_create_buffer(se::State& s) {
  // The binding macro takes a function of the state alone, hence a thin wrapper for each method.
  // The class named here must be the one that bindBuffer, isBuffer and deleteBuffer ask for, or
  // they would not recognise the object.
  return createObject<&WebGLNativeContext::createBuffer, WebGLClass::Buffer>(s, "createBuffer");
}
SE_BIND_FUNC(_jsb_webgl_create_buffer)

bool _jsb_webgl_create_framebuffer(se::State& s) {
  return createObject<&WebGLNativeContext::createFramebuffer, WebGLClass::Framebuffer>(s, "createFramebuffer");
}
SE_BIND_FUNC(_jsb_webgl_create_framebuffer)

bool _jsb_webgl_create_program(se::State& s) {
  return createObject<&WebGLNativeContext::createProgram, WebGLClass::Program>(s, "createProgram");
}
SE_BIND_FUNC(_jsb_webgl_create_program)

bool _jsb_webgl_create_renderbuffer(se::State& s) {
  return createObject<&WebGLNativeContext::createRenderbuffer, WebGLClass::Renderbuffer>(s, "createRenderbuffer");
}
SE_BIND_FUNC(_jsb_webgl_create_renderbuffer)

bool _jsb_webgl_create_texture(se::State& s) {
  return createObject<&WebGLNativeContext::createTexture, WebGLClass::Texture>(s, "createTexture");
}
SE_BIND_FUNC(_jsb_webgl_create_texture)

// The type is recorded as the shader's stage as given; GL decides whether it makes a shader.
bool _jsb_webgl_create_shader(se::State& s) {
  Call call(s, "createShader");
  WebGLNativeContext* context = call.context();
  // This method stays outside createObject because its native creator takes an argument, which has
  // to be counted and type-tested before it is converted.
  if (context == nullptr || !call.count(1) || !call.number(0, "type")) return true;
  vantri::webgl::wrapNewRecord(call, context->createShader(call.u32(0)), WebGLClass::Shader);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_create_shader)

// --- bind ---

using BindValidator = int32_t (*)(GLenum, const WebGLObjectRecord*, bool, std::string&);

// The three binds that test: count, target type, object type, validator, then the native bind.
template <void (WebGLNativeContext::*Bind)(GLenum, WebGLObjectRecord*), BindValidator Validate, WebGLClass Cls>
bool bindChecked(se::State& s, const char* method, const char* param) {
  Call call(s, method);
  WebGLNativeContext* context = call.context();
  // The target's type is tested before the object's, so a call that has both wrong stops at the
  // target. Every early return comes before the native bind and so leaves the current binding as
  // it was.
  if (context == nullptr || !call.count(2) || !call.number(0, "target")) return true;
  ObjectArg object = call.object(1, param, Cls);
  if (!object.ok) return true;
  const GLenum target = call.u32(0);
  std::string message;
  // An explicit null arrives as a null record with the null flag set. The flag lets the validator
  // tell a deliberate unbind from an object that has no record.
  if (call.refused(Validate(target, object.record, object.null, message), message)) return true;
  (context->*Bind)(target, object.record);
  return true;
}

bool _jsb_webgl_bind_buffer(se::State& s) {
  return bindChecked<&WebGLNativeContext::bindBuffer, _jsb_webgl_validate_bind_buffer, WebGLClass::Buffer>(
      s, "bindBuffer", "buffer");
}
SE_BIND_FUNC(_jsb_webgl_bind_buffer)

bool _jsb_webgl_bind_framebuffer(se::State& s) {
  return bindChecked<&WebGLNativeContext::bindFramebuffer, _jsb_webgl_validate_bind_framebuffer,
                     WebGLClass::Framebuffer>(s, "bindFramebuffer", "framebuffer");
}
SE_BIND_FUNC(_jsb_webgl_bind_framebuffer)

bool _jsb_webgl_bind_renderbuffer(se::State& s) {
  return bindChecked<&WebGLNativeContext::bindRenderbuffer, _jsb_webgl_validate_bind_renderbuffer,
                     WebGLClass::Renderbuffer>(s, "bindRenderbuffer", "renderbuffer");
}
SE_BIND_FUNC(_jsb_webgl_bind_renderbuffer)

// Tests nothing: anything but a live texture of this context binds none.
bool _jsb_webgl_bind_texture(se::State& s) {
  Call call(s, "bindTexture");
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  // A wrong object is not ignored here but replaces the binding: bindTexture(TEXTURE_2D,
  // someBuffer) unbinds the current texture, whereas bindBuffer(ARRAY_BUFFER, someTexture) stops
  // early and keeps the bound buffer. The target goes to the native context without a check as
  // well.
  context->bindTexture(call.u32(0), call.recordOf(1, WebGLClass::Texture));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_bind_texture)

// --- is ---

// The three is methods that test their argument; `countName` is the name their count warning
// gives the method.
template <bool (WebGLNativeContext::*Is)(WebGLObjectRecord*), WebGLClass Cls, uint8_t Kind>
bool isChecked(se::State& s, const char* method, const char* countName) {
  Call call(s, method);
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  // The count is tested by hand because its warning may use another spelling than the rest of the
  // method. The second Call exists only for that warning, and the result stays unset.
  if (call.argc() < 1) {
    Call(s, countName).warnCount(1);
    return true;
  }
  // The parameter is called "buffer" for all three methods, isFramebuffer and isRenderbuffer
  // included. An argument of the wrong type returns with the result unset, not false.
  ObjectArg object = call.object(0, "buffer", Cls);
  if (!object.ok) return true;
  // The order matters: the null test guards the read of kind, and the native context is asked only
  // about a record of the right kind. isBuffer(null) therefore ends at the first test and answers
  // false.
  call.result().setBoolean(object.record != nullptr && object.record->kind == Kind && (context->*Is)(object.record));
  return true;
}

// The three that test nothing: an object of the class gives GL's answer, anything else false.
template <bool (WebGLNativeContext::*Is)(WebGLObjectRecord*), WebGLClass Cls, uint8_t Kind>
bool isUnchecked(se::State& s, const char* method) {
  Call call(s, method);
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  WebGLObjectRecord* record = call.recordOf(0, Cls);
  // Once there is a context, this form always sets a Boolean. A missing or foreign argument gives
  // a null record and so false, where isChecked would leave the result unset.
  call.result().setBoolean(record != nullptr && record->kind == Kind && (context->*Is)(record));
  return true;
}

bool _jsb_webgl_is_buffer(se::State& s) {
  // The native query, the class and the kind must all name the same sort of object. With a kind
  // that does not match, the comparison would fail for every record and the method would answer
  // false throughout.
  return isChecked<&WebGLNativeContext::isBuffer, WebGLClass::Buffer, kWebGLObjectBuffer>(s, "isBuffer", "isBuffer");
}
SE_BIND_FUNC(_jsb_webgl_is_buffer)

bool _jsb_webgl_is_framebuffer(se::State& s) {
  return isChecked<&WebGLNativeContext::isFramebuffer, WebGLClass::Framebuffer, kWebGLObjectFramebuffer>(
      s, "isFramebuffer", "isFramebuffer");
}
SE_BIND_FUNC(_jsb_webgl_is_framebuffer)

// Its count warning names the method "isRenderuffer", as games have always seen it.
bool _jsb_webgl_is_renderbuffer(se::State& s) {
  return isChecked<&WebGLNativeContext::isRenderbuffer, WebGLClass::Renderbuffer, kWebGLObjectRenderbuffer>(
      s, "isRenderbuffer", "isRenderuffer");
}
SE_BIND_FUNC(_jsb_webgl_is_renderbuffer)

bool _jsb_webgl_is_program(se::State& s) {
  return isUnchecked<&WebGLNativeContext::isProgram, WebGLClass::Program, kWebGLObjectProgram>(s, "isProgram");
}
SE_BIND_FUNC(_jsb_webgl_is_program)

bool _jsb_webgl_is_shader(se::State& s) {
  return isUnchecked<&WebGLNativeContext::isShader, WebGLClass::Shader, kWebGLObjectShader>(s, "isShader");
}
SE_BIND_FUNC(_jsb_webgl_is_shader)

bool _jsb_webgl_is_texture(se::State& s) {
  return isUnchecked<&WebGLNativeContext::isTexture, WebGLClass::Texture, kWebGLObjectTexture>(s, "isTexture");
}
SE_BIND_FUNC(_jsb_webgl_is_texture)

// --- delete ---

bool deleteObject(se::State& s, const char* method, const char* param, WebGLClass cls) {
  // No template is needed here, since only names and the class differ between the six deletes.
  // This Call serves to find the context; without one, nothing is deleted.
  Call call(s, method);
  if (WebGLNativeContext* context = call.context()) {
    // The argument is not examined here. The shared helper receives the raw state and reads it
    // itself, with the method, parameter and class names passed along as text.
    _jsb_webgl_delete_object(s, context, method, param, vantri::webgl::className(cls));
  }
  return true;
}

bool _jsb_webgl_delete_buffer(se::State& s) {
  return deleteObject(s, "deleteBuffer", "buffer", WebGLClass::Buffer);
}
SE_BIND_FUNC(_jsb_webgl_delete_buffer)

bool _jsb_webgl_delete_framebuffer(se::State& s) {
  return deleteObject(s, "deleteFramebuffer", "framebuffer", WebGLClass::Framebuffer);
}
SE_BIND_FUNC(_jsb_webgl_delete_framebuffer)

bool _jsb_webgl_delete_program(se::State& s) {
  return deleteObject(s, "deleteProgram", "program", WebGLClass::Program);
}
SE_BIND_FUNC(_jsb_webgl_delete_program)

bool _jsb_webgl_delete_renderbuffer(se::State& s) {
  return deleteObject(s, "deleteRenderbuffer", "renderbuffer", WebGLClass::Renderbuffer);
}
SE_BIND_FUNC(_jsb_webgl_delete_renderbuffer)

bool _jsb_webgl_delete_shader(se::State& s) {
  return deleteObject(s, "deleteShader", "shader", WebGLClass::Shader);
}
SE_BIND_FUNC(_jsb_webgl_delete_shader)

bool _jsb_webgl_delete_texture(se::State& s) {
  return deleteObject(s, "deleteTexture", "texture", WebGLClass::Texture);
}
SE_BIND_FUNC(_jsb_webgl_delete_texture)

}  // namespace

namespace vantri {
namespace webgl {

// SharedMethods keeps the names in the order they are defined, so moving a line here changes what
// names() returns. Functions in this table can be called with either context as their native this,
// so their bodies must suit both.
void defineObjectMethodsCommon(SharedMethods* cls) {
  cls->defineFunction("bindRenderbuffer", SE_FN(_jsb_webgl_bind_renderbuffer));
  cls->defineFunction("bindTexture", SE_FN(_jsb_webgl_bind_texture));
  cls->defineFunction("createBuffer", SE_FN(_jsb_webgl_create_buffer));
  cls->defineFunction("createFramebuffer", SE_FN(_jsb_webgl_create_framebuffer));
  cls->defineFunction("createProgram", SE_FN(_jsb_webgl_create_program));
  cls->defineFunction("createRenderbuffer", SE_FN(_jsb_webgl_create_renderbuffer));
  cls->defineFunction("createShader", SE_FN(_jsb_webgl_create_shader));
  cls->defineFunction("createTexture", SE_FN(_jsb_webgl_create_texture));
  cls->defineFunction("deleteBuffer", SE_FN(_jsb_webgl_delete_buffer));
  cls->defineFunction("deleteFramebuffer", SE_FN(_jsb_webgl_delete_framebuffer));
  cls->defineFunction("deleteProgram", SE_FN(_jsb_webgl_delete_program));
  cls->defineFunction("deleteRenderbuffer", SE_FN(_jsb_webgl_delete_renderbuffer));
  cls->defineFunction("deleteShader", SE_FN(_jsb_webgl_delete_shader));
  cls->defineFunction("deleteTexture", SE_FN(_jsb_webgl_delete_texture));
  cls->defineFunction("isBuffer", SE_FN(_jsb_webgl_is_buffer));
  cls->defineFunction("isFramebuffer", SE_FN(_jsb_webgl_is_framebuffer));
  cls->defineFunction("isProgram", SE_FN(_jsb_webgl_is_program));
  cls->defineFunction("isRenderbuffer", SE_FN(_jsb_webgl_is_renderbuffer));
  cls->defineFunction("isShader", SE_FN(_jsb_webgl_is_shader));
  cls->defineFunction("isTexture", SE_FN(_jsb_webgl_is_texture));
}

// WebGL 2 accepts more targets for these two binds, such as COPY_READ_BUFFER and READ_FRAMEBUFFER,
// while the validators used here belong to the WebGL 1 context. That keeps them out of the shared
// table; bindRenderbuffer has the single target RENDERBUFFER in both versions and can be shared.
void defineObjectMethodsOwn(se::ScriptClass* cls) {
  cls->defineFunction("bindBuffer", SE_FN(_jsb_webgl_bind_buffer));
  cls->defineFunction("bindFramebuffer", SE_FN(_jsb_webgl_bind_framebuffer));
}

}  // namespace webgl
}  // namespace vantri
