#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "canvas/CSSColor.h"

namespace {

struct ColorCase {
  const char* text;
  int r, g, b;
  float a;
};

void expect_color(const std::string& text, int r, int g, int b, float a) {
  CSSColor c = parse_css_color(text);
  EXPECT_EQ(c.r, r) << '"' << text << '"';
  EXPECT_EQ(c.g, g) << '"' << text << '"';
  EXPECT_EQ(c.b, b) << '"' << text << '"';
  EXPECT_FLOAT_EQ(c.a, a) << '"' << text << '"';
}

}  // namespace

TEST(CssColor, Texts) {
  const ColorCase cases[] = {
      // names, case and spaces
      {"red", 255, 0, 0, 1},
      {"Red", 255, 0, 0, 1},
      {"R E D", 255, 0, 0, 1},
      {"\tred", 0, 0, 0, 1},  // only 0x20 is removed
      {"transparent", 0, 0, 0, 0},
      {"rebeccapurple", 0, 0, 0, 1},
      {"cornflowerblue", 100, 149, 237, 1},
      {"lightgoldenrodyellow", 250, 250, 210, 1},
      {"yellowgreen", 154, 205, 50, 1},
      {"", 0, 0, 0, 1},
      {"   ", 0, 0, 0, 1},
      {"nonsense", 0, 0, 0, 1},
      // hex
      {"#fff", 255, 255, 255, 1},
      {"#ABC", 170, 187, 204, 1},
      {"#102030", 16, 32, 48, 1},
      {"#FfA500", 255, 165, 0, 1},
      {"#ff", 0, 0, 0, 1},
      {"#", 0, 0, 0, 1},
      {"#-fffff", 0, 0, 0, 1},    // negative
      {"#12345g", 1, 35, 69, 1},  // stops at the first non-digit: 0x12345
      {"#0x1234", 0, 18, 52, 1},  // strtoll takes the 0x prefix
      {"#fgh", 0, 0, 255, 1},     // 0xf
      // rgb / rgba
      {"rgb(1,2,3)", 1, 2, 3, 1},
      {"rgb( 1 , 2 , 3 )", 1, 2, 3, 1},
      {"RGB(1,2,3)", 1, 2, 3, 1},
      {"rgb(100%, 50%, 0%)", 255, 128, 0, 1},
      {"rgb(300,-5,12.9)", 255, 0, 12, 1},
      {"rgb(x,2,3)", 0, 2, 3, 1},
      {"rgb(1,2,3,)", 1, 2, 3, 1},  // a trailing comma adds no argument
      {"rgb(1,,3)", 1, 0, 3, 1},    // an empty argument elsewhere counts
      {"rgb(1,2)", 0, 0, 0, 1},
      {"rgb(1,2,3,4)", 0, 0, 0, 1},
      {"rgba(1,2,3)", 0, 0, 0, 1},
      {"rgba(1,2,3,0.25)", 1, 2, 3, 0.25f},
      {"rgba(1,2,3,2)", 1, 2, 3, 1},
      {"rgba(1,2,3,-1)", 1, 2, 3, 0},
      {"rgba(1,2,3,50%)", 1, 2, 3, 0.5f},
      {"rgb(1,2,3)x", 0, 0, 0, 1},
      {"rgb(1,2,3))", 0, 0, 0, 1},
      {"rgb1,2,3)", 0, 0, 0, 1},
      {"rgb(1,2,3", 0, 0, 0, 1},
      {"rgb)1,2,3(", 0, 0, 0, 1},
      {"cmyk(1,2,3)", 0, 0, 0, 1},
      // hsl / hsla
      {"hsl(120,100%,50%)", 0, 255, 0, 1},
      {"hsl(480,100%,50%)", 0, 255, 0, 1},
      {"hsl(-240,100%,50%)", 0, 255, 0, 1},
      {"hsl(0,100%,50%)", 255, 0, 0, 1},
      {"hsl(240,1,0.5)", 0, 0, 255, 1},
      {"hsl(0,0%,100%)", 255, 255, 255, 1},
      {"hsl(0,0%,-10%)", 0, 0, 0, 1},
      {"hsl(0,100%,200%)", 255, 255, 255, 1},
      {"hsl(30,100%,75%)", 255, 191, 128, 1},
      {"hsla(120,100%,50%,0.5)", 0, 255, 0, 0.5f},
      {"hsla(120,100%,50%)", 0, 0, 0, 1},
      {"hsl(120,100%,50%,1)", 0, 0, 0, 1},
  };
  for (const ColorCase& c : cases) expect_color(c.text, c.r, c.g, c.b, c.a);
}

// The forms of CSS Color 4 beside the ones above: hex with alpha, and space-separated
// arguments with an optional alpha after '/'. Each of the older forms reads as before.
TEST(CssColor, ColorLevel4Forms) {
  const ColorCase cases[] = {
      // "#rgba" and "#rrggbbaa"
      {"#ffff", 255, 255, 255, 1},
      {"#ffffffff", 255, 255, 255, 1},
      {"#FFFFFF80", 255, 255, 255, 128 / 255.0f},
      {"#0f08", 0, 255, 0, 136 / 255.0f},
      {"#12345678", 0x12, 0x34, 0x56, 0x78 / 255.0f},
      {"#1234567g", 0, 0, 0, 1},  // hex digits only
      {"#-123", 0, 0, 0, 1},
      {"#12 34 56 78", 0x12, 0x34, 0x56, 0x78 / 255.0f},  // spaces go first, as for "#rrggbb"
      {"#1234567", 0, 0, 0, 1},
      // rgb with spaces
      {"rgb(0 255 0)", 0, 255, 0, 1},
      {"rgb(0 255 0 / 50%)", 0, 255, 0, 0.5f},
      {"rgb(0 255 0/0.25)", 0, 255, 0, 0.25f},
      {"rgba(1 2 3 / 1)", 1, 2, 3, 1},
      {"rgba(1 2 3)", 1, 2, 3, 1},
      {"RGB(10% 50% 100%)", 26, 128, 255, 1},
      {"rgb(12.7 300 -5)", 13, 255, 0, 1},
      {"rgb(1e2 0 0)", 100, 0, 0, 1},
      {"rgb(none 255 none / none)", 0, 255, 0, 0},
      {"  rgb(\t1\n2  3 )  ", 1, 2, 3, 1},
      {"rgb(0 255 0 / 200%)", 0, 255, 0, 1},
      {"rgb(0 255 0 / -1)", 0, 255, 0, 0},
      // what the space form refuses: opaque black
      {"rgb(0 255)", 0, 0, 0, 1},
      {"rgb(0 255 0 0)", 0, 0, 0, 1},
      {"rgb(0 255 0 /)", 0, 0, 0, 1},
      {"rgb(0 255 / 0 0)", 0, 0, 0, 1},
      {"rgb(0 255 0 / 1 / 1)", 0, 0, 0, 1},
      {"rgb(0 255 0 / 1 1)", 0, 0, 0, 1},
      {"rgb(0 255 0deg)", 0, 0, 0, 1},
      {"rgb(0 255 x)", 0, 0, 0, 1},
      {"rgb(0 255 0x1)", 0, 0, 0, 1},
      {"rgb(0 255 inf)", 0, 0, 0, 1},
      {"rgb(0 255 .)", 0, 0, 0, 1},
      {"rgb(0 255 0)x", 0, 0, 0, 1},
      {"rgb(0 255, 0)", 0, 0, 0, 1},  // commas and spaces are not mixed
      {"cmyk(0 255 0)", 0, 0, 0, 1},
      // hsl with spaces, units on the hue
      {"hsl(120 100% 50%)", 0, 255, 0, 1},
      {"hsl(120deg 100% 50% / 0.5)", 0, 255, 0, 0.5f},
      {"hsla(120 100% 50% / 50%)", 0, 255, 0, 0.5f},
      {"hsl(0.5turn 100% 50%)", 0, 255, 255, 1},
      {"hsl(3.14159265rad 100% 50%)", 0, 255, 255, 1},
      {"hsl(200grad 100% 50%)", 0, 255, 255, 1},
      {"hsl(480 100 50)", 0, 255, 0, 1},  // plain numbers count as percentages
      {"hsl(none 0% 100%)", 255, 255, 255, 1},
      {"hsl(120% 100% 50%)", 0, 0, 0, 1},
      {"hsl(120 100deg 50%)", 0, 0, 0, 1},
      {"hsl(120 100% 50% / 1turn)", 0, 0, 0, 1},
  };
  for (const ColorCase& c : cases) expect_color(c.text, c.r, c.g, c.b, c.a);
}

// The cached parse answers as the parse itself, whatever came before in its table.
TEST(CssColor, CachedParseAnswersAsTheParse) {
  std::vector<std::string> texts;
  for (int i = 0; i < 300; ++i) {
    texts.push_back("rgb(" + std::to_string(i % 256) + ", " + std::to_string((i * 7) % 256) + ", 3)");
  }
  texts.push_back("#ffffff80");
  texts.push_back(std::string(200, 'x'));  // too long to keep
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < texts.size(); i += 1 + round) {
      const CSSColor want = parse_css_color(texts[i]);
      const CSSColor got = parse_css_color_cached(texts[i]);
      EXPECT_EQ(got.r, want.r) << texts[i];
      EXPECT_EQ(got.g, want.g) << texts[i];
      EXPECT_EQ(got.b, want.b) << texts[i];
      EXPECT_FLOAT_EQ(got.a, want.a) << texts[i];
    }
  }
}

TEST(CssColor, NumbersOutsideTheirRangeGiveDefinedColours) {
  // Infinite, NaN and huge values must neither hang nor convert out of range.
  const ColorCase cases[] = {
      {"rgb(nan%,inf%,-inf%)", 0, 255, 0, 1},
      {"rgba(1,2,3,nan)", 1, 2, 3, 0},
      {"rgb(99999999999999999999999,1,1)", 255, 1, 1, 1},
      {"hsl(1e30,100%,50%)", 255, 0, 0, 1},
      {"hsl(inf,100%,50%)", 255, 0, 0, 1},
      {"hsl(nan,100%,50%)", 255, 0, 0, 1},
      {"hsl(0,nan,nan)", 0, 0, 0, 1},
  };
  for (const ColorCase& c : cases) expect_color(c.text, c.r, c.g, c.b, c.a);
}

TEST(CssColor, NamedTableEntriesParseToThemselves) {
  size_t count = 0;
  const CSSNamedColor* table = css_named_colors(&count);
  ASSERT_EQ(count, 148u);
  EXPECT_STREQ(table[0].name, "transparent");
  EXPECT_STREQ(table[147].name, "yellowgreen");
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(table[i].length, std::strlen(table[i].name));
    EXPECT_FLOAT_EQ(table[i].color.a, i == 0 ? 0.0f : 1.0f) << table[i].name;
    std::string upper = table[i].name;
    for (char& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
    CSSColor c = parse_css_color(upper);
    EXPECT_EQ(c.r, table[i].color.r) << upper;
    EXPECT_EQ(c.g, table[i].color.g) << upper;
    EXPECT_EQ(c.b, table[i].color.b) << upper;
  }
}
