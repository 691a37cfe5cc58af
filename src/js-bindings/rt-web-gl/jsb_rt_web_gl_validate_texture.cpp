// The texture-level and compressed-texture validators, and the body of getTexParameter.
#include <algorithm>
#include <limits>

#include "graphics/GLCapabilities.h"
#include "graphics/WebGLUnpackLayout.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate_result.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptValue.h"

namespace {

using vantri::webgl::fail;
using vantri::webgl::kInvalidEnum;
using vantri::webgl::kInvalidOperation;
using vantri::webgl::kInvalidValue;

// The block scheme a compressed format belongs to; it selects which size and offset rules the two
// compressed-texture validators apply. None marks a format that is not in the table, and those
// validators let it pass without judging it.
enum class Family { None, S3TC, S3TCsRGB, ETC1, ETC2, PVRTC, ASTC };

// What the validators need to know about one compressed format. A default-constructed value has
// family None and a null extension, so the family has to be tested before the extension name is
// used.
struct Format {
  Family family = Family::None;
  const char* extension = nullptr;
  uint32_t blockWidth = 4;
  uint32_t blockHeight = 4;
  uint32_t blockBytes = 8;  // bytes per block; for PVRTC, bits per pixel
};

// ASTC footprints by the format's place in either run of fourteen.
const uint8_t kAstcFootprints[14][2] = {{4, 4}, {5, 4},  {5, 5},  {6, 5},  {6, 6},   {8, 5},   {8, 6},
                                        {8, 8}, {10, 5}, {10, 6}, {10, 8}, {10, 10}, {12, 10}, {12, 12}};

// Maps a GL enum to its family, enabling extension and block geometry. Formats are grouped by
// bytes per block: DXT1, ETC1 and the single-channel or RGB ETC2 formats take 8, the others with
// fixed 4x4 blocks take 16. An enum matching neither the switch nor an ASTC run comes back with
// family None.
Format formatOf(GLenum format) {
  Format f;
  switch (format) {
    case 0x83F0:  // COMPRESSED_RGB_S3TC_DXT1_EXT
    case 0x83F1:  // COMPRESSED_RGBA_S3TC_DXT1_EXT
      return {Family::S3TC, "WEBGL_compressed_texture_s3tc", 4, 4, 8};
    case 0x83F2:  // COMPRESSED_RGBA_S3TC_DXT3_EXT
    case 0x83F3:  // COMPRESSED_RGBA_S3TC_DXT5_EXT
      return {Family::S3TC, "WEBGL_compressed_texture_s3tc", 4, 4, 16};
    case 0x8C4C:  // COMPRESSED_SRGB_S3TC_DXT1_EXT
    case 0x8C4D:  // COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT
      return {Family::S3TCsRGB, "WEBGL_compressed_texture_s3tc_srgb", 4, 4, 8};
    case 0x8C4E:  // COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT
    case 0x8C4F:  // COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT
      return {Family::S3TCsRGB, "WEBGL_compressed_texture_s3tc_srgb", 4, 4, 16};
    case 0x8D64:  // COMPRESSED_RGB_ETC1_WEBGL
      return {Family::ETC1, "WEBGL_compressed_texture_etc1", 4, 4, 8};
    case 0x9270:  // COMPRESSED_R11_EAC
    case 0x9271:  // COMPRESSED_SIGNED_R11_EAC
    case 0x9274:  // COMPRESSED_RGB8_ETC2
    case 0x9275:  // COMPRESSED_SRGB8_ETC2
    case 0x9276:  // COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2
    case 0x9277:  // COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2
      return {Family::ETC2, "WEBGL_compressed_texture_etc", 4, 4, 8};
    case 0x9272:  // COMPRESSED_RG11_EAC
    case 0x9273:  // COMPRESSED_SIGNED_RG11_EAC
    case 0x9278:  // COMPRESSED_RGBA8_ETC2_EAC
    case 0x9279:  // COMPRESSED_SRGB8_ALPHA8_ETC2_EAC
      return {Family::ETC2, "WEBGL_compressed_texture_etc", 4, 4, 16};
    case 0x8C00:  // COMPRESSED_RGB_PVRTC_4BPPV1_IMG
    case 0x8C02:  // COMPRESSED_RGBA_PVRTC_4BPPV1_IMG
      // For PVRTC the two sizes are the smallest extent that is stored, and the last number is
      // bits per pixel. Both variants have the same minimum: 8 * 8 * 4 bits and 16 * 8 * 2 bits
      // are each 32 bytes.
      return {Family::PVRTC, "WEBGL_compressed_texture_pvrtc", 8, 8, 4};
    case 0x8C01:  // COMPRESSED_RGB_PVRTC_2BPPV1_IMG
    case 0x8C03:  // COMPRESSED_RGBA_PVRTC_2BPPV1_IMG
      return {Family::PVRTC, "WEBGL_compressed_texture_pvrtc", 16, 8, 2};
    default:
      break;
  }
  const GLenum astcRuns[2] = {0x93B0, 0x93D0};  // COMPRESSED_RGBA_ASTC_4x4_KHR, ..._SRGB8_ALPHA8_ASTC_4x4_KHR
  for (GLenum base : astcRuns) {
    // The offset from the start of the run is also the row in the footprint table, so the upper
    // bound must equal the table's length. 0x93B5 is offset 5 and gives 8x5, as does 0x93D5 in the
    // sRGB run. The block is 16 bytes whatever its footprint.
    if (format >= base && format < base + 14) {
      const uint8_t* fp = kAstcFootprints[format - base];
      return {Family::ASTC, "WEBGL_compressed_texture_astc", fp[0], fp[1], 16};
    }
  }
  return f;
}

// a * b, or the largest value when it does not fit.
inline uint64_t mulSat(uint64_t a, uint64_t b) {
  // Dividing the limit tests for overflow without causing it, and the zero test keeps the division
  // defined.
  if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) return std::numeric_limits<uint64_t>::max();
  return a * b;
}

// The bytes an image of the format needs; the largest value (matching no length) for a negative
// size.
uint64_t requiredBytes(const Format& f, GLsizei width, GLsizei height) {
  // This has to come before the casts, which would turn a negative size into a huge unsigned one.
  if (width < 0 || height < 0) return std::numeric_limits<uint64_t>::max();
  const uint64_t w = static_cast<uint64_t>(width);
  const uint64_t h = static_cast<uint64_t>(height);
  if (f.family == Family::PVRTC) {
    // The minimum extent is the block's; blockBytes holds the bits per pixel.
    const uint64_t bits =
        mulSat(mulSat(std::max<uint64_t>(w, f.blockWidth), std::max<uint64_t>(h, f.blockHeight)), f.blockBytes);
    // A saturated product is returned as it is. Adding 7 to it would wrap round to a small number,
    // and an oversized image could then match a real length.
    return bits == std::numeric_limits<uint64_t>::max() ? bits : (bits + 7) / 8;
  }
  // Rounds up, so a partly covered block counts in full. A 10x6 image in 4x4 blocks of 8 bytes
  // needs 3 * 2 * 8 = 48 bytes. A zero width or height needs 0 bytes here, unlike PVRTC with its
  // minimum extent.
  const uint64_t across = (w + f.blockWidth - 1) / f.blockWidth;
  const uint64_t down = (h + f.blockHeight - 1) / f.blockHeight;
  return mulSat(mulSat(across, down), f.blockBytes);
}

// At most one bit set (0 passes).
inline bool powerOfTwo(GLsizei v) {
  const uint32_t u = static_cast<uint32_t>(v);
  // Subtracting 1 flips the lowest set bit and the zeros under it: 8 & 7 is 0, while 6 & 5 is 4.
  return (u & (u - 1)) == 0;
}

// The number of mipmap levels the device allows for a target, not the highest level. Both the cube
// map target and its six faces are accepted, because callers pass either a texture's own target or
// a face. 0 means the target is not known here, and _jsb_webgl_validate_level then applies no
// upper limit.
int32_t levelCount(GLenum target) {
  const GLCapabilities& caps = gl_capabilities();
  switch (target) {
    case GL_TEXTURE_2D:
    case GL_TEXTURE_2D_ARRAY:
      return caps.maxTextureLevels;
    case GL_TEXTURE_3D:
      return caps.max3DTextureLevels;
    case GL_TEXTURE_CUBE_MAP:
    case GL_TEXTURE_CUBE_MAP_POSITIVE_X:
    case GL_TEXTURE_CUBE_MAP_NEGATIVE_X:
    case GL_TEXTURE_CUBE_MAP_POSITIVE_Y:
    case GL_TEXTURE_CUBE_MAP_NEGATIVE_Y:
    case GL_TEXTURE_CUBE_MAP_POSITIVE_Z:
    case GL_TEXTURE_CUBE_MAP_NEGATIVE_Z:
      return caps.maxCubeMapLevels;
    default:
      return 0;
  }
}

constexpr GLenum kTextureMaxAnisotropy = 0x84FE;  // TEXTURE_MAX_ANISOTROPY_EXT

}  // namespace

// Checks that the supplied bytes cover what the unpack parameters make GL read. Negative sizes and
// format/type pairs without a known pixel size return 0, since no layout can be worked out for
// them; a 0 from here therefore says nothing about those arguments.
int32_t _jsb_webgl_validate_tex_image_data(const WebGLUnpackParams& params, GLsizei width, GLsizei height,
                                           GLenum format, GLenum type, uint64_t byteLength, std::string& message) {
  if (width < 0 || height < 0) return 0;
  const uint64_t pixelBytes = webgl_client_pixel_bytes(format, type);
  if (pixelBytes == 0) return 0;
  WebGLUnpackLayout layout;
  // The layout is read only when the call succeeded. A layout that cannot be computed is refused
  // just like one that reads past the end of the data.
  if (!webgl_unpack_layout(params, width, height, 1, pixelBytes, false, &layout) || layout.readBytes > byteLength) {
    return fail(message, kInvalidOperation, "ArrayBufferView not big enough for request");
  }
  return 0;
}

// Applies the rules in a fixed order, and the first one broken decides the error code: extension,
// then dimensions, then byte length. A format whose extension is off is therefore reported as
// kInvalidEnum even if its size is wrong too.
int32_t _jsb_webgl_validate_compressed_tex_image(const WebGLNativeContext* context, const WebGLExtensionHolder* holder,
                                                 GLenum internalFormat, GLint level, GLsizei width, GLsizei height,
                                                 uint64_t byteLength, std::string& message) {
  const Format f = formatOf(internalFormat);
  if (f.family == Family::None) return 0;
  if (!_jsb_webgl_is_extension_enabled(holder, f.extension)) {
    return fail(message, kInvalidEnum, "texture format not supported");
  }
  // Only the base level is held to multiples of 4, because smaller mipmap levels cannot keep to
  // it: a 12x12 base has a 6x6 level 1.
  if ((f.family == Family::S3TC || f.family == Family::S3TCsRGB) && level == 0 && (width % 4 != 0 || height % 4 != 0)) {
    return fail(message, kInvalidOperation, "width or height is not a multiple of 4");
  }
  // The power-of-two rule applies only to contexts of kind "webgl"; with another kind, or with no
  // context, PVRTC sizes go straight to the length check.
  if (f.family == Family::PVRTC && context != nullptr && context->getKind() == "webgl" &&
      (!powerOfTwo(width) || !powerOfTwo(height))) {
    return fail(message, kInvalidValue, "width or height is not a powers of 2");
  }
  // The length must match exactly, so surplus bytes are refused as well. Negative sizes fail here,
  // because requiredBytes then returns a value that no length equals.
  if (byteLength != requiredBytes(f, width, height)) return fail(message, kInvalidValue, "invalid size");
  return 0;
}

int32_t _jsb_webgl_validate_compressed_tex_sub_image(const WebGLExtensionHolder* holder, GLenum format, GLint xoffset,
                                                     GLint yoffset, GLsizei width, GLsizei height, uint64_t byteLength,
                                                     std::string& message) {
  const Format f = formatOf(format);
  if (f.family == Family::None || f.family == Family::ETC1) return 0;
  if (!_jsb_webgl_is_extension_enabled(holder, f.extension)) {
    return fail(message, kInvalidEnum, "texture format not supported");
  }
  // A PVRTC update has to start at the texture's origin.
  if (f.family == Family::PVRTC && (xoffset != 0 || yoffset != 0)) {
    return fail(message, kInvalidValue, "xOffset and yOffset must be 0");
  }
  // S3TC data can only be replaced in whole 4x4 blocks, so an update has to start on a block edge:
  // offset 8 passes, 6 does not.
  if ((f.family == Family::S3TC || f.family == Family::S3TCsRGB) && (xoffset % 4 != 0 || yoffset % 4 != 0)) {
    return fail(message, kInvalidOperation, "xOffset and yOffset must be a multiple of 4");
  }
  if (byteLength != requiredBytes(f, width, height)) return fail(message, kInvalidValue, "invalid size");
  return 0;
}

// Checks that a texture's recorded target fits the image being attached. A cube map is recorded as
// GL_TEXTURE_CUBE_MAP but attached by face, so the six consecutive face enums map back to it. An
// unknown textureTarget is an enum error; a missing texture or a mismatch is an operation error.
int32_t _jsb_webgl_validate_tex_target(const WebGLObjectRecord* texture, GLenum textureTarget, std::string& message) {
  GLenum needed;
  if (textureTarget == GL_TEXTURE_2D) {
    needed = GL_TEXTURE_2D;
  } else if (textureTarget >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && textureTarget <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z) {
    needed = GL_TEXTURE_CUBE_MAP;
  } else {
    return fail(message, kInvalidEnum, "invalid texTarget");
  }
  if (texture == nullptr || texture->target != needed) {
    return fail(message, kInvalidOperation, "attachment textarget doesn't match texture target");
  }
  return 0;
}

int32_t _jsb_webgl_validate_level(GLenum target, GLint level, std::string& message) {
  if (level < 0) return fail(message, kInvalidValue, "level < 0");
  const int32_t count = levelCount(target);
  // Levels count from 0, so with 13 levels, level 12 passes and 13 is refused.
  if (count != 0 && level >= count) return fail(message, kInvalidValue, "level out of range");
  return 0;
}

// Resolves the attachment to a slot in the framebuffer's record, then tests whether pname suits
// the kind of object found there. The target and attachment are judged even without a framebuffer;
// pname is judged only when something is attached.
int32_t _jsb_webgl_validate_get_framebuffer_attachment_parameter(const WebGLObjectRecord* framebuffer, GLenum target,
                                                                 GLenum attachment, GLenum pname,
                                                                 std::string& message) {
  if (target != GL_FRAMEBUFFER) return fail(message, kInvalidEnum, "invalid target");
  int slot;
  switch (attachment) {
    case GL_COLOR_ATTACHMENT0:
      slot = 0;
      break;
    case GL_DEPTH_ATTACHMENT:
      slot = WebGLObjectRecord::kDepthSlot;
      break;
    case GL_STENCIL_ATTACHMENT:
    case GL_DEPTH_STENCIL_ATTACHMENT:
      // A combined depth-stencil query looks only at the stencil slot.
      slot = WebGLObjectRecord::kStencilSlot;
      break;
    default:
      return fail(message, kInvalidEnum, "invalid attachment");
  }
  if (framebuffer == nullptr) return 0;
  const WebGLObjectRecord* attached = framebuffer->attachments[slot];
  if (attached == nullptr) return 0;
  const bool common = pname == GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE || pname == GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME;
  bool allowed;
  if (attached->kind == kWebGLObjectRenderbuffer) {
    allowed = common || pname == GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING;
  } else if (attached->kind == kWebGLObjectTexture) {
    allowed = common || pname == GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL ||
              pname == GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE;
  } else {
    allowed = false;
  }
  return allowed ? 0 : fail(message, kInvalidEnum, "invalid attachment");
}

// Validates pname and performs the query in one step. The result is written only when 0 is
// returned; on a refusal it keeps its earlier value and the context is not called. The target is
// passed on as given.
int32_t _jsb_webgl_get_tex_parameter_common(se::ScriptValue* result, WebGLNativeContext* context, GLenum target,
                                            GLenum pname, const WebGLExtensionHolder* holder, std::string& message) {
  switch (pname) {
    case GL_TEXTURE_MAG_FILTER:
    case GL_TEXTURE_MIN_FILTER:
    case GL_TEXTURE_WRAP_S:
    case GL_TEXTURE_WRAP_T: {
      GLint value = 0;
      context->getTexParameteriv(target, pname, &value);
      result->setUint32(static_cast<uint32_t>(value));
      return 0;
    }
    case kTextureMaxAnisotropy: {
      if (!_jsb_webgl_is_extension_enabled(holder, "EXT_texture_filter_anisotropic")) {
        return fail(message, kInvalidEnum, "invalid parameter name, EXT_texture_filter_anisotropic not enabled");
      }
      GLfloat value = 0;
      // Anisotropy is a float parameter, so it is read and returned as a float; the integer query
      // would lose any fraction.
      context->getTexParameterfv(target, pname, &value);
      result->setFloat(value);
      return 0;
    }
    default:
      return fail(message, kInvalidEnum, "invalid parameter name");
  }
}
