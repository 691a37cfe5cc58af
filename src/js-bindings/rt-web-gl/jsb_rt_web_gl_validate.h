// The WebGL argument and state validators shared by both context classes, the extensions and the
// command-stream replay. Each takes converted arguments (and the state it reads) and returns 0 or
// the GL error to record (INVALID_ENUM, INVALID_VALUE, INVALID_OPERATION), having written the
// failed rule's text into `message`; it neither warns nor records the error itself.
//   std::string message;
//   int32_t code = _jsb_webgl_validate_bind_buffer(target, record, nullAllowed, message);
//   if (code != 0) { warn(message); context->setError(code); return; }
// A record argument is live when it is present and its kind is not free. On success `message` is
// left as it was. They keep no state and only read what they are given (the renderbuffer-storage
// rule alone rewrites its caller's internal format). Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_VALIDATE_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_VALIDATE_H

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/WebGLNativeContext.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"

namespace se {
class ScriptValue;
}

// --- Objects and bindings ---
int32_t _jsb_webgl_validate_object(const WebGLObjectRecord* record, std::string& message);
// The only one that checks kinds: a program (5) and a shader (2) whose type's slot is free.
int32_t _jsb_webgl_validate_attach_shader(const WebGLObjectRecord* program, const WebGLObjectRecord* shader,
                                          std::string& message);
int32_t _jsb_webgl_validate_bind_buffer(GLenum target, const WebGLObjectRecord* buffer, bool nullAllowed,
                                        std::string& message);
int32_t _jsb_webgl_validate_bind_framebuffer(GLenum target, const WebGLObjectRecord* framebuffer, bool nullAllowed,
                                             std::string& message);
int32_t _jsb_webgl_validate_bind_renderbuffer(GLenum target, const WebGLObjectRecord* renderbuffer, bool nullAllowed,
                                              std::string& message);
int32_t _jsb_webgl_validate_bind_vertex_array(const WebGLObjectRecord* array, bool nullAllowed, std::string& message);
int32_t _jsb_webgl_validate_buffer_data(GLenum target, GLenum usage, std::string& message);
int32_t _jsb_webgl_validate_vertex_attrib_index(GLuint index, std::string& message);
int32_t _jsb_webgl_validate_get_program_parameter(const WebGLNativeContext* context, const WebGLObjectRecord* program,
                                                  GLenum pname, std::string& message);
int32_t _jsb_webgl_validate_get_tex_parameter_target(WebGLNativeContext* context, GLenum target, std::string& message);

// --- Framebuffers and renderbuffers ---
int32_t _jsb_webgl_validate_framebuffer_renderbuffer(GLenum target, const WebGLObjectRecord* renderbuffer,
                                                     bool nullAllowed, GLenum attachment, GLenum renderbufferTarget,
                                                     std::string& message);
// Level 0 only, unless OES_fbo_render_mipmap is enabled in `holder`: then any level of the
// target's chain.
int32_t _jsb_webgl_validate_framebuffer_texture2d(GLenum target, const WebGLObjectRecord* texture, bool nullAllowed,
                                                  GLenum attachment, GLenum textureTarget, GLint level,
                                                  std::string& message, const WebGLExtensionHolder* holder = nullptr);
// `renderbuffer` is the bound renderbuffer.
int32_t _jsb_webgl_validate_get_renderbuffer_parameter(const WebGLObjectRecord* renderbuffer, GLenum target,
                                                       GLenum pname, std::string& message);
// DEPTH_STENCIL passes as DEPTH24_STENCIL8, written back into `internalFormat`; RGBA32F needs
// WEBGL_color_buffer_float enabled in `holder`, RGBA16F and RGB16F EXT_color_buffer_half_float.
int32_t _jsb_webgl_validate_renderbuffer_storage(int32_t maxRenderbufferSize, const WebGLObjectRecord* renderbuffer,
                                                 GLenum target, GLenum& internalFormat, GLsizei width, GLsizei height,
                                                 const WebGLExtensionHolder* holder, std::string& message);

// --- Draws ---
// The attributes of the vertex array in use (every enabled one has a buffer, and holds the
// vertices the draw reads: per-vertex ones first + count, per-instance ones (divisor d)
// ceil(instanceCount / d)), then the current program. An attribute whose recorded pointer GL
// would have refused (a type of no known size, a size outside 1..4, a negative stride) is never
// measured: the draw is refused as out of range.
int32_t _jsb_webgl_validate_draw_arrays(WebGLNativeContext* context, GLint first, GLsizei count, std::string& message);
int32_t _jsb_webgl_validate_attrib_ranges(const std::vector<WebGLVertexAttribute>& attributes, GLint first,
                                          GLsizei count, GLsizei instanceCount, std::string& message);
// The element buffer holds offset + count indices, the per-vertex attributes hold the vertex of
// the largest of them (read from the buffer's kept bytes, the answer kept per range until they
// change) and the per-instance attributes hold their instances.
int32_t _jsb_webgl_validate_draw_elements(WebGLNativeContext* context, GLsizei count, GLenum type, GLint offset,
                                          std::string& message);
// The two draws with an instance count (drawArraysInstanced, drawElementsInstanced and their
// extension forms): the draw's own rules, then a negative count is "primCount < 0".
int32_t _jsb_webgl2_validate_draw_arrays_instanced(WebGLNativeContext* context, GLint first, GLsizei count,
                                                   GLsizei instanceCount, std::string& message);
int32_t _jsb_webgl2_validate_draw_elements_instanced(WebGLNativeContext* context, GLsizei count, GLenum type,
                                                     GLint offset, GLsizei instanceCount, std::string& message);
// Bytes of one element of an attribute of `type` and `size` components; 0 for a pointer GL
// refuses.
int64_t _jsb_webgl_attrib_element_size(GLenum type, GLint size);
// The vertices an attribute can feed from its buffer: 0 when its bytes are fewer than one
// element, else (bytes - element) / step + 1.
int64_t _jsb_webgl_attrib_vertex_count(const WebGLVertexAttribute& attribute);

// --- Pixels ---
// Bytes of one pixel of (format, type) as readPixels writes it; 0 for a pair of no known size.
uint64_t _jsb_webgl_pixel_bytes(GLenum format, GLenum type);
// The bytes GL writes for a width x height rectangle of `bytes`-byte pixels (both non-zero)
// with the pack parameters GL holds (alignment, row length, skipped rows and pixels), in 64 bits.
uint64_t _jsb_webgl_packed_bytes(WebGLNativeContext& context, uint64_t width, uint64_t height, uint64_t bytes);

// --- Textures ---
// Array data of an upload: `byteLength` bytes must hold every byte GL reads for a width x
// height image of (format, type) with the unpack parameters (alignment, and the row length and
// skips that GL holds), counted in 64 bits; a zero-length view holds none. Negative sizes and
// pairs of no known size pass (GL refuses them before it reads).
int32_t _jsb_webgl_validate_tex_image_data(const WebGLUnpackParams& params, GLsizei width, GLsizei height,
                                           GLenum format, GLenum type, uint64_t byteLength, std::string& message);
// Compressed uploads: the format's extension must be enabled in `holder` and the byte length
// must be the format's exact size (formats of no known family pass).
int32_t _jsb_webgl_validate_compressed_tex_image(const WebGLNativeContext* context, const WebGLExtensionHolder* holder,
                                                 GLenum internalFormat, GLint level, GLsizei width, GLsizei height,
                                                 uint64_t byteLength, std::string& message);
int32_t _jsb_webgl_validate_compressed_tex_sub_image(const WebGLExtensionHolder* holder, GLenum format, GLint xoffset,
                                                     GLint yoffset, GLsizei width, GLsizei height, uint64_t byteLength,
                                                     std::string& message);
// The texture target of a framebuffer attachment against the texture's own target.
int32_t _jsb_webgl_validate_tex_target(const WebGLObjectRecord* texture, GLenum textureTarget, std::string& message);
// The mip level against the target's level count (none for targets of no count).
int32_t _jsb_webgl_validate_level(GLenum target, GLint level, std::string& message);
// `framebuffer` is the one bound for the target, or null.
int32_t _jsb_webgl_validate_get_framebuffer_attachment_parameter(const WebGLObjectRecord* framebuffer, GLenum target,
                                                                 GLenum attachment, GLenum pname, std::string& message);
// The body of getTexParameter: the four filter and wrap names as an unsigned Number, the
// anisotropy (with EXT_texture_filter_anisotropic enabled) as a Number. `result` is untouched on
// failure.
int32_t _jsb_webgl_get_tex_parameter_common(se::ScriptValue* result, WebGLNativeContext* context, GLenum target,
                                            GLenum pname, const WebGLExtensionHolder* holder, std::string& message);

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_VALIDATE_H
