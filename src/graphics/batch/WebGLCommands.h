// The ids of the recorded WebGL commands and the layout of their records.
//   const WebGLCommandLayout* layout = webgl_command_layout(kWebGLCommandViewport);  // size 24
//   if (webgl_command_check(record, available) == WebGLCommandCheck::kValid) { ... }
// A record is a header (u32 id, u32 size in bytes, header included, padding not) and the
// arguments, little-endian, at the offsets WebGLImplBatchRecord.cpp writes; each record starts
// at an 8-byte boundary. The ids 0 to 125 follow the case-insensitive alphabetical order of the
// operation names (75 is assigned to none); 500 to 506 are the vertex-array and instancing
// operations. Anything above 506 is unknown.
#ifndef VANTRI_GRAPHICS_BATCH_WEBGLCOMMANDS_H
#define VANTRI_GRAPHICS_BATCH_WEBGLCOMMANDS_H

#include <cstddef>
#include <cstdint>

enum WebGLCommandId : uint32_t {
  kWebGLCommandActiveTexture = 0,
  kWebGLCommandAttachShader = 1,
  kWebGLCommandBindAttribLocation = 2,
  kWebGLCommandBindBuffer = 3,
  kWebGLCommandBindFramebuffer = 4,
  kWebGLCommandBindRenderbuffer = 5,
  kWebGLCommandBindTexture = 6,
  kWebGLCommandBlendColor = 7,
  kWebGLCommandBlendEquation = 8,
  kWebGLCommandBlendEquationSeparate = 9,
  kWebGLCommandBlendFunc = 10,
  kWebGLCommandBlendFuncSeparate = 11,
  kWebGLCommandBufferData = 12,
  kWebGLCommandBufferSubData = 13,
  kWebGLCommandCheckFramebufferStatus = 14,
  kWebGLCommandCheckUniformLocation = 15,
  kWebGLCommandClear = 16,
  kWebGLCommandClearColor = 17,
  kWebGLCommandClearDepthf = 18,
  kWebGLCommandClearStencil = 19,
  kWebGLCommandColorMask = 20,
  kWebGLCommandCompileShader = 21,
  kWebGLCommandCompressedTexImage2D = 22,
  kWebGLCommandCompressedTexSubImage2D = 23,
  kWebGLCommandCopyTexImage2D = 24,
  kWebGLCommandCopyTexSubImage2D = 25,
  kWebGLCommandCreateBuffer = 26,
  kWebGLCommandCreateFramebuffer = 27,
  kWebGLCommandCreateProgram = 28,
  kWebGLCommandCreateRenderbuffer = 29,
  kWebGLCommandCreateShader = 30,
  kWebGLCommandCreateTexture = 31,
  kWebGLCommandCullFace = 32,
  kWebGLCommandDeleteBuffer = 33,
  kWebGLCommandDeleteFramebuffer = 34,
  kWebGLCommandDeleteProgram = 35,
  kWebGLCommandDeleteRenderbuffer = 36,
  kWebGLCommandDeleteShader = 37,
  kWebGLCommandDeleteTexture = 38,
  kWebGLCommandDepthFunc = 39,
  kWebGLCommandDepthMask = 40,
  kWebGLCommandDepthRangef = 41,
  kWebGLCommandDetachShader = 42,
  kWebGLCommandDisable = 43,
  kWebGLCommandDisableVertexAttribArray = 44,
  kWebGLCommandDrawArrays = 45,
  kWebGLCommandDrawElements = 46,
  kWebGLCommandEnable = 47,
  kWebGLCommandEnableVertexAttribArray = 48,
  kWebGLCommandFinish = 49,
  kWebGLCommandFlush = 50,
  kWebGLCommandFramebufferRenderbuffer = 51,
  kWebGLCommandFramebufferTexture2D = 52,
  kWebGLCommandFrontFace = 53,
  kWebGLCommandGenerateMipmap = 54,
  kWebGLCommandGetActiveAttrib = 55,
  kWebGLCommandGetActiveUniform = 56,
  kWebGLCommandGetAttachedShaders = 57,
  kWebGLCommandGetAttribLocation = 58,
  kWebGLCommandGetBooleanv = 59,
  kWebGLCommandGetBufferParameteriv = 60,
  kWebGLCommandGetError = 61,
  kWebGLCommandGetFloatv = 62,
  kWebGLCommandGetFramebufferAttachmentParameteriv = 63,
  kWebGLCommandGetIntegerv = 64,
  kWebGLCommandGetProgramInfoLog = 65,
  kWebGLCommandGetProgramiv = 66,
  kWebGLCommandGetRenderbufferParameteriv = 67,
  kWebGLCommandGetShaderInfoLog = 68,
  kWebGLCommandGetShaderiv = 69,
  kWebGLCommandGetShaderSource = 70,
  kWebGLCommandGetString = 71,
  kWebGLCommandGetTexParameterfv = 72,
  kWebGLCommandGetUniformfv = 73,
  kWebGLCommandGetUniformiv = 74,
  // 75 falls between getUniformiv and getVertexAttribfv and names no operation.
  kWebGLCommandGetVertexAttribfv = 76,
  kWebGLCommandGetVertexAttribiv = 77,
  kWebGLCommandGetVertexAttribPointerv = 78,
  kWebGLCommandHint = 79,
  kWebGLCommandIsBuffer = 80,
  kWebGLCommandIsEnabled = 81,
  kWebGLCommandIsFramebuffer = 82,
  kWebGLCommandIsProgram = 83,
  kWebGLCommandIsRenderbuffer = 84,
  kWebGLCommandIsShader = 85,
  kWebGLCommandIsTexture = 86,
  kWebGLCommandLineWidth = 87,
  kWebGLCommandLinkProgram = 88,
  kWebGLCommandPixelStorei = 89,
  kWebGLCommandPolygonOffset = 90,
  kWebGLCommandReadPixels = 91,
  kWebGLCommandReleaseShaderCompiler = 92,
  kWebGLCommandRenderbufferStorage = 93,
  kWebGLCommandSampleCoverage = 94,
  kWebGLCommandScissor = 95,
  kWebGLCommandShaderSource = 96,
  kWebGLCommandStencilFunc = 97,
  kWebGLCommandStencilFuncSeparate = 98,
  kWebGLCommandStencilMask = 99,
  kWebGLCommandStencilMaskSeparate = 100,
  kWebGLCommandStencilOp = 101,
  kWebGLCommandStencilOpSeparate = 102,
  kWebGLCommandTexImage2D = 103,
  kWebGLCommandTexParameterf = 104,
  kWebGLCommandTexParameteri = 105,
  kWebGLCommandTexSubImage2D = 106,
  kWebGLCommandUniform1fv = 107,
  kWebGLCommandUniform1iv = 108,
  kWebGLCommandUniform2fv = 109,
  kWebGLCommandUniform2iv = 110,
  kWebGLCommandUniform3fv = 111,
  kWebGLCommandUniform3iv = 112,
  kWebGLCommandUniform4fv = 113,
  kWebGLCommandUniform4iv = 114,
  kWebGLCommandUniformMatrix2fv = 115,
  kWebGLCommandUniformMatrix3fv = 116,
  kWebGLCommandUniformMatrix4fv = 117,
  kWebGLCommandUseProgram = 118,
  kWebGLCommandValidateProgram = 119,
  kWebGLCommandVertexAttrib1fv = 120,
  kWebGLCommandVertexAttrib2fv = 121,
  kWebGLCommandVertexAttrib3fv = 122,
  kWebGLCommandVertexAttrib4fv = 123,
  kWebGLCommandVertexAttribPointer = 124,
  kWebGLCommandViewport = 125,
  kWebGLCommandBindVertexArrayObject = 500,
  kWebGLCommandCreateVertexArrayObject = 501,
  kWebGLCommandDeleteVertexArrayObject = 502,
  kWebGLCommandIsVertexArrayObject = 503,
  kWebGLCommandDrawArraysInstanced = 504,
  kWebGLCommandDrawElementsInstanced = 505,
  kWebGLCommandVertexAttribDivisor = 506,
  kWebGLCommandLastId = kWebGLCommandVertexAttribDivisor,
};

constexpr size_t kWebGLCommandHeaderSize = 8;

// How a record's size follows from its arguments.
enum class WebGLCommandShape : uint8_t {
  kFixed,        // exactly `size` bytes
  kText,         // a u32 length L at `lengthAt`; L bytes and a NUL at `dataAt` when L > 0:
                 // `size` bytes when L = 0, else size + L + 1
  kBytes,        // a u32 length at `lengthAt`, that many bytes at `dataAt`: size + length
  kSignedBytes,  // as kBytes, the length an i32 of which a negative one carries no bytes
  kScalars,      // an i32 element count at `lengthAt`, 4 bytes each at `dataAt`: size + 4 x count
                 // (none for a negative count)
};

struct WebGLCommandLayout {
  uint16_t size;  // the fixed size, or the size without the variable part
  WebGLCommandShape shape;
  uint8_t lengthAt;  // offset of the length or count (variable shapes)
  uint8_t dataAt;    // offset of the variable part
  bool sync;         // the recording thread waits for it
};

// The layout of a known id; null for an id with no operation.
const WebGLCommandLayout* webgl_command_layout(uint32_t id);

enum class WebGLCommandCheck : uint8_t {
  kValid,
  kUnknown,    // an id with no operation, of a size the reader can step over
  kMalformed,  // a known id whose size disagrees with its arguments; stepped over
  kBroken,     // a header too small, or a size past the bytes left: the rest cannot be read
};

// Checks the record at `record`, of which `available` bytes (from its start to the end of the
// batch) may be read. Never reads outside them.
WebGLCommandCheck webgl_command_check(const uint8_t* record, size_t available);

#endif  // VANTRI_GRAPHICS_BATCH_WEBGLCOMMANDS_H
