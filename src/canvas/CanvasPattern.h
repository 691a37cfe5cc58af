// The native record behind a script CanvasPattern: a block of 8-bit RGBA pixels with
// premultiplied alpha (rows of width * 4 bytes) and its repetition rule as given.
//   CanvasPattern p;  p.repetition = "repeat-x";  p.width = 2;  p.height = 1;
//   p.byteLength = 8;  p.pixels.reset(new uint8_t[8]{...});
//   context->setFillPattern(&p);                     // read now; the context keeps a pointer
// An empty pattern has no pixels and byte length 0. Owns its pixels; owned by its script
// object, the 2D context only refers to it. Script thread only.
#ifndef VANTRI_CANVAS_CANVAS_PATTERN_H
#define VANTRI_CANVAS_CANVAS_PATTERN_H

#include <cstdint>
#include <memory>
#include <string>

struct CanvasPattern {
  std::string repetition;
  int32_t height = 0;
  int32_t width = 0;
  uint64_t byteLength = 0;
  std::unique_ptr<uint8_t[]> pixels;  // byteLength bytes, or null
};

#endif  // VANTRI_CANVAS_CANVAS_PATTERN_H
