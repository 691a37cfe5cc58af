// The texture formats that WebGL 1 gives for float, half-float and sRGB images, turned into what
// OpenGL ES 3 accepts.
//   GLint internal = internalFormat; GLenum type = t;
//   webgl_texture_format_adapt_image(&format, &internal, &type);   // before glTexImage2D
//   webgl_texture_format_adapt_sub_image(&format, &type);          // before glTexSubImage2D
#ifndef VANTRI_GRAPHICS_WEBGLTEXTUREFORMAT_H
#define VANTRI_GRAPHICS_WEBGLTEXTUREFORMAT_H

#include <GLES3/gl3.h>

constexpr GLenum kGLHalfFloatOES = 0x8D61;  // GL_HALF_FLOAT_OES
constexpr GLenum kGLSRGBEXT = 0x8C40;       // GL_SRGB_EXT, EXT_sRGB's unsized format
constexpr GLenum kGLSRGBAlphaEXT = 0x8C42;  // GL_SRGB_ALPHA_EXT

// EXT_sRGB's unsized formats as OpenGL ES 3 names them: the format RGB or RGBA (anything else is
// left as it is).
inline GLenum webgl_texture_format_adapt_srgb(GLenum format) {
  if (format == kGLSRGBEXT) return GL_RGB;
  if (format == kGLSRGBAlphaEXT) return GL_RGBA;
  return format;
}

// FLOAT: RGBA -> RGBA32F, RGB -> RGB32F. HALF_FLOAT_OES: type HALF_FLOAT, and RGBA -> RGBA16F,
// RGB -> RGB16F, RED -> R16F, RG -> RG16F. SRGB_EXT and SRGB_ALPHA_EXT: internal SRGB8 and
// SRGB8_ALPHA8, format RGB and RGBA. Other formats keep their internal format.
inline void webgl_texture_format_adapt_image(GLenum* format, GLint* internalFormat, GLenum* type) {
  if (*internalFormat == static_cast<GLint>(kGLSRGBEXT)) {
    *internalFormat = GL_SRGB8;
  } else if (*internalFormat == static_cast<GLint>(kGLSRGBAlphaEXT)) {
    *internalFormat = GL_SRGB8_ALPHA8;
  }
  *format = webgl_texture_format_adapt_srgb(*format);
  if (*type == GL_FLOAT) {
    if (*format == GL_RGBA)
      *internalFormat = GL_RGBA32F;
    else if (*format == GL_RGB)
      *internalFormat = GL_RGB32F;
  } else if (*type == kGLHalfFloatOES) {
    *type = GL_HALF_FLOAT;
    if (*format == GL_RGBA)
      *internalFormat = GL_RGBA16F;
    else if (*format == GL_RGB)
      *internalFormat = GL_RGB16F;
    else if (*format == GL_RED)
      *internalFormat = GL_R16F;
    else if (*format == GL_RG)
      *internalFormat = GL_RG16F;
  }
}

inline void webgl_texture_format_adapt_sub_image(GLenum* format, GLenum* type) {
  *format = webgl_texture_format_adapt_srgb(*format);
  if (*type == kGLHalfFloatOES) *type = GL_HALF_FLOAT;
}

// The format and type in which an upload writes texels into a level of `internalFormat` (as
// copyTexImage2D names it, or as the texture's last image call did), for writing zeros: the
// unsized colour formats take UNSIGNED_BYTE, the sized ones their own pair. False for a format
// that cannot be written this way (depth, stencil, compressed, unknown).
inline bool webgl_texture_format_zero_upload(GLenum internalFormat, GLenum* format, GLenum* type) {
  struct Pair {
    GLenum internalFormat, format, type;
  };
  static constexpr Pair kPairs[] = {
      {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
      {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE},
      {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
      {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE},
      {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE},
      {kGLSRGBEXT, GL_RGB, GL_UNSIGNED_BYTE},
      {kGLSRGBAlphaEXT, GL_RGBA, GL_UNSIGNED_BYTE},
      {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
      {GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
      {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
      {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
      {GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},
      {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
      {GL_RGB565, GL_RGB, GL_UNSIGNED_BYTE},
      {GL_RGBA4, GL_RGBA, GL_UNSIGNED_BYTE},
      {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_BYTE},
      {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
      {GL_R16F, GL_RED, GL_HALF_FLOAT},
      {GL_RG16F, GL_RG, GL_HALF_FLOAT},
      {GL_RGB16F, GL_RGB, GL_HALF_FLOAT},
      {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
      {GL_R11F_G11F_B10F, GL_RGB, GL_HALF_FLOAT},
      {GL_R32F, GL_RED, GL_FLOAT},
      {GL_RG32F, GL_RG, GL_FLOAT},
      {GL_RGB32F, GL_RGB, GL_FLOAT},
      {GL_RGBA32F, GL_RGBA, GL_FLOAT},
      {GL_R8I, GL_RED_INTEGER, GL_BYTE},
      {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE},
      {GL_R16I, GL_RED_INTEGER, GL_SHORT},
      {GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT},
      {GL_R32I, GL_RED_INTEGER, GL_INT},
      {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT},
      {GL_RG8I, GL_RG_INTEGER, GL_BYTE},
      {GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE},
      {GL_RG16I, GL_RG_INTEGER, GL_SHORT},
      {GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT},
      {GL_RG32I, GL_RG_INTEGER, GL_INT},
      {GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT},
      {GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE},
      {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE},
      {GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT},
      {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT},
      {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT},
      {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT},
      {GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV},
  };
  for (const Pair& p : kPairs) {
    if (p.internalFormat == internalFormat) {
      *format = p.format;
      *type = p.type;
      return true;
    }
  }
  return false;
}

#endif  // VANTRI_GRAPHICS_WEBGLTEXTUREFORMAT_H
