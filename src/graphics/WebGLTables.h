// The three tables of the WebGL contexts that are built when the library is loaded: the pixel
// format of each (type, format) pair of the texture uploads, the strings getParameter answers,
// and the extension names getExtension knows.
//   uint32_t f = webgl_pixel_format(GL_UNSIGNED_BYTE, GL_RGB);            // RGB888
//   const std::string& v = webgl_version_string(context->getKind());     // "WebGL 1.0"
//   const std::string* name = webgl_find_extension("webgl", "oes_texture_float");
//   if (name) ...*name == "OES_texture_float", offered by the driver and known to the table
// The tables are constant after load; the renderer string and the supported lists are the
// capability probe's (GLCapabilities), written once before the first native context exists.
// Read on the game's script thread.
#ifndef VANTRI_GRAPHICS_WEBGLTABLES_H
#define VANTRI_GRAPHICS_WEBGLTABLES_H

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

// The PixelFormat id of client pixels of GL `type` and `format`; NONE (0) for a pair the uploads
// cannot convert.
uint32_t webgl_pixel_format(GLenum type, GLenum format);

// VENDOR (always empty), RENDERER (glGetString(GL_RENDERER) of the first back-end; empty until
// then), VERSION and SHADING_LANGUAGE_VERSION of a context of `kind` ("webgl2" or any other
// kind, which answers as "webgl").
const std::string& webgl_vendor_string();
const std::string& webgl_renderer_string();
const std::string& webgl_version_string(const std::string& kind);
const std::string& webgl_shading_language_version_string(const std::string& kind);

// The extension names the driver offers to contexts of `kind`, in probe order.
const std::vector<std::string>& webgl_supported_extensions(const std::string& kind);

// The name under which the extension's script class is registered (the name itself), or null
// for a name the table does not know. Names compare exactly.
const char* webgl_extension_class_name(const std::string& name);

// The supported name that `requested` names, compared without regard to ASCII case, when the
// table knows it too; null otherwise.
const std::string* webgl_find_extension(const std::string& kind, const std::string& requested);

#endif  // VANTRI_GRAPHICS_WEBGLTABLES_H
