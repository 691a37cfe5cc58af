// The Android 2D context: every drawing, path, transform and state operation is one call of a
// host object of com/vantri/game/ModuleContext2DJNI, which draws on an android.graphics.Bitmap;
// the pixels are read and written in place through the NDK bitmap interface.
//   CanvasRenderingContext2DAndroid::cacheMethods(env, cls);    // the host class's NativeInit
//   CanvasRenderingContext2D* ctx = CanvasRenderingContext2D::create(fontSet, 320, 200);
//   ctx->fillRect(0, 0, 10, 10);                                  // host: _fillRect(0, 0, 10, 10)
// Every host call is followed by a check of the pending Java exception, which is logged and
// cleared (the call then counts as failed); sizes that are not finite or negative never reach
// the host. Without a JVM, or when the host object cannot be made, the context keeps its state
// and draws nothing. Owns the global reference to its host object. Only the thread that made it
// (the game script thread, whose environment it keeps) may use it.
#ifndef VANTRI_ANDROID_CANVAS_RENDERING_CONTEXT_2D_ANDROID_H
#define VANTRI_ANDROID_CANVAS_RENDERING_CONTEXT_2D_ANDROID_H

#include <jni.h>

#include <string>
#include <vector>

#include "canvas/CanvasRenderingContext2D.h"

class CanvasRenderingContext2DAndroid : public CanvasRenderingContext2D {
 public:
  // The host methods, in the order of their method table (kRows in the .cpp).
  enum HostMethod : int {
    kGetBitmap,
    kBeginPath,
    kClosePath,
    kStroke,
    kFill,
    kSaveContext,
    kRestoreContext,
    kResetTransform,
    kMoveTo,
    kLineTo,
    kScale,
    kTranslate,
    kQuadraticCurveTo,
    kBezierCurveTo,
    kArc,
    kArcTo,
    kEllipse,
    kRect,
    kClearRect,
    kFillRect,
    kFillText,
    kStrokeText,
    kMeasureText,
    kRotate,
    kTransform,
    kSetTransform,
    kClip,
    kDrawImageTmpBitmap,
    kDrawImage,
    kRecreateBuffer,
    kRecreateTmpBitmap,
    kSetLineCap,
    kSetLineJoin,
    kSetGlobalCompositeOperation,
    kSetTextAlign,
    kSetTextBaseline,
    kSetFillStyle,
    kSetStrokeStyle,
    kSetShadowColor,
    kSetShadowBlur,
    kSetShadowOffsetX,
    kSetShadowOffsetY,
    kSetLineWidth,
    kSetLineDashOffset,
    kSetMiterLimit,
    kSetGlobalAlpha,
    kSetLineDash,
    kGetLineDash,
    kUpdateFont,
    kApplyStyleLinear,
    kApplyStylePattern,
    kApplyStyleRadial,
    kHostMethodCount
  };

  // Caches the identifiers of the host class's methods (all of them, or none).
  static void cacheMethods(JNIEnv* env, jclass cls);
  // The supported composite-operation names ("source-over" ... "lighten").
  static bool isSupportedCompositeOperation(const std::string& name);

  // fontHost: the font set's ModuleRuntimeFontJNI object (may be null).
  CanvasRenderingContext2DAndroid(jobject fontHost, float width, float height);
  ~CanvasRenderingContext2DAndroid() override;

  // The host object (a global reference the context owns), or null.
  jobject hostObject() const { return _host; }

  void rect(float x, float y, float width, float height) override;
  void clearRect(float x, float y, float width, float height) override;
  void fillRect(float x, float y, float width, float height) override;
  void strokeRect(float x, float y, float width, float height) override;
  void fillText(const std::string& text, float x, float y, float maxWidth, bool hasMaxWidth) override;
  void strokeText(const std::string& text, float x, float y, float maxWidth, bool hasMaxWidth) override;
  void measureText(const std::string& text, float* width, float* height) override;
  void beginPath() override;
  void closePath() override;
  void moveTo(float x, float y) override;
  void lineTo(float x, float y) override;
  void quadraticCurveTo(float cpx, float cpy, float x, float y) override;
  void bezierCurveTo(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y) override;
  void arc(float x, float y, float radius, float startAngle, float endAngle, bool anticlockwise) override;
  void arcTo(float x1, float y1, float x2, float y2, float radius) override;
  void fill() override;
  void stroke() override;
  void ellipse(float x, float y, float radiusX, float radiusY, float rotation, float startAngle, float endAngle,
               bool anticlockwise) override;
  void clip(const std::string& fillRule) override;
  void save() override;
  void restore() override;
  void drawImageData(const uint8_t* data, uint64_t byteLength, float sx, float sy, float sw, float sh, float dx,
                     float dy, float dw, float dh, float width, float height) override;
  void drawCanvas(CanvasRenderingContext2D* source, float sx, float sy, float sw, float sh, float dx, float dy,
                  float dw, float dh) override;
  void drawImage(const Image* image, float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh,
                 float imageWidth, float imageHeight) override;

  void setLineWidth(float width) override;
  void setLineJoin(const std::string& join) override;
  void setLineCap(const std::string& cap) override;
  void setFont(const std::string& font) override;
  void setTextAlign(const std::string& align) override;
  void setTextBaseline(const std::string& baseline) override;
  void setFillStyle(const std::string& colour) override;
  void setFillGradient(CanvasGradient* gradient) override;
  void setFillPattern(CanvasPattern* pattern) override;
  void setStrokeStyle(const std::string& colour) override;
  void setStrokeGradient(CanvasGradient* gradient) override;
  void setStrokePattern(CanvasPattern* pattern) override;
  void setGlobalCompositeOperation(const std::string& name) override;
  void setGlobalAlpha(float alpha) override;
  void setLineDashOffset(float offset) override;
  void setMiterLimit(float limit) override;
  void setShadowColor(const std::string& colour) override;
  void setShadowBlur(float blur) override;
  void setShadowOffsetX(float x) override;
  void setShadowOffsetY(float y) override;
  void translate(float x, float y) override;
  void scale(float x, float y) override;
  void rotate(float angle) override;
  void transform(float a, float b, float c, float d, float e, float f) override;
  void setTransform(float a, float b, float c, float d, float e, float f) override;
  void resetTransform() override;
  void setLineDash(const float* values, size_t count) override;
  std::vector<float> getLineDash() override;

  bool recreateBuffer() override;
  uint8_t* lockPixels(void** handle, uint32_t* width, uint32_t* height, uint32_t* stride) override;
  uint8_t* lockPixelsFor(const PixelUse& use, void** handle, uint32_t* width, uint32_t* height,
                         uint32_t* stride) override;
  bool unlockPixels(void** handle) override;

 private:
  // "ModuleContext2DJNI._name", for the exception reports.
  static const char* _what(HostMethod m);
  // The method's identifier while the context has a host object, else null.
  jmethodID _method(HostMethod m) const;
  // True (after logging and clearing it) when a Java exception is pending after `m`.
  bool _failed(HostMethod m);
  // One void host call with the arguments as JNI values; false when it could not be made or
  // threw.
  bool _callVoid(HostMethod m, const jvalue* args);
  template <typename... Args>
  bool _call(HostMethod m, Args... args);
  // A void host call with a Java string made from `text` first (deleted after it).
  bool _callWithText(HostMethod m, const std::string& text, const jvalue* rest, size_t restCount);
  // True while the buffer has at least one pixel both ways (what draws).
  bool _hasArea() const { return _width >= 1.0f && _height >= 1.0f; }
  // Host part of the gradient and pattern styles.
  void _applyGradient(const CanvasGradient* gradient, bool isFill);
  void _applyPattern(const CanvasPattern* pattern, bool isFill);
  // The host's _recreateBuffer at the context's size; false when it threw. With `outOfMemory`,
  // an OutOfMemoryError is cleared and said there for the caller to answer; anything else, and
  // every error without it, is the failed call's report (JniHelper::checkException).
  bool _makeHostBuffer(bool* outOfMemory);
  // A host bitmap, locked: its pixels with the size and stride the lock gave.
  struct LockedBitmap {
    jobject bitmap = nullptr;  // local reference
    uint8_t* pixels = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0;
  };
  // The bitmap that host method `m` gives, locked (for `use`, where the platform's bitmap
  // interface can lock a part of a bitmap) when it is a non-empty RGBA_8888 bitmap; false
  // (nothing left to release, failures logged when asked) otherwise.
  bool _lockBitmap(HostMethod m, const jvalue* args, LockedBitmap* out, bool logFailures,
                   const PixelUse& use = PixelUse());
  // A new temporary host bitmap of width x height (1 to 2^31 - 1 each, checked here), locked.
  bool _lockTmpBitmap(uint64_t width, uint64_t height, LockedBitmap* tmp);
  // Unlocks it, draws it with _drawImageTmpBitmap and deletes the reference.
  void _drawTmpBitmap(LockedBitmap* tmp, float sx, float sy, float sw, float sh, float dx, float dy, float dw,
                      float dh);

  JNIEnv* _env = nullptr;   // of the creating thread
  jobject _host = nullptr;  // global reference
};

namespace vantri {
namespace context2d {
inline jvalue jniValue(float f) {
  jvalue v{};
  v.f = f;
  return v;
}
inline jvalue jniValue(int32_t i) {
  jvalue v{};
  v.i = i;
  return v;
}
inline jvalue jniValue(bool b) {
  jvalue v{};
  v.z = b ? JNI_TRUE : JNI_FALSE;
  return v;
}
inline jvalue jniValue(jobject o) {
  jvalue v{};
  v.l = o;
  return v;
}
}  // namespace context2d
}  // namespace vantri

template <typename... Args>
bool CanvasRenderingContext2DAndroid::_call(HostMethod m, Args... args) {
  const jvalue values[] = {vantri::context2d::jniValue(args)..., jvalue{}};
  return _callVoid(m, values);
}

#endif  // VANTRI_ANDROID_CANVAS_RENDERING_CONTEXT_2D_ANDROID_H
