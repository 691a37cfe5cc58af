// The binding operations of the native WebGL context and the state it keeps beside GL's.
#include "graphics/WebGLNativeContext.h"
#include "graphics/WebGL_Impl.h"
#include "scripting/utils/rt_log.h"

namespace {

// A null record stands for no object, and GL spells that as name 0, so the calls below unbind or
// detach by passing a null record with no branch of their own.
inline GLuint nameOf(const WebGLObjectRecord* record) {
  return record != nullptr ? record->glName : 0;
}

inline void setTarget(WebGLObjectRecord* record, GLenum target) {
  if (record != nullptr) record->target = target;
}

// The active-query slot of a query target (the two occlusion targets share one), or null.
template <typename State>
auto querySlot(State& state, GLenum target) -> decltype(&state.activeOcclusionQuery) {
  // The slot says only which kind of query is running. Which of the two occlusion targets began it
  // is kept in the query record's own target, and endQuery compares that.
  if (target == GL_ANY_SAMPLES_PASSED || target == GL_ANY_SAMPLES_PASSED_CONSERVATIVE) {
    return &state.activeOcclusionQuery;
  }
  if (target == GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN) return &state.activePrimitivesQuery;
  return nullptr;
}

// Stores `record` at `index` of a binding table when the index is inside it.
inline void storeAt(std::vector<WebGLObjectRecord*>& table, GLuint index, WebGLObjectRecord* record) {
  // An index past the end is dropped and the table does not grow: with 16 entries, index 16 stores
  // nothing. The callers still pass the index on to GL.
  if (index < table.size()) table[index] = record;
}

}  // namespace

// Records the binding first, then binds in GL, then prepares the kept index bytes. A target
// outside the switch changes no binding here but is still forwarded, so GL raises its own error.
void WebGLNativeContext::bindBuffer(GLenum target, WebGLObjectRecord* buffer) {
  setTarget(buffer, target);
  switch (target) {
    case GL_ARRAY_BUFFER:
      _state.arrayBuffer = buffer;
      break;
    case GL_ELEMENT_ARRAY_BUFFER:
      // In GL the element-array binding belongs to the vertex array object, not to the context, so
      // it is stored in the current array's record and changes whenever another array is bound.
      _vertexArray()->elementArrayBuffer = buffer;
      break;
    case GL_COPY_READ_BUFFER:
      _state.copyReadBuffer = buffer;
      break;
    case GL_COPY_WRITE_BUFFER:
      _state.copyWriteBuffer = buffer;
      break;
    case GL_PIXEL_PACK_BUFFER:
      _state.pixelPackBuffer = buffer;
      break;
    case GL_PIXEL_UNPACK_BUFFER:
      _state.pixelUnpackBuffer = buffer;
      break;
    case GL_TRANSFORM_FEEDBACK_BUFFER:
      _state.transformFeedbackBuffer = buffer;
      break;
    case GL_UNIFORM_BUFFER:
      _state.uniformBuffer = buffer;
      break;
    default:
      break;
  }
  _impl->bindBuffer(target, buffer, nameOf(buffer));
  // This has to follow the GL bind: _keepElementIndices may read the contents back through
  // GL_ELEMENT_ARRAY_BUFFER, which would give another buffer's bytes if this one were not bound
  // yet.
  if (target == GL_ELEMENT_ARRAY_BUFFER) _keepElementIndices(buffer);
}

// An indexed bind in GL also replaces the generic binding of the same target, so both are
// recorded. Without the second, a later bufferData on that target would update the record of the
// previously bound buffer.
void WebGLNativeContext::_recordIndexedBuffer(GLenum target, GLuint index, WebGLObjectRecord* buffer) {
  setTarget(buffer, target);
  if (target == GL_UNIFORM_BUFFER) {
    storeAt(_state.uniformBufferBindings, index, buffer);
    _state.uniformBuffer = buffer;
  } else if (target == GL_TRANSFORM_FEEDBACK_BUFFER) {
    // The indexed feedback points belong to the transform feedback object, so they go into its
    // record. With none bound, just the generic binding is kept.
    if (_state.transformFeedback != nullptr) {
      storeAt(_state.transformFeedback->feedbackBuffers, index, buffer);
    }
    _state.transformFeedbackBuffer = buffer;
  }
}

void WebGLNativeContext::bindBufferBase(GLenum target, GLuint index, WebGLObjectRecord* buffer) {
  _recordIndexedBuffer(target, index, buffer);
  _impl->bindBufferBase(target, index, buffer, nameOf(buffer));
}

void WebGLNativeContext::bindBufferRange(GLenum target, GLuint index, WebGLObjectRecord* buffer, uint32_t offset,
                                         uint32_t size) {
  // The record holds which buffer sits at the index, not the range: offset and size go to GL
  // alone.
  _recordIndexedBuffer(target, index, buffer);
  _impl->bindBufferRange(target, index, buffer, nameOf(buffer), offset, size);
}

void WebGLNativeContext::bindFramebuffer(GLenum target, WebGLObjectRecord* framebuffer) {
  // GL_FRAMEBUFFER passes both tests and sets both bindings, while the read and draw targets set
  // one each. A null readFramebuffer means the default framebuffer, whose size
  // _readFramebufferSize asks of the implementation.
  if (target == GL_READ_FRAMEBUFFER || target == GL_FRAMEBUFFER) {
    _state.readFramebuffer = framebuffer;
  }
  if (target == GL_DRAW_FRAMEBUFFER || target == GL_FRAMEBUFFER) {
    _state.drawFramebuffer = framebuffer;
  }
  _impl->bindFramebuffer(target, framebuffer, nameOf(framebuffer));
}

void WebGLNativeContext::bindRenderbuffer(GLenum target, WebGLObjectRecord* renderbuffer) {
  setTarget(renderbuffer, target);
  _state.renderbuffer = renderbuffer;
  _impl->bindRenderbuffer(target, renderbuffer, nameOf(renderbuffer));
}

void WebGLNativeContext::bindSampler(GLuint unit, WebGLObjectRecord* sampler) {
  // Samplers are bound to the unit given here, whatever unit activeTexture last selected.
  storeAt(_state.samplerBindings, unit, sampler);
  _impl->bindSampler(unit, sampler, nameOf(sampler));
}

void WebGLNativeContext::bindTexture(GLenum target, WebGLObjectRecord* texture) {
  setTarget(texture, target);
  // These are the targets a texture can be bound to. A cube face is a target for image calls but
  // not for binding, so it must not reach the slot; GL still gets the call and refuses it.
  if (target == GL_TEXTURE_2D || target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_3D ||
      target == GL_TEXTURE_CUBE_MAP) {
    if (WebGLObjectRecord** slot = _textureSlot(target)) *slot = texture;
  }
  _impl->bindTexture(target, texture, nameOf(texture));
}

void WebGLNativeContext::bindTransformFeedback(GLenum target, WebGLObjectRecord* feedback) {
  _state.transformFeedback = feedback;
  _impl->bindTransformFeedback(target, feedback, nameOf(feedback));
}

void WebGLNativeContext::bindVertexArray(WebGLObjectRecord* array) {
  // The array is kept by id rather than by pointer, with -1 for none bound. isReferenced compares
  // this id to keep the bound array from being deleted once its wrapper is collected.
  _state.boundVertexArray = array != nullptr ? array->id : -1;
  _impl->bindVertexArrayObject(array, nameOf(array));
}

void WebGLNativeContext::useProgram(WebGLObjectRecord* program) {
  _state.currentProgram = program;
  _impl->useProgram(program, nameOf(program));
}

void WebGLNativeContext::activeTexture(GLenum texture) {
  const GLuint unit = texture - GL_TEXTURE0;  // below TEXTURE0 wraps to a large unit
  // For example TEXTURE0 + 3 gives unit 3, and TEXTURE0 - 1 gives 4294967295, which this test
  // drops. GL is not called either, so the recorded unit and GL's stay equal.
  if (unit >= _state.textureBindings.size()) return;
  _state.activeTextureUnit = static_cast<int32_t>(unit);
  _impl->activeTexture(texture);
}

void WebGLNativeContext::attachShader(WebGLObjectRecord* program, WebGLObjectRecord* shader) {
  if (program != nullptr && shader != nullptr) {
    WebGLObjectRecord** slot = shader->shaderType == GL_VERTEX_SHADER     ? &program->vertexShader
                               : shader->shaderType == GL_FRAGMENT_SHADER ? &program->fragmentShader
                                                                          : nullptr;
    // A filled slot keeps its first shader, because GL ES refuses a second shader of the same type
    // on one program.
    if (slot != nullptr && *slot == nullptr) *slot = shader;
  }
  _impl->attachShader(program, nameOf(program), shader, nameOf(shader));
}

void WebGLNativeContext::detachShader(WebGLObjectRecord* program, WebGLObjectRecord* shader) {
  if (program != nullptr && shader != nullptr) {
    // A slot is cleared only if it holds this very shader, so detaching one that was not attached
    // leaves the program's record intact.
    if (program->vertexShader == shader) program->vertexShader = nullptr;
    if (program->fragmentShader == shader) program->fragmentShader = nullptr;
  }
  _impl->detachShader(program, nameOf(program), shader, nameOf(shader));
}

bool WebGLNativeContext::canBeginQuery(GLenum target, const WebGLObjectRecord* query) const {
  // _state is const in this method, so the template yields a pointer to a const slot; beginQuery
  // gets a writable one from the same code.
  WebGLObjectRecord* const* slot = querySlot(_state, target);
  if (slot == nullptr || query == nullptr) return true;  // GL refuses these itself
  if (*slot != nullptr) return false;
  // The slot of this target is empty by now, so a match here means the query is running on the
  // other kind of target.
  if (query == _state.activeOcclusionQuery || query == _state.activePrimitivesQuery) return false;
  // Target 0 marks a query not begun before. One first begun with ANY_SAMPLES_PASSED is refused
  // for the CONSERVATIVE target, although the two share a slot.
  return query->target == 0 || query->target == target;
}

void WebGLNativeContext::beginQuery(GLenum target, WebGLObjectRecord* query) {
  // GL refuses a begin on a busy target, of a query active elsewhere or of one begun before with
  // another target: the slots must go on naming only what GL began.
  if (!canBeginQuery(target, query)) {
    setError(GL_INVALID_OPERATION);
    return;
  }
  WebGLObjectRecord** slot = querySlot(_state, target);
  // canBeginQuery also answers true for an unknown target or a null query. Nothing is recorded
  // then, and the call goes through for GL to refuse.
  if (slot != nullptr && query != nullptr) {
    query->target = target;
    *slot = query;
  }
  _impl->beginQuery(target, query, nameOf(query));
}

void WebGLNativeContext::endQuery(GLenum target) {
  if (WebGLObjectRecord** slot = querySlot(_state, target)) {
    // The slot alone is not enough: a query begun with ANY_SAMPLES_PASSED and ended with the
    // CONSERVATIVE target stays recorded as active, since GL does not end it either. The call is
    // forwarded in both cases.
    if (*slot != nullptr && (*slot)->target == target) {
      *slot = nullptr;
    } else {
      rt_log(RT_LOG_ERROR, kWebGLTag, "target query is not active");
    }
  }
  _impl->endQuery(target);
}

// Mirrors an attachment in the framebuffer's record; a null object clears the slot. isReferenced
// searches these slots, so an attached image outlives its collected wrapper. The level is kept for
// _readFramebufferSize: level 2 of a texture recorded as 256 wide at level 0 counts as 256 >> 2 =
// 64.
void WebGLNativeContext::_attach(GLenum target, GLenum attachment, WebGLObjectRecord* object, GLint level) {
  WebGLObjectRecord* framebuffer = _framebufferFor(target);
  if (framebuffer == nullptr) return;
  // The combined attachment fills both slots, so replacing the depth or the stencil image alone
  // later leaves the other one recorded.
  if (attachment == GL_DEPTH_STENCIL_ATTACHMENT) {
    for (int slot : {WebGLObjectRecord::kDepthSlot, WebGLObjectRecord::kStencilSlot}) {
      framebuffer->attachments[slot] = object;
      framebuffer->attachmentLevels[slot] = level;
    }
    return;
  }
  const int slot = _attachmentSlot(attachment);
  framebuffer->attachments[slot] = object;
  framebuffer->attachmentLevels[slot] = level;
}

void WebGLNativeContext::framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                                                 WebGLObjectRecord* renderbuffer) {
  // Renderbuffers have no mip levels, hence level 0.
  _attach(target, attachment, renderbuffer, 0);
  _impl->framebufferRenderbuffer(target, attachment, renderbufferTarget, renderbuffer, nameOf(renderbuffer));
}

void WebGLNativeContext::framebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget,
                                              WebGLObjectRecord* texture, GLint level) {
  _attach(target, attachment, texture, level);
  _impl->framebufferTexture2D(target, attachment, textureTarget, texture, nameOf(texture), level);
}

void WebGLNativeContext::framebufferTextureLayer(GLenum target, GLenum attachment, WebGLObjectRecord* texture,
                                                 GLint level, GLint layer) {
  // The layer is not recorded, so two layers of one texture look the same in the attachment slots.
  _attach(target, attachment, texture, level);
  _impl->framebufferTextureLayer(target, attachment, texture, nameOf(texture), level, layer);
}

void WebGLNativeContext::readBuffer(GLenum mode) {
  // The read buffer is state of the framebuffer object, so it is stored there and survives
  // rebinding. _readFramebufferSize derives the slot from it: COLOR_ATTACHMENT1 selects slot 1.
  if (_state.readFramebuffer != nullptr) _state.readFramebuffer->readBufferValue = mode;
  _impl->readBuffer(mode);
}

void WebGLNativeContext::enableVertexAttribArray(GLuint index) {
  // A refused index reaches neither the record nor GL, so the enabled flags of both stay in step.
  if (!_isAttributeIndex(index)) return;
  WebGLObjectRecord* array = _vertexArray();
  if (index < array->attributes.size()) array->attributes[index].enabled = 1;
  _impl->enableVertexAttribArray(index);
}

void WebGLNativeContext::disableVertexAttribArray(GLuint index) {
  if (!_isAttributeIndex(index)) return;
  WebGLObjectRecord* array = _vertexArray();
  if (index < array->attributes.size()) array->attributes[index].enabled = 0;
  _impl->disableVertexAttribArray(index);
}

void WebGLNativeContext::_recordAttribute(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                          uint32_t offset, bool integer) {
  WebGLObjectRecord* array = _vertexArray();
  if (index >= array->attributes.size()) return;
  WebGLVertexAttribute& a = array->attributes[index];
  // GL fixes the attribute's buffer at the pointer call, so the current array buffer is captured
  // here and a later bindBuffer does not change it. The reference also keeps that buffer from
  // being deleted while the array uses it.
  a.buffer = _state.arrayBuffer;
  a.index = index;
  a.size = size;
  a.type = type;
  a.stride = stride;
  a.offset = offset;
  a.normalized = normalized;
  a.integer = integer ? 1 : 0;
}

bool WebGLNativeContext::_refusesClientArray(uint32_t offset) {
  // Without an array buffer GL would take the offset as an address of client memory and read it
  // at the next draw: WebGL refuses that, and an offset of 0 leaves the attribute with no buffer,
  // which the draw checks refuse while it is enabled.
  if (_state.arrayBuffer != nullptr || offset == 0) return false;
  setError(GL_INVALID_OPERATION);
  return true;
}

void WebGLNativeContext::vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                             GLsizei stride, uint32_t offset) {
  // Both checks come before any change, so a refused call leaves the attribute's earlier setup in
  // force. With no array buffer, offset 16 is refused and offset 0 passes.
  if (!_isAttributeIndex(index) || _refusesClientArray(offset)) return;
  const GLboolean flag = normalized != 0 ? GL_TRUE : GL_FALSE;
  _recordAttribute(index, size, type, flag, stride, offset, false);
  _impl->vertexAttribPointer(index, size, type, flag, stride, offset);
}

void WebGLNativeContext::vertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride, uint32_t offset) {
  if (!_isAttributeIndex(index) || _refusesClientArray(offset)) return;
  // Integer attributes are not normalized, so the flag is recorded as false, and the integer mark
  // tells this setup from one made by vertexAttribPointer.
  _recordAttribute(index, size, type, GL_FALSE, stride, offset, true);
  _impl->vertexAttribIPointer(index, size, type, stride, offset);
}

void WebGLNativeContext::vertexAttribDivisor(GLuint index, GLuint divisor) {
  WebGLObjectRecord* array = _vertexArray();
  if (index < array->attributes.size()) array->attributes[index].divisor = divisor;
  _impl->vertexAttribDivisor(index, divisor);
}

void WebGLNativeContext::renderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height) {
  _impl->renderbufferStorage(target, internalFormat, width, height);
  if (WebGLObjectRecord* r = _state.renderbuffer) {
    r->internalFormat = internalFormat;
    r->width = width;
    r->height = height;
    // Written explicitly because the same renderbuffer may have had multisampled storage before,
    // and its old sample count would otherwise remain.
    r->samples = 0;
  }
}

void WebGLNativeContext::renderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum internalFormat,
                                                        GLsizei width, GLsizei height) {
  _impl->renderbufferStorageMultisample(target, samples, internalFormat, width, height);
  if (WebGLObjectRecord* r = _state.renderbuffer) {
    r->internalFormat = internalFormat;
    r->width = width;
    r->height = height;
    r->samples = samples;
  }
}

// A texture's record describes one image, that of the latest call, so the level is stored with the
// size. After a 64 x 64 image at level 2, level 3 is taken as 32 x 32, while the size of level 1
// counts as unknown.
void WebGLNativeContext::_recordTextureImage(GLenum target, GLint level, GLsizei width, GLsizei height,
                                             GLenum internalFormat) {
  WebGLObjectRecord** slot = _textureSlot(target);
  if (slot == nullptr || *slot == nullptr) return;
  (*slot)->width = width;
  (*slot)->height = height;
  (*slot)->internalFormat = internalFormat;
  (*slot)->imageLevel = level;
}

void WebGLNativeContext::compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                                              GLsizei height, GLint border, GLsizei imageSize, const void* data) {
  _impl->compressedTexImage2D(target, level, internalFormat, width, height, border, imageSize, data);
  _recordTextureImage(target, level, width, height, internalFormat);
}

void WebGLNativeContext::compressedTexImage3D(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                                              GLsizei height, GLsizei depth, GLint border, GLsizei imageSize,
                                              const void* data) {
  _impl->compressedTexImage3D(target, level, internalFormat, width, height, depth, border, imageSize, data);
  _recordTextureImage(target, level, width, height, internalFormat);
}

void WebGLNativeContext::texStorage2D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width,
                                      GLsizei height) {
  _impl->texStorage2D(target, levels, internalFormat, width, height);
  // Immutable storage defines the whole chain at once, so level 0 is recorded and smaller levels
  // follow by halving: 256 x 128 gives 32 x 16 at level 3.
  _recordTextureImage(target, 0, width, height, internalFormat);
}

void WebGLNativeContext::texStorage3D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width,
                                      GLsizei height, GLsizei depth) {
  _impl->texStorage3D(target, levels, internalFormat, width, height, depth);
  _recordTextureImage(target, 0, width, height, internalFormat);
}

void WebGLNativeContext::pixelStorei(GLenum pname, GLint param) {
  switch (pname) {
    // The WebGL-specific parameters do not exist in GL, which would raise an error for them, so
    // they are handled here and return without a GL call.
    case kGLUnpackFlipYWebGL:
      _state.unpackFlipY = param != 0 ? 1 : 0;
      return;
    case kGLUnpackPremultiplyAlphaWebGL:
      _state.unpackPremultiplyAlpha = param != 0 ? 1 : 0;
      return;
    case kGLUnpackColorspaceConversionWebGL:
      rt_log(RT_LOG_ERROR, kWebGLTag, "Failed to execute '%s': %s", "pixelStorei",
             "UNPACK_COLORSPACE_CONVERSION_WEBGL is unsupported");
      return;
    case GL_UNPACK_ALIGNMENT:
      // Setting the value already in force skips the GL call, which is sound only while the
      // recorded alignment equals GL's.
      if (param == _state.unpackAlignment) return;
      _impl->pixelStorei(pname, param);
      // GL keeps its alignment for any value but 1, 2, 4 and 8 (INVALID_VALUE): so does the
      // context, whose uploads lay rows out as GL reads them.
      if (param == 1 || param == 2 || param == 4 || param == 8) _state.unpackAlignment = param;
      return;
    default:
      _impl->pixelStorei(pname, param);
      _keepUnpackParameter(pname);
      return;
  }
}
