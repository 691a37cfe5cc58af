// The back-end's buffers and draws: buffer data, vertex attributes, framebuffers and
// renderbuffers, clears and draw calls, with the framebuffer tracking and draw counting that
// decide whether a frame is presented.
#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/WebGLEntryPoints.h"
#include "graphics/WebGL_OGLES.h"
#include "graphics/WebGL_OGLES_Internal.h"

using vantri::graphics::lowBit;

namespace {

// A byte offset into the bound buffer, as GL takes it.
inline const void* offsetPointer(uint32_t offset) {
  // Widened to pointer size first, so the cast to a pointer does not change the width of the
  // integer. The result is an offset in disguise and must not be dereferenced.
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
}

}  // namespace

// --- Buffers ---

void WebGL_OGLES::bindBuffer(GLenum target, WebGLObjectRecord* buffer, GLuint bufferName) {
  // RESOLVE defines b, the GL name chosen from the record and the explicit name; the binding calls
  // in this file all start this way. With neither given b is 0, which unbinds the target.
  RESOLVE(b, buffer, bufferName, Buffer, );
  glBindBuffer(target, b);
}

void WebGL_OGLES::bindBufferBase(GLenum target, GLuint index, WebGLObjectRecord* buffer,
                                 GLuint bufferName) {
  // For the indexed targets GL also sets the general binding point of the target, so a later
  // bufferData on the same target reaches this buffer.
  RESOLVE(b, buffer, bufferName, Buffer, );
  glBindBufferBase(target, index, b);
}

void WebGL_OGLES::bindBufferRange(GLenum target, GLuint index, WebGLObjectRecord* buffer,
                                  GLuint bufferName, uint32_t offset, uint32_t size) {
  RESOLVE(b, buffer, bufferName, Buffer, );
  glBindBufferRange(target, index, b, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size));
}

void WebGL_OGLES::bufferData(GLenum target, uint32_t size, const void* data, GLenum usage) {
  // Size 0 needs no zero fill and goes straight to GL with the null pointer.
  if (data == nullptr && size != 0) {
    // GL leaves a buffer made without data undefined; WebGL promises zeros.
    void* zeros = std::calloc(size, 1);
    glBufferData(target, static_cast<GLsizeiptr>(size), zeros, usage);
    // GL has copied the bytes by the time glBufferData returns, so the block can go at once.
    std::free(zeros);
    return;
  }
  glBufferData(target, static_cast<GLsizeiptr>(size), data, usage);
}

void WebGL_OGLES::bufferSubData(GLenum target, uint32_t offset, uint32_t size, const void* data) {
  glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
}

void WebGL_OGLES::copyBufferSubData(GLenum readTarget, GLenum writeTarget, int32_t readOffset,
                                    int32_t writeOffset, int32_t size) {
  glCopyBufferSubData(readTarget, writeTarget, readOffset, writeOffset, size);
}

GLint WebGL_OGLES::getBufferParameteriv(GLenum target, GLenum pname) {
  // GL writes nothing when the query fails; the 0 set here is then the answer and the error waits
  // for getError.
  GLint value = 0;
  glGetBufferParameteriv(target, pname, &value);
  return value;
}

// OpenGL ES 3 has no call that copies a buffer out, so the range is mapped for reading, copied and
// unmapped. Mapping waits for pending GL writes to the buffer, which can stall the thread. A range
// that GL refuses gives a null pointer; the destination then keeps its old contents.
void WebGL_OGLES::getBufferSubData(GLenum target, int32_t offset, int32_t length,
                                   void* destination) {
  void* mapped = glMapBufferRange(target, offset, length, GL_MAP_READ_BIT);
  if (mapped == nullptr) return;
  // The length is signed; the test keeps a negative value from turning into a huge size_t.
  if (length > 0) std::memcpy(destination, mapped, static_cast<size_t>(length));
  // A buffer left mapped could not be used for draws or further updates.
  glUnmapBuffer(target);
}

// --- Vertex attributes ---

void WebGL_OGLES::disableVertexAttribArray(GLuint index) { glDisableVertexAttribArray(index); }

void WebGL_OGLES::enableVertexAttribArray(GLuint index) { glEnableVertexAttribArray(index); }

void WebGL_OGLES::getVertexAttribfv(GLuint index, GLenum pname, GLfloat* values) {
  glGetVertexAttribfv(index, pname, values);
}

void WebGL_OGLES::getVertexAttribiv(GLuint index, GLenum pname, GLint* values) {
  glGetVertexAttribiv(index, pname, values);
}

// With a buffer bound at the time of vertexAttribPointer, the pointer that comes back is the byte
// offset given there, not an address.
void WebGL_OGLES::getVertexAttribPointerv(GLuint index, GLenum pname, void** pointer) {
  glGetVertexAttribPointerv(index, pname, pointer);
}

void WebGL_OGLES::vertexAttrib1fv(GLuint index, const GLfloat* values) {
  glVertexAttrib1fv(index, values);
}
void WebGL_OGLES::vertexAttrib2fv(GLuint index, const GLfloat* values) {
  glVertexAttrib2fv(index, values);
}
void WebGL_OGLES::vertexAttrib3fv(GLuint index, const GLfloat* values) {
  glVertexAttrib3fv(index, values);
}
void WebGL_OGLES::vertexAttrib4fv(GLuint index, const GLfloat* values) {
  glVertexAttrib4fv(index, values);
}

void WebGL_OGLES::vertexAttribDivisor(GLuint index, GLuint divisor) {
  // The pointer is null on a driver without instancing; calling it untested would crash.
  if (auto fn = webgl_entry_points().vertexAttribDivisor) fn(index, divisor);
}

void WebGL_OGLES::vertexAttribI4iv(GLuint index, const GLint* values) {
  glVertexAttribI4iv(index, values);
}
void WebGL_OGLES::vertexAttribI4uiv(GLuint index, const GLuint* values) {
  glVertexAttribI4uiv(index, values);
}

// Values stay integers all the way to the shader, which must declare an integer input. That is why
// there is no normalized flag, unlike in vertexAttribPointer.
void WebGL_OGLES::vertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride,
                                       uint32_t offset) {
  glVertexAttribIPointer(index, size, type, stride, offsetPointer(offset));
}

void WebGL_OGLES::vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                      GLsizei stride, uint32_t offset) {
  // lowBit reduces the byte to a proper GL boolean: 2 counts as false, 3 as true.
  glVertexAttribPointer(index, size, type, lowBit(normalized), stride, offsetPointer(offset));
}

// --- Framebuffers and renderbuffers ---

void WebGL_OGLES::bindFramebuffer(GLenum target, WebGLObjectRecord* framebuffer,
                                  GLuint framebufferName) {
  RESOLVE(f, framebuffer, framebufferName, Framebuffer, );
  // The default framebuffer may have a name other than 0, so a script that binds null must be sent
  // to it. This has to come before the tracking below: the draw counters compare names, and a
  // stored 0 would not match a default framebuffer with another name.
  if (f == 0) f = defaultFramebuffer_;
  // Draws go to the draw binding; a read binding alone changes nothing they count towards.
  if (target != GL_READ_FRAMEBUFFER) currentFramebuffer_ = f;
  glBindFramebuffer(target, f);
}

void WebGL_OGLES::bindRenderbuffer(GLenum target, WebGLObjectRecord* renderbuffer,
                                   GLuint renderbufferName) {
  RESOLVE(r, renderbuffer, renderbufferName, Renderbuffer, );
  glBindRenderbuffer(target, r);
}

void WebGL_OGLES::blitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0,
                                  GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask,
                                  GLenum filter) {
  glBlitFramebuffer(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
  // A colour blit onto the default framebuffer (a multisampled picture resolved onto the screen)
  // is drawing there.
  if ((mask & GL_COLOR_BUFFER_BIT) != 0 && currentFramebuffer_ == defaultFramebuffer_) ++defaultFramebufferDraws_;
}

GLenum WebGL_OGLES::checkFramebufferStatus(GLenum target) {
  return glCheckFramebufferStatus(target);
}

void WebGL_OGLES::framebufferRenderbuffer(GLenum target, GLenum attachment,
                                          GLenum renderbufferTarget,
                                          WebGLObjectRecord* renderbuffer,
                                          GLuint renderbufferName) {
  // A resolved name of 0 detaches whatever is attached at this point; it is not replaced as in
  // bindFramebuffer.
  RESOLVE(r, renderbuffer, renderbufferName, Renderbuffer, );
  glFramebufferRenderbuffer(target, attachment, renderbufferTarget, r);
}

void WebGL_OGLES::framebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget,
                                       WebGLObjectRecord* texture, GLuint textureName,
                                       GLint level) {
  RESOLVE(t, texture, textureName, Texture, );
  glFramebufferTexture2D(target, attachment, textureTarget, t, level);
}

void WebGL_OGLES::framebufferTextureLayer(GLenum target, GLenum attachment,
                                          WebGLObjectRecord* texture, GLuint textureName,
                                          GLint level, GLint layer) {
  // The layer picks one slice of an array or 3D texture, counted from 0, so no texture target is
  // passed along.
  RESOLVE(t, texture, textureName, Texture, );
  glFramebufferTextureLayer(target, attachment, t, level, layer);
}

void WebGL_OGLES::getFramebufferAttachmentParameteriv(GLenum target, GLenum attachment,
                                                      GLenum pname, GLint* values) {
  glGetFramebufferAttachmentParameteriv(target, attachment, pname, values);
}

void WebGL_OGLES::getRenderbufferParameteriv(GLenum target, GLenum pname, GLint* values) {
  glGetRenderbufferParameteriv(target, pname, values);
}

// Tells GL that the contents may be dropped, so a tile-based GPU need not store them. Nothing is
// drawn and no counter moves.
void WebGL_OGLES::invalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments) {
  glInvalidateFramebuffer(target, count, attachments);
}

void WebGL_OGLES::invalidateSubFramebuffer(GLenum target, GLsizei count, const GLenum* attachments,
                                           GLint x, GLint y, GLsizei width, GLsizei height) {
  glInvalidateSubFramebuffer(target, count, attachments, x, y, width, height);
}

void WebGL_OGLES::readBuffer(GLenum source) { glReadBuffer(source); }

// GL pads each row to the pack alignment, and the destination must have room for that; its size is
// not passed here, so the caller has to check it. While a pixel pack buffer is bound, GL takes the
// pointer as a byte offset into that buffer instead.
void WebGL_OGLES::readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                             GLenum type, void* destination) {
  glReadPixels(x, y, width, height, format, type, destination);
}

void WebGL_OGLES::renderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width,
                                      GLsizei height) {
  glRenderbufferStorage(target, internalFormat, width, height);
}

// All attachments of one framebuffer need the same sample count to be complete, and GL may
// allocate more samples than asked for.
void WebGL_OGLES::renderbufferStorageMultisample(GLenum target, GLsizei samples,
                                                 GLenum internalFormat, GLsizei width,
                                                 GLsizei height) {
  glRenderbufferStorageMultisample(target, samples, internalFormat, width, height);
}

// --- Clears and draws: what counts towards presenting the default framebuffer ---

void WebGL_OGLES::countDraw() {
  if (currentFramebuffer_ == defaultFramebuffer_) ++defaultFramebufferDraws_;
  ++drawCalls_;
}

// A colour clear of one draw buffer counts as clear(COLOR_BUFFER_BIT) does.
void WebGL_OGLES::countColorClear(GLenum buffer) {
  // clearBufferfv can also clear GL_DEPTH and clearBufferiv GL_STENCIL, hence the test of the
  // buffer. drawCalls_ stays as it is, since a clear is not a draw call.
  if (buffer == GL_COLOR && currentFramebuffer_ == defaultFramebuffer_) ++defaultFramebufferDraws_;
}

void WebGL_OGLES::clear(GLbitfield mask) {
  glClear(mask);
  // The mask must equal the colour bit: colour with depth, 0x4000 | 0x0100 = 0x4100, does not
  // count. blitFramebuffer differs, as it tests the bit alone. Loosening this test would change
  // which frames count as drawn.
  if (mask == GL_COLOR_BUFFER_BIT && currentFramebuffer_ == defaultFramebuffer_) {
    ++defaultFramebufferDraws_;
  }
}

// GL accepts only GL_DEPTH_STENCIL here, so no colour can be cleared and nothing is counted.
void WebGL_OGLES::clearBufferfi(GLenum buffer, GLint drawBuffer, GLfloat depth, GLint stencil) {
  glClearBufferfi(buffer, drawBuffer, depth, stencil);
}

void WebGL_OGLES::clearBufferfv(GLenum buffer, GLint drawBuffer, const GLfloat* values) {
  glClearBufferfv(buffer, drawBuffer, values);
  countColorClear(buffer);
}

void WebGL_OGLES::clearBufferiv(GLenum buffer, GLint drawBuffer, const GLint* values) {
  glClearBufferiv(buffer, drawBuffer, values);
  countColorClear(buffer);
}

void WebGL_OGLES::clearBufferuiv(GLenum buffer, GLint drawBuffer, const GLuint* values) {
  glClearBufferuiv(buffer, drawBuffer, values);
  countColorClear(buffer);
}

void WebGL_OGLES::drawArrays(GLenum mode, GLint first, GLsizei count) {
  glDrawArrays(mode, first, count);
  countDraw();
}

void WebGL_OGLES::drawArraysInstanced(GLenum mode, GLint first, GLsizei count,
                                      GLsizei instanceCount) {
  if (auto fn = webgl_entry_points().drawArraysInstanced) fn(mode, first, count, instanceCount);
  countDraw();
}

// Chooses the colour outputs that later draws write to; despite the name it draws nothing and is
// not counted.
void WebGL_OGLES::drawBuffers(GLsizei count, const GLenum* buffers) {
  glDrawBuffers(count, buffers);
}

// The offset is in bytes into the bound element array buffer, not in indices: starting at index 6
// of UNSIGNED_SHORT data takes offset 12.
void WebGL_OGLES::drawElements(GLenum mode, GLsizei count, GLenum type, uint32_t offset) {
  glDrawElements(mode, count, type, offsetPointer(offset));
  countDraw();
}

// start and end are the caller's promise that every index lies between them, both included. GL may
// rely on it, and an index outside the range gives undefined results.
void WebGL_OGLES::drawRangeElements(GLenum mode, GLuint start, GLuint end, GLsizei count,
                                    GLenum type, uint32_t offset) {
  glDrawRangeElements(mode, start, end, count, type, offsetPointer(offset));
  countDraw();
}

void WebGL_OGLES::drawElementsInstanced(GLenum mode, GLsizei count, GLenum type, uint32_t offset,
                                        GLsizei instanceCount) {
  // The element offset is converted as in drawElements; only the instance count is added.
  if (auto fn = webgl_entry_points().drawElementsInstanced) {
    fn(mode, count, type, offsetPointer(offset), instanceCount);
  }
  countDraw();
}

GLuint WebGL_OGLES::getDefaultFramebuffer() { return defaultFramebuffer_; }

uint32_t WebGL_OGLES::getDrawCalls() { return drawCalls_; }

// A running total, not a count per frame: a reader finds out about new drawing by comparing it
// with a value kept from before.
uint32_t WebGL_OGLES::getDefaultFramebufferDrawCalls() { return defaultFramebufferDraws_; }

bool WebGL_OGLES::getDefaultFramebufferSize(GLsizei* width, GLsizei* height) {
  EGLDisplay display = eglGetCurrentDisplay();
  // A context that is current without a surface yields EGL_NO_SURFACE here, which makes the method
  // return false.
  EGLSurface surface = eglGetCurrentSurface(EGL_READ);
  EGLint w = 0, h = 0;
  // Evaluation stops at the first failure, so EGL is asked only with a valid display and surface.
  // Both sizes go to locals first; the caller's width and height change together or not at all.
  if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE || !eglQuerySurface(display, surface, EGL_WIDTH, &w) ||
      !eglQuerySurface(display, surface, EGL_HEIGHT, &h)) {
    return false;
  }
  *width = w;
  *height = h;
  return true;
}
