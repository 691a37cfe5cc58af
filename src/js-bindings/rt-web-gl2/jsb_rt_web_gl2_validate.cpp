// The WebGL 2 validators of bindings, buffer copies, single-buffer clears, draw, read and
// invalidated buffers, framebuffer attachments and renderbuffer storage.
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate.h"

#include "graphics/GLCapabilities.h"
#include "graphics/WebGLFramebufferRecord.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate_result.h"

using vantri::webgl::fail;
using vantri::webgl::kInvalidEnum;
using vantri::webgl::kInvalidOperation;
using vantri::webgl::kInvalidValue;

namespace {

// These enums serve more than one entry point: kColor, kDepth and kStencil select the buffer to
// clear, and they also name the default framebuffer's buffers when it is invalidated.
constexpr GLenum kNone = 0;
constexpr GLenum kBack = 0x0405;
constexpr GLenum kColor = 0x1800;
constexpr GLenum kDepth = 0x1801;
constexpr GLenum kStencil = 0x1802;

// True for a record that exists and has not been marked free. Callers use it before reading a
// record's sizes or accepting it as the bound object.
inline bool isLive(const WebGLObjectRecord* record) {
  return record != nullptr && record->kind != kWebGLObjectFree;
}

inline bool isBufferTarget(GLenum target) {
  return _jsb_webgl2_is_buffer_target(target);
}

// GL_FRAMEBUFFER is accepted next to the separate read and draw targets, so callers must already
// have chosen the record that matches the target.
bool isFramebufferTarget(GLenum target) {
  return target == GL_READ_FRAMEBUFFER || target == GL_DRAW_FRAMEBUFFER || target == GL_FRAMEBUFFER;
}

uint32_t colorAttachments() {
  return static_cast<uint32_t>(gl_capabilities().maxColorAttachments);
}

// COLOR_ATTACHMENT0 + i below the colour-attachment count.
bool isColorAttachment(GLenum value) {
  // With 8 colour attachments, GL_COLOR_ATTACHMENT0 + 7 passes and + 8 does not. The count comes
  // from the device, so the same enum can be valid on one and refused on another.
  return value >= GL_COLOR_ATTACHMENT0 && value - GL_COLOR_ATTACHMENT0 < colorAttachments();
}

bool isAttachmentPoint(GLenum value) {
  return isColorAttachment(value) || value == GL_DEPTH_ATTACHMENT || value == GL_STENCIL_ATTACHMENT ||
         value == GL_DEPTH_STENCIL_ATTACHMENT;
}

// Together with isUnsignedIntegerFormat this sorts attachments for clears and blits. A format in
// neither list, including the 0 used for an empty slot, counts as not integer.
bool isSignedIntegerFormat(uint32_t format) {
  switch (format) {
    case GL_R8I:
    case GL_R16I:
    case GL_R32I:
    case GL_RG8I:
    case GL_RG16I:
    case GL_RG32I:
    case GL_RGBA32I:
    case GL_RGB32I:
    case GL_RGBA16I:
    case GL_RGB16I:
    case GL_RGBA8I:
    case GL_RGB8I:
      return true;
    default:
      return false;
  }
}

bool isUnsignedIntegerFormat(uint32_t format) {
  switch (format) {
    case GL_R8UI:
    case GL_R16UI:
    case GL_R32UI:
    case GL_RG8UI:
    case GL_RG16UI:
    case GL_RG32UI:
    case GL_RGBA32UI:
    case GL_RGB32UI:
    case GL_RGBA16UI:
    case GL_RGB16UI:
    case GL_RGBA8UI:
    case GL_RGB8UI:
    // This packed format has no signed counterpart in the list above.
    case GL_RGB10_A2UI:
      return true;
    default:
      return false;
  }
}

// The result indexes a framebuffer's attachments array directly, so the value passed in should
// already be known to name an attachment.
inline int attachmentSlot(GLenum value) {
  return WebGLFramebufferRecord::slotOf(value);
}

// The component type of the values a clear call supplies, which has to agree with the format of
// the buffer being cleared.
enum class ClearKind { Float, Signed, Unsigned };

// The COLOR rules of the clear-buffer family.
int32_t validateClearColor(const WebGLObjectRecord* draw, GLint drawBuffer, uint64_t count, uint32_t srcOffset,
                           ClearKind kind, std::string& message) {
  // The range is tested before drawBuffer is added to GL_COLOR_ATTACHMENT0 below, so the sum
  // cannot name a slot outside the device's draw buffers.
  if (drawBuffer < 0 || drawBuffer >= gl_capabilities().maxDrawBuffers) {
    return fail(message, kInvalidValue, "invalid drawBuffer");
  }
  // A colour clear takes four values from srcOffset on. With 6 values, offset 2 leaves 4 and
  // passes, while offset 3 leaves 3 and fails. The first test protects the unsigned subtraction:
  // offset 7 would otherwise wrap to a huge remainder.
  if (srcOffset > count || count - srcOffset < 4) return fail(message, kInvalidValue, "invalid array size / srcOffset");
  // Null stands for the default framebuffer, which has no attachment records to compare, so the
  // format rules end here.
  if (draw == nullptr) return 0;
  const WebGLObjectRecord* attached = draw->attachments[attachmentSlot(GL_COLOR_ATTACHMENT0 + drawBuffer)];
  const uint32_t format = attached != nullptr ? attached->internalFormat : 0;
  switch (kind) {
    case ClearKind::Float:
      // A float clear accepts an empty slot, whereas the signed and unsigned cases below demand an
      // attachment of their own type.
      if (attached != nullptr && (isSignedIntegerFormat(format) || isUnsignedIntegerFormat(format))) {
        return fail(message, kInvalidOperation, "can only be called on float buffers");
      }
      return 0;
    case ClearKind::Signed:
      if (attached == nullptr || !isSignedIntegerFormat(format)) {
        return fail(message, kInvalidOperation, "can only be called on signed integer buffers");
      }
      return 0;
    case ClearKind::Unsigned:
      if (attached == nullptr || !isUnsignedIntegerFormat(format)) {
        return fail(message, kInvalidOperation, "can only be called on unsigned integer buffers");
      }
      return 0;
  }
  // Each ClearKind returns inside the switch; this line only gives the function a result for a
  // value outside the enum.
  return 0;
}

// The DEPTH (fv) and STENCIL (iv) rules: one value from the offset on, draw buffer 0.
int32_t validateClearSingle(GLint drawBuffer, uint64_t count, uint32_t srcOffset, std::string& message) {
  if (drawBuffer != 0) return fail(message, kInvalidValue, "invalid drawBuffer");
  // At least one value must remain at the offset, so an empty array is refused even with offset 0.
  if (srcOffset >= count) return fail(message, kInvalidValue, "invalid array size / srcOffset");
  return 0;
}

}  // namespace

// Keeps element array buffers apart from the others, using the target stored in the buffer's
// record, where 0 means none yet. With nullAllowed the object check is skipped, but a buffer that
// is given still has to pass the target rules.
int32_t _jsb_webgl2_validate_bind_buffer(GLenum target, const WebGLObjectRecord* buffer, bool nullAllowed,
                                         std::string& message) {
  if (!isBufferTarget(target)) return fail(message, kInvalidEnum, "invalid target");
  if (!nullAllowed) {
    // A non-zero code is a refusal whose text is already in message, so it is handed on unchanged.
    // The validators below chain their checks in the same way.
    if (int32_t code = _jsb_webgl_validate_object(buffer, message)) return code;
  }
  if (buffer == nullptr) return 0;
  const uint32_t bound = buffer->target;
  if (target == GL_ELEMENT_ARRAY_BUFFER && bound != 0 && bound != GL_ELEMENT_ARRAY_BUFFER) {
    return fail(message, kInvalidOperation,
                "buffers bound to non ELEMENT_ARRAY_BUFFER targets can not be bound to ELEMENT_ARRAY_BUFFER target");
  }
  // Either sign is enough to treat the buffer as an element array: its recorded target or the
  // presence of stored indices. Such a buffer may still go to the two copy targets, which makes
  // copying index data possible.
  const bool elementArray = bound == GL_ELEMENT_ARRAY_BUFFER || buffer->elementIndices != nullptr;
  if (elementArray && target != GL_ELEMENT_ARRAY_BUFFER && target != GL_COPY_READ_BUFFER &&
      target != GL_COPY_WRITE_BUFFER) {
    return fail(message, kInvalidOperation, "element array buffers can not be bound to a different target");
  }
  return 0;
}

// The full float extension admits whatever format the caller asks about, so callers must have
// narrowed it to float formats first. The half-float extension admits only the three 16-bit
// formats named here; with it alone, GL_R32F and GL_R11F_G11F_B10F are refused.
bool _jsb_webgl2_is_color_buffer_float_renderable(const WebGLExtensionHolder* holder, GLenum internalFormat) {
  if (_jsb_webgl_is_extension_enabled(holder, "EXT_color_buffer_float")) return true;
  const bool half = internalFormat == GL_R16F || internalFormat == GL_RG16F || internalFormat == GL_RGBA16F;
  return half && _jsb_webgl_is_extension_enabled(holder, "EXT_color_buffer_half_float");
}

// The target is checked first in either case; nullAllowed then ends the validation without looking
// at the framebuffer record.
int32_t _jsb_webgl2_validate_bind_framebuffer(GLenum target, const WebGLObjectRecord* framebuffer, bool nullAllowed,
                                              std::string& message) {
  if (!isFramebufferTarget(target)) return fail(message, kInvalidEnum, "invalid target");
  if (nullAllowed) return 0;
  return _jsb_webgl_validate_object(framebuffer, message);
}

// Checks both targets, then both records, then both ranges. The order matters because the range
// test reads byteSize from records that must be live by then.
int32_t _jsb_webgl2_validate_copy_buffer_sub_data(const WebGLObjectRecord* readBuffer,
                                                  const WebGLObjectRecord* writeBuffer, GLenum readTarget,
                                                  GLenum writeTarget, uint32_t readOffset, uint32_t writeOffset,
                                                  uint32_t size, std::string& message) {
  if (!isBufferTarget(readTarget)) return fail(message, kInvalidEnum, "invalid read target");
  if (!isBufferTarget(writeTarget)) return fail(message, kInvalidEnum, "invalid write target");
  if (!isLive(readBuffer) || !isLive(writeBuffer)) return fail(message, kInvalidOperation, "no buffer");
  // The sums are made in 64 bits. In 32 bits, offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10
  // and seem to fit. A range ending exactly at byteSize is accepted.
  const uint64_t readEnd = static_cast<uint64_t>(readOffset) + size;
  const uint64_t writeEnd = static_cast<uint64_t>(writeOffset) + size;
  if (readEnd > readBuffer->byteSize || writeEnd > writeBuffer->byteSize) {
    return fail(message, kInvalidValue, "buffer overflow");
  }
  return 0;
}

// The combined clear takes its depth and stencil values directly rather than from an array, so
// unlike its siblings it has no count or offset to check.
int32_t _jsb_webgl2_validate_clear_bufferfi(GLenum buffer, GLint drawBuffer, std::string& message) {
  if (buffer != GL_DEPTH_STENCIL) return fail(message, kInvalidValue, "buffer is not DEPTH_STENCIL");
  if (drawBuffer != 0) return fail(message, kInvalidValue, "invalid drawBuffer");
  return 0;
}

// Float clears reach colour and depth. Stencil holds integers and is therefore refused here, but
// accepted by the signed variant.
int32_t _jsb_webgl2_validate_clear_bufferfv(const WebGLObjectRecord* draw, GLenum buffer, GLint drawBuffer,
                                            uint64_t count, uint32_t srcOffset, std::string& message) {
  if (buffer == kColor) return validateClearColor(draw, drawBuffer, count, srcOffset, ClearKind::Float, message);
  if (buffer == kDepth) return validateClearSingle(drawBuffer, count, srcOffset, message);
  return fail(message, kInvalidEnum, "invalid buffer");
}

// The counterpart of the float variant: signed clears reach colour and stencil, and depth is
// refused as an invalid buffer.
int32_t _jsb_webgl2_validate_clear_bufferiv(const WebGLObjectRecord* draw, GLenum buffer, GLint drawBuffer,
                                            uint64_t count, uint32_t srcOffset, std::string& message) {
  if (buffer == kColor) return validateClearColor(draw, drawBuffer, count, srcOffset, ClearKind::Signed, message);
  if (buffer == kStencil) return validateClearSingle(drawBuffer, count, srcOffset, message);
  return fail(message, kInvalidEnum, "invalid buffer");
}

// Unsigned clears exist for colour only, so the single-value rules are never used here.
int32_t _jsb_webgl2_validate_clear_bufferuiv(const WebGLObjectRecord* draw, GLenum buffer, GLint drawBuffer,
                                             uint64_t count, uint32_t srcOffset, std::string& message) {
  if (buffer != kColor) return fail(message, kInvalidEnum, "invalid buffer");
  return validateClearColor(draw, drawBuffer, count, srcOffset, ClearKind::Unsigned, message);
}

// Two separate rule sets, chosen by whether a framebuffer object is bound for drawing. With one,
// each entry must be NONE or a colour attachment, and an empty list passes. Without one, the list
// must hold exactly one entry, BACK or NONE.
int32_t _jsb_webgl2_validate_draw_buffers(const WebGLObjectRecord* draw, uint32_t count, const GLenum* buffers,
                                          std::string& message) {
  if (draw != nullptr) {
    if (count > static_cast<uint32_t>(gl_capabilities().maxDrawBuffers)) {
      return fail(message, kInvalidValue, "more than max draw buffers");
    }
    for (uint32_t i = 0; i < count; ++i) {
      if (buffers[i] != kNone && !isColorAttachment(buffers[i])) return fail(message, kInvalidEnum, "invalid buffer");
    }
    return 0;
  }
  // The count is settled before buffers[0] is read, so an empty list is refused without touching
  // the array.
  if (count != 1) return fail(message, kInvalidOperation, "the number of buffers is not 1");
  if (buffers[0] != kNone && buffers[0] != kBack) return fail(message, kInvalidOperation, "BACK or NONE");
  return 0;
}

// The renderbuffer is checked before the attachment and renderbufferTarget, so a bad object
// decides the error code when several arguments are wrong. With nullAllowed only the enum
// arguments are judged.
int32_t _jsb_webgl2_validate_framebuffer_renderbuffer(GLenum target, const WebGLObjectRecord* renderbuffer,
                                                      bool nullAllowed, GLenum attachment, GLenum renderbufferTarget,
                                                      std::string& message) {
  if (!isFramebufferTarget(target)) return fail(message, kInvalidEnum, "invalid target");
  if (!nullAllowed) {
    if (int32_t code = _jsb_webgl_validate_object(renderbuffer, message)) return code;
  }
  if (!isAttachmentPoint(attachment)) return fail(message, kInvalidEnum, "invalid attachment");
  if (renderbufferTarget != GL_RENDERBUFFER) return fail(message, kInvalidEnum, "invalid renderbuffertarget");
  return 0;
}

// Target and attachment are checked even when nullAllowed is set, as detaching still has to name a
// valid point; the texture, its target and the level are then not looked at.
int32_t _jsb_webgl2_validate_framebuffer_texture2d(GLenum target, const WebGLObjectRecord* texture, bool nullAllowed,
                                                   GLenum attachment, GLenum textureTarget, GLint level,
                                                   std::string& message) {
  if (!isFramebufferTarget(target)) return fail(message, kInvalidEnum, "invalid target");
  if (!isAttachmentPoint(attachment)) return fail(message, kInvalidEnum, "invalid attachment");
  if (nullAllowed) return 0;
  if (int32_t code = _jsb_webgl_validate_object(texture, message)) return code;
  if (int32_t code = _jsb_webgl_validate_tex_target(texture, textureTarget, message)) return code;
  // The level limit follows from the texture's own target. For a cube map that is
  // GL_TEXTURE_CUBE_MAP rather than the face, and both lead to the same limit.
  return _jsb_webgl_validate_level(texture->target, level, message);
}

int32_t _jsb_webgl2_validate_framebuffer_texture_layer(GLenum target, const WebGLObjectRecord* texture,
                                                       bool nullAllowed, GLenum attachment, GLint level, GLint layer,
                                                       std::string& message) {
  if (!isFramebufferTarget(target)) return fail(message, kInvalidEnum, "invalid target");
  if (!isAttachmentPoint(attachment)) return fail(message, kInvalidEnum, "invalid attachment");
  if (nullAllowed) return 0;
  if (int32_t code = _jsb_webgl_validate_object(texture, message)) return code;
  // The object check above has to come first, since texture->target is read here. The level is
  // judged before the kind of texture, so a 2D texture with a negative level yields kInvalidValue,
  // not kInvalidOperation.
  if (int32_t code = _jsb_webgl_validate_level(texture->target, level, message)) return code;
  if (layer < 0) return fail(message, kInvalidValue, "layer out of range");
  if (texture->target != GL_TEXTURE_3D && texture->target != GL_TEXTURE_2D_ARRAY) {
    return fail(message, kInvalidOperation, "texture is neither TEXTURE_3D nor TEXTURE_2D_ARRAY");
  }
  return 0;
}

// One invalid entry refuses the whole list, while an empty list passes.
int32_t _jsb_webgl2_validate_invalidate_framebuffer(const WebGLObjectRecord* framebuffer, GLenum target, uint32_t count,
                                                    const GLenum* attachments, std::string& message) {
  if (!isFramebufferTarget(target)) return fail(message, kInvalidEnum, "invalid target");
  for (uint32_t i = 0; i < count; ++i) {
    const GLenum a = attachments[i];
    // The default framebuffer's buffers go by the plain names COLOR, DEPTH and STENCIL, those of a
    // framebuffer object by attachment points. Neither naming is accepted for the other.
    const bool valid = framebuffer == nullptr ? (a == kColor || a == kDepth || a == kStencil) : isAttachmentPoint(a);
    if (!valid) return fail(message, kInvalidEnum, "invalid attachment");
  }
  return 0;
}

// First rejects enums that are never a read buffer, then those that do not suit the binding: BACK
// belongs to the default framebuffer, colour attachments to a framebuffer object. NONE passes for
// both.
int32_t _jsb_webgl2_validate_read_buffer(GLenum source, const WebGLObjectRecord* read, std::string& message) {
  if (source != kNone && source != kBack && !isColorAttachment(source)) {
    return fail(message, kInvalidEnum, "invalid read buffer");
  }
  if (read != nullptr && source == kBack) return fail(message, kInvalidEnum, "invalid read buffer");
  if (read == nullptr && isColorAttachment(source)) return fail(message, kInvalidEnum, "invalid read buffer");
  return 0;
}

// Validates storage requests both with and without multisampling; samples is 0 for the latter.
// internalFormat is passed by reference because one accepted value is rewritten for the GL call,
// so the caller has to use the variable as it stands afterwards.
int32_t _jsb_webgl2_validate_renderbuffer_storage(int32_t maxSamples, int32_t maxRenderbufferSize, GLenum target,
                                                  const WebGLObjectRecord* renderbuffer, GLsizei samples,
                                                  GLenum& internalFormat, GLsizei width, GLsizei height,
                                                  const WebGLExtensionHolder* holder, std::string& message) {
  if (target != GL_RENDERBUFFER) return fail(message, kInvalidEnum, "invalid target");
  // The unsized depth-stencil format is allowed only without multisampling. This must be tested
  // before the switch, which would otherwise replace it with a sized format and accept it.
  if (samples >= 1 && internalFormat == GL_DEPTH_STENCIL) return fail(message, kInvalidEnum, "invalid internalFormat");
  if (!isLive(renderbuffer)) return fail(message, kInvalidOperation, "no bound renderbuffer");
  // The limit itself is a valid size: with a maximum of 4096, 4096 passes and 4097 fails.
  if (width < 0 || height < 0 || width > maxRenderbufferSize || height > maxRenderbufferSize) {
    return fail(message, kInvalidValue, "invalid width or height");
  }
  if (samples < 0 || samples > maxSamples) return fail(message, kInvalidValue, "invalid sample");
  switch (internalFormat) {
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT24:
    case GL_R8:
    case GL_RG8:
    case GL_RGB8:
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGBA8:
    case GL_RGB10_A2:
    case GL_DEPTH24_STENCIL8:
    case GL_SRGB8_ALPHA8:
    case GL_DEPTH_COMPONENT32F:
    case GL_DEPTH32F_STENCIL8:
    case GL_STENCIL_INDEX8:
    case GL_RGB565:
      return 0;
    case GL_DEPTH_STENCIL:
      // OpenGL ES wants a sized format for renderbuffer storage, so the unsized WebGL name is
      // replaced in the caller's variable. No other path changes it.
      internalFormat = GL_DEPTH24_STENCIL8;
      return 0;
    case GL_R16F:
    case GL_R32F:
    case GL_RG16F:
    case GL_RG32F:
    case GL_RGBA32F:
    case GL_RGBA16F:
    case GL_R11F_G11F_B10F:
      // Float formats can be rendered to only through an extension. The half-float one is enough
      // for R16F, RG16F and RGBA16F.
      if (_jsb_webgl2_is_color_buffer_float_renderable(holder, internalFormat)) return 0;
      return fail(message, kInvalidEnum, "EXT_color_buffer_float not enabled");
    default:
      break;
  }
  // The one- and two-channel integer formats have consecutive enums from GL_R8I to GL_RG32UI, so a
  // range covers them, and the four-channel ones are listed singly. Three-channel integer formats
  // such as GL_RGB8I match neither and are refused.
  const bool integer = (internalFormat >= GL_R8I && internalFormat <= GL_RG32UI) || internalFormat == GL_RGBA32UI ||
                       internalFormat == GL_RGBA16UI || internalFormat == GL_RGBA8UI || internalFormat == GL_RGBA32I ||
                       internalFormat == GL_RGBA16I || internalFormat == GL_RGBA8I || internalFormat == GL_RGB10_A2UI;
  if (!integer) return fail(message, kInvalidEnum, "invalid internalFormat");
  // Integer formats may not be multisampled. The test comes after the format check, so an unknown
  // format gives kInvalidEnum whatever the sample count.
  if (samples >= 1) return fail(message, kInvalidOperation, "for integer formats, sample > 0");
  return 0;
}

// Goes from the plain arguments to framebuffer completeness, then to formats and sample counts.
// The first failure decides the code, so an incomplete framebuffer is reported before any format
// mismatch.
int32_t _jsb_webgl2_validate_blit_framebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0,
                                              GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter,
                                              const WebGLObjectRecord* read, const WebGLObjectRecord* draw,
                                              std::string& message) {
  constexpr GLbitfield kDepthStencilBits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  // Any bit left after removing the three known ones is an error. A mask of 0 passes.
  if ((mask & ~(GL_COLOR_BUFFER_BIT | kDepthStencilBits)) != 0) {
    return fail(message, kInvalidValue, "invalid bit set in mask");
  }
  if (filter != GL_NEAREST && filter != GL_LINEAR) return fail(message, kInvalidEnum, "invalid filter");
  // Depth and stencil values cannot be interpolated. One of their bits is enough to rule out
  // LINEAR, even when colour is copied in the same call.
  if ((mask & kDepthStencilBits) != 0 && filter != GL_NEAREST) {
    return fail(message, kInvalidOperation, "invalid filter for depth/stencil");
  }
  if (WebGLFramebufferRecord::checkStatus(draw) != GL_FRAMEBUFFER_COMPLETE) {
    return fail(message, kInvalidOperation, "draw framebuffer incomplete");
  }
  if (WebGLFramebufferRecord::checkStatus(read) != GL_FRAMEBUFFER_COMPLETE) {
    return fail(message, kInvalidOperation, "read framebuffer incomplete");
  }
  // Yields 0 when there is no framebuffer or the slot is empty. Two empty slots therefore count as
  // equal, while an empty slot against a filled one with a recorded format counts as different.
  auto formatAt = [](const WebGLObjectRecord* framebuffer, int slot) -> uint32_t {
    const WebGLObjectRecord* attached = framebuffer != nullptr ? framebuffer->attachments[slot] : nullptr;
    return attached != nullptr ? attached->internalFormat : 0;
  };
  // Each aspect is compared only if its bit is in the mask, so differing stencil formats do not
  // stop a depth-only blit.
  if (((mask & GL_DEPTH_BUFFER_BIT) != 0 &&
       formatAt(read, WebGLObjectRecord::kDepthSlot) != formatAt(draw, WebGLObjectRecord::kDepthSlot)) ||
      ((mask & GL_STENCIL_BUFFER_BIT) != 0 &&
       formatAt(read, WebGLObjectRecord::kStencilSlot) != formatAt(draw, WebGLObjectRecord::kStencilSlot))) {
    return fail(message, kInvalidOperation, "src and dst formats differ for depth/stencil");
  }
  // Integer colours cannot be filtered linearly. Depth and stencil bits were already excluded for
  // LINEAR above, so only the colour attachment chosen as read buffer matters, and with NONE there
  // is nothing to test.
  if (filter == GL_LINEAR && read != nullptr && read->readBufferValue != kNone) {
    const WebGLObjectRecord* source = read->attachments[attachmentSlot(read->readBufferValue)];
    if (source != nullptr &&
        (isSignedIntegerFormat(source->internalFormat) || isUnsignedIntegerFormat(source->internalFormat))) {
      return fail(message, kInvalidOperation, "invalid filter for integer format");
    }
  }
  if (WebGLFramebufferRecord::getSamples(draw) >= 1) {
    return fail(message, kInvalidOperation, "destination framebuffer is multisampled");
  }
  // Resolving a multisampled source allows neither scaling, moving nor flipping, so all four
  // coordinates must agree. Source 0, 0, 64, 64 to destination 0, 64, 64, 0 is refused, although
  // both cover the same area.
  if (WebGLFramebufferRecord::getSamples(read) >= 1 &&
      (srcX0 != dstX0 || srcY0 != dstY0 || srcX1 != dstX1 || srcY1 != dstY1)) {
    return fail(message, kInvalidOperation, "src framebuffer is multisampled, but src/dst regions are different");
  }
  return 0;
}

// Settles the attachment first and pname second, with separate rules for the default framebuffer.
// For a framebuffer object, the object found in the slot then limits which parameters may be
// queried.
int32_t _jsb_webgl2_validate_get_framebuffer_attachment_parameter(const WebGLObjectRecord* framebuffer, GLenum target,
                                                                  GLenum attachment, GLenum pname,
                                                                  std::string& message) {
  if (!isFramebufferTarget(target)) return fail(message, kInvalidEnum, "invalid target");
  if (framebuffer == nullptr) {
    // An unsuitable attachment is an operation error on the default framebuffer, but an enum error
    // on a framebuffer object further down.
    if (attachment != kBack && attachment != kDepth && attachment != kStencil) {
      return fail(message, kInvalidOperation, "invalid attachment");
    }
    // The colour encoding, component type and six size parameters have consecutive enums, so one
    // range covers them; the object type lies outside it. The object name is refused, since no GL
    // object stands behind the default framebuffer.
    const bool known = (pname >= GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING &&
                        pname <= GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) ||
                       pname == GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE;
    return known ? 0 : fail(message, kInvalidEnum, "invalid parameter name");
  }
  const WebGLObjectRecord* attached = nullptr;
  if (attachment == GL_DEPTH_STENCIL_ATTACHMENT) {
    attached = framebuffer->attachments[WebGLObjectRecord::kStencilSlot];
    // A combined query makes sense only if both slots hold the same object. Two empty slots also
    // agree and go on to the test for missing attachments.
    if (framebuffer->attachments[WebGLObjectRecord::kDepthSlot] != attached) {
      return fail(message, kInvalidOperation, "invalid attachment");
    }
  } else if (attachment == GL_DEPTH_ATTACHMENT || attachment == GL_STENCIL_ATTACHMENT || isColorAttachment(attachment)) {
    attached = framebuffer->attachments[attachmentSlot(attachment)];
  } else {
    return fail(message, kInvalidEnum, "invalid attachment");
  }
  // With nothing attached, only the object's type and name can be asked for; any other pname is an
  // operation error, even one the switch below does not know.
  if (attached == nullptr && pname != GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE &&
      pname != GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME) {
    return fail(message, kInvalidOperation, "invalid parameter name");
  }
  switch (pname) {
    case GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE:
    case GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME:
    case GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE:
    case GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE:
    case GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE:
    case GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE:
    case GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE:
    case GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE:
    case GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING:
      return 0;
    case GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE:
      // Depth and stencil have different component types, so a combined query has no single
      // answer.
      if (attachment == GL_DEPTH_STENCIL_ATTACHMENT) {
        return fail(message, kInvalidOperation, "COMPONENT_TYPE can't be queried for DEPTH_STENCIL_ATTACHMENT");
      }
      return 0;
    case GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL:
    case GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE:
    case GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LAYER:
      // Level, cube face and layer describe a texture image, so a renderbuffer attachment is
      // refused.
      if (attached == nullptr || attached->kind != kWebGLObjectTexture) {
        return fail(message, kInvalidEnum, "invalid parameter name");
      }
      return 0;
    default:
      return fail(message, kInvalidEnum, "invalid parameter name");
  }
}

// Builds on the WebGL 1 validator and lifts its refusal for the sample count, a parameter that
// WebGL 2 adds. Refusals with any other code still stand.
int32_t _jsb_webgl2_validate_get_renderbuffer_parameter(const WebGLObjectRecord* renderbuffer, GLenum target,
                                                        GLenum pname, std::string& message) {
  const int32_t code = _jsb_webgl_validate_get_renderbuffer_parameter(renderbuffer, target, pname, message);
  if (pname == GL_RENDERBUFFER_SAMPLES && code == kInvalidEnum) {
    // The first validator may have written its refusal text already, so it is removed to keep an
    // accepted query from leaving an error message behind.
    message.clear();
    return 0;
  }
  return code;
}
