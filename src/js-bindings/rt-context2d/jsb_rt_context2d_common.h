// What the 2D context's script classes (CanvasRenderingContext2D, CanvasGradient, CanvasPattern,
// ImageData) share: their reports, the number conversions and the making of pixel arrays and
// ImageData objects.
//   CTX2D_CHECK(args.size() >= 2, kContext2DSource, kCountMessage, "moveTo", 2, int(args.size()));
//   const float x = context2d::narrow(args[0]);              // double -> float, NaN kept
//   se::Object* bytes = context2d::newPixelArray(w * 4ull * h);  // null: too large or no memory
// A failed check writes two ERROR lines under "jswrapper" ("jsb: ERROR: File %s: Line: %d,
// Function: %s\n" with the source named here, the check's line and the binding body's name,
// then the message) and makes the body return false. Game script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_CONTEXT2D_JSB_RT_CONTEXT2D_COMMON_H
#define VANTRI_JS_BINDINGS_RT_CONTEXT2D_JSB_RT_CONTEXT2D_COMMON_H

#include <cstdint>

#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace context2d {

// The sources the reports name.
extern const char kContext2DSource[];  // "js-bindings/rt-context2d/jsb_rt_context2d"
extern const char kGradientSource[];   // "js-bindings/rt-context2d/jsb_rt_canvas_gradient"
extern const char kPatternSource[];    // "js-bindings/rt-context2d/jsb_rt_canvas_pattern"
extern const char kImageDataSource[];  // "js-bindings/rt-context2d/jsb_rt_image_data"

// Class names, as registered in the engine's class registry.
extern const char kContext2DClass[];  // "CanvasRenderingContext2D"
extern const char kGradientClass[];   // "CanvasGradient"
extern const char kPatternClass[];    // "CanvasPattern"
extern const char kImageDataClass[];  // "ImageData"

// The context's message frames (method name first).
extern const char kCountMessage[];    // "...'CanvasRenderingContext2D.%s': Least %d arguments required, but only %d present."
extern const char kTypeMessage[];     // "...'CanvasRenderingContext2D.%s': Value '%s' is not of type '%s'."
extern const char kPlainMessage[];    // "...'CanvasRenderingContext2D.%s': %s"
extern const char kInvalidMessage[];  // "...'CanvasRenderingContext2D.%s': Value '%d' is invalid of argument '%s'."
extern const char kOutOfMemory[];     // "...'CanvasRenderingContext2D.%s': Out of memory."

void report(const char* source, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// A script number as a float: rounded to nearest, NaN and the infinities kept.
inline float narrow(const se::ScriptValue& v) { return static_cast<float>(v.toNumber()); }
// Truncated toward zero and saturated at the type's limits; NaN gives 0 (and so do negative
// values for the unsigned form).
int32_t toInt32Saturated(double v);
uint32_t toUint32Saturated(double v);

// width * height * 4 into *bytes; false when the product does not fit 64 bits.
inline bool rgbaBytes(uint64_t width, uint64_t height, uint64_t* bytes) {
  return !__builtin_mul_overflow(width, height, bytes) && !__builtin_mul_overflow(*bytes, uint64_t{4}, bytes);
}

// A new zero-filled Uint8ClampedArray of `bytes` bytes (one reference for the caller), or null
// when no typed array can be that long or the memory cannot be had; never aborts the process.
se::Object* newPixelArray(uint64_t bytes);
// A new object of class ImageData (from the registry) whose record takes `data` (rooted, one
// reference of its own); the engine's native-object map holds the object's creation reference.
// Null when the class is missing; `data` is then untouched.
se::Object* newImageData(se::ScriptEngine* engine, uint32_t width, uint32_t height, se::Object* data);

}  // namespace context2d

// Reports and fails the binding body unless `cond` holds.
#define CTX2D_CHECK(cond, source, ...)                                 \
  do {                                                                 \
    if (!(cond)) {                                                     \
      ::context2d::report(source, __LINE__, __func__, __VA_ARGS__);    \
      return false;                                                    \
    }                                                                  \
  } while (0)

#endif  // VANTRI_JS_BINDINGS_RT_CONTEXT2D_JSB_RT_CONTEXT2D_COMMON_H
