// The parts of a transfer report that need no game: the progress percentage, the joined header
// lines, and the download size limit as the host's int.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "android/DownloadClientAndroid.h"
#include "network/TransferReport.h"

namespace {

// Truncation has to be exact: 2 of 3 gives 66, and 29 of 100 must give 29, where 0.29 * 100 in
// doubles is just under 29 and would truncate to 28.
TEST(TransferReport, ProgressIsTheTruncatedPercentageAndZeroWhenNothingIsExpected) {
  struct Case {
    int64_t done, expected;
    int32_t percent;
  } cases[] = {{0, 0, 0},         {50, 200, 25},  {2, 3, 66},          {1, 4, 25},
               {29, 100, 29},     {7, -1, 0},     {5, 0, 0},           {200, 200, 100},
               {INT32_MAX, 1, INT32_MAX},         {-1, 4, -25},        {INT32_MAX, INT64_MAX, 0},
               {3, 1LL << 40, 0}, {1LL << 40, 1LL << 41, 50}};
  // INT32_MAX of 1 would be 214748364700 percent, so the result stops at INT32_MAX. 2^40 of 2^41
  // still gives 50, so the counts cannot be narrowed to 32 bits first.
  for (const Case& c : cases) {
    EXPECT_EQ(transferProgress(c.done, c.expected), c.percent) << c.done << " of " << c.expected;
  }
}

TEST(TransferReport, LinesAreJoinedWithLineBreaksBetweenThemOnly) {
  EXPECT_EQ(transferJoinLines({}), "");
  EXPECT_EQ(transferJoinLines({"A: 1"}), "A: 1");
  EXPECT_EQ(transferJoinLines({"A: 1", "", "B: 2"}), "A: 1\r\n\r\nB: 2");
}

// 2048 << 20 is 2^31, one above INT32_MAX: a plain cast would make it negative, and 4096 << 20
// would become 0. Negative limits give 0.
TEST(TransferReport, TheSizeLimitIsClampedAtTheHostsIntNeverWrapped) {
  struct Case {
    int64_t bytes;
    int32_t host;
  } cases[] = {{0, 0},
               {-5, 0},
               {1 << 20, 1 << 20},
               {INT32_MAX, INT32_MAX},
               {2048LL << 20, INT32_MAX},
               {4096LL << 20, INT32_MAX},
               {INT64_MAX, INT32_MAX}};
  for (const Case& c : cases) EXPECT_EQ(_DownloadClientAndroid::sizeLimitForHost(c.bytes), c.host) << c.bytes;
}

}  // namespace
