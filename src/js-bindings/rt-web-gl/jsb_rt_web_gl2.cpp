// Registration of the WebGL 2 classes, their constructors and finalisers.
#include "js-bindings/rt-web-gl/jsb_rt_web_gl2.h"

#include "js-bindings/rt-web-gl/jsb_rt_web_gl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl2_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"

using vantri::webgl::WebGLClass;
using vantri::webgl::refuseConstruction;
using vantri::webgl::releaseCollectedRecord;

namespace {

// Builds the WebGL 2 classes on a script global: five object classes under WebGLObject's
// prototype, then the rendering context class. jsb_rt_register_webgl2 looks WebGLObject up in the
// engine, so the WebGL 1 registration has to run first. It sends each class through makeClass,
// which creates, fills, installs and registers it in that order. Script construction ends in
// refuseConstruction, while a collected object reaches the engine through its class's finaliser.
// The methods common to both contexts are shared last, because that step needs the installed
// context class.
bool _jsb_webgl2_query_object_constructor(se::State& s) {
  return refuseConstruction(s);
}
SE_BIND_CTOR(_jsb_webgl2_query_object_constructor)
bool _jsb_webgl2_sampler_object_constructor(se::State& s) {
  return refuseConstruction(s);
}
SE_BIND_CTOR(_jsb_webgl2_sampler_object_constructor)
bool _jsb_webgl2_sync_object_constructor(se::State& s) {
  return refuseConstruction(s);
}
SE_BIND_CTOR(_jsb_webgl2_sync_object_constructor)
bool _jsb_webgl2_transform_feedback_object_constructor(se::State& s) {
  return refuseConstruction(s);
}
SE_BIND_CTOR(_jsb_webgl2_transform_feedback_object_constructor)
bool _jsb_webgl2_vertex_array_object_constructor(se::State& s) {
  return refuseConstruction(s);
}
SE_BIND_CTOR(_jsb_webgl2_vertex_array_object_constructor)
bool _jsb_webgl2_rendering_context_constructor(se::State& s) {
  return refuseConstruction(s);
}
SE_BIND_CTOR(_jsb_webgl2_rendering_context_constructor)

bool _jsb_webgl2_query_object_finalize(se::State& s) {
  // The five record finalisers differ only in this kind constant, which has to agree with the
  // class the finaliser is paired with in the objectClasses table.
  return releaseCollectedRecord(s, kWebGLObjectQuery);
}
SE_BIND_FINALIZE_FUNC(_jsb_webgl2_query_object_finalize)
bool _jsb_webgl2_sampler_object_finalize(se::State& s) {
  return releaseCollectedRecord(s, kWebGLObjectSampler);
}
SE_BIND_FINALIZE_FUNC(_jsb_webgl2_sampler_object_finalize)
bool _jsb_webgl2_sync_object_finalize(se::State& s) {
  return releaseCollectedRecord(s, kWebGLObjectSync);
}
SE_BIND_FINALIZE_FUNC(_jsb_webgl2_sync_object_finalize)
bool _jsb_webgl2_transform_feedback_object_finalize(se::State& s) {
  return releaseCollectedRecord(s, kWebGLObjectTransformFeedback);
}
SE_BIND_FINALIZE_FUNC(_jsb_webgl2_transform_feedback_object_finalize)
bool _jsb_webgl2_vertex_array_object_finalize(se::State& s) {
  return releaseCollectedRecord(s, kWebGLObjectVertexArray);
}
SE_BIND_FINALIZE_FUNC(_jsb_webgl2_vertex_array_object_finalize)
bool _jsb_webgl2_rendering_context_finalize(se::State& s) {
  // A context object has no record kind to pass, so it takes its own release path; the native
  // context behind it belongs to the graphic context.
  return vantri::webgl::releaseContextObject(s);
}
SE_BIND_FINALIZE_FUNC(_jsb_webgl2_rendering_context_finalize)

// Creates one class, gives it its finaliser, lets `define` add its methods, installs and
// registers it; false when the engine cannot make it.
template <typename Define>
bool makeClass(se::ScriptEngine* engine, se::Object* global, WebGLClass which, se::Object* parent,
               v8::FunctionCallback ctor, se::Object::Finalizer finalizer, se::ScriptClass** out, Define define) {
  // The same text names the class on the global and keys it in the engine, which is how findClass
  // can find a class by className.
  const char* name = vantri::webgl::className(which);
  se::ScriptClass* cls = se::ScriptClass::create(engine, name, global, parent, ctor);
  if (cls == nullptr) return false;
  cls->setFinalizer(finalizer);
  // Methods go in before install, as the shared set requires; the lambda runs exactly once, on a
  // class scripts cannot reach yet.
  define(cls);
  // Registration waits for a successful install, so a class that fails here is not found by name
  // later.
  if (!cls->install()) return false;
  engine->registerClass(name, cls);
  vantri::webgl::setClass(engine, which, cls);
  // Written on success only: after a failure the caller's pointer keeps its initial null.
  if (out != nullptr) *out = cls;
  return true;
}

}  // namespace

se::ScriptClass* jsb_rt_register_webgl2(se::ScriptEngine* engine, se::Object* global) {
  if (engine == nullptr || global == nullptr) return nullptr;
  se::ScriptClass* base = engine->findClass(vantri::webgl::className(WebGLClass::Object));
  if (base == nullptr) return nullptr;
  // Passed as the parent of the five object classes, this puts WebGLObject's prototype in their
  // chain.
  se::Object* parent = base->getPrototype();

  struct ObjectClass {
    WebGLClass which;
    v8::FunctionCallback ctor;
    se::Object::Finalizer finalizer;
  };
  // Each row ties a class to its own constructor and finaliser; a mismatched pair would still
  // compile, as the function types are the same.
  const ObjectClass objectClasses[] = {
      {WebGLClass::Query, SE_FN(_jsb_webgl2_query_object_constructor), SE_FN(_jsb_webgl2_query_object_finalize)},
      {WebGLClass::Sampler, SE_FN(_jsb_webgl2_sampler_object_constructor), SE_FN(_jsb_webgl2_sampler_object_finalize)},
      {WebGLClass::Sync, SE_FN(_jsb_webgl2_sync_object_constructor), SE_FN(_jsb_webgl2_sync_object_finalize)},
      {WebGLClass::TransformFeedback, SE_FN(_jsb_webgl2_transform_feedback_object_constructor),
       SE_FN(_jsb_webgl2_transform_feedback_object_finalize)},
      {WebGLClass::VertexArrayObject, SE_FN(_jsb_webgl2_vertex_array_object_constructor),
       SE_FN(_jsb_webgl2_vertex_array_object_finalize)},
  };
  // Stops at the first failure without undoing earlier rows: if Sync, the third, cannot be made,
  // Query and Sampler stay registered and the caller gets null.
  for (const ObjectClass& c : objectClasses) {
    // These classes add no methods of their own, hence the empty lambda, and nobody here needs the
    // class pointer back.
    if (!makeClass(engine, global, c.which, parent, c.ctor, c.finalizer, nullptr, [](se::ScriptClass*) {})) {
      return nullptr;
    }
  }

  se::ScriptClass* context = nullptr;
  // The null parent keeps the context outside the WebGLObject family.
  const bool made = makeClass(engine, global, WebGLClass::RenderingContext2, nullptr,
                              SE_FN(_jsb_webgl2_rendering_context_constructor),
                              SE_FN(_jsb_webgl2_rendering_context_finalize), &context, [](se::ScriptClass* cls) {
                                jsb_rt_register_webgl_common(cls);
                                vantri::webgl2::defineDrawMethods(cls);
                                vantri::webgl2::defineBufferMethods(cls);
                                vantri::webgl2::defineQueryMethods(cls);
                                vantri::webgl2::defineFramebufferMethods(cls);
                                vantri::webgl2::defineUniformMethods(cls);
                                vantri::webgl2::defineUniformBlockMethods(cls);
                                vantri::webgl2::defineTransformFeedbackMethods(cls);
                                vantri::webgl2::defineSyncAndQueryMethods(cls);
                                vantri::webgl2::defineTextureMethods(cls);
                                vantri::webgl2::defineSamplerMethods(cls);
                              });
  if (!made) return nullptr;
  // Works on the installed prototype and takes its function objects from WebGLRenderingContext's,
  // so both have to exist by now.
  _jsb_webgl_share_common_methods(context);
  return context;
}
