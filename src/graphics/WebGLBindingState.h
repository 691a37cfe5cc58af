// What a native WebGL context has bound, as its argument validators read it.
//   const WebGLBindingState& s = context->getBindingState();
//   if (s.arrayBuffer == nullptr) return GL_INVALID_OPERATION;
//   WebGLObjectRecord* t = s.textureBindings[s.activeTextureUnit].texture2D;
// A null record stands for no binding (for a framebuffer, the default framebuffer). The records
// belong to the context's object table; the fields keep this order.
#ifndef VANTRI_GRAPHICS_WEBGLBINDINGSTATE_H
#define VANTRI_GRAPHICS_WEBGLBINDINGSTATE_H

#include <cstdint>
#include <vector>

#include "graphics/WebGLObjectRecord.h"

// The textures bound on one texture unit.
struct WebGLTextureUnitBindings {
  WebGLObjectRecord* texture2D = nullptr;
  WebGLObjectRecord* texture2DArray = nullptr;
  WebGLObjectRecord* texture3D = nullptr;
  WebGLObjectRecord* textureCubeMap = nullptr;
};

struct WebGLBindingState {
  uint32_t recordedError = 0;  // 0, or the one error waiting for getError
  // The generic buffer bindings.
  WebGLObjectRecord* copyReadBuffer = nullptr;
  WebGLObjectRecord* copyWriteBuffer = nullptr;
  WebGLObjectRecord* pixelPackBuffer = nullptr;
  WebGLObjectRecord* pixelUnpackBuffer = nullptr;
  WebGLObjectRecord* transformFeedbackBuffer = nullptr;
  WebGLObjectRecord* uniformBuffer = nullptr;
  WebGLObjectRecord* arrayBuffer = nullptr;
  WebGLObjectRecord* currentProgram = nullptr;
  // ANY_SAMPLES_PASSED and ANY_SAMPLES_PASSED_CONSERVATIVE share one slot.
  WebGLObjectRecord* activeOcclusionQuery = nullptr;
  WebGLObjectRecord* activePrimitivesQuery = nullptr;  // TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN
  WebGLObjectRecord* drawFramebuffer = nullptr;
  WebGLObjectRecord* readFramebuffer = nullptr;
  WebGLObjectRecord* renderbuffer = nullptr;
  WebGLObjectRecord* transformFeedback = nullptr;
  int32_t boundVertexArray = -1;                          // id of the bound vertex array, -1 for the default one
  int32_t activeTextureUnit = 0;                          // texture enum - TEXTURE0
  std::vector<WebGLObjectRecord*> uniformBufferBindings;  // one per binding point
  std::vector<WebGLObjectRecord*> samplerBindings;        // one per texture unit
  std::vector<WebGLTextureUnitBindings> textureBindings;  // one per texture unit
  int32_t unpackAlignment = 4;
  uint8_t unpackFlipY = 0;             // UNPACK_FLIP_Y_WEBGL
  uint8_t unpackPremultiplyAlpha = 0;  // UNPACK_PREMULTIPLY_ALPHA_WEBGL
  // The vertex array in use while boundVertexArray is -1: its element-array buffer and
  // attribute table.
  WebGLObjectRecord defaultVertexArray;
};

#endif  // VANTRI_GRAPHICS_WEBGLBINDINGSTATE_H
