#include "image/PixelFormat.h"

namespace {

// Indexed by PixelFormat id. D24 keeps the 24 bits the table has always listed; callers
// that upload depth data measure their client rows themselves.
constexpr PixelFormatInfo kPixelFormats[kPixelFormatCount] = {
    {0, false},    // NONE
    {32, true},    // RGBA8888
    {24, false},   // RGB888
    {8, false},    // L8
    {16, true},    // LA88
    {8, true},     // A8
    {8, false},    // R8
    {16, false},   // RG88
    {128, true},   // RGBA32F
    {96, false},   // RGB32F
    {64, false},   // RG32F
    {32, false},   // R32F
    {32, false},   // D24S8
    {16, false},   // UNMAPPED16
    {24, false},   // D24
    {32, false},   // D32F
    {64, true},    // RGBA16F
    {16, true},    // RGBA4444
};

}  // namespace

const PixelFormatInfo& pixel_format_info(uint32_t format) {
  return format < kPixelFormatCount ? kPixelFormats[format] : kPixelFormats[NONE];
}
