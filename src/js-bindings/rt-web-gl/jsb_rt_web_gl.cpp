// Registration of the WebGL 1 classes, their constructors and finalisers, and the script object
// of a context.
#include "js-bindings/rt-web-gl/jsb_rt_web_gl.h"

#include <string>

#include "graphics/GraphicContext.h"

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_roots.h"

using vantri::webgl::WebGLClass;

namespace {

using vantri::webgl::refuseConstruction;

// The constructor callbacks share one body, but each class keeps its own named function, because
// the SE_BIND_CTOR line binds it by that name and jsb_rt_register_webgl refers to it through
// SE_FN.
bool _jsb_webgl_texture_constructor(se::State& s) {
  return refuseConstruction(s);
}
SE_BIND_CTOR(_jsb_webgl_texture_constructor)
bool _jsb_webgl_program_constructor(se::State& s) {
  return refuseConstruction(s);
}
SE_BIND_CTOR(_jsb_webgl_program_constructor)
bool _jsb_webgl_buffer_constructor(se::State& s) {
  return refuseConstruction(s);
}
SE_BIND_CTOR(_jsb_webgl_buffer_constructor)
bool _jsb_webgl_renderbuffer_constructor(se::State& s) {
  return refuseConstruction(s);
}
SE_BIND_CTOR(_jsb_webgl_renderbuffer_constructor)
bool _jsb_webgl_framebuffer_constructor(se::State& s) {
  return refuseConstruction(s);
}
SE_BIND_CTOR(_jsb_webgl_framebuffer_constructor)
bool _jsb_webgl_shader_constructor(se::State& s) {
  return refuseConstruction(s);
}
SE_BIND_CTOR(_jsb_webgl_shader_constructor)
bool _jsb_webgl_active_info_constructor(se::State& s) {
  return refuseConstruction(s);
}
SE_BIND_CTOR(_jsb_webgl_active_info_constructor)
bool _jsb_webgl_uniform_location_constructor(se::State& s) {
  return refuseConstruction(s);
}
SE_BIND_CTOR(_jsb_webgl_uniform_location_constructor)
bool _jsb_webgl_rendering_context_constructor(se::State& s) {
  return refuseConstruction(s);
}
SE_BIND_CTOR(_jsb_webgl_rendering_context_constructor)

inline bool releaseRecord(se::State& s, uint8_t kind) {
  // The kind comes from the finaliser, not from the collected object, so the finaliser a class is
  // registered with must name the kind of record that its script objects carry.
  return vantri::webgl::releaseCollectedRecord(s, kind);
}

// Each finaliser differs only in the kind it passes. A new record class needs its own function
// here and its own binding, then a matching entry in jsb_rt_register_webgl.
bool _jsb_webgl_buffer_finalize(se::State& s) {
  return releaseRecord(s, kWebGLObjectBuffer);
}
SE_BIND_FINALIZE_FUNC(_jsb_webgl_buffer_finalize)
bool _jsb_webgl_shader_finalize(se::State& s) {
  return releaseRecord(s, kWebGLObjectShader);
}
SE_BIND_FINALIZE_FUNC(_jsb_webgl_shader_finalize)
bool _jsb_webgl_texture_finalize(se::State& s) {
  return releaseRecord(s, kWebGLObjectTexture);
}
SE_BIND_FINALIZE_FUNC(_jsb_webgl_texture_finalize)
bool _jsb_webgl_program_finalize(se::State& s) {
  return releaseRecord(s, kWebGLObjectProgram);
}
SE_BIND_FINALIZE_FUNC(_jsb_webgl_program_finalize)
bool _jsb_webgl_framebuffer_finalize(se::State& s) {
  return releaseRecord(s, kWebGLObjectFramebuffer);
}
SE_BIND_FINALIZE_FUNC(_jsb_webgl_framebuffer_finalize)
bool _jsb_webgl_renderbuffer_finalize(se::State& s) {
  return releaseRecord(s, kWebGLObjectRenderbuffer);
}
SE_BIND_FINALIZE_FUNC(_jsb_webgl_renderbuffer_finalize)
bool _jsb_webgl_uniform_location_finalize(se::State& s) {
  return releaseRecord(s, kWebGLObjectUniformLocation);
}
SE_BIND_FINALIZE_FUNC(_jsb_webgl_uniform_location_finalize)

bool _jsb_webgl_rendering_context_finalize(se::State& s) {
  // A context object holds a native context rather than a record with a kind, so it takes a
  // separate release path and bypasses releaseRecord.
  return vantri::webgl::releaseContextObject(s);
}
SE_BIND_FINALIZE_FUNC(_jsb_webgl_rendering_context_finalize)

// Creates, installs and registers one class; null when the engine cannot make it.
se::ScriptClass* makeClass(se::ScriptEngine* engine, se::Object* global, WebGLClass which, se::Object* parentProto,
                           v8::FunctionCallback ctor, se::Object::Finalizer finalizer) {
  // Only creation and the finaliser are handled here; installing and registering are left to
  // installClass. The gap between the two is where jsb_rt_register_webgl defines the methods of
  // the context class.
  const char* name = vantri::webgl::className(which);
  se::ScriptClass* cls = se::ScriptClass::create(engine, name, global, parentProto, ctor);
  if (cls == nullptr) return nullptr;
  // The base object class and the active info class pass null and so go without a finaliser.
  if (finalizer != nullptr) cls->setFinalizer(finalizer);
  return cls;
}

// Accepts the null of a failed makeClass, so the two calls can be nested and checked once. The
// class is recorded only after install succeeds, under two keys: its name for the engine and its
// WebGLClass value for classOf.
bool installClass(se::ScriptEngine* engine, WebGLClass which, se::ScriptClass* cls) {
  if (cls == nullptr || !cls->install()) return false;
  engine->registerClass(vantri::webgl::className(which), cls);
  vantri::webgl::setClass(engine, which, cls);
  return true;
}

}  // namespace

namespace vantri {
namespace webgl {

// With a null class nothing is defined and only the name is collected. That lets the same define
// functions serve both to build a class and to list what they would define.
void SharedMethods::defineFunction(const char* name, v8::FunctionCallback cb) {
  if (_cls != nullptr) _cls->defineFunction(name, cb, _family);
  _names.push_back(name);
}

}  // namespace webgl
}  // namespace vantri

namespace {

// The one list of shared method groups, run for real by jsb_rt_register_webgl_common and for names
// only by _jsb_webgl_share_common_methods. A group added here reaches both, so the two cannot
// drift apart.
void defineShared(vantri::webgl::SharedMethods* methods) {
  vantri::webgl::defineObjectMethodsCommon(methods);
  vantri::webgl::defineProgramMethodsCommon(methods);
  vantri::webgl::defineUniformMethodsCommon(methods);
  vantri::webgl::defineQueryMethodsCommon(methods);
  vantri::webgl::defineAttribMethodsCommon(methods);
  vantri::webgl::defineStateMethodsCommon(methods);
  vantri::webgl::defineTextureMethodsCommon(methods);
}

// The engine's context family, made on first use.
se::ScriptClass* contextFamily(se::ScriptEngine* engine) {
  if (se::ScriptClass* family = vantri::webgl::classOf(engine, WebGLClass::ContextFamily)) return family;
  const char* name = vantri::webgl::className(WebGLClass::ContextFamily);
  // The family gets no global object, parent or constructor, and it is not passed through
  // installClass; it is recorded directly so that the next call finds it through classOf.
  se::ScriptClass* family = se::ScriptClass::create(engine, name, nullptr, nullptr, nullptr);
  if (family == nullptr) return nullptr;
  engine->registerClass(name, family);
  vantri::webgl::setClass(engine, WebGLClass::ContextFamily, family);
  return family;
}

}  // namespace

// Must run before the class is installed by its caller, as jsb_rt_register_webgl does. The methods
// are defined on the given class, with the family passed along for each one.
void jsb_rt_register_webgl_common(se::ScriptClass* contextClass) {
  if (contextClass == nullptr) return;
  se::ScriptClass* family = contextFamily(contextClass->getEngine());
  // Without the family each class keeps functions of its own.
  if (family == nullptr || !contextClass->joinFamily(family)) family = contextClass;
  vantri::webgl::SharedMethods methods(contextClass, family);
  defineShared(&methods);
}

void _jsb_webgl_share_common_methods(se::ScriptClass* contextClass) {
  if (contextClass == nullptr) return;
  se::ScriptClass* first = vantri::webgl::classOf(contextClass->getEngine(), WebGLClass::RenderingContext);
  // Nothing is shared until the WebGL 1 context class has been recorded, which happens at the very
  // end of jsb_rt_register_webgl, nor when the class given is that class itself.
  if (first == nullptr || first == contextClass) return;
  // Both arguments are null, so this pass defines nothing and just gathers the names.
  vantri::webgl::SharedMethods names(nullptr, nullptr);
  defineShared(&names);
  for (const char* name : names.names()) contextClass->shareFunction(name, first);
}

// Returns the context class, or null at the first failure. Classes installed before that point
// stay installed and registered; nothing is rolled back.
se::ScriptClass* jsb_rt_register_webgl(se::ScriptEngine* engine, se::Object* global) {
  if (engine == nullptr || global == nullptr) return nullptr;
  se::ScriptClass* object = makeClass(engine, global, WebGLClass::Object, nullptr, nullptr, nullptr);
  if (!installClass(engine, WebGLClass::Object, object)) return nullptr;
  // Prototype that the classes in the table below inherit from. Active info, uniform location and
  // the context are made with a null parent instead.
  se::Object* base = object->getPrototype();

  struct ObjectClass {
    WebGLClass which;
    v8::FunctionCallback ctor;
    se::Object::Finalizer finalizer;
  };
  const ObjectClass objectClasses[] = {
      {WebGLClass::Texture, SE_FN(_jsb_webgl_texture_constructor), SE_FN(_jsb_webgl_texture_finalize)},
      {WebGLClass::Program, SE_FN(_jsb_webgl_program_constructor), SE_FN(_jsb_webgl_program_finalize)},
      {WebGLClass::Buffer, SE_FN(_jsb_webgl_buffer_constructor), SE_FN(_jsb_webgl_buffer_finalize)},
      {WebGLClass::Renderbuffer, SE_FN(_jsb_webgl_renderbuffer_constructor), SE_FN(_jsb_webgl_renderbuffer_finalize)},
      {WebGLClass::Framebuffer, SE_FN(_jsb_webgl_framebuffer_constructor), SE_FN(_jsb_webgl_framebuffer_finalize)},
      {WebGLClass::Shader, SE_FN(_jsb_webgl_shader_constructor), SE_FN(_jsb_webgl_shader_finalize)},
  };
  for (const ObjectClass& c : objectClasses) {
    if (!installClass(engine, c.which, makeClass(engine, global, c.which, base, c.ctor, c.finalizer))) return nullptr;
  }
  // The test stops at the first failure, so the uniform location class is not even created when
  // active info could not be installed.
  if (!installClass(engine, WebGLClass::ActiveInfo,
                    makeClass(engine, global, WebGLClass::ActiveInfo, nullptr,
                              SE_FN(_jsb_webgl_active_info_constructor), nullptr)) ||
      !installClass(
          engine, WebGLClass::UniformLocation,
          makeClass(engine, global, WebGLClass::UniformLocation, nullptr,
                    SE_FN(_jsb_webgl_uniform_location_constructor), SE_FN(_jsb_webgl_uniform_location_finalize)))) {
    return nullptr;
  }

  se::ScriptClass* context =
      makeClass(engine, global, WebGLClass::RenderingContext, nullptr, SE_FN(_jsb_webgl_rendering_context_constructor),
                SE_FN(_jsb_webgl_rendering_context_finalize));
  if (context == nullptr) return nullptr;
  // Shared methods first, then the context's own.
  jsb_rt_register_webgl_common(context);
  vantri::webgl::defineObjectMethodsOwn(context);
  vantri::webgl::defineProgramMethodsOwn(context);
  vantri::webgl::defineUniformMethodsOwn(context);
  vantri::webgl::defineDrawMethodsOwn(context);
  vantri::webgl::definePixelMethodsOwn(context);
  vantri::webgl::defineQueryMethodsOwn(context);
  vantri::webgl::defineTextureMethodsOwn(context);
  vantri::webgl::defineFramebufferMethodsOwn(context);
  // Installed last, so classOf yields the context class only once all its methods are defined.
  return installClass(engine, WebGLClass::RenderingContext, context) ? context : nullptr;
}

// On success the caller owns one reference to the returned object, whether it is new or was found;
// it must release it. Null means no object and no reference.
se::Object* _jsb_webgl_context_object(se::ScriptEngine* engine, WebGLNativeContext* context, const char* className,
                                      se::Object* canvas) {
  if (engine == nullptr || context == nullptr || className == nullptr) return nullptr;
  // Only a context class may carry a native context: any other class would take it for its own
  // kind of native data.
  const std::string name = className;
  // Compared below with the context's kind: a "webgl2" context requested under the WebGL 1 label
  // gives true != false, and the result is null.
  const bool webgl2 = name == vantri::webgl::kWebGL2Label;
  if (name != vantri::webgl::kWebGLLabel && !webgl2) return nullptr;
  // The class follows the native context's kind: WebGL 1 methods over a "webgl2" context (or the
  // reverse) would validate by the wrong rules.
  if ((context->getKind() == "webgl2") != webgl2) return nullptr;
  // A null class is not rejected yet, because an object found by the lookup must still be released
  // first.
  se::ScriptClass* cls = engine->findClass(className);
  if (se::Object* existing = engine->lookupNativeObject(context)) {
    // The object an earlier getContext made answers only a request for its own class: a
    // WebGL 1 object is no answer to getContext('webgl2').
    if (cls != nullptr && existing->getTypedPrivateData<WebGLNativeContext>(cls) == context) return existing;
    // Gives back the reference that came with the lookup. On a match above, that reference passes
    // to the caller instead.
    existing->release();
    return nullptr;
  }
  if (cls == nullptr) return nullptr;
  se::Object* obj = se::Object::newOfClass(engine, cls);
  if (obj == nullptr) return nullptr;
  // This also makes later calls for the same context find this object through lookupNativeObject
  // rather than create a second one.
  obj->setPrivateData(context);  // the engine's native-object map keeps the creation reference
  if (canvas != nullptr) obj->setProperty("canvas", se::ScriptValue(canvas));
  // Reached only for a newly made object; returning an existing one leaves the holder's context as
  // it was.
  if (WebGLExtensionHolder* holder = _jsb_webgl_extension_holder_of(engine)) holder->context = context;
  // Comes on top of the creation reference, so the caller's release does not take away the one the
  // map keeps.
  obj->retain();  // the caller's
  return obj;
}
