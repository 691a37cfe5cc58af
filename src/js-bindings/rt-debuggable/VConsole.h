// VConsole: the console lines that wait for the host's debug view, in one buffer of 1 MiB.
//   VConsole vc;
//   vc.allocate();                                    // once; later calls do nothing
//   if (vc.record("log", "hello")) notifyHost();      // true: first line since the hand-over
//   std::vector<std::string> lines;
//   if (vc.takeLines(&lines)) ...                     // every line, in order; buffer emptied
// A line is "console.<method>('<message>')", the message as valid UTF-8 of at most 1024 bytes
// (see vconsole_clip_message). When a line might not fit, every waiting line is discarded
// first. record runs on the script thread, takeLines on a host thread: one mutex orders them.
// Owns its buffer and line tables; allocated once, reused after every hand-over: recording
// allocates nothing unless the line tables grow.
#ifndef VANTRI_JS_BINDINGS_RT_DEBUGGABLE_VCONSOLE_H
#define VANTRI_JS_BINDINGS_RT_DEBUGGABLE_VCONSOLE_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class VConsole {
 public:
  static constexpr int64_t kBufferSize = 1048576;
  static constexpr size_t kMessageLimit = 1024;
  static constexpr int32_t kInitialLineCapacity = 4096;

  VConsole() = default;
  virtual ~VConsole() = default;
  VConsole(const VConsole&) = delete;
  VConsole& operator=(const VConsole&) = delete;

  // Makes the buffer (zero-filled) and the line tables; only the first call does anything.
  void allocate();
  bool isAllocated() const { return _allocated.load(std::memory_order_acquire); }

  // Appends the line of `method` and `message` (nothing when not allocated). True when the
  // host is to be told now: the first line since the last hand-over.
  bool record(const char* method, const std::string& message);
  // Copies every waiting line out in order and empties the buffer (the host may be told
  // again). False, changing nothing, when no line waits.
  bool takeLines(std::vector<std::string>* out);

  // For tests and the debug view.
  uint32_t lineCount() const;
  int64_t used() const;
  int32_t lineCapacity() const;
  bool notified() const;

 private:
  void emptyLocked();

  std::atomic<bool> _allocated{false};
  mutable std::mutex _mutex;  // guards everything below
  bool _notified = false;
  int32_t _lineCapacity = kInitialLineCapacity;
  uint32_t _lineCount = 0;
  int64_t _used = 0;
  std::vector<char> _buffer;            // kBufferSize bytes once allocated
  std::vector<uint32_t> _lineStarts;    // offsets into _buffer, _lineCapacity entries
  std::vector<uint32_t> _lineLengths;   // _lineCapacity entries
};

// The message as a line holds it: invalid UTF-8 bytes each become U+FFFD, and the text is cut
// at the last whole character within 1024 bytes.
std::string vconsole_clip_message(const std::string& message);

#endif  // VANTRI_JS_BINDINGS_RT_DEBUGGABLE_VCONSOLE_H
