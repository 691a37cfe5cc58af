// Where GL reads the client pixels of a texture upload: the byte size of one pixel for a
// (format, type) pair and the layout that the unpack parameters give the rows and images.
//   WebGLUnpackParams p;  p.alignment = 4;                          // the pixel-store state
//   uint64_t pixel = webgl_client_pixel_bytes(GL_RGB, GL_UNSIGNED_BYTE);   // 3
//   WebGLUnpackLayout l;
//   if (!webgl_unpack_layout(p, width, height, 1, pixel, false, &l) || l.readBytes > length) refuse();
// Rows are padded to the alignment, as GL reads them; a row length, image height and the skips
// of OpenGL ES 3 move rows and the first pixel. Every size is computed in 64 bits with the
// products and sums checked. Pure functions.
#ifndef VANTRI_GRAPHICS_WEBGLUNPACKLAYOUT_H
#define VANTRI_GRAPHICS_WEBGLUNPACKLAYOUT_H

#include <GLES3/gl3.h>

#include <cstdint>

struct WebGLUnpackParams {
  int32_t alignment = 4;    // UNPACK_ALIGNMENT: 1, 2, 4 or 8
  int32_t rowLength = 0;    // UNPACK_ROW_LENGTH (0: the width)
  int32_t imageHeight = 0;  // UNPACK_IMAGE_HEIGHT (0: the height), three-dimensional uploads only
  int32_t skipPixels = 0;   // UNPACK_SKIP_PIXELS
  int32_t skipRows = 0;     // UNPACK_SKIP_ROWS
  int32_t skipImages = 0;   // UNPACK_SKIP_IMAGES, three-dimensional uploads only

  // True when GL reads rows of the upload's width from the first byte on (no row length and no
  // skips): only the alignment shapes the rows.
  bool plain() const {
    return rowLength == 0 && imageHeight == 0 && skipPixels == 0 && skipRows == 0 && skipImages == 0;
  }
};

struct WebGLUnpackLayout {
  uint64_t firstPixel = 0;   // bytes from the pointer to the first pixel GL reads
  uint64_t rowStride = 0;    // bytes from one row to the next
  uint64_t imageStride = 0;  // bytes from one image to the next (three-dimensional uploads)
  uint64_t rowBytes = 0;     // bytes of the pixels of one row
  uint64_t readBytes = 0;    // bytes from the pointer to the end of the last pixel read; 0 when none
};

// Bytes of one pixel of client memory for GL `format` and `type` (packed types count as one
// element); 0 for a pair OpenGL ES 3 does not define.
uint64_t webgl_client_pixel_bytes(GLenum format, GLenum type);

// The layout of a width x height (x depth) upload of `pixelBytes`-byte pixels. `threeD` applies
// the image height and image skips. False when a size is negative or does not fit 64 bits.
bool webgl_unpack_layout(const WebGLUnpackParams& params, int64_t width, int64_t height, int64_t depth,
                         uint64_t pixelBytes, bool threeD, WebGLUnpackLayout* out);

// `value` rounded up to a multiple of `alignment` (a power of two); false when it does not fit.
bool webgl_align_up(uint64_t value, uint64_t alignment, uint64_t* out);

#endif  // VANTRI_GRAPHICS_WEBGLUNPACKLAYOUT_H
