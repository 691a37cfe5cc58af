/*
 * Fills a capability record from a GL driver: numeric limits come first through a replaceable
 * reader, then WebGL extension names derived from the ES version, the driver's extension string
 * and the resolved entry points. Limits keep their earlier values where nothing is read, and the
 * level counts are computed from the sizes just read. The extension part runs for every version,
 * even one for which no limit is queried.
 */
#include "graphics/GLCapabilities.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "graphics/WebGLEntryPoints.h"

namespace {

void readLimit(GLCapabilitiesReader read, GLenum pname, int32_t* out) {
  // Seeded with the current value, so a query that GL rejects, which writes nothing, leaves the
  // default in place.
  GLint value = *out;
  read(pname, &value);
  *out = value;
}

// A plain substring search: a longer GL name that starts with `name` counts as having it.
bool has(const char* extensions, const char* name) {
  return std::strstr(extensions, name) != nullptr;
}

}  // namespace

int32_t gl_capabilities_levels(int32_t size) {
  // Zero and negative sizes count as 1, so the result is at least 1 and the shift below works on
  // an unsigned value.
  uint32_t v = size > 1 ? static_cast<uint32_t>(size) : 1u;
  int32_t levels = 0;
  // Counts the bits up to the highest one set: 2048 gives 12 levels, 1000 gives 10.
  while (v) {
    ++levels;
    v >>= 1;
  }
  return levels;
}

GLCapabilities& gl_capabilities() {
  static GLCapabilities caps;
  return caps;
}

void GLCapabilities::probe(int majorVersion, const char* extensions, const WebGLEntryPoints& entries,
                           GLCapabilitiesReader read) {
  const char* ext = extensions ? extensions : "";
  const bool es3 = majorVersion == 3;
  esMajorVersion = majorVersion;

  if (majorVersion == 2 || majorVersion == 3) {
    readLimit(read, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &maxCombinedTextureImageUnits);
    readLimit(read, GL_MAX_VERTEX_ATTRIBS, &maxVertexAttribs);
    readLimit(read, GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    maxTextureLevels = gl_capabilities_levels(maxTextureSize);
    readLimit(read, GL_MAX_CUBE_MAP_TEXTURE_SIZE, &maxCubeMapTextureSize);
    maxCubeMapLevels = gl_capabilities_levels(maxCubeMapTextureSize);
    readLimit(read, GL_MAX_FRAGMENT_UNIFORM_VECTORS, &maxFragmentUniformVectors);
    readLimit(read, GL_MAX_RENDERBUFFER_SIZE, &maxRenderbufferSize);
    readLimit(read, GL_MAX_TEXTURE_IMAGE_UNITS, &maxTextureImageUnits);
    readLimit(read, GL_MAX_VARYING_VECTORS, &maxVaryingVectors);
    readLimit(read, GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &maxVertexTextureImageUnits);
    readLimit(read, GL_MAX_VERTEX_UNIFORM_VECTORS, &maxVertexUniformVectors);
    // This query writes two integers, so it needs an array; readLimit has room for only one.
    GLint dims[2] = {maxViewportDims[0], maxViewportDims[1]};
    read(GL_MAX_VIEWPORT_DIMS, dims);
    maxViewportDims[0] = dims[0];
    maxViewportDims[1] = dims[1];
    if (es3) {
      readLimit(read, GL_MAX_3D_TEXTURE_SIZE, &max3DTextureSize);
      // The helper would report one level for size 0, so a missing 3D limit is kept at 0 levels
      // here.
      max3DTextureLevels = max3DTextureSize < 1 ? 0 : gl_capabilities_levels(max3DTextureSize);
      readLimit(read, GL_MAX_ARRAY_TEXTURE_LAYERS, &maxArrayTextureLayers);
      readLimit(read, GL_MAX_COLOR_ATTACHMENTS, &maxColorAttachments);
      if (maxColorAttachments < 1) maxColorAttachments = 1;
      if (maxColorAttachments > 16) maxColorAttachments = 16;
      readLimit(read, GL_MAX_SAMPLES, &maxSamples);
      readLimit(read, GL_MAX_DRAW_BUFFERS, &maxDrawBuffers);
      // Must follow the clamp above: 32 attachments and 32 draw buffers end as 16 and 16.
      if (maxDrawBuffers > maxColorAttachments) maxDrawBuffers = maxColorAttachments;
      readLimit(read, GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS, &maxTransformFeedbackSeparateAttribs);
      readLimit(read, GL_MAX_UNIFORM_BUFFER_BINDINGS, &maxUniformBufferBindings);
    }
    // Asks the current context directly, not through the given reader; glGetString returns null on
    // an error.
    const GLubyte* name = glGetString(GL_RENDERER);
    renderer = name ? reinterpret_cast<const char*>(name) : "";
  }

  auto add1 = [this](const char* name) { webgl1Extensions.emplace_back(name); };
  auto add2 = [this](const char* name) { webgl2Extensions.emplace_back(name); };
  auto add12 = [&](const char* name) {
    add1(name);
    add2(name);
  };
  // An extension string alone is not enough: the functions must have been resolved too, and this
  // holds under ES 3 as well.
  const bool vertexArrays = entries.genVertexArrays && entries.bindVertexArray &&
                            entries.deleteVertexArrays && entries.isVertexArray;
  const bool instancing =
      entries.vertexAttribDivisor && entries.drawArraysInstanced && entries.drawElementsInstanced;

  // Where es3 stands in such a test, the feature belongs to core ES 3.0 and the driver need not
  // list the extension.
  if (es3 || has(ext, "GL_OES_texture_float")) add1("OES_texture_float");
  if (es3 || has(ext, "GL_OES_texture_half_float")) add1("OES_texture_half_float");
  if (vertexArrays && (es3 || has(ext, "GL_OES_vertex_array_object")))
    add1("OES_vertex_array_object");
  if (has(ext, "GL_EXT_texture_compression_s3tc")) add12("WEBGL_compressed_texture_s3tc");
  if (has(ext, "GL_ANGLE_depth_texture")) add1("WEBGL_depth_texture");
  if (es3 || has(ext, "GL_OES_element_index_uint")) add1("OES_element_index_uint");
  if (has(ext, "GL_EXT_texture_filter_anisotropic")) add12("EXT_texture_filter_anisotropic");
  if (instancing && (es3 || has(ext, "GL_EXT_draw_instanced"))) add1("ANGLE_instanced_arrays");
  if (has(ext, "GL_OES_texture_float_linear")) add12("OES_texture_float_linear");
  if (has(ext, "GL_OES_texture_half_float_linear")) add1("OES_texture_half_float_linear");
  if (es3 || has(ext, "GL_EXT_blend_minmax")) add1("EXT_blend_minmax");
  if (has(ext, "GL_IMG_texture_compression_pvrtc")) add12("WEBGL_compressed_texture_pvrtc");
  // WebGL 2 needs only this string; WebGL 1 also needs the half-float texture string, and es3 does
  // not replace it here.
  if (has(ext, "GL_EXT_color_buffer_half_float")) {
    add2("EXT_color_buffer_half_float");
    if (has(ext, "GL_OES_texture_half_float")) add1("EXT_color_buffer_half_float");
  }
  if (has(ext, "GL_EXT_color_buffer_float") && has(ext, "GL_OES_texture_float")) {
    add1("WEBGL_color_buffer_float");
  }
  if (has(ext, "GL_EXT_sRGB")) add1("EXT_sRGB");
  if (has(ext, "GL_OES_compressed_ETC1_RGB8_texture")) add12("WEBGL_compressed_texture_etc1");
  if (es3 || has(ext, "GL_OES_fbo_render_mipmap")) add1("OES_fbo_render_mipmap");
  // ETC2 and EAC formats are mandatory in ES 3.0, so no extension string is consulted.
  if (es3) add12("WEBGL_compressed_texture_etc");
  if (has(ext, "GL_KHR_texture_compression_astc_ldr")) {
    // The HDR flag is looked at only once the LDR profile is found, so HDR listed alone leaves it
    // 0.
    if (has(ext, "GL_KHR_texture_compression_astc_hdr")) astcHdr = 1;
    add12("WEBGL_compressed_texture_astc");
  }
  if (es3 && has(ext, "GL_EXT_color_buffer_float")) add2("EXT_color_buffer_float");
  if (has(ext, "GL_EXT_texture_sRGB") && has(ext, "GL_EXT_texture_compression_s3tc")) {
    add12("WEBGL_compressed_texture_s3tc_srgb");
  }
  if (has(ext, "GL_EXT_float_blend")) add12("EXT_float_blend");

  probeDone = 1;
}
