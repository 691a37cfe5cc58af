// A response body: its bytes in one block of the C heap. The platform writes into the block as
// the body arrives (it grows in place where it can: a large block is remapped, not copied), and
// a script engine can take the block over as an ArrayBuffer's memory without a copy (release()).
//   HttpBody body;
//   if (!body.reserve(1 << 20)) fail();          // room for 1 MiB; what is written is kept
//   memcpy(body.data() + body.size(), part, n);  body.resize(body.size() + n);  // n fits
//   char* block = body.release();                // the caller frees it with std::free
// Move-only; not thread-safe (the writer hands it on through a message).
#ifndef VANTRI_NETWORK_HTTP_BODY_H
#define VANTRI_NETWORK_HTTP_BODY_H

#include <cstddef>
#include <vector>

class HttpBody {
 public:
  HttpBody() = default;
  ~HttpBody();
  HttpBody(HttpBody&& other) noexcept;
  HttpBody& operator=(HttpBody&& other) noexcept;
  HttpBody(const HttpBody&) = delete;
  HttpBody& operator=(const HttpBody&) = delete;

  // Room for at least `capacity` bytes, the bytes so far kept; false (and nothing changed) when
  // the memory cannot be had.
  bool reserve(size_t capacity);
  // The first n bytes of the room; n at most capacity().
  void resize(size_t n);
  // A copy of n bytes; false (the body unchanged) without the memory.
  bool assign(const char* bytes, size_t n);
  // Gives back the room past size().
  void shrinkToFit();
  // Frees the block.
  void clear();
  // The block (null for an empty body that never had room), which the caller now owns and frees
  // with std::free; the body is left empty.
  char* release();

  char* data() { return _bytes; }
  const char* data() const { return _bytes; }
  size_t size() const { return _size; }
  size_t capacity() const { return _capacity; }
  bool empty() const { return _size == 0; }
  const char* begin() const { return _bytes; }
  const char* end() const { return _bytes + _size; }
  std::vector<char> toVector() const { return std::vector<char>(begin(), end()); }

 private:
  char* _bytes = nullptr;  // malloc'd
  size_t _size = 0;
  size_t _capacity = 0;
};

#endif  // VANTRI_NETWORK_HTTP_BODY_H
