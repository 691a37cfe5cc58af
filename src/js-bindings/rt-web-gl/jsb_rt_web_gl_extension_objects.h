// The members of the extension objects that carry methods, installed by the extension
// registration (jsb_rt_web_gl_extension.cpp) on the classes named as their extensions. Internal to
// js-bindings/rt-web-gl.
//   vantri::webgl::defineVertexArrayObjectMethods(cls);   // OES_vertex_array_object
// The methods act on the context of the engine's WebGLExtensionHolder, whatever `this` is; their
// warnings name 'WebGLVertexArrayObjectOES' or 'ANGLE_instanced_arrays'.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_EXTENSION_OBJECTS_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_EXTENSION_OBJECTS_H

namespace se {
class ScriptClass;
}

namespace vantri {
namespace webgl {

// createVertexArrayOES, bindVertexArrayOES, deleteVertexArrayOES, isVertexArrayOES.
void defineVertexArrayObjectMethods(se::ScriptClass* cls);
// The finaliser of WebGLVertexArrayObjectOES: the collected object's vertex array goes to its
// context (deleted at once unless it is still bound).
void setVertexArrayObjectFinalizer(se::ScriptClass* cls);
// drawArraysInstancedANGLE, drawElementsInstancedANGLE, vertexAttribDivisorANGLE.
void defineInstancedArraysMethods(se::ScriptClass* cls);
// getSupportedProfiles of WEBGL_compressed_texture_astc.
void defineCompressedTextureAstcMethods(se::ScriptClass* cls);

}  // namespace webgl
}  // namespace vantri

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_EXTENSION_OBJECTS_H
