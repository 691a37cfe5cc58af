// CanvasRenderingContext2D: the class, its accessor properties, the fill and stroke styles with
// the gradient and pattern objects they keep alive, and the registration in member order.
#include "js-bindings/rt-context2d/jsb_rt_context2d.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "canvas/CanvasGradient.h"
#include "canvas/CanvasPattern.h"
#include "canvas/CanvasRenderingContext2D.h"
#include "js-bindings/rt-context2d/jsb_rt_context2d_common.h"
#include "js-bindings/rt-context2d/jsb_rt_context2d_methods.h"

namespace context2d {

const char kInvalidContext[] = "Invalid CanvasRenderingContext2D object.";

namespace {

// One kept style: the script object of a record that the context's states point at (retained,
// rooted), and how many of the states' style slots point at it.
struct KeptStyle {
  se::Object* object;
  size_t uses;
};
using KeptStyles = std::unordered_map<const void*, KeptStyle>;

// The styles kept for each live context of the thread's engine.
struct StyleKeeper {
  se::ScriptEngine* engine;
  std::unordered_map<const CanvasRenderingContext2D*, KeptStyles> kept;
};
thread_local StyleKeeper* t_keeper = nullptr;

void letGo(const KeptStyles& styles) {
  for (const auto& entry : styles) {
    entry.second.object->unroot();
    entry.second.object->release();
  }
}

// One more use of each record the slots point at; a record not kept yet is its own object's,
// the one just assigned (alive).
void use(se::ScriptEngine* engine, KeptStyles* kept, const StyleSlots& slots) {
  for (const void* record : slots.record) {
    if (record == nullptr) continue;
    auto it = kept->find(record);
    if (it != kept->end()) {
      ++it->second.uses;
      continue;
    }
    se::Object* object = engine->lookupNativeObject(const_cast<void*>(record));  // retained
    if (object == nullptr) continue;  // cannot happen while every assignment comes through here
    object->root();
    kept->emplace(record, KeptStyle{object, 1});
  }
}

// One use fewer of each; a record no slot points at any more is let go.
void drop(KeptStyles* kept, const StyleSlots& slots) {
  for (const void* record : slots.record) {
    if (record == nullptr) continue;
    auto it = kept->find(record);
    if (it == kept->end() || --it->second.uses > 0) continue;
    it->second.object->unroot();
    it->second.object->release();
    kept->erase(it);
  }
}

// Every slot of every state counted again (a new size drops the saved states at once).
void recount(se::ScriptEngine* engine, const CanvasRenderingContext2D* context, KeptStyles* kept) {
  KeptStyles old = std::move(*kept);
  kept->clear();
  for (const void* record : context->styleRecords()) {
    auto was = old.find(record);
    if (was != old.end()) {  // kept already: carried over, its slots counted from 0
      kept->emplace(record, KeptStyle{was->second.object, 0});
      old.erase(was);
    }
    use(engine, kept, StyleSlots{{record, nullptr, nullptr, nullptr}});
  }
  letGo(old);
}

}  // namespace

StyleSlots StyleSlots::of(const CanvasRenderingContext2D* c) {
  return StyleSlots{{c->getFillGradient(), c->getStrokeGradient(), c->getFillPattern(), c->getStrokePattern()}};
}

StyleChange::StyleChange(se::ScriptEngine* engine, CanvasRenderingContext2D* context, Kind kind)
    : _engine(engine), _context(context), _kind(kind), _before(StyleSlots::of(context)),
      _savedBefore(context->savedStateCount()) {}

StyleChange::~StyleChange() {
  StyleKeeper* keeper = t_keeper;
  if (keeper == nullptr || keeper->engine != _engine) return;
  const size_t saved = _context->savedStateCount();
  const StyleSlots after = StyleSlots::of(_context);
  auto it = keeper->kept.find(_context);
  switch (_kind) {
    case kSave:
      // The current slots were copied into the new saved state.
      if (saved <= _savedBefore || !_before.any()) return;
      if (it == keeper->kept.end()) it = keeper->kept.emplace(_context, KeptStyles()).first;
      use(_engine, &it->second, _before);
      break;
    case kRestore:
      // The saved state, already counted, replaced the current one.
      if (saved >= _savedBefore || it == keeper->kept.end()) return;
      drop(&it->second, _before);
      break;
    case kStyle:
      if (!_before.any() && !after.any()) return;
      if (it == keeper->kept.end()) it = keeper->kept.emplace(_context, KeptStyles()).first;
      use(_engine, &it->second, after);
      drop(&it->second, _before);
      break;
    case kReset:
      if (it == keeper->kept.end()) {
        if (_context->styleRecords().empty()) return;
        it = keeper->kept.emplace(_context, KeptStyles()).first;
      }
      recount(_engine, _context, &it->second);
      break;
  }
  if (it->second.empty()) keeper->kept.erase(it);
}

se::Object* keptStyle(CanvasRenderingContext2D* context, const void* record) {
  StyleKeeper* keeper = t_keeper;
  if (keeper == nullptr || record == nullptr) return nullptr;
  auto it = keeper->kept.find(context);
  if (it == keeper->kept.end()) return nullptr;
  auto kept = it->second.find(record);
  if (kept == it->second.end()) return nullptr;
  kept->second.object->retain();
  return kept->second.object;
}

}  // namespace context2d

void jsb_rt_context2d_forget(se::ScriptEngine* engine, CanvasRenderingContext2D* context) {
  context2d::StyleKeeper* keeper = context2d::t_keeper;
  if (keeper == nullptr || keeper->engine != engine) return;
  auto it = keeper->kept.find(context);
  if (it == keeper->kept.end()) return;
  context2d::KeptStyles styles = std::move(it->second);
  keeper->kept.erase(it);
  context2d::letGo(styles);
}

namespace {

using context2d::kContext2DSource;
using context2d::kInvalidContext;
using context2d::kPlainMessage;
using context2d::kTypeMessage;

bool _jsb_context2d_constructor(se::State& s) {
  s.engine()->throwError("Illegal constructor");
  return true;
}
SE_BIND_CTOR(_jsb_context2d_constructor)

// The canvas owns the native context: nothing to release.
bool _jsb_context2d_finalize(se::State&) {
  return true;
}
SE_BIND_FINALIZE_FUNC(_jsb_context2d_finalize)

// Accessors of the numeric and text state. Each getter and setter reports a missing native
// context; a setter also the wrong type of value (its type text in double quotation marks).
#define CTX2D_PROPERTY(prop, isType, typeText, read, write, after)                                            \
  bool js_cls_get_##prop(se::State& s) {                                                                     \
    auto* c = s.nativeThisAs<CanvasRenderingContext2D>();                                                     \
    CTX2D_CHECK(c != nullptr, kContext2DSource, kPlainMessage, #prop, kInvalidContext);                     \
    s.returnValue() = se::ScriptValue(c->read());                                                            \
    return true;                                                                                              \
  }                                                                                                           \
  SE_BIND_PROP_GET(js_cls_get_##prop)                                                                         \
  bool js_cls_set_##prop(se::State& s) {                                                                     \
    auto* c = s.nativeThisAs<CanvasRenderingContext2D>();                                                     \
    CTX2D_CHECK(c != nullptr, kContext2DSource, kPlainMessage, #prop, kInvalidContext);                     \
    const se::ScriptValue& v = s.args()[0];                                                                   \
    CTX2D_CHECK(v.isType(), kContext2DSource, kTypeMessage, #prop, #prop, typeText);                         \
    c->write(CTX2D_VALUE_##isType(v));                                                                        \
    after;                                                                                                    \
    return true;                                                                                              \
  }                                                                                                           \
  SE_BIND_PROP_SET(js_cls_set_##prop)

#define CTX2D_VALUE_isNumber(v) context2d::narrow(v)
#define CTX2D_VALUE_isString(v) (v).toString()
#define CTX2D_NUMBER(prop, read, write) CTX2D_PROPERTY(prop, isNumber, "\"number\"", read, write, (void)0)
#define CTX2D_TEXT(prop, read, write) CTX2D_PROPERTY(prop, isString, "\"string\"", read, write, (void)0)

// A new size resets the state, and with it the styles.
CTX2D_PROPERTY(width, isNumber, "\"number\"", getWidth, setWidth,
               context2d::StyleChange(s.engine(), c, context2d::StyleChange::kReset))
CTX2D_PROPERTY(height, isNumber, "\"number\"", getHeight, setHeight,
               context2d::StyleChange(s.engine(), c, context2d::StyleChange::kReset))
CTX2D_NUMBER(lineWidthInternal, getLineWidth, setLineWidth)
CTX2D_TEXT(lineJoin, getLineJoin, setLineJoin)
CTX2D_TEXT(lineCap, getLineCap, setLineCap)
CTX2D_TEXT(font, getFont, setFont)
CTX2D_TEXT(textAlign, getTextAlign, setTextAlign)
CTX2D_TEXT(textBaseline, getTextBaseline, setTextBaseline)
CTX2D_TEXT(globalCompositeOperation, getGlobalCompositeOperation, setGlobalCompositeOperation)
CTX2D_NUMBER(globalAlphaInternal, getGlobalAlpha, setGlobalAlpha)
CTX2D_NUMBER(lineDashOffsetInternal, getLineDashOffset, setLineDashOffset)
CTX2D_NUMBER(miterLimitInternal, getMiterLimit, setMiterLimit)
CTX2D_TEXT(shadowColor, getShadowColor, setShadowColor)
CTX2D_NUMBER(shadowBlurInternal, getShadowBlur, setShadowBlur)
CTX2D_NUMBER(shadowOffsetXInternal, getShadowOffsetX, setShadowOffsetX)
CTX2D_NUMBER(shadowOffsetYInternal, getShadowOffsetY, setShadowOffsetY)

// fillStyle and strokeStyle: a colour text, a CanvasGradient or a CanvasPattern with its
// record; anything else is ignored without a word.
void setStyle(se::State& s, bool fill) {
  auto* c = s.nativeThisAs<CanvasRenderingContext2D>();
  if (c == nullptr) return;
  const se::ScriptValue& v = s.args()[0];
  if (v.isString() && !context2d::StyleSlots::of(c).any()) {  // colour for colour: nothing kept changes
    if (fill) {
      c->setFillStyle(v.toString());
    } else {
      c->setStrokeStyle(v.toString());
    }
    return;
  }
  context2d::StyleChange change(s.engine(), c, context2d::StyleChange::kStyle);
  if (v.isString()) {
    if (fill) {
      c->setFillStyle(v.toString());
    } else {
      c->setStrokeStyle(v.toString());
    }
  } else if (auto* g = se::unwrap<CanvasGradient>(v, s.engine()->findClass(context2d::kGradientClass))) {
    if (fill) {
      c->setFillGradient(g);
    } else {
      c->setStrokeGradient(g);
    }
  } else if (auto* p = se::unwrap<CanvasPattern>(v, s.engine()->findClass(context2d::kPatternClass))) {
    if (fill) {
      c->setFillPattern(p);
    } else {
      c->setStrokePattern(p);
    }
  }
}

// The gradient's or pattern's own object (the one kept alive since its assignment), else the
// colour text. A record with no kept object (none in a game: every assignment comes through
// here) is never wrapped anew, since that object would free a record it does not own: it reads
// as the colour text.
void getStyle(se::State& s, bool fill) {
  auto* c = s.nativeThisAs<CanvasRenderingContext2D>();
  if (c == nullptr) return;
  const void* record = fill ? static_cast<const void*>(c->getFillGradient()) : c->getStrokeGradient();
  if (record == nullptr) record = fill ? static_cast<const void*>(c->getFillPattern()) : c->getStrokePattern();
  if (se::Object* kept = context2d::keptStyle(c, record)) {
    s.returnValue().setObject(kept);
    kept->release();
    return;
  }
  s.returnValue().setString(fill ? c->getFillStyle() : c->getStrokeStyle());
}

// A colour text set over a colour text goes from V8's string straight to the context (nothing
// kept changes); false hands the assignment to the setter's body.
bool setStyleFast(v8::Local<v8::Value> value, const v8::PropertyCallbackInfo<void>& info, bool fill) {
  if (!value->IsString()) return false;
  v8::Isolate* isolate = info.GetIsolate();
  se::ScriptClass* cls = se::internal::callbackClass(info.Data());
  auto* c = cls != nullptr
                ? static_cast<CanvasRenderingContext2D*>(se::internal::getInstancePointer(isolate, info.This(), cls))
                : nullptr;
  if (c == nullptr || context2d::StyleSlots::of(c).any()) return false;
  se::internal::engineOf(isolate)->countNativeCall();
  const std::string text = se::internal::utf8Text(isolate, value.As<v8::String>());
  if (fill) {
    c->setFillStyle(text);
  } else {
    c->setStrokeStyle(text);
  }
  return true;
}

bool _jsb_context2d_setFillStyle(se::State& s) {
  setStyle(s, true);
  return true;
}
void SE_FN(_jsb_context2d_setFillStyle)(v8::Local<v8::Name>, v8::Local<v8::Value> value,
                                        const v8::PropertyCallbackInfo<void>& info) {
  if (setStyleFast(value, info, true)) return;
  se::internal::invokeSetter<_jsb_context2d_setFillStyle>(value, info, "_jsb_context2d_setFillStyle", __FILE__,
                                                          __LINE__);
}

bool _jsb_context2d_getFillStyle(se::State& s) {
  getStyle(s, true);
  return true;
}
SE_BIND_PROP_GET(_jsb_context2d_getFillStyle)

bool _jsb_context2d_setStrokeStyle(se::State& s) {
  setStyle(s, false);
  return true;
}
void SE_FN(_jsb_context2d_setStrokeStyle)(v8::Local<v8::Name>, v8::Local<v8::Value> value,
                                          const v8::PropertyCallbackInfo<void>& info) {
  if (setStyleFast(value, info, false)) return;
  se::internal::invokeSetter<_jsb_context2d_setStrokeStyle>(value, info, "_jsb_context2d_setStrokeStyle", __FILE__,
                                                            __LINE__);
}

bool _jsb_context2d_getStrokeStyle(se::State& s) {
  getStyle(s, false);
  return true;
}
SE_BIND_PROP_GET(_jsb_context2d_getStrokeStyle)

}  // namespace

void jsb_rt_register_context2d(se::ScriptEngine* engine, se::Object* global) {
  if (engine == nullptr || global == nullptr) return;
  se::ScriptClass* cls =
      se::ScriptClass::create(engine, context2d::kContext2DClass, global, nullptr, SE_FN(_jsb_context2d_constructor));
  if (cls == nullptr) return;
#define CTX2D_DEFINE_PROPERTY(prop) cls->defineProperty(#prop, SE_FN(js_cls_get_##prop), SE_FN(js_cls_set_##prop))
  CTX2D_DEFINE_PROPERTY(width);
  CTX2D_DEFINE_PROPERTY(height);
  CTX2D_DEFINE_PROPERTY(lineWidthInternal);
  CTX2D_DEFINE_PROPERTY(lineJoin);
  CTX2D_DEFINE_PROPERTY(lineCap);
  CTX2D_DEFINE_PROPERTY(font);
  CTX2D_DEFINE_PROPERTY(textAlign);
  CTX2D_DEFINE_PROPERTY(textBaseline);
  CTX2D_DEFINE_PROPERTY(globalCompositeOperation);
  CTX2D_DEFINE_PROPERTY(globalAlphaInternal);
  CTX2D_DEFINE_PROPERTY(lineDashOffsetInternal);
  CTX2D_DEFINE_PROPERTY(miterLimitInternal);
  CTX2D_DEFINE_PROPERTY(shadowColor);
  CTX2D_DEFINE_PROPERTY(shadowBlurInternal);
  CTX2D_DEFINE_PROPERTY(shadowOffsetXInternal);
  CTX2D_DEFINE_PROPERTY(shadowOffsetYInternal);
#undef CTX2D_DEFINE_PROPERTY
  cls->defineFunction("_createPatternCanvas", SE_FN(_jsb_context2d_createPatternCanvas));
  cls->defineFunction("_createPatternImage", SE_FN(_jsb_context2d_createPatternImage));
  cls->defineFunction("_drawImage", SE_FN(_jsb_context2d_drawImage));
  cls->defineFunction("_drawImageCanvas", SE_FN(_jsb_context2d_drawImageCanvas));
  cls->defineFunction("_drawImageData", SE_FN(_jsb_context2d_drawImageData));
  cls->defineProperty("fillStyle", SE_FN(_jsb_context2d_getFillStyle), SE_FN(_jsb_context2d_setFillStyle));
  cls->defineProperty("strokeStyle", SE_FN(_jsb_context2d_getStrokeStyle), SE_FN(_jsb_context2d_setStrokeStyle));
  static const struct {
    const char* name;
    v8::FunctionCallback fn;
  } kMethods[] = {
      {"quadraticCurveTo", SE_FN(_jsb_context2d_quadraticCurveTo)},
      {"restore", SE_FN(_jsb_context2d_restore)},
      {"moveTo", SE_FN(_jsb_context2d_moveTo)},
      {"lineTo", SE_FN(_jsb_context2d_lineTo)},
      {"clip", SE_FN(_jsb_context2d_clip)},
      {"setTransform", SE_FN(_jsb_context2d_setTransform)},
      {"getLineDash", SE_FN(_jsb_context2d_getLineDash)},
      {"stroke", SE_FN(_jsb_context2d_stroke)},
      {"arc", SE_FN(_jsb_context2d_arc)},
      {"measureText", SE_FN(_jsb_context2d_measureText)},
      {"ellipse", SE_FN(_jsb_context2d_ellipse)},
      {"fill", SE_FN(_jsb_context2d_fill)},
      {"scale", SE_FN(_jsb_context2d_scale)},
      {"transform", SE_FN(_jsb_context2d_transform)},
      {"fillText", SE_FN(_jsb_context2d_fillText)},
      {"strokeText", SE_FN(_jsb_context2d_strokeText)},
      {"setLineDash", SE_FN(_jsb_context2d_setLineDash)},
      {"save", SE_FN(_jsb_context2d_save)},
      {"bezierCurveTo", SE_FN(_jsb_context2d_bezierCurveTo)},
      {"resetTransform", SE_FN(_jsb_context2d_resetTransform)},
      {"arcTo", SE_FN(_jsb_context2d_arcTo)},
      {"fillRect", SE_FN(_jsb_context2d_fillRect)},
      {"rotate", SE_FN(_jsb_context2d_rotate)},
      {"beginPath", SE_FN(_jsb_context2d_beginPath)},
      {"clearRect", SE_FN(_jsb_context2d_clearRect)},
      {"rect", SE_FN(_jsb_context2d_rect)},
      {"translate", SE_FN(_jsb_context2d_translate)},
      {"strokeRect", SE_FN(_jsb_context2d_strokeRect)},
      {"closePath", SE_FN(_jsb_context2d_closePath)},
      {"createImageData", SE_FN(_jsb_context2d_create_image_data)},
      {"putImageData", SE_FN(_jsb_context2d_put_image_data)},
      {"getImageData", SE_FN(_jsb_context2d_get_image_data)},
  };
  for (const auto& m : kMethods) cls->defineFunction(m.name, m.fn);
  cls->setFinalizer(SE_FN(_jsb_context2d_finalize));
  cls->install();
  engine->registerClass(context2d::kContext2DClass, cls);

  // The styles kept for the contexts of this engine, let go before its objects are finalised.
  delete context2d::t_keeper;
  context2d::t_keeper = new context2d::StyleKeeper{engine, {}};
  engine->addPreCleanupHook([engine] {
    context2d::StyleKeeper* keeper = context2d::t_keeper;
    if (keeper == nullptr || keeper->engine != engine) return;
    for (auto& entry : keeper->kept) context2d::letGo(entry.second);
    delete keeper;
    context2d::t_keeper = nullptr;
  });
}
