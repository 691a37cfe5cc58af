// The fixed-function state methods both WebGL contexts share (blending, clear values, masks,
// culling, depth, stencil, capabilities, hints, line width, polygon offset, sample coverage,
// scissor, viewport), clear and the command-queue calls. None tests the count or the types: each
// converts its arguments (a missing one reads as undefined) and hands them to the native context,
// which leaves whatever GL refuses to GL's error. clear begins a frame when none has begun.
#include <GLES3/gl3.h>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"

using vantri::webgl::Call;

namespace {

// Turns script truthiness into GL's own flag values. An omitted flag reads as undefined, which is
// falsy, so it gives GL_FALSE.
inline GLboolean glBool(const Call& call, size_t i) {
  return call.boolean(i) ? GL_TRUE : GL_FALSE;
}

// The body of every method here: the native context of `this`, then `fn(context, call)`.
template <typename Fn>
bool forward(se::State& s, const char* method, Fn fn) {
  // The method name goes into the Call, not to `fn`, so the bodies below never have to name
  // themselves.
  Call call(s, method);
  // Without a native context `fn` is not run, so no argument is converted either. The callback
  // still returns true, and the script sees no failure from the binding itself.
  if (WebGLNativeContext* context = call.context()) fn(*context, call);
  return true;
}

// Makes one callback and its binding. The body is pasted into a lambda that captures nothing and
// sees just `gl` and `c`, so it can use no other local. Commas in a body must stay inside
// parentheses, as in gl.blendFunc(c.u32(0), c.u32(1)), or the preprocessor would take them for
// further macro arguments; semicolons are fine, which lets the bodies without arguments start with
// (void)c to mark the parameter as used.
#define VANTRI_WEBGL_STATE_METHOD(callback, method, body)                          \
  bool callback(se::State& s) {                                                     \
    return forward(s, method, [](WebGLNativeContext& gl, const Call& c) { body; }); \
  }                                                                                 \
  SE_BIND_FUNC(callback)

// In this list the accessor follows the GL parameter's type: u32 for enums and bit masks, i32 for
// coordinates, sizes and stencil values, f32 for floats, glBool for flags. Keep the signed ones
// signed: viewport(-10, 0, 200, 100) is a legal call whose x would turn into a huge number if it
// were read as unsigned. stencilFunc mixes them, with a signed reference between an unsigned
// function and mask.
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_blend_color, "blendColor", gl.blendColor(c.f32(0), c.f32(1), c.f32(2), c.f32(3)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_blend_equation, "blendEquation", gl.blendEquation(c.u32(0)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_blend_equation_separate, "blendEquationSeparate",
                          gl.blendEquationSeparate(c.u32(0), c.u32(1)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_blend_func, "blendFunc", gl.blendFunc(c.u32(0), c.u32(1)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_blend_func_separate, "blendFuncSeparate",
                          gl.blendFuncSeparate(c.u32(0), c.u32(1), c.u32(2), c.u32(3)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_clear_color, "clearColor", gl.clearColor(c.f32(0), c.f32(1), c.f32(2), c.f32(3)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_clear_depth, "clearDepth", gl.clearDepth(c.f32(0)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_clear_stencil, "clearStencil", gl.clearStencil(c.i32(0)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_color_mask, "colorMask",
                          gl.colorMask(glBool(c, 0), glBool(c, 1), glBool(c, 2), glBool(c, 3)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_cull_face, "cullFace", gl.cullFace(c.u32(0)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_depth_func, "depthFunc", gl.depthFunc(c.u32(0)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_depth_mask, "depthMask", gl.depthMask(glBool(c, 0)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_depth_range, "depthRange", gl.depthRange(c.f32(0), c.f32(1)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_disable, "disable", gl.disable(c.u32(0)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_enable, "enable", gl.enable(c.u32(0)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_finish, "finish", (void)c; gl.finish())
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_flush, "flush", (void)c; gl.flush())
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_front_face, "frontFace", gl.frontFace(c.u32(0)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_hint, "hint", gl.hint(c.u32(0), c.u32(1)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_line_width, "lineWidth", gl.lineWidth(c.f32(0)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_polygon_offset, "polygonOffset", gl.polygonOffset(c.f32(0), c.f32(1)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_release_shader_compiler, "releaseShaderCompiler",
                          (void)c; gl.releaseShaderCompiler())
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_sample_coverage, "sampleCoverage", gl.sampleCoverage(c.f32(0), glBool(c, 1)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_scissor, "scissor", gl.scissor(c.i32(0), c.i32(1), c.i32(2), c.i32(3)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_stencil_func, "stencilFunc", gl.stencilFunc(c.u32(0), c.i32(1), c.u32(2)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_stencil_func_separate, "stencilFuncSeparate",
                          gl.stencilFuncSeparate(c.u32(0), c.u32(1), c.i32(2), c.u32(3)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_stencil_mask, "stencilMask", gl.stencilMask(c.u32(0)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_stencil_mask_separate, "stencilMaskSeparate",
                          gl.stencilMaskSeparate(c.u32(0), c.u32(1)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_stencil_op, "stencilOp", gl.stencilOp(c.u32(0), c.u32(1), c.u32(2)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_stencil_op_separate, "stencilOpSeparate",
                          gl.stencilOpSeparate(c.u32(0), c.u32(1), c.u32(2), c.u32(3)))
VANTRI_WEBGL_STATE_METHOD(_jsb_webgl_viewport, "viewport", gl.viewport(c.i32(0), c.i32(1), c.i32(2), c.i32(3)))

#undef VANTRI_WEBGL_STATE_METHOD

bool _jsb_webgl_clear(se::State& s) {
  // Does by hand what forward does for the others, because a second step that needs the engine and
  // the context follows the native call.
  Call call(s, "clear");
  WebGLNativeContext* context = call.context();
  // Leaves before both steps, so a call on a wrong `this` neither clears nor begins a frame.
  if (context == nullptr) return true;
  context->clear(call.u32(0));
  // Comes after the native clear and does not depend on its outcome: a mask that GL refuses still
  // gets here, as nothing tests for an error in between.
  vantri::webgl::beginFrameAfterDraw(call.engine(), context);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_clear)

}  // namespace

namespace vantri {
namespace webgl {

// Puts the callbacks on the class under their script names. A new state method needs both its
// definition above and a row in this table; with the definition alone, the script would find no
// such function.
void defineStateMethodsCommon(SharedMethods* cls) {
  struct Method {
    const char* name;
    // The callbacks above take se::State, which is not V8's signature. SE_FN names the V8 entry
    // point that SE_BIND_FUNC made for each, so a row compiles only for a callback that was bound.
    v8::FunctionCallback callback;
  };
  // Names are distinct, so the order of the rows has no effect; they are kept alphabetical, which
  // makes a missing one easy to spot.
  const Method methods[] = {
      {"blendColor", SE_FN(_jsb_webgl_blend_color)},
      {"blendEquation", SE_FN(_jsb_webgl_blend_equation)},
      {"blendEquationSeparate", SE_FN(_jsb_webgl_blend_equation_separate)},
      {"blendFunc", SE_FN(_jsb_webgl_blend_func)},
      {"blendFuncSeparate", SE_FN(_jsb_webgl_blend_func_separate)},
      {"clear", SE_FN(_jsb_webgl_clear)},
      {"clearColor", SE_FN(_jsb_webgl_clear_color)},
      {"clearDepth", SE_FN(_jsb_webgl_clear_depth)},
      {"clearStencil", SE_FN(_jsb_webgl_clear_stencil)},
      {"colorMask", SE_FN(_jsb_webgl_color_mask)},
      {"cullFace", SE_FN(_jsb_webgl_cull_face)},
      {"depthFunc", SE_FN(_jsb_webgl_depth_func)},
      {"depthMask", SE_FN(_jsb_webgl_depth_mask)},
      {"depthRange", SE_FN(_jsb_webgl_depth_range)},
      {"disable", SE_FN(_jsb_webgl_disable)},
      {"enable", SE_FN(_jsb_webgl_enable)},
      {"finish", SE_FN(_jsb_webgl_finish)},
      {"flush", SE_FN(_jsb_webgl_flush)},
      {"frontFace", SE_FN(_jsb_webgl_front_face)},
      {"hint", SE_FN(_jsb_webgl_hint)},
      {"lineWidth", SE_FN(_jsb_webgl_line_width)},
      {"polygonOffset", SE_FN(_jsb_webgl_polygon_offset)},
      {"releaseShaderCompiler", SE_FN(_jsb_webgl_release_shader_compiler)},
      {"sampleCoverage", SE_FN(_jsb_webgl_sample_coverage)},
      {"scissor", SE_FN(_jsb_webgl_scissor)},
      {"stencilFunc", SE_FN(_jsb_webgl_stencil_func)},
      {"stencilFuncSeparate", SE_FN(_jsb_webgl_stencil_func_separate)},
      {"stencilMask", SE_FN(_jsb_webgl_stencil_mask)},
      {"stencilMaskSeparate", SE_FN(_jsb_webgl_stencil_mask_separate)},
      {"stencilOp", SE_FN(_jsb_webgl_stencil_op)},
      {"stencilOpSeparate", SE_FN(_jsb_webgl_stencil_op_separate)},
      {"viewport", SE_FN(_jsb_webgl_viewport)},
  };
  for (const Method& m : methods) cls->defineFunction(m.name, m.callback);
}

}  // namespace webgl
}  // namespace vantri
