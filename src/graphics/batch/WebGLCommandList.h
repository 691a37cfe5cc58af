// The commands of the recording back-end's stream, one row each, in the order of their ids. The
// ids (kWebGLCommandName), the record structs (NameCommand) and the layout table are made from
// these rows; so are the record and replay of every fixed-size command (WebGLImplBatchRecord.cpp,
// WebGLImplBatchReplay.cpp), which write and read each field at the offset its struct gives.
//   WEBGL_COMMAND(id, Name, operation, sync, fields...)
//   WEBGL_VARIABLE_COMMAND(id, Name, operation, shape, lengthField, fields...)
// - operation: the back-end operation the command records (its row in WebGLOperationList.h says
//   FIXED, or VARIABLE for the commands with data after their fields).
// - sync: SYNC when the recording thread waits for the replay (the operation answers, or writes
//   through its outputs), ASYNC otherwise.
// - shape, lengthField: how the data after the fields is measured (WebGLCommandShape) and the
//   field holding its length or count; the data starts where the fields end.
// - fields: (type, name) in record order after the 8-byte header, each named as the operation's
//   parameter it carries. Pointers take 8 bytes at 8-byte offsets, numbers 4 (booleans 1), and
//   GLfloat[n] holds n floats inline; the fields follow one another without gaps and the size is
//   the struct's (rounded up to its alignment), as the stream lays its records out.
// The ids 0 to 125 follow the case-insensitive alphabetical order of the operation names; 500 to
// 506 are the vertex-array and instancing operations. No include guard: the user defines both
// macros before each inclusion.
// clang-format off
WEBGL_COMMAND(0, ActiveTexture, activeTexture, ASYNC, (GLenum, texture))
WEBGL_COMMAND(1, AttachShader, attachShader, ASYNC, (WebGLObjectRecord*, program), (WebGLObjectRecord*, shader),
              (GLuint, programName), (GLuint, shaderName))
WEBGL_VARIABLE_COMMAND(2, BindAttribLocation, bindAttribLocation, kText, length, (WebGLObjectRecord*, program),
                       (GLuint, programName), (GLuint, index), (uint32_t, length))
WEBGL_COMMAND(3, BindBuffer, bindBuffer, ASYNC, (WebGLObjectRecord*, buffer), (GLenum, target), (GLuint, bufferName))
WEBGL_COMMAND(4, BindFramebuffer, bindFramebuffer, ASYNC, (WebGLObjectRecord*, framebuffer), (GLenum, target),
              (GLuint, framebufferName))
WEBGL_COMMAND(5, BindRenderbuffer, bindRenderbuffer, ASYNC, (WebGLObjectRecord*, renderbuffer), (GLenum, target),
              (GLuint, renderbufferName))
WEBGL_COMMAND(6, BindTexture, bindTexture, ASYNC, (WebGLObjectRecord*, texture), (GLenum, target),
              (GLuint, textureName))
WEBGL_COMMAND(7, BlendColor, blendColor, ASYNC, (GLfloat, red), (GLfloat, green), (GLfloat, blue), (GLfloat, alpha))
WEBGL_COMMAND(8, BlendEquation, blendEquation, ASYNC, (GLenum, mode))
WEBGL_COMMAND(9, BlendEquationSeparate, blendEquationSeparate, ASYNC, (GLenum, modeRGB), (GLenum, modeAlpha))
WEBGL_COMMAND(10, BlendFunc, blendFunc, ASYNC, (GLenum, sfactor), (GLenum, dfactor))
WEBGL_COMMAND(11, BlendFuncSeparate, blendFuncSeparate, ASYNC, (GLenum, srcRGB), (GLenum, dstRGB), (GLenum, srcAlpha),
              (GLenum, dstAlpha))
WEBGL_VARIABLE_COMMAND(12, BufferData, bufferData, kBytes, size, (GLenum, target), (uint32_t, size), (GLenum, usage))
WEBGL_VARIABLE_COMMAND(13, BufferSubData, bufferSubData, kBytes, size, (GLenum, target), (uint32_t, offset),
                       (uint32_t, size))
WEBGL_COMMAND(14, CheckFramebufferStatus, checkFramebufferStatus, SYNC, (GLenum, target))
WEBGL_COMMAND(15, CheckUniformLocation, checkUniformLocation, SYNC, (WebGLObjectRecord*, program),
              (WebGLObjectRecord*, location), (const char*, name), (GLuint, programName), (GLuint, locationValue),
              (GLint, size))
WEBGL_COMMAND(16, Clear, clear, ASYNC, (GLbitfield, mask))
WEBGL_COMMAND(17, ClearColor, clearColor, ASYNC, (GLfloat, red), (GLfloat, green), (GLfloat, blue), (GLfloat, alpha))
WEBGL_COMMAND(18, ClearDepthf, clearDepthf, ASYNC, (GLfloat, depth))
WEBGL_COMMAND(19, ClearStencil, clearStencil, ASYNC, (GLint, stencil))
WEBGL_COMMAND(20, ColorMask, colorMask, ASYNC, (GLboolean, red), (GLboolean, green), (GLboolean, blue),
              (GLboolean, alpha))
WEBGL_COMMAND(21, CompileShader, compileShader, ASYNC, (WebGLObjectRecord*, shader), (GLuint, shaderName))
WEBGL_VARIABLE_COMMAND(22, CompressedTexImage2D, compressedTexImage2D, kSignedBytes, imageSize, (GLenum, target),
                       (GLint, level), (GLenum, internalFormat), (GLsizei, width), (GLsizei, height), (GLint, border),
                       (GLsizei, imageSize))
WEBGL_VARIABLE_COMMAND(23, CompressedTexSubImage2D, compressedTexSubImage2D, kSignedBytes, imageSize, (GLenum, target),
                       (GLint, level), (GLint, xOffset), (GLint, yOffset), (GLsizei, width), (GLsizei, height),
                       (GLenum, format), (GLsizei, imageSize))
WEBGL_COMMAND(24, CopyTexImage2D, copyTexImage2D, ASYNC, (GLenum, target), (GLint, level), (GLenum, internalFormat),
              (GLint, x), (GLint, y), (GLsizei, width), (GLsizei, height), (GLint, border))
WEBGL_COMMAND(25, CopyTexSubImage2D, copyTexSubImage2D, ASYNC, (GLenum, target), (GLint, level), (GLint, xOffset),
              (GLint, yOffset), (GLint, x), (GLint, y), (GLsizei, width), (GLsizei, height))
WEBGL_COMMAND(26, CreateBuffer, createBuffer, ASYNC, (WebGLObjectRecord*, record))
WEBGL_COMMAND(27, CreateFramebuffer, createFramebuffer, ASYNC, (WebGLObjectRecord*, record))
WEBGL_COMMAND(28, CreateProgram, createProgram, ASYNC, (WebGLObjectRecord*, record))
WEBGL_COMMAND(29, CreateRenderbuffer, createRenderbuffer, ASYNC, (WebGLObjectRecord*, record))
WEBGL_COMMAND(30, CreateShader, createShader, ASYNC, (WebGLObjectRecord*, record), (GLenum, type))
WEBGL_COMMAND(31, CreateTexture, createTexture, ASYNC, (WebGLObjectRecord*, record))
WEBGL_COMMAND(32, CullFace, cullFace, ASYNC, (GLenum, mode))
WEBGL_COMMAND(33, DeleteBuffer, deleteBuffer, ASYNC, (WebGLObjectRecord*, buffer), (GLuint, bufferName))
WEBGL_COMMAND(34, DeleteFramebuffer, deleteFramebuffer, ASYNC, (WebGLObjectRecord*, framebuffer),
              (GLuint, framebufferName))
WEBGL_COMMAND(35, DeleteProgram, deleteProgram, ASYNC, (WebGLObjectRecord*, program), (GLuint, programName))
WEBGL_COMMAND(36, DeleteRenderbuffer, deleteRenderbuffer, ASYNC, (WebGLObjectRecord*, renderbuffer),
              (GLuint, renderbufferName))
WEBGL_COMMAND(37, DeleteShader, deleteShader, ASYNC, (WebGLObjectRecord*, shader), (GLuint, shaderName))
WEBGL_COMMAND(38, DeleteTexture, deleteTexture, ASYNC, (WebGLObjectRecord*, texture), (GLuint, textureName))
WEBGL_COMMAND(39, DepthFunc, depthFunc, ASYNC, (GLenum, func))
WEBGL_COMMAND(40, DepthMask, depthMask, ASYNC, (GLboolean, flag))
WEBGL_COMMAND(41, DepthRangef, depthRangef, ASYNC, (GLfloat, zNear), (GLfloat, zFar))
WEBGL_COMMAND(42, DetachShader, detachShader, ASYNC, (WebGLObjectRecord*, program), (WebGLObjectRecord*, shader),
              (GLuint, programName), (GLuint, shaderName))
WEBGL_COMMAND(43, Disable, disable, ASYNC, (GLenum, cap))
WEBGL_COMMAND(44, DisableVertexAttribArray, disableVertexAttribArray, ASYNC, (GLuint, index))
WEBGL_COMMAND(45, DrawArrays, drawArrays, ASYNC, (GLenum, mode), (GLint, first), (GLsizei, count))
WEBGL_COMMAND(46, DrawElements, drawElements, ASYNC, (GLenum, mode), (GLsizei, count), (GLenum, type),
              (uint32_t, offset))
WEBGL_COMMAND(47, Enable, enable, ASYNC, (GLenum, cap))
WEBGL_COMMAND(48, EnableVertexAttribArray, enableVertexAttribArray, ASYNC, (GLuint, index))
WEBGL_COMMAND(49, Finish, finish, ASYNC)
WEBGL_COMMAND(50, Flush, flush, ASYNC)
WEBGL_COMMAND(51, FramebufferRenderbuffer, framebufferRenderbuffer, ASYNC, (WebGLObjectRecord*, renderbuffer),
              (GLenum, target), (GLenum, attachment), (GLenum, renderbufferTarget), (GLuint, renderbufferName))
WEBGL_COMMAND(52, FramebufferTexture2D, framebufferTexture2D, ASYNC, (WebGLObjectRecord*, texture), (GLenum, target),
              (GLenum, attachment), (GLenum, textureTarget), (GLuint, textureName), (GLint, level))
WEBGL_COMMAND(53, FrontFace, frontFace, ASYNC, (GLenum, mode))
WEBGL_COMMAND(54, GenerateMipmap, generateMipmap, ASYNC, (GLenum, target))
WEBGL_COMMAND(55, GetActiveAttrib, getActiveAttrib, SYNC, (WebGLObjectRecord*, program), (GLint*, size),
              (GLenum*, type), (char*, name), (GLuint, programName), (GLuint, index), (GLsizei, bufSize))
WEBGL_COMMAND(56, GetActiveUniform, getActiveUniform, SYNC, (WebGLObjectRecord*, program), (GLint*, size),
              (GLenum*, type), (char*, name), (GLuint, programName), (GLuint, index), (GLsizei, bufSize))
WEBGL_COMMAND(57, GetAttachedShaders, getAttachedShaders, SYNC, (WebGLObjectRecord*, program), (GLsizei*, count),
              (GLuint*, shaders), (GLuint, programName), (GLsizei, maxCount))
WEBGL_COMMAND(58, GetAttribLocation, getAttribLocation, SYNC, (WebGLObjectRecord*, program), (const char*, name),
              (GLuint, programName))
WEBGL_COMMAND(59, GetBooleanv, getBooleanv, SYNC, (GLboolean*, values), (GLenum, pname))
WEBGL_COMMAND(60, GetBufferParameteriv, getBufferParameteriv, SYNC, (GLenum, target), (GLenum, pname))
WEBGL_COMMAND(61, GetError, getError, SYNC)
WEBGL_COMMAND(62, GetFloatv, getFloatv, SYNC, (GLfloat*, values), (GLenum, pname))
WEBGL_COMMAND(63, GetFramebufferAttachmentParameteriv, getFramebufferAttachmentParameteriv, SYNC, (GLint*, values),
              (GLenum, target), (GLenum, attachment), (GLenum, pname))
WEBGL_COMMAND(64, GetIntegerv, getIntegerv, SYNC, (GLint*, values), (GLenum, pname))
WEBGL_COMMAND(65, GetProgramInfoLog, getProgramInfoLog, SYNC, (WebGLObjectRecord*, program), (char*, log),
              (GLuint, programName), (GLsizei, bufSize))
WEBGL_COMMAND(66, GetProgramiv, getProgramiv, SYNC, (WebGLObjectRecord*, program), (GLint*, values),
              (GLuint, programName), (GLenum, pname))
WEBGL_COMMAND(67, GetRenderbufferParameteriv, getRenderbufferParameteriv, SYNC, (GLint*, values), (GLenum, target),
              (GLenum, pname))
WEBGL_COMMAND(68, GetShaderInfoLog, getShaderInfoLog, SYNC, (WebGLObjectRecord*, shader), (char*, log),
              (GLuint, shaderName), (GLsizei, bufSize))
WEBGL_COMMAND(69, GetShaderiv, getShaderiv, SYNC, (WebGLObjectRecord*, shader), (GLint*, values), (GLuint, shaderName),
              (GLenum, pname))
WEBGL_COMMAND(70, GetShaderSource, getShaderSource, SYNC, (WebGLObjectRecord*, shader), (char*, source),
              (GLuint, shaderName), (GLsizei, bufSize))
WEBGL_COMMAND(71, GetString, getString, SYNC, (GLenum, name))
WEBGL_COMMAND(72, GetTexParameterfv, getTexParameterfv, SYNC, (GLfloat*, values), (GLenum, target), (GLenum, pname))
WEBGL_COMMAND(73, GetUniformfv, getUniformfv, SYNC, (WebGLObjectRecord*, program), (WebGLObjectRecord*, location),
              (GLfloat*, values), (GLuint, programName), (GLuint, locationValue))
WEBGL_COMMAND(74, GetUniformiv, getUniformiv, SYNC, (WebGLObjectRecord*, program), (WebGLObjectRecord*, location),
              (GLint*, values), (GLuint, programName), (GLuint, locationValue))
// 75 falls between getUniformiv and getVertexAttribfv and names no operation.
WEBGL_COMMAND(76, GetVertexAttribfv, getVertexAttribfv, SYNC, (GLfloat*, values), (GLuint, index), (GLenum, pname))
WEBGL_COMMAND(77, GetVertexAttribiv, getVertexAttribiv, SYNC, (GLint*, values), (GLuint, index), (GLenum, pname))
WEBGL_COMMAND(78, GetVertexAttribPointerv, getVertexAttribPointerv, SYNC, (void**, pointer), (GLuint, index),
              (GLenum, pname))
WEBGL_COMMAND(79, Hint, hint, ASYNC, (GLenum, target), (GLenum, mode))
WEBGL_COMMAND(80, IsBuffer, isBuffer, SYNC, (WebGLObjectRecord*, buffer), (GLuint, bufferName))
WEBGL_COMMAND(81, IsEnabled, isEnabled, SYNC, (GLenum, cap))
WEBGL_COMMAND(82, IsFramebuffer, isFramebuffer, SYNC, (WebGLObjectRecord*, framebuffer), (GLuint, framebufferName))
WEBGL_COMMAND(83, IsProgram, isProgram, SYNC, (WebGLObjectRecord*, program), (GLuint, programName))
WEBGL_COMMAND(84, IsRenderbuffer, isRenderbuffer, SYNC, (WebGLObjectRecord*, renderbuffer), (GLuint, renderbufferName))
WEBGL_COMMAND(85, IsShader, isShader, SYNC, (WebGLObjectRecord*, shader), (GLuint, shaderName))
WEBGL_COMMAND(86, IsTexture, isTexture, SYNC, (WebGLObjectRecord*, texture), (GLuint, textureName))
WEBGL_COMMAND(87, LineWidth, lineWidth, ASYNC, (GLfloat, width))
WEBGL_COMMAND(88, LinkProgram, linkProgram, ASYNC, (WebGLObjectRecord*, program), (GLuint, programName))
WEBGL_COMMAND(89, PixelStorei, pixelStorei, ASYNC, (GLenum, pname), (GLint, value))
WEBGL_COMMAND(90, PolygonOffset, polygonOffset, ASYNC, (GLfloat, factor), (GLfloat, units))
WEBGL_COMMAND(91, ReadPixels, readPixels, SYNC, (GLint, x), (GLint, y), (GLsizei, width), (GLsizei, height),
              (GLenum, format), (GLenum, type), (void*, destination))
WEBGL_COMMAND(92, ReleaseShaderCompiler, releaseShaderCompiler, ASYNC)
WEBGL_COMMAND(93, RenderbufferStorage, renderbufferStorage, ASYNC, (GLenum, target), (GLenum, internalFormat),
              (GLsizei, width), (GLsizei, height))
WEBGL_COMMAND(94, SampleCoverage, sampleCoverage, ASYNC, (GLfloat, value), (GLboolean, invert))
WEBGL_COMMAND(95, Scissor, scissor, ASYNC, (GLint, x), (GLint, y), (GLsizei, width), (GLsizei, height))
WEBGL_VARIABLE_COMMAND(96, ShaderSource, shaderSource, kText, length, (WebGLObjectRecord*, shader),
                       (GLuint, shaderName), (uint32_t, length))
WEBGL_COMMAND(97, StencilFunc, stencilFunc, ASYNC, (GLenum, func), (GLint, ref), (GLuint, mask))
WEBGL_COMMAND(98, StencilFuncSeparate, stencilFuncSeparate, ASYNC, (GLenum, face), (GLenum, func), (GLint, ref),
              (GLuint, mask))
WEBGL_COMMAND(99, StencilMask, stencilMask, ASYNC, (GLuint, mask))
WEBGL_COMMAND(100, StencilMaskSeparate, stencilMaskSeparate, ASYNC, (GLenum, face), (GLuint, mask))
WEBGL_COMMAND(101, StencilOp, stencilOp, ASYNC, (GLenum, stencilFail), (GLenum, depthFail), (GLenum, pass))
WEBGL_COMMAND(102, StencilOpSeparate, stencilOpSeparate, ASYNC, (GLenum, face), (GLenum, stencilFail),
              (GLenum, depthFail), (GLenum, pass))
WEBGL_VARIABLE_COMMAND(103, TexImage2D, texImage2D, kBytes, pixelBytes, (GLenum, target), (GLint, level),
                       (GLint, internalFormat), (GLsizei, width), (GLsizei, height), (GLint, border), (GLenum, format),
                       (GLenum, type), (uint32_t, pixelBytes))
WEBGL_COMMAND(104, TexParameterf, texParameterf, ASYNC, (GLenum, target), (GLenum, pname), (GLfloat, value))
WEBGL_COMMAND(105, TexParameteri, texParameteri, ASYNC, (GLenum, target), (GLenum, pname), (GLint, value))
WEBGL_VARIABLE_COMMAND(106, TexSubImage2D, texSubImage2D, kBytes, pixelBytes, (GLenum, target), (GLint, level),
                       (GLint, xOffset), (GLint, yOffset), (GLsizei, width), (GLsizei, height), (GLenum, format),
                       (GLenum, type), (uint32_t, pixelBytes))
WEBGL_VARIABLE_COMMAND(107, Uniform1fv, uniform1fv, kScalars, count, (WebGLObjectRecord*, location),
                       (GLuint, locationValue), (GLsizei, count))
WEBGL_VARIABLE_COMMAND(108, Uniform1iv, uniform1iv, kScalars, count, (WebGLObjectRecord*, location),
                       (GLuint, locationValue), (GLsizei, count))
WEBGL_VARIABLE_COMMAND(109, Uniform2fv, uniform2fv, kScalars, count, (WebGLObjectRecord*, location),
                       (GLuint, locationValue), (GLsizei, count))
WEBGL_VARIABLE_COMMAND(110, Uniform2iv, uniform2iv, kScalars, count, (WebGLObjectRecord*, location),
                       (GLuint, locationValue), (GLsizei, count))
WEBGL_VARIABLE_COMMAND(111, Uniform3fv, uniform3fv, kScalars, count, (WebGLObjectRecord*, location),
                       (GLuint, locationValue), (GLsizei, count))
WEBGL_VARIABLE_COMMAND(112, Uniform3iv, uniform3iv, kScalars, count, (WebGLObjectRecord*, location),
                       (GLuint, locationValue), (GLsizei, count))
WEBGL_VARIABLE_COMMAND(113, Uniform4fv, uniform4fv, kScalars, count, (WebGLObjectRecord*, location),
                       (GLuint, locationValue), (GLsizei, count))
WEBGL_VARIABLE_COMMAND(114, Uniform4iv, uniform4iv, kScalars, count, (WebGLObjectRecord*, location),
                       (GLuint, locationValue), (GLsizei, count))
WEBGL_VARIABLE_COMMAND(115, UniformMatrix2fv, uniformMatrix2fv, kScalars, count, (WebGLObjectRecord*, location),
                       (GLuint, locationValue), (GLsizei, count), (GLboolean, transpose))
WEBGL_VARIABLE_COMMAND(116, UniformMatrix3fv, uniformMatrix3fv, kScalars, count, (WebGLObjectRecord*, location),
                       (GLuint, locationValue), (GLsizei, count), (GLboolean, transpose))
WEBGL_VARIABLE_COMMAND(117, UniformMatrix4fv, uniformMatrix4fv, kScalars, count, (WebGLObjectRecord*, location),
                       (GLuint, locationValue), (GLsizei, count), (GLboolean, transpose))
WEBGL_COMMAND(118, UseProgram, useProgram, ASYNC, (WebGLObjectRecord*, program), (GLuint, programName))
WEBGL_COMMAND(119, ValidateProgram, validateProgram, ASYNC, (WebGLObjectRecord*, program), (GLuint, programName))
WEBGL_COMMAND(120, VertexAttrib1fv, vertexAttrib1fv, ASYNC, (GLuint, index), (GLfloat[1], values))
WEBGL_COMMAND(121, VertexAttrib2fv, vertexAttrib2fv, ASYNC, (GLuint, index), (GLfloat[2], values))
WEBGL_COMMAND(122, VertexAttrib3fv, vertexAttrib3fv, ASYNC, (GLuint, index), (GLfloat[3], values))
WEBGL_COMMAND(123, VertexAttrib4fv, vertexAttrib4fv, ASYNC, (GLuint, index), (GLfloat[4], values))
WEBGL_COMMAND(124, VertexAttribPointer, vertexAttribPointer, ASYNC, (GLuint, index), (GLint, size), (GLenum, type),
              (GLsizei, stride), (uint32_t, offset), (GLboolean, normalized))
WEBGL_COMMAND(125, Viewport, viewport, ASYNC, (GLint, x), (GLint, y), (GLsizei, width), (GLsizei, height))
// The vertex-array and instancing operations.
WEBGL_COMMAND(500, BindVertexArrayObject, bindVertexArrayObject, ASYNC, (WebGLObjectRecord*, array),
              (GLuint, arrayName))
WEBGL_COMMAND(501, CreateVertexArrayObject, createVertexArrayObject, ASYNC, (WebGLObjectRecord*, record))
WEBGL_COMMAND(502, DeleteVertexArrayObject, deleteVertexArrayObject, ASYNC, (WebGLObjectRecord*, array),
              (GLuint, arrayName))
WEBGL_COMMAND(503, IsVertexArrayObject, isVertexArrayObject, SYNC, (WebGLObjectRecord*, array), (GLuint, arrayName))
WEBGL_COMMAND(504, DrawArraysInstanced, drawArraysInstanced, ASYNC, (GLenum, mode), (GLint, first), (GLsizei, count),
              (GLsizei, instanceCount))
WEBGL_COMMAND(505, DrawElementsInstanced, drawElementsInstanced, ASYNC, (GLenum, mode), (GLsizei, count),
              (GLenum, type), (uint32_t, offset), (GLsizei, instanceCount))
WEBGL_COMMAND(506, VertexAttribDivisor, vertexAttribDivisor, ASYNC, (GLuint, index), (GLuint, divisor))
// clang-format on
