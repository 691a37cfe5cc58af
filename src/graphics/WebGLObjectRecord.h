// The native record of one WebGL object (buffer, shader, texture, ... vertex array).
//   WebGLObjectRecord* r = new WebGLObjectRecord();
//   r->prepare(context, WebGLObjectKind::Buffer, slot);   // creation values, GL name 0
//   backend->createBuffer(r);                              // fills r->glName
//   backend->bindBuffer(GL_ARRAY_BUFFER, r, r->glName);
// The native context's object table owns every record; a record whose kind is Free (0) is a free
// slot whose memory is reused by the next create. The script wrapper is borrowed, never owned.
// One record holds the per-kind fields of every kind, so a slot can be reused for any kind;
// only the fields of the record's current kind are meaningful.
#ifndef VANTRI_GRAPHICS_WEBGLOBJECTRECORD_H
#define VANTRI_GRAPHICS_WEBGLOBJECTRECORD_H

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/WebGLElementIndices.h"

namespace se {
class Object;
}

class WebGLNativeContext;

// The record's kind byte. The values are part of the back-end interface and the command stream.
enum WebGLObjectKind : uint8_t {
  kWebGLObjectFree = 0,
  kWebGLObjectBuffer = 1,
  kWebGLObjectShader = 2,
  kWebGLObjectTexture = 3,
  kWebGLObjectTransformFeedback = 4,
  kWebGLObjectProgram = 5,
  kWebGLObjectFramebuffer = 6,
  kWebGLObjectQuery = 7,
  kWebGLObjectRenderbuffer = 8,
  kWebGLObjectSampler = 9,
  kWebGLObjectSync = 10,
  kWebGLObjectUniformLocation = 11,
  kWebGLObjectVertexArray = 12,
};

struct WebGLObjectRecord;

// One vertex attribute of a vertex array.
struct WebGLVertexAttribute {
  WebGLObjectRecord* buffer = nullptr;  // the array buffer bound when the pointer was set
  uint32_t index = 0;
  int32_t size = 0;
  uint32_t type = GL_UNSIGNED_BYTE;
  int32_t stride = 0;
  uint32_t offset = 0;
  uint8_t normalized = 0;
  uint8_t integer = 0;  // set by vertexAttribIPointer
  uint8_t enabled = 0;
  uint32_t divisor = 0;  // instances per element; 0 = one element per vertex
};

struct WebGLObjectRecord {
  // Framebuffer attachment slots: COLOR_ATTACHMENT0..15, then depth, then stencil.
  static constexpr int kColorAttachments = 16;
  static constexpr int kDepthSlot = 16;
  static constexpr int kStencilSlot = 17;
  static constexpr int kAttachmentSlots = 18;

  WebGLObjectRecord() = default;
  WebGLObjectRecord(const WebGLObjectRecord&) = delete;
  WebGLObjectRecord& operator=(const WebGLObjectRecord&) = delete;

  // Makes this record a new object of `kind` in slot `id`: GL name 0, no delete request, no
  // wrapper, every per-kind field at its creation value. The transform-feedback binding vector
  // and the vertex-array attribute table are sized from the probed limits (GLCapabilities).
  void prepare(WebGLNativeContext* owner, uint8_t kind, int32_t id);
  // Frees the per-kind tables and marks the record free (kind 0, GL name 0, sync handle null).
  void release();

  // Common part.
  WebGLNativeContext* owner = nullptr;
  uint8_t kind = kWebGLObjectFree;
  int32_t id = -1;      // slot in the object table; the script object's `_id`
  uint32_t glName = 0;  // 0 = none; for a uniform location, the GL location plus 1
  uint8_t deleteRequested = 0;
  se::Object* wrapper = nullptr;  // not owned
  // The script object was collected while the context's state still used the object: the record
  // waits, without a wrapper, until a frame begin finds it unused.
  uint8_t wrapperCollected = 0;

  // Per-kind part.
  // buffer, texture, query, renderbuffer: the last target bound to (or begun for, a query).
  uint32_t target = 0;
  // buffer
  uint32_t byteSize = 0;  // from bufferData
  uint32_t usage = 0;
  // Once bound to ELEMENT_ARRAY_BUFFER: the bytes GL holds, for the element-draw checks.
  std::unique_ptr<WebGLElementIndices> elementIndices;
  // shader: VERTEX_SHADER (0x8B31) or FRAGMENT_SHADER (0x8B30)
  uint32_t shaderType = 0;
  // shader: why the source set last was kept from GL (too costly to compile), and why the last
  // compile failed for that reason (its info log); empty when not
  std::string sourceRefusal;
  std::string compileRefusal;
  // texture and renderbuffer: the last image or storage call (any level, for a texture)
  int32_t height = 0;
  uint32_t internalFormat = 0;
  int32_t width = 0;
  int32_t imageLevel = 0;  // texture: the level of that call (0 for storage)
  int32_t samples = 0;  // renderbuffer: 0, or the count of renderbufferStorageMultisample
  // transform feedback: one buffer record per binding point
  std::vector<WebGLObjectRecord*> feedbackBuffers;
  // program
  WebGLObjectRecord* vertexShader = nullptr;
  WebGLObjectRecord* fragmentShader = nullptr;
  // framebuffer
  WebGLObjectRecord* attachments[kAttachmentSlots] = {};
  int32_t attachmentLevels[kAttachmentSlots] = {};  // the texture level of each attachment
  uint32_t readBufferValue = GL_COLOR_ATTACHMENT0;
  // sync
  GLsync syncHandle = nullptr;
  // uniform location: the id of its program
  int32_t programId = -1;
  // vertex array: element-array buffer and one attribute per vertex-attribute slot
  WebGLObjectRecord* elementArrayBuffer = nullptr;
  std::vector<WebGLVertexAttribute> attributes;
};

#endif  // VANTRI_GRAPHICS_WEBGLOBJECTRECORD_H
