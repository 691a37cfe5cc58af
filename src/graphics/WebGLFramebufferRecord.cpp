// The sample count and completeness of a framebuffer from its attachment slots.
#include "graphics/WebGLFramebufferRecord.h"

#include "graphics/GLCapabilities.h"

namespace {

// Dereferences its argument, so both callers skip empty slots first.
int32_t samplesOf(const WebGLObjectRecord* attached) {
  return attached->kind == kWebGLObjectRenderbuffer ? attached->samples : 0;
}

}  // namespace

int32_t WebGLFramebufferRecord::getSamples(const WebGLObjectRecord* framebuffer) {
  if (framebuffer == nullptr) return 0;
  for (const WebGLObjectRecord* attached : framebuffer->attachments) {
    if (attached != nullptr) return samplesOf(attached);
  }
  return 0;
}

GLenum WebGLFramebufferRecord::checkStatus(const WebGLObjectRecord* framebuffer) {
  if (framebuffer == nullptr) return GL_FRAMEBUFFER_COMPLETE;
  const int colorLimit = gl_capabilities().maxColorAttachments;
  const WebGLObjectRecord* first = nullptr;
  for (int i = 0; i < WebGLObjectRecord::kAttachmentSlots; ++i) {
    const WebGLObjectRecord* attached = framebuffer->attachments[i];
    if (attached == nullptr) continue;
    if (first == nullptr) first = attached;
    // Size is tested before samples, so an image failing both reports INCOMPLETE_ATTACHMENT.
    if (attached->width == 0 || attached->height == 0) return GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
    // The first image is compared with itself and passes. A 4-sample renderbuffer in slot 0 with a
    // texture in slot 16 compares 0 with 4 and stops here.
    if (samplesOf(attached) != samplesOf(first)) return GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE;
    if (i < colorLimit) {
      // Looking only at later slots is enough, as earlier pairs were compared on earlier passes.
      // With a limit of 4, one image at slots 1 and 3 is refused, at 1 and 5 it is not; depth and
      // stencil may share an image.
      for (int j = i + 1; j < colorLimit && j < WebGLObjectRecord::kColorAttachments; ++j) {
        if (framebuffer->attachments[j] == attached) return GL_FRAMEBUFFER_UNSUPPORTED;
      }
    }
  }
  return first == nullptr ? GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT : GL_FRAMEBUFFER_COMPLETE;
}

int WebGLFramebufferRecord::slotOf(GLenum attachment) {
  // The upper bound is exclusive: GL_COLOR_ATTACHMENT0 + 16 falls through to the stencil slot.
  if (attachment >= GL_COLOR_ATTACHMENT0 && attachment < GL_COLOR_ATTACHMENT0 + WebGLObjectRecord::kColorAttachments) {
    return static_cast<int>(attachment - GL_COLOR_ATTACHMENT0);
  }
  return attachment == GL_DEPTH_ATTACHMENT ? WebGLObjectRecord::kDepthSlot : WebGLObjectRecord::kStencilSlot;
}
