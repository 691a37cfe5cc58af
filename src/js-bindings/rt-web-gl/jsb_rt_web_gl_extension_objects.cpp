// The methods of OES_vertex_array_object, ANGLE_instanced_arrays and
// WEBGL_compressed_texture_astc, and the finaliser of the vertex-array objects.
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_objects.h"

#include <initializer_list>
#include <string>

#include "graphics/GLCapabilities.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"

using vantri::webgl::Call;
using vantri::webgl::WebGLClass;

namespace {

// Script calls on the vertex-array and instanced-drawing extensions become calls on the one native
// context kept in the engine's WebGLExtensionHolder. A body builds a Call, fetches that context
// through holderContext, tests and converts the arguments, and lets a validator refuse them before
// the context is touched. The vertex-array methods leave the later steps to helpers they share
// with WebGL 2, while the profile query needs neither a Call nor a context. Bodies return true
// even after a refusal, which shows only as a console warning and, where a context is known, a GL
// error. The define functions at the end attach the bodies to script classes.
const char kVertexArrayLabel[] = "WebGLVertexArrayObjectOES";
const char kInstancedArraysLabel[] = "ANGLE_instanced_arrays";

// The holder's context for the call; null, with the "Illegal invocation" warning, when the
// engine has none (no context object was ever made).
WebGLNativeContext* holderContext(Call& call) {
  WebGLExtensionHolder* holder = _jsb_webgl_extension_holder_of(call.engine());
  // The context has to be stored before an object argument is looked up, because Call finds no
  // record while its context is null. Once it is stored, context() returns it without looking at
  // `this`.
  if (holder != nullptr && holder->context != nullptr) call.useContext(holder->context);
  return call.context();
}

// --- OES_vertex_array_object ---

bool _jsb_webgl_extension_vertex_array_object_create_vertex_array(se::State& s) {
  Call call(s, "createVertexArrayOES", kVertexArrayLabel);
  WebGLNativeContext* context = holderContext(call);
  if (context == nullptr) return true;
  // A null record from the context leaves the result undefined. Otherwise the new wrapper keeps
  // its creation reference until the object is deleted or collected.
  vantri::webgl::wrapNewRecord(call, context->createVertexArray(), WebGLClass::VertexArrayObjectOES);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_extension_vertex_array_object_create_vertex_array)

// Null binds the default vertex array again; a deleted object is refused.
bool _jsb_webgl_extension_vertex_array_object_bind_vertex_array(se::State& s) {
  Call call(s, "bindVertexArrayOES", kVertexArrayLabel);
  if (WebGLNativeContext* context = holderContext(call)) {
    // Records are looked up by script class, so a WebGL 2 WebGLVertexArrayObject passed here
    // yields no record and is handled like a deleted object, not like null.
    vantri::webgl::bindVertexArrayArg(call, context, WebGLClass::VertexArrayObjectOES);
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl_extension_vertex_array_object_bind_vertex_array)

bool _jsb_webgl_extension_vertex_array_object_delete_vertex_array(se::State& s) {
  Call call(s, "deleteVertexArrayOES", kVertexArrayLabel);
  if (WebGLNativeContext* context = holderContext(call)) {
    // The shared delete body builds a Call of its own, so the label given above serves only the
    // missing-context warning. The class goes over as its script name because that body finds it
    // by name.
    _jsb_webgl_delete_object(s, context, "deleteVertexArrayOES", "vertexArray",
                             vantri::webgl::className(WebGLClass::VertexArrayObjectOES));
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl_extension_vertex_array_object_delete_vertex_array)

// GL's answer for a live vertex array; false for anything else that is an object, null or
// undefined.
bool _jsb_webgl_extension_vertex_array_object_is_vertex_array(se::State& s) {
  Call call(s, "isVertexArrayOES", kVertexArrayLabel);
  if (WebGLNativeContext* context = holderContext(call)) {
    // This helper is what sets the result, so without a context, or after a failed argument test,
    // the script gets undefined and not false.
    vantri::webgl::answerIsVertexArray(call, context, WebGLClass::VertexArrayObjectOES);
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl_extension_vertex_array_object_is_vertex_array)

// A collected object's vertex array goes to its context: deleted at once unless it is bound.
bool _jsb_webgl_extension_vertex_array_object_finalize(se::State& s) {
  auto* record = static_cast<WebGLObjectRecord*>(s.nativeThis());
  if (record->kind == kWebGLObjectVertexArray && record->owner != nullptr) record->owner->releaseCollected(record);
  return true;
}
SE_BIND_FINALIZE_FUNC(_jsb_webgl_extension_vertex_array_object_finalize)

// --- ANGLE_instanced_arrays ---

bool _jsb_webgl_extension_instanced_arrays_draw_arrays_instanced(se::State& s) {
  Call call(s, "drawArraysInstancedANGLE", kInstancedArraysLabel);
  WebGLNativeContext* context = holderContext(call);
  // The tests run left to right and stop at the first failure, so a bad call gives one warning:
  // three arguments bring the count warning and no type warning. They have to come before the
  // conversions, which silently read a missing argument as 0.
  if (context == nullptr || !call.count(4) || !call.numbers({"mode", "first", "count", "instanceCount"})) {
    return true;
  }
  const GLenum mode = call.u32(0);
  // This and the two counts are read signed so that a negative value reaches the validator as it
  // was given: -1 stays -1.
  const GLint first = call.i32(1);
  const GLsizei count = call.i32(2);
  const GLsizei instanceCount = call.i32(3);
  std::string message;
  if (call.refused(_jsb_webgl2_validate_draw_arrays_instanced(context, first, count, instanceCount, message),
                   message)) {
    return true;
  }
  context->drawArraysInstanced(mode, first, count, instanceCount);
  // Reached only once the draw has been issued, so a refused call begins no frame.
  vantri::webgl::beginFrameAfterDraw(call.engine(), context);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_extension_instanced_arrays_draw_arrays_instanced)

bool _jsb_webgl_extension_instanced_arrays_draw_elements_instanced(se::State& s) {
  Call call(s, "drawElementsInstancedANGLE", kInstancedArraysLabel);
  WebGLNativeContext* context = holderContext(call);
  if (context == nullptr || !call.count(5) || !call.numbers({"mode", "count", "type", "offset", "instanceCount"})) {
    return true;
  }
  const GLenum mode = call.u32(0);
  // The count is argument 1 here but argument 2 in drawArraysInstancedANGLE, so the indices cannot
  // be copied from one body to the other.
  const GLsizei count = call.i32(1);
  const GLenum type = call.u32(2);
  // The offset travels on as its 32 bits: past 2^31 the validator sees it negative.
  const uint32_t offset = call.u32(3);
  const GLsizei instanceCount = call.i32(4);
  std::string message;
  // An offset of 2147483648 is tested as -2147483648, while 12 stays 12. The draw below takes the
  // unsigned value.
  if (call.refused(_jsb_webgl2_validate_draw_elements_instanced(context, count, type, static_cast<GLint>(offset),
                                                                instanceCount, message),
                   message)) {
    return true;
  }
  context->drawElementsInstanced(mode, count, type, offset, instanceCount);
  vantri::webgl::beginFrameAfterDraw(call.engine(), context);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_extension_instanced_arrays_draw_elements_instanced)

// Its messages name the method "vertextAttribDivisorANGLE", as games have always seen them.
bool _jsb_webgl_extension_instanced_arrays_vertex_attrib_divisor(se::State& s) {
  Call call(s, "vertextAttribDivisorANGLE", kInstancedArraysLabel);
  WebGLNativeContext* context = holderContext(call);
  if (context == nullptr || !call.count(2) || !call.numbers({"index", "divisor"})) return true;
  const GLuint index = call.u32(0);
  const GLuint divisor = call.u32(1);
  std::string message;
  // Only the index is tested. The divisor goes on as given, and 0 is a valid one: in GL it makes
  // the attribute advance per vertex instead of per instance.
  if (call.refused(_jsb_webgl_validate_vertex_attrib_index(index, message), message)) return true;
  context->vertexAttribDivisor(index, divisor);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_extension_instanced_arrays_vertex_attrib_divisor)

// --- WEBGL_compressed_texture_astc ---

// ["ldr"], or ["ldr", "hdr"] when the driver has the HDR profile.
bool _jsb_webgl_extension_compressed_texture_astc_get_supported_profiles(se::State& s) {
  const bool hdr = gl_capabilities().astcHdr != 0;
  // The length has to match the elements set below: one without the HDR profile, two with it. If
  // no array can be made, the result stays undefined.
  se::Object* profiles = se::Object::newArray(hdr ? 2 : 1);
  if (profiles == nullptr) return true;
  profiles->setArrayElement(0, se::ScriptValue("ldr"));
  if (hdr) profiles->setArrayElement(1, se::ScriptValue("hdr"));
  s.returnValue().setObject(profiles);
  // The creation reference is dropped only after the result holds the array; released earlier, the
  // array would have nothing to keep it.
  profiles->release();
  return true;
}
SE_BIND_FUNC(_jsb_webgl_extension_compressed_texture_astc_get_supported_profiles)

}  // namespace

namespace vantri {
namespace webgl {

// These names are what scripts call. Each body repeats its name as text for its warnings, so a
// rename has to change both places.
void defineVertexArrayObjectMethods(se::ScriptClass* cls) {
  cls->defineFunction("createVertexArrayOES", SE_FN(_jsb_webgl_extension_vertex_array_object_create_vertex_array));
  cls->defineFunction("bindVertexArrayOES", SE_FN(_jsb_webgl_extension_vertex_array_object_bind_vertex_array));
  cls->defineFunction("deleteVertexArrayOES", SE_FN(_jsb_webgl_extension_vertex_array_object_delete_vertex_array));
  cls->defineFunction("isVertexArrayOES", SE_FN(_jsb_webgl_extension_vertex_array_object_is_vertex_array));
}

// Belongs on the class of the created vertex-array objects, not on the extension's class: the
// finaliser casts the native pointer to WebGLObjectRecord, which is what wrapNewRecord stores in
// those objects.
void setVertexArrayObjectFinalizer(se::ScriptClass* cls) {
  cls->setFinalizer(SE_FN(_jsb_webgl_extension_vertex_array_object_finalize));
}

void defineInstancedArraysMethods(se::ScriptClass* cls) {
  cls->defineFunction("drawArraysInstancedANGLE", SE_FN(_jsb_webgl_extension_instanced_arrays_draw_arrays_instanced));
  cls->defineFunction("drawElementsInstancedANGLE",
                      SE_FN(_jsb_webgl_extension_instanced_arrays_draw_elements_instanced));
  // Scripts find the method under this spelling; the different one in the body's Call affects only
  // the warnings.
  cls->defineFunction("vertexAttribDivisorANGLE", SE_FN(_jsb_webgl_extension_instanced_arrays_vertex_attrib_divisor));
}

void defineCompressedTextureAstcMethods(se::ScriptClass* cls) {
  cls->defineFunction("getSupportedProfiles",
                      SE_FN(_jsb_webgl_extension_compressed_texture_astc_get_supported_profiles));
}

}  // namespace webgl
}  // namespace vantri
