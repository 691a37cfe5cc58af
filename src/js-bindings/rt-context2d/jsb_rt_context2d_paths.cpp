// CanvasRenderingContext2D: paths, transforms, text, clipping, state and the line dash. Every
// method checks its argument count, then each parameter's type in order, narrows numbers to
// floats and calls one operation of the native context; a report calls none.
#include <string>
#include <vector>

#include "canvas/CanvasRenderingContext2D.h"
#include "js-bindings/rt-context2d/jsb_rt_context2d_common.h"
#include "js-bindings/rt-context2d/jsb_rt_context2d_methods.h"

namespace {

using context2d::kContext2DSource;
using context2d::kCountMessage;
using context2d::kInvalidContext;
using context2d::kPlainMessage;
using context2d::kTypeMessage;

// Reports on behalf of the binding body `function` (its name and the line of its check).
#define CTX2D_CHECK_AT(cond, line, function, ...)                          \
  do {                                                                     \
    if (!(cond)) {                                                         \
      ::context2d::report(kContext2DSource, line, function, __VA_ARGS__);  \
      return false;                                                        \
    }                                                                      \
  } while (0)

// The method's parameters that must be numbers, in order.
struct Numbers {
  // The script-side method name, which fills the first "%s" of the message frames.
  const char* method;
  // How many numbers are required; optional trailing arguments such as a direction flag or
  // maxWidth are not counted.
  int count;
  // Parameter names for the type message, in argument order. Seven is the longest list (ellipse)
  // and matches the `float v[7]` buffers the callers pass as `out`, so a longer method needs both
  // enlarged.
  const char* names[7];
};

// Checks the count and the `p.count` numbers from the first argument, narrowing them into
// `out`; false after a report.
bool readNumbers(const se::ValueArray& args, const Numbers& p, size_t first, float* out, int line,
                 const char* function) {
  // `first` skips leading arguments that are not numbers: fillText passes 1 because its text is
  // argument 0, so names[0] pairs with args[1] and fills out[0]. Nothing here looks at the size of
  // `args`, so checkCount has to have passed before.
  for (int i = 0; i < p.count; ++i) {
    const se::ScriptValue& v = args[first + static_cast<size_t>(i)];
    // The first argument that is not a number ends the call, so moveTo("a", "b") reports "x" only.
    // `out` may then be partly filled, and callers return without using it. NaN and the infinities
    // are numbers and pass.
    CTX2D_CHECK_AT(v.isNumber(), line, function, kTypeMessage, p.method, p.names[i], "number");
    out[i] = context2d::narrow(v);
  }
  return true;
}

// Takes the line and function name from its caller, since __LINE__ and __func__ in here would name
// this helper instead of the binding body. Only a shortage is reported: moveTo(5) gives "Least 2
// arguments required, but only 1 present.", while surplus arguments are left for each method to
// ignore or act on.
bool checkCount(const se::ValueArray& args, const char* method, int required, int line, const char* function) {
  CTX2D_CHECK_AT(args.size() >= static_cast<size_t>(required), line, function, kCountMessage, method, required,
                 static_cast<int>(args.size()));
  return true;
}

template <typename... Names>
constexpr int countOf(Names...) {
  // Counts the names at compile time, so the required count follows from the name list itself:
  // ("x", "y") gives 2.
  return static_cast<int>(sizeof...(Names));
}

// The five required numbers; the optional sixth argument, the direction, is read by the body
// itself because it may be a boolean.
constexpr Numbers kArc = {"arc", 5, {"x", "y", "radius", "startAngle", "endAngle"}};
constexpr Numbers kEllipse = {"ellipse", 7, {"x", "y", "radiusX", "radiusY", "rotation", "startAngle", "endAngle"}};

}  // namespace

// The method's native context after its arguments passed, else a report.
#define CTX2D_CONTEXT(method)                                                                  \
  auto* c = s.nativeThisAs<CanvasRenderingContext2D>();                                        \
  CTX2D_CHECK(c != nullptr, kContext2DSource, kPlainMessage, method, kInvalidContext)

namespace {

// The first `count` arguments narrowed into `out` when there are that many and all are numbers
// (what the checks would let through); false otherwise.
bool readNumbersFast(const v8::FunctionCallbackInfo<v8::Value>& info, int count, float* out) {
  // Too few arguments are refused before any is read. Surplus ones are ignored, just as in the
  // checking body: moveTo(1, 2, 3) uses 1 and 2.
  if (info.Length() < count) return false;
  for (int i = 0; i < count; ++i) {
    v8::Local<v8::Value> v = info[i];
    // Strings are not converted: "5" fails here, and the checking body then reports it. `out` may
    // already hold earlier values, which does no harm because the caller leaves the context
    // untouched on false.
    if (!v->IsNumber()) return false;
    // As<v8::Number>() only changes the handle's type and converts nothing, so it depends on the
    // IsNumber test above. The narrowing is the same as in context2d::narrow, so both routes hand
    // equal floats to the context.
    out[i] = static_cast<float>(v.As<v8::Number>()->Value());
  }
  return true;
}

}  // namespace

// A method whose parameters are all numbers: `call` uses v[0] to v[n - 1]. Calls whose
// arguments pass go straight from V8's arguments to the context; the others take the checks
// that report.
#define CTX2D_NUMBERS_METHOD(method, call, ...)                                                 \
  bool _jsb_context2d_##method(se::State& s) {                                                  \
    static const Numbers kParams = {#method, countOf(__VA_ARGS__), {__VA_ARGS__}};                      \
    const auto& args = s.args();                                                                \
    float v[7];                                                                                 \
    if (!checkCount(args, #method, kParams.count, __LINE__, __func__) ||                        \
        !readNumbers(args, kParams, 0, v, __LINE__, __func__)) {                                \
      return false;                                                                             \
    }                                                                                           \
    CTX2D_CONTEXT(#method);                                                                     \
    c->call;                                                                                    \
    return true;                                                                                \
  }                                                                                             \
  bool _jsb_context2d_##method##_fast(const v8::FunctionCallbackInfo<v8::Value>& info, void* self) { \
    float v[7];                                                                                 \
    auto* c = static_cast<CanvasRenderingContext2D*>(self);                                     \
    if (c == nullptr || !readNumbersFast(info, countOf(__VA_ARGS__), v)) return false;          \
    c->call;                                                                                    \
    return true;                                                                                \
  }                                                                                             \
  SE_BIND_FUNC_FAST(_jsb_context2d_##method, _jsb_context2d_##method##_fast)

// Each line below defines a checking body and a fast body for one method. The quoted names set the
// required count and the names in type reports, so their order has to match the v[] indexes in the
// call: for moveTo(3, 4.5), "x" is v[0] = 3 and "y" is v[1] = 4.5. The fast body returns false
// before it has called the context, so the checking body can start over without an operation being
// done twice. A name list longer than seven would not compile, as it overflows Numbers::names.
CTX2D_NUMBERS_METHOD(moveTo, moveTo(v[0], v[1]), "x", "y")
CTX2D_NUMBERS_METHOD(lineTo, lineTo(v[0], v[1]), "x", "y")
CTX2D_NUMBERS_METHOD(quadraticCurveTo, quadraticCurveTo(v[0], v[1], v[2], v[3]), "cpx", "cpy", "x", "y")
CTX2D_NUMBERS_METHOD(bezierCurveTo, bezierCurveTo(v[0], v[1], v[2], v[3], v[4], v[5]), "cp1x", "cp1y", "cp2x",
                     "cp2y", "x", "y")
CTX2D_NUMBERS_METHOD(arcTo, arcTo(v[0], v[1], v[2], v[3], v[4]), "x1", "y1", "x2", "y2", "radius")
CTX2D_NUMBERS_METHOD(rect, rect(v[0], v[1], v[2], v[3]), "x", "y", "width", "height")
CTX2D_NUMBERS_METHOD(fillRect, fillRect(v[0], v[1], v[2], v[3]), "x", "y", "width", "height")
CTX2D_NUMBERS_METHOD(strokeRect, strokeRect(v[0], v[1], v[2], v[3]), "x", "y", "width", "height")
CTX2D_NUMBERS_METHOD(clearRect, clearRect(v[0], v[1], v[2], v[3]), "x", "y", "width", "height")
CTX2D_NUMBERS_METHOD(translate, translate(v[0], v[1]), "x", "y")
CTX2D_NUMBERS_METHOD(scale, scale(v[0], v[1]), "x", "y")
CTX2D_NUMBERS_METHOD(rotate, rotate(v[0]), "angle")
CTX2D_NUMBERS_METHOD(transform, transform(v[0], v[1], v[2], v[3], v[4], v[5]), "a(m11)", "b(m12)", "c(m21)",
                     "d(m22)", "e(dx)", "f(dy)")
CTX2D_NUMBERS_METHOD(setTransform, setTransform(v[0], v[1], v[2], v[3], v[4], v[5]), "a(m11)", "b(m12)",
                     "c(m21)", "d(m22)", "e(dx)", "f(dy)")

// Methods without parameters: no checks, any arguments ignored. A missing context is skipped
// silently, as they never report.
#define CTX2D_PLAIN_METHOD(method)                               \
  bool _jsb_context2d_##method(se::State& s) {                   \
    auto* c = s.nativeThisAs<CanvasRenderingContext2D>();        \
    if (c != nullptr) c->method();                               \
    return true;                                                 \
  }                                                              \
  SE_BIND_FUNC(_jsb_context2d_##method)

CTX2D_PLAIN_METHOD(beginPath)
CTX2D_PLAIN_METHOD(closePath)
CTX2D_PLAIN_METHOD(fill)
CTX2D_PLAIN_METHOD(stroke)
CTX2D_PLAIN_METHOD(resetTransform)

// save keeps the styles of the state it copies; after restore an older style may be back.
#define CTX2D_STATE_METHOD(method, kind)                                \
  bool _jsb_context2d_##method(se::State& s) {                          \
    auto* c = s.nativeThisAs<CanvasRenderingContext2D>();               \
    if (c != nullptr) {                                                 \
      context2d::StyleChange change(s.engine(), c, context2d::StyleChange::kind); \
      c->method();                                                      \
    }                                                                   \
    return true;                                                        \
  }                                                                     \
  SE_BIND_FUNC(_jsb_context2d_##method)

CTX2D_STATE_METHOD(save, kSave)
CTX2D_STATE_METHOD(restore, kRestore)

bool _jsb_context2d_arc(se::State& s) {
  const auto& args = s.args();
  float v[7];
  // checkCount has to run first, as it guarantees that args[0] to args[4] exist for readNumbers.
  // Five or more arguments pass; the exact number is sorted out below.
  if (!checkCount(args, "arc", kArc.count, __LINE__, __func__) || !readNumbers(args, kArc, 0, v, __LINE__, __func__))
    return false;
  bool anticlockwise = false;
  // Only a sixth and last argument is taken as the direction. With five it stays false, and with
  // seven or more its type is not even looked at, though the five numbers have been checked by
  // then.
  if (args.size() == 6) {
    const se::ScriptValue& a = args[5];
    // A number is accepted as well as a boolean, unlike in ellipse, so arc(0, 0, 5, 0, 3, 1) draws
    // anticlockwise. An explicit undefined or null is neither and is reported.
    CTX2D_CHECK(a.isBoolean() || a.isNumber(), kContext2DSource, kTypeMessage, "arc", "antiClockWise", "Boolean");
    anticlockwise = a.isBoolean() ? a.toBoolean() : a.toNumber() != 0;  // NaN counts as true
  } else if (args.size() > 6) {
    return true;  // more than the method takes: nothing drawn
  }
  // The context is looked up last, so a call with both a bad argument and no native context
  // reports the argument.
  CTX2D_CONTEXT("arc");
  c->arc(v[0], v[1], v[2], v[3], v[4], anticlockwise);
  return true;
}
SE_BIND_FUNC(_jsb_context2d_arc)

bool _jsb_context2d_ellipse(se::State& s) {
  const auto& args = s.args();
  float v[7];
  // The || matters: the numbers are read only once at least seven arguments are known to be there.
  if (!checkCount(args, "ellipse", kEllipse.count, __LINE__, __func__) ||
      !readNumbers(args, kEllipse, 0, v, __LINE__, __func__))
    return false;
  bool anticlockwise = false;
  if (args.size() == 8) {
    // Strictly a boolean here: a direction of 1, which arc accepts, is reported.
    CTX2D_CHECK(args[7].isBoolean(), kContext2DSource, kTypeMessage, "ellipse", "antiClockWise", "Boolean");
    anticlockwise = args[7].toBoolean();
  } else if (args.size() > 8) {
    // As in arc, nine or more arguments draw nothing and report nothing, and the call still counts
    // as successful.
    return true;
  }
  CTX2D_CONTEXT("ellipse");
  c->ellipse(v[0], v[1], v[2], v[3], v[4], v[5], v[6], anticlockwise);
  return true;
}
SE_BIND_FUNC(_jsb_context2d_ellipse)

// fillText and strokeText: (text, x, y[, maxWidth]); without maxWidth -1 and no limit.
#define CTX2D_TEXT_METHOD(method)                                                                        \
  bool _jsb_context2d_##method(se::State& s) {                                                           \
    static const Numbers kPosition = {#method, 2, {"x", "y"}};                                           \
    const auto& args = s.args();                                                                         \
    float v[7];                                                                                          \
    if (!checkCount(args, #method, 3, __LINE__, __func__)) return false;                                 \
    CTX2D_CHECK(args[0].isString(), kContext2DSource, kTypeMessage, #method, "text", "String");           \
    if (!readNumbers(args, kPosition, 1, v, __LINE__, __func__)) return false;                           \
    float maxWidth = -1.0f;                                                                              \
    bool hasMaxWidth = false;                                                                            \
    if (args.size() == 4) {                                                                              \
      CTX2D_CHECK(args[3].isNumber(), kContext2DSource, kTypeMessage, #method, "maxWidth", "number");     \
      maxWidth = context2d::narrow(args[3]);                                                             \
      hasMaxWidth = true;                                                                                \
    } else if (args.size() > 4) {                                                                        \
      return true;                                                                                       \
    }                                                                                                    \
    CTX2D_CONTEXT(#method);                                                                              \
    c->method(args[0].toString(), v[0], v[1], maxWidth, hasMaxWidth);                                    \
    return true;                                                                                         \
  }                                                                                                      \
  SE_BIND_FUNC(_jsb_context2d_##method)

CTX2D_TEXT_METHOD(fillText)
CTX2D_TEXT_METHOD(strokeText)

bool _jsb_context2d_measureText(se::State& s) {
  const auto& args = s.args();
  if (!checkCount(args, "measureText", 1, __LINE__, __func__)) return false;
  // Numbers are not turned into text: measureText(12) is reported rather than measured as "12".
  CTX2D_CHECK(args[0].isString(), kContext2DSource, kTypeMessage, "measureText", "text", "String");
  CTX2D_CONTEXT("measureText");
  // Both start at zero, so the results are defined values even if the native call leaves one
  // unwritten.
  float width = 0;
  float height = 0;
  c->measureText(args[0].toString(), &width, &height);
  // A new plain object is made on each call, so script may keep or change one result without
  // affecting the next.
  se::Object* metrics = se::Object::newPlainObject();
  metrics->setProperty("width", se::ScriptValue(width));
  metrics->setProperty("height", se::ScriptValue(height));
  s.returnValue().setObject(metrics);
  // Gives up the creation reference, and only after the return value has been given the object;
  // releasing earlier could destroy it before it is handed over.
  metrics->release();
  return true;
}
SE_BIND_FUNC(_jsb_context2d_measureText)

bool _jsb_context2d_clip(se::State& s) {
  const auto& args = s.args();
  // The fill rule is optional, but when a first argument is present it has to be a string, so
  // clip(undefined) is reported while clip() is not. Arguments after the first are ignored.
  if (!args.empty()) {
    CTX2D_CHECK(args[0].isString(), kContext2DSource, kTypeMessage, "clip", "fillRule", "string");
  }
  CTX2D_CONTEXT("clip");
  // Without an argument the rule is "nonzero". A given string is passed on as it is, with no check
  // here that it names a known rule.
  c->clip(args.empty() ? std::string("nonzero") : args[0].toString());
  return true;
}
SE_BIND_FUNC(_jsb_context2d_clip)

bool _jsb_context2d_setLineDash(se::State& s) {
  const auto& args = s.args();
  if (!checkCount(args, "setLineDash", 1, __LINE__, __func__)) return false;
  // Anything that is not an object becomes null, and the && chain below then stops before calling
  // a method on it.
  se::Object* array = args[0].isObject() ? args[0].toObject() : nullptr;
  uint32_t length = 0;
  // getArrayLength sits inside the condition on purpose: it fills `length`, and a failure to read
  // it is reported just like a wrong type.
  CTX2D_CHECK(array != nullptr && array->isArray() && array->getArrayLength(&length), kContext2DSource,
              kTypeMessage, "setLineDash", "segments", "Array");
  // The values are collected here before the context is touched, so a bad element leaves the
  // current dash as it was: [4, "x"] is reported and the 4 is never applied.
  std::vector<float> segments;
  segments.reserve(length);
  for (uint32_t i = 0; i < length; ++i) {
    se::ScriptValue e;
    // A hole in the array reads as undefined, which is not a number, so [4, , 2] is reported too.
    // The message names the whole "segments" argument, not the index that failed.
    CTX2D_CHECK(array->getArrayElement(i, &e) && e.isNumber(), kContext2DSource, kTypeMessage, "setLineDash",
                "segments", "Array");
    // Narrowing rounds to the nearest float, so a segment of 0.1 becomes about 0.1000000015.
    segments.push_back(context2d::narrow(e));
  }
  CTX2D_CONTEXT("setLineDash");
  // An empty array is valid and arrives with size 0, in which case data() may be null. Neither
  // sign nor parity of the segments is checked here.
  c->setLineDash(segments.data(), segments.size());
  return true;
}
SE_BIND_FUNC(_jsb_context2d_setLineDash)

bool _jsb_context2d_getLineDash(se::State& s) {
  // There is no argument check, so any arguments are ignored; a missing context is reported,
  // unlike in the methods without parameters such as beginPath.
  CTX2D_CONTEXT("getLineDash");
  // A local vector of its own, so the size given to newArray and the values stored below come from
  // the same list. An empty dash gives an empty array.
  const std::vector<float> dash = c->getLineDash();
  se::Object* array = se::Object::newArray(static_cast<uint32_t>(dash.size()));
  bool stored = true;
  // `stored` is part of the loop condition, so the first element that cannot be written ends the
  // loop and keeps the false for the check below.
  for (size_t i = 0; i < dash.size() && stored; ++i) {
    stored = array->setArrayElement(static_cast<uint32_t>(i), se::ScriptValue(dash[i]));
  }
  // Set only when every element was written, so script never receives a half-filled array.
  if (stored) s.returnValue().setObject(array);
  // Has to come before the check below, which returns from the body on failure and would otherwise
  // leave the creation reference held. On success the return value already has the array.
  array->release();
  CTX2D_CHECK(stored, kContext2DSource, kPlainMessage, "getLineDash", "get line dash array failed");
  return true;
}
SE_BIND_FUNC(_jsb_context2d_getLineDash)
