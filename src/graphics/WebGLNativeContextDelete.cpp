// Deleting objects of the native WebGL context: every reference to the object is cleared, so
// that a slot reused by a later create is never reached through a stale pointer; then the
// back-end deletes the GL object and the slot is free.
#include <algorithm>

#include "graphics/WebGLNativeContext.h"
#include "graphics/WebGL_Impl.h"

namespace {

// The binding is taken by reference to the pointer, so the null lands in the caller's own field; a
// field that points at another object keeps its value.
inline void unbind(WebGLObjectRecord*& binding, const WebGLObjectRecord* object) {
  if (binding == object) binding = nullptr;
}

// Goes through the whole table without stopping at the first match, as one object may sit at
// several indices. Entries become null in place, so the other indices keep their meaning.
void clearIn(std::vector<WebGLObjectRecord*>& table, const WebGLObjectRecord* object) {
  for (WebGLObjectRecord*& entry : table) unbind(entry, object);
}

// One image can be attached at more than one slot of the same framebuffer, so each slot is
// compared.
void clearAttachments(WebGLObjectRecord* framebuffer, const WebGLObjectRecord* object) {
  for (WebGLObjectRecord*& slot : framebuffer->attachments) unbind(slot, object);
}

}  // namespace

namespace {

// Fills the gap with the last element instead of shifting the rest: erasing B from [A, B, C, D]
// leaves [A, D, C]. The order of the list is therefore not kept, and a record that is not in it
// changes nothing.
void eraseFrom(std::vector<WebGLObjectRecord*>& list, const WebGLObjectRecord* record) {
  auto it = std::find(list.begin(), list.end(), record);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

}  // namespace

// Last step of each delete. The record leaves the lists before release() gives its slot back; if
// it stayed in _holders, a later create in the same slot could enter it a second time, and
// eraseFrom takes out only one entry. Kinds that never enter _holders are simply not found there.
void WebGLNativeContext::_free(WebGLObjectRecord* record) {
  eraseFrom(_holders, record);
  if (record->wrapperCollected != 0) eraseFrom(_collected, record);
  record->release();
}

// A location has no back-end delete, so the slot is given back directly. The kind check keeps a
// record of another kind from losing its slot here while its GL object lives on.
void WebGLNativeContext::releaseUniformLocation(WebGLObjectRecord* location) {
  if (location == nullptr || location->kind != kWebGLObjectUniformLocation) return;
  _free(location);
}

void WebGLNativeContext::deleteBuffer(WebGLObjectRecord* buffer) {
  if (buffer == nullptr) return;
  // A record of the wrong kind reaches the back-end with name 0, and its references and slot stay
  // as they are. The other deletes that pass a name treat a wrong kind the same way.
  if (buffer->kind != kWebGLObjectBuffer) return _impl->deleteBuffer(buffer, 0);
  // The binding points held directly in the context state. The element array buffer is not among
  // them because each vertex array record has its own, cleared further down.
  for (WebGLObjectRecord** binding :
       {&_state.copyReadBuffer, &_state.copyWriteBuffer, &_state.pixelPackBuffer, &_state.pixelUnpackBuffer,
        &_state.transformFeedbackBuffer, &_state.uniformBuffer, &_state.arrayBuffer}) {
    unbind(*binding, buffer);
  }
  clearIn(_state.uniformBufferBindings, buffer);
  // The attributes that used the buffer are left with none (GL detaches it from the bound vertex
  // array; the others keep the GL buffer alive, their records only drop the pointer). They stay
  // enabled, as only enable/disableVertexAttribArray change that: a draw is refused while an
  // enabled attribute has no buffer, so none reads client memory, and the next
  // vertexAttribPointer gives the attribute a buffer again.
  std::vector<WebGLObjectRecord*> arrays{&_state.defaultVertexArray};
  // One pass does two jobs: it clears the buffer from the transform feedback records and collects
  // the vertex arrays. The default vertex array lives in _state and not in _holders, which is why
  // the list starts with it.
  for (WebGLObjectRecord* holder : _holders) {
    if (holder->kind == kWebGLObjectTransformFeedback) clearIn(holder->feedbackBuffers, buffer);
    if (holder->kind == kWebGLObjectVertexArray) arrays.push_back(holder);
  }
  for (WebGLObjectRecord* array : arrays) {
    unbind(array->elementArrayBuffer, buffer);
    for (WebGLVertexAttribute& a : array->attributes) unbind(a.buffer, buffer);
  }
  // The GL name is read from the record here, so this call has to come before _free releases the
  // record.
  _impl->deleteBuffer(buffer, buffer->glName);
  _free(buffer);
}

// The same framebuffer can be bound for drawing and for reading, so both bindings are checked. Its
// attachments point outwards: the textures and renderbuffers keep their own records and slots.
void WebGLNativeContext::deleteFramebuffer(WebGLObjectRecord* framebuffer) {
  if (framebuffer == nullptr) return;
  if (framebuffer->kind != kWebGLObjectFramebuffer) {
    return _impl->deleteFramebuffer(framebuffer, 0);
  }
  unbind(_state.drawFramebuffer, framebuffer);
  unbind(_state.readFramebuffer, framebuffer);
  _impl->deleteFramebuffer(framebuffer, framebuffer->glName);
  _free(framebuffer);
}

// Uniform locations remember their program by id, so there is no pointer to clear in them, and
// their slots are not given back here; releaseUniformLocation does that one by one.
void WebGLNativeContext::deleteProgram(WebGLObjectRecord* program) {
  if (program == nullptr) return;
  if (program->kind != kWebGLObjectProgram) return _impl->deleteProgram(program, 0);
  unbind(_state.currentProgram, program);
  _impl->deleteProgram(program, program->glName);
  _free(program);
}

void WebGLNativeContext::deleteQuery(WebGLObjectRecord* query) {
  if (query == nullptr) return;
  if (query->kind != kWebGLObjectQuery) return _impl->deleteQuery(query, 0);
  // Both active-query fields are compared, so the query's target need not be known.
  unbind(_state.activeOcclusionQuery, query);
  unbind(_state.activePrimitivesQuery, query);
  _impl->deleteQuery(query, query->glName);
  _free(query);
}

void WebGLNativeContext::deleteRenderbuffer(WebGLObjectRecord* renderbuffer) {
  if (renderbuffer == nullptr) return;
  if (renderbuffer->kind != kWebGLObjectRenderbuffer) {
    return _impl->deleteRenderbuffer(renderbuffer, 0);
  }
  unbind(_state.renderbuffer, renderbuffer);
  // Framebuffers that are not bound are cleared too. GL detaches a deleted image only from the
  // bound ones, but a pointer left in any record would later reach whatever object takes over the
  // slot.
  for (WebGLObjectRecord* holder : _holders) {
    if (holder->kind == kWebGLObjectFramebuffer) clearAttachments(holder, renderbuffer);
  }
  _impl->deleteRenderbuffer(renderbuffer, renderbuffer->glName);
  _free(renderbuffer);
}

void WebGLNativeContext::deleteSampler(WebGLObjectRecord* sampler) {
  if (sampler == nullptr) return;
  if (sampler->kind != kWebGLObjectSampler) return _impl->deleteSampler(sampler, 0);
  // One sampler may be bound to several texture units, so the whole table is cleared.
  clearIn(_state.samplerBindings, sampler);
  _impl->deleteSampler(sampler, sampler->glName);
  _free(sampler);
}

void WebGLNativeContext::deleteShader(WebGLObjectRecord* shader) {
  if (shader == nullptr) return;
  if (shader->kind != kWebGLObjectShader) return _impl->deleteShader(shader, 0);
  // GL keeps a deleted shader alive while it is attached to a program; only the program records
  // drop their pointers here, because the shader's slot is about to be reused.
  for (WebGLObjectRecord* holder : _holders) {
    if (holder->kind != kWebGLObjectProgram) continue;
    unbind(holder->vertexShader, shader);
    unbind(holder->fragmentShader, shader);
  }
  _impl->deleteShader(shader, shader->glName);
  _free(shader);
}

void WebGLNativeContext::deleteSync(WebGLObjectRecord* sync) {
  if (sync == nullptr) return;
  // The back-end takes the record alone, as a GL sync is a handle and not an integer name. The two
  // paths differ only in that a real sync also gives back its slot.
  if (sync->kind != kWebGLObjectSync) return _impl->deleteSync(sync);
  _impl->deleteSync(sync);
  _free(sync);
}

void WebGLNativeContext::deleteTexture(WebGLObjectRecord* texture) {
  if (texture == nullptr) return;
  if (texture->kind != kWebGLObjectTexture) return _impl->deleteTexture(texture, 0);
  // A texture may be bound on several units, so the search covers each unit and not just the
  // active one.
  for (WebGLTextureUnitBindings& unit : _state.textureBindings) {
    unbind(unit.texture2D, texture);
    unbind(unit.texture2DArray, texture);
    unbind(unit.texture3D, texture);
    unbind(unit.textureCubeMap, texture);
  }
  for (WebGLObjectRecord* holder : _holders) {
    if (holder->kind == kWebGLObjectFramebuffer) clearAttachments(holder, texture);
  }
  _impl->deleteTexture(texture, texture->glName);
  _free(texture);
}

void WebGLNativeContext::deleteTransformFeedback(WebGLObjectRecord* feedback) {
  if (feedback == nullptr) return;
  if (feedback->kind != kWebGLObjectTransformFeedback) {
    return _impl->deleteTransformFeedback(feedback, 0);
  }
  unbind(_state.transformFeedback, feedback);
  _impl->deleteTransformFeedback(feedback, feedback->glName);
  _free(feedback);
}

void WebGLNativeContext::deleteVertexArray(WebGLObjectRecord* array) {
  if (array == nullptr) return;
  if (array->kind != kWebGLObjectVertexArray) return _impl->deleteVertexArrayObject(array, 0);
  // The bound vertex array is kept as an id, not a pointer. Ids are slot indices starting at 0, so
  // -1 matches no object; an old id left here would make the next object in that slot look bound.
  if (_state.boundVertexArray == array->id) _state.boundVertexArray = -1;
  _impl->deleteVertexArrayObject(array, array->glName);
  _free(array);
}

// Picks the delete by the record's own kind, so the wrong-kind branches of those methods are not
// taken from here. The record must not be null, as its kind is read at once.
void WebGLNativeContext::_deleteRequested(WebGLObjectRecord* record) {
  switch (record->kind) {
    case kWebGLObjectBuffer:
      return deleteBuffer(record);
    case kWebGLObjectShader:
      return deleteShader(record);
    case kWebGLObjectTexture:
      return deleteTexture(record);
    case kWebGLObjectTransformFeedback:
      return deleteTransformFeedback(record);
    case kWebGLObjectProgram:
      return deleteProgram(record);
    case kWebGLObjectFramebuffer:
      return deleteFramebuffer(record);
    case kWebGLObjectQuery:
      return deleteQuery(record);
    case kWebGLObjectRenderbuffer:
      return deleteRenderbuffer(record);
    case kWebGLObjectSampler:
      return deleteSampler(record);
    case kWebGLObjectSync:
      return deleteSync(record);
    case kWebGLObjectVertexArray:
      return deleteVertexArray(record);
    default:  // a uniform location has no GL object: only its slot is given back
      return _free(record);
  }
}
