// What the log stand-in has recorded, for tests and the desktop host.
//   vantri::platform::LogRecord::clear();
//   ... code under test logs ...
//   EXPECT_TRUE(vantri::platform::LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "failed"));
// The record keeps the newest kMaxEntries entries. All functions are thread-safe.
#ifndef VANTRI_PLATFORM_LOG_RECORD_H
#define VANTRI_PLATFORM_LOG_RECORD_H

#include <cstddef>
#include <string>
#include <vector>

namespace vantri {
namespace platform {

struct LogEntry {
  int priority;
  std::string tag;
  std::string text;  // as formatted, trailing newlines removed
};

class LogRecord {
 public:
  static constexpr size_t kMaxEntries = 200000;

  static std::vector<LogEntry> entries();
  static void clear();
  // True when an entry has the priority (any when < 0), the tag (any when empty) and
  // a text containing `fragment`.
  static bool contains(int priority, const std::string& tag, const std::string& fragment);
  static size_t count(int priority, const std::string& tag, const std::string& fragment);
  // Lines on stderr are on by default; VANTRI_LOG_STDERR=0 turns them off at start.
  static void setEchoToStderr(bool on);
  // Entries below this priority are neither recorded nor printed (default: all).
  static void setMinPriority(int priority);
};

}  // namespace platform
}  // namespace vantri

#endif  // VANTRI_PLATFORM_LOG_RECORD_H
