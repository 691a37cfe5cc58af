// Construction, lookups, errors and the frame hooks of the native WebGL context.
#include "graphics/WebGLNativeContext.h"

#include "graphics/GLCapabilities.h"
#include "graphics/WebGL_Impl.h"
#include "scripting/utils/rt_log.h"

// External linkage comes from the header's extern declaration; a namespace-scope const would
// otherwise be local to this file.
const char kWebGLTag[] = "rt_web_gl";

namespace {

// Clamps a negative count to 0, which would otherwise become a huge size_t and a failing
// allocation.
size_t countOf(int32_t probed) {
  return probed > 0 ? static_cast<size_t>(probed) : 0;
}

}  // namespace

// The limits are read once here, so values probed later do not resize these two tables.
WebGLNativeContext::WebGLNativeContext(const std::string& kind) : _kind(kind) {
  const GLCapabilities& caps = gl_capabilities();
  _state.uniformBufferBindings.assign(countOf(caps.maxUniformBufferBindings), nullptr);
  _state.samplerBindings.assign(countOf(caps.maxCombinedTextureImageUnits), nullptr);
  // The default array is a member of the state, not an entry of _objects, so it gets -1, which
  // getObject answers with null.
  _state.defaultVertexArray.prepare(this, kWebGLObjectVertexArray, -1);
}

WebGLNativeContext::~WebGLNativeContext() = default;

// Until this runs the texture table is empty and _textureSlot answers null. Each further call
// resets every unit's bindings.
void WebGLNativeContext::setImpl(WebGL_Impl* impl) {
  _impl = impl;
  _state.textureBindings.assign(countOf(gl_capabilities().maxCombinedTextureImageUnits), WebGLTextureUnitBindings());
}

// A freed record is still returned, with kind kWebGLObjectFree, so a caller holding an old id must
// check the kind.
WebGLObjectRecord* WebGLNativeContext::getObject(int32_t id) const {
  if (id < 0 || static_cast<size_t>(id) >= _objects.size()) return nullptr;
  return _objects[static_cast<size_t>(id)].get();
}

// Never null. The binding is kept as an id, and the kind test makes a slot since freed or reused
// for another kind fall back to the default array.
WebGLObjectRecord* WebGLNativeContext::_vertexArray() {
  WebGLObjectRecord* bound = getObject(_state.boundVertexArray);
  if (bound != nullptr && bound->kind == kWebGLObjectVertexArray) return bound;
  return &_state.defaultVertexArray;
}

// Every target except GL_READ_FRAMEBUFFER means the draw framebuffer; null stands for the default
// one.
WebGLObjectRecord* WebGLNativeContext::_framebufferFor(GLenum target) const {
  return target == GL_READ_FRAMEBUFFER ? _state.readFramebuffer : _state.drawFramebuffer;
}

// Returns the address of the binding, so it can be read or replaced in place. The address lasts
// only until setImpl assigns the table again.
WebGLObjectRecord** WebGLNativeContext::_textureSlot(GLenum target) {
  const int32_t unit = _state.activeTextureUnit;
  if (unit < 0 || static_cast<size_t>(unit) >= _state.textureBindings.size()) return nullptr;
  WebGLTextureUnitBindings& b = _state.textureBindings[static_cast<size_t>(unit)];
  switch (target) {
    case GL_TEXTURE_2D:
      return &b.texture2D;
    case GL_TEXTURE_2D_ARRAY:
      return &b.texture2DArray;
    case GL_TEXTURE_3D:
      return &b.texture3D;
    case GL_TEXTURE_CUBE_MAP:
    case GL_TEXTURE_CUBE_MAP_POSITIVE_X:
    case GL_TEXTURE_CUBE_MAP_NEGATIVE_X:
    case GL_TEXTURE_CUBE_MAP_POSITIVE_Y:
    case GL_TEXTURE_CUBE_MAP_NEGATIVE_Y:
    case GL_TEXTURE_CUBE_MAP_POSITIVE_Z:
    case GL_TEXTURE_CUBE_MAP_NEGATIVE_Z:
      return &b.textureCubeMap;
    default:
      return nullptr;
  }
}

// With a limit of 16, indices 0 to 15 pass; a limit of 0 refuses all.
bool WebGLNativeContext::_isAttributeIndex(GLuint index) const {
  return index < countOf(gl_capabilities().maxVertexAttribs);
}

WebGLObjectRecord* WebGLNativeContext::getBoundBuffer(GLenum target) {
  switch (target) {
    case GL_ARRAY_BUFFER:
      return _state.arrayBuffer;
    // This binding belongs to the vertex array, so binding another array changes the answer.
    case GL_ELEMENT_ARRAY_BUFFER:
      return _vertexArray()->elementArrayBuffer;
    case GL_PIXEL_PACK_BUFFER:
      return _state.pixelPackBuffer;
    case GL_PIXEL_UNPACK_BUFFER:
      return _state.pixelUnpackBuffer;
    case GL_UNIFORM_BUFFER:
      return _state.uniformBuffer;
    case GL_TRANSFORM_FEEDBACK_BUFFER:
      return _state.transformFeedbackBuffer;
    case GL_COPY_READ_BUFFER:
      return _state.copyReadBuffer;
    case GL_COPY_WRITE_BUFFER:
      return _state.copyWriteBuffer;
    default:
      return nullptr;
  }
}

void WebGLNativeContext::getBoundObject(GLenum pname, WebGLObjectRecord** out) {
  WebGLObjectRecord* found = nullptr;
  switch (pname) {
    case GL_TEXTURE_BINDING_2D:
    case GL_TEXTURE_BINDING_CUBE_MAP: {
      // Answers for the active unit only; a unit outside the table gives null.
      WebGLObjectRecord** slot = _textureSlot(pname == GL_TEXTURE_BINDING_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP);
      found = slot != nullptr ? *slot : nullptr;
      break;
    }
    case GL_ARRAY_BUFFER_BINDING:
      found = _state.arrayBuffer;
      break;
    case GL_ELEMENT_ARRAY_BUFFER_BINDING:
      found = _vertexArray()->elementArrayBuffer;
      break;
    case GL_CURRENT_PROGRAM:
      found = _state.currentProgram;
      break;
    // GL gives this name the same value as GL_DRAW_FRAMEBUFFER_BINDING, hence the draw side.
    case GL_FRAMEBUFFER_BINDING:
      found = _state.drawFramebuffer;
      break;
    case GL_RENDERBUFFER_BINDING:
      found = _state.renderbuffer;
      break;
    default:
      break;
  }
  *out = found;
}

int WebGLNativeContext::_attachmentSlot(GLenum attachment) {
  if (attachment >= GL_COLOR_ATTACHMENT0 && attachment < GL_COLOR_ATTACHMENT0 + WebGLObjectRecord::kColorAttachments) {
    return static_cast<int>(attachment - GL_COLOR_ATTACHMENT0);
  }
  if (attachment == GL_DEPTH_ATTACHMENT || attachment == GL_DEPTH_STENCIL_ATTACHMENT) {
    return WebGLObjectRecord::kDepthSlot;
  }
  return WebGLObjectRecord::kStencilSlot;
}

void WebGLNativeContext::getFramebufferAttachmentObject(GLenum target, GLenum attachment, GLenum pname,
                                                        WebGLObjectRecord** out) {
  WebGLObjectRecord* framebuffer = _framebufferFor(target);
  *out = nullptr;
  // The default framebuffer has no record and so no attachment to report.
  if (pname != GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME || framebuffer == nullptr) return;
  *out = framebuffer->attachments[_attachmentSlot(attachment)];
}

void WebGLNativeContext::getVertexAttribBuffer(GLuint index, GLenum pname, WebGLObjectRecord** out) {
  *out = nullptr;
  if (pname != GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING || !_isAttributeIndex(index)) return;
  WebGLObjectRecord* array = _vertexArray();
  // The attribute list has its own length, so passing the GL limit does not prove that the entry
  // exists.
  if (index < array->attributes.size()) *out = array->attributes[index].buffer;
}

void WebGLNativeContext::getVertexAttribOffset(GLuint index, GLenum pname, uint32_t* out) {
  // Starts null so that the answer is 0 without a back-end. For a buffer-backed attribute GL
  // reports the byte offset as a pointer, which is narrowed to 32 bits below.
  void* pointer = nullptr;
  if (_impl != nullptr) _impl->getVertexAttribPointerv(index, pname, &pointer);
  *out = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

void WebGLNativeContext::getAttachedShaders(WebGLObjectRecord* program, GLsizei maxCount, GLsizei* count,
                                            WebGLObjectRecord** shaders) {
  *count = 0;
  if (program == nullptr) return;
  for (WebGLObjectRecord* shader : {program->vertexShader, program->fragmentShader}) {
    if (shader == nullptr) continue;
    // Tested before the write, so `shaders` never receives more than maxCount entries. With both
    // shaders attached and maxCount 1, the vertex shader is stored, the error is logged and count
    // stays 1.
    if (*count >= maxCount) {
      rt_log(RT_LOG_ERROR, kWebGLTag, "Failed to execute '%s': %s", "getAttachedShaders", "maximum number exceeded");
      return;
    }
    shaders[(*count)++] = shader;
  }
}

void WebGLNativeContext::getContextLossInfo(WebGLContextLossInfo* out) const {
  *out = WebGLContextLossInfo();
}

uint32_t WebGLNativeContext::getError() {
  // Only one code leaves per call: while a recorded one is returned, GL's own error stays pending
  // for the next call.
  if (_state.recordedError != 0) {
    const uint32_t code = _state.recordedError;
    _state.recordedError = 0;
    return code;
  }
  return _impl != nullptr ? _impl->getError() : GL_NO_ERROR;
}

// This and the other is* queries use _impl without a null test, unlike getError, so setImpl must
// come first.
bool WebGLNativeContext::isBuffer(WebGLObjectRecord* buffer) {
  return _impl->isBuffer(buffer, 0);
}

bool WebGLNativeContext::isFramebuffer(WebGLObjectRecord* framebuffer) {
  return _impl->isFramebuffer(framebuffer, 0);
}

bool WebGLNativeContext::isProgram(WebGLObjectRecord* program) {
  return _impl->isProgram(program, 0);
}

bool WebGLNativeContext::isRenderbuffer(WebGLObjectRecord* renderbuffer) {
  return _impl->isRenderbuffer(renderbuffer, 0);
}

bool WebGLNativeContext::isShader(WebGLObjectRecord* shader) {
  return _impl->isShader(shader, 0);
}

bool WebGLNativeContext::isTexture(WebGLObjectRecord* texture) {
  return _impl->isTexture(texture, 0);
}

void WebGLNativeContext::sweepDeletedObjects() {
  if (_swept != 0) return;
  // Set before the work, so a further call in the same frame returns at once, even one made during
  // the deletions.
  _swept = 1;
  for (size_t i = 0; i < _objects.size(); ++i) {
    WebGLObjectRecord* record = _objects[i].get();
    // Freed records stay in the table, so the kind is tested as well as the request flag.
    if (record != nullptr && record->kind != kWebGLObjectFree && record->deleteRequested != 0) {
      _deleteRequested(record);
    }
  }
  // Runs after the loop because deleting a requested framebuffer clears its references, which can
  // leave a collected texture unused and ready to go in this same sweep.
  _sweepCollected();
}
