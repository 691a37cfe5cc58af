/*
 * Holds what the four script classes have in common: message texts, a two-line error report,
 * saturating number conversions, and the making of pixel arrays and ImageData objects. A body that
 * needs an ImageData first gets its bytes from newPixelArray and then hands them to newImageData,
 * whose record takes its own reference, so the caller still has to release the one it was given.
 * Failures in both makers come back as null, and neither of them reports.
 */
#include "js-bindings/rt-context2d/jsb_rt_context2d_common.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "js-bindings/rt-context2d/ImageData.h"

namespace context2d {

const char kContext2DSource[] = "js-bindings/rt-context2d/jsb_rt_context2d";
const char kGradientSource[] = "js-bindings/rt-context2d/jsb_rt_canvas_gradient";
const char kPatternSource[] = "js-bindings/rt-context2d/jsb_rt_canvas_pattern";
const char kImageDataSource[] = "js-bindings/rt-context2d/jsb_rt_image_data";

const char kContext2DClass[] = "CanvasRenderingContext2D";
const char kGradientClass[] = "CanvasGradient";
const char kPatternClass[] = "CanvasPattern";
const char kImageDataClass[] = "ImageData";

const char kCountMessage[] =
    "Failed to execute 'CanvasRenderingContext2D.%s': Least %d arguments required, but only %d present.";
const char kTypeMessage[] = "Failed to execute 'CanvasRenderingContext2D.%s': Value '%s' is not of type '%s'.";
const char kPlainMessage[] = "Failed to execute 'CanvasRenderingContext2D.%s': %s";
const char kInvalidMessage[] = "Failed to execute 'CanvasRenderingContext2D.%s': Value '%d' is invalid of argument '%s'.";
const char kOutOfMemory[] = "Failed to execute 'CanvasRenderingContext2D.%s': Out of memory.";

// The text is formatted first and then logged through "%s", so a percent sign inside a formatted
// argument is not read as a conversion. Messages over 1023 characters are cut, and vsnprintf still
// ends them with a null.
void report(const char* source, int line, const char* function, const char* format, ...) {
  SE_LOGE("jsb: ERROR: File %s: Line: %d, Function: %s\n", source, line, function);
  char text[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof(text), format, ap);
  va_end(ap);
  SE_LOGE("%s", text);
}

// The limits are tested before the cast because casting an out-of-range double to an integer is
// undefined in C++. For example 3e9 gives 2147483647 and -2.7 gives -2.
int32_t toInt32Saturated(double v) {
  if (std::isnan(v)) return 0;
  if (v <= -2147483648.0) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);  // truncates toward zero
}

uint32_t toUint32Saturated(double v) {
  if (std::isnan(v) || v <= 0) return 0;
  if (v >= 4294967295.0) return UINT32_MAX;
  return static_cast<uint32_t>(v);
}

se::Object* newPixelArray(uint64_t bytes) {
  // Besides refusing oversized arrays, this bound makes the later casts to size_t lossless.
  if (bytes > v8::TypedArray::kMaxLength) return nullptr;
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  if (engine == nullptr) return nullptr;
  v8::Isolate* isolate = engine->getIsolate();
  // Memory of our own, so that a size the machine cannot give is a null here rather than V8's
  // fatal out-of-memory.
  std::shared_ptr<v8::BackingStore> store;
  // Zero bytes take the other branch because calloc(0) may return null, which would look like a
  // failed allocation.
  if (bytes > 0) {
    void* memory = calloc(static_cast<size_t>(bytes), 1);
    if (memory == nullptr) return nullptr;
    store = v8::ArrayBuffer::NewBackingStore(
        memory, static_cast<size_t>(bytes), [](void* data, size_t, void*) { free(data); }, nullptr);
  } else {
    store = v8::ArrayBuffer::NewBackingStore(isolate, 0);
  }
  v8::Local<v8::ArrayBuffer> buffer = v8::ArrayBuffer::New(isolate, std::move(store));
  v8::Local<v8::Uint8ClampedArray> view = v8::Uint8ClampedArray::New(buffer, 0, static_cast<size_t>(bytes));
  return se::Object::wrapV8Object(engine, nullptr, view);
}

se::Object* newImageData(se::ScriptEngine* engine, uint32_t width, uint32_t height, se::Object* data) {
  se::ScriptClass* cls = engine != nullptr ? engine->findClass(kImageDataClass) : nullptr;
  se::Object* obj = cls != nullptr ? cls->newObject() : nullptr;
  if (obj == nullptr) return nullptr;
  obj->setPrivateData(new ImageData(width, height, data));  // the map takes the creation reference
  return obj;
}

}  // namespace context2d

ImageData::ImageData(uint32_t w, uint32_t h, se::Object* d) : width(w), height(h), data(d) {
  data->retain();
  data->root();
}

// Unrooting comes first because release may drop the last reference, after which `data` can no
// longer be touched.
ImageData::~ImageData() {
  data->unroot();
  data->release();
}
