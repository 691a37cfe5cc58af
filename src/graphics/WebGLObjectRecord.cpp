/*
 * Resets an object record between uses: prepare clears the old object through release, then sets
 * creation values and sizes the tables its kind needs.
 */
#include "graphics/WebGLObjectRecord.h"

#include "graphics/GLCapabilities.h"

void WebGLObjectRecord::prepare(WebGLNativeContext* newOwner, uint8_t newKind, int32_t newId) {
  // Must come first: a vertex array's slot reused for a buffer would otherwise keep its
  // attributes, as only the kinds below refill a table.
  release();
  owner = newOwner;
  kind = newKind;
  id = newId;
  glName = 0;
  deleteRequested = 0;
  wrapper = nullptr;
  wrapperCollected = 0;
  target = 0;
  byteSize = 0;
  usage = 0;
  shaderType = 0;
  height = 0;
  internalFormat = 0;
  width = 0;
  imageLevel = 0;
  samples = 0;
  vertexShader = nullptr;
  fragmentShader = nullptr;
  for (auto& a : attachments) a = nullptr;
  for (auto& l : attachmentLevels) l = 0;
  readBufferValue = GL_COLOR_ATTACHMENT0;
  syncHandle = nullptr;
  programId = -1;
  elementArrayBuffer = nullptr;
  const GLCapabilities& caps = gl_capabilities();
  if (kind == kWebGLObjectTransformFeedback) {
    int32_t n = caps.maxTransformFeedbackSeparateAttribs;
    // A limit of 0 or less gives an empty table; a negative one cast to size_t would be huge.
    feedbackBuffers.assign(n > 0 ? static_cast<size_t>(n) : 0, nullptr);
  } else if (kind == kWebGLObjectVertexArray) {
    int32_t n = caps.maxVertexAttribs;
    attributes.assign(n > 0 ? static_cast<size_t>(n) : 0, WebGLVertexAttribute());
    for (size_t i = 0; i < attributes.size(); ++i) attributes[i].index = static_cast<uint32_t>(i);
  }
}

void WebGLObjectRecord::release() {
  // No GL delete happens here; name and sync handle are just forgotten.
  kind = kWebGLObjectFree;
  wrapperCollected = 0;
  glName = 0;
  syncHandle = nullptr;
  // Swapping with an empty temporary frees the capacity, which clear() may keep.
  std::vector<WebGLObjectRecord*>().swap(feedbackBuffers);
  std::vector<WebGLVertexAttribute>().swap(attributes);
  elementIndices.reset();
  std::string().swap(sourceRefusal);
  std::string().swap(compileRefusal);
}
