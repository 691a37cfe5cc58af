// The message of one console call from the texts of its arguments.
#include "scripting/utils/console_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct BuildCase {
  const char* name;
  std::vector<std::string> texts;
  const char* expected;  // null: nothing to record
};

class ConsoleBuildMessage : public ::testing::TestWithParam<BuildCase> {};

// Each text after the first replaces a directive in the message or is appended after a space. With
// "a %s b", "x", "y", the x fills the directive, and y finds none left and goes to the end.
TEST_P(ConsoleBuildMessage, ReplacesTheFirstDirectiveOrAppends) {
  const BuildCase& c = GetParam();
  std::string message = "untouched";
  bool built = console_build_message(c.texts, &message);
  if (c.expected == nullptr) {
    EXPECT_FALSE(built);
    // A call without arguments must leave the caller's string alone.
    EXPECT_EQ(message, "untouched");
  } else {
    ASSERT_TRUE(built);
    EXPECT_EQ(message, c.expected);
  }
}

// Only the first '%' in the message is considered: in "%% %s" it is followed by another '%', so
// the argument is appended although a %s comes later. The search restarts after a replacement, so
// an inserted "%s" is filled by the next text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleBuildMessage,
    ::testing::Values(BuildCase{"directive_then_append", {"a %s b", "x", "y"}, "a x b y"},
                      BuildCase{"percent_at_the_end", {"100%", "5"}, "100% 5"}, BuildCase{"no_argument", {}, nullptr},
                      BuildCase{"one_argument_kept_as_is", {"50% %s"}, "50% %s"},
                      BuildCase{"d_and_f_directives", {"%d apples, %f kg", "3", "1.5"}, "3 apples, 1.5 kg"},
                      BuildCase{"other_character_after_percent", {"%x", "1"}, "%x 1"},
                      BuildCase{"first_percent_decides", {"%% %s", "1"}, "%% %s 1"},
                      BuildCase{"no_percent", {"count", "1", "2"}, "count 1 2"},
                      BuildCase{"replacement_text_is_searched_again", {"%s", "%s", "z"}, "z"},
                      BuildCase{"empty_texts", {"", ""}, " "}),
    [](const ::testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

}  // namespace

TEST(ConsoleBuildMessage, KeepsANulInsideATextWhole) {
  std::string message;
  // The explicit lengths keep the bytes after each NUL, and the directive behind the first NUL
  // must still be found.
  ASSERT_TRUE(console_build_message({std::string("a\0%s", 4), std::string("b\0c", 3)}, &message));
  EXPECT_EQ(message, std::string("a\0b\0c", 5));
}
