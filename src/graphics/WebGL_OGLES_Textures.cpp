// The back-end's textures: binding, image and storage uploads (floating-point and sRGB formats
// adapted to OpenGL ES 3), copies, parameters and pixel storage.
#include <GLES3/gl3.h>

#include "graphics/WebGLTextureFormat.h"
#include "graphics/WebGL_OGLES.h"
#include "graphics/WebGL_OGLES_Internal.h"

// --- Binding and parameters ---

void WebGL_OGLES::activeTexture(GLenum texture) { glActiveTexture(texture); }

void WebGL_OGLES::bindTexture(GLenum target, WebGLObjectRecord* texture, GLuint textureName) {
  // RESOLVE yields t from the record and textureName together, so the bind uses t and not
  // textureName directly. The first bind of a texture fixes its target; binding it to another one
  // later is GL_INVALID_OPERATION.
  RESOLVE(t, texture, textureName, Texture, );
  glBindTexture(target, t);
}

// Derives the smaller levels from the base level of the bound texture, so upload that first;
// levels already present above it are overwritten.
void WebGL_OGLES::generateMipmap(GLenum target) { glGenerateMipmap(target); }

void WebGL_OGLES::getTexParameterfv(GLenum target, GLenum pname, GLfloat* values) {
  glGetTexParameterfv(target, pname, values);
}

void WebGL_OGLES::getTexParameteriv(GLenum target, GLenum pname, GLint* values) {
  glGetTexParameteriv(target, pname, values);
}

// Changes how later uploads read their pixels. With GL_UNPACK_ALIGNMENT at its default of 4, a row
// of five RGB byte pixels (15 bytes) is read with a stride of 16.
void WebGL_OGLES::pixelStorei(GLenum pname, GLint value) { glPixelStorei(pname, value); }

void WebGL_OGLES::texParameterf(GLenum target, GLenum pname, GLfloat value) {
  glTexParameterf(target, pname, value);
}

void WebGL_OGLES::texParameteri(GLenum target, GLenum pname, GLint value) {
  glTexParameteri(target, pname, value);
}

// --- Uploads and storage ---

void WebGL_OGLES::texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const void* pixels, uint32_t) {
  // Must run before the upload, since it may rewrite all three values in place; they are by-value
  // parameters, so the caller's copies stay as they were. Core OpenGL ES 3 takes GL_FLOAT pixels
  // only with a sized internal format such as GL_RGBA32F, not with plain GL_RGBA. The unnamed last
  // argument is ignored: GL works out the byte count from the size, format, type and unpack state.
  webgl_texture_format_adapt_image(&format, &internalFormat, &type);
  glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void WebGL_OGLES::texImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLsizei height, GLsizei depth, GLint border, GLenum format,
                             GLenum type, const void* pixels, uint32_t) {
  // Unlike texImage2D, no adaptation is done: format, internalFormat and type must already be a
  // combination OpenGL ES 3 accepts.
  glTexImage3D(target, level, internalFormat, width, height, depth, border, format, type, pixels);
}

void WebGL_OGLES::texStorage2D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width,
                               GLsizei height) {
  // Allocates all levels at once and makes the texture immutable: a later texImage2D on it fails,
  // so fill it through texSubImage2D. internalFormat must be sized, and levels may not exceed the
  // full chain, which is 9 for 256 by 64.
  glTexStorage2D(target, levels, internalFormat, width, height);
}

void WebGL_OGLES::texStorage3D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width,
                               GLsizei height, GLsizei depth) {
  // For GL_TEXTURE_3D the depth halves with each level; for GL_TEXTURE_2D_ARRAY it is the layer
  // count and stays the same.
  glTexStorage3D(target, levels, internalFormat, width, height, depth);
}

void WebGL_OGLES::texSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                GLsizei width, GLsizei height, GLenum format, GLenum type,
                                const void* pixels, uint32_t) {
  // Only format and type are adapted, because the level's internal format was fixed when it was
  // created. The pair must still suit that format, so keep this step consistent with the one in
  // texImage2D.
  webgl_texture_format_adapt_sub_image(&format, &type);
  glTexSubImage2D(target, level, xOffset, yOffset, width, height, format, type, pixels);
}

void WebGL_OGLES::texSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                GLint zOffset, GLsizei width, GLsizei height, GLsizei depth,
                                GLenum format, GLenum type, const void* pixels, uint32_t) {
  // Format and type go through unadapted, matching texImage3D.
  glTexSubImage3D(target, level, xOffset, yOffset, zOffset, width, height, depth, format, type,
                  pixels);
}

void WebGL_OGLES::compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat,
                                       GLsizei width, GLsizei height, GLint border,
                                       GLsizei imageSize, const void* data) {
  // imageSize must be exactly what the format and size imply. GL_COMPRESSED_RGB8_ETC2 stores 4 by
  // 4 blocks of 8 bytes, so a 10 by 10 image has 3 by 3 blocks and needs 72 bytes.
  glCompressedTexImage2D(target, level, internalFormat, width, height, border, imageSize, data);
}

void WebGL_OGLES::compressedTexImage3D(GLenum target, GLint level, GLenum internalFormat,
                                       GLsizei width, GLsizei height, GLsizei depth, GLint border,
                                       GLsizei imageSize, const void* data) {
  // imageSize covers all the slices together, not just one.
  glCompressedTexImage3D(target, level, internalFormat, width, height, depth, border, imageSize,
                         data);
}

void WebGL_OGLES::compressedTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                          GLsizei width, GLsizei height, GLenum format,
                                          GLsizei imageSize, const void* data) {
  // For block formats such as ETC2 the offsets must be multiples of 4, and so must the size unless
  // the region reaches the level's edge.
  glCompressedTexSubImage2D(target, level, xOffset, yOffset, width, height, format, imageSize,
                            data);
}

void WebGL_OGLES::compressedTexSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                          GLint zOffset, GLsizei width, GLsizei height,
                                          GLsizei depth, GLenum format, GLsizei imageSize,
                                          const void* data) {
  glCompressedTexSubImage3D(target, level, xOffset, yOffset, zOffset, width, height, depth, format,
                            imageSize, data);
}

// --- Copies from the read framebuffer ---

void WebGL_OGLES::copyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x,
                                 GLint y, GLsizei width, GLsizei height, GLint border) {
  // Defines the level anew, replacing its size and format; x and y are the lower-left corner of
  // the source area.
  glCopyTexImage2D(target, level, internalFormat, x, y, width, height, border);
}

void WebGL_OGLES::copyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                    GLint x, GLint y, GLsizei width, GLsizei height) {
  // The offsets locate the destination and x, y the source. The level must already exist and
  // contain the region: 16 texels at xOffset 8 do not fit a width of 20.
  glCopyTexSubImage2D(target, level, xOffset, yOffset, x, y, width, height);
}

void WebGL_OGLES::copyTexSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset,
                                    GLint zOffset, GLint x, GLint y, GLsizei width,
                                    GLsizei height) {
  // Writes a single slice, chosen by zOffset, so filling several takes one call for each.
  glCopyTexSubImage3D(target, level, xOffset, yOffset, zOffset, x, y, width, height);
}
