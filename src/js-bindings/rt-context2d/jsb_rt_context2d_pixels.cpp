// CanvasRenderingContext2D: drawing images, ImageData and canvases, making patterns, and the
// pixel methods createImageData, getImageData and putImageData, which copy between ImageData
// and the drawing buffer in place (one lock, one copy, one unlock), converting between straight
// and premultiplied alpha unless the runtime's premultiply feature is on. Every copy is bounded
// by the locked buffer and by the ImageData's array, whatever sizes the script gave.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "canvas/CanvasPattern.h"
#include "canvas/CanvasRenderingContext2D.h"
#include "image/Image.h"
#include "image/rt_pixel.h"
#include "js-bindings/rt-canvas/Canvas.h"
#include "js-bindings/rt-context2d/CanvasPatternSource.h"
#include "js-bindings/rt-context2d/ImageData.h"
#include "js-bindings/rt-context2d/jsb_rt_context2d_common.h"
#include "js-bindings/rt-context2d/jsb_rt_context2d_methods.h"
#include "js-bindings/rt-features/jsb_rt_features.h"

namespace {

using context2d::kContext2DSource;
using context2d::kCountMessage;
using context2d::kInvalidContext;
using context2d::kInvalidMessage;
using context2d::kOutOfMemory;
using context2d::kPlainMessage;
using context2d::kTypeMessage;

constexpr const char* kSourceNames[8] = {"sx", "sy", "sWidth", "sHeight", "dx", "dy", "dWidth", "dHeight"};
constexpr const char* kValueNotOfType = "Failed to execute 'CanvasRenderingContext2D.%s': Value is not of type '%s'.";

// The ImageData record of `v` when it is an ImageData whose data is a typed array; with the
// array's bytes.
ImageData* imageDataOf(se::ScriptEngine* engine, const se::ScriptValue& v, uint8_t** bytes, size_t* length) {
  auto* d = se::unwrap<ImageData>(v, engine->findClass(context2d::kImageDataClass));
  if (d == nullptr || !d->data->isTypedArray() || !d->data->typedArrayData(bytes, length)) return nullptr;
  return d;
}

// The context is looked up again after script objects were made (a collection may have run).
CanvasRenderingContext2D* contextAgain(se::State& s) {
  se::Object* self = s.thisObject();
  return self != nullptr ? self->getTypedPrivateData<CanvasRenderingContext2D>(
                               s.engine()->findClass(context2d::kContext2DClass))
                         : nullptr;
}

// A size of the context, truncated toward zero (the context holds only sizes its buffer has).
int64_t truncated(float v) {
  return v > 0 && v < 9.2e18f ? static_cast<int64_t>(v) : 0;
}

void convertRow(uint8_t* to, const uint8_t* from, size_t bytes, bool premultiply, bool keep) {
  if (keep) {
    memmove(to, from, bytes);
  } else if (premultiply) {
    rt_pixel_premultiply_rgba(to, from, bytes);
  } else {
    rt_pixel_unpremultiply_rgba(to, from, bytes);
  }
}

}  // namespace

// The three drawImage forms: (source, sx, sy, sWidth, sHeight, dx, dy, dWidth, dHeight).
#define CTX2D_DRAW_CHECKS(typeWord)                                                                        \
  const auto& args = s.args();                                                                             \
  CTX2D_CHECK(args.size() >= 9, kContext2DSource, kCountMessage, "drawImage", 9, static_cast<int>(args.size())); \
  CTX2D_CHECK(args[0].isObject(), kContext2DSource, kTypeMessage, "drawImage", "data", typeWord);         \
  float v[8];                                                                                              \
  for (int i = 0; i < 8; ++i) {                                                                            \
    CTX2D_CHECK(args[i + 1].isNumber(), kContext2DSource, kTypeMessage, "drawImage", kSourceNames[i], "number"); \
    v[i] = context2d::narrow(args[i + 1]);                                                                 \
  }                                                                                                        \
  auto* c = s.nativeThisAs<CanvasRenderingContext2D>();                                                    \
  CTX2D_CHECK(c != nullptr, kContext2DSource, kPlainMessage, "drawImage", kInvalidContext)

bool _jsb_context2d_drawImage(se::State& s) {
  CTX2D_DRAW_CHECKS("Image");
  const Image* image = se::unwrap<Image>(args[0], s.engine()->findClass("Image"));
  CTX2D_CHECK(image != nullptr, kContext2DSource, kTypeMessage, "drawImage", "data", "Image");
  c->drawImage(image, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], image->getWidth(), image->getHeight());
  return true;
}
SE_BIND_FUNC(_jsb_context2d_drawImage)

bool _jsb_context2d_drawImageData(se::State& s) {
  CTX2D_DRAW_CHECKS("ImageData");
  uint8_t* bytes = nullptr;
  size_t length = 0;
  const ImageData* d = imageDataOf(s.engine(), args[0], &bytes, &length);
  CTX2D_CHECK(d != nullptr, kContext2DSource, kTypeMessage, "drawImage", "data", "ImageData");
  c->drawImageData(bytes, length, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], static_cast<float>(d->width),
                   static_cast<float>(d->height));
  return true;
}
SE_BIND_FUNC(_jsb_context2d_drawImageData)

bool _jsb_context2d_drawImageCanvas(se::State& s) {
  CTX2D_DRAW_CHECKS("Canvas");
  auto* canvas = se::unwrap<Canvas>(args[0], s.engine()->findClass("Canvas"));
  CTX2D_CHECK(canvas != nullptr, kContext2DSource, kTypeMessage, "drawImage", "data", "Canvas");
  CanvasRenderingContext2D* source = canvas->getContext2D();  // made now when the canvas had none
  if (source == nullptr) return true;
  c->drawCanvas(source, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  return true;
}
SE_BIND_FUNC(_jsb_context2d_drawImageCanvas)

namespace {

// A new CanvasPattern object over `record` as the call's (auto-rooted) result.
bool returnPattern(se::State& s, std::unique_ptr<CanvasPattern> record) {
  se::ScriptClass* cls = s.engine()->findClass(context2d::kPatternClass);
  se::Object* obj = cls != nullptr ? cls->newObject() : nullptr;
  if (obj == nullptr) return false;
  obj->setPrivateData(record.release());  // the map takes the creation reference
  s.returnValue().setObject(obj, true);
  return true;
}

}  // namespace

// Both forms name their first parameter "image" in the reports.
#define CTX2D_PATTERN_CHECKS(param, typeWord)                                                              \
  const auto& args = s.args();                                                                             \
  CTX2D_CHECK(args.size() >= 2, kContext2DSource, kCountMessage, "createPattern", 2,                       \
              static_cast<int>(args.size()));                                                              \
  CTX2D_CHECK(args[0].isObject(), kContext2DSource, kTypeMessage, "createPattern", param, typeWord);      \
  CTX2D_CHECK(args[1].isString(), kContext2DSource, kTypeMessage, "createPattern", "repeatRule", "String")

bool _jsb_context2d_createPatternImage(se::State& s) {
  CTX2D_PATTERN_CHECKS("image", "Image");
  const Image* image = se::unwrap<Image>(args[0], s.engine()->findClass("Image"));
  CTX2D_CHECK(image != nullptr, kContext2DSource, kTypeMessage, "createPattern", "image", "Image");
  return returnPattern(s, canvas_pattern_from_image(*image, args[1].toString()));
}
SE_BIND_FUNC(_jsb_context2d_createPatternImage)

bool _jsb_context2d_createPatternCanvas(se::State& s) {
  CTX2D_PATTERN_CHECKS("image", "Canvas");
  auto* canvas = se::unwrap<Canvas>(args[0], s.engine()->findClass("Canvas"));
  CTX2D_CHECK(canvas != nullptr, kContext2DSource, kTypeMessage, "createPattern", "image", "Canvas");
  return returnPattern(s, canvas_pattern_from_context(canvas->getContext2D(), args[1].toString()));
}
SE_BIND_FUNC(_jsb_context2d_createPatternCanvas)

bool _jsb_context2d_create_image_data(se::State& s) {
  const auto& args = s.args();
  CTX2D_CHECK(!args.empty(), kContext2DSource, kCountMessage, "createImageData", 1, 0);
  uint64_t width = 0;
  uint64_t height = 0;
  if (args.size() == 1) {
    auto* other = se::unwrap<ImageData>(args[0], s.engine()->findClass(context2d::kImageDataClass));
    CTX2D_CHECK(other != nullptr, kContext2DSource, kTypeMessage, "createImageData", "imageData", "Object");
    width = other->width;
    height = other->height;
  } else {
    CTX2D_CHECK(args[0].isNumber(), kContext2DSource, kTypeMessage, "createImageData", "width", "number");
    CTX2D_CHECK(args[1].isNumber(), kContext2DSource, kTypeMessage, "createImageData", "height", "number");
    const int32_t w = context2d::toInt32Saturated(args[0].toNumber());
    const int32_t h = context2d::toInt32Saturated(args[1].toNumber());
    CTX2D_CHECK(w != 0, kContext2DSource, kInvalidMessage, "createImageData", 0, "width");
    CTX2D_CHECK(h != 0, kContext2DSource, kInvalidMessage, "createImageData", 0, "height");
    // The magnitude in 64 bits: that of the most negative int32 does not fit 32 signed bits.
    width = static_cast<uint64_t>(std::abs(static_cast<int64_t>(w)));
    height = static_cast<uint64_t>(std::abs(static_cast<int64_t>(h)));
  }
  uint64_t bytes = 0;
  se::Object* array = context2d::rgbaBytes(width, height, &bytes) ? context2d::newPixelArray(bytes) : nullptr;
  CTX2D_CHECK(array != nullptr, kContext2DSource, kOutOfMemory, "createImageData");
  se::Object* obj = context2d::newImageData(s.engine(), static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                            array);
  array->release();  // the record holds its own reference
  if (obj == nullptr) return false;
  s.returnValue().setObject(obj);
  return true;
}
SE_BIND_FUNC(_jsb_context2d_create_image_data)

bool _jsb_context2d_get_image_data(se::State& s) {
  const auto& args = s.args();
  CTX2D_CHECK(args.size() >= 4, kContext2DSource, kCountMessage, "getImageData", 4, static_cast<int>(args.size()));
  static const char* const kNames[4] = {"sx", "sy", "sw", "sh"};
  int64_t r[4];
  for (int i = 0; i < 4; ++i) {
    CTX2D_CHECK(args[i].isNumber(), kContext2DSource, kTypeMessage, "getImageData", kNames[i], "number");
    r[i] = context2d::toInt32Saturated(args[i].toNumber());
  }
  CTX2D_CHECK(r[2] != 0, kContext2DSource, kInvalidMessage, "getImageData", 0, "width");
  CTX2D_CHECK(r[3] != 0, kContext2DSource, kInvalidMessage, "getImageData", 0, "height");
  CTX2D_CHECK(s.nativeThis() != nullptr, kContext2DSource, kPlainMessage, "getImageData",
              "Invalid CanvasRenderingContext2D.");
  // x0, y0, w, h: the rectangle with its sizes made positive (64 bits: no overflow).
  const int64_t x0 = r[0] + std::min<int64_t>(r[2], 0);
  const int64_t y0 = r[1] + std::min<int64_t>(r[3], 0);
  const int64_t w = std::abs(r[2]);
  const int64_t h = std::abs(r[3]);
  uint64_t bytes = 0;
  se::Object* array = context2d::rgbaBytes(static_cast<uint64_t>(w), static_cast<uint64_t>(h), &bytes)
                          ? context2d::newPixelArray(bytes)
                          : nullptr;
  CTX2D_CHECK(array != nullptr, kContext2DSource, kOutOfMemory, "getImageData");
  se::Object* obj =
      context2d::newImageData(s.engine(), static_cast<uint32_t>(w), static_cast<uint32_t>(h), array);
  uint8_t* to = nullptr;
  size_t toLength = 0;
  array->typedArrayData(&to, &toLength);
  array->release();
  if (obj == nullptr) return false;
  CanvasRenderingContext2D* c = contextAgain(s);
  CTX2D_CHECK(c != nullptr, kContext2DSource, kPlainMessage, "getImageData", "Invalid CanvasRenderingContext2D.");
  // Only the covered part of the buffer is read.
  const int64_t cover[4] = {std::max<int64_t>(x0, 0), std::max<int64_t>(y0, 0),
                            std::min<int64_t>(x0 + w, truncated(c->getWidth())),
                            std::min<int64_t>(y0 + h, truncated(c->getHeight()))};
  CanvasRenderingContext2D::PixelLock lock(
      c, CanvasRenderingContext2D::PixelUse::rect(cover[0], cover[1], std::max<int64_t>(cover[2] - cover[0], 0),
                                                  std::max<int64_t>(cover[3] - cover[1], 0), false));
  CTX2D_CHECK(lock.pixels != nullptr, kContext2DSource, kOutOfMemory, "getImageData");
  s.returnValue().setObject(obj);

  const int64_t W = std::min<int64_t>(truncated(c->getWidth()), lock.width);
  const int64_t H = std::min<int64_t>(truncated(c->getHeight()), lock.height);
  const int64_t cx0 = std::max<int64_t>(x0, 0);
  const int64_t cx1 = std::min<int64_t>(x0 + w, W);
  const int64_t cy0 = std::max<int64_t>(y0, 0);
  const int64_t cy1 = std::min<int64_t>(y0 + h, H);
  if (cx1 <= cx0 || cy1 <= cy0) return true;  // nothing covered: transparent black
  const bool keep = rt_feature_premultiply_image_data();
  const auto rowBytes = static_cast<size_t>((cx1 - cx0) * 4);
  if (x0 == 0 && y0 == 0 && w == W && h == H && lock.stride == static_cast<uint64_t>(W) * 4) {
    convertRow(to, lock.pixels, std::min<size_t>(rowBytes * static_cast<size_t>(h), toLength), false, keep);
    return true;
  }
  for (int64_t y = cy0; y < cy1; ++y) {
    const uint64_t toOffset = (static_cast<uint64_t>(y - y0) * w + (cx0 - x0)) * 4;
    if (toOffset + rowBytes > toLength) break;
    convertRow(to + toOffset, lock.pixels + static_cast<uint64_t>(y) * lock.stride + cx0 * 4, rowBytes, false, keep);
  }
  return true;
}
SE_BIND_FUNC(_jsb_context2d_get_image_data)

bool _jsb_context2d_put_image_data(se::State& s) {
  auto* c = s.nativeThisAs<CanvasRenderingContext2D>();
  CTX2D_CHECK(c != nullptr, kContext2DSource, kPlainMessage, "putImageData", kInvalidContext);
  const auto& args = s.args();
  CTX2D_CHECK(args.size() >= 3, kContext2DSource, kCountMessage, "putImageData", 3, static_cast<int>(args.size()));
  CTX2D_CHECK(args[0].isObject(), kContext2DSource, kValueNotOfType, "putImageData", "ImageData");
  uint8_t* from = nullptr;
  size_t fromLength = 0;
  const ImageData* d = imageDataOf(s.engine(), args[0], &from, &fromLength);
  CTX2D_CHECK(d != nullptr, kContext2DSource, kPlainMessage, "putImageData", "Invalid ImageData object.");
  if (d->width < 1 || d->height < 1 || fromLength == 0) return true;
  CTX2D_CHECK(args[1].isNumber(), kContext2DSource, kValueNotOfType, "putImageData", "number");
  CTX2D_CHECK(args[2].isNumber(), kContext2DSource, kValueNotOfType, "putImageData", "number");
  const int64_t iw = d->width;
  const int64_t ih = d->height;
  int64_t startX = 0, endX = iw, startY = 0, endY = ih;
  if (args.size() >= 7) {
    int64_t dirty[4];
    for (int i = 0; i < 4; ++i) {
      CTX2D_CHECK(args[3 + i].isNumber(), kContext2DSource, kValueNotOfType, "putImageData", "number");
      dirty[i] = context2d::toInt32Saturated(args[3 + i].toNumber());
    }
    startX = dirty[2] >= 0 ? dirty[0] : dirty[0] + dirty[2];
    endX = dirty[2] >= 0 ? dirty[0] + dirty[2] : dirty[0];
    startY = dirty[3] >= 0 ? dirty[1] : dirty[1] + dirty[3];
    endY = dirty[3] >= 0 ? dirty[1] + dirty[3] : dirty[1];
    startX = std::max<int64_t>(startX, 0);
    startY = std::max<int64_t>(startY, 0);
    endX = std::min<int64_t>(endX, iw);
    endY = std::min<int64_t>(endY, ih);
  }
  const int64_t dx = context2d::toInt32Saturated(args[1].toNumber());
  const int64_t dy = context2d::toInt32Saturated(args[2].toNumber());
  const int64_t firstX = std::max<int64_t>(startX, -dx);
  const int64_t firstY = std::max<int64_t>(startY, -dy);
  // Only the part of the buffer written is handed over (the lock may give less).
  const int64_t reach[2] = {std::min<int64_t>(endX, truncated(c->getWidth()) - dx) - firstX,
                            std::min<int64_t>(endY, truncated(c->getHeight()) - dy) - firstY};
  CanvasRenderingContext2D::PixelLock lock(
      c, CanvasRenderingContext2D::PixelUse::rect(firstX + dx, firstY + dy, std::max<int64_t>(reach[0], 0),
                                                  std::max<int64_t>(reach[1], 0), true));
  if (lock.pixels == nullptr) return true;
  const int64_t W = std::min<int64_t>(truncated(c->getWidth()), lock.width);
  const int64_t H = std::min<int64_t>(truncated(c->getHeight()), lock.height);
  const int64_t columns = std::min<int64_t>(endX, W - dx) - firstX;
  const int64_t rows = std::min<int64_t>(endY, H - dy) - firstY;
  if (columns < 1 || rows < 1) return true;
  const bool keep = rt_feature_premultiply_image_data();
  const auto rowBytes = static_cast<uint64_t>(columns) * 4;
  // Source offsets in 128 bits: an ImageData's size is not tied to its array's length, and
  // rows of 2^32 - 1 pixels times as many rows do not fit 64 bits.
  using Offset = unsigned __int128;
  const Offset fromRow = static_cast<Offset>(iw) * 4;
  const Offset fromStart = static_cast<Offset>(firstY) * fromRow + static_cast<Offset>(firstX) * 4;
  uint8_t* toStart = lock.pixels + static_cast<uint64_t>(firstY + dy) * lock.stride + (firstX + dx) * 4;
  // Whole, unpadded rows on both sides: one block.
  if (columns == iw && lock.stride == rowBytes && fromStart + static_cast<Offset>(rowBytes) * rows <= fromLength) {
    convertRow(toStart, from + static_cast<size_t>(fromStart), static_cast<size_t>(rowBytes * rows), true, keep);
    return true;
  }
  for (int64_t r = 0; r < rows; ++r) {
    const Offset fromOffset = fromStart + static_cast<Offset>(r) * fromRow;
    if (fromOffset + rowBytes > fromLength) break;
    convertRow(toStart + static_cast<uint64_t>(r) * lock.stride, from + static_cast<size_t>(fromOffset),
               static_cast<size_t>(rowBytes), true, keep);
  }
  return true;
}
SE_BIND_FUNC(_jsb_context2d_put_image_data)
