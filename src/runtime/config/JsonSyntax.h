// Where a text stops being JSON (RFC 8259), for reports that point at the place.
//   JsonSyntaxError e;
//   if (!json_syntax_check("{\"a\": [1, 2,]}", &e)) ...   // e.line 1, e.column 13, e.what
// Only checks; the engine parses. Nesting is followed without recursion. Reentrant.
#ifndef VANTRI_RUNTIME_CONFIG_JSON_SYNTAX_H
#define VANTRI_RUNTIME_CONFIG_JSON_SYNTAX_H

#include <cstddef>
#include <string>
#include <string_view>

struct JsonSyntaxError {
  size_t offset = 0;  // byte offset of the first byte that does not fit (the text's size at its end)
  size_t line = 1;    // from 1
  size_t column = 1;  // from 1, in characters
  std::string what;   // "unexpected end of text", "trailing comma", "unexpected character 'x'", ...
};

// True when the whole text is one JSON value (blanks around it allowed); otherwise false with
// the first place where it goes wrong.
bool json_syntax_check(std::string_view text, JsonSyntaxError* error);

#endif  // VANTRI_RUNTIME_CONFIG_JSON_SYNTAX_H
