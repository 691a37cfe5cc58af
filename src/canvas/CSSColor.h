// CSS colour texts to bytes: named colours, "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", and rgb(),
// rgba(), hsl(), hsla() with comma-separated or (CSS Color 4) space-separated arguments.
//   CSSColor c = parse_css_color("rgba(255, 0, 0, 50%)");   // {255, 0, 0, 0.5f}
//   c = parse_css_color("rgb(0 255 0 / 50%)");               // {0, 255, 0, 0.5f}
//   c = parse_css_color_cached(ctxFillStyle);                // the same, kept for the next time
// Never fails: text it cannot read gives opaque black. parse_css_color is pure and reentrant;
// parse_css_color_cached keeps the colours of the last texts it parsed, one table per thread.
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
// parse_css_color's answer, from the calling thread's table of recent texts when it is there (a
// game sets the same few colour texts again and again).
CSSColor parse_css_color_cached(const std::string& text);

// The named-colour table, in its fixed order (148 entries, lower-case names).
struct CSSNamedColor {
  const char* name;
  size_t length;
  CSSColor color;
};
const CSSNamedColor* css_named_colors(size_t* count);

#endif  // VANTRI_CANVAS_CSS_COLOR_H
