// The texture formats that WebGL 1 gives for float and half-float images, turned into what
// OpenGL ES 3 accepts.
//   GLint internal = internalFormat; GLenum type = t;
//   webgl_texture_format_adapt_image(format, &internal, &type);   // before glTexImage2D
//   webgl_texture_format_adapt_sub_image(&type);                  // before glTexSubImage2D
#ifndef VANTRI_GRAPHICS_WEBGLTEXTUREFORMAT_H
#define VANTRI_GRAPHICS_WEBGLTEXTUREFORMAT_H

#include <GLES3/gl3.h>

constexpr GLenum kGLHalfFloatOES = 0x8D61;  // GL_HALF_FLOAT_OES

// FLOAT: RGBA -> RGBA32F, RGB -> RGB32F. HALF_FLOAT_OES: type HALF_FLOAT, and RGBA -> RGBA16F,
// RGB -> RGB16F, RED -> R16F, RG -> RG16F. Other formats keep their internal format.
inline void webgl_texture_format_adapt_image(GLenum format, GLint* internalFormat, GLenum* type) {
  if (*type == GL_FLOAT) {
    if (format == GL_RGBA)
      *internalFormat = GL_RGBA32F;
    else if (format == GL_RGB)
      *internalFormat = GL_RGB32F;
  } else if (*type == kGLHalfFloatOES) {
    *type = GL_HALF_FLOAT;
    if (format == GL_RGBA)
      *internalFormat = GL_RGBA16F;
    else if (format == GL_RGB)
      *internalFormat = GL_RGB16F;
    else if (format == GL_RED)
      *internalFormat = GL_R16F;
    else if (format == GL_RG)
      *internalFormat = GL_RG16F;
  }
}

inline void webgl_texture_format_adapt_sub_image(GLenum* type) {
  if (*type == kGLHalfFloatOES) *type = GL_HALF_FLOAT;
}

#endif  // VANTRI_GRAPHICS_WEBGLTEXTUREFORMAT_H
