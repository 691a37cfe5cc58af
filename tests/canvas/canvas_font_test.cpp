// The font shorthand as the 2D context hands it to the host: size, family and style words.
#include <gtest/gtest.h>

#include <string>

#include "canvas/CanvasFont.h"

namespace {

TEST(CanvasFont, TakesTheWholePixelsTheFamilyAfterThemAndTheStyleWords) {
  struct Case {
    const char* text;
    const char* family;
    float size;
    bool bold, italic, oblique, smallCaps;
  } cases[] = {
      {"bold 16px Arial", "Arial", 16, true, false, false, false},
      {"italic 20px \"My Font\"", "\"My Font\"", 20, false, true, false, false},
      {"12.5px serif", "serif", 12, false, false, false, false},
      {"16px Arial, sans-serif", "sans-serif", 16, false, false, false, false},
      {"16px 'Arial'", "sans-serif", 16, false, false, false, false},
      {"16px \"Arial\" x", "sans-serif", 16, false, false, false, false},
      {"10px sans-serif", "sans-serif", 10, false, false, false, false},
      {"normal 900 large serif", "sans-serif", 30, false, false, false, false},
      {"", "sans-serif", 30, false, false, false, false},
      {"16px", "sans-serif", 30, false, false, false, false},   // no white space after px
      {"16px ", "sans-serif", 16, false, false, false, false},  // an empty family is no name
      {"oblique bolder small-caps 9px x-y_z 2", "x-y_z 2", 9, true, false, true, true},
      {"Bold 9px a", "a", 9, false, false, false, false},  // the words are case-sensitive
      {"1.5.5px a", "a", 5, false, false, false, false},   // the first run that is a size
      {"12.px a 3px b", "b", 3, false, false, false, false},
      {"8px  \t wide  name\nsecond line", "wide  name", 8, false, false, false, false},
      {"007px caf\xC3\xA9", "sans-serif", 7, false, false, false, false},  // non-ASCII is no word character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CanvasFont f = canvas_font_parse(c.text);
    EXPECT_EQ(f.family, c.family);
    EXPECT_EQ(f.size, c.size);
    EXPECT_EQ(f.bold, c.bold);
    EXPECT_EQ(f.italic, c.italic);
    EXPECT_EQ(f.oblique, c.oblique);
    EXPECT_EQ(f.smallCaps, c.smallCaps);
  }
}

TEST(CanvasFont, ALongTextIsReadInOnePass) {
  std::string text(1 << 20, '1');  // a million digits and no "px": no size
  text += " tail";
  EXPECT_EQ(canvas_font_parse(text).size, 30.0f);
  std::string family = "1px " + std::string(1 << 20, 'a');
  EXPECT_EQ(canvas_font_parse(family).family.size(), size_t(1) << 20);
}

}  // namespace
