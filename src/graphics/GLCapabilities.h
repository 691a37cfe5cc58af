// What the GL driver can do, asked once per process by the first OpenGL ES back-end.
//   const GLCapabilities& caps = gl_capabilities();
//   if (unit >= caps.maxCombinedTextureImageUnits) ...;
//   for (const std::string& name : caps.webgl2Extensions) ...;
// The process-wide values start at the OpenGL ES 2.0 minimums below and are written by
// `probe` exactly once, by the first WebGL_OGLES, on the game's script thread with its GL context
// current; nothing resets them. Readers run on that thread too (plain fields, no atomics).
// `probe` can also fill a GLCapabilities of one's own (as the tests do, to inject a version and an
// extension string).
#ifndef VANTRI_GRAPHICS_GLCAPABILITIES_H
#define VANTRI_GRAPHICS_GLCAPABILITIES_H

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

struct WebGLEntryPoints;

// Reads one integer limit (glGetIntegerv, or a stand-in that tests give).
using GLCapabilitiesReader = void (*)(GLenum pname, GLint* values);

struct GLCapabilities {
  // Probed under GL ES 2 and 3.
  int32_t maxCombinedTextureImageUnits = 8;
  int32_t maxVertexAttribs = 8;
  int32_t maxTextureSize = 64;
  int32_t maxTextureLevels = 0;
  int32_t maxCubeMapTextureSize = 16;
  int32_t maxCubeMapLevels = 0;
  int32_t maxFragmentUniformVectors = 16;
  int32_t maxRenderbufferSize = 1;
  int32_t maxTextureImageUnits = 8;
  int32_t maxVaryingVectors = 8;
  int32_t maxVertexTextureImageUnits = 0;
  int32_t maxVertexUniformVectors = 128;
  int32_t maxViewportDims[2] = {0, 0};
  // Probed under GL ES 3 only.
  int32_t max3DTextureSize = 0;
  int32_t max3DTextureLevels = 0;
  int32_t maxArrayTextureLayers = 0;
  int32_t maxColorAttachments = 1;  // clamped to 1..16
  int32_t maxSamples = 0;
  int32_t maxDrawBuffers = 0;  // at most maxColorAttachments
  int32_t maxTransformFeedbackSeparateAttribs = 0;
  int32_t maxUniformBufferBindings = 0;

  int32_t esMajorVersion = 0;                 // the GL ES version probed (2 or 3; 0 before)
  std::string renderer;                       // glGetString(GL_RENDERER)
  std::vector<std::string> webgl1Extensions;  // offered to "webgl" contexts, in probe order
  std::vector<std::string> webgl2Extensions;  // offered to "webgl2" contexts, in probe order
  uint8_t astcHdr = 0;                        // the driver has the ASTC HDR profile
  uint8_t probeDone = 0;

  // Reads the limits for GL ES `majorVersion` (3: all rows; 2: the ES 2 rows; else none) with
  // glGetIntegerv from the current context, the renderer string (ES 2 and 3), then appends the
  // WebGL extension names that `extensions` (the GL_EXTENSIONS string, null = empty), the version
  // and the resolved `entries` allow; sets probeDone. Runs whatever probeDone was.
  void probe(int majorVersion, const char* extensions, const WebGLEntryPoints& entries,
             GLCapabilitiesReader read = glGetIntegerv);
};

// The process-wide values.
GLCapabilities& gl_capabilities();

// floor(log2(max(size, 1))) + 1: the mip-level count of a texture of the largest size.
int32_t gl_capabilities_levels(int32_t size);

#endif  // VANTRI_GRAPHICS_GLCAPABILITIES_H
