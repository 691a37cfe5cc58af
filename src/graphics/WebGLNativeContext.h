// The native side of one WebGL rendering context: the object table, the binding state the
// validators read, the one recorded WebGL error and deferred deletion. Every GL operation goes
// to the back-end with the GL names filled in.
//   WebGLNativeContext* context = new WebGLNativeContext("webgl2");
//   context->setImpl(webglContext->getImpl());              // borrowed from the WebGL context
//   WebGLObjectRecord* buffer = context->createBuffer();    // buffer->id is the script's _id
//   context->bindBuffer(GL_ARRAY_BUFFER, buffer);
//   buffer->deleteRequested = 1;                            // the script's deleteBuffer
//   context->sweepDeletedObjects();                         // first frame begin: GL delete
// Records live in the table until the context is destroyed; a freed record (kind 0) keeps its
// address and is reused by a later create, so ids and addresses stay stable while an object
// lives. Deleting an object clears every reference to it that the context or another record
// holds. The context owns its records and borrows the back-end. Game's script thread only.
#ifndef VANTRI_GRAPHICS_WEBGLNATIVECONTEXT_H
#define VANTRI_GRAPHICS_WEBGLNATIVECONTEXT_H

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/WebGLBindingState.h"
#include "graphics/WebGLObjectRecord.h"

class WebGL_Impl;

extern const char kWebGLTag[];  // "rt_web_gl"

// WebGL's extra pixel-store names.
enum : GLenum {
  kGLUnpackFlipYWebGL = 0x9240,
  kGLUnpackPremultiplyAlphaWebGL = 0x9241,
  kGLUnpackColorspaceConversionWebGL = 0x9243,
};

// The context is never lost: both fields stay 0.
struct WebGLContextLossInfo {
  uint8_t lost = 0;
  uint8_t restorable = 0;
};

class WebGLNativeContext {
 public:
  static constexpr size_t kInitialObjectCapacity = 256;

  explicit WebGLNativeContext(const std::string& kind);
  ~WebGLNativeContext();
  WebGLNativeContext(const WebGLNativeContext&) = delete;
  WebGLNativeContext& operator=(const WebGLNativeContext&) = delete;

  // Keeps the back-end and sizes the texture bindings to the texture-unit count.
  void setImpl(WebGL_Impl* impl);
  WebGL_Impl* getImpl() const { return _impl; }
  const std::string& getKind() const { return _kind; }
  // Set from the frame's first begin (sweepDeletedObjects) until its end (resetFrameSweep).
  bool isSwept() const { return _swept != 0; }

  // Objects and bindings.
  WebGLObjectRecord* getObject(int32_t id) const;  // null for -1, unused slots, outside ids
  size_t getObjectCapacity() const { return _objects.size(); }
  WebGLObjectRecord* getBoundBuffer(GLenum target);
  void getBoundObject(GLenum pname, WebGLObjectRecord** out);
  void getFramebufferAttachmentObject(GLenum target, GLenum attachment, GLenum pname, WebGLObjectRecord** out);
  void getVertexAttribBuffer(GLuint index, GLenum pname, WebGLObjectRecord** out);
  void getVertexAttribOffset(GLuint index, GLenum pname, uint32_t* out);
  void getAttachedShaders(WebGLObjectRecord* program, GLsizei maxCount, GLsizei* count, WebGLObjectRecord** shaders);
  const WebGLBindingState& getBindingState() const { return _state; }
  WebGLObjectRecord* getDefaultVertexArray() { return &_state.defaultVertexArray; }
  // The vertex array in use: the bound one, or the default one.
  WebGLObjectRecord* getVertexArrayInUse() { return _vertexArray(); }
  void getContextLossInfo(WebGLContextLossInfo* out) const;

  // Errors: a recorded code replaces an unread one; getError returns it (and clears it) before
  // asking GL.
  void setError(uint32_t code) { _state.recordedError = code; }
  uint32_t getError();

  // Creation: a record in a free slot (the table grows when full), its GL object made by the
  // back-end.
  WebGLObjectRecord* createObject(uint8_t kind);
  WebGLObjectRecord* createBuffer();
  WebGLObjectRecord* createShader(GLenum type);
  WebGLObjectRecord* createTexture();
  WebGLObjectRecord* createTransformFeedback();
  WebGLObjectRecord* createProgram();
  WebGLObjectRecord* createFramebuffer();
  WebGLObjectRecord* createQuery();
  WebGLObjectRecord* createRenderbuffer();
  WebGLObjectRecord* createSampler();
  WebGLObjectRecord* fenceSync(GLenum condition, GLbitfield flags);  // null when GL refused
  // Null, taking no slot, when the program has no such uniform.
  WebGLObjectRecord* getUniformLocation(WebGLObjectRecord* program, const char* name);
  WebGLObjectRecord* createVertexArray();

  // Binding and the state kept beside it; each forwards to the back-end.
  void bindBuffer(GLenum target, WebGLObjectRecord* buffer);
  void bindBufferBase(GLenum target, GLuint index, WebGLObjectRecord* buffer);
  void bindBufferRange(GLenum target, GLuint index, WebGLObjectRecord* buffer, uint32_t offset, uint32_t size);
  void bindFramebuffer(GLenum target, WebGLObjectRecord* framebuffer);
  void bindRenderbuffer(GLenum target, WebGLObjectRecord* renderbuffer);
  void bindSampler(GLuint unit, WebGLObjectRecord* sampler);
  void bindTexture(GLenum target, WebGLObjectRecord* texture);
  void bindTransformFeedback(GLenum target, WebGLObjectRecord* feedback);
  void bindVertexArray(WebGLObjectRecord* array);
  void useProgram(WebGLObjectRecord* program);
  void activeTexture(GLenum texture);
  void attachShader(WebGLObjectRecord* program, WebGLObjectRecord* shader);
  void detachShader(WebGLObjectRecord* program, WebGLObjectRecord* shader);
  void beginQuery(GLenum target, WebGLObjectRecord* query);
  void endQuery(GLenum target);
  void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                               WebGLObjectRecord* renderbuffer);
  void framebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, WebGLObjectRecord* texture,
                            GLint level);
  void framebufferTextureLayer(GLenum target, GLenum attachment, WebGLObjectRecord* texture, GLint level, GLint layer);
  void readBuffer(GLenum mode);
  void enableVertexAttribArray(GLuint index);
  void disableVertexAttribArray(GLuint index);
  void vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                           uint32_t offset);
  void vertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride, uint32_t offset);
  void bufferData(GLenum target, uint32_t size, const void* data, GLenum usage);
  void renderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height);
  void renderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum internalFormat, GLsizei width,
                                      GLsizei height);
  void compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                            GLint border, GLsizei imageSize, const void* data);
  void compressedTexImage3D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                            GLsizei depth, GLint border, GLsizei imageSize, const void* data);
  void copyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                      GLsizei height, GLint border);
  void texStorage2D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width, GLsizei height);
  void texStorage3D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width, GLsizei height, GLsizei depth);
  void texImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLsizei depth,
                  GLint border, GLenum format, GLenum type, const void* pixels, uint32_t pixelBytes);
  void pixelStorei(GLenum pname, GLint param);
  // Records the divisor in the attribute of the vertex array in use, then forwards.
  void vertexAttribDivisor(GLuint index, GLuint divisor);

  // Plain forwards to the back-end.
  bool isEnabled(GLenum cap);
  void getTexParameteriv(GLenum target, GLenum pname, GLint* value);
  void getTexParameterfv(GLenum target, GLenum pname, GLfloat* value);
  // GL's answer for the record's GL name (the back-end checks the kind).
  bool isBuffer(WebGLObjectRecord* buffer);
  bool isFramebuffer(WebGLObjectRecord* framebuffer);
  bool isProgram(WebGLObjectRecord* program);
  bool isRenderbuffer(WebGLObjectRecord* renderbuffer);
  bool isShader(WebGLObjectRecord* shader);
  bool isTexture(WebGLObjectRecord* texture);

  // Deletion at once: every reference to the object is cleared, then the back-end deletes the
  // GL object and the slot is free. A record of another kind is left to the back-end's check.
  void deleteBuffer(WebGLObjectRecord* buffer);
  void deleteFramebuffer(WebGLObjectRecord* framebuffer);
  void deleteProgram(WebGLObjectRecord* program);
  void deleteQuery(WebGLObjectRecord* query);
  void deleteRenderbuffer(WebGLObjectRecord* renderbuffer);
  void deleteSampler(WebGLObjectRecord* sampler);
  void deleteShader(WebGLObjectRecord* shader);
  void deleteSync(WebGLObjectRecord* sync);
  void deleteTexture(WebGLObjectRecord* texture);
  void deleteTransformFeedback(WebGLObjectRecord* feedback);
  void deleteVertexArray(WebGLObjectRecord* array);
  // Gives a uniform location's slot back (it has no GL object).
  void releaseUniformLocation(WebGLObjectRecord* location);

  // The script object of a live record was collected. A record that the context's state does not
  // use is deleted at once; one still bound, attached or attached to (a texture of a framebuffer,
  // the buffer of an attribute, the current program...) keeps its GL object and loses only its
  // wrapper, and the first frame begin that finds it unused deletes it. A uniform location only
  // gives its slot back.
  void releaseCollected(WebGLObjectRecord* record);
  // Whether a binding of the context or another record (framebuffer attachments, program shaders,
  // vertex-array buffers, transform-feedback buffers) refers to `record`.
  bool isReferenced(const WebGLObjectRecord* record) const;

  // Frame hooks: the first begin of a frame deletes what the script asked to delete, and the
  // collected records that nothing uses any more; the end of the frame allows the next sweep.
  void sweepDeletedObjects();
  void resetFrameSweep() { _swept = 0; }

 private:
  int32_t _findFreeSlot();
  // The vertex array in use: the bound one, or the default one.
  WebGLObjectRecord* _vertexArray();
  WebGLObjectRecord* _framebufferFor(GLenum target) const;
  // The active unit's binding for a texture target (cube faces count as the cube map), or null.
  WebGLObjectRecord** _textureSlot(GLenum target);
  void _recordTextureImage(GLenum target, GLsizei width, GLsizei height, GLenum internalFormat);
  // COLOR_ATTACHMENTi -> i, DEPTH and DEPTH_STENCIL -> the depth slot, any other -> stencil.
  static int _attachmentSlot(GLenum attachment);
  void _attach(GLenum target, GLenum attachment, WebGLObjectRecord* object);
  void _recordIndexedBuffer(GLenum target, GLuint index, WebGLObjectRecord* buffer);
  void _recordAttribute(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, uint32_t offset,
                        bool integer);
  bool _isAttributeIndex(GLuint index) const;
  // Removes `record` from the records that may refer to others (framebuffers, programs,
  // transform feedbacks, vertex arrays) and frees its slot.
  void _free(WebGLObjectRecord* record);
  void _deleteRequested(WebGLObjectRecord* record);
  // Deletes the collected records that nothing refers to, until no more can go.
  void _sweepCollected();

  uint8_t _swept = 0;
  std::string _kind;
  int32_t _cursor = 0;
  std::vector<std::unique_ptr<WebGLObjectRecord>> _objects;
  WebGL_Impl* _impl = nullptr;
  WebGLBindingState _state;
  // The live records that can hold references to other records.
  std::vector<WebGLObjectRecord*> _holders;
  // The records kept after their script object was collected (wrapperCollected set).
  std::vector<WebGLObjectRecord*> _collected;
};

#endif  // VANTRI_GRAPHICS_WEBGLNATIVECONTEXT_H
