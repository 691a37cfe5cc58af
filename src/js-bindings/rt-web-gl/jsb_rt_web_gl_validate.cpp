// The object, binding, framebuffer and renderbuffer validators.
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate_result.h"

#include "graphics/GLCapabilities.h"

namespace {

using vantri::webgl::fail;
using vantri::webgl::kInvalidEnum;
using vantri::webgl::kInvalidOperation;
using vantri::webgl::kInvalidValue;

// One text serves both cases because isLive gives a single answer for a missing record and a freed
// one.
const char kDeletedObject[] = "null object, or attempt to use a deleted object";

constexpr GLenum kDepthStencil = 0x84F9;  // DEPTH_STENCIL
constexpr GLenum kRGBA32F = 0x8814;       // RGBA32F
constexpr GLenum kRGBA16F = 0x881A;       // RGBA16F_EXT
constexpr GLenum kRGB16F = 0x881B;        // RGB16F_EXT

// A freed record can still be reached through a non-null pointer, so the pointer test alone is not
// enough. Any kind other than free passes, so a live texture record would pass where a buffer is
// expected; this is no type check.
inline bool isLive(const WebGLObjectRecord* record) {
  return record != nullptr && record->kind != kWebGLObjectFree;
}

// Both framebuffer attachment validators share this set, whichever kind of context calls them.
// GL_COLOR_ATTACHMENT1 and above are not in it and end as INVALID_ENUM.
bool isWebGL1Attachment(GLenum attachment) {
  return attachment == GL_COLOR_ATTACHMENT0 || attachment == GL_DEPTH_ATTACHMENT ||
         attachment == GL_STENCIL_ATTACHMENT || attachment == GL_DEPTH_STENCIL_ATTACHMENT;
}

}  // namespace

int32_t _jsb_webgl_validate_object(const WebGLObjectRecord* record, std::string& message) {
  return isLive(record) ? 0 : fail(message, kInvalidOperation, kDeletedObject);
}

// Both kinds are settled before the slots are read, since shaderType and the two shader slots are
// only consulted on records of the right kind. Comparing with the exact kind also turns away freed
// records, so isLive is not needed here.
int32_t _jsb_webgl_validate_attach_shader(const WebGLObjectRecord* program, const WebGLObjectRecord* shader,
                                          std::string& message) {
  if (program == nullptr || program->kind != kWebGLObjectProgram) {
    return fail(message, kInvalidOperation, "parameter 1 is not of type 'WebGLProgram'");
  }
  if (shader == nullptr || shader->kind != kWebGLObjectShader) {
    return fail(message, kInvalidOperation, "parameter 2 is not of type 'WebGLShader'");
  }
  // The slot only has to be filled for the attachment to be refused. Attaching the very shader
  // that already sits there fails in the same way as attaching a second one.
  if (shader->shaderType == GL_VERTEX_SHADER && program->vertexShader != nullptr) {
    return fail(message, kInvalidOperation, "shader attachment already has vertex shader");
  }
  if (shader->shaderType == GL_FRAGMENT_SHADER && program->fragmentShader != nullptr) {
    return fail(message, kInvalidOperation, "shader attachment already has fragment shader");
  }
  return 0;
}

// The target is tested before the record, so a bad target together with a deleted buffer reports
// INVALID_ENUM.
int32_t _jsb_webgl_validate_bind_buffer(GLenum target, const WebGLObjectRecord* buffer, bool nullAllowed,
                                        std::string& message) {
  if (target != GL_ARRAY_BUFFER && target != GL_ELEMENT_ARRAY_BUFFER) {
    return fail(message, kInvalidEnum, "invalid target");
  }
  // This excuses a null pointer only. A non-null record that has been freed still falls through to
  // the live test below.
  if (nullAllowed && buffer == nullptr) return 0;
  if (!isLive(buffer)) return fail(message, kInvalidOperation, kDeletedObject);
  // A recorded target of 0 fits either binding point. Once it is set it must match: a buffer
  // recorded with GL_ARRAY_BUFFER is refused for GL_ELEMENT_ARRAY_BUFFER. This check only reads
  // the recorded target and does not set it.
  if (buffer->target != 0 && buffer->target != target) {
    return fail(message, kInvalidOperation, "buffers can not be used with multiple targets");
  }
  return 0;
}

// The record is examined only when nullAllowed is false; otherwise the target alone decides.
// GL_READ_FRAMEBUFFER and GL_DRAW_FRAMEBUFFER are refused here as invalid targets.
int32_t _jsb_webgl_validate_bind_framebuffer(GLenum target, const WebGLObjectRecord* framebuffer, bool nullAllowed,
                                             std::string& message) {
  if (target != GL_FRAMEBUFFER) return fail(message, kInvalidEnum, "invalid target");
  if (!nullAllowed && !isLive(framebuffer)) return fail(message, kInvalidOperation, kDeletedObject);
  return 0;
}

int32_t _jsb_webgl_validate_bind_renderbuffer(GLenum target, const WebGLObjectRecord* renderbuffer, bool nullAllowed,
                                              std::string& message) {
  if (target != GL_RENDERBUFFER) return fail(message, kInvalidEnum, "invalid target");
  if (!nullAllowed && !isLive(renderbuffer)) return fail(message, kInvalidOperation, kDeletedObject);
  return 0;
}

// Vertex arrays have a single binding point, so there is no target to check and INVALID_OPERATION
// is the only error possible.
int32_t _jsb_webgl_validate_bind_vertex_array(const WebGLObjectRecord* array, bool nullAllowed, std::string& message) {
  if (!nullAllowed && !isLive(array)) return fail(message, kInvalidOperation, kDeletedObject);
  return 0;
}

// Only the three DRAW usages pass; the READ and COPY usages of GLES3, such as GL_STATIC_READ, give
// INVALID_ENUM.
int32_t _jsb_webgl_validate_buffer_data(GLenum target, GLenum usage, std::string& message) {
  if (target != GL_ARRAY_BUFFER && target != GL_ELEMENT_ARRAY_BUFFER) {
    return fail(message, kInvalidEnum, "invalid target");
  }
  if (usage != GL_STREAM_DRAW && usage != GL_STATIC_DRAW && usage != GL_DYNAMIC_DRAW) {
    return fail(message, kInvalidEnum, "invalid usage");
  }
  return 0;
}

int32_t _jsb_webgl_validate_vertex_attrib_index(GLuint index, std::string& message) {
  const int32_t max = gl_capabilities().maxVertexAttribs;
  // The sign test must come before the cast: a limit of -1 would become 4294967295 and let nearly
  // every index through. With a limit of 16, indices 0 to 15 pass and 16 is refused.
  if (max <= 0 || index >= static_cast<GLuint>(max)) return fail(message, kInvalidValue, "index out of range");
  return 0;
}

int32_t _jsb_webgl_validate_get_program_parameter(const WebGLNativeContext* context, const WebGLObjectRecord* program,
                                                  GLenum pname, std::string& message) {
  if (!isLive(program)) return fail(message, kInvalidOperation, kDeletedObject);
  switch (pname) {
    case GL_DELETE_STATUS:
    case GL_LINK_STATUS:
    case GL_VALIDATE_STATUS:
    case GL_ATTACHED_SHADERS:
    case GL_ACTIVE_UNIFORMS:
    case GL_ACTIVE_ATTRIBUTES:
      return 0;
    case GL_ACTIVE_UNIFORM_BLOCKS:
    case GL_TRANSFORM_FEEDBACK_BUFFER_MODE:
    case GL_TRANSFORM_FEEDBACK_VARYINGS:
      // These names exist only for a webgl2 context. A null context counts as not being one, and
      // the break leads to the same INVALID_ENUM as an unknown name.
      if (context != nullptr && context->getKind() == "webgl2") return 0;
      break;
    default:
      break;
  }
  return fail(message, kInvalidEnum, "invalid parameter name");
}

// The target must be a whole texture target, so a single cube face such as
// GL_TEXTURE_CUBE_MAP_POSITIVE_X is refused before any binding is looked up.
int32_t _jsb_webgl_validate_get_tex_parameter_target(WebGLNativeContext* context, GLenum target, std::string& message) {
  if (target != GL_TEXTURE_2D && target != GL_TEXTURE_CUBE_MAP) return fail(message, kInvalidEnum, "invalid target");
  // Starting from null lets a missing context and a lookup that yields no texture end in the same
  // error.
  WebGLObjectRecord* bound = nullptr;
  if (context != nullptr) {
    context->getBoundObject(target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_CUBE_MAP, &bound);
  }
  if (bound == nullptr) return fail(message, kInvalidOperation, "no texture bound to target");
  return 0;
}

// The order decides which error is reported when several arguments are bad. Here a deleted
// renderbuffer is reported ahead of a bad attachment, whereas the texture validator below tests
// the attachment first.
int32_t _jsb_webgl_validate_framebuffer_renderbuffer(GLenum target, const WebGLObjectRecord* renderbuffer,
                                                     bool nullAllowed, GLenum attachment, GLenum renderbufferTarget,
                                                     std::string& message) {
  if (target != GL_FRAMEBUFFER) return fail(message, kInvalidEnum, "invalid target");
  if (!nullAllowed && !isLive(renderbuffer)) return fail(message, kInvalidOperation, kDeletedObject);
  if (!isWebGL1Attachment(attachment)) return fail(message, kInvalidEnum, "invalid attachment");
  if (renderbufferTarget != GL_RENDERBUFFER) return fail(message, kInvalidEnum, "invalid renderbuffertarget");
  return 0;
}

int32_t _jsb_webgl_validate_framebuffer_texture2d(GLenum target, const WebGLObjectRecord* texture, bool nullAllowed,
                                                  GLenum attachment, GLenum textureTarget, GLint level,
                                                  std::string& message, const WebGLExtensionHolder* holder) {
  if (target != GL_FRAMEBUFFER) return fail(message, kInvalidEnum, "invalid target");
  if (!isWebGL1Attachment(attachment)) return fail(message, kInvalidEnum, "invalid attachment");
  // From here on the rules concern the texture, so with nullAllowed set neither the texture, its
  // target nor the level is checked.
  if (nullAllowed) return 0;
  if (!isLive(texture)) return fail(message, kInvalidOperation, kDeletedObject);
  // A textureTarget of 0 skips the comparison with the texture's own target. Otherwise the
  // helper's code is returned unchanged, its message being already written.
  if (textureTarget != 0) {
    if (int32_t code = _jsb_webgl_validate_tex_target(texture, textureTarget, message)) return code;
  }
  // Level 0 needs no extension and is accepted before `holder` is consulted. A non-zero level
  // passes only with the extension enabled and the level validator's agreement.
  if (level == 0) return 0;
  // OES_fbo_render_mipmap lets any level of the texture's chain be rendered to.
  if (_jsb_webgl_is_extension_enabled(holder, "OES_fbo_render_mipmap")) {
    return _jsb_webgl_validate_level(textureTarget, level, message);
  }
  return fail(message, kInvalidValue, "invalid level");
}

// With no renderbuffer bound the record is null, which gives INVALID_OPERATION even if the name is
// also bad. Names outside the list, GL_RENDERBUFFER_SAMPLES among them, give INVALID_ENUM.
int32_t _jsb_webgl_validate_get_renderbuffer_parameter(const WebGLObjectRecord* renderbuffer, GLenum target,
                                                       GLenum pname, std::string& message) {
  if (target != GL_RENDERBUFFER) return fail(message, kInvalidEnum, "invalid target");
  if (!isLive(renderbuffer)) return fail(message, kInvalidOperation, kDeletedObject);
  switch (pname) {
    case GL_RENDERBUFFER_WIDTH:
    case GL_RENDERBUFFER_HEIGHT:
    case GL_RENDERBUFFER_INTERNAL_FORMAT:
    case GL_RENDERBUFFER_RED_SIZE:
    case GL_RENDERBUFFER_GREEN_SIZE:
    case GL_RENDERBUFFER_BLUE_SIZE:
    case GL_RENDERBUFFER_ALPHA_SIZE:
    case GL_RENDERBUFFER_DEPTH_SIZE:
    case GL_RENDERBUFFER_STENCIL_SIZE:
      return 0;
    default:
      return fail(message, kInvalidEnum, "invalid parameter name");
  }
}

// The caller's format is rewritten only on a path that returns 0, so after a failure it still
// holds what was asked for. The caller has to hand the same variable to GL afterwards, or the
// substitution is lost.
int32_t _jsb_webgl_validate_renderbuffer_storage(int32_t maxRenderbufferSize, const WebGLObjectRecord* renderbuffer,
                                                 GLenum target, GLenum& internalFormat, GLsizei width, GLsizei height,
                                                 const WebGLExtensionHolder* holder, std::string& message) {
  if (target != GL_RENDERBUFFER) return fail(message, kInvalidEnum, "invalid target");
  if (!isLive(renderbuffer)) return fail(message, kInvalidOperation, kDeletedObject);
  // The limits are inclusive and zero is accepted. With a maximum of 4096, a 4096 x 0 request
  // passes and 4097 x 1 is refused.
  if (width < 0 || height < 0 || width > maxRenderbufferSize || height > maxRenderbufferSize) {
    return fail(message, kInvalidValue, "invalid width or height");
  }
  switch (internalFormat) {
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_DEPTH_COMPONENT16:
    case GL_SRGB8_ALPHA8:
    case GL_STENCIL_INDEX8:
    case GL_RGB565:
      return 0;
    case kDepthStencil:
      // DEPTH_STENCIL is an unsized name, while GLES3 renderbuffer storage takes sized formats, so
      // the sized equivalent is put in its place.
      internalFormat = GL_DEPTH24_STENCIL8;
      return 0;
    case kRGBA32F:
      // With the extension disabled the break reaches the shared INVALID_ENUM at the end, so the
      // format is treated like an unknown one. The half-float formats below work the same way with
      // their own extension.
      if (_jsb_webgl_is_extension_enabled(holder, "WEBGL_color_buffer_float")) return 0;
      break;
    case kRGBA16F:
    case kRGB16F:
      if (_jsb_webgl_is_extension_enabled(holder, "EXT_color_buffer_half_float")) return 0;
      break;
    default:
      break;
  }
  return fail(message, kInvalidEnum, "invalid internalformat");
}
