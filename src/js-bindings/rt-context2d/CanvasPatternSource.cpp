/*
 * Builds pattern records whose pixels are a copy of their own, so the source's memory is not
 * needed afterwards. Both functions start from a record holding just the repetition and return it
 * early when a step fails, so the result is never null. The image path sets size and pixels
 * together at the end, while the context path sets the size first and can return a size without
 * pixels.
 */
#include "js-bindings/rt-context2d/CanvasPatternSource.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "canvas/CanvasPixelCopy.h"
#include "canvas/CanvasRenderingContext2D.h"
#include "image/BitmapInfo.h"
#include "image/Image.h"

namespace {

// The largest block a pattern takes: its byte length and its rows must also fit the host's
// int-sized arrays.
constexpr uint64_t kMaxPatternBytes = INT32_MAX;

int32_t truncated(float v) {
  if (!(v > 0)) return 0;  // NaN and negative sizes are refused by the context; 0 here
  // As a float the limit is 2147483648, one above INT32_MAX, so the comparison must include
  // equality to keep the cast in range. 12.9 gives 12.
  return v >= 2147483647.0f ? INT32_MAX : static_cast<int32_t>(v);
}

}  // namespace

std::unique_ptr<CanvasPattern> canvas_pattern_from_image(const Image& image, const std::string& repetition) {
  auto p = std::make_unique<CanvasPattern>();
  p->repetition = repetition;
  if (image.frameCount() < 1 || image.infos() == nullptr || image.pixels() == nullptr) return p;
  const BitmapInfo& info = image.infos()[0];
  // A zero width would make the row check below divide by zero.
  if (info.width == 0 || info.height == 0 || info.width > INT32_MAX || info.height > INT32_MAX) return p;
  const uint64_t rowBytes = info.width * 4;
  // Dividing avoids a product that could overflow: a width of 1024 has rows of 4096 bytes and
  // allows at most 524287 of them.
  if (info.height > kMaxPatternBytes / rowBytes) return p;
  const uint64_t bytes = rowBytes * info.height;
  // The block starts zeroed, so a pixel the copy might leave unwritten is transparent. Failed
  // memory gives null instead of an exception.
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[bytes]());
  if (!block) return p;
  canvas_copy_bitmap(CanvasPixelRows{block.get(), static_cast<uint32_t>(info.width),
                                     static_cast<uint32_t>(info.height), static_cast<uint32_t>(rowBytes)},
                     info, image.pixels());
  p->width = static_cast<int32_t>(info.width);
  p->height = static_cast<int32_t>(info.height);
  p->byteLength = bytes;
  p->pixels = std::move(block);
  return p;
}

std::unique_ptr<CanvasPattern> canvas_pattern_from_context(CanvasRenderingContext2D* context,
                                                           const std::string& repetition) {
  auto p = std::make_unique<CanvasPattern>();
  p->repetition = repetition;
  if (context == nullptr) return p;
  p->width = truncated(context->getWidth());
  p->height = truncated(context->getHeight());
  // The lock lives until the function returns, so the copy below runs while it is held.
  CanvasRenderingContext2D::PixelLock lock(context, CanvasRenderingContext2D::PixelUse::reading());
  if (lock.pixels == nullptr) return p;
  const uint64_t bytes = static_cast<uint64_t>(lock.stride) * lock.height;
  if (bytes == 0 || bytes > kMaxPatternBytes) return p;
  // No zeroing is needed here, since memcpy fills the whole block.
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[bytes]);
  if (!block) return p;
  memcpy(block.get(), lock.pixels, static_cast<size_t>(bytes));
  p->byteLength = bytes;
  p->pixels = std::move(block);
  return p;
}
