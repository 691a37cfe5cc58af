// The replay on the render thread: each record of a batch becomes the target's operation, with
// the arguments read from the offsets WebGLImplBatchRecord.cpp wrote them at.
#include <vector>

#include "graphics/batch/WebGLCommands.h"
#include "graphics/batch/WebGLImplBatch.h"
#include "graphics/batch/WebGLImplBatch_Internal.h"
#include "scripting/utils/rt_log.h"

using vantri::graphics::get;
using vantri::graphics::getPointer;

namespace {

// The fields of one record.
class Fields {
 public:
  explicit Fields(const uint8_t* record) : _r(record) {}
  uint32_t u32(size_t at) const { return get<uint32_t>(_r, at); }
  int32_t i32(size_t at) const { return get<int32_t>(_r, at); }
  float f32(size_t at) const { return get<float>(_r, at); }
  uint8_t u8(size_t at) const { return _r[at]; }
  WebGLObjectRecord* object(size_t at) const { return getPointer<WebGLObjectRecord>(_r, at); }
  template <typename T>
  T* out(size_t at) const {
    return getPointer<T>(_r, at);
  }
  // The inline data at `at`, or null when it holds none.
  template <typename T>
  const T* data(size_t at, int64_t length) const {
    return length > 0 ? reinterpret_cast<const T*>(_r + at) : nullptr;
  }
  // A stored text, or "" when it is empty: the target takes no null name or source.
  const char* text(size_t lengthAt, size_t at) const {
    return u32(lengthAt) != 0 ? reinterpret_cast<const char*>(_r + at) : "";
  }

 private:
  const uint8_t* _r;
};

// The matrix values of a record, which stand at offset 25, copied to 4-byte-aligned floats.
const GLfloat* alignedMatrix(const Fields& f, const uint8_t* record, std::vector<GLfloat>* scratch) {
  const int32_t count = f.i32(20);
  if (count <= 0) return nullptr;
  scratch->resize(static_cast<size_t>(count));
  std::memcpy(scratch->data(), record + 25, static_cast<size_t>(count) * sizeof(GLfloat));
  return scratch->data();
}

}  // namespace

void WebGLImplBatch::executeCommands(WebGL_Impl* target, WebGLImplBatch* batch, Message& message) {
  WebGLCommandBuffer buffer;
  buffer.swap(message.data);
  std::vector<GLfloat> matrix;
  for (const uint8_t* record = buffer.next(0); record != nullptr;) {
    const size_t available = buffer.size() - static_cast<size_t>(buffer.cursor());
    const uint32_t id = get<uint32_t>(record, 0);
    const uint32_t size = get<uint32_t>(record, 4);
    switch (webgl_command_check(record, available)) {
      case WebGLCommandCheck::kBroken:
        rt_log(RT_LOG_ERROR, kWebGLImplBatchTag, "commands are cut off at offset %d", buffer.cursor());
        return;
      case WebGLCommandCheck::kUnknown:
        rt_log(RT_LOG_WARN, kWebGLImplBatchTag, "command is not handled type=%d", static_cast<int>(id));
        record = buffer.next(size);
        continue;
      case WebGLCommandCheck::kMalformed:
        rt_log(RT_LOG_ERROR, kWebGLImplBatchTag, "command is malformed type=%d size=%u", static_cast<int>(id), size);
        // A synchronous caller still gets its answer (0), so it does not wait forever.
        if (batch != nullptr && webgl_command_layout(id)->sync) batch->_complete(0, nullptr);
        record = buffer.next(size);
        continue;
      case WebGLCommandCheck::kValid:
        break;
    }
    const Fields f(record);
    WebGL_Impl& t = *target;
    bool sync = true;
    uint32_t result = 0;
    const GLubyte* stringResult = nullptr;
    switch (id) {
      // Asynchronous commands.
      case kWebGLCommandFinish:
        sync = false;
        t.finish();
        break;
      case kWebGLCommandFlush:
        sync = false;
        t.flush();
        break;
      case kWebGLCommandReleaseShaderCompiler:
        sync = false;
        t.releaseShaderCompiler();
        break;
      case kWebGLCommandActiveTexture:
        sync = false;
        t.activeTexture(f.u32(8));
        break;
      case kWebGLCommandBlendEquation:
        sync = false;
        t.blendEquation(f.u32(8));
        break;
      case kWebGLCommandClear:
        sync = false;
        t.clear(f.u32(8));
        break;
      case kWebGLCommandClearStencil:
        sync = false;
        t.clearStencil(f.i32(8));
        break;
      case kWebGLCommandCullFace:
        sync = false;
        t.cullFace(f.u32(8));
        break;
      case kWebGLCommandDepthFunc:
        sync = false;
        t.depthFunc(f.u32(8));
        break;
      case kWebGLCommandDisable:
        sync = false;
        t.disable(f.u32(8));
        break;
      case kWebGLCommandDisableVertexAttribArray:
        sync = false;
        t.disableVertexAttribArray(f.u32(8));
        break;
      case kWebGLCommandEnable:
        sync = false;
        t.enable(f.u32(8));
        break;
      case kWebGLCommandEnableVertexAttribArray:
        sync = false;
        t.enableVertexAttribArray(f.u32(8));
        break;
      case kWebGLCommandFrontFace:
        sync = false;
        t.frontFace(f.u32(8));
        break;
      case kWebGLCommandGenerateMipmap:
        sync = false;
        t.generateMipmap(f.u32(8));
        break;
      case kWebGLCommandStencilMask:
        sync = false;
        t.stencilMask(f.u32(8));
        break;
      case kWebGLCommandClearDepthf:
        sync = false;
        t.clearDepthf(f.f32(8));
        break;
      case kWebGLCommandLineWidth:
        sync = false;
        t.lineWidth(f.f32(8));
        break;
      case kWebGLCommandDepthMask:
        sync = false;
        t.depthMask(f.u8(8));
        break;
      case kWebGLCommandColorMask:
        sync = false;
        t.colorMask(f.u8(8), f.u8(9), f.u8(10), f.u8(11));
        break;
      case kWebGLCommandBlendEquationSeparate:
        sync = false;
        t.blendEquationSeparate(f.u32(8), f.u32(12));
        break;
      case kWebGLCommandBlendFunc:
        sync = false;
        t.blendFunc(f.u32(8), f.u32(12));
        break;
      case kWebGLCommandHint:
        sync = false;
        t.hint(f.u32(8), f.u32(12));
        break;
      case kWebGLCommandPixelStorei:
        sync = false;
        t.pixelStorei(f.u32(8), f.i32(12));
        break;
      case kWebGLCommandStencilMaskSeparate:
        sync = false;
        t.stencilMaskSeparate(f.u32(8), f.u32(12));
        break;
      case kWebGLCommandVertexAttribDivisor:
        sync = false;
        t.vertexAttribDivisor(f.u32(8), f.u32(12));
        break;
      case kWebGLCommandDepthRangef:
        sync = false;
        t.depthRangef(f.f32(8), f.f32(12));
        break;
      case kWebGLCommandPolygonOffset:
        sync = false;
        t.polygonOffset(f.f32(8), f.f32(12));
        break;
      case kWebGLCommandSampleCoverage:
        sync = false;
        t.sampleCoverage(f.f32(8), f.u8(12));
        break;
      case kWebGLCommandDrawArrays:
        sync = false;
        t.drawArrays(f.u32(8), f.i32(12), f.i32(16));
        break;
      case kWebGLCommandStencilFunc:
        sync = false;
        t.stencilFunc(f.u32(8), f.i32(12), f.u32(16));
        break;
      case kWebGLCommandStencilOp:
        sync = false;
        t.stencilOp(f.u32(8), f.u32(12), f.u32(16));
        break;
      case kWebGLCommandTexParameteri:
        sync = false;
        t.texParameteri(f.u32(8), f.u32(12), f.i32(16));
        break;
      case kWebGLCommandTexParameterf:
        sync = false;
        t.texParameterf(f.u32(8), f.u32(12), f.f32(16));
        break;
      case kWebGLCommandBlendFuncSeparate:
        sync = false;
        t.blendFuncSeparate(f.u32(8), f.u32(12), f.u32(16), f.u32(20));
        break;
      case kWebGLCommandDrawElements:
        sync = false;
        t.drawElements(f.u32(8), f.i32(12), f.u32(16), f.u32(20));
        break;
      case kWebGLCommandRenderbufferStorage:
        sync = false;
        t.renderbufferStorage(f.u32(8), f.u32(12), f.i32(16), f.i32(20));
        break;
      case kWebGLCommandScissor:
        sync = false;
        t.scissor(f.i32(8), f.i32(12), f.i32(16), f.i32(20));
        break;
      case kWebGLCommandStencilFuncSeparate:
        sync = false;
        t.stencilFuncSeparate(f.u32(8), f.u32(12), f.i32(16), f.u32(20));
        break;
      case kWebGLCommandStencilOpSeparate:
        sync = false;
        t.stencilOpSeparate(f.u32(8), f.u32(12), f.u32(16), f.u32(20));
        break;
      case kWebGLCommandViewport:
        sync = false;
        t.viewport(f.i32(8), f.i32(12), f.i32(16), f.i32(20));
        break;
      case kWebGLCommandDrawArraysInstanced:
        sync = false;
        t.drawArraysInstanced(f.u32(8), f.i32(12), f.i32(16), f.i32(20));
        break;
      case kWebGLCommandBlendColor:
        sync = false;
        t.blendColor(f.f32(8), f.f32(12), f.f32(16), f.f32(20));
        break;
      case kWebGLCommandClearColor:
        sync = false;
        t.clearColor(f.f32(8), f.f32(12), f.f32(16), f.f32(20));
        break;
      case kWebGLCommandDrawElementsInstanced:
        sync = false;
        t.drawElementsInstanced(f.u32(8), f.i32(12), f.u32(16), f.u32(20), f.i32(24));
        break;
      case kWebGLCommandVertexAttrib1fv:
        sync = false;
        t.vertexAttrib1fv(f.u32(8), f.data<GLfloat>(12, 1));
        break;
      case kWebGLCommandVertexAttrib2fv:
        sync = false;
        t.vertexAttrib2fv(f.u32(8), f.data<GLfloat>(12, 1));
        break;
      case kWebGLCommandVertexAttrib3fv:
        sync = false;
        t.vertexAttrib3fv(f.u32(8), f.data<GLfloat>(12, 1));
        break;
      case kWebGLCommandVertexAttrib4fv:
        sync = false;
        t.vertexAttrib4fv(f.u32(8), f.data<GLfloat>(12, 1));
        break;
      case kWebGLCommandVertexAttribPointer:
        sync = false;
        t.vertexAttribPointer(f.u32(8), f.i32(12), f.u32(16), f.u8(28), f.i32(20), f.u32(24));
        break;
      // Objects.
      case kWebGLCommandCreateBuffer:
        sync = false;
        t.createBuffer(f.object(8));
        break;
      case kWebGLCommandCreateFramebuffer:
        sync = false;
        t.createFramebuffer(f.object(8));
        break;
      case kWebGLCommandCreateProgram:
        sync = false;
        t.createProgram(f.object(8));
        break;
      case kWebGLCommandCreateRenderbuffer:
        sync = false;
        t.createRenderbuffer(f.object(8));
        break;
      case kWebGLCommandCreateTexture:
        sync = false;
        t.createTexture(f.object(8));
        break;
      case kWebGLCommandCreateVertexArrayObject:
        sync = false;
        t.createVertexArrayObject(f.object(8));
        break;
      case kWebGLCommandCreateShader:
        sync = false;
        t.createShader(f.u32(16), f.object(8));
        break;
      case kWebGLCommandCompileShader:
        sync = false;
        t.compileShader(f.object(8), f.u32(16));
        break;
      case kWebGLCommandDeleteBuffer:
        sync = false;
        t.deleteBuffer(f.object(8), f.u32(16));
        break;
      case kWebGLCommandDeleteFramebuffer:
        sync = false;
        t.deleteFramebuffer(f.object(8), f.u32(16));
        break;
      case kWebGLCommandDeleteProgram:
        sync = false;
        t.deleteProgram(f.object(8), f.u32(16));
        break;
      case kWebGLCommandDeleteRenderbuffer:
        sync = false;
        t.deleteRenderbuffer(f.object(8), f.u32(16));
        break;
      case kWebGLCommandDeleteShader:
        sync = false;
        t.deleteShader(f.object(8), f.u32(16));
        break;
      case kWebGLCommandDeleteTexture:
        sync = false;
        t.deleteTexture(f.object(8), f.u32(16));
        break;
      case kWebGLCommandLinkProgram:
        sync = false;
        t.linkProgram(f.object(8), f.u32(16));
        break;
      case kWebGLCommandUseProgram:
        sync = false;
        t.useProgram(f.object(8), f.u32(16));
        break;
      case kWebGLCommandValidateProgram:
        sync = false;
        t.validateProgram(f.object(8), f.u32(16));
        break;
      case kWebGLCommandBindVertexArrayObject:
        sync = false;
        t.bindVertexArrayObject(f.object(8), f.u32(16));
        break;
      case kWebGLCommandDeleteVertexArrayObject:
        sync = false;
        t.deleteVertexArrayObject(f.object(8), f.u32(16));
        break;
      case kWebGLCommandBindBuffer:
        sync = false;
        t.bindBuffer(f.u32(16), f.object(8), f.u32(20));
        break;
      case kWebGLCommandBindFramebuffer:
        sync = false;
        t.bindFramebuffer(f.u32(16), f.object(8), f.u32(20));
        break;
      case kWebGLCommandBindRenderbuffer:
        sync = false;
        t.bindRenderbuffer(f.u32(16), f.object(8), f.u32(20));
        break;
      case kWebGLCommandBindTexture:
        sync = false;
        t.bindTexture(f.u32(16), f.object(8), f.u32(20));
        break;
      case kWebGLCommandAttachShader:
        sync = false;
        t.attachShader(f.object(8), f.u32(24), f.object(16), f.u32(28));
        break;
      case kWebGLCommandDetachShader:
        sync = false;
        t.detachShader(f.object(8), f.u32(24), f.object(16), f.u32(28));
        break;
      case kWebGLCommandFramebufferRenderbuffer:
        sync = false;
        t.framebufferRenderbuffer(f.u32(16), f.u32(20), f.u32(24), f.object(8), f.u32(28));
        break;
      case kWebGLCommandFramebufferTexture2D:
        sync = false;
        t.framebufferTexture2D(f.u32(16), f.u32(20), f.u32(24), f.object(8), f.u32(28), f.i32(32));
        break;
      // Texts and data.
      case kWebGLCommandBindAttribLocation:
        sync = false;
        t.bindAttribLocation(f.object(8), f.u32(16), f.u32(20), f.text(24, 28));
        break;
      case kWebGLCommandShaderSource:
        sync = false;
        t.shaderSource(f.object(8), f.u32(16), f.text(20, 24));
        break;
      case kWebGLCommandBufferData:
        sync = false;
        t.bufferData(f.u32(8), f.u32(12), f.data<void>(20, f.u32(12)), f.u32(16));
        break;
      case kWebGLCommandBufferSubData:
        sync = false;
        t.bufferSubData(f.u32(8), f.u32(12), f.u32(16), f.data<void>(20, f.u32(16)));
        break;
      case kWebGLCommandCompressedTexImage2D:
        sync = false;
        t.compressedTexImage2D(f.u32(8), f.i32(12), f.u32(16), f.i32(20), f.i32(24), f.i32(28), f.i32(32),
                               f.data<void>(36, f.i32(32)));
        break;
      case kWebGLCommandCompressedTexSubImage2D:
        sync = false;
        t.compressedTexSubImage2D(f.u32(8), f.i32(12), f.i32(16), f.i32(20), f.i32(24), f.i32(28), f.u32(32), f.i32(36),
                                  f.data<void>(40, f.i32(36)));
        break;
      case kWebGLCommandTexImage2D:
        sync = false;
        t.texImage2D(f.u32(8), f.i32(12), f.i32(16), f.i32(20), f.i32(24), f.i32(28), f.u32(32), f.u32(36),
                     f.data<void>(44, f.u32(40)), f.u32(40));
        break;
      case kWebGLCommandTexSubImage2D:
        sync = false;
        t.texSubImage2D(f.u32(8), f.i32(12), f.i32(16), f.i32(20), f.i32(24), f.i32(28), f.u32(32), f.u32(36),
                        f.data<void>(44, f.u32(40)), f.u32(40));
        break;
      case kWebGLCommandCopyTexImage2D:
        sync = false;
        t.copyTexImage2D(f.u32(8), f.i32(12), f.u32(16), f.i32(20), f.i32(24), f.i32(28), f.i32(32), f.i32(36));
        break;
      case kWebGLCommandCopyTexSubImage2D:
        sync = false;
        t.copyTexSubImage2D(f.u32(8), f.i32(12), f.i32(16), f.i32(20), f.i32(24), f.i32(28), f.i32(32), f.i32(36));
        break;
#define REPLAY_UNIFORM(Id, op, type)                                      \
  case kWebGLCommand##Id:                                                 \
    sync = false;                                                         \
    t.op(f.object(8), f.u32(16), f.i32(20), f.data<type>(24, f.i32(20))); \
    break;
        REPLAY_UNIFORM(Uniform1fv, uniform1fv, GLfloat)
        REPLAY_UNIFORM(Uniform1iv, uniform1iv, GLint)
        REPLAY_UNIFORM(Uniform2fv, uniform2fv, GLfloat)
        REPLAY_UNIFORM(Uniform2iv, uniform2iv, GLint)
        REPLAY_UNIFORM(Uniform3fv, uniform3fv, GLfloat)
        REPLAY_UNIFORM(Uniform3iv, uniform3iv, GLint)
        REPLAY_UNIFORM(Uniform4fv, uniform4fv, GLfloat)
        REPLAY_UNIFORM(Uniform4iv, uniform4iv, GLint)
#undef REPLAY_UNIFORM
      case kWebGLCommandUniformMatrix2fv:
        sync = false;
        t.uniformMatrix2fv(f.object(8), f.u32(16), f.i32(20), f.u8(24), alignedMatrix(f, record, &matrix));
        break;
      case kWebGLCommandUniformMatrix3fv:
        sync = false;
        t.uniformMatrix3fv(f.object(8), f.u32(16), f.i32(20), f.u8(24), alignedMatrix(f, record, &matrix));
        break;
      case kWebGLCommandUniformMatrix4fv:
        sync = false;
        t.uniformMatrix4fv(f.object(8), f.u32(16), f.i32(20), f.u8(24), alignedMatrix(f, record, &matrix));
        break;
      // Synchronous commands: a value result.
      case kWebGLCommandGetError:
        result = t.getError();
        break;
      case kWebGLCommandCheckFramebufferStatus:
        result = t.checkFramebufferStatus(f.u32(8));
        break;
      case kWebGLCommandGetString:
        stringResult = t.getString(f.u32(8));
        break;
      case kWebGLCommandIsEnabled:
        result = t.isEnabled(f.u32(8));
        break;
      case kWebGLCommandGetBufferParameteriv:
        result = static_cast<uint32_t>(t.getBufferParameteriv(f.u32(8), f.u32(12)));
        break;
      case kWebGLCommandIsBuffer:
        result = t.isBuffer(f.object(8), f.u32(16));
        break;
      case kWebGLCommandIsFramebuffer:
        result = t.isFramebuffer(f.object(8), f.u32(16));
        break;
      case kWebGLCommandIsProgram:
        result = t.isProgram(f.object(8), f.u32(16));
        break;
      case kWebGLCommandIsRenderbuffer:
        result = t.isRenderbuffer(f.object(8), f.u32(16));
        break;
      case kWebGLCommandIsShader:
        result = t.isShader(f.object(8), f.u32(16));
        break;
      case kWebGLCommandIsTexture:
        result = t.isTexture(f.object(8), f.u32(16));
        break;
      case kWebGLCommandIsVertexArrayObject:
        result = t.isVertexArrayObject(f.object(8), f.u32(16));
        break;
      case kWebGLCommandGetAttribLocation:
        result = static_cast<uint32_t>(t.getAttribLocation(f.object(8), f.u32(24), f.out<const char>(16)));
        break;
      case kWebGLCommandCheckUniformLocation:
        result =
            t.checkUniformLocation(f.object(8), f.u32(32), f.object(16), f.u32(36), f.out<const char>(24), f.i32(40));
        break;
      // Synchronous commands: answers through the caller's pointers.
      case kWebGLCommandReadPixels:
        t.readPixels(f.i32(8), f.i32(12), f.i32(16), f.i32(20), f.u32(24), f.u32(28), f.out<void>(32));
        break;
      case kWebGLCommandGetBooleanv:
        t.getBooleanv(f.u32(16), f.out<GLboolean>(8));
        break;
      case kWebGLCommandGetFloatv:
        t.getFloatv(f.u32(16), f.out<GLfloat>(8));
        break;
      case kWebGLCommandGetIntegerv:
        t.getIntegerv(f.u32(16), f.out<GLint>(8));
        break;
      case kWebGLCommandGetRenderbufferParameteriv:
        t.getRenderbufferParameteriv(f.u32(16), f.u32(20), f.out<GLint>(8));
        break;
      case kWebGLCommandGetTexParameterfv:
        t.getTexParameterfv(f.u32(16), f.u32(20), f.out<GLfloat>(8));
        break;
      case kWebGLCommandGetVertexAttribfv:
        t.getVertexAttribfv(f.u32(16), f.u32(20), f.out<GLfloat>(8));
        break;
      case kWebGLCommandGetVertexAttribiv:
        t.getVertexAttribiv(f.u32(16), f.u32(20), f.out<GLint>(8));
        break;
      case kWebGLCommandGetVertexAttribPointerv:
        t.getVertexAttribPointerv(f.u32(16), f.u32(20), f.out<void*>(8));
        break;
      case kWebGLCommandGetFramebufferAttachmentParameteriv:
        t.getFramebufferAttachmentParameteriv(f.u32(16), f.u32(20), f.u32(24), f.out<GLint>(8));
        break;
      case kWebGLCommandGetProgramInfoLog:
        t.getProgramInfoLog(f.object(8), f.u32(24), f.i32(28), f.out<char>(16));
        break;
      case kWebGLCommandGetShaderInfoLog:
        t.getShaderInfoLog(f.object(8), f.u32(24), f.i32(28), f.out<char>(16));
        break;
      case kWebGLCommandGetShaderSource:
        t.getShaderSource(f.object(8), f.u32(24), f.i32(28), f.out<char>(16));
        break;
      case kWebGLCommandGetProgramiv:
        t.getProgramiv(f.object(8), f.u32(24), f.u32(28), f.out<GLint>(16));
        break;
      case kWebGLCommandGetShaderiv:
        t.getShaderiv(f.object(8), f.u32(24), f.u32(28), f.out<GLint>(16));
        break;
      case kWebGLCommandGetAttachedShaders:
        t.getAttachedShaders(f.object(8), f.u32(32), f.i32(36), f.out<GLsizei>(16), f.out<GLuint>(24));
        break;
      case kWebGLCommandGetUniformfv:
        t.getUniformfv(f.object(8), f.u32(32), f.object(16), f.u32(36), f.out<GLfloat>(24));
        break;
      case kWebGLCommandGetUniformiv:
        t.getUniformiv(f.object(8), f.u32(32), f.object(16), f.u32(36), f.out<GLint>(24));
        break;
      case kWebGLCommandGetActiveAttrib:
        t.getActiveAttrib(f.object(8), f.u32(40), f.u32(44), f.i32(48), f.out<GLint>(16), f.out<GLenum>(24),
                          f.out<char>(32));
        break;
      case kWebGLCommandGetActiveUniform:
        t.getActiveUniform(f.object(8), f.u32(40), f.u32(44), f.i32(48), f.out<GLint>(16), f.out<GLenum>(24),
                           f.out<char>(32));
        break;
      default:  // every id with a layout is above; kept for a layout without its case
        sync = false;
        rt_log(RT_LOG_WARN, kWebGLImplBatchTag, "command is not handled type=%d", static_cast<int>(id));
        break;
    }
    if (sync && batch != nullptr) batch->_complete(result, stringResult);
    record = buffer.next(size);
  }
}
