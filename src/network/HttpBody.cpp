/*
 * Manages one growable C-heap block with a used size and a capacity, where size never exceeds
 * capacity.
 */
#include "network/HttpBody.h"

#include <cstdlib>
#include <cstring>
#include <utility>

HttpBody::~HttpBody() {
  std::free(_bytes);
}

// The source is left empty, so its destructor frees null and not the moved block.
HttpBody::HttpBody(HttpBody&& other) noexcept
    : _bytes(std::exchange(other._bytes, nullptr)),
      _size(std::exchange(other._size, 0)),
      _capacity(std::exchange(other._capacity, 0)) {}

HttpBody& HttpBody::operator=(HttpBody&& other) noexcept {
  if (this != &other) {
    std::free(_bytes);
    _bytes = std::exchange(other._bytes, nullptr);
    _size = std::exchange(other._size, 0);
    _capacity = std::exchange(other._capacity, 0);
  }
  return *this;
}

bool HttpBody::reserve(size_t capacity) {
  if (capacity <= _capacity) return true;
  // realloc moves a large block by remapping its pages: the bytes written are not copied.
  void* grown = std::realloc(_bytes, capacity);
  if (grown == nullptr) return false;
  _bytes = static_cast<char*>(grown);
  _capacity = capacity;
  return true;
}

void HttpBody::resize(size_t n) {
  // Clamped to the room: resize(10) with capacity 8 gives size 8.
  _size = n <= _capacity ? n : _capacity;
}

bool HttpBody::assign(const char* bytes, size_t n) {
  // Reserving first means that a failure leaves the old bytes and size as they were.
  if (!reserve(n)) return false;
  if (n > 0) std::memcpy(_bytes, bytes, n);
  _size = n;
  return true;
}

void HttpBody::shrinkToFit() {
  if (_size == _capacity) return;
  // Size 0 goes through clear, since realloc to zero bytes isn't portable.
  if (_size == 0) {
    clear();
    return;
  }
  // If realloc fails, the old block and capacity stay valid.
  if (void* shrunk = std::realloc(_bytes, _size)) {  // in place, or by remapping
    _bytes = static_cast<char*>(shrunk);
    _capacity = _size;
  }
}

void HttpBody::clear() {
  std::free(_bytes);
  _bytes = nullptr;
  _size = 0;
  _capacity = 0;
}

char* HttpBody::release() {
  char* bytes = _bytes;
  _bytes = nullptr;
  _size = 0;
  _capacity = 0;
  return bytes;
}
