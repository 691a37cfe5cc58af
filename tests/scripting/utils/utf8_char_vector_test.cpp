/*
 * Exercises a UTF-8 text held as a list of whole characters, where lengths and positions count
 * characters and toString gives the bytes back. Construction and assign split the text; insert and
 * deleteChar then edit it by character index and answer false for an index out of range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripting/utils/utf8_char_vector.h"

namespace {

const std::string kFive = "h\xC3\xA9llo";  // five characters, one of two bytes

TEST(Utf8CharVector, SplitsIntoCharacters) {
  Utf8CharVector v(kFive);
  EXPECT_EQ(v.length(), 5u);
  EXPECT_EQ(v.chars()[1], "\xC3\xA9");
  EXPECT_EQ(v.toString(), kFive);
  Utf8CharVector w("a\xF0\x9F\x98\x80\xE4\xB8\xAD");
  EXPECT_EQ(w.chars(), (std::vector<std::string>{"a", "\xF0\x9F\x98\x80", "\xE4\xB8\xAD"}));
}

TEST(Utf8CharVector, IllegalOrEmptyTextGivesNoCharacters) {
  for (const std::string& bad : {std::string(""), std::string("ab\xC3"), std::string("a\xC0\x80"),
                                 std::string("\x80"), std::string("\0ab", 3)}) {
    // Starts with a character in place, so a length of 0 proves that assign dropped the old
    // content.
    Utf8CharVector v("x");
    v.assign(bad);
    EXPECT_EQ(v.length(), 0u);
    EXPECT_EQ(v.toString(), "");
  }
}

TEST(Utf8CharVector, StopsAtNul) {
  Utf8CharVector v(std::string("ab\0cd", 5));
  EXPECT_EQ(v.toString(), "ab");
}

TEST(Utf8CharVector, InsertAtEndAppendsAndPastEndFails) {
  Utf8CharVector v(kFive);
  EXPECT_TRUE(v.insert(5, "!"));
  EXPECT_EQ(v.toString(), kFive + "!");
  EXPECT_FALSE(v.insert(7, "?"));
  EXPECT_EQ(v.toString(), kFive + "!");
  EXPECT_EQ(v.length(), 6u);
  // The largest size_t: a bounds test that added 1 to the index would wrap to 0 and accept it.
  EXPECT_FALSE(v.insert(static_cast<size_t>(-1), "?"));
  EXPECT_EQ(v.length(), 6u);
}

TEST(Utf8CharVector, InsertSplitsTheTextAndKeepsOrder) {
  Utf8CharVector v("ac");
  // The literal is split because 'b' would otherwise be read as another hex digit of the escape.
  EXPECT_TRUE(v.insert(1, "\xE4\xB8\xAD" "b"));
  EXPECT_EQ(v.length(), 4u);
  EXPECT_EQ(v.toString(), "a\xE4\xB8\xAD" "bc");
  EXPECT_TRUE(v.insert(0, Utf8CharVector("\xC3\xA9")));
  EXPECT_EQ(v.toString(), "\xC3\xA9" "a\xE4\xB8\xAD" "bc");
  // Source and destination are one object here, so its 5 characters must all arrive intact: 5 + 5
  // = 10.
  EXPECT_TRUE(v.insert(2, v));  // inserting itself
  EXPECT_EQ(v.length(), 10u);
  EXPECT_TRUE(v.insert(0, "\xFF"));  // illegal text inserts nothing
  EXPECT_EQ(v.length(), 10u);
}

TEST(Utf8CharVector, DeleteChar) {
  Utf8CharVector v(kFive);
  EXPECT_FALSE(v.deleteChar(5));
  EXPECT_FALSE(v.deleteChar(static_cast<size_t>(-1)));
  EXPECT_TRUE(v.deleteChar(1));
  EXPECT_EQ(v.toString(), "hllo");
  EXPECT_TRUE(v.deleteChar(3));
  EXPECT_EQ(v.toString(), "hll");
  Utf8CharVector empty;
  EXPECT_FALSE(empty.deleteChar(0));
}

}  // namespace
