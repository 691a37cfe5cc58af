// The 2D context's script classes, registered in this order by the game runtime:
//   jsb_rt_register_canvas_gradient(engine, global);   // new CanvasGradient(x0, y0, x1, y1, r0, r1)
//   jsb_rt_register_canvas_pattern(engine, global);    // new CanvasPattern(w, h, image, repeatRule)
//   jsb_rt_register_image_data(engine, global);        // new ImageData(w, h) / (array, w, h)
//   jsb_rt_register_context2d(engine, global);         // CanvasRenderingContext2D: no constructor
// A canvas's getContext('2d') wraps its native context in an object of the class registered as
// "CanvasRenderingContext2D" (js-bindings/rt-canvas). The context object does not own its native
// context (the canvas does); gradient, pattern and ImageData objects own their records. A
// gradient or pattern object assigned as a style is kept alive (rooted) by the registration for
// as long as the native context's current or saved state points at its record, so the style
// getters always find it; a canvas tells jsb_rt_context2d_forget when its context dies. The
// engine's pre-cleanup hook lets go of everything kept. Game script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_CONTEXT2D_JSB_RT_CONTEXT2D_H
#define VANTRI_JS_BINDINGS_RT_CONTEXT2D_JSB_RT_CONTEXT2D_H

class CanvasRenderingContext2D;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_canvas_gradient(se::ScriptEngine* engine, se::Object* global);
void jsb_rt_register_canvas_pattern(se::ScriptEngine* engine, se::Object* global);
void jsb_rt_register_image_data(se::ScriptEngine* engine, se::Object* global);
void jsb_rt_register_context2d(se::ScriptEngine* engine, se::Object* global);

// `context` is about to be deleted: the style objects kept for it are let go.
void jsb_rt_context2d_forget(se::ScriptEngine* engine, CanvasRenderingContext2D* context);

#endif  // VANTRI_JS_BINDINGS_RT_CONTEXT2D_JSB_RT_CONTEXT2D_H
