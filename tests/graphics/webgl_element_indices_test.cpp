// The kept bytes of an element buffer: the largest index of a range in each index type, ranges
// that leave the bytes, writes that do not fit, and answers that follow every change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "graphics/WebGLElementIndices.h"

namespace {

TEST(WebGLElementIndicesTest, TheLargestIndexOfARangeInEachType) {
  WebGLElementIndices indices;
  const uint8_t bytes[] = {3, 0, 1, 0, 0, 1, 9, 0};  // as shorts: 3, 1, 256, 9; as ints: 65539, 590080
  indices.assign(bytes, sizeof(bytes));
  struct Case {
    GLenum type;
    uint64_t offset;
    uint64_t count;
    int64_t max;
  };
  const Case cases[] = {
      {GL_UNSIGNED_BYTE, 0, 8, 9},       {GL_UNSIGNED_BYTE, 1, 4, 1},
      {GL_UNSIGNED_SHORT, 0, 2, 3},      {GL_UNSIGNED_SHORT, 0, 4, 256},
      {GL_UNSIGNED_SHORT, 1, 3, 2305},   // an offset need not be aligned to the type
      {GL_UNSIGNED_INT, 0, 2, 590080},   {GL_UNSIGNED_INT, 4, 1, 590080},
      {GL_UNSIGNED_SHORT, 0, 0, -1},     // no index
      {GL_UNSIGNED_SHORT, 0, 5, -1},     // past the bytes
      {GL_UNSIGNED_INT, 8, 1, -1},       {GL_UNSIGNED_BYTE, 9, 0, -1},
      {GL_UNSIGNED_SHORT, UINT64_MAX - 1, 1, -1},
      {GL_UNSIGNED_INT, 0, UINT64_MAX / 2, -1},
      {GL_FLOAT, 0, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.offset << " " << c.count);
    EXPECT_EQ(indices.maxIndex(c.type, c.offset, c.count), c.max);
    EXPECT_EQ(indices.maxIndex(c.type, c.offset, c.count), c.max);  // the kept answer
  }
}

TEST(WebGLElementIndicesTest, AnswersFollowEveryChangeAndWritesStayInside) {
  WebGLElementIndices indices;
  indices.assign(nullptr, 6);
  EXPECT_EQ(indices.size(), 6u);
  EXPECT_EQ(indices.maxIndex(GL_UNSIGNED_SHORT, 0, 3), 0);
  const uint16_t seven = 7;
  EXPECT_TRUE(indices.write(2, &seven, sizeof(seven)));
  EXPECT_EQ(indices.maxIndex(GL_UNSIGNED_SHORT, 0, 3), 7);
  EXPECT_FALSE(indices.write(5, &seven, sizeof(seven)));  // one byte past the end
  EXPECT_FALSE(indices.write(UINT64_MAX, &seven, sizeof(seven)));
  EXPECT_FALSE(indices.write(0, nullptr, 2));
  EXPECT_EQ(indices.maxIndex(GL_UNSIGNED_SHORT, 0, 3), 7);
  EXPECT_EQ(indices.span(4, 3), nullptr);
  uint8_t* tail = indices.span(4, 2);
  ASSERT_NE(tail, nullptr);
  const uint16_t big = 40000;
  std::memcpy(tail, &big, sizeof(big));
  EXPECT_EQ(indices.maxIndex(GL_UNSIGNED_SHORT, 0, 3), 40000);
  indices.assign(nullptr, 2);
  EXPECT_EQ(indices.maxIndex(GL_UNSIGNED_SHORT, 0, 1), 0);
  EXPECT_EQ(indices.maxIndex(GL_UNSIGNED_SHORT, 0, 3), -1);
  // More ranges than are kept: each still answers.
  indices.assign(nullptr, 64);
  for (uint64_t i = 0; i < 40; ++i) EXPECT_EQ(indices.maxIndex(GL_UNSIGNED_BYTE, i, 1), 0);
}

}  // namespace
