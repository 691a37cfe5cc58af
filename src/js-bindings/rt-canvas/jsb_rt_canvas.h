// The script class `Canvas` over the native Canvas (rt-canvas/Canvas.h), made through the
// runtime object's createCanvas():
//   var canvas = loadRuntime().createCanvas();       // the game view's size
//   var ctx = canvas.getContext('2d');                // the same object on every call
//   var gl = other.getContext('webgl', {antialias: true});   // the runtime's one WebGL canvas
//   canvas.width = 320;                               // a new 2D buffer, its state reset
// getContext('2d') wraps the canvas's 2D context in an object of the class registered as
// "CanvasRenderingContext2D"; getContext('webgl' | 'webgl2') gets the graphic context's WebGL
// context, whose script object the WebGL binding makes (_jsb_webgl_context_object, or a maker
// installed in its place with jsb_rt_canvas_set_webgl_context_maker); without the class of that
// kind the canvas rules still run and getContext answers null. The registration also listens to the view size
// (the WebGL canvas's 2D buffer follows it) and hands canvas exports to _onToTempFilePath; the
// engine's pre-cleanup hook removes both. Each script object owns its native canvas; a canvas's
// finaliser unbinds its 2D context's script object, which then reaches no freed context.
// Game script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_CANVAS_JSB_RT_CANVAS_H
#define VANTRI_JS_BINDINGS_RT_CANVAS_JSB_RT_CANVAS_H

class MessageDispatcher;
class WebGLNativeContext;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_canvas(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher);

// The script object of a WebGL context: the engine's existing one for `context`, or a new
// object of the class registered as `className` ("WebGLRenderingContext" or
// "WebGL2RenderingContext") with its `canvas` property set to `canvas`, which also becomes the
// current context of the engine's WebGL extension state. One reference for the caller, or null.
using WebGLContextObjectMaker = se::Object* (*)(se::ScriptEngine* engine, WebGLNativeContext* context,
                                                const char* className, se::Object* canvas);
// Takes the place of _jsb_webgl_context_object (null: that again), for stand-ins of WebGL
// methods not built yet (tests). Any thread; read on the game thread.
void jsb_rt_canvas_set_webgl_context_maker(WebGLContextObjectMaker maker);
WebGLContextObjectMaker jsb_rt_canvas_webgl_context_maker();

#endif  // VANTRI_JS_BINDINGS_RT_CANVAS_JSB_RT_CANVAS_H
