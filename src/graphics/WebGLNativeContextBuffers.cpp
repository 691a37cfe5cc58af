// Buffer contents: the sizes the validators read and the kept bytes of element-array buffers.
#include <cstdint>

#include "graphics/WebGLNativeContext.h"
#include "graphics/WebGL_Impl.h"

void WebGLNativeContext::bufferData(GLenum target, uint32_t size, const void* data, GLenum usage) {
  WebGLObjectRecord* buffer = getBoundBuffer(target);
  if (buffer != nullptr) {
    buffer->byteSize = size;
    buffer->usage = usage;
  }
  _impl->bufferData(target, size, data, usage);
  if (buffer != nullptr && buffer->elementIndices != nullptr) buffer->elementIndices->assign(data, size);
}

void WebGLNativeContext::bufferSubData(GLenum target, uint32_t offset, uint32_t size, const void* data) {
  _impl->bufferSubData(target, offset, size, data);
  WebGLObjectRecord* buffer = getBoundBuffer(target);
  if (buffer != nullptr && buffer->elementIndices != nullptr) buffer->elementIndices->write(offset, data, size);
}

void WebGLNativeContext::copyBufferSubData(GLenum readTarget, GLenum writeTarget, int32_t readOffset,
                                           int32_t writeOffset, int32_t size) {
  _impl->copyBufferSubData(readTarget, writeTarget, readOffset, writeOffset, size);
  WebGLObjectRecord* buffer = getBoundBuffer(writeTarget);
  if (buffer == nullptr || buffer->elementIndices == nullptr || readOffset < 0 || writeOffset < 0 || size <= 0) return;
  // The copied bytes as GL now holds them: the source may be a buffer whose bytes are not kept.
  if (uint8_t* to = buffer->elementIndices->span(static_cast<uint64_t>(writeOffset), static_cast<uint64_t>(size))) {
    _impl->getBufferSubData(writeTarget, writeOffset, size, to);
  }
}

void WebGLNativeContext::_keepElementIndices(WebGLObjectRecord* buffer) {
  if (buffer == nullptr || buffer->elementIndices != nullptr) return;
  buffer->elementIndices.reset(new WebGLElementIndices());
  buffer->elementIndices->assign(nullptr, buffer->byteSize);
  // Contents given while it was bound elsewhere (a copy target of WebGL 2) are read back once.
  if (buffer->byteSize != 0) {
    _impl->getBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<int32_t>(buffer->byteSize),
                            buffer->elementIndices->span(0, buffer->byteSize));
  }
}
