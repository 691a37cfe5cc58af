// The record layouts, one row per id, and the reader's check of a record against them.
#include "graphics/batch/WebGLCommands.h"

#include <cstring>

namespace {

using Shape = WebGLCommandShape;

struct Row {
  uint32_t id;
  WebGLCommandLayout layout;
};

constexpr WebGLCommandLayout fixed(uint16_t size, bool sync = false) {
  return {size, Shape::kFixed, 0, 0, sync};
}
constexpr WebGLCommandLayout variable(uint16_t size, Shape shape, uint8_t lengthAt, uint8_t dataAt) {
  return {size, shape, lengthAt, dataAt, false};
}
constexpr bool kSync = true;

// clang-format off
constexpr Row kRows[] = {
    {kWebGLCommandActiveTexture, fixed(12)},
    {kWebGLCommandAttachShader, fixed(32)},
    {kWebGLCommandBindAttribLocation, variable(32, Shape::kText, 24, 28)},
    {kWebGLCommandBindBuffer, fixed(24)},
    {kWebGLCommandBindFramebuffer, fixed(24)},
    {kWebGLCommandBindRenderbuffer, fixed(24)},
    {kWebGLCommandBindTexture, fixed(24)},
    {kWebGLCommandBlendColor, fixed(24)},
    {kWebGLCommandBlendEquation, fixed(12)},
    {kWebGLCommandBlendEquationSeparate, fixed(16)},
    {kWebGLCommandBlendFunc, fixed(16)},
    {kWebGLCommandBlendFuncSeparate, fixed(24)},
    {kWebGLCommandBufferData, variable(20, Shape::kBytes, 12, 20)},
    {kWebGLCommandBufferSubData, variable(20, Shape::kBytes, 16, 20)},
    {kWebGLCommandCheckFramebufferStatus, fixed(12, kSync)},
    {kWebGLCommandCheckUniformLocation, fixed(48, kSync)},
    {kWebGLCommandClear, fixed(12)},
    {kWebGLCommandClearColor, fixed(24)},
    {kWebGLCommandClearDepthf, fixed(12)},
    {kWebGLCommandClearStencil, fixed(12)},
    {kWebGLCommandColorMask, fixed(12)},
    {kWebGLCommandCompileShader, fixed(24)},
    {kWebGLCommandCompressedTexImage2D, variable(36, Shape::kSignedBytes, 32, 36)},
    {kWebGLCommandCompressedTexSubImage2D, variable(40, Shape::kSignedBytes, 36, 40)},
    {kWebGLCommandCopyTexImage2D, fixed(40)},
    {kWebGLCommandCopyTexSubImage2D, fixed(40)},
    {kWebGLCommandCreateBuffer, fixed(16)},
    {kWebGLCommandCreateFramebuffer, fixed(16)},
    {kWebGLCommandCreateProgram, fixed(16)},
    {kWebGLCommandCreateRenderbuffer, fixed(16)},
    {kWebGLCommandCreateShader, fixed(24)},
    {kWebGLCommandCreateTexture, fixed(16)},
    {kWebGLCommandCullFace, fixed(12)},
    {kWebGLCommandDeleteBuffer, fixed(24)},
    {kWebGLCommandDeleteFramebuffer, fixed(24)},
    {kWebGLCommandDeleteProgram, fixed(24)},
    {kWebGLCommandDeleteRenderbuffer, fixed(24)},
    {kWebGLCommandDeleteShader, fixed(24)},
    {kWebGLCommandDeleteTexture, fixed(24)},
    {kWebGLCommandDepthFunc, fixed(12)},
    {kWebGLCommandDepthMask, fixed(12)},
    {kWebGLCommandDepthRangef, fixed(16)},
    {kWebGLCommandDetachShader, fixed(32)},
    {kWebGLCommandDisable, fixed(12)},
    {kWebGLCommandDisableVertexAttribArray, fixed(12)},
    {kWebGLCommandDrawArrays, fixed(20)},
    {kWebGLCommandDrawElements, fixed(24)},
    {kWebGLCommandEnable, fixed(12)},
    {kWebGLCommandEnableVertexAttribArray, fixed(12)},
    {kWebGLCommandFinish, fixed(8)},
    {kWebGLCommandFlush, fixed(8)},
    {kWebGLCommandFramebufferRenderbuffer, fixed(32)},
    {kWebGLCommandFramebufferTexture2D, fixed(40)},
    {kWebGLCommandFrontFace, fixed(12)},
    {kWebGLCommandGenerateMipmap, fixed(12)},
    {kWebGLCommandGetActiveAttrib, fixed(56, kSync)},
    {kWebGLCommandGetActiveUniform, fixed(56, kSync)},
    {kWebGLCommandGetAttachedShaders, fixed(40, kSync)},
    {kWebGLCommandGetAttribLocation, fixed(32, kSync)},
    {kWebGLCommandGetBooleanv, fixed(24, kSync)},
    {kWebGLCommandGetBufferParameteriv, fixed(16, kSync)},
    {kWebGLCommandGetError, fixed(8, kSync)},
    {kWebGLCommandGetFloatv, fixed(24, kSync)},
    {kWebGLCommandGetFramebufferAttachmentParameteriv, fixed(32, kSync)},
    {kWebGLCommandGetIntegerv, fixed(24, kSync)},
    {kWebGLCommandGetProgramInfoLog, fixed(32, kSync)},
    {kWebGLCommandGetProgramiv, fixed(32, kSync)},
    {kWebGLCommandGetRenderbufferParameteriv, fixed(24, kSync)},
    {kWebGLCommandGetShaderInfoLog, fixed(32, kSync)},
    {kWebGLCommandGetShaderiv, fixed(32, kSync)},
    {kWebGLCommandGetShaderSource, fixed(32, kSync)},
    {kWebGLCommandGetString, fixed(12, kSync)},
    {kWebGLCommandGetTexParameterfv, fixed(24, kSync)},
    {kWebGLCommandGetUniformfv, fixed(40, kSync)},
    {kWebGLCommandGetUniformiv, fixed(40, kSync)},
    {kWebGLCommandGetVertexAttribfv, fixed(24, kSync)},
    {kWebGLCommandGetVertexAttribiv, fixed(24, kSync)},
    {kWebGLCommandGetVertexAttribPointerv, fixed(24, kSync)},
    {kWebGLCommandHint, fixed(16)},
    {kWebGLCommandIsBuffer, fixed(24, kSync)},
    {kWebGLCommandIsEnabled, fixed(12, kSync)},
    {kWebGLCommandIsFramebuffer, fixed(24, kSync)},
    {kWebGLCommandIsProgram, fixed(24, kSync)},
    {kWebGLCommandIsRenderbuffer, fixed(24, kSync)},
    {kWebGLCommandIsShader, fixed(24, kSync)},
    {kWebGLCommandIsTexture, fixed(24, kSync)},
    {kWebGLCommandLineWidth, fixed(12)},
    {kWebGLCommandLinkProgram, fixed(24)},
    {kWebGLCommandPixelStorei, fixed(16)},
    {kWebGLCommandPolygonOffset, fixed(16)},
    {kWebGLCommandReadPixels, fixed(40, kSync)},
    {kWebGLCommandReleaseShaderCompiler, fixed(8)},
    {kWebGLCommandRenderbufferStorage, fixed(24)},
    {kWebGLCommandSampleCoverage, fixed(16)},
    {kWebGLCommandScissor, fixed(24)},
    {kWebGLCommandShaderSource, variable(24, Shape::kText, 20, 24)},
    {kWebGLCommandStencilFunc, fixed(20)},
    {kWebGLCommandStencilFuncSeparate, fixed(24)},
    {kWebGLCommandStencilMask, fixed(12)},
    {kWebGLCommandStencilMaskSeparate, fixed(16)},
    {kWebGLCommandStencilOp, fixed(20)},
    {kWebGLCommandStencilOpSeparate, fixed(24)},
    {kWebGLCommandTexImage2D, variable(44, Shape::kBytes, 40, 44)},
    {kWebGLCommandTexParameterf, fixed(20)},
    {kWebGLCommandTexParameteri, fixed(20)},
    {kWebGLCommandTexSubImage2D, variable(44, Shape::kBytes, 40, 44)},
    {kWebGLCommandUniform1fv, variable(24, Shape::kScalars, 20, 24)},
    {kWebGLCommandUniform1iv, variable(24, Shape::kScalars, 20, 24)},
    {kWebGLCommandUniform2fv, variable(24, Shape::kScalars, 20, 24)},
    {kWebGLCommandUniform2iv, variable(24, Shape::kScalars, 20, 24)},
    {kWebGLCommandUniform3fv, variable(24, Shape::kScalars, 20, 24)},
    {kWebGLCommandUniform3iv, variable(24, Shape::kScalars, 20, 24)},
    {kWebGLCommandUniform4fv, variable(24, Shape::kScalars, 20, 24)},
    {kWebGLCommandUniform4iv, variable(24, Shape::kScalars, 20, 24)},
    {kWebGLCommandUniformMatrix2fv, variable(32, Shape::kScalars, 20, 25)},
    {kWebGLCommandUniformMatrix3fv, variable(32, Shape::kScalars, 20, 25)},
    {kWebGLCommandUniformMatrix4fv, variable(32, Shape::kScalars, 20, 25)},
    {kWebGLCommandUseProgram, fixed(24)},
    {kWebGLCommandValidateProgram, fixed(24)},
    {kWebGLCommandVertexAttrib1fv, fixed(16)},
    {kWebGLCommandVertexAttrib2fv, fixed(20)},
    {kWebGLCommandVertexAttrib3fv, fixed(24)},
    {kWebGLCommandVertexAttrib4fv, fixed(28)},
    {kWebGLCommandVertexAttribPointer, fixed(32)},
    {kWebGLCommandViewport, fixed(24)},
    {kWebGLCommandBindVertexArrayObject, fixed(24)},
    {kWebGLCommandCreateVertexArrayObject, fixed(16)},
    {kWebGLCommandDeleteVertexArrayObject, fixed(24)},
    {kWebGLCommandIsVertexArrayObject, fixed(24, kSync)},
    {kWebGLCommandDrawArraysInstanced, fixed(24)},
    {kWebGLCommandDrawElementsInstanced, fixed(28)},
    {kWebGLCommandVertexAttribDivisor, fixed(16)},
};
// clang-format on

// The rows by id: 0..125 at their id, 500..506 after them.
constexpr uint32_t kLowIds = 126;
constexpr uint32_t kHighFirst = 500;
constexpr uint32_t kSlots = kLowIds + (kWebGLCommandLastId - kHighFirst + 1);

struct Table {
  const WebGLCommandLayout* slot[kSlots] = {};
  Table() {
    for (const Row& row : kRows) {
      const uint32_t at = row.id < kLowIds ? row.id : kLowIds + (row.id - kHighFirst);
      slot[at] = &row.layout;
    }
  }
};

uint32_t readU32(const uint8_t* at) {
  uint32_t v;
  std::memcpy(&v, at, sizeof(v));
  return v;
}

// The size a record of `layout` must have, given its length field; 0 when none can do.
uint64_t expectedSize(const WebGLCommandLayout& layout, const uint8_t* record) {
  if (layout.shape == Shape::kFixed) return layout.size;
  const uint32_t length = readU32(record + layout.lengthAt);
  const auto sign = static_cast<int32_t>(length);
  switch (layout.shape) {
    case Shape::kText:
      return length == 0 ? layout.size : uint64_t{layout.size} + length + 1;
    case Shape::kBytes:
      return uint64_t{layout.size} + length;
    case Shape::kSignedBytes:
      return sign <= 0 ? layout.size : uint64_t{layout.size} + length;
    case Shape::kScalars:
      return sign <= 0 ? layout.size : uint64_t{layout.size} + 4 * uint64_t{length};
    case Shape::kFixed:
      break;
  }
  return 0;
}

}  // namespace

const WebGLCommandLayout* webgl_command_layout(uint32_t id) {
  static const Table table;
  if (id < kLowIds) return table.slot[id];
  if (id >= kHighFirst && id <= kWebGLCommandLastId) return table.slot[kLowIds + (id - kHighFirst)];
  return nullptr;
}

WebGLCommandCheck webgl_command_check(const uint8_t* record, size_t available) {
  if (available < kWebGLCommandHeaderSize) return WebGLCommandCheck::kBroken;
  const uint32_t id = readU32(record);
  const uint32_t size = readU32(record + 4);
  if (size < kWebGLCommandHeaderSize || size > available) return WebGLCommandCheck::kBroken;
  const WebGLCommandLayout* layout = webgl_command_layout(id);
  if (layout == nullptr) return WebGLCommandCheck::kUnknown;
  if (size < layout->size) return WebGLCommandCheck::kMalformed;
  if (expectedSize(*layout, record) != size) return WebGLCommandCheck::kMalformed;
  // A text ends in its NUL (the record is at least dataAt + L + 1 bytes here).
  if (layout->shape == Shape::kText) {
    const uint32_t length = readU32(record + layout->lengthAt);
    if (length != 0 && record[layout->dataAt + length] != 0) return WebGLCommandCheck::kMalformed;
  }
  return WebGLCommandCheck::kValid;
}
