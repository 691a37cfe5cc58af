#include "canvas/CanvasFont.h"

#include <cstdlib>

// The two patterns of the font text are matched by hand, in linear time, with the leftmost
// match that an ECMAScript search would find: the size `\s*((\d+)([\.]\d+)?)px\s+([^\r\n]*)`
// anywhere in the text, then the family `[\w\s-]+|"[\w\s-]+"` over the whole rest.
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isWord(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isNameChar(char c) {
  return isWord(c) || isSpace(c) || c == '-';
}

bool allNameChars(const std::string& s, size_t from, size_t to) {
  if (from >= to) return false;
  for (size_t i = from; i < to; ++i) {
    if (!isNameChar(s[i])) return false;
  }
  return true;
}

bool isPlainFamily(const std::string& s) {
  if (allNameChars(s, 0, s.size())) return true;
  return s.size() >= 3 && s.front() == '"' && s.back() == '"' && allNameChars(s, 1, s.size() - 1);
}

size_t digitsEnd(const std::string& s, size_t i) {
  while (i < s.size() && isDigit(s[i])) ++i;
  return i;
}

// After "px" at i: at least one white space, then the family candidate up to the line's end.
bool familyAfterPx(const std::string& s, size_t i, std::string* candidate) {
  if (s.compare(i, 2, "px") != 0) return false;
  size_t j = i + 2;
  if (j >= s.size() || !isSpace(s[j])) return false;
  while (j < s.size() && isSpace(s[j])) ++j;
  size_t end = j;
  while (end < s.size() && s[end] != '\r' && s[end] != '\n') ++end;
  *candidate = s.substr(j, end - j);
  return true;
}

}  // namespace

CanvasFont canvas_font_parse(const std::string& text) {
  CanvasFont f;
  std::string sizeText = "30";
  for (size_t i = 0; i < text.size();) {
    if (!isDigit(text[i])) {
      ++i;
      continue;
    }
    const size_t end = digitsEnd(text, i);
    std::string candidate;
    bool found = false;
    if (end + 1 < text.size() && text[end] == '.' && isDigit(text[end + 1])) {
      found = familyAfterPx(text, digitsEnd(text, end + 1), &candidate);
    } else {
      found = familyAfterPx(text, end, &candidate);
    }
    if (found) {
      sizeText = text.substr(i, end - i);
      if (isPlainFamily(candidate)) f.family = candidate;
      break;
    }
    i = end;
  }
  f.size = static_cast<float>(std::atof(sizeText.c_str()));
  f.bold = text.find("bold") != std::string::npos;
  f.italic = text.find("italic") != std::string::npos;
  f.oblique = text.find("oblique") != std::string::npos;
  f.smallCaps = text.find("small-caps") != std::string::npos;
  return f;
}
