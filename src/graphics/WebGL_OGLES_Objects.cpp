// The back-end's object lifetimes: create, delete and is for every kind, then the operations of
// the kinds that have no file of their own (sync objects, queries, samplers, transform
// feedbacks, vertex arrays).
#include <GLES3/gl3.h>

#include "graphics/WebGLEntryPoints.h"
#include "graphics/WebGL_OGLES.h"
#include "graphics/WebGL_OGLES_Internal.h"

namespace {

// Delete operations free the record's slot.
void freeRecord(WebGLObjectRecord* record) {
  if (record) {
    record->glName = 0;
    record->kind = kWebGLObjectFree;
  }
}

// The glGen*, glDelete* and glIs* shapes; the vertex-array entry points have the same ones.
using GenerateNames = void (*)(GLsizei count, GLuint* names);
using DeleteNames = void (*)(GLsizei count, const GLuint* names);
using IsName = GLboolean (*)(GLuint name);

// The create operations of the generated kinds: one name from `generate` becomes the record's
// GL name (0 when GL gives none, or when the entry point is missing). The native context sets
// the kind.
void createWith(WebGLObjectRecord* record, GenerateNames generate) {
  GLuint name = 0;
  if (generate) generate(1, &name);
  record->glName = name;
}

// The delete operations: resolves (record, name) as `kind`; on success deletes the name with
// `remove` (skipped when the entry point is missing), frees the record's slot and answers the
// deleted name in `deleted`. On a kind mismatch nothing is deleted and the answer is false.
bool deleteWith(const char* operation, WebGLObjectRecord* record, GLuint name, uint8_t kind,
                DeleteNames remove, GLuint* deleted = nullptr) {
  GLuint resolved;
  if (!webgl_object_resolve(operation, record, name, kind, &resolved)) return false;
  if (remove) remove(1, &resolved);
  freeRecord(record);
  if (deleted) *deleted = resolved;
  return true;
}

// The is operations: resolves as `kind`; false on a mismatch or a missing entry point, else
// whether GL knows the name.
bool isWith(const char* operation, const WebGLObjectRecord* record, GLuint name, uint8_t kind,
            IsName is) {
  GLuint resolved;
  if (!webgl_object_resolve(operation, record, name, kind, &resolved)) return false;
  return is && is(resolved) != 0;
}

// Programs and shaders are made and deleted one at a time.
void createPrograms(GLsizei, GLuint* names) { names[0] = glCreateProgram(); }
void deletePrograms(GLsizei, const GLuint* names) { glDeleteProgram(names[0]); }
void deleteShaders(GLsizei, const GLuint* names) { glDeleteShader(names[0]); }

// The sync handle for clientWaitSync, waitSync and getSyncParameter: null for no record or
// another kind, which logs the kind-mismatch line; GL then reports its own error.
GLsync checkedSync(const char* operation, const WebGLObjectRecord* sync) {
  if (sync == nullptr || sync->kind != kWebGLObjectSync) webgl_object_report_invalid(operation);
  return webgl_object_sync(sync);
}

// The sync handle for deleteSync and isSync: null, quietly, for no record or another kind; null
// with the kind-mismatch line for a sync record without a handle.
GLsync liveSync(const char* operation, const WebGLObjectRecord* sync) {
  if (sync == nullptr || sync->kind != kWebGLObjectSync) return nullptr;
  if (sync->syncHandle == nullptr) webgl_object_report_invalid(operation);
  return sync->syncHandle;
}

}  // namespace

// --- Create, delete and is: one helper each, given the kind's GL functions ---

// The kinds whose three operations differ only in their GL functions, one row a kind.
#define GENERATED_KIND(Kind, glGen, glDelete, glIs)                                        \
  void WebGL_OGLES::create##Kind(WebGLObjectRecord* record) { createWith(record, glGen); } \
  void WebGL_OGLES::delete##Kind(WebGLObjectRecord* record, GLuint name) {                 \
    deleteWith(__func__, record, name, kWebGLObject##Kind, glDelete);                      \
  }                                                                                        \
  bool WebGL_OGLES::is##Kind(WebGLObjectRecord* record, GLuint name) {                     \
    return isWith(__func__, record, name, kWebGLObject##Kind, glIs);                       \
  }

GENERATED_KIND(Buffer, glGenBuffers, glDeleteBuffers, glIsBuffer)
GENERATED_KIND(Program, createPrograms, deletePrograms, glIsProgram)
GENERATED_KIND(Query, glGenQueries, glDeleteQueries, glIsQuery)
GENERATED_KIND(Renderbuffer, glGenRenderbuffers, glDeleteRenderbuffers, glIsRenderbuffer)
GENERATED_KIND(Sampler, glGenSamplers, glDeleteSamplers, glIsSampler)
GENERATED_KIND(Texture, glGenTextures, glDeleteTextures, glIsTexture)
GENERATED_KIND(TransformFeedback, glGenTransformFeedbacks, glDeleteTransformFeedbacks,
               glIsTransformFeedback)

// The absent framebuffer stands for the default one; deleting the current framebuffer makes the
// default one current again.
void WebGL_OGLES::createFramebuffer(WebGLObjectRecord* record) {
  createWith(record, glGenFramebuffers);
}

void WebGL_OGLES::deleteFramebuffer(WebGLObjectRecord* framebuffer, GLuint framebufferName) {
  GLuint deleted;
  if (!deleteWith(__func__, framebuffer, framebufferName, kWebGLObjectFramebuffer,
                  glDeleteFramebuffers, &deleted)) {
    return;
  }
  if (deleted == currentFramebuffer_) currentFramebuffer_ = defaultFramebuffer_;
}

bool WebGL_OGLES::isFramebuffer(WebGLObjectRecord* framebuffer, GLuint framebufferName) {
  RESOLVE(f, framebuffer, framebufferName, Framebuffer, false);
  if (f == 0) f = defaultFramebuffer_;
  return glIsFramebuffer(f) != 0;
}

// A shader is created for its stage.
void WebGL_OGLES::createShader(GLenum type, WebGLObjectRecord* record) {
  record->glName = glCreateShader(type);
}

void WebGL_OGLES::deleteShader(WebGLObjectRecord* shader, GLuint shaderName) {
  deleteWith(__func__, shader, shaderName, kWebGLObjectShader, deleteShaders);
}

bool WebGL_OGLES::isShader(WebGLObjectRecord* shader, GLuint shaderName) {
  return isWith(__func__, shader, shaderName, kWebGLObjectShader, glIsShader);
}

// Vertex arrays go through the entry points; one is deleted only through its record.
void WebGL_OGLES::createVertexArrayObject(WebGLObjectRecord* record) {
  createWith(record, webgl_entry_points().genVertexArrays);
}

void WebGL_OGLES::deleteVertexArrayObject(WebGLObjectRecord* array, GLuint arrayName) {
  if (array == nullptr) return;
  deleteWith(__func__, array, arrayName, kWebGLObjectVertexArray,
             webgl_entry_points().deleteVertexArrays);
}

bool WebGL_OGLES::isVertexArrayObject(WebGLObjectRecord* array, GLuint arrayName) {
  return isWith(__func__, array, arrayName, kWebGLObjectVertexArray,
                webgl_entry_points().isVertexArray);
}

// --- Sync objects: the handle lives in the record ---

GLenum WebGL_OGLES::clientWaitSync(WebGLObjectRecord* sync, GLbitfield flags, uint32_t timeout) {
  return glClientWaitSync(checkedSync(__func__, sync), flags, timeout);
}

void WebGL_OGLES::deleteSync(WebGLObjectRecord* sync) {
  GLsync handle = liveSync(__func__, sync);
  if (handle == nullptr) return;
  glDeleteSync(handle);
  sync->syncHandle = nullptr;
  freeRecord(sync);
}

void WebGL_OGLES::fenceSync(WebGLObjectRecord* sync, GLenum condition, GLbitfield flags) {
  sync->syncHandle = glFenceSync(condition, flags);
}

void WebGL_OGLES::getSyncParameter(WebGLObjectRecord* sync, GLenum pname, GLint* value) {
  glGetSynciv(checkedSync(__func__, sync), pname, 1, nullptr, value);
}

bool WebGL_OGLES::isSync(WebGLObjectRecord* sync) {
  GLsync handle = liveSync(__func__, sync);
  return handle != nullptr && glIsSync(handle) != 0;
}

void WebGL_OGLES::waitSync(WebGLObjectRecord* sync, GLbitfield flags, uint32_t timeout) {
  const GLuint64 wait = timeout == kWebGLWaitSyncTimeoutIgnored ? GL_TIMEOUT_IGNORED : timeout;
  glWaitSync(checkedSync(__func__, sync), flags, wait);
}

// --- Queries ---

void WebGL_OGLES::beginQuery(GLenum target, WebGLObjectRecord* query, GLuint queryName) {
  RESOLVE(q, query, queryName, Query, );
  glBeginQuery(target, q);
}

void WebGL_OGLES::endQuery(GLenum target) { glEndQuery(target); }

void WebGL_OGLES::getQueryParameter(WebGLObjectRecord* query, GLuint queryName, GLenum pname,
                                    GLuint* value) {
  RESOLVE(q, query, queryName, Query, );
  glGetQueryObjectuiv(q, pname, value);
}

// --- Samplers ---

void WebGL_OGLES::bindSampler(GLuint unit, WebGLObjectRecord* sampler, GLuint samplerName) {
  RESOLVE(s, sampler, samplerName, Sampler, );
  glBindSampler(unit, s);
}

void WebGL_OGLES::getSamplerParameterfv(WebGLObjectRecord* sampler, GLuint samplerName,
                                        GLenum pname, GLfloat* values) {
  RESOLVE(s, sampler, samplerName, Sampler, );
  glGetSamplerParameterfv(s, pname, values);
}

void WebGL_OGLES::getSamplerParameteriv(WebGLObjectRecord* sampler, GLuint samplerName,
                                        GLenum pname, GLint* values) {
  RESOLVE(s, sampler, samplerName, Sampler, );
  glGetSamplerParameteriv(s, pname, values);
}

void WebGL_OGLES::samplerParameterf(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname,
                                    GLfloat value) {
  RESOLVE(s, sampler, samplerName, Sampler, );
  glSamplerParameterf(s, pname, value);
}

void WebGL_OGLES::samplerParameteri(WebGLObjectRecord* sampler, GLuint samplerName, GLenum pname,
                                    GLint value) {
  RESOLVE(s, sampler, samplerName, Sampler, );
  glSamplerParameteri(s, pname, value);
}

// --- Transform feedbacks ---

void WebGL_OGLES::beginTransformFeedback(GLenum primitiveMode) {
  glBeginTransformFeedback(primitiveMode);
}

void WebGL_OGLES::bindTransformFeedback(GLenum target, WebGLObjectRecord* feedback,
                                        GLuint feedbackName) {
  RESOLVE(t, feedback, feedbackName, TransformFeedback, );
  glBindTransformFeedback(target, t);
}

void WebGL_OGLES::endTransformFeedback() { glEndTransformFeedback(); }

void WebGL_OGLES::pauseTransformFeedback() { glPauseTransformFeedback(); }

void WebGL_OGLES::resumeTransformFeedback() { glResumeTransformFeedback(); }

// --- Vertex arrays ---

void WebGL_OGLES::bindVertexArrayObject(WebGLObjectRecord* array, GLuint arrayName) {
  RESOLVE(a, array, arrayName, VertexArray, );
  if (auto fn = webgl_entry_points().bindVertexArray) fn(a);
}
