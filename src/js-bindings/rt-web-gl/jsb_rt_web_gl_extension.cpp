// Registration of the extension classes with their read-only constants, and the lookup that
// hands out (and so enables) the extension objects.
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension.h"

#include <string>

#include "graphics/WebGLTables.h"
#include "graphics/WebGLTextureFormat.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_objects.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "scripting/utils/rt_log.h"

namespace {

const char kExtensionTag[] = "rt_jsb_web_gl_ext";

// The getter of a constant: the value as a Number, whatever object it is read from. There is no
// setter and the accessor cannot be deleted, so scripts cannot change it.
template <uint32_t Value>
bool constantValue(se::State& s) {
  s.returnValue().setUint32(Value);
  return true;
}

// The number is a template argument, so it is compiled into the getter and needs no callback data
// or lookup at read time. Equal values share one instantiation: 0x8C17, listed under both
// kColorBufferHalfFloat and kColorBufferFloat, is served by the same function.
template <uint32_t Value>
void constantGetter(const v8::FunctionCallbackInfo<v8::Value>& info) {
  se::internal::invokeFunction<constantValue<Value>>(info, "_jsb_webgl_extension_constant", __FILE__, __LINE__);
}

// One row of a constant table. The name is the macro argument turned into a string literal and the
// getter is a plain function pointer, so a row owns nothing and stays valid for the life of the
// process.
struct Constant {
  const char* name;
  v8::FunctionCallback getter;
};

// clang-format off
#define WEBGL_EXTENSION_CONSTANT(name, value) {#name, &constantGetter<value>}
// clang-format on

const Constant kVertexArrayObject[] = {WEBGL_EXTENSION_CONSTANT(VERTEX_ARRAY_BINDING_OES, 0x85B5)};
// The same number as kVertexAttribArrayDivisor in the attribute methods: on a WebGL 1 context
// getVertexAttrib answers it only once ANGLE_instanced_arrays is in the holder's instances, and
// gives null before that.
const Constant kInstancedArrays[] = {WEBGL_EXTENSION_CONSTANT(VERTEX_ATTRIB_ARRAY_DIVISOR_ANGLE, 0x88FE)};
const Constant kEtc1[] = {WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGB_ETC1_WEBGL, 0x8D64)};
const Constant kPvrtc[] = {
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0x8C00),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0x8C01),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0x8C02),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0x8C03),
};
// The values end up as template arguments, so the two shared names must be compile-time constants,
// as the literals beside them are.
const Constant kSrgb[] = {
    WEBGL_EXTENSION_CONSTANT(SRGB_EXT, kGLSRGBEXT),
    WEBGL_EXTENSION_CONSTANT(SRGB_ALPHA_EXT, kGLSRGBAlphaEXT),
    WEBGL_EXTENSION_CONSTANT(SRGB8_ALPHA8_EXT, 0x8C43),
    WEBGL_EXTENSION_CONSTANT(FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING_EXT, 0x8210),
};
const Constant kDepthTexture[] = {WEBGL_EXTENSION_CONSTANT(UNSIGNED_INT_24_8_WEBGL, 0x84FA)};
const Constant kTextureHalfFloat[] = {WEBGL_EXTENSION_CONSTANT(HALF_FLOAT_OES, kGLHalfFloatOES)};
const Constant kS3tc[] = {
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGB_S3TC_DXT1_EXT, 0x83F0),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_S3TC_DXT1_EXT, 0x83F1),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_S3TC_DXT3_EXT, 0x83F2),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_S3TC_DXT5_EXT, 0x83F3),
};
const Constant kS3tcSrgb[] = {
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB_S3TC_DXT1_EXT, 0x8C4C),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, 0x8C4D),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0x8C4E),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0x8C4F),
};
const Constant kEtc[] = {
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_R11_EAC, 0x9270),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SIGNED_R11_EAC, 0x9271),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RG11_EAC, 0x9272),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SIGNED_RG11_EAC, 0x9273),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGB8_ETC2, 0x9274),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ETC2, 0x9275),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0x9276),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0x9277),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA8_ETC2_EAC, 0x9278),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 0x9279),
};
// Two runs of 14 block sizes in the same order, the sRGB run 0x20 above the linear one: 4x4 is
// 0x93B0 and 0x93D0, 12x12 is 0x93BD and 0x93DD. A mistyped value shows up as a break in that
// pattern.
const Constant kAstc[] = {
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_ASTC_4x4_KHR, 0x93B0),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_ASTC_5x4_KHR, 0x93B1),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_ASTC_5x5_KHR, 0x93B2),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_ASTC_6x5_KHR, 0x93B3),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_ASTC_6x6_KHR, 0x93B4),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_ASTC_8x5_KHR, 0x93B5),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_ASTC_8x6_KHR, 0x93B6),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_ASTC_8x8_KHR, 0x93B7),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_ASTC_10x5_KHR, 0x93B8),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_ASTC_10x6_KHR, 0x93B9),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_ASTC_10x8_KHR, 0x93BA),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_ASTC_10x10_KHR, 0x93BB),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_ASTC_12x10_KHR, 0x93BC),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_RGBA_ASTC_12x12_KHR, 0x93BD),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, 0x93D0),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ALPHA8_ASTC_5x4_KHR, 0x93D1),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, 0x93D2),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ALPHA8_ASTC_6x5_KHR, 0x93D3),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, 0x93D4),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ALPHA8_ASTC_8x5_KHR, 0x93D5),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ALPHA8_ASTC_8x6_KHR, 0x93D6),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, 0x93D7),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ALPHA8_ASTC_10x5_KHR, 0x93D8),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ALPHA8_ASTC_10x6_KHR, 0x93D9),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ALPHA8_ASTC_10x8_KHR, 0x93DA),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, 0x93DB),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ALPHA8_ASTC_12x10_KHR, 0x93DC),
    WEBGL_EXTENSION_CONSTANT(COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 0x93DD),
};
const Constant kAnisotropic[] = {
    WEBGL_EXTENSION_CONSTANT(TEXTURE_MAX_ANISOTROPY_EXT, 0x84FE),
    WEBGL_EXTENSION_CONSTANT(MAX_TEXTURE_MAX_ANISOTROPY_EXT, 0x84FF),
};
// The last two constants are repeated in kColorBufferFloat because each extension class carries
// its own copies; the classes have no common parent to hold them.
const Constant kColorBufferHalfFloat[] = {
    WEBGL_EXTENSION_CONSTANT(RGBA16F_EXT, 0x881A),
    WEBGL_EXTENSION_CONSTANT(RGB16F_EXT, 0x881B),
    WEBGL_EXTENSION_CONSTANT(FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE_EXT, 0x8211),
    WEBGL_EXTENSION_CONSTANT(UNSIGNED_NORMALIZED_EXT, 0x8C17),
};
// Belongs to WEBGL_color_buffer_float. The similarly named EXT_color_buffer_float has an empty
// list in the class table.
const Constant kColorBufferFloat[] = {
    WEBGL_EXTENSION_CONSTANT(RGBA32F_EXT, 0x8814),
    WEBGL_EXTENSION_CONSTANT(FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE_EXT, 0x8211),
    WEBGL_EXTENSION_CONSTANT(UNSIGNED_NORMALIZED_EXT, 0x8C17),
};
const Constant kBlendMinmax[] = {
    WEBGL_EXTENSION_CONSTANT(MIN_EXT, 0x8007),
    WEBGL_EXTENSION_CONSTANT(MAX_EXT, 0x8008),
};

#undef WEBGL_EXTENSION_CONSTANT

// A half-open range over one of the static tables. Both ends default to null, so a row written
// with {} gives a loop that runs zero times.
struct ConstantList {
  const Constant* begin = nullptr;
  const Constant* end = nullptr;
};

// N is deduced from the array, so a row added to a table is picked up without a count to update:
// kAnisotropic has two rows and yields list to list + 2. Only pointers are kept, so the array must
// outlive the result, as the namespace-level tables do.
template <size_t N>
constexpr ConstantList constants(const Constant (&list)[N]) {
  return {list, list + N};
}

// One class of the registration: its methods (installed before the constants, or after them
// for `methodsLast`) and its constants, in order.
struct ExtensionClass {
  // Used for the temporary property on the global object and as the registration key, so it has to
  // equal what webgl_extension_class_name returns for the extension, or the lookup finds no class.
  const char* name;
  // Null for an extension that adds no methods.
  void (*methods)(se::ScriptClass* cls);
  // Has an effect only when `methods` is set.
  bool methodsLast;
  ConstantList constants;
};

// Registration order. WebGLVertexArrayObjectOES comes first, apart (it has a parent and a
// finaliser); the other names are the extensions' own.
const ExtensionClass kExtensionClasses[] = {
    {"OES_vertex_array_object", vantri::webgl::defineVertexArrayObjectMethods, false, constants(kVertexArrayObject)},
    {"ANGLE_instanced_arrays", vantri::webgl::defineInstancedArraysMethods, false, constants(kInstancedArrays)},
    {"WEBGL_compressed_texture_etc1", nullptr, false, constants(kEtc1)},
    {"WEBGL_compressed_texture_pvrtc", nullptr, false, constants(kPvrtc)},
    {"EXT_sRGB", nullptr, false, constants(kSrgb)},
    {"WEBGL_depth_texture", nullptr, false, constants(kDepthTexture)},
    {"OES_texture_half_float", nullptr, false, constants(kTextureHalfFloat)},
    {"OES_texture_float", nullptr, false, {}},
    {"WEBGL_compressed_texture_s3tc", nullptr, false, constants(kS3tc)},
    {"WEBGL_compressed_texture_s3tc_srgb", nullptr, false, constants(kS3tcSrgb)},
    {"WEBGL_compressed_texture_etc", nullptr, false, constants(kEtc)},
    {"WEBGL_compressed_texture_astc", vantri::webgl::defineCompressedTextureAstcMethods, true, constants(kAstc)},
    {"EXT_texture_filter_anisotropic", nullptr, false, constants(kAnisotropic)},
    {"EXT_color_buffer_float", nullptr, false, {}},
    {"EXT_color_buffer_half_float", nullptr, false, constants(kColorBufferHalfFloat)},
    {"WEBGL_color_buffer_float", nullptr, false, constants(kColorBufferFloat)},
    {"OES_texture_float_linear", nullptr, false, {}},
    {"OES_texture_half_float_linear", nullptr, false, {}},
    {"EXT_float_blend", nullptr, false, {}},
    {"OES_element_index_uint", nullptr, false, {}},
    {"EXT_blend_minmax", nullptr, false, constants(kBlendMinmax)},
    {"OES_fbo_render_mipmap", nullptr, false, {}},
};

// Installs the class on `global`, registers it, and takes it off `global` again.
bool installHidden(se::ScriptEngine* engine, se::Object* global, const char* name, se::ScriptClass* cls) {
  // On failure nothing is registered, so a later findClass cannot return a half-installed class.
  if (!cls->install()) return false;
  engine->registerClass(name, cls);
  global->deleteProperty(name);
  return true;
}

// Returns a reference, hence the static string for a holder that has no context yet: such a holder
// is treated as WebGL 1. The holder itself must not be null; both callers test it first.
const std::string& holderKind(const WebGLExtensionHolder* holder) {
  static const std::string webgl1 = "webgl";
  return holder->context != nullptr ? holder->context->getKind() : webgl1;
}

}  // namespace

void jsb_rt_register_webgl_extension(se::ScriptEngine* engine, se::Object* global) {
  // Leaves the engine without a holder too, so nothing is offered afterwards.
  if (engine == nullptr || global == nullptr) return;
  // Looked up by name, which is why WebGLObject has to be registered before this runs. If it is
  // not found, the vertex array class is created without a parent.
  se::ScriptClass* object = engine->findClass(vantri::webgl::className(vantri::webgl::WebGLClass::Object));
  se::Object* objectProto = object != nullptr ? object->getPrototype() : nullptr;

  const char* vertexArrayName = vantri::webgl::className(vantri::webgl::WebGLClass::VertexArrayObjectOES);
  if (se::ScriptClass* cls = se::ScriptClass::create(engine, vertexArrayName, global, objectProto, nullptr)) {
    vantri::webgl::setVertexArrayObjectFinalizer(cls);
    if (installHidden(engine, global, vertexArrayName, cls)) {
      // Recorded only after a successful install, so the VertexArrayObjectOES slot is never set to
      // a class that failed.
      vantri::webgl::setClass(engine, vantri::webgl::WebGLClass::VertexArrayObjectOES, cls);
    }
  }
  // Each class stands alone: one that cannot be created is logged and skipped, and the rest are
  // still registered.
  for (const ExtensionClass& c : kExtensionClasses) {
    se::ScriptClass* cls = se::ScriptClass::create(engine, c.name, global, nullptr, nullptr);
    if (cls == nullptr) {
      rt_log(RT_LOG_ERROR, kExtensionTag, "fail to create the extension class %s", c.name);
      continue;
    }
    if (c.methods != nullptr && !c.methodsLast) c.methods(cls);
    for (const Constant* k = c.constants.begin; k != c.constants.end; ++k) {
      cls->defineReadOnlyProperty(k->name, k->getter);
    }
    if (c.methods != nullptr && c.methodsLast) c.methods(cls);
    // The result is not needed here: a class that failed to install is missing from the engine,
    // and a request for its extension ends in the logged null of the lookup.
    installHidden(engine, global, c.name, cls);
  }
  // Returns the existing holder if the engine already has one, so a repeated call does not drop
  // cached extension objects.
  _jsb_webgl_extension_holder_create(engine);
}

se::Object* _jsb_webgl_extension_get_instance(se::ScriptEngine* engine, const char* name) {
  if (engine == nullptr || name == nullptr) return nullptr;
  WebGLExtensionHolder* holder = _jsb_webgl_extension_holder_of(engine);
  if (holder == nullptr) return nullptr;
  // Compared in ASCII, byte by byte: a byte past 0x7F is itself in either case.
  const std::string* supported = webgl_find_extension(holderKind(holder), name);
  // A name that is not offered is an ordinary answer, so it is not logged, unlike the failure to
  // make an object below.
  if (supported == nullptr) return nullptr;
  // Keyed by the spelling in the supported list, not the caller's: "oes_vertex_array_object" and
  // "OES_vertex_array_object" reach one entry. _jsb_webgl_is_extension_enabled compares exactly
  // and relies on this.
  auto cached = holder->instances.find(*supported);
  if (cached != holder->instances.end()) return cached->second;
  const char* className = webgl_extension_class_name(*supported);
  se::ScriptClass* cls = className != nullptr ? engine->findClass(className) : nullptr;
  se::Object* extension = cls != nullptr ? se::Object::newOfClass(engine, cls) : nullptr;
  // Nothing has been cached at this point, so the extension does not count as enabled and the next
  // request tries again.
  if (extension == nullptr) {
    rt_log(RT_LOG_ERROR, kExtensionTag, "get extension %s instance error", name);
    return nullptr;
  }
  // Keeps the script object alive while no script refers to it, so that later requests can return
  // the same one. _jsb_webgl_extension_holder_empty undoes it with unroot before it releases the
  // reference.
  extension->root();
  // This entry is what enables the extension. Callers get a borrowed pointer and must not release
  // it; once the holder is emptied, the next request makes a new object.
  holder->instances.emplace(*supported, extension);  // the creation reference is the holder's
  return extension;
}

const std::vector<std::string>& _jsb_webgl_extension_supported_names(se::ScriptEngine* engine) {
  // Static because the function returns a reference, which must stay valid when there is no
  // holder.
  static const std::vector<std::string> none;
  WebGLExtensionHolder* holder = _jsb_webgl_extension_holder_of(engine);
  // A holder without a context still yields the WebGL 1 names; only a missing holder gives the
  // empty list.
  return holder != nullptr ? webgl_supported_extensions(holderKind(holder)) : none;
}
