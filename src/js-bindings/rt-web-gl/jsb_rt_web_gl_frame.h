// The frame that every method of the WebGL bindings shares: the native context of `this`, the
// argument count and type tests with their console warnings, the conversions, WebGL object
// arguments turned into records (checked by class and by context), validator refusals, and the
// script objects of records. Internal to js-bindings/rt-web-gl and its WebGL 2 and extension kin.
//   static bool _jsb_webgl_bind_renderbuffer(se::State& s) {
//     vantri::webgl::Call call(s, "bindRenderbuffer");
//     WebGLNativeContext* context = call.context();       // warned and null for a foreign this
//     if (context == nullptr || !call.count(2) || !call.number(0, "target")) return true;
//     vantri::webgl::ObjectArg rb = call.object(1, "renderbuffer", vantri::webgl::WebGLClass::Renderbuffer);
//     if (!rb.ok) return true;
//     std::string message;
//     GLenum target = call.u32(0);
//     if (call.refused(_jsb_webgl_validate_bind_renderbuffer(target, rb.record, rb.null, message), message)) return
//     true; context->bindRenderbuffer(target, rb.record); return true;
//   }
// Warnings go to the script console's warn, one per failing call, formatted into 1,024 bytes.
// A Call borrows the state, and the context is owned by the graphic context. Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_FRAME_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_FRAME_H

#include <GLES3/gl3.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "graphics/WebGLNativeContext.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

class GraphicContext;

namespace vantri {
namespace webgl {

// The script classes of the WebGL bindings, per engine.
enum class WebGLClass : uint8_t {
  Object,
  Buffer,
  Framebuffer,
  Program,
  Renderbuffer,
  Shader,
  Texture,
  UniformLocation,
  ActiveInfo,
  RenderingContext,
  Query,
  Sampler,
  Sync,
  TransformFeedback,
  VertexArrayObject,
  VertexArrayObjectOES,
  RenderingContext2,
  // Never installed: the family both context classes join, whose functions (the shared methods)
  // take either context as `this`.
  ContextFamily,
  Count,
};

// The class's script name ("WebGLBuffer").
const char* className(WebGLClass which);
// The engine's class, or null before its registration (or for another engine's thread).
se::ScriptClass* classOf(se::ScriptEngine* engine, WebGLClass which);
// Kept for classOf by the registrations, until the engine's clean-up.
void setClass(se::ScriptEngine* engine, WebGLClass which, se::ScriptClass* cls);

extern const char kWebGLLabel[];       // "WebGLRenderingContext"
extern const char kWebGL2Label[];      // "WebGL2RenderingContext"
extern const char kWebGLBindingTag[];  // "rt_jsb_web_gl"

// A WebGL object argument: `ok` false after a type warning; `null` for undefined and null (no
// record, null allowed); otherwise `record` is the object's record, or null (null not allowed)
// when the object is no live object of the expected class made by this context: a plain object,
// a deleted wrapper, an object of another class or of another context.
struct ObjectArg {
  bool ok = false;
  bool null = false;
  WebGLObjectRecord* record = nullptr;
};

class Call {
 public:
  Call(se::State& s, const char* method, const char* label = kWebGLLabel) : _s(s), _method(method), _label(label) {}
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  // The native context of `this`; null, with one warning, when `this` is no context object of
  // the method's class.
  WebGLNativeContext* context();
  // For methods whose context is not `this` (extension objects act on the holder's context).
  void useContext(WebGLNativeContext* context) { _context = context; }
  se::State& state() { return _s; }
  const char* label() const { return _label; }
  se::ScriptEngine* engine() const { return _s.engine(); }
  const se::ValueArray& args() const { return _s.args(); }
  size_t argc() const { return _s.args().size(); }
  se::ScriptValue& result() { return _s.returnValue(); }

  // Tests that warn and answer false.
  bool count(size_t required);               // "Least %d arguments required, but only %d present."
  bool number(size_t i, const char* param);  // a Number (a Boolean fails)
  bool string(size_t i, const char* param);  // a String
  // Arguments [first, first + n) are Numbers; the warning names the first parameter that is not.
  bool numbers(std::initializer_list<const char*> params, size_t first = 0);
  // An Object, whatever its class (undefined and null fail); the warning names the class.
  bool objectType(size_t i, const char* param, WebGLClass cls);
  // A WebGL object of `cls`, undefined or null; other types warn with the class name. Records
  // are those of the call's context: call context() (or useContext) first.
  ObjectArg object(size_t i, const char* param, WebGLClass cls);
  // The same without the type test: any value that is not an object gives no record.
  WebGLObjectRecord* recordOf(size_t i, WebGLClass cls);

  // Conversions of argument i; a missing argument reads as undefined (0, false).
  uint32_t u32(size_t i) const { return i < argc() ? args()[i].toUint32() : 0; }
  int32_t i32(size_t i) const { return i < argc() ? args()[i].toInt32() : 0; }
  float f32(size_t i) const { return i < argc() ? args()[i].toFloat() : 0.0f; }
  bool boolean(size_t i) const;
  // The bytes of argument i: an ArrayBuffer's whole contents, a typed array's view (any element
  // type). False, with nothing set, for anything else.
  bool arrayData(size_t i, uint8_t** data, size_t* length) const;

  void warnCount(size_t required);
  void warnType(const char* param, const char* type);
  // "Failed to execute '<label>.<method>': <message>" alone, no GL error recorded.
  void warnInvalid(const std::string& message);
  // "Failed to execute '<label>.<method>': <message>" and the code recorded in the context.
  void reject(int32_t code, const std::string& message);
  // reject() when `code` is not 0; true when it was refused.
  bool refused(int32_t code, const std::string& message) {
    if (code == 0) return false;
    reject(code, message);
    return true;
  }
  // The refusal of an upload whose pixels no converter brings into the layout asked (the format
  // and type, flip-Y, premultiplied alpha): "pixel data format conversion failed" and
  // INVALID_OPERATION.
  void rejectConversion();
  // Argument i, a Number that names an offset, a size or a length, is not negative; false after
  // "<param> < 0" and INVALID_VALUE (the unsigned conversion would read it as 0).
  bool notNegative(size_t i, const char* param);
  // A buffer size (argument i, a Number) that no buffer can have: false after "out of memory"
  // and OUT_OF_MEMORY, with GL never asked for it.
  bool allocatable(size_t i);

 private:
  WebGLObjectRecord* _record(const se::ScriptValue& value, WebGLClass cls);

  se::State& _s;
  const char* _method;
  const char* _label;
  WebGLNativeContext* _context = nullptr;
};

// The vertex-array argument 0 of a bind or is method of `cls` (WebGLVertexArrayObject, or the
// extension's WebGLVertexArrayObjectOES): false, with the type warning (naming
// WebGLVertexArrayObject), for a Number, Boolean or String; otherwise `record` is the live
// vertex array of the call's context the object stands for (null for any other object, a deleted
// one, or undefined and null, which set `isNull`).
bool vertexArrayArg(Call& call, WebGLClass cls, WebGLObjectRecord** record, bool* isNull);
// The bodies of bindVertexArray(vertexArray) and isVertexArray(vertexArray) of WebGL 2 and of
// OES_vertex_array_object over `context` (the call's, found) and the vertex arrays of `cls`: the
// count test and vertexArrayArg, then the bind (null binds the default vertex array, a deleted
// one is refused) or GL's answer for a live vertex array (false for anything else).
void bindVertexArrayArg(Call& call, WebGLNativeContext* context, WebGLClass cls);
void answerIsVertexArray(Call& call, WebGLNativeContext* context, WebGLClass cls);

// The game's graphic context, through the engine's runtime and game system; null when none.
GraphicContext* graphicContextOf(se::ScriptEngine* engine);
// After a draw or a clear that reached GL: when no frame has begun since the last one ended, the
// graphic context schedules a frame and begins it, so drawing outside an animation frame is
// presented too.
void beginFrameAfterDraw(se::ScriptEngine* engine, const WebGLNativeContext* context);

// The bodies the classes of both contexts share. Scripts cannot construct a WebGL class: the
// constructor throws the string "Illegal constructor" (and answers false).
bool refuseConstruction(se::State& s);
// The finaliser of a WebGL object class: a collected wrapper's record, when it is of `kind`,
// goes to its context, deleted at once unless the GL state still uses it (a deleted wrapper
// carries no record, so nothing is deleted twice). A collected program lets go of its shaders.
bool releaseCollectedRecord(se::State& s, uint8_t kind);
// The finaliser of a context object: the native context stays with the graphic context; the
// extension objects handed out for the engine are let go (every extension counts as disabled
// until it is requested again) and the end of frame no longer calls the script's flush function.
bool releaseContextObject(se::State& s);

// Gives a new record its script object (an instance of `cls` with the record as private data
// and `_id`) and makes it the call's result. Without a record, or when no object can be made
// (the record is then left to the next frame's sweep), the result stays undefined.
void wrapNewRecord(Call& call, WebGLObjectRecord* record, WebGLClass cls);
// The record's existing script object as a result; null for no record or no wrapper.
void setRecordResult(se::ScriptValue& out, const WebGLObjectRecord* record);
// A new WebGLActiveInfo of the variable (size, type, name) as the call's result; the result is
// left as it was when none can be made.
void setActiveInfoResult(Call& call, GLint size, GLenum type, const char* name);

}  // namespace webgl
}  // namespace vantri

// The shared body of every delete method, over `context` (the native context of `this`, or the
// extension holder's for extension methods): warns for a missing argument or one that is not an
// object, undefined or null; for a live object of the class named `className` made by `context`,
// requests its deletion at the next frame begin and unlinks its script object, which from then on
// carries no record. Anything else does nothing. No GL error; the result stays undefined. The
// warnings always name 'WebGLRenderingContext'.
void _jsb_webgl_delete_object(se::State& s, WebGLNativeContext* context, const char* method, const char* param,
                              const char* className);

// The deletion itself, for a record already found (the delete methods and the command stream's
// delete commands): deletion requested for the next frame begin, the record's script object
// unlinked from it and let go, also by the roots of the GL state (the program in use, attached
// shaders, the shaders a deleted program held). Nothing for null.
void _jsb_webgl_request_delete(WebGLObjectRecord* record);

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_FRAME_H
