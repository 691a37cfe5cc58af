// The bytes of recorded WebGL commands: a block written by the recording thread, handed to the
// replaying thread inside a message's byte payload, and read back there.
//   WebGLCommandBuffer buffer;
//   buffer.reserve(1 << 20);                         // one block of 1 MiB
//   uint8_t* record = buffer.allocate(12);           // 16 zeroed bytes, or null when full
//   message.data.swap(...) / buffer.swap(message.data);  // hand the bytes over, unchanged
//   for (const uint8_t* r = buffer.next(0); r; r = buffer.next(sizeOf(r))) { ... }
// Every record starts at an 8-byte boundary: allocate and next round their sizes up to 8. The
// buffer owns its block; swap exchanges it whole with a byte vector. One thread at a time.
#ifndef VANTRI_GRAPHICS_BATCH_WEBGLCOMMANDBUFFER_H
#define VANTRI_GRAPHICS_BATCH_WEBGLCOMMANDBUFFER_H

#include <cstddef>
#include <cstdint>
#include <vector>

extern const char kWebGLCommandBufferTag[];  // "rt_web_gl_render_buffer"

class WebGLCommandBuffer {
 public:
  WebGLCommandBuffer() = default;
  WebGLCommandBuffer(const WebGLCommandBuffer&) = delete;
  WebGLCommandBuffer& operator=(const WebGLCommandBuffer&) = delete;

  // `n` rounded up to a multiple of 8 (64-bit, so no size near 2^32 wraps).
  static uint64_t roundUp(uint64_t n) { return (n + 7) & ~uint64_t{7}; }

  // Makes the capacity at least roundUp(n): a smaller block is replaced by one of exactly that
  // many bytes, the content moved into it. Logs when the block's start is not 8-aligned.
  void reserve(size_t n);
  // Extends the content by roundUp(n) zero bytes and returns their start; null, with nothing
  // changed, when they do not fit the capacity (the block never grows here).
  uint8_t* allocate(size_t n);
  // The reader's step: advances the cursor by roundUp(n) and returns the record there, or null
  // (the cursor unchanged) when that is at or past the end of the content.
  const uint8_t* next(size_t n);
  // Exchanges the block with `bytes` and sets the cursor to 0; logs a misaligned new start.
  void swap(std::vector<uint8_t>& bytes);
  // True when the reader has passed everything; for the writer (cursor 0): nothing recorded.
  bool isDrained() const { return _bytes.size() == static_cast<size_t>(_cursor); }

  size_t size() const { return _bytes.size(); }
  size_t capacity() const { return _bytes.capacity(); }
  int32_t cursor() const { return _cursor; }
  const uint8_t* data() const { return _bytes.data(); }

 private:
  void _checkAlignment() const;

  std::vector<uint8_t> _bytes;
  int32_t _cursor = 0;
};

#endif  // VANTRI_GRAPHICS_BATCH_WEBGLCOMMANDBUFFER_H
