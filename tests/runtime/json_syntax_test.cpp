// Where a text stops being JSON: the place (byte offset, line and column) and what is wrong.
#include "runtime/config/JsonSyntax.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SyntaxCase {
  const char* name;
  std::string text;
  bool ok;
  // Both count from 1; the cases that pass hold 0 here, and the test does not look at them.
  size_t line, column;
  const char* what;
};

class JsonSyntax : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(JsonSyntax, FindsTheFirstPlaceThatDoesNotFit) {
  const SyntaxCase& c = GetParam();
  JsonSyntaxError e;
  // Stops the test on a wrong verdict, since the position is only worth comparing when the check
  // failed as expected.
  ASSERT_EQ(json_syntax_check(c.text, &e), c.ok);
  if (c.ok) return;
  EXPECT_EQ(e.line, c.line);
  EXPECT_EQ(e.column, c.column);
  EXPECT_EQ(e.what, c.what);
}

// "deep" nests 100000 arrays, a depth at which a checker that recurses per level could run out of
// stack. In "columns_count_characters" the two names' letters take 2 and 3 bytes but one column
// each, so 'x' is at column 8, where counting bytes would give 11. "leading_zero" accepts 0 as a
// whole value and then objects to the 1 at column 3. "truncated" has 11 characters and reports
// column 12, one past the last. "bad_escape" points at the character after the backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonSyntax,
    ::testing::Values(SyntaxCase{"object", R"( {"a": [1, -2.5e3, true, false, null, "x\"\u00e9"], "b": {}} )", true, 0,
                                 0, ""},
                      SyntaxCase{"scalars", "\"text\"", true, 0, 0, ""},
                      SyntaxCase{"deep", std::string(100000, '[') + std::string(100000, ']'), true, 0, 0, ""},
                      SyntaxCase{"truncated", "{\"a\": [1, 2", false, 1, 12, "unexpected end of text"},
                      SyntaxCase{"trailing_comma_object", "{\"a\": 1, }", false, 1, 10, "trailing comma"},
                      SyntaxCase{"trailing_comma_array", "[1,\n 2,\n]", false, 3, 1, "trailing comma"},
                      SyntaxCase{"single_quotes", "{'a': 1}", false, 1, 2, "expected a name in double quotes"},
                      SyntaxCase{"missing_colon", "{\"a\" 1}", false, 1, 6, "expected ':'"},
                      SyntaxCase{"missing_comma", "[1 2]", false, 1, 4, "expected ',' or ']'"},
                      SyntaxCase{"leading_zero", "[01]", false, 1, 3, "expected ',' or ']'"},
                      SyntaxCase{"bad_word", "[tru]", false, 1, 2, "unexpected character 't'"},
                      SyntaxCase{"bad_escape", "\"a\\x\"", false, 1, 4, "bad escape"},
                      SyntaxCase{"control_in_string", "\"a\tb\"", false, 1, 3, "control character in a string"},
                      SyntaxCase{"columns_count_characters", "{\"\xC3\xA9\xE4\xB8\xAD\": x}", false, 1, 8,
                                 "unexpected character 'x'"},
                      SyntaxCase{"two_values", "{} {}", false, 1, 4, "unexpected text after the value"},
                      SyntaxCase{"empty", "", false, 1, 1, "unexpected end of text"},
                      SyntaxCase{"byte_order_mark_is_not_json", "\xEF\xBB\xBF{}", false, 1, 1, "unexpected character"}),
    [](const ::testing::TestParamInfo<SyntaxCase>& info) { return std::string(info.param.name); });

}  // namespace
