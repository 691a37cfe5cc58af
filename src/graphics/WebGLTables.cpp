/*
 * Answers the lookups of the WebGL contexts from two kinds of data: constant maps built here, and
 * the strings and lists that the capability probe filled. The maps live in function-local statics,
 * and a namespace constant touches them while the library loads, so later calls only read. An
 * extension request goes through both: first the driver's list for the context kind, then the
 * table of known names. The results are references or pointers into this long-lived data, not
 * copies.
 */
#include "graphics/WebGLTables.h"

#include <unordered_map>

#include "graphics/GLCapabilities.h"
#include "graphics/WebGLTextureFormat.h"
#include "image/PixelFormat.h"

namespace {

// Packs two 16-bit enums into one key, type above format: UNSIGNED_BYTE 0x1401 with RGB 0x1907
// gives 0x14011907. The order matters, so every caller must pass the type first.
constexpr uint32_t pairKey(GLenum type, GLenum format) {
  return (static_cast<uint32_t>(type) << 16) | (static_cast<uint32_t>(format) & 0xFFFFu);
}


const std::unordered_map<uint32_t, uint32_t>& pixelFormats() {
  // The ids describe client memory only. An sRGB pair therefore shares the id of its linear twin,
  // and HALF_FLOAT and HALF_FLOAT_OES with RGBA both lead to RGBA16F. Keys must stay distinct,
  // since the map keeps just one entry per key.
  static const std::unordered_map<uint32_t, uint32_t> map = {
      {pairKey(GL_UNSIGNED_BYTE, GL_RGBA), RGBA8888},
      {pairKey(GL_UNSIGNED_BYTE, GL_RGB), RGB888},
      {pairKey(GL_UNSIGNED_BYTE, GL_LUMINANCE), L8},
      {pairKey(GL_UNSIGNED_BYTE, GL_LUMINANCE_ALPHA), LA88},
      {pairKey(GL_UNSIGNED_BYTE, GL_ALPHA), A8},
      {pairKey(GL_UNSIGNED_BYTE, GL_RED), R8},
      {pairKey(GL_UNSIGNED_BYTE, GL_RG), RG88},
      {pairKey(GL_UNSIGNED_BYTE, kGLSRGBEXT), RGB888},
      {pairKey(GL_UNSIGNED_BYTE, kGLSRGBAlphaEXT), RGBA8888},
      {pairKey(GL_FLOAT, GL_RGBA), RGBA32F},
      {pairKey(GL_FLOAT, GL_RGB), RGB32F},
      {pairKey(GL_FLOAT, GL_RG), RG32F},
      {pairKey(GL_FLOAT, GL_RED), R32F},
      {pairKey(GL_UNSIGNED_INT_24_8, GL_DEPTH_STENCIL), D24S8},
      {pairKey(GL_UNSIGNED_INT, GL_DEPTH_COMPONENT), D24},
      {pairKey(GL_FLOAT, GL_DEPTH_COMPONENT), D32F},
      {pairKey(GL_HALF_FLOAT, GL_RGBA), RGBA16F},
      {pairKey(GL_UNSIGNED_SHORT_4_4_4_4, GL_RGBA), RGBA4444},
      {pairKey(kGLHalfFloatOES, GL_RGBA), RGBA16F},
  };
  return map;
}

const char* const kExtensionNames[] = {
    "OES_vertex_array_object",
    "ANGLE_instanced_arrays",
    "WEBGL_compressed_texture_etc1",
    "WEBGL_compressed_texture_pvrtc",
    "EXT_sRGB",
    "WEBGL_depth_texture",
    "OES_texture_half_float",
    "OES_texture_float",
    "WEBGL_compressed_texture_s3tc",
    "WEBGL_compressed_texture_s3tc_srgb",
    "WEBGL_compressed_texture_etc",
    "WEBGL_compressed_texture_astc",
    "EXT_texture_filter_anisotropic",
    "EXT_color_buffer_float",
    "EXT_color_buffer_half_float",
    "WEBGL_color_buffer_float",
    "OES_texture_float_linear",
    "OES_texture_half_float_linear",
    "EXT_float_blend",
    "OES_element_index_uint",
    "EXT_blend_minmax",
    "OES_fbo_render_mipmap",
};

// Every name maps to itself: the extension's script class is registered under its name.
const std::unordered_map<std::string, std::string>& extensionClasses() {
  static const std::unordered_map<std::string, std::string> map = [] {
    std::unordered_map<std::string, std::string> m;
    // A name missing from kExtensionNames is never offered by webgl_find_extension, even when the
    // driver lists it.
    for (const char* name : kExtensionNames) m.emplace(name, name);
    return m;
  }();
  return map;
}

bool isWebGL2(const std::string& kind) {
  return kind == "webgl2";
}

// Changes only A to Z, whatever the locale; other bytes, such as those of UTF-8 sequences, come
// back as they are.
char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  // Equal sizes are what makes b[i] valid in the loop below.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

// Built with the library, like the maps above.
const bool kTablesBuilt = (pixelFormats(), extensionClasses(), true);

}  // namespace

uint32_t webgl_pixel_format(GLenum type, GLenum format) {
  const auto& map = pixelFormats();
  auto it = map.find(pairKey(type, format));
  return it != map.end() ? it->second : NONE;
}

const std::string& webgl_vendor_string() {
  static const std::string vendor;
  return vendor;
}

// Refers to the probe's own string, so a caller that keeps the reference sees the name once the
// probe has filled it in.
const std::string& webgl_renderer_string() {
  return gl_capabilities().renderer;
}

const std::string& webgl_version_string(const std::string& kind) {
  static const std::string webgl1 = "WebGL 1.0";
  static const std::string webgl2 = "WebGL 2.0";
  return isWebGL2(kind) ? webgl2 : webgl1;
}

const std::string& webgl_shading_language_version_string(const std::string& kind) {
  static const std::string webgl1 = "WebGL GLSL ES 1.0";
  static const std::string webgl2 = "WebGL GLSL ES 3.00";
  return isWebGL2(kind) ? webgl2 : webgl1;
}

const std::vector<std::string>& webgl_supported_extensions(const std::string& kind) {
  const GLCapabilities& caps = gl_capabilities();
  return isWebGL2(kind) ? caps.webgl2Extensions : caps.webgl1Extensions;
}

const char* webgl_extension_class_name(const std::string& name) {
  (void)kTablesBuilt;
  const auto& map = extensionClasses();
  auto it = map.find(name);
  // The pointer stays valid for the life of the process, as the map is static and never changed.
  // Case counts here: "oes_texture_float" finds nothing.
  return it != map.end() ? it->second.c_str() : nullptr;
}

// "oes_texture_float" first matches the driver's "OES_texture_float" regardless of case; that
// spelling, not the requested one, is then looked up exactly in the table. The first match
// decides, so a name the table lacks ends the search with null. The result points into the probe's
// list and lasts only as long as that list is left unchanged.
const std::string* webgl_find_extension(const std::string& kind, const std::string& requested) {
  for (const std::string& supported : webgl_supported_extensions(kind)) {
    if (equalsIgnoringCase(supported, requested)) {
      return webgl_extension_class_name(supported) != nullptr ? &supported : nullptr;
    }
  }
  return nullptr;
}
