// The context queries: the pending error, the enable flags, the creation attributes, the
// supported and enabled extensions, and getParameter.
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_queries.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/GLCapabilities.h"
#include "graphics/GraphicContext.h"
#include "graphics/WebGLContext.h"
#include "graphics/WebGLTables.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"
#include "scripting/utils/rt_log.h"

using vantri::webgl::Call;
using TypedArrayType = se::Object::TypedArrayType;

namespace {

// WebGL's own names and those of the extensions, beside GL's.
enum : GLenum {
  kGLMaxTextureMaxAnisotropy = 0x84FF,       // MAX_TEXTURE_MAX_ANISOTROPY_EXT
  kGLFragmentShaderDerivativeHint = 0x8B8B,  // FRAGMENT_SHADER_DERIVATIVE_HINT_OES
  kGLMaxDrawBuffers = 0x8824,                // MAX_DRAW_BUFFERS_WEBGL
  kGLDrawBuffer0 = 0x8825,                   // DRAW_BUFFER0_WEBGL
  kGLDrawBuffer15 = 0x8834,                  // DRAW_BUFFER15_WEBGL
  kGLMaxColorAttachments = 0x8CDF,           // MAX_COLOR_ATTACHMENTS_WEBGL
  kGLVertexArrayBinding = 0x85B5,            // VERTEX_ARRAY_BINDING_OES
};

// --- GL's plain getters, into buffers that start at zero (GL writes nothing for a name it
// refuses). Four values cover every name read here. ---

struct Values {
  // A Values is made fresh for each read, and the reader fills just one of the three arrays. A
  // refused name therefore reads as false or 0, never as leftovers of an earlier read. GL decides
  // how many values it writes, so a name with more than four must not be read through this struct.
  GLboolean b[4] = {};
  GLint i[4] = {};
  GLfloat f[4] = {};
};

// getBooleanv turns any non-zero state into GL_TRUE, and the first element is the answer for a
// single-valued name.
GLboolean readBoolean(WebGLNativeContext* context, GLenum pname) {
  Values v;
  context->getBooleanv(pname, v.b);
  return v.b[0];
}

// The caller owns the buffer and must give it room for every value GL holds for the name; callers
// here pass the four-element array of a Values.
void readIntegers(WebGLNativeContext* context, GLenum pname, GLint* out) {
  context->getIntegerv(pname, out);
}

void readFloats(WebGLNativeContext* context, GLenum pname, GLfloat* out) {
  context->getFloatv(pname, out);
}

// Gives just the first value, so a name with several, such as the colour mask, has to go through
// readIntegers.
GLint readInteger(WebGLNativeContext* context, GLenum pname) {
  Values v;
  readIntegers(context, pname, v.i);
  return v.i[0];
}

// An unsigned value (the stencil masks). GL hands it to getIntegerv clamped into a signed int
// (a mask of all ones reads 2147483647), so GL ES 3 is asked for the 64-bit value instead.
uint32_t readUnsigned(WebGLNativeContext* context, GLenum pname) {
  // Before ES 3 there is no getInteger64v. The cast keeps the bits of the signed answer, so -1
  // becomes 4294967295 while a clamped 2147483647 stays as it is.
  if (gl_capabilities().esMajorVersion < 3) return static_cast<uint32_t>(readInteger(context, pname));
  GLint64 value[4] = {};
  context->getInteger64v(pname, value);
  // The conversion works modulo 2^32, so -1 gives 0xFFFFFFFF. This test must come before the upper
  // clamp, which would pass a negative value on as if it were in range.
  if (value[0] < 0) return static_cast<uint32_t>(value[0]);  // a driver that sign-extended -1
  return value[0] > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(value[0]);
}

GLfloat readFloat(WebGLNativeContext* context, GLenum pname) {
  Values v;
  readFloats(context, pname, v.f);
  return v.f[0];
}

// Truncation toward zero into 32 bits, saturating; NaN gives 0.
int32_t truncateFloat(GLfloat value) {
  // NaN has to be caught first: both comparisons below are false for it, and casting it to an
  // integer is undefined.
  if (std::isnan(value)) return 0;
  // The literal rounds to 2147483648 as a float, so this catches the first value that an int32_t
  // cannot hold. The next smaller float, 2147483520, passes on to the cast and fits.
  if (value >= 2147483647.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  // The cast drops the fraction: 2.7 gives 2 and -2.7 gives -2.
  return static_cast<int32_t>(value);
}

// A new typed array over a new buffer holding a copy of the values.
void setTypedArray(se::ScriptValue& out, TypedArrayType type, const void* data, size_t byteLength) {
  // The length is in bytes, not in elements: four floats are passed as 16.
  se::Object* array = se::Object::createTypedArray(type, data, byteLength);
  if (array == nullptr) return out.setNull();
  out.setObject(array);
  // The creation reference is given up only after the result has been handed the array; the other
  // object-returning queries keep the same order.
  array->release();
}

// The formats that each compressed-texture extension adds to COMPRESSED_TEXTURE_FORMATS.
struct CompressedFormats {
  // Compared with the names in the holder's instances, so a row whose spelling differs from the
  // holder's adds no formats.
  const char* extension;
  std::vector<uint32_t> formats;
};

// Both ends are included: 0x93B0 to 0x93BD gives 14 formats. An empty run results when first is
// above last, and last must be below 0xFFFFFFFF, since f would otherwise wrap to 0 and the loop
// would not end.
std::vector<uint32_t> formatRun(uint32_t first, uint32_t last) {
  std::vector<uint32_t> run;
  for (uint32_t f = first; f <= last; ++f) run.push_back(f);
  return run;
}

const std::vector<CompressedFormats>& compressedFormats() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid and later calls only read it.
  static const std::vector<CompressedFormats> table = [] {
    std::vector<uint32_t> astc = formatRun(0x93B0, 0x93BD);
    const std::vector<uint32_t> srgb = formatRun(0x93D0, 0x93DD);
    // The two runs of 14 become one row of 28 formats, the second run after the first, because a
    // single extension enables both.
    astc.insert(astc.end(), srgb.begin(), srgb.end());
    return std::vector<CompressedFormats>{
        {"WEBGL_compressed_texture_s3tc", {0x83F0, 0x83F1, 0x83F2, 0x83F3}},
        {"WEBGL_compressed_texture_s3tc_srgb", {0x8C4C, 0x8C4D, 0x8C4E, 0x8C4F}},
        {"WEBGL_compressed_texture_etc1", {0x8D64}},
        {"WEBGL_compressed_texture_etc",
         {0x9270, 0x9271, 0x9274, 0x9275, 0x9276, 0x9277, 0x9272, 0x9273, 0x9278, 0x9279}},
        {"WEBGL_compressed_texture_pvrtc", {0x8C00, 0x8C01, 0x8C02, 0x8C03}},
        {"WEBGL_compressed_texture_astc", astc},
    };
  }();
  return table;
}

// The formats of the enabled compressed-texture extensions, in the holder's own order; null when
// there are none (or no holder).
void setCompressedTextureFormats(se::ScriptValue& out, const WebGLExtensionHolder* holder) {
  std::vector<uint32_t> formats;
  if (holder != nullptr) {
    // The holder is the outer loop, so its order decides the order of the families in the result,
    // while a table row decides the order within its family. With the table outside, the result
    // would follow the table instead.
    for (const auto& entry : holder->instances) {
      for (const CompressedFormats& family : compressedFormats()) {
        // Most extensions have nothing to do with textures; they match no row and add nothing.
        if (entry.first != family.extension) continue;
        formats.insert(formats.end(), family.formats.begin(), family.formats.end());
      }
    }
  }
  // A script gets null here, not an array of length 0, and has to test for it before reading a
  // length.
  if (formats.empty()) return out.setNull();
  setTypedArray(out, TypedArrayType::UINT32, formats.data(), formats.size() * sizeof(uint32_t));
}

// The names whose answer is a limit read once by the back-end; false for any other.
bool limitOf(GLenum pname, int32_t* out) {
  // The limits come from the stored capabilities without a GL call, so asking for one leaves no GL
  // error behind.
  const GLCapabilities& caps = gl_capabilities();
  switch (pname) {
    case GL_MAX_TEXTURE_SIZE:
      *out = caps.maxTextureSize;
      return true;
    case GL_MAX_RENDERBUFFER_SIZE:
      *out = caps.maxRenderbufferSize;
      return true;
    case GL_MAX_CUBE_MAP_TEXTURE_SIZE:
      *out = caps.maxCubeMapTextureSize;
      return true;
    case GL_MAX_VERTEX_ATTRIBS:
      *out = caps.maxVertexAttribs;
      return true;
    case GL_MAX_TEXTURE_IMAGE_UNITS:
      *out = caps.maxTextureImageUnits;
      return true;
    case GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS:
      *out = caps.maxVertexTextureImageUnits;
      return true;
    case GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS:
      *out = caps.maxCombinedTextureImageUnits;
      return true;
    case GL_MAX_VERTEX_UNIFORM_VECTORS:
      *out = caps.maxVertexUniformVectors;
      return true;
    case GL_MAX_VARYING_VECTORS:
      *out = caps.maxVaryingVectors;
      return true;
    case GL_MAX_FRAGMENT_UNIFORM_VECTORS:
      *out = caps.maxFragmentUniformVectors;
      return true;
    default:
      // The output is left untouched here, so a caller may use it only after true.
      return false;
  }
}

// --- getParameter ---

// The names of GL state read from GL, by the kind of their answer.
enum class Getter : uint8_t { None, Bool, Int, Uint, Float };

// Only sorts the name and does not touch GL. getParameter asks this first, so a name listed here
// never reaches answerFromState, and a case added there for the same name would have no effect.
Getter getterOf(GLenum pname) {
  switch (pname) {
    case GL_CULL_FACE:
    case GL_DEPTH_TEST:
    case GL_DEPTH_WRITEMASK:
    case GL_STENCIL_TEST:
    case GL_DITHER:
    case GL_BLEND:
    case GL_SCISSOR_TEST:
    case GL_POLYGON_OFFSET_FILL:
    case GL_SAMPLE_COVERAGE_INVERT:
      return Getter::Bool;
    case GL_CULL_FACE_MODE:
    case GL_FRONT_FACE:
    case GL_DEPTH_FUNC:
    case GL_STENCIL_CLEAR_VALUE:
    case GL_STENCIL_FUNC:
    case GL_STENCIL_FAIL:
    case GL_STENCIL_PASS_DEPTH_FAIL:
    case GL_STENCIL_PASS_DEPTH_PASS:
    case GL_STENCIL_REF:
    case GL_UNPACK_ALIGNMENT:
    case GL_PACK_ALIGNMENT:
    case GL_SUBPIXEL_BITS:
    case GL_RED_BITS:
    case GL_GREEN_BITS:
    case GL_BLUE_BITS:
    case GL_ALPHA_BITS:
    case GL_DEPTH_BITS:
    case GL_STENCIL_BITS:
    case GL_BLEND_EQUATION_RGB:
    case GL_SAMPLE_BUFFERS:
    case GL_SAMPLES:
    case GL_BLEND_DST_RGB:
    case GL_BLEND_SRC_RGB:
    case GL_BLEND_DST_ALPHA:
    case GL_BLEND_SRC_ALPHA:
    case GL_GENERATE_MIPMAP_HINT:
    case GL_ACTIVE_TEXTURE:
    case GL_NUM_COMPRESSED_TEXTURE_FORMATS:
    case GL_STENCIL_BACK_FUNC:
    case GL_STENCIL_BACK_FAIL:
    case GL_STENCIL_BACK_PASS_DEPTH_FAIL:
    case GL_STENCIL_BACK_PASS_DEPTH_PASS:
    case GL_BLEND_EQUATION_ALPHA:
    case GL_STENCIL_BACK_REF:
      return Getter::Int;
    // These masks use all 32 bits, so they take the path through readUnsigned; as Int, a mask of
    // all ones would show up as a negative or clamped number.
    case GL_STENCIL_VALUE_MASK:
    case GL_STENCIL_WRITEMASK:
    case GL_STENCIL_BACK_VALUE_MASK:
    case GL_STENCIL_BACK_WRITEMASK:
      return Getter::Uint;
    case GL_LINE_WIDTH:
    case GL_DEPTH_CLEAR_VALUE:
    case GL_POLYGON_OFFSET_UNITS:
    case GL_POLYGON_OFFSET_FACTOR:
    case GL_SAMPLE_COVERAGE_VALUE:
      return Getter::Float;
    default:
      // None does not mean that the name is invalid, only that answerFromState has to be tried
      // next.
      return Getter::None;
  }
}

// The names answered from the native context and the tables; false for any other.
bool answerFromState(se::ScriptValue& out, WebGLNativeContext* context, GLenum pname, WebGLExtensionHolder* holder) {
  Values v;
  switch (pname) {
    case GL_DEPTH_RANGE:
    case GL_ALIASED_POINT_SIZE_RANGE:
    case GL_ALIASED_LINE_WIDTH_RANGE:
      readFloats(context, pname, v.f);
      // Only the first two of the four floats belong to a range, so 8 bytes are copied.
      setTypedArray(out, TypedArrayType::FLOAT32, v.f, 2 * sizeof(GLfloat));
      return true;
    case GL_COLOR_CLEAR_VALUE:
    case GL_BLEND_COLOR:
      readFloats(context, pname, v.f);
      setTypedArray(out, TypedArrayType::FLOAT32, v.f, 4 * sizeof(GLfloat));
      return true;
    case GL_VIEWPORT:
    case GL_SCISSOR_BOX: {
      readFloats(context, pname, v.f);
      // The values are read as floats and cut to whole numbers one by one, so a width of 640.0
      // becomes 640 and the script still receives an Int32Array.
      for (int k = 0; k < 4; ++k) v.i[k] = truncateFloat(v.f[k]);
      setTypedArray(out, TypedArrayType::INT32, v.i, 4 * sizeof(GLint));
      return true;
    }
    case GL_COLOR_WRITEMASK: {
      readIntegers(context, pname, v.i);
      se::Object* mask = se::Object::newArray(4);
      if (mask == nullptr) {
        out.setNull();
        return true;
      }
      // The answer is a plain array of four Booleans, not a typed array, and any non-zero channel
      // counts as true.
      for (uint32_t k = 0; k < 4; ++k) mask->setArrayElement(k, se::ScriptValue(v.i[k] != 0));
      out.setObject(mask);
      mask->release();
      return true;
    }
    case GL_MAX_VIEWPORT_DIMS: {
      const int32_t* dims = gl_capabilities().maxViewportDims;
      setTypedArray(out, TypedArrayType::INT32, dims, 2 * sizeof(int32_t));
      return true;
    }
    case GL_VENDOR:
      out.setString(webgl_vendor_string());
      return true;
    case GL_RENDERER:
      out.setString(webgl_renderer_string());
      return true;
    case GL_VERSION:
      out.setString(webgl_version_string("webgl"));
      return true;
    case GL_SHADING_LANGUAGE_VERSION:
      out.setString(webgl_shading_language_version_string("webgl"));
      return true;
    case GL_TEXTURE_BINDING_2D:
    case GL_TEXTURE_BINDING_CUBE_MAP:
    case GL_ARRAY_BUFFER_BINDING:
    case GL_ELEMENT_ARRAY_BUFFER_BINDING:
    case GL_CURRENT_PROGRAM:
    case GL_FRAMEBUFFER_BINDING:
    case GL_RENDERBUFFER_BINDING: {
      // Starts as null so that a query that stores nothing hands setRecordResult a null record
      // instead of an undefined pointer.
      WebGLObjectRecord* record = nullptr;
      context->getBoundObject(pname, &record);
      vantri::webgl::setRecordResult(out, record);
      return true;
    }
    // GL does not know these unpack names; the context's own binding state holds the settings, so
    // GL is not asked.
    case kGLUnpackFlipYWebGL:
      out.setBoolean(context->getBindingState().unpackFlipY != 0);
      return true;
    case kGLUnpackPremultiplyAlphaWebGL:
      out.setBoolean(context->getBindingState().unpackPremultiplyAlpha != 0);
      return true;
    case kGLUnpackColorspaceConversionWebGL:
      out.setBoolean(false);
      return true;
    case kGLMaxTextureMaxAnisotropy:
      // Without the extension the answer is null and GL is never asked, so no GL error arises from
      // the name. The other extension checks below work alike.
      if (_jsb_webgl_is_extension_enabled(holder, "EXT_texture_filter_anisotropic")) {
        out.setFloat(readFloat(context, pname));
      } else {
        out.setNull();
      }
      return true;
    case kGLFragmentShaderDerivativeHint:
      if (_jsb_webgl_is_extension_enabled(holder, "OES_standard_derivatives")) {
        out.setInt32(readInteger(context, pname));
      } else {
        out.setNull();
      }
      return true;
    case kGLVertexArrayBinding:
      if (holder != nullptr) {
        // The binding state keeps a name for the bound vertex array, and getObject turns it into
        // the record that the result is made from.
        vantri::webgl::setRecordResult(out, context->getObject(context->getBindingState().boundVertexArray));
      } else {
        out.setNull();
      }
      return true;
    case GL_COMPRESSED_TEXTURE_FORMATS:
      setCompressedTextureFormats(out, holder);
      return true;
    default:
      break;
  }
  // The sixteen draw buffer names are consecutive, 0x8825 to 0x8834, so one range test covers
  // them: 0x8830 is inside, while 0x8824 and 0x8CDF need tests of their own.
  if ((pname >= kGLDrawBuffer0 && pname <= kGLDrawBuffer15) || pname == kGLMaxDrawBuffers ||
      pname == kGLMaxColorAttachments) {
    if (_jsb_webgl_is_extension_enabled(holder, "WEBGL_draw_buffers")) {
      out.setInt32(readInteger(context, pname));
    } else {
      out.setNull();
    }
    // True means that the name was recognised, even when the answer is null; false would make
    // getParameter log it as unhandled.
    return true;
  }
  int32_t limit = 0;
  if (limitOf(pname, &limit)) {
    out.setInt32(limit);
    return true;
  }
  return false;
}

// Only forwards. The shared body lies outside the unnamed namespace, where other bindings can call
// it too.
bool _jsb_webgl_get_parameter(se::State& s) {
  return _jsb_webgl_get_parameter_common(s);
}
SE_BIND_FUNC(_jsb_webgl_get_parameter)

// --- The other queries ---

// The recorded error first (read once), then GL's own.
bool _jsb_webgl_get_error(se::State& s) {
  Call call(s, "getError");
  if (WebGLNativeContext* context = call.context()) call.result().setUint32(context->getError());
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_error)

// GL's answer; a cap GL refuses gives false and leaves GL's error. A missing cap reads as 0.
bool _jsb_webgl_is_enabled(se::State& s) {
  Call call(s, "isEnabled");
  if (WebGLNativeContext* context = call.context()) call.result().setBoolean(context->isEnabled(call.u32(0)));
  return true;
}
SE_BIND_FUNC(_jsb_webgl_is_enabled)

// A new object with the five attributes the game's WebGL context was made with, every call.
bool _jsb_webgl_get_context_attributes(se::State& s) {
  Call call(s, "getContextAttributes");
  if (call.context() == nullptr) return true;
  GraphicContext* gc = vantri::webgl::graphicContextOf(call.engine());
  WebGLContext* webgl = gc != nullptr ? gc->getWebGLContext() : nullptr;
  if (webgl == nullptr) {
    call.engine()->callConsoleWarn("Failed to execute '%s.%s': %s", vantri::webgl::kWebGLLabel,
                                   "getContextAttributes with context undefined", "number");
    // The native context exists but the game's WebGL context does not. This returns false, the
    // failing result, unlike the missing native context above, which ends quietly with true.
    return false;
  }
  const uint32_t flags = webgl->getAttributes();
  se::Object* attributes = se::Object::newPlainObject();
  if (attributes == nullptr) return true;
  // The comparison turns the masked bit into a Boolean; without it the script would see the bit's
  // number.
  attributes->setProperty("alpha", se::ScriptValue((flags & kWebGLAttributeAlpha) != 0));
  attributes->setProperty("antialias", se::ScriptValue((flags & kWebGLAttributeAntialias) != 0));
  attributes->setProperty("depth", se::ScriptValue((flags & kWebGLAttributeDepth) != 0));
  attributes->setProperty("stencil", se::ScriptValue((flags & kWebGLAttributeStencil) != 0));
  attributes->setProperty("preserveDrawingBuffer",
                          se::ScriptValue((flags & kWebGLAttributePreserveDrawingBuffer) != 0));
  call.result().setObject(attributes);
  attributes->release();
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_context_attributes)

// The cached extension object of a supported name in any letter case; null for any other name,
// or one that is not a String.
bool _jsb_webgl_get_extension(se::State& s) {
  Call call(s, "getExtension");
  if (call.context() == nullptr) return true;
  se::Object* extension = nullptr;
  // The type is checked before toString, so a number or an object leads to null and is not
  // converted into a name.
  if (call.argc() >= 1 && call.args()[0].isString()) {
    extension = _jsb_webgl_extension_get_instance(call.engine(), call.args()[0].toString().c_str());
  }
  if (extension != nullptr) {
    call.result().setObject(extension);
  } else {
    call.result().setNull();
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_extension)

// A new array of the names getExtension accepts, in the probe's order.
bool _jsb_webgl_get_supported_extensions(se::State& s) {
  Call call(s, "getSupportedExtensions");
  if (call.context() == nullptr) return true;
  const std::vector<std::string>& names = _jsb_webgl_extension_supported_names(call.engine());
  se::Object* array = se::Object::newArray(static_cast<uint32_t>(names.size()));
  if (array == nullptr) return true;
  for (uint32_t i = 0; i < names.size(); ++i) array->setArrayElement(i, se::ScriptValue(names[i]));
  call.result().setObject(array);
  array->release();
  return true;
}
SE_BIND_FUNC(_jsb_webgl_get_supported_extensions)

}  // namespace

// Works in two stages: names with a single plain value are read from GL by their kind, and
// everything else goes to answerFromState. A missing argument reads as 0, which neither stage
// knows, so it ends in the warning and null.
bool _jsb_webgl_get_parameter_common(se::State& s) {
  Call call(s, "getParameter");
  WebGLNativeContext* context = call.context();
  if (context == nullptr) return true;
  const GLenum pname = call.u32(0);
  se::ScriptValue& out = call.result();
  switch (getterOf(pname)) {
    case Getter::Bool:
      out.setBoolean(readBoolean(context, pname) != GL_FALSE);
      return true;
    case Getter::Int:
      out.setInt32(readInteger(context, pname));
      return true;
    case Getter::Uint:
      out.setUint32(readUnsigned(context, pname));
      return true;
    case Getter::Float:
      out.setFloat(readFloat(context, pname));
      return true;
    case Getter::None:
      break;
  }
  // The extension holder is looked up only here, because the plain getters above do not depend on
  // extensions.
  if (answerFromState(out, context, pname, _jsb_webgl_extension_holder_of(call.engine()))) return true;
  rt_log(RT_LOG_WARN, vantri::webgl::kWebGLBindingTag, "getParameter: pname is not handled type=0x%x", pname);
  // An unknown name gives null and a log line but still returns true, so the script carries on,
  // and no GL error is recorded for it.
  out.setNull();
  return true;
}

namespace vantri {
namespace webgl {

// getParameter is left out of this shared set; a class that takes only these methods does not get
// it from here.
void defineQueryMethodsCommon(SharedMethods* cls) {
  cls->defineFunction("getContextAttributes", SE_FN(_jsb_webgl_get_context_attributes));
  cls->defineFunction("getError", SE_FN(_jsb_webgl_get_error));
  cls->defineFunction("getExtension", SE_FN(_jsb_webgl_get_extension));
  cls->defineFunction("getSupportedExtensions", SE_FN(_jsb_webgl_get_supported_extensions));
  cls->defineFunction("isEnabled", SE_FN(_jsb_webgl_is_enabled));
}

// Defined directly on the given class, so this has to be called in addition to the shared set for
// each class that should answer getParameter this way.
void defineQueryMethodsOwn(se::ScriptClass* cls) {
  cls->defineFunction("getParameter", SE_FN(_jsb_webgl_get_parameter));
}

}  // namespace webgl
}  // namespace vantri
