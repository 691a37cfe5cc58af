// The WebGL 2 argument and state validators: buffer targets, framebuffer targets and attachment
// points, the clear-buffer family, draw and read buffers, buffer copies and renderbuffer storage.
// They follow the WebGL 1 validators (js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h): 0 or the
// GL error to record, the failed rule's text in `message`; they warn and record nothing.
//   std::string message;
//   int32_t code = _jsb_webgl2_validate_read_buffer(mode, state.readFramebuffer, message);
//   if (code != 0) { warn(message); context->setError(code); return; }
// A null framebuffer record stands for the default framebuffer. The limits (colour attachments,
// draw buffers, samples, renderbuffer size) are the capability probe's (GLCapabilities). They
// keep no state and only read what they are given (the renderbuffer-storage rule alone rewrites
// its caller's internal format). Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL2_JSB_RT_WEB_GL2_VALIDATE_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL2_JSB_RT_WEB_GL2_VALIDATE_H

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>

#include "graphics/WebGLObjectRecord.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"

// --- Bindings ---
// Any of the eight buffer targets; an element array buffer is kept apart from the other targets
// but the two copy targets.
int32_t _jsb_webgl2_validate_bind_buffer(GLenum target, const WebGLObjectRecord* buffer, bool nullAllowed,
                                         std::string& message);
int32_t _jsb_webgl2_validate_bind_framebuffer(GLenum target, const WebGLObjectRecord* framebuffer, bool nullAllowed,
                                              std::string& message);

// --- Buffers ---
// `readBuffer` and `writeBuffer` are the records bound to the two targets.
int32_t _jsb_webgl2_validate_copy_buffer_sub_data(const WebGLObjectRecord* readBuffer,
                                                  const WebGLObjectRecord* writeBuffer, GLenum readTarget,
                                                  GLenum writeTarget, uint32_t readOffset, uint32_t writeOffset,
                                                  uint32_t size, std::string& message);

// --- Clears of single buffers ---
int32_t _jsb_webgl2_validate_clear_bufferfi(GLenum buffer, GLint drawBuffer, std::string& message);
// `draw` is the draw framebuffer; `count` values, of which those from `srcOffset` on are used.
int32_t _jsb_webgl2_validate_clear_bufferfv(const WebGLObjectRecord* draw, GLenum buffer, GLint drawBuffer,
                                            uint32_t count, uint32_t srcOffset, std::string& message);
int32_t _jsb_webgl2_validate_clear_bufferiv(const WebGLObjectRecord* draw, GLenum buffer, GLint drawBuffer,
                                            uint32_t count, uint32_t srcOffset, std::string& message);
int32_t _jsb_webgl2_validate_clear_bufferuiv(const WebGLObjectRecord* draw, GLenum buffer, GLint drawBuffer,
                                             uint32_t count, uint32_t srcOffset, std::string& message);

// --- Framebuffers ---
// `draw` is the draw framebuffer; `buffers` holds `count` values.
int32_t _jsb_webgl2_validate_draw_buffers(const WebGLObjectRecord* draw, uint32_t count, const GLenum* buffers,
                                          std::string& message);
int32_t _jsb_webgl2_validate_framebuffer_renderbuffer(GLenum target, const WebGLObjectRecord* renderbuffer,
                                                      bool nullAllowed, GLenum attachment, GLenum renderbufferTarget,
                                                      std::string& message);
int32_t _jsb_webgl2_validate_framebuffer_texture2d(GLenum target, const WebGLObjectRecord* texture, bool nullAllowed,
                                                   GLenum attachment, GLenum textureTarget, GLint level,
                                                   std::string& message);
int32_t _jsb_webgl2_validate_framebuffer_texture_layer(GLenum target, const WebGLObjectRecord* texture,
                                                       bool nullAllowed, GLenum attachment, GLint level, GLint layer,
                                                       std::string& message);
// `framebuffer` is the one bound to the target (the read one for READ_FRAMEBUFFER, else the draw
// one); `attachments` holds `count` values.
int32_t _jsb_webgl2_validate_invalidate_framebuffer(const WebGLObjectRecord* framebuffer, GLenum target, uint32_t count,
                                                    const GLenum* attachments, std::string& message);
// `read` is the read framebuffer.
int32_t _jsb_webgl2_validate_read_buffer(GLenum source, const WebGLObjectRecord* read, std::string& message);

// --- Renderbuffers ---
// `renderbuffer` is the bound one. DEPTH_STENCIL passes as DEPTH24_STENCIL8 (samples 0 only),
// written back into `internalFormat`; the float formats need EXT_color_buffer_float enabled in
// `holder`.
int32_t _jsb_webgl2_validate_renderbuffer_storage(int32_t maxSamples, int32_t maxRenderbufferSize, GLenum target,
                                                  const WebGLObjectRecord* renderbuffer, GLsizei samples,
                                                  GLenum& internalFormat, GLsizei width, GLsizei height,
                                                  const WebGLExtensionHolder* holder, std::string& message);

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL2_JSB_RT_WEB_GL2_VALIDATE_H
