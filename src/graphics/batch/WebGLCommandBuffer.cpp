// The command buffer's block: reserve, allocate, the reader's cursor and the hand-over.
#include "graphics/batch/WebGLCommandBuffer.h"

#include <cstdint>

#include "scripting/utils/rt_log.h"

const char kWebGLCommandBufferTag[] = "rt_web_gl_render_buffer";

void WebGLCommandBuffer::reserve(size_t n) {
  const size_t rounded = static_cast<size_t>(roundUp(n));
  if (_bytes.capacity() < rounded) {
    std::vector<uint8_t> block;
    block.reserve(rounded);
    // This cannot reallocate, as the old content is smaller than the new capacity. The cursor is
    // an offset, so it stays valid.
    block.assign(_bytes.begin(), _bytes.end());
    _bytes.swap(block);
  }
  _checkAlignment();
}

uint8_t* WebGLCommandBuffer::allocate(size_t n) {
  const uint64_t rounded = roundUp(n);
  const size_t used = _bytes.size();
  // Comparing with the remaining room avoids a sum that could overflow; capacity is never below
  // size.
  if (rounded > _bytes.capacity() - used) return nullptr;
  // Staying within capacity keeps pointers to earlier records valid.
  _bytes.resize(used + static_cast<size_t>(rounded));
  return _bytes.data() + used;
}

const uint8_t* WebGLCommandBuffer::next(size_t n) {
  const uint64_t at = static_cast<uint64_t>(_cursor) + roundUp(n);
  // With 16 bytes recorded, next(0) returns the first record, then next(12) reaches 16 and returns
  // null.
  if (at >= _bytes.size() || at > INT32_MAX) return nullptr;
  _cursor = static_cast<int32_t>(at);
  return _bytes.data() + at;
}

void WebGLCommandBuffer::swap(std::vector<uint8_t>& bytes) {
  _cursor = 0;
  _bytes.swap(bytes);
  _checkAlignment();
}

void WebGLCommandBuffer::_checkAlignment() const {
  if (reinterpret_cast<uintptr_t>(_bytes.data()) % 8 != 0) {
    rt_log(RT_LOG_ERROR, kWebGLCommandBufferTag, "address must be a multiple of word length");
  }
}
