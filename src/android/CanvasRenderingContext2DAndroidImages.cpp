// Image draws of the Android 2D context: the source's pixels go once into a temporary host
// bitmap (premultiplied RGBA, canvas/CanvasPixelCopy.h), which the host then draws.
#include <android/bitmap.h>

#include <algorithm>

#include "android/CanvasRenderingContext2DAndroid.h"
#include "canvas/CanvasPixelCopy.h"
#include "image/BitmapInfo.h"
#include "image/Image.h"

namespace {

constexpr uint64_t kMaxHostSize = 0x7fffffff;  // the host takes the size as Java ints

}  // namespace

bool CanvasRenderingContext2DAndroid::_lockTmpBitmap(uint64_t width, uint64_t height, LockedBitmap* tmp) {
  if (width < 1 || height < 1 || width > kMaxHostSize || height > kMaxHostSize) return false;
  jvalue args[2];
  args[0].i = static_cast<jint>(width);
  args[1].i = static_cast<jint>(height);
  return _lockBitmap(kRecreateTmpBitmap, args, tmp, true);
}

void CanvasRenderingContext2DAndroid::_drawTmpBitmap(LockedBitmap* tmp, float sx, float sy, float sw, float sh,
                                                     float dx, float dy, float dw, float dh) {
  AndroidBitmap_unlockPixels(_env, tmp->bitmap);
  _call(kDrawImageTmpBitmap, sx, sy, sw, sh, dx, dy, dw, dh);
  _env->DeleteLocalRef(tmp->bitmap);
  *tmp = LockedBitmap();
}

void CanvasRenderingContext2DAndroid::drawImageData(const uint8_t* data, uint64_t byteLength, float sx, float sy,
                                                    float sw, float sh, float dx, float dy, float dw, float dh,
                                                    float width, float height) {
  if (!_hasArea() || data == nullptr) return;
  // Sizes that are not finite, below 1 or beyond the host's ints never reach it.
  if (!(width >= 1.0f && width <= static_cast<float>(kMaxHostSize)) ||
      !(height >= 1.0f && height <= static_cast<float>(kMaxHostSize))) {
    return;
  }
  const uint64_t w = static_cast<uint64_t>(width);
  const uint64_t h = static_cast<uint64_t>(height);
  // The temporary bitmap needs no rows (nor, within a first row, columns) that the data cannot
  // fill: they would stay clear, and a size the data does not hold costs no memory.
  const uint64_t rows = std::min<uint64_t>(h, (byteLength + w * 4 - 1) / (w * 4));
  const uint64_t columns = rows > 1 || byteLength >= w * 4 ? w : (byteLength + 3) / 4;
  LockedBitmap tmp;
  if (rows == 0 || !_lockTmpBitmap(columns, rows, &tmp)) return;
  canvas_copy_straight_rgba({tmp.pixels, tmp.width, tmp.height, tmp.stride}, data, byteLength, w, h);
  _drawTmpBitmap(&tmp, sx, sy, sw, sh, dx, dy, dw, dh);
}

void CanvasRenderingContext2DAndroid::drawImage(const Image* image, float sx, float sy, float sw, float sh, float dx,
                                                float dy, float dw, float dh, float, float) {
  if (!_hasArea() || image == nullptr || image->frameCount() < 1 || image->infos() == nullptr ||
      image->pixels() == nullptr) {
    return;
  }
  // The decoded frame's own size is what its pixels hold.
  const BitmapInfo& info = image->infos()[0];
  LockedBitmap tmp;
  if (!_lockTmpBitmap(info.width, info.height, &tmp)) return;
  canvas_copy_bitmap({tmp.pixels, tmp.width, tmp.height, tmp.stride}, info, image->pixels());
  _drawTmpBitmap(&tmp, sx, sy, sw, sh, dx, dy, dw, dh);
}

void CanvasRenderingContext2DAndroid::drawCanvas(CanvasRenderingContext2D* source, float sx, float sy, float sw,
                                                 float sh, float dx, float dy, float dw, float dh) {
  if (!_hasArea() || source == nullptr) return;
  auto* android = dynamic_cast<CanvasRenderingContext2DAndroid*>(source);
  jobject sourceHost = android != nullptr ? android->hostObject() : nullptr;
  if (sourceHost != nullptr) _call(kDrawImage, sourceHost, sx, sy, sw, sh, dx, dy, dw, dh);
}
