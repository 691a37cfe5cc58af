// The WebGL extensions from script on a real engine and GL context: the classes kept off the
// global object, getExtension's matching and cache, the read-only constants, the vertex-array
// objects, instanced drawing, the ASTC profiles, and the extensions that widen what GL is given
// (mipmap levels as framebuffer attachments, half-float renderbuffers) doing so on Mesa.
#include <GLES3/gl3.h>
#include <android/log.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/GLCapabilities.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "support/gl/gl_context.h"
#include "support/gl/webgl_program.h"
#include "support/gl/webgl_script_fixture.h"
#include "vantri/platform/log_record.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using vantri::platform::LogRecord;

namespace {

// Every class of the extension registration: its methods, and the value of each constant.
struct Constant {
  const char* name;
  uint32_t value;
};
// The two lists together must be the exact contents of the class's prototype besides its
// constructor. The constants test compares the merged names with what script sees, so a member
// added to a class and not here fails, as does one listed here and not registered.
struct ExtensionClass {
  const char* cls;
  std::vector<const char*> methods;
  std::vector<Constant> constants;
};

// The first entry is the class of the objects that createVertexArrayOES returns, not an extension
// that script can ask for by name. An entry with both lists empty still demands something: a
// prototype with nothing on it but the constructor.
const ExtensionClass kClasses[] = {
    {"WebGLVertexArrayObjectOES", {}, {}},
    {"OES_vertex_array_object",
     {"createVertexArrayOES", "bindVertexArrayOES", "deleteVertexArrayOES", "isVertexArrayOES"},
     {{"VERTEX_ARRAY_BINDING_OES", 0x85B5}}},
    {"ANGLE_instanced_arrays",
     {"drawArraysInstancedANGLE", "drawElementsInstancedANGLE", "vertexAttribDivisorANGLE"},
     {{"VERTEX_ATTRIB_ARRAY_DIVISOR_ANGLE", 0x88FE}}},
    {"WEBGL_compressed_texture_etc1", {}, {{"COMPRESSED_RGB_ETC1_WEBGL", 0x8D64}}},
    {"WEBGL_compressed_texture_pvrtc",
     {},
     {{"COMPRESSED_RGB_PVRTC_4BPPV1_IMG", 0x8C00},
      {"COMPRESSED_RGB_PVRTC_2BPPV1_IMG", 0x8C01},
      {"COMPRESSED_RGBA_PVRTC_4BPPV1_IMG", 0x8C02},
      {"COMPRESSED_RGBA_PVRTC_2BPPV1_IMG", 0x8C03}}},
    {"EXT_sRGB",
     {},
     {{"SRGB_EXT", 0x8C40},
      {"SRGB_ALPHA_EXT", 0x8C42},
      {"SRGB8_ALPHA8_EXT", 0x8C43},
      {"FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING_EXT", 0x8210}}},
    {"WEBGL_depth_texture", {}, {{"UNSIGNED_INT_24_8_WEBGL", 0x84FA}}},
    {"OES_texture_half_float", {}, {{"HALF_FLOAT_OES", 0x8D61}}},
    {"OES_texture_float", {}, {}},
    {"WEBGL_compressed_texture_s3tc",
     {},
     {{"COMPRESSED_RGB_S3TC_DXT1_EXT", 0x83F0},
      {"COMPRESSED_RGBA_S3TC_DXT1_EXT", 0x83F1},
      {"COMPRESSED_RGBA_S3TC_DXT3_EXT", 0x83F2},
      {"COMPRESSED_RGBA_S3TC_DXT5_EXT", 0x83F3}}},
    {"WEBGL_compressed_texture_s3tc_srgb",
     {},
     {{"COMPRESSED_SRGB_S3TC_DXT1_EXT", 0x8C4C},
      {"COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT", 0x8C4D},
      {"COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT", 0x8C4E},
      {"COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT", 0x8C4F}}},
    {"WEBGL_compressed_texture_etc",
     {},
     {{"COMPRESSED_R11_EAC", 0x9270},
      {"COMPRESSED_SIGNED_R11_EAC", 0x9271},
      {"COMPRESSED_RG11_EAC", 0x9272},
      {"COMPRESSED_SIGNED_RG11_EAC", 0x9273},
      {"COMPRESSED_RGB8_ETC2", 0x9274},
      {"COMPRESSED_SRGB8_ETC2", 0x9275},
      {"COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2", 0x9276},
      {"COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2", 0x9277},
      {"COMPRESSED_RGBA8_ETC2_EAC", 0x9278},
      {"COMPRESSED_SRGB8_ALPHA8_ETC2_EAC", 0x9279}}},
    {"WEBGL_compressed_texture_astc",
     {"getSupportedProfiles"},
     {{"COMPRESSED_RGBA_ASTC_4x4_KHR", 0x93B0},           {"COMPRESSED_RGBA_ASTC_5x4_KHR", 0x93B1},
      {"COMPRESSED_RGBA_ASTC_5x5_KHR", 0x93B2},           {"COMPRESSED_RGBA_ASTC_6x5_KHR", 0x93B3},
      {"COMPRESSED_RGBA_ASTC_6x6_KHR", 0x93B4},           {"COMPRESSED_RGBA_ASTC_8x5_KHR", 0x93B5},
      {"COMPRESSED_RGBA_ASTC_8x6_KHR", 0x93B6},           {"COMPRESSED_RGBA_ASTC_8x8_KHR", 0x93B7},
      {"COMPRESSED_RGBA_ASTC_10x5_KHR", 0x93B8},          {"COMPRESSED_RGBA_ASTC_10x6_KHR", 0x93B9},
      {"COMPRESSED_RGBA_ASTC_10x8_KHR", 0x93BA},          {"COMPRESSED_RGBA_ASTC_10x10_KHR", 0x93BB},
      {"COMPRESSED_RGBA_ASTC_12x10_KHR", 0x93BC},         {"COMPRESSED_RGBA_ASTC_12x12_KHR", 0x93BD},
      {"COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR", 0x93D0},   {"COMPRESSED_SRGB8_ALPHA8_ASTC_5x4_KHR", 0x93D1},
      {"COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR", 0x93D2},   {"COMPRESSED_SRGB8_ALPHA8_ASTC_6x5_KHR", 0x93D3},
      {"COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR", 0x93D4},   {"COMPRESSED_SRGB8_ALPHA8_ASTC_8x5_KHR", 0x93D5},
      {"COMPRESSED_SRGB8_ALPHA8_ASTC_8x6_KHR", 0x93D6},   {"COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR", 0x93D7},
      {"COMPRESSED_SRGB8_ALPHA8_ASTC_10x5_KHR", 0x93D8},  {"COMPRESSED_SRGB8_ALPHA8_ASTC_10x6_KHR", 0x93D9},
      {"COMPRESSED_SRGB8_ALPHA8_ASTC_10x8_KHR", 0x93DA},  {"COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR", 0x93DB},
      {"COMPRESSED_SRGB8_ALPHA8_ASTC_12x10_KHR", 0x93DC}, {"COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR", 0x93DD}}},
    {"EXT_texture_filter_anisotropic",
     {},
     {{"TEXTURE_MAX_ANISOTROPY_EXT", 0x84FE}, {"MAX_TEXTURE_MAX_ANISOTROPY_EXT", 0x84FF}}},
    {"EXT_color_buffer_float", {}, {}},
    {"EXT_color_buffer_half_float",
     {},
     {{"RGBA16F_EXT", 0x881A},
      {"RGB16F_EXT", 0x881B},
      {"FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE_EXT", 0x8211},
      {"UNSIGNED_NORMALIZED_EXT", 0x8C17}}},
    {"WEBGL_color_buffer_float",
     {},
     {{"RGBA32F_EXT", 0x8814},
      {"FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE_EXT", 0x8211},
      {"UNSIGNED_NORMALIZED_EXT", 0x8C17}}},
    {"OES_texture_float_linear", {}, {}},
    {"OES_texture_half_float_linear", {}, {}},
    {"EXT_float_blend", {}, {}},
    {"OES_element_index_uint", {}, {}},
    {"EXT_blend_minmax", {}, {{"MIN_EXT", 0x8007}, {"MAX_EXT", 0x8008}}},
    {"OES_fbo_render_mipmap", {}, {}},
};

// The tail starts with the method or argument name and brings the closing quote with it, so
// "bindVertexArrayOES': null object" becomes "Failed to execute
// 'WebGLVertexArrayObjectOES.bindVertexArrayOES': null object".
std::string vertexArrayWarning(const std::string& tail) {
  return "Failed to execute 'WebGLVertexArrayObjectOES." + tail;
}

// Takes the tail in the same form as vertexArrayWarning. For a type failure the name in it is that
// of the argument, as in "count': Value is not of type 'number'.".
std::string instancedWarning(const std::string& tail) {
  return "Failed to execute 'ANGLE_instanced_arrays." + tail;
}

// Script goes through eval, while engine, GL and native context calls are made inside run(), which
// hands the lambda's result back to the test. That is why even lambdas with nothing to report
// return a value.
class WebGLExtensionsTest : public vantri_test::WebGLScriptTest {
 protected:
  std::string text(const std::string& code) { return eval(code).text; }
  double number(const std::string& code) { return eval(code).number; }
  // Asks the holder that belongs to the engine, by exact name, without going through getExtension.
  // A test can therefore look at the enabled state without changing it.
  bool enabled(const char* name) {
    return run(
        [&](se::ScriptEngine& e) { return _jsb_webgl_is_extension_enabled(_jsb_webgl_extension_holder_of(&e), name); });
  }
  WebGLExtensionHolder* holder() {
    return run([](se::ScriptEngine& e) { return _jsb_webgl_extension_holder_of(&e); });
  }
  // Takes any script expression that yields a WebGL object; the parentheses keep it whole before
  // ._id is read. The result points at the context's own record, so a test that keeps it sees
  // later changes of kind, including the change to free.
  WebGLObjectRecord* record(const std::string& object) {
    const int id = static_cast<int>(number("(" + object + ")._id"));
    return run([&](se::ScriptEngine&) { return native().getObject(id); });
  }
  // Drains GL's own errors (GL calls made directly by the test).
  void clearGLErrors() {
    run([](se::ScriptEngine&) {
      vantri_test::GLContext::clearErrors();
      return 0;
    });
  }
};

TEST_F(WebGLExtensionsTest, ClassesAreRegisteredButNotOnTheGlobalObject) {
  for (const ExtensionClass& c : kClasses) {
    const char* name = c.cls;
    SCOPED_TRACE(name);
    // At the top level of a script "this" is the global object, and "in" also looks along its
    // prototype chain. The findClass check after it shows that the class is registered with the
    // engine all the same.
    EXPECT_EQ(text(std::string("'") + name + "' in this"), "false");
    EXPECT_TRUE(run([&](se::ScriptEngine& e) { return e.findClass(name) != nullptr; }));
  }
  // Yet getExtension hands out objects of the class named as the extension.
  EXPECT_EQ(text("gl.getSupportedExtensions().filter(function (n) {"
                 "  return Object.getPrototypeOf(gl.getExtension(n)).constructor.name !== n; }).join()"),
            "");
}

TEST_F(WebGLExtensionsTest, GetExtensionIgnoresAsciiCaseAndKeepsItsObject) {
  // Being offered by the driver is not enough: the extension counts as enabled from the first
  // getExtension that matches it, which the next two checks show.
  EXPECT_FALSE(enabled("OES_vertex_array_object"));
  ASSERT_TRUE(eval("var a = gl.getExtension('OES_vertex_array_object');").ok);
  EXPECT_TRUE(enabled("OES_vertex_array_object"));
  EXPECT_FALSE(enabled("oes_vertex_array_object"));  // the key is the offered name
  for (const char* name : {"oes_vertex_array_object", "OES_VERTEX_ARRAY_OBJECT", "oEs_VeRtEx_ArRaY_oBjEcT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(text(std::string("gl.getExtension('") + name + "') === a"), "true");
  }
  // Four calls with four spellings have been made by now, and they share one cached object. A
  // cache keyed by the spelling asked for would hold four.
  EXPECT_EQ(holder()->instances.size(), 1u);
  // The case of another letter entirely is no match: bytes past ASCII are themselves in either
  // case (and never reach the C library as negative characters).
  LogRecord::clear();
  // These are pieces of script source, so the doubled backslashes leave the escapes for the engine
  // to decode. The near misses cover a trailing space, a missing last letter and a non-ASCII
  // letter in place of an ASCII one; the last entry is empty and makes a call with no argument at
  // all.
  const char* const none[] = {"''",
                              "'unknown'",
                              "'WEBGL_draw_buffers'",
                              "'OES_standard_derivatives'",
                              "'OES_vertex_array_object '",
                              "'OES_vertex_array_objec'",
                              "'\\u00d6ES_vertex_array_object'",
                              "'OES_vertex_array_obj\\u00e9ct'",
                              "'OES_vertex_array_objec\\u0130'",
                              "'\\xff\\xfe\\x80'",
                              "5",
                              "null",
                              "undefined",
                              "{}",
                              ""};
  for (const char* name : none) {
    SCOPED_TRACE(name);
    EXPECT_EQ(text(std::string("gl.getExtension(") + name + ")"), "null");
  }
  // A refused name must leave no trace: neither an enabled mark nor, as the next check shows,
  // another object in the cache.
  EXPECT_FALSE(enabled("WEBGL_draw_buffers"));
  EXPECT_FALSE(enabled("OES_standard_derivatives"));
  EXPECT_EQ(holder()->instances.size(), 1u);
  // The log was cleared before the loop, so this speaks for the refused names alone. An unknown
  // extension is an ordinary answer of null, not something to warn about.
  EXPECT_FALSE(LogRecord::contains(-1, "rt_jsb_web_gl_ext", ""));
  EXPECT_THAT(warnings(), IsEmpty());
}

TEST_F(WebGLExtensionsTest, ObjectsLastUntilTheContextObjectIsFinalised) {
  // The mark is a property of this one object. It later tells the old object from a new one of the
  // same class.
  ASSERT_TRUE(eval("var kept = gl.getExtension('EXT_blend_minmax'); kept.mark = 1;"
                   " var vao = gl.getExtension('OES_vertex_array_object');")
                  .ok);
  EXPECT_TRUE(enabled("EXT_blend_minmax"));
  // Assigning null drops the reference even where delete leaves the property in place, as it does
  // for a non-configurable global. The extension objects stay reachable through kept and vao.
  eval("gl = null; delete this.gl;");
  gc();
  gc();
  // Finalising the context object empties the cache and the enabled state, although script still
  // holds two of the extension objects. The native context is not destroyed with it, and the
  // holder goes on pointing to it.
  EXPECT_TRUE(holder()->instances.empty());
  EXPECT_FALSE(enabled("EXT_blend_minmax"));
  EXPECT_EQ(holder()->context, &native());
  // An object still held keeps working: its methods use the holder's context.
  EXPECT_EQ(text("kept.MIN_EXT"), "32775");
  // There is no gl global at this point, so the method cannot depend on the script context object
  // to reach GL.
  EXPECT_EQ(text("vao.createVertexArrayOES() instanceof WebGLObject"), "true");
  // A new context object: getExtension makes new objects.
  run([&](se::ScriptEngine& e) {
    // Puts a second script object over the same native context, as the first one was. Its creation
    // reference is released once the global property holds it, so that script alone decides how
    // long it lives.
    se::Object* object = _jsb_webgl_context_object(&e, &native(), "WebGLRenderingContext", nullptr);
    e.globalObject()->setProperty("gl", se::ScriptValue(object));
    object->release();
    return 0;
  });
  EXPECT_EQ(text("var again = gl.getExtension('ext_blend_minmax'); again !== kept && again.mark === undefined"),
            "true");
  EXPECT_TRUE(enabled("EXT_blend_minmax"));
  // Enabling starts afresh with the new context object: asking for one extension again does not
  // bring back the others, even though vao is still held and usable.
  EXPECT_FALSE(enabled("OES_vertex_array_object"));
}

TEST_F(WebGLExtensionsTest, ConstantsAreReadOnlyNumbersOnEveryClass) {
  // An object of every class, offered by this driver or not, as the global __objects[name].
  ASSERT_TRUE(eval("var __objects = {};").ok);
  // The objects are made straight from the registered classes, not through getExtension. Going
  // through getExtension would give null for whatever this driver does not offer and leave those
  // classes untested.
  run([](se::ScriptEngine& e) {
    se::ScriptValue objects;
    e.globalObject()->getProperty("__objects", &objects);
    for (const ExtensionClass& c : kClasses) {
      se::Object* o = se::Object::newOfClass(&e, e.findClass(c.cls));
      objects.toObject()->setProperty(c.cls, se::ScriptValue(o));
      // The property set on the line before keeps the object alive, so the reference from its
      // creation can go.
      o->release();
    }
    return 0;
  });
  for (const ExtensionClass& c : kClasses) {
    SCOPED_TRACE(c.cls);
    const std::string object = std::string("__objects.") + c.cls;
    // Builds the comma-joined list that script should produce. Both sides are sorted because the
    // table is not in name order: EXT_blend_minmax lists MIN_EXT first but is expected as
    // "MAX_EXT,MIN_EXT". Both sorts go by character code, so capitals come before small letters on
    // either side.
    std::vector<std::string> members(c.methods.begin(), c.methods.end());
    for (const Constant& k : c.constants) members.push_back(k.name);
    std::sort(members.begin(), members.end());
    std::string expected;
    for (const std::string& m : members) expected += (expected.empty() ? "" : ",") + m;
    // getOwnPropertyNames also returns properties that are not enumerable, so a member cannot
    // escape the comparison by being hidden from for-in loops.
    EXPECT_EQ(text("Object.getOwnPropertyNames(Object.getPrototypeOf(" + object +
                   ")).filter(function (n) { return n !== 'constructor'; }).sort().join()"),
              expected);
    for (const Constant& k : c.constants) {
      SCOPED_TRACE(k.name);
      const std::string read = object + "." + k.name;
      EXPECT_EQ(text("typeof " + read), "number");
      EXPECT_EQ(number(read), k.value);
      // In sloppy mode, writing to a read-only property is silently ignored. The comma expression
      // makes the attempt and then reads again, so the second value counts and not the 1 that the
      // assignment itself evaluates to.
      EXPECT_EQ(number("(" + read + " = 1, " + read + ")"), k.value);
      // In strict mode the same write may throw. The catch accepts either outcome, because what
      // matters is that the value afterwards is the old one.
      EXPECT_EQ(text("(function () { 'use strict'; try { " + read + " = 1; } catch (e) {} return " + read + "; })()"),
                std::to_string(k.value));
      // The constants live on the prototype. This comes after the two writes on purpose: it also
      // shows that neither of them created an own property on the object that would shadow the
      // constant.
      EXPECT_EQ(text("Object.prototype.hasOwnProperty.call(" + object + ", '" + k.name + "')"), "false");
    }
  }
  EXPECT_EQ(text("__objects.WebGLVertexArrayObjectOES instanceof WebGLObject"), "true");
  EXPECT_EQ(text("__objects.EXT_blend_minmax instanceof WebGLObject"), "false");
}

TEST_F(WebGLExtensionsTest, VertexArrayObjectsHoldTheirOwnAttributeState) {
  ASSERT_TRUE(eval("var ext = gl.getExtension('OES_vertex_array_object'), a = ext.createVertexArrayOES(),"
                   " b = ext.createVertexArrayOES(), e = gl.createBuffer();")
                  .ok);
  // The chain is exactly two steps long, from the object to its class prototype and on to
  // WebGLObject.prototype. The id is an own property, so two vertex arrays cannot end up sharing
  // one through the prototype.
  EXPECT_EQ(text("a instanceof WebGLObject && Object.getPrototypeOf(Object.getPrototypeOf(a)) === "
                 "WebGLObject.prototype && a !== b && a._id !== b._id && a.hasOwnProperty('_id')"),
            "true");
  WebGLObjectRecord* ra = record("a");
  ASSERT_NE(ra, nullptr);
  EXPECT_EQ(ra->kind, kWebGLObjectVertexArray);
  EXPECT_EQ(text("ext.isVertexArrayOES(a)"), "false");  // GL's answer: not bound yet
  // The element-array binding belongs to the bound vertex array, in the context and in GL.
  ASSERT_TRUE(eval("ext.bindVertexArrayOES(a); gl.bindBuffer(0x8893, e);").ok);
  EXPECT_EQ(text("ext.isVertexArrayOES(a) && gl.getParameter(0x8895) === e && gl.getParameter(0x85B5) === a"), "true");
  // Reads the binding from GL itself, to set against what getParameter reports. The start value of
  // -1 keeps a query that writes nothing from passing for "no buffer bound".
  auto elementBinding = [&] {
    return run([](se::ScriptEngine&) {
      GLint name = -1;
      glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &name);
      return name;
    });
  };
  EXPECT_EQ(elementBinding(), static_cast<GLint>(record("e")->glName));
  // The buffer was bound while a was current, so b starts without one. Were the context to track
  // the binding globally, script would still get e here while GL answered 0.
  EXPECT_EQ(text("ext.bindVertexArrayOES(b); gl.getParameter(0x8895)"), "null");
  EXPECT_EQ(elementBinding(), 0);
  // The && passes on its last operand, so the text "null" means both bindings are null. If the
  // element binding were still set, the text would be "false".
  EXPECT_EQ(text("ext.bindVertexArrayOES(null); gl.getParameter(0x8895) === null && gl.getParameter(0x85B5)"), "null");
  // Binding a again brings its element buffer back with no new bindBuffer call, both for script
  // and for GL.
  EXPECT_EQ(text("ext.bindVertexArrayOES(a); gl.getParameter(0x8895) === e"), "true");
  EXPECT_EQ(elementBinding(), static_cast<GLint>(record("e")->glName));
  EXPECT_EQ(number("gl.getError()"), 0);
  EXPECT_THAT(warnings(), IsEmpty());
  // Deleted: no longer a vertex array to script at once, gone from GL at the next frame begin.
  const GLuint name = ra->glName;
  // Unbinds first, so that the delete meets a vertex array that is not in use. The test for
  // collected objects below covers one that is still bound.
  ASSERT_TRUE(eval("ext.bindVertexArrayOES(null); ext.deleteVertexArrayOES(a);").ok);
  EXPECT_EQ(text("ext.isVertexArrayOES(a)"), "false");
  EXPECT_EQ(text("ext.bindVertexArrayOES(a)"), "undefined");
  EXPECT_THAT(warnings(),
              ElementsAre(vertexArrayWarning("bindVertexArrayOES': null object, or attempt to use a deleted object")));
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION);
  // Script already sees the object as deleted, but its record stays a vertex array until
  // beginFrame does the real delete. Code that looks at kind alone would take it for a live one in
  // between.
  EXPECT_EQ(ra->kind, kWebGLObjectVertexArray);
  beginFrame();
  EXPECT_EQ(ra->kind, kWebGLObjectFree);
  // Asks GL with the name saved before the delete, because the freed record can no longer be
  // relied on to hold it.
  EXPECT_FALSE(run([&](se::ScriptEngine&) { return glIsVertexArray(name) == GL_TRUE; }));
}

TEST_F(WebGLExtensionsTest, VertexArrayMethodsWarnAsTheirInterface) {
  ASSERT_TRUE(eval("var ext = gl.getExtension('OES_vertex_array_object'), buffer = gl.createBuffer();").ok);
  // An empty warning list means the call must be silent. The rows separate three cases: a missing
  // argument and a primitive give undefined with a warning, whereas isVertexArrayOES answers false
  // without one for null, undefined or an object of another kind. An explicit undefined counts as
  // an argument, so bindVertexArrayOES(undefined) passes quietly as null does.
  const struct {
    const char* call;
    const char* result;
    std::vector<std::string> warnings;
  } rows[] = {
      {"ext.bindVertexArrayOES()",
       "undefined",
       {vertexArrayWarning("bindVertexArrayOES': Least 1 arguments required, but only 0 present.")}},
      {"ext.bindVertexArrayOES(5)",
       "undefined",
       {vertexArrayWarning("vertexArray': Value is not of type 'WebGLVertexArrayObject'.")}},
      {"ext.bindVertexArrayOES('a')",
       "undefined",
       {vertexArrayWarning("vertexArray': Value is not of type 'WebGLVertexArrayObject'.")}},
      {"ext.bindVertexArrayOES(undefined)", "undefined", {}},
      {"ext.isVertexArrayOES()",
       "undefined",
       {vertexArrayWarning("isVertexArrayOES': Least 1 arguments required, but only 0 present.")}},
      {"ext.isVertexArrayOES(true)",
       "undefined",
       {vertexArrayWarning("vertexArray': Value is not of type 'WebGLVertexArrayObject'.")}},
      {"ext.isVertexArrayOES(null)", "false", {}},
      {"ext.isVertexArrayOES(undefined)", "false", {}},
      {"ext.isVertexArrayOES(buffer)", "false", {}},
      {"ext.isVertexArrayOES({})", "false", {}},
      // The delete shares the context methods' body and words.
      {"ext.deleteVertexArrayOES()",
       "undefined",
       {"Failed to execute 'WebGLRenderingContext.deleteVertexArrayOES': Least 1 arguments required, but only 0 "
        "present."}},
      {"ext.deleteVertexArrayOES(1)",
       "undefined",
       {"Failed to execute 'WebGLRenderingContext.vertexArray': Value is not of type 'WebGLVertexArrayObjectOES'."}},
      {"ext.deleteVertexArrayOES(null)", "undefined", {}},
      {"ext.deleteVertexArrayOES(buffer)", "undefined", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.call);
    EXPECT_EQ(text(row.call), row.result);
    EXPECT_THAT(warnings(), ElementsAreArray(row.warnings));
    EXPECT_EQ(number("gl.getError()"), 0);  // count and type failures record nothing
  }
  EXPECT_EQ(text("gl.isBuffer(buffer)"), "false");  // not bound yet, and not deleted by the extension
  // isBuffer cannot settle this, since it is false for a buffer that was never bound. The record
  // shows that passing a buffer to deleteVertexArrayOES did not even ask for its deletion.
  EXPECT_EQ(record("buffer")->deleteRequested, 0);
}

TEST_F(WebGLExtensionsTest, ACollectedVertexArrayGoesUnlessItIsBound) {
  // Keeps the ids and not the objects, so that both vertex arrays become garbage. The function
  // gives v a scope that ends, where a global variable would hold the second one alive.
  ASSERT_TRUE(eval("var ext = gl.getExtension('OES_vertex_array_object');"
                   " var ids = [ext.createVertexArrayOES()._id, (function () { var v = ext.createVertexArrayOES();"
                   " ext.bindVertexArrayOES(v); return v._id; })()];")
                  .ok);
  const int loose = static_cast<int>(number("ids[0]"));
  const int bound = static_cast<int>(number("ids[1]"));
  gc();
  gc();
  auto kind = [&](int id) { return run([&](se::ScriptEngine&) { return native().getObject(id)->kind; }); };
  // Collection frees an unbound vertex array without waiting for a beginFrame, unlike the delete
  // from script in the test above.
  EXPECT_EQ(kind(loose), kWebGLObjectFree);
  EXPECT_EQ(kind(bound), kWebGLObjectVertexArray);  // still the vertex array in use
  // Unbinding removes the last use of the collected vertex array. The next frame begin then frees
  // it, with no script object left to ask for that.
  EXPECT_EQ(text("ext.bindVertexArrayOES(null); gl.getParameter(0x85B5)"), "null");
  beginFrame();
  EXPECT_EQ(kind(bound), kWebGLObjectFree);
}

class WebGLInstancedTest : public WebGLExtensionsTest {
 protected:
  // A program that draws attribute 0 (a quad of x, y in -1..1) squeezed into half the width and
  // moved by attribute 1 (one x offset per instance), in red; two buffers for them, and an index
  // buffer of the quad's strip; a black 16x16 default framebuffer.
  void SetUp() override {
    WebGLExtensionsTest::SetUp();
    ASSERT_TRUE(eval("var ext = gl.getExtension('ANGLE_instanced_arrays'), quad = gl.createBuffer(),"
                     " offsets = gl.createBuffer(), strip = gl.createBuffer();")
                    .ok);
    // The ids are fetched before run() because number() evaluates script, while the lambda below
    // works on the native context directly.
    const int quad = static_cast<int>(number("quad._id"));
    const int offsets = static_cast<int>(number("offsets._id"));
    const int strip = static_cast<int>(number("strip._id"));
    const bool ready = run([&](se::ScriptEngine&) {
      WebGLNativeContext& n = native();
      std::string log;
      WebGLObjectRecord* program = vantri_test::linkProgram(
          n,
          "attribute vec2 p; attribute float offset;\n"
          "void main() { gl_Position = vec4(p.x * 0.5 + offset, p.y, 0.0, 1.0); }\n",
          "precision mediump float; void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n", "p", &log);
      if (program == nullptr) return false;
      // A bound attribute location takes effect at the next link, hence the second linkProgram.
      // Without it, offset would keep whatever location the first link gave it, and the pointer
      // set up for attribute 1 might feed nothing.
      n.bindAttribLocation(program, 1, "offset");
      n.linkProgram(program);
      n.useProgram(program);
      const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
      // With p.x * 0.5 the quad covers -0.5..0.5. The first shift moves it to -1..0, the left half
      // of the view, and the second to 0..1, the right half, so the half that turns red names the
      // instance that was drawn.
      const GLfloat shifts[] = {-0.5f, 0.5f};
      const GLushort indices[] = {0, 1, 2, 3};
      n.bindBuffer(GL_ARRAY_BUFFER, n.getObject(quad));
      n.bufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
      // An attribute pointer remembers the array buffer bound at the time of the call. The corners
      // must therefore be set up completely before offsets is bound for attribute 1.
      n.vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, 0);
      n.enableVertexAttribArray(0);
      n.bindBuffer(GL_ARRAY_BUFFER, n.getObject(offsets));
      n.bufferData(GL_ARRAY_BUFFER, sizeof shifts, shifts, GL_STATIC_DRAW);
      n.vertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, 0, 0);
      n.enableVertexAttribArray(1);
      n.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, n.getObject(strip));
      n.bufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
      return glGetError() == GL_NO_ERROR;
    });
    ASSERT_TRUE(ready);
    clear();
  }
  void clear() {
    run([](se::ScriptEngine&) {
      glViewport(0, 0, 16, 16);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      return 0;
    });
  }
  // Red at a pixel of the left half and of the right half.
  std::pair<bool, bool> halves() {
    return run([](se::ScriptEngine&) {
      // Of the 16 columns, 0 to 7 are the left half and 8 to 15 the right; columns 3 and 12 lie
      // well inside, away from the shared edge. Green is checked too, so that white or yellow does
      // not count as red.
      GLubyte left[4] = {}, right[4] = {};
      glReadPixels(3, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
      glReadPixels(12, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right);
      return std::make_pair(left[0] == 255 && left[1] == 0, right[0] == 255 && right[1] == 0);
    });
  }
};

TEST_F(WebGLInstancedTest, InstancesTakeTheirAttributeByTheDivisor) {
  // One instance reads the first offset and fills the left half, two fill both, and none is a
  // valid call that draws nothing and records no error. The element rows draw the same strip
  // through the index buffer.
  const struct {
    const char* draw;
    bool left, right;
  } rows[] = {
      {"ext.drawArraysInstancedANGLE(5, 0, 4, 1)", true, false},
      {"ext.drawArraysInstancedANGLE(5, 0, 4, 2)", true, true},
      {"ext.drawElementsInstancedANGLE(5, 4, 0x1403, 0, 1)", true, false},
      {"ext.drawElementsInstancedANGLE(5, 4, 0x1403, 0, 2)", true, true},
      {"ext.drawArraysInstancedANGLE(5, 0, 4, 0)", false, false},
  };
  // Must come before the draws. With divisor 1 attribute 1 advances once per instance, so its two
  // values are enough for two instances; with divisor 0 the four vertices would each want an
  // offset of their own.
  EXPECT_EQ(text("ext.vertexAttribDivisorANGLE(1, 1)"), "undefined");
  const GLint divisor = run([](se::ScriptEngine&) {
    GLint d = 0;
    glGetVertexAttribiv(1, 0x88FE /* VERTEX_ATTRIB_ARRAY_DIVISOR */, &d);
    return d;
  });
  EXPECT_EQ(divisor, 1);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.draw);
    // Starts from black each time, so that red left by the row before cannot make a draw look
    // successful.
    clear();
    EXPECT_EQ(text(row.draw), "undefined");
    EXPECT_EQ(halves(), std::make_pair(row.left, row.right));
    EXPECT_EQ(number("gl.getError()"), 0);
  }
  EXPECT_THAT(warnings(), IsEmpty());
}

TEST_F(WebGLInstancedTest, RefusedCallsWarnAndDrawNothing) {
  ASSERT_EQ(text("ext.vertexAttribDivisorANGLE(1, 1)"), "undefined");  // one offset per instance
  // Valid attribute indices run from 0 to this count less one, which makes the count itself the
  // smallest index that must be refused.
  const std::string maxAttribs = std::to_string(gl_capabilities().maxVertexAttribs);
  // Wrong argument counts and types warn but record no GL error, while a bad value records one.
  // For the ranges, the quad buffer holds 32 bytes, or 4 vertices of 8, so a count of 5 reaches
  // past it. The index buffer holds 8 bytes, so 4 indices of 2 bytes from offset 1 would end at
  // byte 9.
  const struct {
    std::string call;
    std::string warning;
    GLenum error;
  } rows[] = {
      {"ext.drawArraysInstancedANGLE(5, 0, 4)",
       "drawArraysInstancedANGLE': Least 4 arguments required, but only 3 present.", 0},
      {"ext.drawArraysInstancedANGLE('5', 0, 4, 2)", "mode': Value is not of type 'number'.", 0},
      {"ext.drawArraysInstancedANGLE(5, 0, null, 2)", "count': Value is not of type 'number'.", 0},
      {"ext.drawArraysInstancedANGLE(5, 0, 4, true)", "instanceCount': Value is not of type 'number'.", 0},
      {"ext.drawArraysInstancedANGLE(5, 0, 4, -1)", "drawArraysInstancedANGLE': primCount < 0", GL_INVALID_VALUE},
      {"ext.drawArraysInstancedANGLE(5, -1, 4, 2)", "drawArraysInstancedANGLE': first < 0", GL_INVALID_VALUE},
      {"ext.drawArraysInstancedANGLE(5, 0, 5, 2)", "drawArraysInstancedANGLE': attempt to access out of range vertices",
       GL_INVALID_OPERATION},
      {"ext.drawElementsInstancedANGLE(5, 4, 0x1403, 0)",
       "drawElementsInstancedANGLE': Least 5 arguments required, but only 4 present.", 0},
      {"ext.drawElementsInstancedANGLE(5, 4, 0x1403, '0', 2)", "offset': Value is not of type 'number'.", 0},
      {"ext.drawElementsInstancedANGLE(5, 4, 0x1403, 0, -2)", "drawElementsInstancedANGLE': primCount < 0",
       GL_INVALID_VALUE},
      {"ext.drawElementsInstancedANGLE(5, 4, 0x1403, 1, 2)",
       "drawElementsInstancedANGLE': range out of bounds for buffer", GL_INVALID_OPERATION},
      {"ext.drawElementsInstancedANGLE(5, 4, 0x1406, 0, 2)", "drawElementsInstancedANGLE': invalid type",
       GL_INVALID_ENUM},
      {"ext.vertexAttribDivisorANGLE(1)", "vertextAttribDivisorANGLE': Least 2 arguments required, but only 1 present.",
       0},
      {"ext.vertexAttribDivisorANGLE(false, 1)", "index': Value is not of type 'number'.", 0},
      {"ext.vertexAttribDivisorANGLE(1, '1')", "divisor': Value is not of type 'number'.", 0},
      {"ext.vertexAttribDivisorANGLE(" + maxAttribs + ", 1)", "vertextAttribDivisorANGLE': index out of range",
       GL_INVALID_VALUE},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.call);
    clear();
    EXPECT_EQ(text(row.call), "undefined");
    EXPECT_THAT(warnings(), ElementsAre(instancedWarning(row.warning)));
    EXPECT_EQ(number("gl.getError()"), row.error);
    // The program, buffers and divisor are all set up for a working draw, so a call that warned
    // but still reached GL would show up as red here.
    EXPECT_EQ(halves(), std::make_pair(false, false));
  }
}

TEST_F(WebGLExtensionsTest, AstcProfilesAndUploads) {
  ASSERT_TRUE(eval("var astc = gl.getExtension('WEBGL_compressed_texture_astc');").ok);
  GLCapabilities& caps = gl_capabilities();
  ASSERT_EQ(caps.astcHdr, 0);  // llvmpipe: the LDR profile only
  EXPECT_EQ(text("JSON.stringify(astc.getSupportedProfiles())"), "[\"ldr\"]");
  // The capability is read at each call and not fixed when the extension object is made, so the
  // same astc object now reports both profiles. The value is put back below because the
  // capabilities are shared with code outside this test.
  run([&](se::ScriptEngine&) { return caps.astcHdr = 1; });
  EXPECT_EQ(text("JSON.stringify(astc.getSupportedProfiles())"), "[\"ldr\",\"hdr\"]");
  run([&](se::ScriptEngine&) { return caps.astcHdr = 0; });
  // Every call builds a new array, so a script that changes the one it got does not alter a later
  // answer.
  EXPECT_EQ(text("astc.getSupportedProfiles() !== astc.getSupportedProfiles()"), "true");
  // Every one of the 28 formats: one block at its own footprint is accepted by the checks of
  // the enabled extension and by GL.
  const struct {
    // The order must follow the format values, because the loop pairs footprints[i] with base + i.
    // For example 0x93B0 + 4 is 0x93B4, the 6x6 format, and footprints[4] is {6, 6}.
    int width, height;
  } footprints[] = {{4, 4}, {5, 4},  {5, 5},  {6, 5},  {6, 6},   {8, 5},   {8, 6},
                    {8, 8}, {10, 5}, {10, 6}, {10, 8}, {10, 10}, {12, 10}, {12, 12}};
  ASSERT_TRUE(eval("var t = gl.createTexture(); gl.bindTexture(0x0DE1, t);").ok);
  // The two bases are the first RGBA and the first sRGB format. Each run has 14 consecutive values
  // with a gap between the runs, so one loop over 28 values would leave the valid range.
  for (GLenum base : {0x93B0u, 0x93D0u}) {
    for (int i = 0; i < 14; ++i) {
      const GLenum format = base + i;
      SCOPED_TRACE(format);
      const auto fp = footprints[i];
      const bool ok = run([&](se::ScriptEngine& e) {
        std::string message;
        const WebGLExtensionHolder* h = _jsb_webgl_extension_holder_of(&e);
        // An ASTC block is 16 bytes whatever its footprint, so an image of exactly one footprint
        // needs 16 bytes in every format. The holder is passed because these formats are accepted
        // through the enabled extension.
        if (_jsb_webgl_validate_compressed_tex_image(&native(), h, format, 0, fp.width, fp.height, 16, message) != 0) {
          return false;
        }
        const uint8_t block[16] = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
        native().compressedTexImage2D(GL_TEXTURE_2D, 0, format, fp.width, fp.height, 0, 16, block);
        return glGetError() == GL_NO_ERROR;
      });
      EXPECT_TRUE(ok);
    }
  }
}

// An extension that is offered must work: with OES_fbo_render_mipmap a level past 0 becomes a
// framebuffer attachment that GL renders into.
TEST_F(WebGLExtensionsTest, MipmapLevelsBecomeAttachmentsWithOesFboRenderMipmap) {
  ASSERT_EQ(text("gl.getSupportedExtensions().indexOf('OES_fbo_render_mipmap') >= 0"), "true");
  ASSERT_TRUE(eval("var t = gl.createTexture(); gl.bindTexture(0x0DE1, t);"
                   " var f = gl.createFramebuffer(); gl.bindFramebuffer(0x8D40, f);")
                  .ok);
  WebGLObjectRecord* texture = record("t");
  // Calls the check on its own, with the engine's holder, and returns the GL error it would raise,
  // or 0. Nothing is attached, so levels can be tried before the texture has any storage.
  auto check = [&](GLint level, std::string* message) {
    return run([&](se::ScriptEngine& e) {
      return _jsb_webgl_validate_framebuffer_texture2d(GL_FRAMEBUFFER, texture, false, GL_COLOR_ATTACHMENT0,
                                                       GL_TEXTURE_2D, level, *message,
                                                       _jsb_webgl_extension_holder_of(&e));
    });
  };
  std::string message;
  EXPECT_EQ(check(0, &message), 0);
  EXPECT_EQ(check(1, &message), GL_INVALID_VALUE);
  EXPECT_EQ(message, "invalid level");
  // The same script runs before and after the extension is enabled. Its closing getError also
  // takes the error of the first run, which would otherwise be reported by the second.
  const char* attachLevel1 = "gl.framebufferTexture2D(0x8D40, 0x8CE0, 0x0DE1, t, 1); gl.getError()";
  EXPECT_EQ(text(attachLevel1), std::to_string(GL_INVALID_VALUE)) << "level 1 before the extension is enabled";
  ASSERT_EQ(text("gl.getExtension('oes_FBO_render_mipmap') !== null"), "true");
  EXPECT_EQ(text(attachLevel1), "0") << "the script method honours the enabled extension";
  // Once enabled, levels 0 to levels - 1 pass. The two failures beyond them have messages of their
  // own, unlike the plain "invalid level" given for level 1 before.
  const int levels = gl_capabilities().maxTextureLevels;
  EXPECT_EQ(check(1, &message), 0);
  EXPECT_EQ(check(levels - 1, &message), 0);
  EXPECT_EQ(check(levels, &message), GL_INVALID_VALUE);
  EXPECT_EQ(message, "level out of range");
  EXPECT_EQ(check(-1, &message), GL_INVALID_VALUE);
  EXPECT_EQ(message, "level < 0");
  // GL renders into level 1 of an 8x8 texture: 4x4 green pixels, level 0 untouched.
  const bool rendered = run([&](se::ScriptEngine&) {
    // Sizes 8, 4, 2 and 1 give levels 0 to 3, so the texture is mipmap complete when level 1 is
    // attached. The calls rely on t still being bound from the script above.
    for (GLint level = 0, size = 8; size >= 1; ++level, size /= 2) {
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    // Level 0 is first filled with blue. If attaching level 1 quietly kept level 0, the green
    // clear would overwrite that blue and the last check would notice.
    native().framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    native().framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 1);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    glViewport(0, 0, 4, 4);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GLubyte level1[4 * 4 * 4] = {};
    glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, level1);
    native().framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    GLubyte level0[4] = {};
    // Pixel (7, 7) lies outside a 4x4 image, so this read can only come from level 0, which has to
    // be attached again first.
    glReadPixels(7, 7, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, level0);
    for (int i = 0; i < 16; ++i) {
      if (level1[4 * i] != 0 || level1[4 * i + 1] != 255 || level1[4 * i + 2] != 0) return false;
    }
    return level0[2] == 255 && level0[1] == 0 && glGetError() == GL_NO_ERROR;
  });
  EXPECT_TRUE(rendered);
  EXPECT_EQ(number("gl.getError()"), 0);
}

// An extension that is offered must work: with EXT_color_buffer_half_float the half-float
// renderbuffers are accepted, complete, and hold values past 1.
TEST_F(WebGLExtensionsTest, HalfFloatRenderbuffersWithExtColorBufferHalfFloat) {
  ASSERT_EQ(text("gl.getSupportedExtensions().indexOf('EXT_color_buffer_half_float') >= 0"), "true");
  ASSERT_TRUE(eval("var r = gl.createRenderbuffer(); gl.bindRenderbuffer(0x8D41, r);"
                   " var f = gl.createFramebuffer(); gl.bindFramebuffer(0x8D40, f);")
                  .ok);
  WebGLObjectRecord* renderbuffer = record("r");
  // Returns the GL error that the storage check would raise for a 4x4 renderbuffer, or 0, without
  // allocating. The format goes in as a local copy, so each call starts from the format asked for.
  auto check = [&](GLenum format, std::string* message) {
    return run([&](se::ScriptEngine& e) {
      GLenum f = format;
      return _jsb_webgl_validate_renderbuffer_storage(gl_capabilities().maxRenderbufferSize, renderbuffer,
                                                      GL_RENDERBUFFER, f, 4, 4, _jsb_webgl_extension_holder_of(&e),
                                                      *message);
    });
  };
  const GLenum rgba16f = 0x881A, rgb16f = 0x881B;
  std::string message;
  EXPECT_EQ(check(rgba16f, &message), GL_INVALID_ENUM);
  EXPECT_EQ(message, "invalid internalformat");
  EXPECT_EQ(check(rgb16f, &message), GL_INVALID_ENUM);
  // 34842 is 0x881A, the value used for rgba16f above. Reading the constant from the result also
  // proves that the name matched in capitals, and the call enables the extension for the checks
  // that follow.
  ASSERT_EQ(text("gl.getExtension('EXT_COLOR_BUFFER_HALF_FLOAT').RGBA16F_EXT"), "34842");
  EXPECT_EQ(check(rgba16f, &message), 0);
  EXPECT_EQ(check(rgb16f, &message), 0);
  EXPECT_EQ(check(0x8814 /* RGBA32F: another extension's */, &message), GL_INVALID_ENUM);
  // Both formats go through the same renderbuffer, whose storage is replaced on the second pass.
  // Passing the check is not enough here: GL must also find the framebuffer complete and keep the
  // values.
  for (GLenum format : {rgba16f, rgb16f}) {
    SCOPED_TRACE(format);
    const bool works = run([&](se::ScriptEngine&) {
      native().renderbufferStorage(GL_RENDERBUFFER, format, 4, 4);
      native().framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
      GLint componentType = 0;
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0x8211, &componentType);
      glViewport(0, 0, 4, 4);
      // Blue at 2.0 is the real test, since a normalized format would clamp it to 1. All four
      // values are exact in half precision, so they can be compared with ==. Alpha is 1 because a
      // format without alpha reads back as 1, which lets one expectation serve both formats.
      glClearColor(0.5f, 0.25f, 2.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      GLfloat pixel[4] = {};
      glReadPixels(1, 1, 1, 1, GL_RGBA, GL_FLOAT, pixel);
      return componentType == GL_FLOAT && pixel[0] == 0.5f && pixel[1] == 0.25f && pixel[2] == 2.0f &&
             pixel[3] == 1.0f && glGetError() == GL_NO_ERROR;
    });
    EXPECT_TRUE(works);
  }
  EXPECT_EQ(number("gl.getError()"), 0);
}

}  // namespace
