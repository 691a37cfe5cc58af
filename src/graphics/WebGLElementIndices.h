// The bytes of an element-array buffer, kept beside GL's copy so that an element draw can be
// checked against the vertices its indices reach, and the largest index of each range drawn.
//   WebGLElementIndices indices;
//   indices.assign(data, size);                              // bufferData (null data: zeros)
//   indices.write(offset, data, size);                       // bufferSubData, in range only
//   int64_t top = indices.maxIndex(GL_UNSIGNED_SHORT, 0, 6); // -1: no index in that range
//   indices.bounds(GL_UNSIGNED_SHORT, 0, 6, &low, &top);     // the smallest one too
// A range's answer is kept until the next change of the bytes. The buffer's record owns its
// indices. Game's script thread only.
#ifndef VANTRI_GRAPHICS_WEBGLELEMENTINDICES_H
#define VANTRI_GRAPHICS_WEBGLELEMENTINDICES_H

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class WebGLElementIndices {
 public:
  WebGLElementIndices() = default;
  WebGLElementIndices(const WebGLElementIndices&) = delete;
  WebGLElementIndices& operator=(const WebGLElementIndices&) = delete;

  // The buffer's new contents: `size` bytes of `data`, or zeros without data.
  void assign(const void* data, uint32_t size);
  // `size` bytes at `offset`; false, changing nothing, when they do not fit (GL refuses those).
  bool write(uint64_t offset, const void* data, uint64_t size);
  // Where `size` bytes at `offset` go, for a copy into the buffer; null when they do not fit.
  // The caller fills them at once.
  uint8_t* span(uint64_t offset, uint64_t size);
  uint64_t size() const { return _bytes.size(); }

  // The largest of `count` indices of `type` (UNSIGNED_BYTE, UNSIGNED_SHORT, UNSIGNED_INT)
  // from byte `offset`; -1 for no index (count 0), a type of no size or a range that leaves the
  // bytes.
  int64_t maxIndex(GLenum type, uint64_t offset, uint64_t count);
  // The same range's smallest index too (for a range drawn with start and end); false, with
  // both -1, where maxIndex answers -1.
  bool bounds(GLenum type, uint64_t offset, uint64_t count, int64_t* min, int64_t* max);

 private:
  struct Range {
    GLenum type;
    uint64_t offset;
    uint64_t count;
    int64_t min;
    int64_t max;
  };
  static constexpr size_t kCachedRanges = 16;

  void _changed() { _ranges.clear(); }

  std::vector<uint8_t> _bytes;
  std::vector<Range> _ranges;  // the latest answers, most recent last
};

#endif  // VANTRI_GRAPHICS_WEBGLELEMENTINDICES_H
