// CSS colour texts to bytes: named colours, "#rgb", "#rrggbb", rgb(), rgba(), hsl(), hsla().
//   CSSColor c = parse_css_color("rgba(255, 0, 0, 50%)");   // {255, 0, 0, 0.5f}
// Never fails: text it cannot read gives opaque black. Pure and reentrant.
#ifndef VANTRI_CANVAS_CSS_COLOR_H
#define VANTRI_CANVAS_CSS_COLOR_H

#include <cstddef>
#include <cstdint>
#include <string>

struct CSSColor {
  uint8_t r;
  uint8_t g;
  uint8_t b;
  float a;  // 0..1
};

CSSColor parse_css_color(const std::string& text);

// The named-colour table, in its fixed order (148 entries, lower-case names).
struct CSSNamedColor {
  const char* name;
  size_t length;
  CSSColor color;
};
const CSSNamedColor* css_named_colors(size_t* count);

#endif  // VANTRI_CANVAS_CSS_COLOR_H
