#include "js-bindings/rt-debuggable/VConsole.h"

#include <cstring>

namespace {

// Length of the well-formed UTF-8 character at s[i] (1 to 4), or 0 when it is ill-formed.
size_t utf8CharLength(const std::string& s, size_t i) {
  const auto b = [&s](size_t k) { return static_cast<unsigned char>(s[k]); };
  const auto cont = [&](size_t k) { return k < s.size() && (b(k) & 0xC0) == 0x80; };
  unsigned char c = b(i);
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!cont(i + 1) || !cont(i + 2)) return 0;
    unsigned char c1 = b(i + 1);
    if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
    if (c == 0xED && c1 > 0x9F) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
    unsigned char c1 = b(i + 1);
    if (c == 0xF0 && c1 < 0x90) return 0;  // overlong
    if (c == 0xF4 && c1 > 0x8F) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Walks the message as it is kept: whole well-formed characters, U+FFFD for each ill-formed
// byte, up to 1024 bytes. Writes to `out` when given; returns the kept length.
size_t clipMessage(const std::string& message, char* out) {
  size_t length = 0;
  size_t i = 0;
  const size_t size = message.size();
  const char* data = message.data();
  while (i < size) {
    // A run of ASCII goes in one copy; it is found eight bytes at a time.
    size_t run = i;
    const size_t runEnd = i + (VConsole::kMessageLimit - length) < size ? i + (VConsole::kMessageLimit - length) : size;
    while (run + 8 <= runEnd) {
      uint64_t word;
      std::memcpy(&word, data + run, 8);
      if ((word & 0x8080808080808080ull) != 0) break;
      run += 8;
    }
    while (run < runEnd && static_cast<unsigned char>(data[run]) < 0x80) ++run;
    if (run > i) {
      if (out != nullptr) std::memcpy(out + length, data + i, run - i);
      length += run - i;
      i = run;
      continue;
    }
    size_t n = utf8CharLength(message, i);
    const char* piece = n > 0 ? message.data() + i : kReplacement;
    size_t pieceLength = n > 0 ? n : 3;
    if (length + pieceLength > VConsole::kMessageLimit) break;
    if (out != nullptr) std::memcpy(out + length, piece, pieceLength);
    length += pieceLength;
    i += n > 0 ? n : 1;
  }
  return length;
}

}  // namespace

std::string vconsole_clip_message(const std::string& message) {
  std::string out(clipMessage(message, nullptr), '\0');
  clipMessage(message, &out[0]);
  return out;
}

void VConsole::allocate() {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_allocated.load(std::memory_order_relaxed)) return;
  _buffer.assign(static_cast<size_t>(kBufferSize), 0);
  _lineStarts.assign(static_cast<size_t>(_lineCapacity), 0);
  _lineLengths.assign(static_cast<size_t>(_lineCapacity), 0);
  _allocated.store(true, std::memory_order_release);
}

bool VConsole::record(const char* method, const std::string& message) {
  if (!isAllocated()) return false;
  const size_t methodLength = std::strlen(method);
  // "console." + method + "('" + text + "')": the text is at most kMessageLimit bytes.
  const int64_t longest = 12 + static_cast<int64_t>(methodLength) + static_cast<int64_t>(kMessageLimit);
  std::lock_guard<std::mutex> lock(_mutex);
  size_t textLength;
  int64_t length;
  char* at;
  if (longest + 20 < kBufferSize - _used) {
    // Room for any text, so nothing is discarded whatever its length: the text is kept in one
    // pass straight into the buffer.
    at = _buffer.data() + _used;
    textLength = clipMessage(message, at + 10 + methodLength);
    length = 12 + static_cast<int64_t>(methodLength) + static_cast<int64_t>(textLength);
  } else {
    textLength = clipMessage(message, nullptr);
    // The line and its NUL; methods are at most 5 letters.
    const int64_t needed = static_cast<int64_t>(textLength) + 20;
    if (needed >= kBufferSize - _used) emptyLocked();
    length = 12 + static_cast<int64_t>(methodLength) + static_cast<int64_t>(textLength);
    if (length >= kBufferSize - _used) return false;  // a method name beyond any console method
    at = _buffer.data() + _used;
    clipMessage(message, at + 10 + methodLength);
  }
  std::memcpy(at, "console.", 8);
  std::memcpy(at + 8, method, methodLength);
  std::memcpy(at + 8 + methodLength, "('", 2);
  std::memcpy(at + 10 + methodLength + textLength, "')", 2);
  if (_lineCount == static_cast<uint32_t>(_lineCapacity)) {
    _lineCapacity *= 2;
    _lineStarts.resize(static_cast<size_t>(_lineCapacity));
    _lineLengths.resize(static_cast<size_t>(_lineCapacity));
  }
  _lineStarts[_lineCount] = static_cast<uint32_t>(_used);
  _lineLengths[_lineCount] = static_cast<uint32_t>(length);
  ++_lineCount;
  _used += length;
  if (_used < kBufferSize) _buffer[static_cast<size_t>(_used)] = 0;
  if (_notified) return false;
  _notified = true;
  return true;
}

bool VConsole::takeLines(std::vector<std::string>* out) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_lineCount == 0) return false;
  out->clear();
  out->reserve(_lineCount);
  for (uint32_t i = 0; i < _lineCount; ++i) {
    out->emplace_back(_buffer.data() + _lineStarts[i], _lineLengths[i]);
  }
  emptyLocked();
  _notified = false;
  return true;
}

void VConsole::emptyLocked() {
  _lineCount = 0;
  _used = 0;
  if (!_buffer.empty()) _buffer[0] = 0;
}

uint32_t VConsole::lineCount() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _lineCount;
}

int64_t VConsole::used() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _used;
}

int32_t VConsole::lineCapacity() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _lineCapacity;
}

bool VConsole::notified() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _notified;
}
