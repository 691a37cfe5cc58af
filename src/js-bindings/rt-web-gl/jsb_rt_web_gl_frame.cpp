// The shared method frame of the WebGL bindings: the per-engine class table, warnings,
// argument tests and conversions, records of object arguments and the records' script objects.
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"

#include <cstddef>
#include <string>

#include "graphics/GraphicContext.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_roots.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "runtime/game/GameSystem.h"
#include "runtime/vm/JSVM.h"

namespace vantri {
namespace webgl {

// A WebGL call is carried from script to the native context and its answer back. A Call wraps the
// state of one method call, finds the context, tests the arguments with a warning at the first
// failure, and turns script objects into records by class and owning context. A live record and
// its script object point at each other: wrapNewRecord joins them, _jsb_webgl_request_delete parts
// them, and releaseCollectedRecord serves objects that are collected without having been deleted.
// The context must be known before object arguments are looked up. The class table behind these
// lookups is kept per thread and serves one engine at a time.
const char kWebGLLabel[] = "WebGLRenderingContext";
const char kWebGL2Label[] = "WebGL2RenderingContext";
const char kWebGLBindingTag[] = "rt_jsb_web_gl";

namespace {

constexpr size_t kClassCount = static_cast<size_t>(WebGLClass::Count);

// Indexed by WebGLClass, so the order must match the enum: Buffer is 1 and gives "WebGLBuffer".
// The size comes from Count, so an enum entry added without its string would leave the last slot
// null.
const char* const kClassNames[kClassCount] = {
    "WebGLObject",
    "WebGLBuffer",
    "WebGLFramebuffer",
    "WebGLProgram",
    "WebGLRenderbuffer",
    "WebGLShader",
    "WebGLTexture",
    "WebGLUniformLocation",
    "WebGLActiveInfo",
    "WebGLRenderingContext",
    "WebGLQuery",
    "WebGLSampler",
    "WebGLSync",
    "WebGLTransformFeedback",
    "WebGLVertexArrayObject",
    "WebGLVertexArrayObjectOES",
    "WebGL2RenderingContext",
    "WebGLRenderingContextBase",
};

// The classes of the engine that runs on this thread (one engine per script thread); another
// engine of the thread finds its classes by name.
struct ThreadClasses {
  se::ScriptEngine* engine = nullptr;
  se::ScriptClass* classes[kClassCount] = {};
};
thread_local ThreadClasses tClasses;

}  // namespace

const char* className(WebGLClass which) {
  return kClassNames[static_cast<size_t>(which)];
}

se::ScriptClass* classOf(se::ScriptEngine* engine, WebGLClass which) {
  if (engine == nullptr) return nullptr;
  // The table holds the classes of one engine only. A different engine, or a slot not filled yet,
  // goes on to the lookup by name, which may still find nothing.
  if (tClasses.engine == engine) {
    if (se::ScriptClass* cls = tClasses.classes[static_cast<size_t>(which)]) return cls;
  }
  return engine->findClass(className(which));
}

void setClass(se::ScriptEngine* engine, WebGLClass which, se::ScriptClass* cls) {
  if (engine == nullptr) return;
  if (tClasses.engine != engine) {
    // Everything kept for the former engine is dropped before the first class of the new one is
    // stored, so the slots never mix two engines. The hook is added on this change only, not for
    // each class.
    tClasses = ThreadClasses();
    tClasses.engine = engine;
    // The classes die with the engine's clean-up; a later engine at the same address starts
    // from nothing.
    engine->addPostCleanupHook([engine] {
      // The table may have passed to another engine by the time the hook runs, and it is then left
      // alone.
      if (tClasses.engine == engine) tClasses = ThreadClasses();
    });
  }
  tClasses.classes[static_cast<size_t>(which)] = cls;
}

WebGLNativeContext* Call::context() {
  if (_context != nullptr) return _context;
  // A null found here is not remembered, so a second call with the same bad `this` would warn
  // again. Callers should fetch the context once and return on null.
  _context = static_cast<WebGLNativeContext*>(_s.nativeThis());
  if (_context == nullptr) engine()->callConsoleWarn("Failed to execute '%s.%s': Illegal invocation.", _label, _method);
  return _context;
}

void Call::warnCount(size_t required) {
  // The casts fit the format's %d: a variadic call converts nothing, and size_t is wider than int
  // on 64-bit platforms.
  engine()->callConsoleWarn("Failed to execute '%s.%s': Least %d arguments required, but only %d present.", _label,
                            _method, static_cast<int>(required), static_cast<int>(argc()));
}

void Call::warnType(const char* param, const char* type) {
  // The parameter stands where the other warnings put the method: a bad target reads "Failed to
  // execute 'WebGLRenderingContext.target': Value is not of type 'number'."
  engine()->callConsoleWarn("Failed to execute '%s.%s': Value is not of type '%s'.", _label, param, type);
}

void Call::warnInvalid(const std::string& message) {
  engine()->callConsoleWarn("Failed to execute '%s.%s': %s", _label, _method, message.c_str());
}

void Call::reject(int32_t code, const std::string& message) {
  warnInvalid(message);
  // The warning goes out in any case, but without a context there is nowhere to record the error.
  if (_context != nullptr) _context->setError(static_cast<uint32_t>(code));
}

void Call::rejectConversion() {
  reject(GL_INVALID_OPERATION, "pixel data format conversion failed");
}

bool Call::notNegative(size_t i, const char* param) {
  // The test is made on the Number before any conversion, so -0.5 is refused as well as -1. NaN
  // compares false and passes, as does a missing argument, which the count and type tests have to
  // catch.
  if (i >= argc() || !(args()[i].toNumber() < 0)) return true;
  reject(GL_INVALID_VALUE, std::string(param) + " < 0");
  return false;
}

bool Call::allocatable(size_t i) {
  // Buffer sizes are kept and handed to GL in 32 bits, signed where GL's size is; a larger
  // request could only fail, after GL had tried for a long time.
  constexpr double kLargestBuffer = 2147483647.0;
  // Compared as a double, before a conversion to 32 bits could change the size: 2147483647 passes
  // and 2147483648 is refused. NaN and a missing argument pass.
  if (i >= argc() || !(args()[i].toNumber() > kLargestBuffer)) return true;
  reject(GL_OUT_OF_MEMORY, "out of memory");
  return false;
}

bool Call::count(size_t required) {
  if (argc() >= required) return true;
  warnCount(required);
  return false;
}

bool Call::number(size_t i, const char* param) {
  if (i < argc() && args()[i].isNumber()) return true;
  warnType(param, "number");
  return false;
}

bool Call::numbers(std::initializer_list<const char*> params, size_t first) {
  size_t i = first;
  for (const char* param : params) {
    // Stopping at the first failure keeps it to one warning: two Strings given for "index" and
    // "divisor" warn about index alone.
    if (!number(i++, param)) return false;
  }
  return true;
}

bool Call::string(size_t i, const char* param) {
  if (i < argc() && args()[i].isString()) return true;
  warnType(param, "string");
  return false;
}

bool Call::objectType(size_t i, const char* param, WebGLClass cls) {
  if (i < argc() && args()[i].isObject()) return true;
  warnType(param, className(cls));
  return false;
}

bool Call::boolean(size_t i) const {
  if (i >= argc()) return false;
  const se::ScriptValue& v = args()[i];
  if (v.isBoolean()) return v.toBoolean();
  // This is narrower than script truthiness: a Number other than 0 can count as true, but a
  // String, an object, null or undefined is false, so "yes" reads as false.
  return v.isNumber() && v.toUint32() != 0;
}

bool Call::arrayData(size_t i, uint8_t** data, size_t* length) const {
  if (i >= argc() || !args()[i].isObject()) return false;
  se::Object* obj = args()[i].toObject();
  if (obj->isArrayBuffer()) return obj->arrayBufferData(data, length);
  if (obj->isTypedArray()) return obj->typedArrayData(data, length);
  return false;
}

GraphicContext* graphicContextOf(se::ScriptEngine* engine) {
  JSVM::Runtime* runtime = JSVM::Runtime::fromEngine(engine);
  if (runtime == nullptr) return nullptr;
  // The game system set for the bindings takes precedence over the runtime's own. Either can be
  // null, so callers have to test the answer.
  GameSystem* gs = runtime->bindingsGameSystem != nullptr ? runtime->bindingsGameSystem : runtime->gameSystem();
  return gs != nullptr ? gs->graphicContext() : nullptr;
}

void beginFrameAfterDraw(se::ScriptEngine* engine, const WebGLNativeContext* context) {
  // A missing or swept context, or a missing graphic context, ends this quietly: the draw is
  // already done, and only the beginning of a frame is left out.
  if (context == nullptr || context->isSwept()) return;
  GraphicContext* gc = graphicContextOf(engine);
  if (gc == nullptr) return;
  gc->scheduleFrame();
  gc->beginFrame();
}

bool refuseConstruction(se::State& s) {
  s.engine()->throwError("Illegal constructor");
  return false;
}

bool releaseCollectedRecord(se::State& s, uint8_t kind) {
  auto* record = static_cast<WebGLObjectRecord*>(s.nativeThis());
  // The script object of a deleted record has had its private data cleared, so it arrives here
  // with null and nothing is released twice. The kind test leaves alone a record that is not of
  // the finaliser's own class.
  if (record == nullptr || record->kind != kind || record->owner == nullptr) return true;
  // The roots let go first, while the record is still in use; after releaseCollected its fate is
  // up to the context.
  if (StateRoots* roots = StateRoots::find(s.engine(), record->owner)) roots->forget(record);
  record->owner->releaseCollected(record);
  return true;
}

bool releaseContextObject(se::State& s) {
  _jsb_webgl_extension_holder_empty(_jsb_webgl_extension_holder_of(s.engine()));
  if (GraphicContext* gc = graphicContextOf(s.engine())) gc->setFlushFunction(nullptr);
  return true;
}

WebGLObjectRecord* Call::_record(const se::ScriptValue& value, WebGLClass cls) {
  if (!value.isObject() || _context == nullptr) return nullptr;
  se::ScriptClass* expected = classOf(engine(), cls);
  if (expected == nullptr) return nullptr;
  // The type tag decides: a canvas, an image, the context itself or a WebGL object of another
  // class carries no record of this class, whatever its private data is.
  auto* record = value.toObject()->getTypedPrivateData<WebGLObjectRecord>(expected);
  // A record made by another context, or one already marked free, counts as none. Callers see that
  // as an object that is not live, which differs from a null argument.
  if (record == nullptr || record->owner != _context || record->kind == kWebGLObjectFree) return nullptr;
  return record;
}

ObjectArg Call::object(size_t i, const char* param, WebGLClass cls) {
  ObjectArg arg;
  if (i >= argc() || args()[i].isNullOrUndefined()) {
    arg.ok = true;
    arg.null = true;
    return arg;
  }
  if (!args()[i].isObject()) {
    warnType(param, className(cls));
    return arg;
  }
  // The type test has passed even if the lookup finds nothing. A deleted buffer gives ok true,
  // null false and no record, and the caller's validator decides from the last two whether to
  // refuse it.
  arg.ok = true;
  arg.record = _record(args()[i], cls);
  return arg;
}

WebGLObjectRecord* Call::recordOf(size_t i, WebGLClass cls) {
  return i < argc() ? _record(args()[i], cls) : nullptr;
}

bool vertexArrayArg(Call& call, WebGLClass cls, WebGLObjectRecord** record, bool* isNull) {
  // Argument 0 is read without a length test, so callers must have passed count(1) first, as both
  // functions below do.
  const se::ScriptValue& v = call.args()[0];
  *record = nullptr;
  *isNull = v.isNullOrUndefined();
  if (*isNull) return true;
  if (!v.isObject()) {
    call.warnType("vertexArray", className(WebGLClass::VertexArrayObject));
    return false;
  }
  WebGLObjectRecord* r = call.recordOf(0, cls);
  if (r != nullptr && r->kind == kWebGLObjectVertexArray) *record = r;
  return true;
}

void bindVertexArrayArg(Call& call, WebGLNativeContext* context, WebGLClass cls) {
  if (!call.count(1)) return;
  WebGLObjectRecord* record = nullptr;
  bool isNull = false;
  if (!vertexArrayArg(call, cls, &record, &isNull)) return;
  std::string message;
  // A missing record has two meanings that isNull tells apart: null or undefined asks for the
  // default vertex array, while an object without a live record is refused.
  if (call.refused(_jsb_webgl_validate_bind_vertex_array(record, isNull, message), message)) return;
  context->bindVertexArray(record);
}

void answerIsVertexArray(Call& call, WebGLNativeContext* context, WebGLClass cls) {
  if (!call.count(1)) return;
  WebGLObjectRecord* record = nullptr;
  bool isNull = false;
  if (!vertexArrayArg(call, cls, &record, &isNull)) return;
  // Without a record the answer is false and the context is not asked, so null, a deleted object
  // and an object of another context all read the same.
  call.result().setBoolean(record != nullptr && context->isVertexArray(record));
}

void wrapNewRecord(Call& call, WebGLObjectRecord* record, WebGLClass cls) {
  if (record == nullptr) return;
  se::ScriptClass* c = classOf(call.engine(), cls);
  se::Object* obj = c != nullptr ? se::Object::newOfClass(call.engine(), c) : nullptr;
  if (obj == nullptr) {
    record->deleteRequested = 1;  // nobody can name it: the next frame begin deletes it
    return;
  }
  obj->setPrivateData(record);  // the engine's native-object map keeps the creation reference
  obj->setProperty("_id", se::ScriptValue(record->id));
  // The way back from record to script object. setRecordResult uses it to hand out the same object
  // each time, and _jsb_webgl_request_delete uses it to drop the creation reference, which is why
  // no release() follows here.
  record->wrapper = obj;
  call.result().setObject(obj);
}

void setRecordResult(se::ScriptValue& out, const WebGLObjectRecord* record) {
  // A record can still point at a script object that has been released; the script then gets null
  // instead of a dead object.
  if (record != nullptr && record->wrapper != nullptr && !record->wrapper->isReleased()) {
    out.setObject(record->wrapper);
  } else {
    out.setNull();
  }
}

void setActiveInfoResult(Call& call, GLint size, GLenum type, const char* name) {
  se::ScriptClass* cls = classOf(call.engine(), WebGLClass::ActiveInfo);
  se::Object* info = cls != nullptr ? se::Object::newOfClass(call.engine(), cls) : nullptr;
  if (info == nullptr) return;
  info->setProperty("size", se::ScriptValue(static_cast<int32_t>(size)));
  info->setProperty("type", se::ScriptValue(static_cast<uint32_t>(type)));
  info->setProperty("name", se::ScriptValue(name));
  call.result().setObject(info);
  // No record points at this object, unlike those from wrapNewRecord, so the creation reference is
  // given back as soon as the result holds it.
  info->release();
}

}  // namespace webgl
}  // namespace vantri

void _jsb_webgl_delete_object(se::State& s, WebGLNativeContext* context, const char* method, const char* param,
                              const char* className) {
  vantri::webgl::Call call(s, method);  // always 'WebGLRenderingContext', whoever calls
  const se::ValueArray& args = s.args();
  if (args.empty()) return call.warnCount(1);
  const se::ScriptValue& v = args[0];
  if (v.isNullOrUndefined()) return;
  if (!v.isObject()) return call.warnType(param, className);
  se::ScriptClass* cls = s.engine()->findClass(className);
  auto* record = cls != nullptr ? v.toObject()->getTypedPrivateData<WebGLObjectRecord>(cls) : nullptr;
  // A second delete of the same object ends here without a warning, because the first one cleared
  // its private data. The owner is compared with the context passed in, since this Call never
  // looks one up.
  if (record == nullptr || record->owner != context || record->kind == kWebGLObjectFree) return;
  _jsb_webgl_request_delete(record);
}

void _jsb_webgl_request_delete(WebGLObjectRecord* record) {
  if (record == nullptr) return;
  // The GL state keeps the object's script object (a deleted program: its shaders') no longer.
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  // The roots are kept per context and found through the record's owner. They are told before the
  // script object is unlinked below.
  if (vantri::webgl::StateRoots* roots = vantri::webgl::StateRoots::find(engine, record->owner)) {
    roots->forget(record);
  }
  record->deleteRequested = 1;
  se::Object* wrapper = record->wrapper;
  // The link is cut on both sides before the reference is dropped. The script may hold the object
  // for much longer, but it then leads to no record, and its later finaliser finds nothing to
  // release. The local copy is needed because the record's own pointer is already cleared when the
  // object is let go.
  record->wrapper = nullptr;
  if (wrapper != nullptr) {
    wrapper->clearPrivateData(true);
    wrapper->release();  // the reference the map kept since the wrapper was made
  }
}
