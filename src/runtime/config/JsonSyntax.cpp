#include "runtime/config/JsonSyntax.h"

#include <vector>

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isHex(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

class Checker {
 public:
  explicit Checker(std::string_view text) : _text(text) {}

  bool run(JsonSyntaxError* error) {
    bool ok = value() && (skipBlanks(), _pos == _text.size() || fail("unexpected text after the value"));
    if (!ok && error != nullptr) locate(error);
    return ok;
  }

 private:
  // One value; containers are followed with an explicit stack of their kinds.
  bool value() {
    std::vector<char> open;  // '{' or '['
    for (;;) {
      skipBlanks();
      if (atEnd()) return fail("unexpected end of text");
      char c = _text[_pos];
      if (c == '{' || c == '[') {
        ++_pos;
        skipBlanks();
        if (atEnd()) return fail("unexpected end of text");
        if (_text[_pos] == (c == '{' ? '}' : ']')) {
          ++_pos;  // empty: a complete value
        } else {
          open.push_back(c);
          if (c == '{' && !member()) return false;
          continue;
        }
      } else if (!scalar()) {
        return false;
      }
      // After a complete value: close containers or go on to the next element.
      for (;;) {
        if (open.empty()) return true;
        skipBlanks();
        if (atEnd()) return fail("unexpected end of text");
        char close = open.back() == '{' ? '}' : ']';
        char d = _text[_pos];
        if (d == close) {
          ++_pos;
          open.pop_back();
          continue;
        }
        if (d != ',') return fail(open.back() == '{' ? "expected ',' or '}'" : "expected ',' or ']'");
        ++_pos;
        skipBlanks();
        if (!atEnd() && (_text[_pos] == '}' || _text[_pos] == ']')) return fail("trailing comma");
        if (open.back() == '{' && !member()) return false;
        break;  // the next element's value
      }
    }
  }

  // A member's name and its colon; the value follows.
  bool member() {
    skipBlanks();
    if (atEnd()) return fail("unexpected end of text");
    if (_text[_pos] != '"') return fail("expected a name in double quotes");
    if (!string()) return false;
    skipBlanks();
    if (atEnd()) return fail("unexpected end of text");
    if (_text[_pos] != ':') return fail("expected ':'");
    ++_pos;
    return true;
  }

  bool scalar() {
    char c = _text[_pos];
    if (c == '"') return string();
    if (c == '-' || isDigit(c)) return number();
    for (std::string_view word : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
      if (_text.substr(_pos, word.size()) == word) {
        _pos += word.size();
        return true;
      }
    }
    return unexpected();
  }

  bool string() {
    ++_pos;  // the opening quote
    while (!atEnd()) {
      unsigned char c = static_cast<unsigned char>(_text[_pos]);
      if (c == '"') {
        ++_pos;
        return true;
      }
      if (c < 0x20) return fail("control character in a string");
      if (c == '\\') {
        ++_pos;
        if (atEnd()) break;
        char e = _text[_pos];
        if (e == 'u') {
          for (int i = 1; i <= 4; ++i) {
            if (_pos + i >= _text.size()) return fail("unexpected end of text");
            if (!isHex(_text[_pos + i])) {
              _pos += i;
              return fail("bad \\u escape");
            }
          }
          _pos += 4;
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
          return fail("bad escape");
        }
      }
      ++_pos;
    }
    return fail("unexpected end of text");
  }

  bool number() {
    if (_text[_pos] == '-') ++_pos;
    if (atEnd()) return fail("unexpected end of text");
    if (_text[_pos] == '0') {
      ++_pos;
    } else if (isDigit(_text[_pos])) {
      while (!atEnd() && isDigit(_text[_pos])) ++_pos;
    } else {
      return unexpected();
    }
    if (!atEnd() && _text[_pos] == '.') {
      ++_pos;
      if (atEnd()) return fail("unexpected end of text");
      if (!isDigit(_text[_pos])) return unexpected();
      while (!atEnd() && isDigit(_text[_pos])) ++_pos;
    }
    if (!atEnd() && (_text[_pos] == 'e' || _text[_pos] == 'E')) {
      ++_pos;
      if (!atEnd() && (_text[_pos] == '+' || _text[_pos] == '-')) ++_pos;
      if (atEnd()) return fail("unexpected end of text");
      if (!isDigit(_text[_pos])) return unexpected();
      while (!atEnd() && isDigit(_text[_pos])) ++_pos;
    }
    return true;
  }

  bool unexpected() {
    unsigned char c = static_cast<unsigned char>(_text[_pos]);
    if (c >= 0x20 && c < 0x7F) return fail(std::string("unexpected character '") + static_cast<char>(c) + "'");
    return fail("unexpected character");
  }

  bool fail(std::string what) {
    _what = std::move(what);
    return false;
  }

  void skipBlanks() {
    while (!atEnd() && isBlank(_text[_pos])) ++_pos;
  }
  bool atEnd() const { return _pos >= _text.size(); }

  void locate(JsonSyntaxError* error) const {
    error->offset = _pos;
    error->line = 1;
    error->column = 1;
    for (size_t i = 0; i < _pos && i < _text.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(_text[i]);
      if (c == '\n') {
        ++error->line;
        error->column = 1;
      } else if ((c & 0xC0) != 0x80) {
        ++error->column;  // continuation bytes belong to the character before
      }
    }
    error->what = _what;
  }

  std::string_view _text;
  size_t _pos = 0;
  std::string _what;
};

}  // namespace

bool json_syntax_check(std::string_view text, JsonSyntaxError* error) {
  return Checker(text).run(error);
}
