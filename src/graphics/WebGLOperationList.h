// The back-end's operations, one row each, in the order of WebGL_Impl's virtual operations (the
// order the interface keeps). Every list of them is made from these rows: WebGL_Impl's pure
// virtuals, the declarations of the OpenGL ES back-end, of the recording back-end and of the
// tests' call-log back-end, the native context's plain forwards, and the recording back-end's
// operations without a command. Adding an operation takes its row, its GL body
// (WebGL_OGLES_*.cpp) and the validator of the script method that calls it.
//   WEBGL_OPERATION(Return, name, batch, context, parameters...)
// - batch, how the recording back-end (graphics/batch/) records it: FIXED, a fixed-size command
//   whose struct (WebGLCommandList.h) gives its record and replay; VARIABLE, a command with data
//   after its fields, recorded and replayed by hand (WebGLImplBatchRecord.cpp and
//   WebGLImplBatchReplay.cpp); UNRECORDED, no command: it answers 0 and leaves its outputs.
// - context, what the native context (WebGLNativeContext) has for it: FORWARD, a plain forward of
//   the same name (an object's GL name added after it, booleans reduced to 0 or 1);
//   FORWARD_AS(name), the same under the context's own name; OWN, no plain forward (the context's
//   method records state, checks or converts first, or there is none).
// - parameters: (type, name) pairs; OBJECT(x) for (WebGLObjectRecord*, x), (GLuint, xName) and
//   LOCATION(x) for (WebGLObjectRecord*, x), (GLuint, xValue) (WebGLOperation.h).
// No include guard: the user defines WEBGL_OPERATION before each inclusion.
// clang-format off
WEBGL_OPERATION(void, activeTexture, FIXED, OWN, (GLenum, texture))
WEBGL_OPERATION(void, attachShader, FIXED, OWN, OBJECT(program), OBJECT(shader))
WEBGL_OPERATION(void, beginTransformFeedback, UNRECORDED, FORWARD, (GLenum, primitiveMode))
WEBGL_OPERATION(void, beginQuery, UNRECORDED, OWN, (GLenum, target), OBJECT(query))
WEBGL_OPERATION(void, bindAttribLocation, VARIABLE, FORWARD, OBJECT(program), (GLuint, index), (const char*, name))
WEBGL_OPERATION(void, bindBuffer, FIXED, OWN, (GLenum, target), OBJECT(buffer))
WEBGL_OPERATION(void, bindBufferBase, UNRECORDED, OWN, (GLenum, target), (GLuint, index), OBJECT(buffer))
WEBGL_OPERATION(void, bindBufferRange, UNRECORDED, OWN, (GLenum, target), (GLuint, index), OBJECT(buffer),
                (uint32_t, offset), (uint32_t, size))
WEBGL_OPERATION(void, bindFramebuffer, FIXED, OWN, (GLenum, target), OBJECT(framebuffer))
WEBGL_OPERATION(void, bindRenderbuffer, FIXED, OWN, (GLenum, target), OBJECT(renderbuffer))
WEBGL_OPERATION(void, bindSampler, UNRECORDED, OWN, (GLuint, unit), OBJECT(sampler))
WEBGL_OPERATION(void, bindTexture, FIXED, OWN, (GLenum, target), OBJECT(texture))
WEBGL_OPERATION(void, bindTransformFeedback, UNRECORDED, OWN, (GLenum, target), OBJECT(feedback))
WEBGL_OPERATION(void, bindVertexArrayObject, FIXED, OWN, OBJECT(array))
WEBGL_OPERATION(void, blendColor, FIXED, FORWARD, (GLfloat, red), (GLfloat, green), (GLfloat, blue), (GLfloat, alpha))
WEBGL_OPERATION(void, blendEquation, FIXED, FORWARD, (GLenum, mode))
WEBGL_OPERATION(void, blendEquationSeparate, FIXED, FORWARD, (GLenum, modeRGB), (GLenum, modeAlpha))
WEBGL_OPERATION(void, blendFunc, FIXED, FORWARD, (GLenum, sfactor), (GLenum, dfactor))
WEBGL_OPERATION(void, blendFuncSeparate, FIXED, FORWARD, (GLenum, srcRGB), (GLenum, dstRGB), (GLenum, srcAlpha),
                (GLenum, dstAlpha))
WEBGL_OPERATION(void, blitFramebuffer, UNRECORDED, FORWARD, (GLint, srcX0), (GLint, srcY0), (GLint, srcX1),
                (GLint, srcY1), (GLint, dstX0), (GLint, dstY0), (GLint, dstX1), (GLint, dstY1), (GLbitfield, mask),
                (GLenum, filter))
WEBGL_OPERATION(void, bufferData, VARIABLE, OWN, (GLenum, target), (uint32_t, size), (const void*, data),
                (GLenum, usage))
WEBGL_OPERATION(void, bufferSubData, VARIABLE, OWN, (GLenum, target), (uint32_t, offset), (uint32_t, size),
                (const void*, data))
WEBGL_OPERATION(GLenum, checkFramebufferStatus, FIXED, FORWARD, (GLenum, target))
WEBGL_OPERATION(bool, checkUniformLocation, FIXED, FORWARD, OBJECT(program), LOCATION(location), (const char*, name),
                (GLint, size))
WEBGL_OPERATION(void, clear, FIXED, FORWARD, (GLbitfield, mask))
WEBGL_OPERATION(void, clearBufferfi, UNRECORDED, FORWARD, (GLenum, buffer), (GLint, drawBuffer), (GLfloat, depth),
                (GLint, stencil))
WEBGL_OPERATION(void, clearBufferfv, UNRECORDED, FORWARD, (GLenum, buffer), (GLint, drawBuffer),
                (const GLfloat*, values))
WEBGL_OPERATION(void, clearBufferiv, UNRECORDED, FORWARD, (GLenum, buffer), (GLint, drawBuffer), (const GLint*, values))
WEBGL_OPERATION(void, clearBufferuiv, UNRECORDED, FORWARD, (GLenum, buffer), (GLint, drawBuffer),
                (const GLuint*, values))
WEBGL_OPERATION(void, clearColor, FIXED, FORWARD, (GLfloat, red), (GLfloat, green), (GLfloat, blue), (GLfloat, alpha))
WEBGL_OPERATION(void, clearDepthf, FIXED, FORWARD_AS(clearDepth), (GLfloat, depth))
WEBGL_OPERATION(void, clearStencil, FIXED, FORWARD, (GLint, stencil))
WEBGL_OPERATION(GLenum, clientWaitSync, UNRECORDED, FORWARD, (WebGLObjectRecord*, sync), (GLbitfield, flags),
                (uint32_t, timeout))
WEBGL_OPERATION(void, colorMask, FIXED, FORWARD, (GLboolean, red), (GLboolean, green), (GLboolean, blue),
                (GLboolean, alpha))
WEBGL_OPERATION(void, compileShader, FIXED, OWN, OBJECT(shader))
WEBGL_OPERATION(void, compressedTexImage2D, VARIABLE, OWN, (GLenum, target), (GLint, level), (GLenum, internalFormat),
                (GLsizei, width), (GLsizei, height), (GLint, border), (GLsizei, imageSize), (const void*, data))
WEBGL_OPERATION(void, compressedTexImage3D, UNRECORDED, OWN, (GLenum, target), (GLint, level), (GLenum, internalFormat),
                (GLsizei, width), (GLsizei, height), (GLsizei, depth), (GLint, border), (GLsizei, imageSize),
                (const void*, data))
WEBGL_OPERATION(void, compressedTexSubImage2D, VARIABLE, FORWARD, (GLenum, target), (GLint, level), (GLint, xOffset),
                (GLint, yOffset), (GLsizei, width), (GLsizei, height), (GLenum, format), (GLsizei, imageSize),
                (const void*, data))
WEBGL_OPERATION(void, compressedTexSubImage3D, UNRECORDED, FORWARD, (GLenum, target), (GLint, level), (GLint, xOffset),
                (GLint, yOffset), (GLint, zOffset), (GLsizei, width), (GLsizei, height), (GLsizei, depth),
                (GLenum, format), (GLsizei, imageSize), (const void*, data))
WEBGL_OPERATION(void, copyBufferSubData, UNRECORDED, OWN, (GLenum, readTarget), (GLenum, writeTarget),
                (int32_t, readOffset), (int32_t, writeOffset), (int32_t, size))
WEBGL_OPERATION(void, copyTexImage2D, FIXED, OWN, (GLenum, target), (GLint, level), (GLenum, internalFormat),
                (GLint, x), (GLint, y), (GLsizei, width), (GLsizei, height), (GLint, border))
WEBGL_OPERATION(void, copyTexSubImage2D, FIXED, OWN, (GLenum, target), (GLint, level), (GLint, xOffset),
                (GLint, yOffset), (GLint, x), (GLint, y), (GLsizei, width), (GLsizei, height))
WEBGL_OPERATION(void, copyTexSubImage3D, UNRECORDED, FORWARD, (GLenum, target), (GLint, level), (GLint, xOffset),
                (GLint, yOffset), (GLint, zOffset), (GLint, x), (GLint, y), (GLsizei, width), (GLsizei, height))
WEBGL_OPERATION(void, createBuffer, FIXED, OWN, (WebGLObjectRecord*, record))
WEBGL_OPERATION(void, createFramebuffer, FIXED, OWN, (WebGLObjectRecord*, record))
WEBGL_OPERATION(void, createProgram, FIXED, OWN, (WebGLObjectRecord*, record))
WEBGL_OPERATION(void, createQuery, UNRECORDED, OWN, (WebGLObjectRecord*, record))
WEBGL_OPERATION(void, createRenderbuffer, FIXED, OWN, (WebGLObjectRecord*, record))
WEBGL_OPERATION(void, createSampler, UNRECORDED, OWN, (WebGLObjectRecord*, record))
WEBGL_OPERATION(void, createShader, FIXED, OWN, (GLenum, type), (WebGLObjectRecord*, record))
WEBGL_OPERATION(void, createTexture, FIXED, OWN, (WebGLObjectRecord*, record))
WEBGL_OPERATION(void, createTransformFeedback, UNRECORDED, OWN, (WebGLObjectRecord*, record))
WEBGL_OPERATION(void, createVertexArrayObject, FIXED, OWN, (WebGLObjectRecord*, record))
WEBGL_OPERATION(void, cullFace, FIXED, FORWARD, (GLenum, mode))
WEBGL_OPERATION(void, deleteBuffer, FIXED, OWN, OBJECT(buffer))
WEBGL_OPERATION(void, deleteFramebuffer, FIXED, OWN, OBJECT(framebuffer))
WEBGL_OPERATION(void, deleteProgram, FIXED, OWN, OBJECT(program))
WEBGL_OPERATION(void, deleteQuery, UNRECORDED, OWN, OBJECT(query))
WEBGL_OPERATION(void, deleteRenderbuffer, FIXED, OWN, OBJECT(renderbuffer))
WEBGL_OPERATION(void, deleteSampler, UNRECORDED, OWN, OBJECT(sampler))
WEBGL_OPERATION(void, deleteShader, FIXED, OWN, OBJECT(shader))
WEBGL_OPERATION(void, deleteSync, UNRECORDED, OWN, (WebGLObjectRecord*, sync))
WEBGL_OPERATION(void, deleteTexture, FIXED, OWN, OBJECT(texture))
WEBGL_OPERATION(void, deleteTransformFeedback, UNRECORDED, OWN, OBJECT(feedback))
WEBGL_OPERATION(void, deleteVertexArrayObject, FIXED, OWN, OBJECT(array))
WEBGL_OPERATION(void, depthFunc, FIXED, FORWARD, (GLenum, func))
WEBGL_OPERATION(void, depthMask, FIXED, FORWARD, (GLboolean, flag))
WEBGL_OPERATION(void, depthRangef, FIXED, FORWARD_AS(depthRange), (GLfloat, zNear), (GLfloat, zFar))
WEBGL_OPERATION(void, detachShader, FIXED, OWN, OBJECT(program), OBJECT(shader))
WEBGL_OPERATION(void, disable, FIXED, FORWARD, (GLenum, cap))
WEBGL_OPERATION(void, disableVertexAttribArray, FIXED, OWN, (GLuint, index))
WEBGL_OPERATION(void, drawArrays, FIXED, FORWARD, (GLenum, mode), (GLint, first), (GLsizei, count))
WEBGL_OPERATION(void, drawArraysInstanced, FIXED, FORWARD, (GLenum, mode), (GLint, first), (GLsizei, count),
                (GLsizei, instanceCount))
WEBGL_OPERATION(void, drawBuffers, UNRECORDED, FORWARD, (GLsizei, count), (const GLenum*, buffers))
WEBGL_OPERATION(void, drawElements, FIXED, FORWARD, (GLenum, mode), (GLsizei, count), (GLenum, type),
                (uint32_t, offset))
WEBGL_OPERATION(void, drawRangeElements, UNRECORDED, FORWARD, (GLenum, mode), (GLuint, start), (GLuint, end),
                (GLsizei, count), (GLenum, type), (uint32_t, offset))
WEBGL_OPERATION(void, drawElementsInstanced, FIXED, FORWARD, (GLenum, mode), (GLsizei, count), (GLenum, type),
                (uint32_t, offset), (GLsizei, instanceCount))
WEBGL_OPERATION(void, enable, FIXED, FORWARD, (GLenum, cap))
WEBGL_OPERATION(void, enableVertexAttribArray, FIXED, OWN, (GLuint, index))
WEBGL_OPERATION(void, endQuery, UNRECORDED, OWN, (GLenum, target))
WEBGL_OPERATION(void, endTransformFeedback, UNRECORDED, FORWARD)
WEBGL_OPERATION(void, fenceSync, UNRECORDED, OWN, (WebGLObjectRecord*, sync), (GLenum, condition), (GLbitfield, flags))
WEBGL_OPERATION(void, finish, FIXED, FORWARD)
WEBGL_OPERATION(void, flush, FIXED, FORWARD)
WEBGL_OPERATION(void, framebufferRenderbuffer, FIXED, OWN, (GLenum, target), (GLenum, attachment),
                (GLenum, renderbufferTarget), OBJECT(renderbuffer))
WEBGL_OPERATION(void, framebufferTexture2D, FIXED, OWN, (GLenum, target), (GLenum, attachment), (GLenum, textureTarget),
                OBJECT(texture), (GLint, level))
WEBGL_OPERATION(void, framebufferTextureLayer, UNRECORDED, OWN, (GLenum, target), (GLenum, attachment), OBJECT(texture),
                (GLint, level), (GLint, layer))
WEBGL_OPERATION(void, frontFace, FIXED, FORWARD, (GLenum, mode))
WEBGL_OPERATION(void, generateMipmap, FIXED, FORWARD, (GLenum, target))
WEBGL_OPERATION(void, getActiveAttrib, FIXED, FORWARD, OBJECT(program), (GLuint, index), (GLsizei, bufSize),
                (GLint*, size), (GLenum*, type), (char*, name))
WEBGL_OPERATION(void, getActiveUniform, FIXED, FORWARD, OBJECT(program), (GLuint, index), (GLsizei, bufSize),
                (GLint*, size), (GLenum*, type), (char*, name))
WEBGL_OPERATION(void, getActiveUniformBlockName, UNRECORDED, FORWARD, OBJECT(program), (GLuint, blockIndex),
                (GLsizei, bufSize), (GLsizei*, length), (char*, name))
WEBGL_OPERATION(void, getActiveUniformBlockParameter, UNRECORDED, FORWARD, OBJECT(program), (GLuint, blockIndex),
                (GLenum, pname), (GLint*, params))
WEBGL_OPERATION(void, getActiveUniforms, UNRECORDED, FORWARD, OBJECT(program), (GLsizei, count),
                (const GLuint*, indices), (GLenum, pname), (GLint*, params))
WEBGL_OPERATION(void, getAttachedShaders, FIXED, OWN, OBJECT(program), (GLsizei, maxCount), (GLsizei*, count),
                (GLuint*, shaders))
WEBGL_OPERATION(GLint, getAttribLocation, FIXED, FORWARD, OBJECT(program), (const char*, name))
WEBGL_OPERATION(void, getBooleanv, FIXED, FORWARD, (GLenum, pname), (GLboolean*, values))
WEBGL_OPERATION(GLint, getBufferParameteriv, FIXED, FORWARD_AS(getBufferParameter), (GLenum, target), (GLenum, pname))
WEBGL_OPERATION(void, getBufferSubData, UNRECORDED, FORWARD, (GLenum, target), (int32_t, offset), (int32_t, length),
                (void*, destination))
WEBGL_OPERATION(GLuint, getDefaultFramebuffer, UNRECORDED, OWN)
WEBGL_OPERATION(uint32_t, getDrawCalls, UNRECORDED, OWN)
WEBGL_OPERATION(uint32_t, getDefaultFramebufferDrawCalls, UNRECORDED, OWN)
// The size of the surface the default framebuffer reads from; false when there is none.
WEBGL_OPERATION(bool, getDefaultFramebufferSize, UNRECORDED, OWN, (GLsizei*, width), (GLsizei*, height))
WEBGL_OPERATION(GLenum, getError, FIXED, OWN)
WEBGL_OPERATION(void, getFloatv, FIXED, FORWARD, (GLenum, pname), (GLfloat*, values))
WEBGL_OPERATION(GLint, getFragDataLocation, UNRECORDED, FORWARD, OBJECT(program), (const char*, name))
WEBGL_OPERATION(void, getFramebufferAttachmentParameteriv, FIXED, FORWARD_AS(getFramebufferAttachmentParameter),
                (GLenum, target), (GLenum, attachment), (GLenum, pname), (GLint*, values))
WEBGL_OPERATION(void, getInteger64v, UNRECORDED, FORWARD, (GLenum, pname), (GLint64*, values))
WEBGL_OPERATION(void, getIntegeri_v, UNRECORDED, FORWARD, (GLenum, target), (GLuint, index), (GLint*, values))
WEBGL_OPERATION(void, getIntegerv, FIXED, FORWARD, (GLenum, pname), (GLint*, values))
WEBGL_OPERATION(void, getInternalformativ, UNRECORDED, FORWARD_AS(getInternalformatParameter), (GLenum, target),
                (GLenum, internalFormat), (GLenum, pname), (GLsizei, bufSize), (GLint*, values))
WEBGL_OPERATION(void, getProgramInfoLog, FIXED, FORWARD, OBJECT(program), (GLsizei, bufSize), (char*, log))
WEBGL_OPERATION(void, getProgramiv, FIXED, FORWARD_AS(getProgramParameter), OBJECT(program), (GLenum, pname),
                (GLint*, values))
WEBGL_OPERATION(void, getQueryParameter, UNRECORDED, FORWARD, OBJECT(query), (GLenum, pname), (GLuint*, value))
WEBGL_OPERATION(void, getRenderbufferParameteriv, FIXED, FORWARD_AS(getRenderbufferParameter), (GLenum, target),
                (GLenum, pname), (GLint*, values))
WEBGL_OPERATION(void, getSamplerParameterfv, UNRECORDED, FORWARD, OBJECT(sampler), (GLenum, pname), (GLfloat*, values))
WEBGL_OPERATION(void, getSamplerParameteriv, UNRECORDED, FORWARD, OBJECT(sampler), (GLenum, pname), (GLint*, values))
WEBGL_OPERATION(void, getShaderInfoLog, FIXED, OWN, OBJECT(shader), (GLsizei, bufSize), (char*, log))
WEBGL_OPERATION(void, getShaderiv, FIXED, OWN, OBJECT(shader), (GLenum, pname), (GLint*, values))
WEBGL_OPERATION(void, getShaderSource, FIXED, FORWARD, OBJECT(shader), (GLsizei, bufSize), (char*, source))
WEBGL_OPERATION(void, getSyncParameter, UNRECORDED, FORWARD, (WebGLObjectRecord*, sync), (GLenum, pname),
                (GLint*, value))
WEBGL_OPERATION(const GLubyte*, getString, FIXED, FORWARD, (GLenum, name))
WEBGL_OPERATION(void, getTexParameterfv, FIXED, FORWARD, (GLenum, target), (GLenum, pname), (GLfloat*, values))
WEBGL_OPERATION(void, getTexParameteriv, UNRECORDED, FORWARD, (GLenum, target), (GLenum, pname), (GLint*, values))
WEBGL_OPERATION(void, getTransformFeedbackVarying, UNRECORDED, FORWARD, OBJECT(program), (GLuint, index),
                (GLsizei, bufSize), (GLsizei*, length), (GLsizei*, size), (GLenum*, type), (char*, name))
WEBGL_OPERATION(GLuint, getUniformBlockIndex, UNRECORDED, FORWARD, OBJECT(program), (const char*, blockName))
WEBGL_OPERATION(void, getUniformfv, FIXED, FORWARD, OBJECT(program), LOCATION(location), (GLfloat*, values))
WEBGL_OPERATION(void, getUniformIndices, UNRECORDED, FORWARD, OBJECT(program), (GLsizei, count),
                (const char* const*, names), (GLuint*, indices))
WEBGL_OPERATION(void, getUniformiv, FIXED, FORWARD, OBJECT(program), LOCATION(location), (GLint*, values))
WEBGL_OPERATION(GLuint, getUniformLocation, UNRECORDED, OWN, OBJECT(program), (const char*, name))
WEBGL_OPERATION(void, getUniformuiv, UNRECORDED, FORWARD, OBJECT(program), LOCATION(location), (GLuint*, values))
WEBGL_OPERATION(void, getVertexAttribfv, FIXED, FORWARD, (GLuint, index), (GLenum, pname), (GLfloat*, values))
WEBGL_OPERATION(void, getVertexAttribiv, FIXED, FORWARD, (GLuint, index), (GLenum, pname), (GLint*, values))
WEBGL_OPERATION(void, getVertexAttribPointerv, FIXED, OWN, (GLuint, index), (GLenum, pname), (void**, pointer))
WEBGL_OPERATION(void, hint, FIXED, FORWARD, (GLenum, target), (GLenum, mode))
WEBGL_OPERATION(void, invalidateFramebuffer, UNRECORDED, FORWARD, (GLenum, target), (GLsizei, count),
                (const GLenum*, attachments))
WEBGL_OPERATION(void, invalidateSubFramebuffer, UNRECORDED, FORWARD, (GLenum, target), (GLsizei, count),
                (const GLenum*, attachments), (GLint, x), (GLint, y), (GLsizei, width), (GLsizei, height))
WEBGL_OPERATION(bool, isBuffer, FIXED, OWN, OBJECT(buffer))
WEBGL_OPERATION(bool, isEnabled, FIXED, FORWARD, (GLenum, cap))
WEBGL_OPERATION(bool, isFramebuffer, FIXED, OWN, OBJECT(framebuffer))
WEBGL_OPERATION(bool, isProgram, FIXED, OWN, OBJECT(program))
WEBGL_OPERATION(bool, isQuery, UNRECORDED, FORWARD, OBJECT(query))
WEBGL_OPERATION(bool, isRenderbuffer, FIXED, OWN, OBJECT(renderbuffer))
WEBGL_OPERATION(bool, isSampler, UNRECORDED, FORWARD, OBJECT(sampler))
WEBGL_OPERATION(bool, isShader, FIXED, OWN, OBJECT(shader))
WEBGL_OPERATION(bool, isSync, UNRECORDED, FORWARD, (WebGLObjectRecord*, sync))
WEBGL_OPERATION(bool, isTexture, FIXED, OWN, OBJECT(texture))
WEBGL_OPERATION(bool, isTransformFeedback, UNRECORDED, FORWARD, OBJECT(feedback))
WEBGL_OPERATION(bool, isVertexArrayObject, FIXED, FORWARD_AS(isVertexArray), OBJECT(array))
WEBGL_OPERATION(void, lineWidth, FIXED, FORWARD, (GLfloat, width))
WEBGL_OPERATION(void, linkProgram, FIXED, FORWARD, OBJECT(program))
WEBGL_OPERATION(void, pauseTransformFeedback, UNRECORDED, FORWARD)
WEBGL_OPERATION(void, pixelStorei, FIXED, OWN, (GLenum, pname), (GLint, value))
WEBGL_OPERATION(void, polygonOffset, FIXED, FORWARD, (GLfloat, factor), (GLfloat, units))
WEBGL_OPERATION(void, readBuffer, UNRECORDED, OWN, (GLenum, source))
WEBGL_OPERATION(void, readPixels, FIXED, FORWARD, (GLint, x), (GLint, y), (GLsizei, width), (GLsizei, height),
                (GLenum, format), (GLenum, type), (void*, destination))
WEBGL_OPERATION(void, releaseShaderCompiler, FIXED, FORWARD)
WEBGL_OPERATION(void, renderbufferStorage, FIXED, OWN, (GLenum, target), (GLenum, internalFormat), (GLsizei, width),
                (GLsizei, height))
WEBGL_OPERATION(void, renderbufferStorageMultisample, UNRECORDED, OWN, (GLenum, target), (GLsizei, samples),
                (GLenum, internalFormat), (GLsizei, width), (GLsizei, height))
WEBGL_OPERATION(void, resumeTransformFeedback, UNRECORDED, FORWARD)
WEBGL_OPERATION(void, sampleCoverage, FIXED, FORWARD, (GLfloat, value), (GLboolean, invert))
WEBGL_OPERATION(void, samplerParameterf, UNRECORDED, FORWARD, OBJECT(sampler), (GLenum, pname), (GLfloat, value))
WEBGL_OPERATION(void, samplerParameteri, UNRECORDED, FORWARD, OBJECT(sampler), (GLenum, pname), (GLint, value))
WEBGL_OPERATION(void, scissor, FIXED, FORWARD, (GLint, x), (GLint, y), (GLsizei, width), (GLsizei, height))
WEBGL_OPERATION(void, shaderSource, VARIABLE, OWN, OBJECT(shader), (const char*, source))
WEBGL_OPERATION(void, stencilFunc, FIXED, FORWARD, (GLenum, func), (GLint, ref), (GLuint, mask))
WEBGL_OPERATION(void, stencilFuncSeparate, FIXED, FORWARD, (GLenum, face), (GLenum, func), (GLint, ref), (GLuint, mask))
WEBGL_OPERATION(void, stencilMask, FIXED, FORWARD, (GLuint, mask))
WEBGL_OPERATION(void, stencilMaskSeparate, FIXED, FORWARD, (GLenum, face), (GLuint, mask))
WEBGL_OPERATION(void, stencilOp, FIXED, FORWARD, (GLenum, stencilFail), (GLenum, depthFail), (GLenum, pass))
WEBGL_OPERATION(void, stencilOpSeparate, FIXED, FORWARD, (GLenum, face), (GLenum, stencilFail), (GLenum, depthFail),
                (GLenum, pass))
WEBGL_OPERATION(void, texImage2D, VARIABLE, OWN, (GLenum, target), (GLint, level), (GLint, internalFormat),
                (GLsizei, width), (GLsizei, height), (GLint, border), (GLenum, format), (GLenum, type),
                (const void*, pixels), (uint32_t, pixelBytes))
WEBGL_OPERATION(void, texImage3D, UNRECORDED, OWN, (GLenum, target), (GLint, level), (GLint, internalFormat),
                (GLsizei, width), (GLsizei, height), (GLsizei, depth), (GLint, border), (GLenum, format),
                (GLenum, type), (const void*, pixels), (uint32_t, pixelBytes))
WEBGL_OPERATION(void, texParameterf, FIXED, FORWARD, (GLenum, target), (GLenum, pname), (GLfloat, value))
WEBGL_OPERATION(void, texParameteri, FIXED, FORWARD, (GLenum, target), (GLenum, pname), (GLint, value))
WEBGL_OPERATION(void, texStorage2D, UNRECORDED, OWN, (GLenum, target), (GLsizei, levels), (GLenum, internalFormat),
                (GLsizei, width), (GLsizei, height))
WEBGL_OPERATION(void, texStorage3D, UNRECORDED, OWN, (GLenum, target), (GLsizei, levels), (GLenum, internalFormat),
                (GLsizei, width), (GLsizei, height), (GLsizei, depth))
WEBGL_OPERATION(void, texSubImage2D, VARIABLE, OWN, (GLenum, target), (GLint, level), (GLint, xOffset),
                (GLint, yOffset), (GLsizei, width), (GLsizei, height), (GLenum, format), (GLenum, type),
                (const void*, pixels), (uint32_t, pixelBytes))
WEBGL_OPERATION(void, texSubImage3D, UNRECORDED, OWN, (GLenum, target), (GLint, level), (GLint, xOffset),
                (GLint, yOffset), (GLint, zOffset), (GLsizei, width), (GLsizei, height), (GLsizei, depth),
                (GLenum, format), (GLenum, type), (const void*, pixels), (uint32_t, pixelBytes))
WEBGL_OPERATION(void, transformFeedbackVaryings, UNRECORDED, FORWARD, OBJECT(program), (GLsizei, count),
                (const char* const*, varyings), (GLenum, bufferMode))
WEBGL_OPERATION(void, uniform1fv, VARIABLE, FORWARD, LOCATION(location), (GLsizei, count), (const GLfloat*, data))
WEBGL_OPERATION(void, uniform1iv, VARIABLE, FORWARD, LOCATION(location), (GLsizei, count), (const GLint*, data))
WEBGL_OPERATION(void, uniform1uiv, UNRECORDED, FORWARD, LOCATION(location), (GLsizei, count), (const GLuint*, data))
WEBGL_OPERATION(void, uniform2fv, VARIABLE, FORWARD, LOCATION(location), (GLsizei, count), (const GLfloat*, data))
WEBGL_OPERATION(void, uniform2iv, VARIABLE, FORWARD, LOCATION(location), (GLsizei, count), (const GLint*, data))
WEBGL_OPERATION(void, uniform2uiv, UNRECORDED, FORWARD, LOCATION(location), (GLsizei, count), (const GLuint*, data))
WEBGL_OPERATION(void, uniform3fv, VARIABLE, FORWARD, LOCATION(location), (GLsizei, count), (const GLfloat*, data))
WEBGL_OPERATION(void, uniform3iv, VARIABLE, FORWARD, LOCATION(location), (GLsizei, count), (const GLint*, data))
WEBGL_OPERATION(void, uniform3uiv, UNRECORDED, FORWARD, LOCATION(location), (GLsizei, count), (const GLuint*, data))
WEBGL_OPERATION(void, uniform4fv, VARIABLE, FORWARD, LOCATION(location), (GLsizei, count), (const GLfloat*, data))
WEBGL_OPERATION(void, uniform4iv, VARIABLE, FORWARD, LOCATION(location), (GLsizei, count), (const GLint*, data))
WEBGL_OPERATION(void, uniform4uiv, UNRECORDED, FORWARD, LOCATION(location), (GLsizei, count), (const GLuint*, data))
WEBGL_OPERATION(void, uniformBlockBinding, UNRECORDED, FORWARD, OBJECT(program), (GLuint, blockIndex),
                (GLuint, binding))
WEBGL_OPERATION(void, uniformMatrix2fv, VARIABLE, FORWARD, LOCATION(location), (GLsizei, count), (GLboolean, transpose),
                (const GLfloat*, data))
WEBGL_OPERATION(void, uniformMatrix3fv, VARIABLE, FORWARD, LOCATION(location), (GLsizei, count), (GLboolean, transpose),
                (const GLfloat*, data))
WEBGL_OPERATION(void, uniformMatrix4fv, VARIABLE, FORWARD, LOCATION(location), (GLsizei, count), (GLboolean, transpose),
                (const GLfloat*, data))
WEBGL_OPERATION(void, uniformMatrix2x3fv, UNRECORDED, FORWARD, LOCATION(location), (GLsizei, count),
                (GLboolean, transpose), (const GLfloat*, data))
WEBGL_OPERATION(void, uniformMatrix2x4fv, UNRECORDED, FORWARD, LOCATION(location), (GLsizei, count),
                (GLboolean, transpose), (const GLfloat*, data))
WEBGL_OPERATION(void, uniformMatrix3x2fv, UNRECORDED, FORWARD, LOCATION(location), (GLsizei, count),
                (GLboolean, transpose), (const GLfloat*, data))
WEBGL_OPERATION(void, uniformMatrix3x4fv, UNRECORDED, FORWARD, LOCATION(location), (GLsizei, count),
                (GLboolean, transpose), (const GLfloat*, data))
WEBGL_OPERATION(void, uniformMatrix4x2fv, UNRECORDED, FORWARD, LOCATION(location), (GLsizei, count),
                (GLboolean, transpose), (const GLfloat*, data))
WEBGL_OPERATION(void, uniformMatrix4x3fv, UNRECORDED, FORWARD, LOCATION(location), (GLsizei, count),
                (GLboolean, transpose), (const GLfloat*, data))
WEBGL_OPERATION(void, useProgram, FIXED, OWN, OBJECT(program))
WEBGL_OPERATION(void, validateProgram, FIXED, FORWARD, OBJECT(program))
WEBGL_OPERATION(void, vertexAttrib1fv, FIXED, FORWARD, (GLuint, index), (const GLfloat*, values))
WEBGL_OPERATION(void, vertexAttrib2fv, FIXED, FORWARD, (GLuint, index), (const GLfloat*, values))
WEBGL_OPERATION(void, vertexAttrib3fv, FIXED, FORWARD, (GLuint, index), (const GLfloat*, values))
WEBGL_OPERATION(void, vertexAttrib4fv, FIXED, FORWARD, (GLuint, index), (const GLfloat*, values))
WEBGL_OPERATION(void, vertexAttribDivisor, FIXED, OWN, (GLuint, index), (GLuint, divisor))
WEBGL_OPERATION(void, vertexAttribI4iv, UNRECORDED, FORWARD, (GLuint, index), (const GLint*, values))
WEBGL_OPERATION(void, vertexAttribI4uiv, UNRECORDED, FORWARD, (GLuint, index), (const GLuint*, values))
WEBGL_OPERATION(void, vertexAttribIPointer, UNRECORDED, OWN, (GLuint, index), (GLint, size), (GLenum, type),
                (GLsizei, stride), (uint32_t, offset))
WEBGL_OPERATION(void, vertexAttribPointer, FIXED, OWN, (GLuint, index), (GLint, size), (GLenum, type),
                (GLboolean, normalized), (GLsizei, stride), (uint32_t, offset))
WEBGL_OPERATION(void, viewport, FIXED, FORWARD, (GLint, x), (GLint, y), (GLsizei, width), (GLsizei, height))
// timeout kWebGLWaitSyncTimeoutIgnored is GL_TIMEOUT_IGNORED; any other reaches GL zero-extended.
WEBGL_OPERATION(void, waitSync, UNRECORDED, FORWARD, (WebGLObjectRecord*, sync), (GLbitfield, flags),
                (uint32_t, timeout))
// clang-format on
