// The draw validators: the current program, the element buffer and the vertex ranges that the
// enabled attributes can feed. All sizes are counted in 64 bits, so no sum or product wraps.
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate_result.h"

#include <algorithm>

#include "graphics/WebGLTextureFormat.h"

namespace {

using vantri::webgl::fail;
using vantri::webgl::kInvalidEnum;
using vantri::webgl::kInvalidOperation;
using vantri::webgl::kInvalidValue;

// Zero marks a type that cannot index. The caller must reject it before using the size as a
// divisor in its alignment test.
int64_t indexSize(GLenum type) {
  switch (type) {
    case GL_UNSIGNED_BYTE:
      return 1;
    case GL_UNSIGNED_SHORT:
      return 2;
    case GL_UNSIGNED_INT:
      return 4;
    default:
      return 0;
  }
}

// Elements that `instances` instances read from an attribute of `divisor` (0: none; the draw's
// vertices are counted apart).
inline int64_t instanceElements(int64_t instances, uint32_t divisor) {
  // Rounds up, because a partly used step still reads a whole element: 5 instances with divisor 2
  // read (5 + 1) / 2 = 3 elements. The divisor must not be 0 when instances is positive, so
  // callers handle per-vertex attributes first.
  return instances <= 0 ? 0 : (instances + divisor - 1) / divisor;
}

// Every enabled attribute has a buffer; false (with the message) when one has none.
bool enabledHaveBuffers(const std::vector<WebGLVertexAttribute>& attributes, std::string& message) {
  // Only the message is set here, and the caller supplies the error code. It is a separate pass so
  // that an element draw of count 0, which returns before the range checks, is still refused when
  // a buffer is missing.
  for (const WebGLVertexAttribute& a : attributes) {
    if (a.enabled != 0 && a.buffer == nullptr) {
      message = "no buffer is bound to enabled attribute";
      return false;
    }
  }
  return true;
}

// The enabled attributes hold what an element draw reads: the per-vertex ones `vertices`
// vertices (the largest index plus one), the per-instance ones the elements of `instances`
// instances.
int32_t validateElementRanges(const std::vector<WebGLVertexAttribute>& attributes, int64_t vertices, int64_t instances,
                              std::string& message) {
  for (const WebGLVertexAttribute& a : attributes) {
    // A disabled attribute takes a constant value rather than buffer data, so its buffer and
    // pointer do not matter.
    if (a.enabled == 0) continue;
    if (a.buffer == nullptr) return fail(message, kInvalidOperation, "no buffer is bound to enabled attribute");
    const int64_t needed = a.divisor == 0 ? vertices : instanceElements(instances, a.divisor);
    // The size and stride tests are not covered by the count. A bad pointer has a vertex count of
    // 0, which would pass whenever `needed` is also 0, as in a draw of no instances.
    if (_jsb_webgl_attrib_element_size(a.type, a.size) == 0 || a.stride < 0 ||
        _jsb_webgl_attrib_vertex_count(a) < needed) {
      return fail(message, kInvalidOperation, "attempt to access out of range vertices");
    }
  }
  return 0;
}

// Shared by the plain and instanced draws. Argument errors come first, then the program, then the
// attributes.
int32_t validateDrawArrays(WebGLNativeContext* context, GLint first, GLsizei count, GLsizei instances,
                           std::string& message) {
  if (first < 0) return fail(message, kInvalidValue, "first < 0");
  if (count < 0) return fail(message, kInvalidValue, "count < 0");
  if (context->getBindingState().currentProgram == nullptr) {
    return fail(message, kInvalidOperation, "no valid shader program in use");
  }
  // A negative instance count is clamped to 0 here, so per-instance attributes need no elements.
  // The instanced entry point reports the negative count itself once the other rules have passed.
  return _jsb_webgl_validate_attrib_ranges(context->getVertexArrayInUse()->attributes, first, count,
                                           std::max<GLsizei>(instances, 0), message);
}

int32_t validateDrawElements(WebGLNativeContext* context, GLsizei count, GLenum type, GLint offset, GLsizei instances,
                             std::string& message) {
  const int64_t size = indexSize(type);
  if (size == 0) return fail(message, kInvalidEnum, "invalid type");
  if (count < 0) return fail(message, kInvalidValue, "count < 0");
  if (offset < 0) return fail(message, kInvalidValue, "offset < 0");
  // The offset must be a multiple of the index size: offset 3 with GL_UNSIGNED_SHORT leaves
  // remainder 1 and is refused. The division relies on the type check above having excluded size
  // 0.
  if (offset % size != 0) return fail(message, kInvalidOperation, "range out of bounds for buffer");
  if (context->getBindingState().currentProgram == nullptr) {
    return fail(message, kInvalidOperation, "no valid shader program in use");
  }
  WebGLObjectRecord* array = context->getVertexArrayInUse();
  const WebGLObjectRecord* elements = array->elementArrayBuffer;
  if (elements == nullptr) return fail(message, kInvalidOperation, "no buffer");
  if (!enabledHaveBuffers(array->attributes, message)) return kInvalidOperation;
  // An empty draw reads no indices, so it succeeds here, but only after the program, the element
  // buffer and the attribute buffers have been checked.
  if (count == 0) return 0;
  const int64_t bytes = elements->byteSize;
  // Six GL_UNSIGNED_SHORT indices at offset 4 need 4 + 6 * 2 = 16 bytes, so a 16-byte buffer
  // passes and a 15-byte one fails. This runs before the indices are scanned for their maximum.
  if (bytes < offset || bytes < static_cast<int64_t>(offset) + static_cast<int64_t>(count) * size) {
    return fail(message, kInvalidOperation, "range out of bounds for buffer");
  }
  // GL reads the vertices the indices name: the largest index of the range (kept per range until
  // the buffer's bytes change) must be a vertex of every per-vertex attribute.
  WebGLElementIndices* indices = elements->elementIndices.get();
  // A missing index store gives -1, which joins any negative result of maxIndex in the refusal
  // below. Without a known largest index the vertex ranges cannot be checked.
  const int64_t top = indices != nullptr ? indices->maxIndex(type, static_cast<uint64_t>(offset), count) : -1;
  if (top < 0) return fail(message, kInvalidOperation, "attempt to access out of range vertices");
  // Indices count from 0, so a largest index of 9 requires 10 vertices.
  return validateElementRanges(array->attributes, top + 1, std::max<GLsizei>(instances, 0), message);
}

}  // namespace

// A result of 0 means the pointer is unusable, and callers must test for it before dividing by the
// size. Three GL_FLOAT components give 12 bytes.
int64_t _jsb_webgl_attrib_element_size(GLenum type, GLint size) {
  if (size < 1 || size > 4) return 0;
  switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
      return size;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
    case kGLHalfFloatOES:
      return 2 * size;
    case GL_FLOAT:
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FIXED:
      return 4 * size;
    case GL_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_2_10_10_10_REV:
      // The size is not multiplied by the component count here, and a packed type with fewer than
      // four components counts as unusable.
      return size == 4 ? 4 : 0;  // four components packed into one word
    default:
      return 0;
  }
}

int64_t _jsb_webgl_attrib_vertex_count(const WebGLVertexAttribute& attribute) {
  const int64_t element = _jsb_webgl_attrib_element_size(attribute.type, attribute.size);
  if (element == 0 || attribute.buffer == nullptr || attribute.stride < 0) return 0;
  const int64_t size = attribute.buffer->byteSize;
  const int64_t offset = attribute.offset;
  // An offset past the end leaves no bytes rather than a negative amount.
  const int64_t bytes = offset > size ? 0 : size - offset;
  if (bytes < element) return 0;
  // In GL a stride of 0 means tightly packed, so the element size becomes the step. This also
  // keeps the divisor below non-zero.
  const int64_t step = attribute.stride != 0 ? attribute.stride : element;
  // The last vertex needs only its own element, not a full stride. With 92 bytes, 12-byte elements
  // and stride 16, (92 - 12) / 16 + 1 = 6 vertices fit, though 92 / 16 alone would give 5.
  return (bytes - element) / step + 1;
}

int32_t _jsb_webgl_validate_attrib_ranges(const std::vector<WebGLVertexAttribute>& attributes, GLint first,
                                          GLsizei count, GLsizei instanceCount, std::string& message) {
  // The draw reads up to vertex first + count - 1, so first 10 and count 3 require 13 vertices,
  // including the ten skipped ones.
  const int64_t vertices = static_cast<int64_t>(first) + static_cast<int64_t>(count);
  for (const WebGLVertexAttribute& a : attributes) {
    if (a.enabled == 0) continue;
    if (a.buffer == nullptr) return fail(message, kInvalidOperation, "no buffer is bound to enabled attribute");
    const int64_t needed = a.divisor == 0 ? vertices : instanceElements(instanceCount, a.divisor);
    if (_jsb_webgl_attrib_element_size(a.type, a.size) == 0 || a.stride < 0 ||
        _jsb_webgl_attrib_vertex_count(a) < needed) {
      return fail(message, kInvalidOperation, "attempt to access out of range vertices");
    }
  }
  return 0;
}

int32_t _jsb_webgl_validate_draw_arrays(WebGLNativeContext* context, GLint first, GLsizei count, std::string& message) {
  // A plain draw counts as one instance, so an attribute with a non-zero divisor must hold exactly
  // one element at least, whatever the divisor.
  return validateDrawArrays(context, first, count, 1, message);
}

int32_t _jsb_webgl_validate_draw_elements(WebGLNativeContext* context, GLsizei count, GLenum type, GLint offset,
                                          std::string& message) {
  return validateDrawElements(context, count, type, offset, 1, message);
}

int32_t _jsb_webgl2_validate_draw_arrays_instanced(WebGLNativeContext* context, GLint first, GLsizei count,
                                                   GLsizei instanceCount, std::string& message) {
  // The draw's own rules run first, so a negative `first` is reported ahead of a negative instance
  // count.
  if (int32_t code = validateDrawArrays(context, first, count, instanceCount, message)) return code;
  if (instanceCount < 0) return fail(message, kInvalidValue, "primCount < 0");
  return 0;
}

int32_t _jsb_webgl2_validate_draw_elements_instanced(WebGLNativeContext* context, GLsizei count, GLenum type,
                                                     GLint offset, GLsizei instanceCount, std::string& message) {
  // An element draw of count 0 returns 0 from this call, so a negative instance count is still
  // caught by the test after it.
  if (int32_t code = validateDrawElements(context, count, type, offset, instanceCount, message)) return code;
  if (instanceCount < 0) return fail(message, kInvalidValue, "primCount < 0");
  return 0;
}
