// The object table of the native WebGL context and the create operations.
#include "graphics/WebGLNativeContext.h"
#include "graphics/WebGL_Impl.h"

namespace {

// A slot is null until its first use, because growing the table adds empty pointers and
// createObject makes the record only when needed.
bool isFree(const std::unique_ptr<WebGLObjectRecord>& slot) {
  return slot == nullptr || slot->kind == kWebGLObjectFree;
}

// Kinds whose records point at other records.
bool holdsReferences(uint8_t kind) {
  // Records of these kinds go into _holders, the list the deletes search. A new kind that points
  // at other records must be added here, or deletes would leave stale pointers in it.
  return kind == kWebGLObjectFramebuffer || kind == kWebGLObjectProgram || kind == kWebGLObjectTransformFeedback ||
         kind == kWebGLObjectVertexArray;
}

}  // namespace

// Round robin from the cursor, so that a freed id comes back only after the others were tried.
int32_t WebGLNativeContext::_findFreeSlot() {
  if (_objects.empty()) {
    _objects.resize(kInitialObjectCapacity);
    return 0;
  }
  const size_t n = _objects.size();
  for (size_t i = 0; i < n; ++i) {
    // The cursor moves before the test, so the search starts after the last id handed out and
    // wraps: with 4 slots, cursor 3 goes to 0. The slot at the old cursor is tried last.
    _cursor = static_cast<int32_t>((static_cast<size_t>(_cursor) + 1) % n);
    if (isFree(_objects[static_cast<size_t>(_cursor)])) return _cursor;
  }
  // All slots are taken: the table doubles and the first new slot is used, so 4 full slots give id
  // 4 in a table of 8. Records are held by pointer, so those already handed out do not move.
  _cursor = static_cast<int32_t>(n);
  _objects.resize(n * 2);
  return _cursor;
}

WebGLObjectRecord* WebGLNativeContext::createObject(uint8_t kind) {
  const int32_t id = _findFreeSlot();
  // This reference is taken only after _findFreeSlot, which may resize the table and would
  // invalidate an earlier one.
  std::unique_ptr<WebGLObjectRecord>& slot = _objects[static_cast<size_t>(id)];
  if (!slot) slot.reset(new WebGLObjectRecord());
  slot->prepare(this, kind, id);
  if (holdsReferences(kind)) _holders.push_back(slot.get());
  return slot.get();
}

WebGLObjectRecord* WebGLNativeContext::createBuffer() {
  WebGLObjectRecord* r = createObject(kWebGLObjectBuffer);
  _impl->createBuffer(r);
  return r;
}

WebGLObjectRecord* WebGLNativeContext::createShader(GLenum type) {
  WebGLObjectRecord* r = createObject(kWebGLObjectShader);
  r->shaderType = type;
  _impl->createShader(type, r);
  return r;
}

WebGLObjectRecord* WebGLNativeContext::createTexture() {
  WebGLObjectRecord* r = createObject(kWebGLObjectTexture);
  _impl->createTexture(r);
  return r;
}

WebGLObjectRecord* WebGLNativeContext::createTransformFeedback() {
  WebGLObjectRecord* r = createObject(kWebGLObjectTransformFeedback);
  _impl->createTransformFeedback(r);
  return r;
}

WebGLObjectRecord* WebGLNativeContext::createProgram() {
  WebGLObjectRecord* r = createObject(kWebGLObjectProgram);
  _impl->createProgram(r);
  return r;
}

WebGLObjectRecord* WebGLNativeContext::createFramebuffer() {
  WebGLObjectRecord* r = createObject(kWebGLObjectFramebuffer);
  _impl->createFramebuffer(r);
  return r;
}

WebGLObjectRecord* WebGLNativeContext::createQuery() {
  WebGLObjectRecord* r = createObject(kWebGLObjectQuery);
  _impl->createQuery(r);
  return r;
}

WebGLObjectRecord* WebGLNativeContext::createRenderbuffer() {
  WebGLObjectRecord* r = createObject(kWebGLObjectRenderbuffer);
  _impl->createRenderbuffer(r);
  return r;
}

WebGLObjectRecord* WebGLNativeContext::createSampler() {
  WebGLObjectRecord* r = createObject(kWebGLObjectSampler);
  _impl->createSampler(r);
  return r;
}

WebGLObjectRecord* WebGLNativeContext::fenceSync(GLenum condition, GLbitfield flags) {
  WebGLObjectRecord* r = createObject(kWebGLObjectSync);
  _impl->fenceSync(r, condition, flags);
  // The kind is read again after the back-end call: if the record is no longer a sync by then, the
  // caller gets null instead of a slot that may be reused.
  return r->kind == kWebGLObjectSync ? r : nullptr;
}

WebGLObjectRecord* WebGLNativeContext::getUniformLocation(WebGLObjectRecord* program, const char* name) {
  const GLuint location = _impl->getUniformLocation(program, program != nullptr ? program->glName : 0, name);
  // Checked before a slot is taken, so a lookup that yields 0 uses none.
  if (location == 0) return nullptr;
  WebGLObjectRecord* r = createObject(kWebGLObjectUniformLocation);
  r->glName = location;
  // The program is kept by id, with -1 for none because 0 is a valid id.
  r->programId = program != nullptr ? program->id : -1;
  return r;
}

WebGLObjectRecord* WebGLNativeContext::createVertexArray() {
  WebGLObjectRecord* r = createObject(kWebGLObjectVertexArray);
  _impl->createVertexArrayObject(r);
  return r;
}
