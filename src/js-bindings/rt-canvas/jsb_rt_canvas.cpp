#include "js-bindings/rt-canvas/jsb_rt_canvas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "canvas/CanvasRenderingContext2D.h"
#include "graphics/WebGLContext.h"
#include "js-bindings/jsb_rt_device_module.h"
#include "js-bindings/rt-canvas/Canvas.h"
#include "js-bindings/rt-canvas/jsb_rt_canvas_export.h"
#include "js-bindings/rt-context2d/jsb_rt_context2d.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl.h"
#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageIds.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kClassName = "Canvas";
constexpr const char* kContext2DClassName = "CanvasRenderingContext2D";
constexpr const char* kTag = "rt_jsb_canvas";
// 21: alpha, depth and stencil on; antialias and preserveDrawingBuffer off.
constexpr uint32_t kDefaultAttributes = kWebGLAttributeAlpha | kWebGLAttributeDepth | kWebGLAttributeStencil;

std::atomic<WebGLContextObjectMaker> g_webglMaker{nullptr};

bool _jsb_canvas_constructor(se::State&) {
  return true;  // canvases come from createCanvas: this object has none behind it
}
SE_BIND_CTOR(_jsb_canvas_constructor)

// Runs with the engine's garbage-collection flag set. The 2D context goes with the canvas, so
// its script object is unbound first and can reach no freed context.
bool _jsb_canvas_finalize(se::State& s) {
  auto* canvas = static_cast<Canvas*>(s.nativeThis());
  if (CanvasRenderingContext2D* context = canvas->peekContext2D()) {
    s.engine()->detachNativeObject(context);
    jsb_rt_context2d_forget(s.engine(), context);  // the styles it kept alive go too
  }
  delete canvas;
  return true;
}
SE_BIND_FINALIZE_FUNC(_jsb_canvas_finalize)

bool _jsb_create_canvas(se::State& s) {
  se::ScriptEngine* engine = s.engine();
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  se::ScriptClass* cls = engine->findClass(kClassName);
  if (rt == nullptr || cls == nullptr) return false;
  se::Object* obj = cls->newObject();
  if (obj == nullptr) return false;
  obj->setPrivateData(new Canvas(rt));  // the engine's native-object map takes the creation reference
  s.returnValue().setObject(obj);
  return true;
}
SE_BIND_FUNC(_jsb_create_canvas)

// The width and height setters share their checks; `name` is "width" or "height".
bool setSize(se::State& s, const char* name, bool isWidth) {
  auto* canvas = s.nativeThisAs<Canvas>();
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false,
                   "Failed to execute 'Canvas.%s': Least %d arguments required, but only %d present.", name, 1,
                   static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isNumber(), false, "Failed to execute 'Canvas.%s': Value is not of type '%s'.", name,
                   "number");
  double value = args[0].toNumber();
  if (std::isnan(value)) value = 0;
  SE_PRECONDITION2(value >= 0 && value < 18446744073709551616.0, false,
                   "Failed to execute 'Canvas.%s': Value '%lf' is invalid of argument '%s'.", name, value, name);
  if (canvas == nullptr) return true;  // a canvas made with `new`: nothing to size
  const uint64_t current = isWidth ? canvas->getWidth() : canvas->getHeight();
  if (static_cast<double>(current) == value) return true;
  if (canvas->isWebGLBound()) {
    rt_log(RT_LOG_ERROR, kTag, "can not set %s in canvas which bind webGL context", name);
    return false;
  }
  const auto size = static_cast<uint64_t>(value);
  if (isWidth) {
    canvas->setWidth(size);
  } else {
    canvas->setHeight(size);
  }
  return true;
}

bool _jsb_canvas_get_width(se::State& s) {
  if (auto* canvas = s.nativeThisAs<Canvas>()) s.returnValue().setNumber(static_cast<double>(canvas->getWidth()));
  return true;
}
SE_BIND_PROP_GET(_jsb_canvas_get_width)

bool _jsb_canvas_set_width(se::State& s) {
  return setSize(s, "width", true);
}
SE_BIND_PROP_SET(_jsb_canvas_set_width)

bool _jsb_canvas_get_height(se::State& s) {
  if (auto* canvas = s.nativeThisAs<Canvas>()) s.returnValue().setNumber(static_cast<double>(canvas->getHeight()));
  return true;
}
SE_BIND_PROP_GET(_jsb_canvas_get_height)

bool _jsb_canvas_set_height(se::State& s) {
  return setSize(s, "height", false);
}
SE_BIND_PROP_SET(_jsb_canvas_set_height)

// The attribute bits of getContext's second argument: booleans set or clear their bit,
// undefined and null keep the default, anything else is logged and keeps it.
uint32_t attributesOf(const se::ValueArray& args) {
  uint32_t bits = kDefaultAttributes;
  if (args.size() < 2 || args[1].isNullOrUndefined()) return bits;
  if (!args[1].isObject()) {
    rt_log(RT_LOG_WARN, kTag, "ContextAttribute is not a Object");
    return bits;
  }
  static const struct {
    const char* name;
    uint32_t bit;
  } kAttributes[] = {
      {"alpha", kWebGLAttributeAlpha},
      {"depth", kWebGLAttributeDepth},
      {"stencil", kWebGLAttributeStencil},
      {"antialias", kWebGLAttributeAntialias},
      {"preserveDrawingBuffer", kWebGLAttributePreserveDrawingBuffer},
  };
  se::Object* given = args[1].toObject();
  for (const auto& a : kAttributes) {
    se::ScriptValue v;
    if (!given->getProperty(a.name, &v) || v.isNullOrUndefined()) continue;
    if (!v.isBoolean()) {
      rt_log(RT_LOG_WARN, kTag, "ContextAttribute %s is not a boolean", a.name);
      continue;
    }
    bits = v.toBoolean() ? (bits | a.bit) : (bits & ~a.bit);
  }
  return bits;
}

// getContext("2d"): the engine's object for the canvas's 2D context, or a new one of the 2D
// context class; null while that class is not registered.
void context2DObject(se::State& s, Canvas* canvas, se::Object* self) {
  se::ScriptEngine* engine = s.engine();
  CanvasRenderingContext2D* context = canvas->getContext2D();
  if (context == nullptr) return s.returnValue().setNull();
  if (se::Object* existing = engine->lookupNativeObject(context)) {
    s.returnValue().setObject(existing);
    existing->release();
    return;
  }
  se::ScriptClass* cls = engine->findClass(kContext2DClassName);
  se::Object* obj = cls != nullptr ? cls->newObject() : nullptr;
  if (obj == nullptr) return s.returnValue().setNull();
  obj->setPrivateData(context);  // the map takes the creation reference; the canvas owns the context
  obj->setProperty("canvas", se::ScriptValue(self));
  s.returnValue().setObject(obj);
}

bool _jsb_canvas_get_context(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false,
                   "Failed to execute 'Canvas.%s': Least %d arguments required, but only %d present.", "getContext", 1,
                   static_cast<int>(args.size()));
  auto* canvas = s.nativeThisAs<Canvas>();
  se::Object* self = s.thisObject();
  s.returnValue().setNull();
  if (canvas == nullptr || self == nullptr) return true;
  const std::string type = args[0].toStringForced();
  if (type == "2d") {
    context2DObject(s, canvas, self);
    return true;
  }
  const char* kind = nullptr;
  const char* className = nullptr;
  if (type == "webgl" || type == "experimental-webgl") {
    kind = "webgl";
    className = "WebGLRenderingContext";
  } else if (type == "webgl2" || type == "experimental-webgl2") {
    kind = "webgl2";
    className = "WebGL2RenderingContext";
  } else {
    return true;
  }
  WebGLNativeContext* context = canvas->getWebGLContext(kind, attributesOf(args));
  WebGLContextObjectMaker maker = g_webglMaker.load(std::memory_order_acquire);
  if (maker == nullptr) maker = &_jsb_webgl_context_object;
  se::Object* obj = context != nullptr ? maker(s.engine(), context, className, self) : nullptr;
  if (obj != nullptr) {
    s.returnValue().setObject(obj);
    obj->release();
  }
  return true;
}
SE_BIND_FUNC(_jsb_canvas_get_context)

// The drawing buffers' pixels, weighed by the engine of the thread as images' are, so that
// dropped canvases are collected for their pixels. A host that ran out of memory for a buffer
// has them collected at once (then the buffer is asked for again), and from then on after
// every half of what had been made since the collection before: a host with little memory for
// bitmaps does not wait for the engine's own pace.
constexpr uint64_t kLeastCollectionBudget = 16u << 20;
thread_local uint64_t t_madeSinceCollection = 0;
thread_local uint64_t t_collectionBudget = 0;  // 0: the engine's own pace

void collectCanvases() {
  t_madeSinceCollection = 0;
  if (se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread()) engine->collectGarbage();
}

void canvasPixelsChanged(int64_t delta) {
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  v8::Isolate* isolate = engine != nullptr ? engine->getIsolate() : nullptr;
  if (isolate == nullptr) return;
  isolate->AdjustAmountOfExternalAllocatedMemory(delta);
  if (delta <= 0) return;  // a context that goes (a finaliser may be running): nothing more
  t_madeSinceCollection += static_cast<uint64_t>(delta);
  if (t_collectionBudget != 0 && t_madeSinceCollection >= t_collectionBudget) collectCanvases();
}

void hostOutOfMemory() {
  t_collectionBudget = std::max(t_madeSinceCollection / 2, kLeastCollectionBudget);
  collectCanvases();
}

}  // namespace

void jsb_rt_canvas_set_webgl_context_maker(WebGLContextObjectMaker maker) {
  g_webglMaker.store(maker, std::memory_order_release);
}

WebGLContextObjectMaker jsb_rt_canvas_webgl_context_maker() {
  return g_webglMaker.load(std::memory_order_acquire);
}

void jsb_rt_register_canvas(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  if (engine == nullptr || runtime == nullptr || dispatcher == nullptr || rt == nullptr) return;

  se::ScriptClass* cls = se::ScriptClass::create(engine, kClassName, runtime, nullptr, SE_FN(_jsb_canvas_constructor));
  if (cls == nullptr) return;
  cls->setFinalizer(SE_FN(_jsb_canvas_finalize));
  cls->defineProperty("width", SE_FN(_jsb_canvas_get_width), SE_FN(_jsb_canvas_set_width));
  cls->defineProperty("height", SE_FN(_jsb_canvas_get_height), SE_FN(_jsb_canvas_set_height));
  cls->defineFunction("getContext", SE_FN(_jsb_canvas_get_context));
  jsb_rt_canvas_define_export(cls);
  cls->install();
  engine->registerClass(kClassName, cls);
  runtime->defineFunction("createCanvas", SE_FN(_jsb_create_canvas));

  // The WebGL canvas's 2D buffer follows the view size.
  const int32_t resizeListener = dispatcher->addListener(message_id::kViewSize, [rt](const Message& m) {
    if (m.arg1 != 2) {
      rt_log(RT_LOG_WARN, kTag, "message is not handled flag=%d", m.arg1);
      return;
    }
    if (rt->webglCanvas == nullptr) return;
    // Its script object stays while the buffer is made anew: a collection on the way (no memory
    // for the buffer) must not take the canvas.
    se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
    se::Object* held = engine != nullptr ? engine->lookupNativeObject(rt->webglCanvas) : nullptr;  // retained
    if (held != nullptr) held->root();
    CanvasRenderingContext2D* context = rt->webglCanvas->getContext2D();
    const auto width = static_cast<float>(m.arg2);
    const auto height = static_cast<float>(m.arg3);
    if (context->getWidth() != width) context->setWidth(width);
    if (context->getHeight() != height) context->setHeight(height);
    if (held != nullptr) {
      held->unroot();
      held->release();
    }
  });
  t_madeSinceCollection = 0;
  t_collectionBudget = 0;
  CanvasRenderingContext2D::setBufferMemory({canvasPixelsChanged, hostOutOfMemory});
  jsb_rt_canvas_export_begin(&rt->canvasExports);
  jsb_device::installHandler(
      engine, runtime, dispatcher, message_id::kCanvasExport,
      [rt](se::Object* runtimeObject, Message& m) {
        if (m.arg1 == 0) jsb_rt_canvas_export_deliver(rt->canvasExports, runtimeObject, m);
        return true;
      },
      [rt, dispatcher, resizeListener] {
        CanvasRenderingContext2D::setBufferMemory({});  // the engine weighs and collects no more
        dispatcher->removeListener(message_id::kViewSize, resizeListener);
        jsb_rt_canvas_export_end(&rt->canvasExports);
      });
}
