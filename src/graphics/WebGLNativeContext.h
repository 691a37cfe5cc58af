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
#include "graphics/WebGLOperation.h"
#include "graphics/WebGLUnpackLayout.h"
#include "image/BitmapInfo.h"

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

  // Texture uploads (WebGLNativeContextUploads.cpp). Client pixels are brought into the layout
  // GL reads: the pixel format of (type, format) (webgl_pixel_format), the unpack premultiply
  // and flip-Y flags, rows padded to UNPACK_ALIGNMENT; pixels that already have it go to GL
  // unconverted. False, with no GL call, only when no converter joins the two pixel formats.
  // Pixels fewer than GL would read, client pixels while a PIXEL_UNPACK_BUFFER is bound, and a
  // source whose size is not the upload's record INVALID_OPERATION (INVALID_VALUE for the size)
  // and answer true. A byte length of 0 uploads no pixels (with a PIXEL_UNPACK_BUFFER bound the
  // pointer is its offset). The image forms record the width, height and internal format in the
  // texture bound to the target. The array forms read `pixels` as GL's unpack parameters lay them
  // out; a source's pixels start at its first row (its offset is not added) with its stride.
  bool texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels, uint32_t byteLength);
  bool texImage2DFromSource(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                            GLint border, GLenum format, GLenum type, const void* pixels, uint32_t byteLength,
                            const BitmapInfo& source);
  bool texSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width, GLsizei height,
                     GLenum format, GLenum type, const void* pixels, uint32_t byteLength);
  bool texSubImage2DFromSource(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width, GLsizei height,
                               GLenum format, GLenum type, const void* pixels, uint32_t byteLength,
                               const BitmapInfo& source);
  // The source holds the depth images one below the other (height rows each); flip-Y turns each.
  bool texImage3DFromSource(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                            GLsizei depth, GLint border, GLenum format, GLenum type, const void* pixels,
                            uint32_t byteLength, const BitmapInfo& source);
  bool texSubImage3DFromSource(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint zOffset, GLsizei width,
                               GLsizei height, GLsizei depth, GLenum format, GLenum type, const void* pixels,
                               uint32_t byteLength, const BitmapInfo& source);
  // Array data as it is, once its length covers what GL reads.
  void texSubImage3D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint zOffset, GLsizei width,
                     GLsizei height, GLsizei depth, GLenum format, GLenum type, const void* pixels,
                     uint32_t byteLength);
  // The unpack parameters GL holds for uploads (the kept alignment and, with OpenGL ES 3, the row
  // length, image height and skips as GL accepted them).
  WebGLUnpackParams getUnpackParams() const;

  // Operations passed to the back-end (WebGLNativeContextForward.cpp), one per row of
  // WebGLOperationList.h marked FORWARD or FORWARD_AS: the same arguments, an object's GL name
  // after it (0 for null; a uniform location's value is the GL location plus 1), booleans
  // reduced to 0 or 1; nothing is recorded. Uniform counts are the number of values (floats or
  // integers), not of vectors or matrices; waitSync's timeout kWebGLWaitSyncTimeoutIgnored
  // (WebGL_Impl.h) is GL_TIMEOUT_IGNORED.
#define WEBGL_OPERATION(Return, name, batch, context, ...) \
  WEBGL_IF_FORWARDED(context, Return WEBGL_CONTEXT_NAME(name, context)(WEBGL_CONTEXT_PARAMETERS(__VA_ARGS__));)
#include "graphics/WebGLOperationList.h"
#undef WEBGL_OPERATION

  // Shaders (WebGLNativeContextShaders.cpp). A source that would cost the compiler too much
  // (webgl_shader_cost) never reaches GL, which gets an empty one instead: its compile fails,
  // COMPILE_STATUS is false and the info log says why.
  void compileShader(WebGLObjectRecord* shader);
  void getShaderInfoLog(WebGLObjectRecord* shader, GLsizei bufSize, char* log);
  void getShaderParameter(WebGLObjectRecord* shader, GLenum pname, GLint* values);
  void shaderSource(WebGLObjectRecord* shader, const char* source);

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
  // A begin that GL would refuse while the slots stay as they are (the target's slot busy, the
  // query active in the other slot or begun before with another target) records
  // INVALID_OPERATION and is not forwarded; canBeginQuery tells beforehand.
  void beginQuery(GLenum target, WebGLObjectRecord* query);
  bool canBeginQuery(GLenum target, const WebGLObjectRecord* query) const;
  void endQuery(GLenum target);
  void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget,
                               WebGLObjectRecord* renderbuffer);
  void framebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, WebGLObjectRecord* texture,
                            GLint level);
  void framebufferTextureLayer(GLenum target, GLenum attachment, WebGLObjectRecord* texture, GLint level, GLint layer);
  void readBuffer(GLenum mode);
  void enableVertexAttribArray(GLuint index);
  void disableVertexAttribArray(GLuint index);
  // The attribute keeps the array buffer bound (none for none); a non-zero offset with no array
  // buffer would point GL at client memory: INVALID_OPERATION, nothing kept or forwarded.
  void vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                           uint32_t offset);
  void vertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride, uint32_t offset);
  // Buffer contents (WebGLNativeContextBuffers.cpp): bufferData records the size and usage in
  // the buffer bound to the target; a buffer once bound to ELEMENT_ARRAY_BUFFER also keeps the
  // bytes of every upload and copy into it (WebGLObjectRecord::elementIndices), so element draws
  // are checked against the indices they read. Ranges GL refuses change nothing kept.
  void bufferData(GLenum target, uint32_t size, const void* data, GLenum usage);
  void bufferSubData(GLenum target, uint32_t offset, uint32_t size, const void* data);
  void copyBufferSubData(GLenum readTarget, GLenum writeTarget, int32_t readOffset, int32_t writeOffset, int32_t size);
  void renderbufferStorage(GLenum target, GLenum internalFormat, GLsizei width, GLsizei height);
  void renderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum internalFormat, GLsizei width,
                                      GLsizei height);
  void compressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                            GLint border, GLsizei imageSize, const void* data);
  void compressedTexImage3D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                            GLsizei depth, GLint border, GLsizei imageSize, const void* data);
  // Copies from the read framebuffer (WebGLNativeContextCopies.cpp): texels whose source lies
  // outside it read as 0. copyTexImage2D records the level like an image upload.
  void copyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                      GLsizei height, GLint border);
  void copyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y, GLsizei width,
                         GLsizei height);
  void texStorage2D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width, GLsizei height);
  void texStorage3D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width, GLsizei height, GLsizei depth);
  // Array data as it is (WebGLNativeContextUploads.cpp), once its length covers what GL reads.
  void texImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLsizei depth,
                  GLint border, GLenum format, GLenum type, const void* pixels, uint32_t pixelBytes);
  void pixelStorei(GLenum pname, GLint param);
  // Records the divisor in the attribute of the vertex array in use, then forwards.
  void vertexAttribDivisor(GLuint index, GLuint divisor);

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
  void _recordTextureImage(GLenum target, GLint level, GLsizei width, GLsizei height, GLenum internalFormat);
  // COLOR_ATTACHMENTi -> i, DEPTH and DEPTH_STENCIL -> the depth slot, any other -> stencil.
  static int _attachmentSlot(GLenum attachment);
  void _attach(GLenum target, GLenum attachment, WebGLObjectRecord* object, GLint level);
  // The size of the image the read framebuffer reads from (the surface, or the attachment its read
  // buffer names); false when it is not known.
  bool _readFramebufferSize(GLsizei* width, GLsizei* height);
  // Copies (WebGLNativeContextCopies.cpp): the copy, then, when its source reaches outside the
  // read framebuffer (of `readWidth` x `readHeight`), zeros into the texels copied from there, in
  // the format and type the level's internal format takes.
  struct _Copy;
  void _copyFromReadFramebuffer(const _Copy& copy);
  void _zeroOutsideCopy(const _Copy& copy, GLsizei readWidth, GLsizei readHeight);
  void _recordIndexedBuffer(GLenum target, GLuint index, WebGLObjectRecord* buffer);
  void _recordAttribute(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, uint32_t offset,
                        bool integer);
  bool _isAttributeIndex(GLuint index) const;
  // Gives a buffer bound to ELEMENT_ARRAY_BUFFER its kept bytes, read back from GL when it
  // already has contents.
  void _keepElementIndices(WebGLObjectRecord* buffer);
  // True, with INVALID_OPERATION recorded, for a non-zero offset while no array buffer is bound.
  bool _refusesClientArray(uint32_t offset);
  // Uploads (WebGLNativeContextUploads.cpp).
  struct _Upload;
  // The back-end operation of the upload, with `pixels` as they are.
  void _issue(const _Upload& upload, const void* pixels, uint32_t bytes);
  void _recordUpload(const _Upload& upload);
  // Three-dimensional array data: measured, then handed over as it is.
  void _uploadArray3D(_Upload& upload, const void* pixels, uint32_t byteLength);
  bool _uploadClientPixels(_Upload& upload, GLenum format, GLenum type, const void* pixels, uint32_t byteLength);
  bool _uploadSource(_Upload& upload, GLenum format, GLenum type, const void* pixels, uint32_t byteLength,
                     const BitmapInfo& source);
  // Converts `source` (and the images after it, `imageStride` apart) to `pixelFormat` with the
  // unpack flags and alignment, and uploads the result with GL's row length and skips at 0.
  bool _uploadConverted(_Upload& upload, const uint8_t* firstRow, const BitmapInfo& source, uint64_t imageStride,
                        uint32_t pixelFormat);
  // The pointer GL may be given for `pixels` when a PIXEL_UNPACK_BUFFER may be bound: its offset
  // when one is bound and no client bytes are given, null for no pixels; false (error recorded)
  // for client bytes while one is bound.
  bool _unpackPointer(const void* pixels, uint32_t byteLength, const void** out);
  void _keepUnpackParameter(GLenum pname);
  // GL's row length, image height and skips: the script's (true), or 0 (false) for rows the
  // context lays out itself. The alignment stays the script's.
  void _useScriptUnpackParameters(bool script);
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
  // The unpack parameters GL accepted besides the alignment (kept in the binding state).
  WebGLUnpackParams _unpack;
  // The live records that can hold references to other records.
  std::vector<WebGLObjectRecord*> _holders;
  // The records kept after their script object was collected (wrapperCollected set).
  std::vector<WebGLObjectRecord*> _collected;
};

#endif  // VANTRI_GRAPHICS_WEBGLNATIVECONTEXT_H
