// The state setters of the Android 2D context that check their value, keep what scripts read
// back and turn it into what the host takes: colours as four floats (gradient stops as ARGB
// words), alignment and baseline codes, font parts, gradient and pattern arrays, dash lists.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "android/CanvasRenderingContext2DAndroid.h"
#include "canvas/CSSColor.h"
#include "canvas/CanvasFont.h"
#include "canvas/CanvasGradient.h"
#include "canvas/CanvasPattern.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/jni_string.h"
#include "scripting/utils/rt_log.h"

namespace {

// A jsize is a signed 32-bit int, so lengths are compared with this limit before they are cast for
// a new Java array.
constexpr uint64_t kMaxJavaArray = 0x7fffffff;

// (alpha byte << 24) | (r << 16) | (g << 8) | b, the alpha byte truncated from a * 255.
int32_t argbOf(const CSSColor& c) {
  // The clamp keeps an alpha outside 0..1 from spilling over its byte. The cast cuts off the
  // fraction: an alpha of 0.5 gives 127.5 and then 127, so half transparent red becomes
  // 0x7fff0000.
  const auto alpha = static_cast<uint32_t>(std::min(std::max(c.a, 0.0f), 1.0f) * 255.0f);
  // The shifts run on unsigned values because an alpha byte of 128 or more, moved up 24 bits,
  // would not fit a signed int. The cast then keeps the bit pattern, so such colours come out as
  // negative numbers.
  return static_cast<int32_t>(alpha << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b);
}

}  // namespace

// Simple setters: stored, then sent as they are.

void CanvasRenderingContext2DAndroid::setLineWidth(float width) {
  _lineWidth = width;
  _call(kSetLineWidth, width);
}

void CanvasRenderingContext2DAndroid::setLineDashOffset(float offset) {
  _lineDashOffset = offset;
  _call(kSetLineDashOffset, offset);
}

void CanvasRenderingContext2DAndroid::setMiterLimit(float limit) {
  _miterLimit = limit;
  _call(kSetMiterLimit, limit);
}

void CanvasRenderingContext2DAndroid::setShadowBlur(float blur) {
  _shadowBlur = blur;
  _call(kSetShadowBlur, blur);
}

void CanvasRenderingContext2DAndroid::setShadowOffsetX(float x) {
  _shadowOffsetX = x;
  _call(kSetShadowOffsetX, x);
}

void CanvasRenderingContext2DAndroid::setShadowOffsetY(float y) {
  _shadowOffsetY = y;
  _call(kSetShadowOffsetY, y);
}

// Checked setters.

void CanvasRenderingContext2DAndroid::setLineJoin(const std::string& join) {
  // The match is exact, so "Round" is refused. A refused word returns before the field and the
  // host are touched, which keeps the two in step.
  if (join != "bevel" && join != "round" && join != "miter") return;
  _lineJoin = join;
  _callWithText(kSetLineJoin, join, nullptr, 0);
}

void CanvasRenderingContext2DAndroid::setLineCap(const std::string& cap) {
  if (cap != "butt" && cap != "round" && cap != "square") return;
  _lineCap = cap;
  _callWithText(kSetLineCap, cap, nullptr, 0);
}

void CanvasRenderingContext2DAndroid::setGlobalAlpha(float alpha) {
  if (!(alpha >= 0.0f && alpha <= 1.0f)) return;  // NaN is outside 0..1 too
  _globalAlpha = alpha;
  _call(kSetGlobalAlpha, alpha);
}

void CanvasRenderingContext2DAndroid::setGlobalCompositeOperation(const std::string& name) {
  // An unsupported name leaves the previous operation in force, both for scripts that read it back
  // and on the host.
  if (!isSupportedCompositeOperation(name)) return;
  _globalCompositeOperation = name;
  _callWithText(kSetGlobalCompositeOperation, name, nullptr, 0);
}

void CanvasRenderingContext2DAndroid::setShadowColor(const std::string& colour) {
  // The text is kept as it was given, not in a parsed form, so reading it back yields the caller's
  // own spelling of the colour.
  _shadowColor = colour;
  const CSSColor c = parse_css_color_cached(colour);
  // The colour bytes are scaled to 0..1, so 51 is sent as 0.2. Alpha is already a fraction and
  // goes over undivided.
  _call(kSetShadowColor, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a);
}

void CanvasRenderingContext2DAndroid::setFillStyle(const std::string& colour) {
  _fillGradient = nullptr;  // resetFillStyle, but for the text it sets only to replace
  _fillPattern = nullptr;
  _fillStyle = colour;
  const CSSColor c = parse_css_color_cached(colour);
  _call(kSetFillStyle, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a);
}

void CanvasRenderingContext2DAndroid::setStrokeStyle(const std::string& colour) {
  // A plain colour, a gradient and a pattern exclude each other, so the two object fields are
  // cleared before the colour takes over.
  _strokeGradient = nullptr;
  _strokePattern = nullptr;
  _strokeStyle = colour;
  const CSSColor c = parse_css_color_cached(colour);
  _call(kSetStrokeStyle, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a);
}

void CanvasRenderingContext2DAndroid::setFillGradient(CanvasGradient* gradient) {
  // The reset comes first because it clears the gradient and pattern fields; after the assignment
  // it would wipe the new gradient. With a null gradient the reset still happens, but
  // _applyGradient then sends nothing.
  resetFillStyle();
  _fillGradient = gradient;
  _applyGradient(gradient, true);
}

void CanvasRenderingContext2DAndroid::setStrokeGradient(CanvasGradient* gradient) {
  resetStrokeStyle();
  _strokeGradient = gradient;
  _applyGradient(gradient, false);
}

void CanvasRenderingContext2DAndroid::setFillPattern(CanvasPattern* pattern) {
  // Same order as in setFillGradient: reset, store, then apply, so that a gradient set earlier
  // does not stay beside the pattern.
  resetFillStyle();
  _fillPattern = pattern;
  _applyPattern(pattern, true);
}

void CanvasRenderingContext2DAndroid::setStrokePattern(CanvasPattern* pattern) {
  resetStrokeStyle();
  _strokePattern = pattern;
  _applyPattern(pattern, false);
}

// Copies the stops into two parallel Java arrays, offsets and ARGB words, and passes them with the
// geometry to the host method for the gradient's kind. isFill tells the host whether the fill or
// the stroke style is meant.
void CanvasRenderingContext2DAndroid::_applyGradient(const CanvasGradient* gradient, bool isFill) {
  if (gradient == nullptr) return;
  // Stops are paired by index, so only the shorter list counts: three offsets with two colours
  // make two stops. This also keeps the loop and the array copies below within both vectors.
  const size_t n = std::min(gradient->offsets.size(), gradient->colours.size());
  const HostMethod m = gradient->isLinear() ? kApplyStyleLinear : kApplyStyleRadial;
  if (n == 0 || n > kMaxJavaArray || _method(m) == nullptr) return;  // the host keeps its style
  std::vector<jint> colours(n);
  for (size_t i = 0; i < n; ++i) colours[i] = argbOf(parse_css_color_cached(gradient->colours[i]));
  jfloatArray offsets = _env->NewFloatArray(static_cast<jsize>(n));
  // The second array is requested only if the first one exists, since a failed allocation leaves
  // an exception pending and JNI allows hardly any calls in that state.
  jintArray argb = offsets != nullptr ? _env->NewIntArray(static_cast<jsize>(n)) : nullptr;
  // The exception check stands first so that it also runs when an array is null. Testing argb is
  // enough for both arrays, because it is null whenever offsets is.
  if (!JniHelper::checkException(_env, _what(m)) && argb != nullptr) {
    _env->SetFloatArrayRegion(offsets, 0, static_cast<jsize>(n), gradient->offsets.data());
    _env->SetIntArrayRegion(argb, 0, static_cast<jsize>(n), colours.data());
    if (m == kApplyStyleLinear) {
      _call(m, isFill, gradient->x0, gradient->y0, gradient->x1, gradient->y1, static_cast<jobject>(offsets),
            static_cast<jobject>(argb));
    } else {
      // The radial form puts each circle's radius right after its centre: x0, y0, r0, then x1, y1,
      // r1.
      _call(m, isFill, gradient->x0, gradient->y0, gradient->r0, gradient->x1, gradient->y1, gradient->r1,
            static_cast<jobject>(offsets), static_cast<jobject>(argb));
    }
  }
  // Local references otherwise last until the thread's native call returns to Java, so repeated
  // style changes within one call would pile them up.
  if (argb != nullptr) _env->DeleteLocalRef(argb);
  if (offsets != nullptr) _env->DeleteLocalRef(offsets);
}

// Sends the pattern's pixels as a byte array together with the repetition word and the size. A
// pattern without pixels, or with more bytes than a Java array can hold, is left out before
// anything is allocated.
void CanvasRenderingContext2DAndroid::_applyPattern(const CanvasPattern* pattern, bool isFill) {
  if (pattern == nullptr || pattern->byteLength == 0 || pattern->pixels == nullptr ||
      pattern->byteLength > kMaxJavaArray || _method(kApplyStylePattern) == nullptr) {
    return;
  }
  const auto length = static_cast<jsize>(pattern->byteLength);
  jbyteArray bytes = _env->NewByteArray(length);
  if (JniHelper::checkException(_env, _what(kApplyStylePattern)) || bytes == nullptr) return;
  // Already premultiplied: the bytes go over unchanged.
  void* to = _env->GetPrimitiveArrayCritical(bytes, nullptr);
  if (to != nullptr) {
    memcpy(to, pattern->pixels.get(), static_cast<size_t>(length));
    // Mode 0 copies the bytes back if the VM handed out a copy, and ends the critical section. No
    // other JNI call may be made inside that section, which is why the repetition string is
    // created only after this line.
    _env->ReleasePrimitiveArrayCritical(bytes, to, 0);
    bool ok = false;
    jstring repetition = std_string_to_jstring(_env, pattern->repetition, &ok);
    if (!JniHelper::checkException(_env, _what(kApplyStylePattern)) && repetition != nullptr) {
      _call(kApplyStylePattern, isFill, static_cast<jobject>(repetition), static_cast<jobject>(bytes),
            static_cast<float>(pattern->width), static_cast<float>(pattern->height));
      _env->DeleteLocalRef(repetition);
    }
  } else {
    JniHelper::checkException(_env, _what(kApplyStylePattern));
  }
  _env->DeleteLocalRef(bytes);
}

// Text settings.

void CanvasRenderingContext2DAndroid::setFont(const std::string& font) {
  // Stored before parsing and before the host is looked at, so the font reads back as set even if
  // the update below is not sent.
  _font = font;
  const CanvasFont f = canvas_font_parse(font);
  if (_method(kUpdateFont) == nullptr) return;
  bool ok = false;
  jstring family = std_string_to_jstring(_env, f.family, &ok);
  if (JniHelper::checkException(_env, _what(kUpdateFont)) || family == nullptr) return;
  // The host receives the parsed parts and not the font text, so it has no need to parse the
  // shorthand itself.
  _call(kUpdateFont, static_cast<jobject>(family), f.size, f.bold, f.italic, f.oblique, f.smallCaps);
  _env->DeleteLocalRef(family);
}

void CanvasRenderingContext2DAndroid::setTextAlign(const std::string& align) {
  int32_t code;
  if (align == "left") {
    // "middle" is taken as another word for "center". Both send code 1, but the stored text stays
    // the one the caller used.
    code = 0;
  } else if (align == "center" || align == "middle") {
    code = 1;
  } else if (align == "right") {
    code = 2;
  } else {
    rt_log(RT_LOG_ERROR, kContext2DTag, "setTextAlign param error: %s", align.c_str());
    code = -1;  // the host keeps its alignment, as textAlign keeps its text
  }
  // Only a known word replaces the stored text, while the call below is made in either case and
  // carries -1 for an unknown one.
  if (code >= 0) _textAlign = align;
  _call(kSetTextAlign, code);
}

void CanvasRenderingContext2DAndroid::setTextBaseline(const std::string& baseline) {
  int32_t code;
  if (baseline == "top") {
    code = kBaselineTop;
  } else if (baseline == "middle") {
    code = kBaselineMiddle;
  } else if (baseline == "bottom") {
    code = kBaselineBottom;
  } else if (baseline == "alphabetic") {
    // Where the context's default baseline is the bottom one, "alphabetic" is sent to the host as
    // bottom. Scripts still read back "alphabetic", since the text is stored and not the code.
    code = _defaultTextBaseline == kBaselineBottom ? kBaselineBottom : kBaselineAlphabetic;
  } else {
    rt_log(RT_LOG_ERROR, kContext2DTag, "setTextBaseline param error: %s", baseline.c_str());
    code = -1;  // the host keeps its baseline
  }
  if (code >= 0) _textBaseline = baseline;
  _call(kSetTextBaseline, code);
}

// Line dash.

void CanvasRenderingContext2DAndroid::setLineDash(const float* values, size_t count) {
  // An empty list reaches the host as a null array, with no allocation. The cast gives the bare
  // nullptr the object type that the argument needs.
  if (count == 0 || values == nullptr) {
    _call(kSetLineDash, static_cast<jobject>(nullptr));
    return;
  }
  if (count > kMaxJavaArray || _method(kSetLineDash) == nullptr) return;
  jfloatArray list = _env->NewFloatArray(static_cast<jsize>(count));
  if (JniHelper::checkException(_env, _what(kSetLineDash)) || list == nullptr) return;
  _env->SetFloatArrayRegion(list, 0, static_cast<jsize>(count), values);
  _call(kSetLineDash, static_cast<jobject>(list));
  _env->DeleteLocalRef(list);
}

// Reads the list from the host, as setLineDash keeps no copy on this side. An empty result stands
// for no dashes as well as for a missing method or a failed call.
std::vector<float> CanvasRenderingContext2DAndroid::getLineDash() {
  std::vector<float> out;
  jmethodID id = _method(kGetLineDash);
  if (id == nullptr) return out;
  auto list = static_cast<jfloatArray>(_env->CallObjectMethodA(_host, id, nullptr));
  if (_failed(kGetLineDash) || list == nullptr) {
    if (list != nullptr) _env->DeleteLocalRef(list);
    return out;
  }
  const jsize n = _env->GetArrayLength(list);
  if (n > 0) {
    jfloat* values = _env->GetFloatArrayElements(list, nullptr);
    if (values == nullptr) {
      JniHelper::checkException(_env, _what(kGetLineDash));
      rt_log(RT_LOG_ERROR, kContext2DTag, "call GetFloatArrayElements error");
    } else {
      // The values are copied into the vector before the release, because the pointer is no longer
      // valid after it.
      out.assign(values, values + n);
      _env->ReleaseFloatArrayElements(list, values, 0);
    }
  }
  _env->DeleteLocalRef(list);
  return out;
}
