/*
 * Formats log calls into text, echoes them to stderr with a time, process and thread header, and
 * keeps them in a bounded in-memory list that tests can search. The print variants expand their
 * arguments and end in __android_log_write, which filters, prints and stores under one mutex. The
 * query and setting functions take the same mutex, so a reader sees whole entries.
 */
#include <android/log.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "vantri/platform/log_record.h"

namespace vantri {
namespace platform {
namespace {

struct LogState {
  std::mutex mutex;
  std::deque<LogEntry> entries;
  bool echo = true;
  int minPriority = 0;
  LogState() {
    const char* e = std::getenv("VANTRI_LOG_STDERR");
    // Only the exact value "0" turns the echo off; it is read once, when the state is first used.
    if (e != nullptr && std::strcmp(e, "0") == 0) echo = false;
  }
};

LogState& state() {
  static LogState* s = new LogState();  // never destroyed: threads may log during exit
  return *s;
}

char priorityLetter(int prio) {
  // Indexed by priority: 2 gives 'V', 6 gives 'E', and 0 and 1 have no letter of their own.
  static const char kLetters[] = "??VDIWEFS";
  return (prio >= 0 && prio <= ANDROID_LOG_SILENT) ? kLetters[prio] : '?';
}

// Runs with the state mutex held. Each line of the text gets its own header, so "a\nb" prints two
// lines; an empty text still prints one.
void writeLines(int prio, const char* tag, const std::string& text) {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  struct tm tmv;
  localtime_r(&tv.tv_sec, &tmv);
  char head[96];
  snprintf(head, sizeof head, "%02d-%02d %02d:%02d:%02d.%03d %5d %5ld %c %s: ", tmv.tm_mon + 1,
           tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec, static_cast<int>(tv.tv_usec / 1000),
           static_cast<int>(getpid()), static_cast<long>(syscall(SYS_gettid)), priorityLetter(prio),
           tag);
  std::string out;
  size_t start = 0;
  do {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string::npos ? text.size() : nl;
    out.append(head).append(text, start, end - start).push_back('\n');
    // One past the size ends the loop after the last piece.
    start = nl == std::string::npos ? text.size() + 1 : nl + 1;
  } while (start <= text.size());
  // A single write keeps the lines of one entry together.
  fwrite(out.data(), 1, out.size(), stderr);
}

}  // namespace

std::vector<LogEntry> LogRecord::entries() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return std::vector<LogEntry>(s.entries.begin(), s.entries.end());
}

void LogRecord::clear() {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.entries.clear();
}

size_t LogRecord::count(int priority, const std::string& tag, const std::string& fragment) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  size_t n = 0;
  for (const LogEntry& e : s.entries) {
    if ((priority < 0 || e.priority == priority) && (tag.empty() || e.tag == tag) &&
        e.text.find(fragment) != std::string::npos) {
      ++n;
    }
  }
  return n;
}

// Takes no lock itself: count() locks the mutex, which is not recursive.
bool LogRecord::contains(int priority, const std::string& tag, const std::string& fragment) {
  return count(priority, tag, fragment) > 0;
}

void LogRecord::setEchoToStderr(bool on) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.echo = on;
}

void LogRecord::setMinPriority(int priority) {
  LogState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.minPriority = priority;
}

}  // namespace platform
}  // namespace vantri

using vantri::platform::LogEntry;

extern "C" int __android_log_write(int prio, const char* tag, const char* text) {
  auto& s = vantri::platform::state();
  std::string t = text != nullptr ? text : "";
  while (!t.empty() && t.back() == '\n') t.pop_back();
  const char* tg = tag != nullptr ? tag : "";
  std::lock_guard<std::mutex> lock(s.mutex);
  if (prio < s.minPriority) return 0;
  if (s.echo) vantri::platform::writeLines(prio, tg, t);
  if (s.entries.size() >= vantri::platform::LogRecord::kMaxEntries) s.entries.pop_front();
  // The text is moved away here, so the echo has to come first.
  s.entries.push_back(LogEntry{prio, tg, std::move(t)});
  return 1;
}

extern "C" int __android_log_vprint(int prio, const char* tag, const char* fmt, va_list ap) {
  char small[1024];
  va_list copy;
  // The first pass consumes its argument list; the copy leaves ap intact for a second pass.
  va_copy(copy, ap);
  int n = vsnprintf(small, sizeof small, fmt != nullptr ? fmt : "", copy);
  va_end(copy);
  if (n < 0) return __android_log_write(prio, tag, "");
  // A length of 1023 still fits with its terminator; 1024 was cut and is formatted again below.
  if (static_cast<size_t>(n) < sizeof small) return __android_log_write(prio, tag, small);
  std::string big(static_cast<size_t>(n) + 1, '\0');
  vsnprintf(&big[0], big.size(), fmt, ap);
  big.resize(static_cast<size_t>(n));
  return __android_log_write(prio, tag, big.c_str());
}

extern "C" int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int r = __android_log_vprint(prio, tag, fmt, ap);
  va_end(ap);
  return r;
}
