// Records whose script object was collected: deleted at once when the context's state does not
// use them, otherwise kept until a frame begin finds them unused, so that collecting a wrapper
// never pulls a bound buffer, a sampled texture or a framebuffer attachment from under GL.
#include <algorithm>

#include "graphics/WebGLNativeContext.h"

namespace {

bool holds(const std::vector<WebGLObjectRecord*>& table, const WebGLObjectRecord* record) {
  return std::find(table.begin(), table.end(), record) != table.end();
}

bool vertexArrayHolds(const WebGLObjectRecord* array, const WebGLObjectRecord* record) {
  if (array->elementArrayBuffer == record) return true;
  for (const WebGLVertexAttribute& a : array->attributes) {
    if (a.buffer == record) return true;
  }
  return false;
}

// The records that `holder` points at, by its kind.
bool holderRefersTo(const WebGLObjectRecord* holder, const WebGLObjectRecord* record) {
  switch (holder->kind) {
    case kWebGLObjectFramebuffer:
      return std::find(std::begin(holder->attachments), std::end(holder->attachments), record) !=
             std::end(holder->attachments);
    case kWebGLObjectProgram:
      return holder->vertexShader == record || holder->fragmentShader == record;
    case kWebGLObjectTransformFeedback:
      return holds(holder->feedbackBuffers, record);
    case kWebGLObjectVertexArray:
      return vertexArrayHolds(holder, record);
    default:
      return false;
  }
}

}  // namespace

bool WebGLNativeContext::isReferenced(const WebGLObjectRecord* record) const {
  if (record == nullptr) return false;
  const WebGLBindingState& s = _state;
  for (const WebGLObjectRecord* binding :
       {s.copyReadBuffer, s.copyWriteBuffer, s.pixelPackBuffer, s.pixelUnpackBuffer, s.transformFeedbackBuffer,
        s.uniformBuffer, s.arrayBuffer, s.currentProgram, s.activeOcclusionQuery, s.activePrimitivesQuery,
        s.drawFramebuffer, s.readFramebuffer, s.renderbuffer, s.transformFeedback}) {
    if (binding == record) return true;
  }
  if (record->kind == kWebGLObjectVertexArray && s.boundVertexArray == record->id) return true;
  if (holds(s.uniformBufferBindings, record) || holds(s.samplerBindings, record)) return true;
  for (const WebGLTextureUnitBindings& unit : s.textureBindings) {
    if (unit.texture2D == record || unit.texture2DArray == record || unit.texture3D == record ||
        unit.textureCubeMap == record) {
      return true;
    }
  }
  if (vertexArrayHolds(&s.defaultVertexArray, record)) return true;
  for (const WebGLObjectRecord* holder : _holders) {
    if (holder != record && holderRefersTo(holder, record)) return true;
  }
  return false;
}

void WebGLNativeContext::releaseCollected(WebGLObjectRecord* record) {
  if (record == nullptr || record->kind == kWebGLObjectFree) return;
  record->wrapper = nullptr;
  if (record->kind == kWebGLObjectUniformLocation) return releaseUniformLocation(record);
  if (isReferenced(record)) {
    if (record->wrapperCollected == 0) {
      record->wrapperCollected = 1;
      _collected.push_back(record);
    }
    return;
  }
  _deleteRequested(record);
}

void WebGLNativeContext::_sweepCollected() {
  // Deleting one record can leave another unused (the texture of a deleted framebuffer), so
  // the pass repeats until it deletes nothing.
  bool deleted = true;
  while (deleted && !_collected.empty()) {
    deleted = false;
    std::vector<WebGLObjectRecord*> waiting = _collected;
    for (WebGLObjectRecord* record : waiting) {
      if (record->wrapperCollected == 0 || isReferenced(record)) continue;
      _deleteRequested(record);  // frees the record, which leaves _collected
      deleted = true;
    }
  }
}
