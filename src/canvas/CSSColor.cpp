/*
 * Turns CSS colour text into 8-bit red, green and blue with a float alpha, and gives opaque black
 * for text that no form accepts. parse_css_color works on a lower-case copy with the spaces
 * removed and tries the named table, then the hex forms, then the comma-separated functions. If
 * those fail and there is a '(' with no comma after it, it goes back to the original text, because
 * the space-separated forms need their spaces. Both function parsers share hsl_color, to_channel
 * and clamp_unit, so range limits are applied in one place. parse_css_color_cached sits in front
 * with a small table per thread, the only state here that changes between calls.
 */
#include "canvas/CSSColor.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Red, green and blue of the CSS Color Module; "transparent" is black with alpha 0.
const CSSNamedColor kNamedColors[] = {
    {"transparent", 11, {0, 0, 0, 0.0f}},
    {"aliceblue", 9, {240, 248, 255, 1.0f}},
    {"antiquewhite", 12, {250, 235, 215, 1.0f}},
    {"aqua", 4, {0, 255, 255, 1.0f}},
    {"aquamarine", 10, {127, 255, 212, 1.0f}},
    {"azure", 5, {240, 255, 255, 1.0f}},
    {"beige", 5, {245, 245, 220, 1.0f}},
    {"bisque", 6, {255, 228, 196, 1.0f}},
    {"black", 5, {0, 0, 0, 1.0f}},
    {"blanchedalmond", 14, {255, 235, 205, 1.0f}},
    {"blue", 4, {0, 0, 255, 1.0f}},
    {"blueviolet", 10, {138, 43, 226, 1.0f}},
    {"brown", 5, {165, 42, 42, 1.0f}},
    {"burlywood", 9, {222, 184, 135, 1.0f}},
    {"cadetblue", 9, {95, 158, 160, 1.0f}},
    {"chartreuse", 10, {127, 255, 0, 1.0f}},
    {"chocolate", 9, {210, 105, 30, 1.0f}},
    {"coral", 5, {255, 127, 80, 1.0f}},
    {"cornflowerblue", 14, {100, 149, 237, 1.0f}},
    {"cornsilk", 8, {255, 248, 220, 1.0f}},
    {"crimson", 7, {220, 20, 60, 1.0f}},
    {"cyan", 4, {0, 255, 255, 1.0f}},
    {"darkblue", 8, {0, 0, 139, 1.0f}},
    {"darkcyan", 8, {0, 139, 139, 1.0f}},
    {"darkgoldenrod", 13, {184, 134, 11, 1.0f}},
    {"darkgray", 8, {169, 169, 169, 1.0f}},
    {"darkgreen", 9, {0, 100, 0, 1.0f}},
    {"darkgrey", 8, {169, 169, 169, 1.0f}},
    {"darkkhaki", 9, {189, 183, 107, 1.0f}},
    {"darkmagenta", 11, {139, 0, 139, 1.0f}},
    {"darkolivegreen", 14, {85, 107, 47, 1.0f}},
    {"darkorange", 10, {255, 140, 0, 1.0f}},
    {"darkorchid", 10, {153, 50, 204, 1.0f}},
    {"darkred", 7, {139, 0, 0, 1.0f}},
    {"darksalmon", 10, {233, 150, 122, 1.0f}},
    {"darkseagreen", 12, {143, 188, 143, 1.0f}},
    {"darkslateblue", 13, {72, 61, 139, 1.0f}},
    {"darkslategray", 13, {47, 79, 79, 1.0f}},
    {"darkslategrey", 13, {47, 79, 79, 1.0f}},
    {"darkturquoise", 13, {0, 206, 209, 1.0f}},
    {"darkviolet", 10, {148, 0, 211, 1.0f}},
    {"deeppink", 8, {255, 20, 147, 1.0f}},
    {"deepskyblue", 11, {0, 191, 255, 1.0f}},
    {"dimgray", 7, {105, 105, 105, 1.0f}},
    {"dimgrey", 7, {105, 105, 105, 1.0f}},
    {"dodgerblue", 10, {30, 144, 255, 1.0f}},
    {"firebrick", 9, {178, 34, 34, 1.0f}},
    {"floralwhite", 11, {255, 250, 240, 1.0f}},
    {"forestgreen", 11, {34, 139, 34, 1.0f}},
    {"fuchsia", 7, {255, 0, 255, 1.0f}},
    {"gainsboro", 9, {220, 220, 220, 1.0f}},
    {"ghostwhite", 10, {248, 248, 255, 1.0f}},
    {"gold", 4, {255, 215, 0, 1.0f}},
    {"goldenrod", 9, {218, 165, 32, 1.0f}},
    {"gray", 4, {128, 128, 128, 1.0f}},
    {"green", 5, {0, 128, 0, 1.0f}},
    {"greenyellow", 11, {173, 255, 47, 1.0f}},
    {"grey", 4, {128, 128, 128, 1.0f}},
    {"honeydew", 8, {240, 255, 240, 1.0f}},
    {"hotpink", 7, {255, 105, 180, 1.0f}},
    {"indianred", 9, {205, 92, 92, 1.0f}},
    {"indigo", 6, {75, 0, 130, 1.0f}},
    {"ivory", 5, {255, 255, 240, 1.0f}},
    {"khaki", 5, {240, 230, 140, 1.0f}},
    {"lavender", 8, {230, 230, 250, 1.0f}},
    {"lavenderblush", 13, {255, 240, 245, 1.0f}},
    {"lawngreen", 9, {124, 252, 0, 1.0f}},
    {"lemonchiffon", 12, {255, 250, 205, 1.0f}},
    {"lightblue", 9, {173, 216, 230, 1.0f}},
    {"lightcoral", 10, {240, 128, 128, 1.0f}},
    {"lightcyan", 9, {224, 255, 255, 1.0f}},
    {"lightgoldenrodyellow", 20, {250, 250, 210, 1.0f}},
    {"lightgray", 9, {211, 211, 211, 1.0f}},
    {"lightgreen", 10, {144, 238, 144, 1.0f}},
    {"lightgrey", 9, {211, 211, 211, 1.0f}},
    {"lightpink", 9, {255, 182, 193, 1.0f}},
    {"lightsalmon", 11, {255, 160, 122, 1.0f}},
    {"lightseagreen", 13, {32, 178, 170, 1.0f}},
    {"lightskyblue", 12, {135, 206, 250, 1.0f}},
    {"lightslategray", 14, {119, 136, 153, 1.0f}},
    {"lightslategrey", 14, {119, 136, 153, 1.0f}},
    {"lightsteelblue", 14, {176, 196, 222, 1.0f}},
    {"lightyellow", 11, {255, 255, 224, 1.0f}},
    {"lime", 4, {0, 255, 0, 1.0f}},
    {"limegreen", 9, {50, 205, 50, 1.0f}},
    {"linen", 5, {250, 240, 230, 1.0f}},
    {"magenta", 7, {255, 0, 255, 1.0f}},
    {"maroon", 6, {128, 0, 0, 1.0f}},
    {"mediumaquamarine", 16, {102, 205, 170, 1.0f}},
    {"mediumblue", 10, {0, 0, 205, 1.0f}},
    {"mediumorchid", 12, {186, 85, 211, 1.0f}},
    {"mediumpurple", 12, {147, 112, 219, 1.0f}},
    {"mediumseagreen", 14, {60, 179, 113, 1.0f}},
    {"mediumslateblue", 15, {123, 104, 238, 1.0f}},
    {"mediumspringgreen", 17, {0, 250, 154, 1.0f}},
    {"mediumturquoise", 15, {72, 209, 204, 1.0f}},
    {"mediumvioletred", 15, {199, 21, 133, 1.0f}},
    {"midnightblue", 12, {25, 25, 112, 1.0f}},
    {"mintcream", 9, {245, 255, 250, 1.0f}},
    {"mistyrose", 9, {255, 228, 225, 1.0f}},
    {"moccasin", 8, {255, 228, 181, 1.0f}},
    {"navajowhite", 11, {255, 222, 173, 1.0f}},
    {"navy", 4, {0, 0, 128, 1.0f}},
    {"oldlace", 7, {253, 245, 230, 1.0f}},
    {"olive", 5, {128, 128, 0, 1.0f}},
    {"olivedrab", 9, {107, 142, 35, 1.0f}},
    {"orange", 6, {255, 165, 0, 1.0f}},
    {"orangered", 9, {255, 69, 0, 1.0f}},
    {"orchid", 6, {218, 112, 214, 1.0f}},
    {"palegoldenrod", 13, {238, 232, 170, 1.0f}},
    {"palegreen", 9, {152, 251, 152, 1.0f}},
    {"paleturquoise", 13, {175, 238, 238, 1.0f}},
    {"palevioletred", 13, {219, 112, 147, 1.0f}},
    {"papayawhip", 10, {255, 239, 213, 1.0f}},
    {"peachpuff", 9, {255, 218, 185, 1.0f}},
    {"peru", 4, {205, 133, 63, 1.0f}},
    {"pink", 4, {255, 192, 203, 1.0f}},
    {"plum", 4, {221, 160, 221, 1.0f}},
    {"powderblue", 10, {176, 224, 230, 1.0f}},
    {"purple", 6, {128, 0, 128, 1.0f}},
    {"red", 3, {255, 0, 0, 1.0f}},
    {"rosybrown", 9, {188, 143, 143, 1.0f}},
    {"royalblue", 9, {65, 105, 225, 1.0f}},
    {"saddlebrown", 11, {139, 69, 19, 1.0f}},
    {"salmon", 6, {250, 128, 114, 1.0f}},
    {"sandybrown", 10, {244, 164, 96, 1.0f}},
    {"seagreen", 8, {46, 139, 87, 1.0f}},
    {"seashell", 8, {255, 245, 238, 1.0f}},
    {"sienna", 6, {160, 82, 45, 1.0f}},
    {"silver", 6, {192, 192, 192, 1.0f}},
    {"skyblue", 7, {135, 206, 235, 1.0f}},
    {"slateblue", 9, {106, 90, 205, 1.0f}},
    {"slategray", 9, {112, 128, 144, 1.0f}},
    {"slategrey", 9, {112, 128, 144, 1.0f}},
    {"snow", 4, {255, 250, 250, 1.0f}},
    {"springgreen", 11, {0, 255, 127, 1.0f}},
    {"steelblue", 9, {70, 130, 180, 1.0f}},
    {"tan", 3, {210, 180, 140, 1.0f}},
    {"teal", 4, {0, 128, 128, 1.0f}},
    {"thistle", 7, {216, 191, 216, 1.0f}},
    {"tomato", 6, {255, 99, 71, 1.0f}},
    {"turquoise", 9, {64, 224, 208, 1.0f}},
    {"violet", 6, {238, 130, 238, 1.0f}},
    {"wheat", 5, {245, 222, 179, 1.0f}},
    {"white", 5, {255, 255, 255, 1.0f}},
    {"whitesmoke", 10, {245, 245, 245, 1.0f}},
    {"yellow", 6, {255, 255, 0, 1.0f}},
    {"yellowgreen", 11, {154, 205, 50, 1.0f}},
};
constexpr size_t kNamedColorCount = sizeof(kNamedColors) / sizeof(kNamedColors[0]);
// Adding or removing a row means changing this number too. Each row's second field must equal the
// length of its name, because parse_css_color compares lengths before it compares characters.
static_assert(kNamedColorCount == 148, "the named-colour table has 148 entries");

// The result for text that cannot be read. It equals the colour "black", so a caller cannot tell a
// failed parse from that name.
constexpr CSSColor kOpaqueBlack{0, 0, 0, 1.0f};

// Rounds half away from zero and clamps to 0..255; NaN reads as 0.
uint8_t to_channel(float v) {
  // Written as a negated comparison so that NaN, for which every ordering test is false, takes
  // this exit and never reaches the cast.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  float r = std::round(v);
  return static_cast<uint8_t>(r > 255.0f ? 255.0f : r);
}

// Limits a value to 0..1. The negated test sends NaN to 0 along with the negatives, and infinity
// ends at 1.
float clamp_unit(float v) {
  if (!(v > 0.0f)) return 0.0f;
  return v > 1.0f ? 1.0f : v;
}

bool ends_with_percent(const std::string& s) { return !s.empty() && s.back() == '%'; }

// One channel of the comma-separated rgb forms. A percentage is scaled and rounded: "50%" gives
// 127.5, then 128. A plain number is read as an integer, so "12.9" gives 12. Text without a
// leading number reads as 0, and a number too large for long long saturates in strtoll and then
// clamps to 255.
uint8_t channel_rule(const std::string& arg) {
  if (ends_with_percent(arg)) return to_channel(std::strtof(arg.c_str(), nullptr) / 100.0f * 255.0f);
  long long v = std::strtoll(arg.c_str(), nullptr, 10);
  return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// A '%' value divided by 100, else the plain number.
float fraction(const std::string& arg) {
  // strtof stops at the '%', so the sign needs no stripping: "50%" gives 0.5, "0.5" gives 0.5 and
  // "50" gives 50. Nothing is clamped here; that is left to the callers.
  float x = std::strtof(arg.c_str(), nullptr);
  return ends_with_percent(arg) ? x / 100.0f : x;
}

float alpha_rule(const std::string& arg) { return clamp_unit(fraction(arg)); }

// One channel of the HSL conversion, with t the hue in turns, shifted by a third for red and blue.
// The value climbs from p to q over the first sixth of a turn, stays at q up to a half, falls back
// to p by two thirds and stays there. A single step of 1 is enough to bring t into range because
// the caller keeps h within 0..1.
float hue_to_value(float p, float q, float t) {
  if (t < 0.0f) t += 1.0f;
  if (t > 1.0f) t -= 1.0f;
  if (6.0f * t < 1.0f) return p + (q - p) * 6.0f * t;
  if (2.0f * t < 1.0f) return q;
  if (3.0f * t < 2.0f) return p + (q - p) * (0.6666667f - t) * 6.0f;
  return p;
}

// The HSL-to-RGB conversion of the CSS Color Module: h in turns (any value), s and l as
// fractions (s clamped to 0..1, l below 0 black, above 1 white).
CSSColor hsl_color(float h, float s, float l, float alpha) {
  // Wrapping by whole turns: fmod is exact and ends where repeated steps of 1 would, save that
  // it gives 0 for whole turns (the same colour as 1). Hues that are not finite read as 0.
  if (!std::isfinite(h)) h = 0.0f;
  // A hue of exactly 1 is left as it is. fmod keeps the sign of its argument, so a negative hue
  // needs the extra turn: -0.25 stays -0.25 and becomes 0.75.
  if (h < 0.0f || h > 1.0f) {
    h = std::fmod(h, 1.0f);
    if (h < 0.0f) h += 1.0f;
  }
  s = clamp_unit(s);
  float q;
  // With q at 0, p below is 0 too, so every channel is 0 whatever the hue and saturation. NaN has
  // to be caught by name, since it fails both range comparisons.
  if (std::isnan(l) || l < 0.0f) {
    l = 0.0f;
    q = 0.0f;
  } else {
    if (l > 1.0f) l = 1.0f;
    // q is the highest channel value and p the lowest, placed so that l is their midpoint. For l =
    // 0.25 and s = 1, q is 0.5 and p is 0; for l = 0.75 and s = 0.5, q is 0.875 and p is 0.625. At
    // l = 1 both are 1, which is white.
    q = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
  }
  float p = 2.0f * l - q;
  return CSSColor{to_channel(hue_to_value(p, q, h + 0.33333334f) * 255.0f),
                  to_channel(hue_to_value(p, q, h) * 255.0f),
                  to_channel(hue_to_value(p, q, h - 0.33333334f) * 255.0f), alpha};
}

// Expects at least three arguments, which parse_functional has checked. The hue is taken as
// degrees. A saturation or lightness without '%' is a fraction here, so 0.5 means the same as 50%,
// whereas parse_space_separated divides a plain number by 100.
CSSColor hsl_rule(const std::vector<std::string>& args, float alpha) {
  return hsl_color(std::strtof(args[0].c_str(), nullptr) / 360.0f, fraction(args[1]), fraction(args[2]), alpha);
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;  // the text is lower case already
}

// "#rgba" and "#rrggbbaa" (CSS Color 4): hex digits only, the last one or two the alpha.
CSSColor parse_hex_alpha(const std::string& s) {
  // parse_hex passes only texts of 5 or 9 characters, so there are 4 or 8 digits and each
  // component takes 1 or 2 of them.
  const size_t digits = s.size() - 1;
  const size_t each = digits / 4;
  int v[4];
  for (int i = 0; i < 4; ++i) {
    int value = 0;
    for (size_t k = 0; k < each; ++k) {
      const int d = hex_digit(s[1 + i * each + k]);
      if (d < 0) return kOpaqueBlack;
      value = value * 16 + d;
    }
    // Multiplying by 17 repeats a single digit: a is 10, and 10 * 17 = 170 = 0xaa. In "#0f08" the
    // alpha digit gives 136, and 136 / 255 is about 0.53.
    v[i] = each == 1 ? value * 17 : value;
  }
  return CSSColor{static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
                  static_cast<float>(v[3]) / 255.0f};
}

// The length, counting the '#', picks the form: 7 for rrggbb, 4 for rgb, 5 or 9 for the forms with
// alpha. Other lengths give opaque black.
CSSColor parse_hex(const std::string& s) {
  if (s.size() == 7) {
    long long v = std::strtoll(s.c_str() + 1, nullptr, 16);
    if (v < 0 || v >= 0x1000000) return kOpaqueBlack;
    // The casts keep the low eight bits of each shift: for ff8000 they leave 0xff, 0x80 and 0x00.
    return CSSColor{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v), 1.0f};
  }
  if (s.size() == 4) {
    long long v = std::strtoll(s.c_str() + 1, nullptr, 16);
    if (v > 4095) return kOpaqueBlack;
    // Each hex digit is widened as in parse_hex_alpha: "#f80" gives 15, 8 and 0, which become 255,
    // 136 and 0.
    return CSSColor{static_cast<uint8_t>(((v >> 8) & 0xF) * 17), static_cast<uint8_t>(((v >> 4) & 0xF) * 17),
                    static_cast<uint8_t>((v & 0xF) * 17), 1.0f};
  }
  if (s.size() == 5 || s.size() == 9) return parse_hex_alpha(s);
  return kOpaqueBlack;
}

// Splits at each ','; a trailing comma adds no empty argument.
std::vector<std::string> split_arguments(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  // Empty input gives no arguments at all. An empty piece before a comma is kept, so "1,,2" gives
  // three arguments, the middle one empty. After a trailing comma, start equals the size and the
  // loop ends.
  while (start < s.size()) {
    size_t comma = s.find(',', start);
    if (comma == std::string::npos) {
      out.push_back(s.substr(start));
      break;
    }
    out.push_back(s.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

// The comma-separated forms; false when the text is none of them.
bool parse_functional(const std::string& s, CSSColor* out) {
  // Expects the lower-case text without spaces. The first ')' must also be the last character, so
  // anything after the call, even a second ')', makes it fail. The result is written only on
  // success.
  size_t open = s.find('(');
  size_t close = s.find(')');
  if (open == std::string::npos || close == std::string::npos || close + 1 != s.size() || close < open) {
    return false;
  }
  std::string name = s.substr(0, open);
  std::vector<std::string> args = split_arguments(s.substr(open + 1, close - open - 1));
  // Name and argument count must agree in the comma forms: three for rgb, four for rgba, and
  // likewise for hsl and hsla below. The space-separated forms let either name carry an alpha.
  if ((name == "rgb" && args.size() == 3) || (name == "rgba" && args.size() == 4)) {
    *out = CSSColor{channel_rule(args[0]), channel_rule(args[1]), channel_rule(args[2]),
                    args.size() == 4 ? alpha_rule(args[3]) : 1.0f};
    return true;
  }
  if ((name == "hsl" && args.size() == 3) || (name == "hsla" && args.size() == 4)) {
    *out = hsl_rule(args, args.size() == 4 ? alpha_rule(args[3]) : 1.0f);
    return true;
  }
  return false;
}

// CSS Color 4's space-separated arguments, with an optional alpha after '/':
// "rgb(0 255 0)", "rgba(0 255 0 / 50%)", "hsl(120deg 100% 50% / 0.5)".

bool is_css_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// kNumber is a number with no unit after it; kNone is the keyword "none", not a missing unit.
enum class Unit { kNumber, kPercent, kDeg, kRad, kGrad, kTurn, kNone };

// The value is kept as written and scaled later by whoever uses it: "50%" holds 50 with kPercent,
// "0.5turn" holds 0.5 with kTurn.
struct Component {
  float value;
  Unit unit;
};

// One argument: "none", or a CSS number with nothing, '%' or an angle unit after it.
bool read_component(const char* begin, const char* end, Component* out) {
  // The length test comes first so that memcmp never reads past the end of the token.
  if (end - begin == 4 && std::memcmp(begin, "none", 4) == 0) {
    *out = Component{0.0f, Unit::kNone};
    return true;
  }
  const char* p = begin;
  if (p < end && (*p == '+' || *p == '-')) ++p;
  const char* digits = p;
  while (p < end && *p >= '0' && *p <= '9') ++p;
  // At least one digit is needed on either side of the point: ".5" and "5." are accepted, "." and
  // "+" are not.
  bool any = p > digits;
  if (p < end && *p == '.') {
    const char* fraction_digits = ++p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    any = any || p > fraction_digits;
  }
  if (!any) return false;
  // The 'e' belongs to the number only when digits follow it. "1e2deg" is 100 degrees, while in
  // "2em" the 'e' is left for the unit, which then matches nothing and is refused.
  if (p < end && *p == 'e') {
    const char* q = p + 1;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    const char* exponent = q;
    while (q < end && *q >= '0' && *q <= '9') ++q;
    if (q > exponent) p = q;
  }
  // strtof sees only the characters scanned above, so it cannot take in spellings such as "inf" or
  // hex numbers. A number too large for float becomes infinity, which the clamps, or the finite
  // check on the hue, deal with later. The value is stored before the unit is checked, so *out may
  // have changed even when the result is false.
  const std::string number(begin, p);
  const std::string unit(p, end);
  out->value = std::strtof(number.c_str(), nullptr);
  if (unit.empty()) {
    out->unit = Unit::kNumber;
  } else if (unit == "%") {
    out->unit = Unit::kPercent;
  } else if (unit == "deg") {
    out->unit = Unit::kDeg;
  } else if (unit == "rad") {
    out->unit = Unit::kRad;
  } else if (unit == "grad") {
    out->unit = Unit::kGrad;
  } else if (unit == "turn") {
    out->unit = Unit::kTurn;
  } else {
    return false;
  }
  return true;
}

bool is_angle(Unit u) { return u == Unit::kDeg || u == Unit::kRad || u == Unit::kGrad || u == Unit::kTurn; }

// An alpha: a number or a percentage, clamped to 0..1; "none" is 0.
bool alpha_of(const Component& c, float* alpha) {
  if (is_angle(c.unit)) return false;
  *alpha = c.unit == Unit::kNone ? 0.0f : clamp_unit(c.unit == Unit::kPercent ? c.value / 100.0f : c.value);
  return true;
}

// Expects lower-case text with its white space intact. The name must touch the '(', since whatever
// lies between them becomes part of the name compared below. *out is written only once every
// component has been accepted.
bool parse_space_separated(const std::string& lower, CSSColor* out) {
  size_t first = 0;
  size_t last = lower.size();
  while (first < last && is_css_space(lower[first])) ++first;
  while (last > first && is_css_space(lower[last - 1])) --last;
  const size_t open = lower.find('(', first);
  // The order of these tests matters: once a '(' is known to lie before last, last is at least 1
  // and lower[last - 1] is a valid index.
  if (open == std::string::npos || open >= last || lower[last - 1] != ')') return false;
  const std::string name = lower.substr(first, open - first);
  const bool rgb = name == "rgb" || name == "rgba";
  if (!rgb && name != "hsl" && name != "hsla") return false;
  Component parts[4];
  size_t count = 0;
  bool slash = false;
  const char* p = lower.data() + open + 1;
  const char* end = lower.data() + last - 1;
  while (true) {
    while (p < end && is_css_space(*p)) ++p;
    if (p == end) break;
    if (*p == '/') {
      // A slash is allowed once, and only straight after the third component.
      if (slash || count != 3) return false;
      slash = true;
      ++p;
      continue;
    }
    // A token ends at white space or at a slash, so "0/50%" splits correctly without spaces around
    // the slash.
    const char* token = p;
    while (p < end && !is_css_space(*p) && *p != '/') ++p;
    // The count is tested before read_component runs, which keeps the write inside the four
    // elements of parts. A fourth component is taken only after a slash.
    if (count == 4 || (!slash && count == 3) || !read_component(token, p, &parts[count])) return false;
    ++count;
  }
  // Catches too few components, and also a slash with nothing behind it, as in "rgb(0 255 0 /)",
  // where count is still 3.
  if (count != (slash ? 4u : 3u)) return false;
  float alpha = 1.0f;
  if (slash && !alpha_of(parts[3], &alpha)) return false;
  if (rgb) {
    // Collected locally so that a bad later channel leaves *out untouched. Plain numbers go
    // through to_channel and are rounded, so 127.5 gives 128 here, while channel_rule would give
    // 127.
    uint8_t channel[3];
    for (int i = 0; i < 3; ++i) {
      const Component& c = parts[i];
      if (is_angle(c.unit)) return false;
      channel[i] = c.unit == Unit::kNone ? 0 : to_channel(c.unit == Unit::kPercent ? c.value / 100.0f * 255.0f : c.value);
    }
    *out = CSSColor{channel[0], channel[1], channel[2], alpha};
    return true;
  }
  // Hue in degrees unless its unit says otherwise; saturation and lightness as percentages,
  // a plain number counting as one.
  float degrees;
  // Brings the hue to degrees, which hsl_color then receives as turns: 100grad is 90 degrees and
  // 0.5turn is 180. A percentage is refused as a hue.
  switch (parts[0].unit) {
    case Unit::kPercent:
      return false;
    case Unit::kRad:
      degrees = parts[0].value * 57.29577951308232f;
      break;
    case Unit::kGrad:
      degrees = parts[0].value * 0.9f;
      break;
    case Unit::kTurn:
      degrees = parts[0].value * 360.0f;
      break;
    default:
      degrees = parts[0].value;  // a number, "deg" or "none" (0)
      break;
  }
  // "none" passes this test and counts as 0, because read_component stores 0 as its value.
  if (is_angle(parts[1].unit) || is_angle(parts[2].unit)) return false;
  *out = hsl_color(degrees / 360.0f, parts[1].value / 100.0f, parts[2].value / 100.0f, alpha);
  return true;
}

}  // namespace

// Hands out the static table itself, so the pointer stays valid for the whole run and must not be
// freed. count may be null.
const CSSNamedColor* css_named_colors(size_t* count) {
  if (count) *count = kNamedColorCount;
  return kNamedColors;
}

CSSColor parse_css_color(const std::string& text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    // Only the space character is dropped; other white space stays in s. Dropping spaces lets
    // "rgb( 1, 2, 3 )" and "rgb(1,2,3)" take the same path.
    if (c != ' ') s.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  for (const CSSNamedColor& entry : kNamedColors) {
    // Comparing lengths first keeps memcmp inside both strings and stops a name from matching a
    // longer one that starts with it, such as "blue" and "blueviolet".
    if (entry.length == s.size() && std::memcmp(entry.name, s.data(), s.size()) == 0) return entry.color;
  }
  // Must come before the look at s[0]. Text made only of spaces ends here too.
  if (s.empty()) return kOpaqueBlack;
  if (s[0] == '#') return parse_hex(s);
  CSSColor c;
  if (parse_functional(s, &c)) return c;
  // Arguments without a comma may be the space-separated forms: read on the text with its
  // spaces (lower case).
  const size_t open = s.find('(');
  // A comma after the '(' means the comma form was meant and has already been refused above.
  if (open == std::string::npos || s.find(',', open) != std::string::npos) return kOpaqueBlack;
  // Starts again from text because s has lost its separators: "rgb(0 255 0)" has become
  // "rgb(02550)" there.
  std::string lower(text);
  for (char& ch : lower) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return parse_space_separated(lower, &c) ? c : kOpaqueBlack;
}

namespace {

// Two ways in each of 64 sets, the older way replaced; texts longer than kLongestKept are
// parsed every time.
constexpr size_t kSets = 64;
// Counted in bytes of the text as given. With two ways in each set, a thread keeps at most 128
// colours.
constexpr size_t kLongestKept = 64;

struct KeptColor {
  std::string text;
  CSSColor color;
  // Tells an unfilled way from one that holds the empty text; without it, looking up "" would
  // match a fresh way whose colour was never set.
  bool used = false;
};

struct KeptColorSet {
  KeptColor way[2];
  uint8_t older = 0;  // the way to replace next
};

// Each thread has its own table, so lookups need no lock, and a colour used on two threads is
// parsed once on each. It is allocated on the first cached lookup and freed when the thread ends.
thread_local std::unique_ptr<KeptColorSet[]> t_kept;

}  // namespace

// Gives the same colour as parse_css_color, whose result depends only on the text. The key is the
// exact text, so "Red" and "red" are kept as separate entries.
CSSColor parse_css_color_cached(const std::string& text) {
  if (text.size() > kLongestKept) return parse_css_color(text);
  if (!t_kept) t_kept.reset(new KeptColorSet[kSets]);
  KeptColorSet& set = t_kept[std::hash<std::string>()(text) % kSets];
  for (uint8_t i = 0; i < 2; ++i) {
    if (set.way[i].used && set.way[i].text == text) {
      // A hit makes the other way the next to be replaced. If A fills way 0 and B way 1, a hit on
      // A sets older to 1, and a new text C in the same set then replaces B.
      set.older = static_cast<uint8_t>(1 - i);
      return set.way[i].color;
    }
  }
  // On a miss the older way is overwritten and the mark moves to the other one, so the entry just
  // stored survives the next miss in this set. A fresh set fills way 0 first, then way 1.
  KeptColor& slot = set.way[set.older];
  slot.color = parse_css_color(text);
  slot.text = text;
  slot.used = true;
  set.older = static_cast<uint8_t>(1 - set.older);
  return slot.color;
}
