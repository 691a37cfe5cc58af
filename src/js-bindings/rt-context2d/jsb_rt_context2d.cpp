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

// One kept style: the record the context points at and its script object (retained, rooted).
struct KeptStyle {
  const void* record;
  se::Object* object;
};

// The styles kept for each live context of the thread's engine.
struct StyleKeeper {
  se::ScriptEngine* engine;
  std::unordered_map<const CanvasRenderingContext2D*, std::vector<KeptStyle>> kept;
};
thread_local StyleKeeper* t_keeper = nullptr;

void letGo(const std::vector<KeptStyle>& styles) {
  for (const KeptStyle& k : styles) {
    k.object->unroot();
    k.object->release();
  }
}

}  // namespace

void keepStyles(se::ScriptEngine* engine, CanvasRenderingContext2D* context) {
  StyleKeeper* keeper = t_keeper;
  if (keeper == nullptr || keeper->engine != engine || context == nullptr) return;
  std::vector<const void*> records = context->styleRecords();
  auto it = keeper->kept.find(context);
  if (records.empty() && it == keeper->kept.end()) return;
  std::vector<KeptStyle> old = it != keeper->kept.end() ? std::move(it->second) : std::vector<KeptStyle>();
  std::vector<KeptStyle> next;
  for (const void* record : records) {
    if (std::any_of(next.begin(), next.end(), [record](const KeptStyle& k) { return k.record == record; })) continue;
    auto was = std::find_if(old.begin(), old.end(), [record](const KeptStyle& k) { return k.record == record; });
    if (was != old.end()) {
      next.push_back(*was);
      old.erase(was);
      continue;
    }
    // Not kept yet: the record's own object (the one just assigned, alive).
    se::Object* object = engine->lookupNativeObject(const_cast<void*>(record));  // retained
    if (object == nullptr) continue;  // cannot happen while every assignment comes through here
    object->root();
    next.push_back(KeptStyle{record, object});
  }
  letGo(old);
  if (next.empty()) {
    if (it != keeper->kept.end()) keeper->kept.erase(it);
  } else {
    keeper->kept[context] = std::move(next);
  }
}

se::Object* keptStyle(CanvasRenderingContext2D* context, const void* record) {
  StyleKeeper* keeper = t_keeper;
  if (keeper == nullptr || record == nullptr) return nullptr;
  auto it = keeper->kept.find(context);
  if (it == keeper->kept.end()) return nullptr;
  for (const KeptStyle& k : it->second) {
    if (k.record == record) {
      k.object->retain();
      return k.object;
    }
  }
  return nullptr;
}

}  // namespace context2d

void jsb_rt_context2d_forget(se::ScriptEngine* engine, CanvasRenderingContext2D* context) {
  context2d::StyleKeeper* keeper = context2d::t_keeper;
  if (keeper == nullptr || keeper->engine != engine) return;
  auto it = keeper->kept.find(context);
  if (it == keeper->kept.end()) return;
  std::vector<context2d::KeptStyle> styles = std::move(it->second);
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
CTX2D_PROPERTY(width, isNumber, "\"number\"", getWidth, setWidth, context2d::keepStyles(s.engine(), c))
CTX2D_PROPERTY(height, isNumber, "\"number\"", getHeight, setHeight, context2d::keepStyles(s.engine(), c))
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
  } else {
    return;
  }
  context2d::keepStyles(s.engine(), c);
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

bool _jsb_context2d_setFillStyle(se::State& s) {
  setStyle(s, true);
  return true;
}
SE_BIND_PROP_SET(_jsb_context2d_setFillStyle)

bool _jsb_context2d_getFillStyle(se::State& s) {
  getStyle(s, true);
  return true;
}
SE_BIND_PROP_GET(_jsb_context2d_getFillStyle)

bool _jsb_context2d_setStrokeStyle(se::State& s) {
  setStyle(s, false);
  return true;
}
SE_BIND_PROP_SET(_jsb_context2d_setStrokeStyle)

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
