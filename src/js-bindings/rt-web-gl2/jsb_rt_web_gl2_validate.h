// The WebGL 2 argument and state validators: buffer targets, framebuffer targets and attachment
// points, the clear-buffer family, draw and read buffers, buffer copies, renderbuffer storage and
// the pixels of texture uploads.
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

#include "graphics/WebGLNativeContext.h"
#include "graphics/WebGLObjectRecord.h"
#include "graphics/WebGLUnpackLayout.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"

// One of the eight buffer targets of WebGL 2.
bool _jsb_webgl2_is_buffer_target(GLenum target);

// --- Bindings ---
// Any of the eight buffer targets; an element array buffer is kept apart from the other targets
// but the two copy targets. A buffer that has been an element array buffer (its bytes are kept
// for the element-draw checks) stays one for this rule while it sits on a copy target: GL must
// never write into it behind the kept bytes (as a pixel-pack, uniform or transform-feedback
// buffer).
int32_t _jsb_webgl2_validate_bind_buffer(GLenum target, const WebGLObjectRecord* buffer, bool nullAllowed,
                                         std::string& message);
// bindBufferBase and bindBufferRange: UNIFORM_BUFFER or TRANSFORM_FEEDBACK_BUFFER, an index below
// the target's count of binding points (`points`), a live buffer (or none when null is allowed)
// that is no element array buffer.
int32_t _jsb_webgl2_validate_bind_buffer_indexed(GLenum target, GLuint index, uint32_t points,
                                                 const WebGLObjectRecord* buffer, bool nullAllowed,
                                                 std::string& message);
int32_t _jsb_webgl2_validate_bind_framebuffer(GLenum target, const WebGLObjectRecord* framebuffer, bool nullAllowed,
                                              std::string& message);

// --- Buffers ---
// The range rule of the three over a script view of `*byteLength` bytes at `*data` with
// elements of `elementSize` bytes: `offset` and `length` count elements (a length of 0 means
// the rest of the view); in 64 bits, offset + length within the view, else INVALID_VALUE
// "buffer overflow". On success the pointer has advanced to the range and the length is its.
// bufferData: `bound` is the buffer bound to the target; a null `*data` is the sized form,
// whose size the range rule leaves alone (a null pointer is never advanced).
int32_t _jsb_webgl2_validate_buffer_data(const WebGLObjectRecord* bound, GLenum target, GLenum usage, uint8_t** data,
                                         uint64_t* byteLength, uint32_t elementSize, uint32_t srcOffset,
                                         uint32_t length, std::string& message);
// bufferSubData: the range, then dstByteOffset + its bytes within the bound buffer's size.
int32_t _jsb_webgl2_validate_buffer_sub_data(const WebGLObjectRecord* bound, GLenum target, uint8_t** data,
                                             uint64_t* byteLength, uint32_t elementSize, uint32_t dstByteOffset,
                                             uint32_t srcOffset, uint32_t length, std::string& message);
// getBufferSubData: the range over the destination view, then a negative source offset.
int32_t _jsb_webgl2_validate_get_buffer_sub_data(const WebGLObjectRecord* bound, GLenum target, int32_t srcByteOffset,
                                                 uint8_t** data, uint64_t* byteLength, uint32_t elementSize,
                                                 uint32_t dstOffset, uint32_t length, std::string& message);
// `readBuffer` and `writeBuffer` are the records bound to the two targets.
int32_t _jsb_webgl2_validate_copy_buffer_sub_data(const WebGLObjectRecord* readBuffer,
                                                  const WebGLObjectRecord* writeBuffer, GLenum readTarget,
                                                  GLenum writeTarget, uint32_t readOffset, uint32_t writeOffset,
                                                  uint32_t size, std::string& message);

// --- Draws ---
// drawRangeElements: end not below start, the rules of an element draw (the element buffer, the
// attributes against the largest index of the range), then every index of the range within
// start..end, else INVALID_OPERATION "attempt to access out of range vertices".
int32_t _jsb_webgl2_validate_draw_range_elements(WebGLNativeContext* context, GLuint start, GLuint end, GLsizei count,
                                                 GLenum type, GLint offset, std::string& message);

// --- Pixels ---
// readPixels' destination. With a PIXEL_PACK_BUFFER bound (`packBuffer`) only the offset form
// (`toOffset`) is taken, and `offset` plus the bytes GL writes must lie within the buffer; with
// none only client memory, whose `available` bytes from the destination must hold them. The
// bytes follow from the size, format, type and the pack parameters GL holds, in 64 bits. A
// negative size is INVALID_VALUE, a pair of format and type of no known size INVALID_ENUM, the
// rest INVALID_OPERATION.
int32_t _jsb_webgl2_validate_read_pixels(WebGLNativeContext* context, GLsizei width, GLsizei height, GLenum format,
                                         GLenum type, const WebGLObjectRecord* packBuffer, bool toOffset,
                                         uint64_t offset, uint64_t available, std::string& message);

// --- Clears of single buffers ---
int32_t _jsb_webgl2_validate_clear_bufferfi(GLenum buffer, GLint drawBuffer, std::string& message);
// `draw` is the draw framebuffer; `count` values (a count of the script's list, compared with
// `srcOffset` in 64 bits), of which those from `srcOffset` on are used.
int32_t _jsb_webgl2_validate_clear_bufferfv(const WebGLObjectRecord* draw, GLenum buffer, GLint drawBuffer,
                                            uint64_t count, uint32_t srcOffset, std::string& message);
int32_t _jsb_webgl2_validate_clear_bufferiv(const WebGLObjectRecord* draw, GLenum buffer, GLint drawBuffer,
                                            uint64_t count, uint32_t srcOffset, std::string& message);
int32_t _jsb_webgl2_validate_clear_bufferuiv(const WebGLObjectRecord* draw, GLenum buffer, GLint drawBuffer,
                                             uint64_t count, uint32_t srcOffset, std::string& message);

// --- Framebuffers ---
// `read` and `draw` are the two framebuffers bound (null: the default one, complete, single-
// sampled, of no attachment formats): the mask and filter, both completeness walks
// (WebGLFramebufferRecord::checkStatus), the depth and stencil formats the mask copies, a linear
// filter over an integer read buffer, then the sample counts.
int32_t _jsb_webgl2_validate_blit_framebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0,
                                              GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter,
                                              const WebGLObjectRecord* read, const WebGLObjectRecord* draw,
                                              std::string& message);
// `draw` is the draw framebuffer; `buffers` holds `count` values. A list longer than the draw-
// buffer limit is refused before any of it is read, so `buffers` may then be null.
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
// `framebuffer` is the one bound to the target (null: the default one, whose BACK, DEPTH and
// STENCIL answer the size, type and encoding names only). The attached object is found by its
// slot; DEPTH_STENCIL_ATTACHMENT asks for one object at depth and stencil.
int32_t _jsb_webgl2_validate_get_framebuffer_attachment_parameter(const WebGLObjectRecord* framebuffer, GLenum target,
                                                                  GLenum attachment, GLenum pname,
                                                                  std::string& message);
// The WebGL 1 rules (js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h), but RENDERBUFFER_SAMPLES
// is no unknown name: its INVALID_ENUM, also that of a wrong target, passes (GL judges the target).
int32_t _jsb_webgl2_validate_get_renderbuffer_parameter(const WebGLObjectRecord* renderbuffer, GLenum target,
                                                        GLenum pname, std::string& message);
// `read` is the read framebuffer.
int32_t _jsb_webgl2_validate_read_buffer(GLenum source, const WebGLObjectRecord* read, std::string& message);

// --- Renderbuffers ---
// Whether a float format may be a colour buffer: every one with EXT_color_buffer_float enabled
// in `holder`, R16F, RG16F and RGBA16F with EXT_color_buffer_half_float too.
bool _jsb_webgl2_is_color_buffer_float_renderable(const WebGLExtensionHolder* holder, GLenum internalFormat);
// `renderbuffer` is the bound one. DEPTH_STENCIL passes as DEPTH24_STENCIL8 (samples 0 only),
// written back into `internalFormat`; the float formats need their extension enabled in `holder`
// (_jsb_webgl2_is_color_buffer_float_renderable).
int32_t _jsb_webgl2_validate_renderbuffer_storage(int32_t maxSamples, int32_t maxRenderbufferSize, GLenum target,
                                                  const WebGLObjectRecord* renderbuffer, GLsizei samples,
                                                  GLenum& internalFormat, GLsizei width, GLsizei height,
                                                  const WebGLExtensionHolder* holder, std::string& message);

// --- Textures ---
// The pixels an uncompressed upload (texImage2D, texSubImage2D, texImage3D, texSubImage3D) was
// given: none (undefined or null), a byte offset into the PIXEL_UNPACK_BUFFER (a Number), or a
// script view with the skip its srcOffset asks for (srcOffset x element size, in bytes).
struct WebGL2PixelRange {
  enum class Form : uint8_t { None, Offset, View };
  Form form = Form::None;
  uint8_t* data = nullptr;  // View: the first byte; past the skip on success
  uint64_t length = 0;      // View: the byte length; less the skip on success
  uint64_t skip = 0;        // View
  uint64_t offset = 0;      // Offset
};
// The pixel range against `unpackBuffer` (the PIXEL_UNPACK_BUFFER, or null) and the bytes GL
// reads for the size, format and type with `params` (the image height and image skips only
// when `threeD`), in 64 bits. An offset needs a buffer bound and offset + the bytes read within
// its size; a view or none needs no buffer bound (INVALID_OPERATION). A skip past the view's end
// is INVALID_VALUE "srcOffset > dataSize"; a view of fewer bytes than GL reads INVALID_OPERATION.
// Negative sizes and pairs of no known size pass (GL refuses them before reading).
int32_t _jsb_webgl2_validate_tex_image_pixels(const WebGLObjectRecord* unpackBuffer, const WebGLUnpackParams& params,
                                              GLsizei width, GLsizei height, GLsizei depth, bool threeD,
                                              GLenum format, GLenum type, WebGL2PixelRange* range,
                                              std::string& message);
// The compressed-image pair: with L the data length, s the srcOffset and `*length` the
// srcLengthOverride (0 when not given), all bytes: s > L is INVALID_VALUE "srcOffset > dataSize";
// a `*length` of 0 becomes L - s (written back); s + `*length` past L is INVALID_VALUE; then the
// WebGL 1 size rules, where a `depth` of more than one image asks for that many images of the
// width x height size.
int32_t _jsb_webgl2_validate_compressed_tex_image(const WebGLNativeContext* context, const WebGLExtensionHolder* holder,
                                                  GLenum internalFormat, GLint level, GLsizei width, GLsizei height,
                                                  GLsizei depth, uint64_t dataLength, uint64_t srcOffset,
                                                  uint64_t* length, std::string& message);
int32_t _jsb_webgl2_validate_compressed_tex_sub_image(const WebGLExtensionHolder* holder, GLenum format, GLint xoffset,
                                                      GLint yoffset, GLsizei width, GLsizei height, GLsizei depth,
                                                      uint64_t dataLength, uint64_t srcOffset, uint64_t* length,
                                                      std::string& message);
// Where compressed bytes come from: the buffer-offset form (`fromBuffer`) needs a
// PIXEL_UNPACK_BUFFER with offset + imageSize within it, the data forms none bound
// (INVALID_OPERATION).
int32_t _jsb_webgl2_validate_compressed_source(const WebGLObjectRecord* unpackBuffer, bool fromBuffer, uint64_t offset,
                                               uint64_t imageSize, std::string& message);

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL2_JSB_RT_WEB_GL2_VALIDATE_H
