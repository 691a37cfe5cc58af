// The parts of a CSS font shorthand that the host's text drawing takes.
//   CanvasFont f = canvas_font_parse("italic bold 16px Arial");   // {"Arial", 16, bold, italic}
// The size is the whole pixels before "px" (12.5px gives 12; none gives 30), the family what
// follows "px" and white space when it is one plain name of letters, digits, '_', '-' and
// spaces, or such a name in double quotes (quotes kept); anything else ("Arial, serif", single
// quotes) gives "sans-serif". The style words are plain substring tests of the whole text
// ("bolder" counts as bold; numeric weights do not). Pure and reentrant.
#ifndef VANTRI_CANVAS_CANVAS_FONT_H
#define VANTRI_CANVAS_CANVAS_FONT_H

#include <string>

struct CanvasFont {
  std::string family = "sans-serif";
  float size = 30.0f;
  bool bold = false;
  bool italic = false;
  bool oblique = false;
  bool smallCaps = false;
};

CanvasFont canvas_font_parse(const std::string& text);

#endif  // VANTRI_CANVAS_CANVAS_FONT_H
