// Test stand-in of the 2D context's script binding, over the real canvas and native 2D context:
// while the engine has no class "CanvasRenderingContext2D", the probe registers one (a script
// cannot construct it) whose methods and properties forward to the native context with the
// numbers narrowed to floats and no checks of their own:
//   fillRect strokeRect clearRect rect beginPath closePath fill stroke save restore moveTo
//   lineTo quadraticCurveTo bezierCurveTo arc arcTo ellipse translate scale rotate transform
//   setTransform resetTransform clip fillText strokeText measureText setLineDash getLineDash
//   _drawImageData({data, width, height}, sx, sy, sw, sh, dx, dy, dw, dh)  (any typed array)
//   _drawImage(image, ...8)   _drawImageCanvas(canvas or 2D context, ...8)
//   width height lineWidth lineJoin lineCap font textAlign textBaseline fillStyle strokeStyle
//   globalAlpha globalCompositeOperation lineDashOffset miterLimit shadowColor shadowBlur
//   shadowOffsetX shadowOffsetY (colours as text only)
// and on whichever class it is, the probe's own read-back and records:
//   _probePixels(x, y, w, h)   the premultiplied RGBA bytes of the rectangle clipped to what the
//                              lock gave (rows top down), or null when nothing locks
//   _probeBitmap()             "WxH stride S" of the locked buffer, or "none"
//   _probeDefaultBaseline()    the code "alphabetic" draws as
//   _probeGradient(isFill, x0, y0, x1, y1, r0, r1, [offsets], [colours])
//   _probePattern(isFill, repetition, width, height, [bytes])   premultiplied RGBA
// (gradient and pattern records live until the engine's post-cleanup). Header-only: the V8
// tests and the JVM probe library share it; installed beside the game probe:
//   vantri::context2d_probe::install();    // after vantri::game_probe::install()
#ifndef VANTRI_TESTS_CANVAS_CONTEXT2D_PROBE_H
#define VANTRI_TESTS_CANVAS_CONTEXT2D_PROBE_H

#include <v8.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../runtime/game_probe.h"
#include "canvas/CanvasGradient.h"
#include "canvas/CanvasPattern.h"
#include "canvas/CanvasRenderingContext2D.h"
#include "image/Image.h"
#include "js-bindings/rt-canvas/Canvas.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace vantri {
namespace context2d_probe {

// Gives scripts a 2D context by forwarding each call through one native function, __probe2d.
// Prototype methods and accessors built in script pass the operation's name, the receiver and the
// arguments to call(), which finds the native context with contextOf(), tries probeOwn() and then
// its own chain of names, and sets the return value. Gradient and pattern records are held per
// thread in records(), since the contexts get raw pointers to them. install() registers
// installFunctions() with the game probe; that creates the records first, then the function, then
// the class if the engine has none, then the probe's methods.
constexpr const char* kClassName = "CanvasRenderingContext2D";

// The records the script thread's contexts refer to, freed at its engine's post-cleanup.
struct Records {
  // Held by pointer so that a record keeps its address when the vector grows; the contexts were
  // given that address.
  std::vector<std::unique_ptr<CanvasGradient>> gradients;
  std::vector<std::unique_ptr<CanvasPattern>> patterns;
};
// Returns a reference to the thread's pointer, so that installFunctions() can set it and the
// clean-up hook can clear it through the same call. It is null before the install and after the
// clean-up, and call() does nothing while it is null.
inline Records*& records() {
  thread_local Records* r = nullptr;
  return r;
}

// Index i counts from the start of __probe2d's arguments: 0 is the operation, 1 the receiver, so
// the script's first argument is at 2. A missing argument reads as 0, so fillRect(1, 2) draws with
// width and height 0.
inline float f(const se::ValueArray& a, size_t i) {
  return i < a.size() ? static_cast<float>(a[i].toNumber()) : 0.0f;
}
inline std::string text(const se::ValueArray& a, size_t i) {
  return i < a.size() ? a[i].toStringForced() : "";
}
// A missing argument reads as false, so arc() and ellipse() without their last argument pass false
// for it.
inline bool flag(const se::ValueArray& a, size_t i) {
  return i < a.size() && a[i].toBoolean();
}

// Anything that is not an object, or has no array length, gives an empty list rather than an
// error, so callers can pass a default ScriptValue for a missing argument.
inline std::vector<double> numbers(const se::ScriptValue& v) {
  std::vector<double> out;
  uint32_t n = 0;
  if (!v.isObject() || !v.toObject()->getArrayLength(&n)) return out;
  for (uint32_t i = 0; i < n; ++i) {
    se::ScriptValue e;
    v.toObject()->getArrayElement(i, &e);
    out.push_back(e.toNumber());
  }
  return out;
}

inline std::vector<std::string> texts(const se::ScriptValue& v) {
  std::vector<std::string> out;
  uint32_t n = 0;
  if (!v.isObject() || !v.toObject()->getArrayLength(&n)) return out;
  for (uint32_t i = 0; i < n; ++i) {
    se::ScriptValue e;
    v.toObject()->getArrayElement(i, &e);
    out.push_back(e.toStringForced());
  }
  return out;
}

// The value v takes hold of the array before release() gives up the creator's reference; released
// first, the array could be gone before it is returned.
inline se::ScriptValue array(const std::vector<double>& values) {
  se::Object* arr = se::Object::newArray(static_cast<uint32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) arr->setArrayElement(static_cast<uint32_t>(i), se::ScriptValue(values[i]));
  se::ScriptValue v(arr);
  arr->release();
  return v;
}

// Accepts a context or the canvas that has one, trying the context class first. The class is
// looked up by name on each call, so this works the same for the engine's own class and the
// probe's. Any other value gives null, which callers treat as nothing to do.
inline CanvasRenderingContext2D* contextOf(se::ScriptEngine* engine, const se::ScriptValue& v) {
  if (auto* c = se::unwrap<CanvasRenderingContext2D>(v, engine->findClass(kClassName))) return c;
  if (auto* canvas = se::unwrap<Canvas>(v, engine->findClass("Canvas"))) return canvas->getContext2D();
  return nullptr;
}

// An unknown name gives a default ScriptValue and no error.
inline se::ScriptValue get(CanvasRenderingContext2D* c, const std::string& name) {
  if (name == "width") return se::ScriptValue(c->getWidth());
  if (name == "height") return se::ScriptValue(c->getHeight());
  if (name == "lineWidth") return se::ScriptValue(c->getLineWidth());
  if (name == "lineJoin") return se::ScriptValue(c->getLineJoin());
  if (name == "lineCap") return se::ScriptValue(c->getLineCap());
  if (name == "font") return se::ScriptValue(c->getFont());
  if (name == "textAlign") return se::ScriptValue(c->getTextAlign());
  if (name == "textBaseline") return se::ScriptValue(c->getTextBaseline());
  if (name == "fillStyle") return se::ScriptValue(c->getFillStyle());
  if (name == "strokeStyle") return se::ScriptValue(c->getStrokeStyle());
  if (name == "globalAlpha") return se::ScriptValue(c->getGlobalAlpha());
  if (name == "globalCompositeOperation") return se::ScriptValue(c->getGlobalCompositeOperation());
  if (name == "lineDashOffset") return se::ScriptValue(c->getLineDashOffset());
  if (name == "miterLimit") return se::ScriptValue(c->getMiterLimit());
  if (name == "shadowColor") return se::ScriptValue(c->getShadowColor());
  if (name == "shadowBlur") return se::ScriptValue(c->getShadowBlur());
  if (name == "shadowOffsetX") return se::ScriptValue(c->getShadowOffsetX());
  if (name == "shadowOffsetY") return se::ScriptValue(c->getShadowOffsetY());
  return se::ScriptValue();
}

// The value is converted to both a number and a text before the name is looked at, and each setter
// then takes the form it needs. The names are distinct, so at most one setter runs; an unknown
// name changes nothing.
inline void set(CanvasRenderingContext2D* c, const std::string& name, const se::ScriptValue& v) {
  const auto n = static_cast<float>(v.toNumber());
  const std::string t = v.toStringForced();
  if (name == "width") c->setWidth(n);
  if (name == "height") c->setHeight(n);
  if (name == "lineWidth") c->setLineWidth(n);
  if (name == "lineJoin") c->setLineJoin(t);
  if (name == "lineCap") c->setLineCap(t);
  if (name == "font") c->setFont(t);
  if (name == "textAlign") c->setTextAlign(t);
  if (name == "textBaseline") c->setTextBaseline(t);
  if (name == "fillStyle") c->setFillStyle(t);
  if (name == "strokeStyle") c->setStrokeStyle(t);
  if (name == "globalAlpha") c->setGlobalAlpha(n);
  if (name == "globalCompositeOperation") c->setGlobalCompositeOperation(t);
  if (name == "lineDashOffset") c->setLineDashOffset(n);
  if (name == "miterLimit") c->setMiterLimit(n);
  if (name == "shadowColor") c->setShadowColor(t);
  if (name == "shadowBlur") c->setShadowBlur(n);
  if (name == "shadowOffsetX") c->setShadowOffsetX(n);
  if (name == "shadowOffsetY") c->setShadowOffsetY(n);
}

// The probe's own methods.
inline bool probeOwn(se::ScriptEngine* engine, CanvasRenderingContext2D* c, const std::string& op,
                     const se::ValueArray& a, se::ScriptValue* out) {
  // Returning true means that the operation was one of the probe's own, even when it had nothing
  // to read, so that call() does not look further. Here a context without pixels answers null,
  // which a test can tell from the empty array of a rectangle with no pixels in it.
  if (op == "_probePixels") {
    CanvasRenderingContext2D::PixelLock lock(c);
    if (lock.pixels == nullptr) {
      out->setNull();
      return true;
    }
    const int64_t x0 = std::max<int64_t>(static_cast<int64_t>(f(a, 2)), 0);
    const int64_t y0 = std::max<int64_t>(static_cast<int64_t>(f(a, 3)), 0);
    // The far edges stop at the locked buffer. With a buffer 10 wide, x = 8 and w = 4 give x1 =
    // min(12, 10) = 10, so two columns are read. An x of 10 or more leaves the loop empty.
    const int64_t x1 = std::min<int64_t>(x0 + static_cast<int64_t>(f(a, 4)), lock.width);
    const int64_t y1 = std::min<int64_t>(y0 + static_cast<int64_t>(f(a, 5)), lock.height);
    std::vector<double> bytes;
    for (int64_t y = y0; y < y1; ++y) {
      for (int64_t x = x0; x < x1; ++x) {
        // The stride is in bytes and may be larger than width * 4, so rows are stepped by it and
        // not by the width. With a stride of 64, the pixel at x = 2, y = 3 starts at byte 3 * 64 +
        // 2 * 4 = 200.
        const uint8_t* px = lock.pixels + static_cast<size_t>(y) * lock.stride + static_cast<size_t>(x) * 4;
        bytes.insert(bytes.end(), {double(px[0]), double(px[1]), double(px[2]), double(px[3])});
      }
    }
    *out = array(bytes);
    return true;
  }
  if (op == "_probeBitmap") {
    CanvasRenderingContext2D::PixelLock lock(c);
    // Takes its own lock, so the size and stride are those of the buffer at this moment.
    out->setString(lock.pixels == nullptr ? std::string("none")
                                          : std::to_string(lock.width) + "x" + std::to_string(lock.height) +
                                                " stride " + std::to_string(lock.stride));
    return true;
  }
  if (op == "_probeDefaultBaseline") {
    out->setNumber(c->getDefaultTextBaseline());
    return true;
  }
  if (op == "_probeGradient") {
    // The arguments follow the order in the header comment, shifted by two: isFill is at 2, the
    // six coordinates and radii at 3 to 8, the offsets at 9 and the colours at 10. Lists left out
    // become empty. The numbers of offsets and colours are not compared here, so a test can pass
    // lists of different lengths.
    auto g = std::make_unique<CanvasGradient>();
    g->x0 = f(a, 3);
    g->y0 = f(a, 4);
    g->x1 = f(a, 5);
    g->y1 = f(a, 6);
    g->r0 = f(a, 7);
    g->r1 = f(a, 8);
    for (double o : numbers(a.size() > 9 ? a[9] : se::ScriptValue())) g->offsets.push_back(static_cast<float>(o));
    g->colours = texts(a.size() > 10 ? a[10] : se::ScriptValue());
    if (flag(a, 2)) {
      c->setFillGradient(g.get());
    } else {
      c->setStrokeGradient(g.get());
    }
    // The context was given the raw pointer above. Moving the unique_ptr passes on ownership but
    // leaves the gradient at the same address, so that pointer stays good until the records are
    // deleted. Records pile up until then, even when a later style replaces them.
    records()->gradients.push_back(std::move(g));
    return true;
  }
  if (op == "_probePattern") {
    auto p = std::make_unique<CanvasPattern>();
    p->repetition = text(a, 3);
    p->width = static_cast<int32_t>(f(a, 4));
    p->height = static_cast<int32_t>(f(a, 5));
    std::vector<double> bytes = numbers(a.size() > 6 ? a[6] : se::ScriptValue());
    // byteLength counts only the bytes the script gave; the allocation is one larger, so an empty
    // list still has a buffer of one byte.
    p->byteLength = bytes.size();
    p->pixels.reset(new uint8_t[bytes.size() + 1]);
    // Values have to lie within 0 to 255, because converting a double outside the range of uint8_t
    // is undefined in C++.
    for (size_t i = 0; i < bytes.size(); ++i) p->pixels[i] = static_cast<uint8_t>(bytes[i]);
    if (flag(a, 2)) {
      c->setFillPattern(p.get());
    } else {
      c->setStrokePattern(p.get());
    }
    // Kept for the same reason as the gradient: the context has only the raw pointer.
    records()->patterns.push_back(std::move(p));
    return true;
  }
  (void)engine;
  return false;
}

// The single native entry behind the script methods and accessors. For ctx.fillRect(1, 2, 3, 4)
// the list a holds "fillRect", ctx, 1, 2, 3, 4, hence the indexes from 2 on.
inline void call(const v8::FunctionCallbackInfo<v8::Value>& info) {
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  se::ValueArray a;
  se::internal::callArgsToValues(info, &a);
  CanvasRenderingContext2D* c = a.size() > 1 ? contextOf(engine, a[1]) : nullptr;
  // Without a context, or once the records are gone, the call returns before any operation and
  // sets no return value, so the script sees undefined.
  if (c == nullptr || records() == nullptr) return;
  const std::string op = text(a, 0);
  se::ScriptValue out;
  if (probeOwn(engine, c, op, a, &out)) {
  } else if (op == "get") {
    // For an accessor, index 2 is the property's name; for "set" the new value follows at 3.
    out = get(c, text(a, 2));
  } else if (op == "set") {
    set(c, text(a, 2), a.size() > 3 ? a[3] : se::ScriptValue());
  } else if (op == "fillRect") {
    c->fillRect(f(a, 2), f(a, 3), f(a, 4), f(a, 5));
  } else if (op == "strokeRect") {
    c->strokeRect(f(a, 2), f(a, 3), f(a, 4), f(a, 5));
  } else if (op == "clearRect") {
    c->clearRect(f(a, 2), f(a, 3), f(a, 4), f(a, 5));
  } else if (op == "rect") {
    c->rect(f(a, 2), f(a, 3), f(a, 4), f(a, 5));
  } else if (op == "beginPath") {
    c->beginPath();
  } else if (op == "closePath") {
    c->closePath();
  } else if (op == "fill") {
    c->fill();
  } else if (op == "stroke") {
    c->stroke();
  } else if (op == "save") {
    c->save();
  } else if (op == "restore") {
    c->restore();
  } else if (op == "resetTransform") {
    c->resetTransform();
  } else if (op == "moveTo") {
    c->moveTo(f(a, 2), f(a, 3));
  } else if (op == "lineTo") {
    c->lineTo(f(a, 2), f(a, 3));
  } else if (op == "quadraticCurveTo") {
    c->quadraticCurveTo(f(a, 2), f(a, 3), f(a, 4), f(a, 5));
  } else if (op == "bezierCurveTo") {
    c->bezierCurveTo(f(a, 2), f(a, 3), f(a, 4), f(a, 5), f(a, 6), f(a, 7));
  } else if (op == "arc") {
    c->arc(f(a, 2), f(a, 3), f(a, 4), f(a, 5), f(a, 6), flag(a, 7));
  } else if (op == "arcTo") {
    c->arcTo(f(a, 2), f(a, 3), f(a, 4), f(a, 5), f(a, 6));
  } else if (op == "ellipse") {
    c->ellipse(f(a, 2), f(a, 3), f(a, 4), f(a, 5), f(a, 6), f(a, 7), f(a, 8), flag(a, 9));
  } else if (op == "translate") {
    c->translate(f(a, 2), f(a, 3));
  } else if (op == "scale") {
    c->scale(f(a, 2), f(a, 3));
  } else if (op == "rotate") {
    c->rotate(f(a, 2));
  } else if (op == "transform") {
    c->transform(f(a, 2), f(a, 3), f(a, 4), f(a, 5), f(a, 6), f(a, 7));
  } else if (op == "setTransform") {
    c->setTransform(f(a, 2), f(a, 3), f(a, 4), f(a, 5), f(a, 6), f(a, 7));
  } else if (op == "clip") {
    // The rule falls back to "nonzero" only when the argument is absent; any text that is given
    // goes on unchecked.
    c->clip(a.size() > 2 ? text(a, 2) : "nonzero");
  } else if (op == "fillText" || op == "strokeText") {
    // The text, x and y take indexes 2 to 4, so a sixth entry means that a maximum width was
    // given. An explicit undefined counts as given too. Otherwise -1 goes along with hasMax false.
    const bool hasMax = a.size() > 5;
    if (op == "fillText") {
      c->fillText(text(a, 2), f(a, 3), f(a, 4), hasMax ? f(a, 5) : -1.0f, hasMax);
    } else {
      c->strokeText(text(a, 2), f(a, 3), f(a, 4), hasMax ? f(a, 5) : -1.0f, hasMax);
    }
  } else if (op == "measureText") {
    // Both start at -1, so a measurement that writes nothing shows up in the script as -1 and not
    // as an empty text's 0.
    float w = -1, h = -1;
    c->measureText(text(a, 2), &w, &h);
    se::Object* m = se::Object::newPlainObject();
    m->setProperty("width", se::ScriptValue(w));
    m->setProperty("height", se::ScriptValue(h));
    out.setObject(m);
    // As in array(), the creator's reference is dropped only after the value has hold of the
    // object.
    m->release();
  } else if (op == "setLineDash") {
    // The numbers are narrowed into a vector that lives only for this call.
    std::vector<float> values;
    for (double v : numbers(a.size() > 2 ? a[2] : se::ScriptValue())) values.push_back(static_cast<float>(v));
    c->setLineDash(values.data(), values.size());
  } else if (op == "getLineDash") {
    std::vector<float> dash = c->getLineDash();
    out = array(std::vector<double>(dash.begin(), dash.end()));
  } else if (op == "_drawImageData" && a.size() > 2 && a[2].isObject()) {
    // The source object needs only the three properties; it does not have to be an ImageData. The
    // draw happens only when data is a typed array, otherwise the call has no effect and returns
    // undefined.
    se::ScriptValue data, w, h;
    a[2].toObject()->getProperty("data", &data);
    a[2].toObject()->getProperty("width", &w);
    a[2].toObject()->getProperty("height", &h);
    uint8_t* bytes = nullptr;
    size_t length = 0;
    if (data.isObject() && data.toObject()->typedArrayData(&bytes, &length)) {
      // Indexes 3 to 10 are the source rectangle and then the destination rectangle; the size of
      // the whole source comes last, from the object's own width and height.
      c->drawImageData(bytes, length, f(a, 3), f(a, 4), f(a, 5), f(a, 6), f(a, 7), f(a, 8), f(a, 9), f(a, 10),
                       static_cast<float>(w.toNumber()), static_cast<float>(h.toNumber()));
    }
  } else if (op == "_drawImage" && a.size() > 2) {
    // An argument that does not unwrap as an Image draws nothing and raises no error. The source
    // size comes from the native image, not from the script.
    if (auto* image = se::unwrap<Image>(a[2], engine->findClass("Image"))) {
      c->drawImage(image, f(a, 3), f(a, 4), f(a, 5), f(a, 6), f(a, 7), f(a, 8), f(a, 9), f(a, 10), image->getWidth(),
                   image->getHeight());
    }
  } else if (op == "_drawImageCanvas" && a.size() > 2) {
    // contextOf() lets the source be either a canvas or a context, and nothing here stops it from
    // being the target itself.
    if (CanvasRenderingContext2D* source = contextOf(engine, a[2])) {
      c->drawCanvas(source, f(a, 3), f(a, 4), f(a, 5), f(a, 6), f(a, 7), f(a, 8), f(a, 9), f(a, 10));
    }
  }
  // Reached by an unknown operation as well, which returns the default value without an error.
  se::internal::setReturnValue(out, info);
}

// Throws into the script and reports failure, so that `new CanvasRenderingContext2D()` never
// yields an object with no native context behind it.
inline bool illegalConstructor(se::State& s) {
  s.engine()->throwError("Illegal constructor");
  return false;
}
inline bool noFinalizer(se::State&) {
  return true;
}  // the canvas owns the context

// Adapts illegalConstructor() to the plain V8 callback signature that ScriptClass::create() takes.
inline void construct(const v8::FunctionCallbackInfo<v8::Value>& info) {
  se::internal::invokeConstructor(info, illegalConstructor, "probe2d_constructor", __FILE__, __LINE__);
}
// Registered as the class's finalizer, but it frees nothing: a wrapper can be collected while its
// canvas still uses the context.
inline void finalize(se::ScriptEngine* engine, void* nativeThis) {
  se::internal::invokeFinalizer<noFinalizer>(engine, nativeThis, "probe2d_finalize", __FILE__, __LINE__);
}

// Forwarding members of the probe's own class, then the probe's methods on whichever class.
inline const char* classScript() {
  // Each method puts its name and receiver in front of the arguments. slice() turns `arguments`
  // into a real array, which concat() then spreads by one level only, so setLineDash([4, 2]) still
  // arrives as one array argument. The accessors sit on the prototype and pass `this`, so one
  // definition serves every context. A name added here also needs a branch in call(), get() or
  // set().
  return "(function () {"
         "  var p = CanvasRenderingContext2D.prototype;"
         "  function method(name) { p[name] = function () {"
         "    return __probe2d.apply(null, [name, this].concat(Array.prototype.slice.call(arguments))); }; }"
         "  ['fillRect', 'strokeRect', 'clearRect', 'rect', 'beginPath', 'closePath', 'fill', 'stroke', 'save',"
         "   'restore', 'resetTransform', 'moveTo', 'lineTo', 'quadraticCurveTo', 'bezierCurveTo', 'arc', 'arcTo',"
         "   'ellipse', 'translate', 'scale', 'rotate', 'transform', 'setTransform', 'clip', 'fillText',"
         "   'strokeText', 'measureText', 'setLineDash', 'getLineDash', '_drawImageData', '_drawImage',"
         "   '_drawImageCanvas'].forEach(method);"
         "  ['width', 'height', 'lineWidth', 'lineJoin', 'lineCap', 'font', 'textAlign', 'textBaseline',"
         "   'fillStyle', 'strokeStyle', 'globalAlpha', 'globalCompositeOperation', 'lineDashOffset', 'miterLimit',"
         "   'shadowColor', 'shadowBlur', 'shadowOffsetX', 'shadowOffsetY'].forEach(function (name) {"
         "    Object.defineProperty(p, name, { configurable: true,"
         "      get: function () { return __probe2d('get', this, name); },"
         "      set: function (v) { __probe2d('set', this, name, v); } });"
         "  });"
         "})();";
}

inline const char* probeScript() {
  // Kept apart from classScript() because it also runs when the engine has its own class, whose
  // other members must stay as they are.
  return "(function () {"
         "  var p = CanvasRenderingContext2D.prototype;"
         "  ['_probePixels', '_probeBitmap', '_probeDefaultBaseline', '_probeGradient', '_probePattern']"
         "  .forEach(function (name) { p[name] = function () {"
         "    return __probe2d.apply(null, [name, this].concat(Array.prototype.slice.call(arguments))); }; });"
         "})();";
}

// Has to run on the script thread with its engine current, since both the engine and records() are
// looked up per thread. Without an engine or a global object it installs nothing.
inline void installFunctions() {
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  if (engine == nullptr || engine->globalObject() == nullptr) return;
  se::Object* global = engine->globalObject();
  records() = new Records();
  // The hook captures nothing and finds the records through the thread's own pointer, so it must
  // run on this same thread. Clearing the pointer lets a later engine on the thread start afresh
  // and makes late calls return early.
  engine->addPostCleanupHook([] {
    delete records();
    records() = nullptr;
  });
  global->defineFunction("__probe2d", call);
  // Only an engine without the class gets the probe's one; an existing class keeps its own drawing
  // methods and properties.
  if (engine->findClass(kClassName) == nullptr) {
    se::ScriptClass* cls = se::ScriptClass::create(engine, kClassName, global, nullptr, construct);
    // Stops before either script runs, because both start from CanvasRenderingContext2D.prototype,
    // which would not exist.
    if (cls == nullptr) return;
    cls->setFinalizer(finalize);
    cls->install();
    // contextOf() finds the class by this name, so without the registration no context could be
    // unwrapped. The script comes after install(), which has to put the constructor in place
    // first.
    engine->registerClass(kClassName, cls);
    engine->evalString(classScript());
  }
  engine->evalString(probeScript());
}

// Only hands over the function; the work is done when the game probe runs its setups for an
// engine.
inline void install() {
  game_probe::addSetup(&installFunctions);
}

}  // namespace context2d_probe
}  // namespace vantri

#endif  // VANTRI_TESTS_CANVAS_CONTEXT2D_PROBE_H
