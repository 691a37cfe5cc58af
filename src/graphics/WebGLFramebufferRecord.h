// What a framebuffer's record (kind 6) says of itself from the 18 attachment slots it keeps,
// without asking GL: the sample count and the completeness of the attached images.
//   GLenum status = WebGLFramebufferRecord::checkStatus(framebuffer);
//   if (status != GL_FRAMEBUFFER_COMPLETE || WebGLFramebufferRecord::getSamples(framebuffer) > 0) ...;
// Both read the sizes, formats and sample counts that the native context recorded in the
// attached records; a null framebuffer (the default one) is complete and single-sampled. They
// read only; the records stay the native context's. Script thread only.
#ifndef VANTRI_GRAPHICS_WEBGLFRAMEBUFFERRECORD_H
#define VANTRI_GRAPHICS_WEBGLFRAMEBUFFERRECORD_H

#include <GLES3/gl3.h>

#include <cstdint>

#include "graphics/WebGLObjectRecord.h"

struct WebGLFramebufferRecord {
  WebGLFramebufferRecord() = delete;

  // The first attached record (slot 0 to 17) decides: a renderbuffer's recorded sample count,
  // 0 for a texture; 0 with nothing attached.
  static int32_t getSamples(const WebGLObjectRecord* framebuffer);
  // FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT with nothing attached; else, slot by slot,
  // FRAMEBUFFER_INCOMPLETE_ATTACHMENT for an image of no size, FRAMEBUFFER_INCOMPLETE_MULTISAMPLE
  // for a sample count other than the first image's, FRAMEBUFFER_UNSUPPORTED for one image at two
  // colour slots below the colour-attachment limit; FRAMEBUFFER_COMPLETE otherwise.
  static GLenum checkStatus(const WebGLObjectRecord* framebuffer);
  // The slot of an attachment value: COLOR_ATTACHMENT0 + i (i below 16) is i, DEPTH_ATTACHMENT
  // 16, any other value 17.
  static int slotOf(GLenum attachment);
};

#endif  // VANTRI_GRAPHICS_WEBGLFRAMEBUFFERRECORD_H
