// The pixel blocks of new pattern records: from an image's decoded bitmap (expanded to RGBA,
// premultiplied) or from a 2D context's drawing buffer (copied as it is locked).
//   std::unique_ptr<CanvasPattern> p = canvas_pattern_from_image(image, "repeat");
//   std::unique_ptr<CanvasPattern> q = canvas_pattern_from_context(context, "no-repeat");
// An image without a decoded bitmap, a bitmap whose block cannot be had (too large for a
// pattern, or no memory) and a context whose pixels do not lock give an empty pattern (no
// pixels, byte length 0). The caller owns the record. Game script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_CONTEXT2D_CANVAS_PATTERN_SOURCE_H
#define VANTRI_JS_BINDINGS_RT_CONTEXT2D_CANVAS_PATTERN_SOURCE_H

#include <memory>
#include <string>

#include "canvas/CanvasPattern.h"

class CanvasRenderingContext2D;
class Image;

std::unique_ptr<CanvasPattern> canvas_pattern_from_image(const Image& image, const std::string& repetition);
std::unique_ptr<CanvasPattern> canvas_pattern_from_context(CanvasRenderingContext2D* context,
                                                           const std::string& repetition);

#endif  // VANTRI_JS_BINDINGS_RT_CONTEXT2D_CANVAS_PATTERN_SOURCE_H
