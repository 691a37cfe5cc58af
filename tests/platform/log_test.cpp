/*
 * Writes through the Android log call and reads the entries back from a shared record, which each
 * test clears first so that earlier entries don't count.
 */
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;

TEST(AndroidLog, RecordsPriorityTagAndFormattedText) {
  LogRecord::clear();
  __android_log_print(ANDROID_LOG_ERROR, "jswrapper", "value %d of %s\n", 7, "x");
  auto e = LogRecord::entries();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].priority, ANDROID_LOG_ERROR);
  EXPECT_EQ(e[0].tag, "jswrapper");
  // The format string ends in a newline, but the recorded text has none.
  EXPECT_EQ(e[0].text, "value 7 of x");
}

TEST(AndroidLog, LongTextIsNotCut) {
  LogRecord::clear();
  std::string big(5000, 'a');
  __android_log_print(ANDROID_LOG_INFO, "t", "%s", big.c_str());
  EXPECT_EQ(LogRecord::entries().at(0).text.size(), 5000u);
}

TEST(AndroidLog, ConcurrentWritersLoseNothing) {
  LogRecord::clear();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) __android_log_print(ANDROID_LOG_DEBUG, "mt", "%d:%d", t, i);
    });
  }
  for (auto& th : threads) th.join();
  // 8 threads of 500 lines make 4000; the ":" is in each text, and the joins come before the
  // count.
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_DEBUG, "mt", ":"), 4000u);
}
