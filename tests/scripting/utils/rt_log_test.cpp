/*
 * Sends one formatted line per level through rt_log and reads it back from LogRecord. Levels 1 to
 * 6 map to verbose through fatal, and numbers outside that range fall back to the default
 * priority.
 */
#include <android/log.h>
#include <gtest/gtest.h>

#include "scripting/utils/rt_log.h"
#include "vantri/platform/log_record.h"

namespace {

using vantri::platform::LogRecord;

TEST(RtLog, LevelsMapToAndroidPriorities) {
  const struct {
    int level;
    int priority;
  } cases[] = {
      {0, ANDROID_LOG_DEFAULT}, {1, ANDROID_LOG_VERBOSE}, {2, ANDROID_LOG_DEBUG},
      {3, ANDROID_LOG_INFO},    {4, ANDROID_LOG_WARN},    {5, ANDROID_LOG_ERROR},
      {6, ANDROID_LOG_FATAL},   {7, ANDROID_LOG_DEFAULT}, {-1, ANDROID_LOG_DEFAULT},
  };
  for (const auto& c : cases) {
    // The record is shared between calls, so it is emptied for the count of 1 to cover this call
    // alone.
    LogRecord::clear();
    rt_log(c.level, "rt_test", "level %d %s", c.level, "text");
    auto e = LogRecord::entries();
    ASSERT_EQ(e.size(), 1u) << c.level;
    EXPECT_EQ(e[0].priority, c.priority) << c.level;
    EXPECT_EQ(e[0].tag, "rt_test");
    EXPECT_EQ(e[0].text, "level " + std::to_string(c.level) + " text");
  }
}

}  // namespace
