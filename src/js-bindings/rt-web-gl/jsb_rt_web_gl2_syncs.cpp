// The fence-sync and query methods of the WebGL 2 context. A sync or query argument that is no
// live object of its class is INVALID_OPERATION and GL is not called; a begin that GL would
// refuse (its target busy, the query active or of another target) is refused the same way, so
// getQuery names only queries GL began. Everything else goes to GL, which judges it.
#include <GLES3/gl3.h>

#include <string>

#include "graphics/WebGL_Impl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl2_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate_programs.h"

using vantri::webgl::Call;
using vantri::webgl::kWebGL2Label;
using vantri::webgl::WebGLClass;

namespace {

// Argument 0 (an object) as a live object of `cls` (`kind`); null after the refusal.
WebGLObjectRecord* liveObject(Call& call, WebGLClass cls, uint8_t kind) {
  // The object is read from argument 0, so this helper serves the methods whose sync or query
  // comes first. beginQuery has its query at argument 1 and does its own lookup. Callers that
  // answer a value must choose one for the null return themselves: WAIT_FAILED in clientWaitSync,
  // null in the two parameter getters.
  WebGLObjectRecord* record = call.recordOf(0, cls);
  std::string message;
  if (call.refused(_jsb_webgl2_validate_object_kind(record, kind, message), message)) return nullptr;
  return record;
}

// The is-tests: a live object of `kind` asks GL; any other object, undefined and null are
// false; any other value warns.
template <bool (WebGLNativeContext::*Is)(WebGLObjectRecord*)>
bool isObject(se::State& s, const char* method, const char* param, WebGLClass cls, uint8_t kind) {
  // Is is a template argument, so isSync and isQuery share this body and differ in the GL test,
  // the names and the kind. An early return leaves the result as Call set it up, and the warning
  // has been given by then.
  Call call(s, method, kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(1)) return true;
  vantri::webgl::ObjectArg arg = call.object(0, param, cls);
  if (!arg.ok) return true;
  // The order of the three tests matters: the null test guards the read of kind, and the kind test
  // keeps a record of another kind from reaching GL. A null record ends here as false, without a
  // warning.
  call.result().setBoolean(arg.record != nullptr && arg.record->kind == kind && (context->*Is)(arg.record));
  return true;
}

// --- Syncs ---

bool _jsb_webgl2_fence_sync(se::State& s) {
  Call call(s, "fenceSync", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  // The names are matched to arguments from 0 on, in order. Both values go to GL unjudged; a wrong
  // condition or flag is GL's error to raise.
  if (context == nullptr || !call.count(2) || !call.numbers({"condition", "flags"})) return true;
  vantri::webgl::wrapNewRecord(call, context->fenceSync(call.u32(0), call.u32(1)), WebGLClass::Sync);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_fence_sync)

// The time-out is a GLuint of nanoseconds (0 to 4294967295). A refused sync answers WAIT_FAILED.
bool _jsb_webgl2_client_wait_sync(se::State& s) {
  Call call(s, "clientWaitSync", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3)) return true;
  // The second argument of numbers is the index of the first name, so "flags" is argument 1 and
  // "timeout" argument 2. These type checks come before the live-object check: a wrong type ends
  // the call with a warning and without the WAIT_FAILED answer.
  if (!call.objectType(0, "sync", WebGLClass::Sync) || !call.numbers({"flags", "timeout"}, 1)) return true;
  WebGLObjectRecord* sync = liveObject(call, WebGLClass::Sync, kWebGLObjectSync);
  if (sync == nullptr) {
    call.result().setUint32(GL_WAIT_FAILED);
    return true;
  }
  // The wait is in nanoseconds, so a script that passes 1000000 asks for at most one millisecond.
  // GL's own status value is handed back unchanged.
  call.result().setUint32(context->clientWaitSync(sync, call.u32(1), call.u32(2)));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_client_wait_sync)

bool _jsb_webgl2_wait_sync(se::State& s) {
  Call call(s, "waitSync", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(3)) return true;
  if (!call.objectType(0, "sync", WebGLClass::Sync) || !call.numbers({"flags", "timeout"}, 1)) return true;
  // A refused sync does not return at once as in clientWaitSync: this method has no answer to set,
  // so the null is simply tested before the GL call.
  WebGLObjectRecord* sync = liveObject(call, WebGLClass::Sync, kWebGLObjectSync);
  // TIMEOUT_IGNORED (-1), the one time-out a server-side wait takes, would convert to 0.
  const uint32_t timeout =
      s.args()[2].toNumber() == -1 ? kWebGLWaitSyncTimeoutIgnored : call.u32(2);
  if (sync != nullptr) context->waitSync(sync, call.u32(1), timeout);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_wait_sync)

bool _jsb_webgl2_get_sync_parameter(se::State& s) {
  Call call(s, "getSyncParameter", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2)) return true;
  if (!call.objectType(0, "sync", WebGLClass::Sync) || !call.number(1, "pName")) return true;
  // Null is stored before the sync is looked up, so the refusal path can return directly and still
  // answer null. Only a value read from GL replaces it.
  call.result().setNull();
  WebGLObjectRecord* sync = liveObject(call, WebGLClass::Sync, kWebGLObjectSync);
  if (sync == nullptr) return true;
  GLint value = 0;
  context->getSyncParameter(sync, call.u32(1), &value);
  // A negative value leaves the null from above in place. A signaled sync asked for its status
  // gives GL_SIGNALED, 0x9119, and the script sees the number 37145.
  if (value >= 0) call.result().setInt32(value);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_sync_parameter)

bool _jsb_webgl2_is_sync(se::State& s) {
  return isObject<&WebGLNativeContext::isSync>(s, "isSync", "sync", WebGLClass::Sync, kWebGLObjectSync);
}
SE_BIND_FUNC(_jsb_webgl2_is_sync)

bool _jsb_webgl2_delete_sync(se::State& s) {
  Call call(s, "deleteSync", kWebGL2Label);
  // No count or type check is made here. The shared delete helper is given the raw call state and
  // reads the argument itself, with the method, parameter and class names for its messages.
  if (WebGLNativeContext* context = call.context()) {
    _jsb_webgl_delete_object(s, context, "deleteSync", "sync", vantri::webgl::className(WebGLClass::Sync));
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_delete_sync)

// --- Queries ---

bool _jsb_webgl2_create_query(se::State& s) {
  Call call(s, "createQuery", kWebGL2Label);
  if (WebGLNativeContext* context = call.context()) {
    // The new record goes straight into wrapNewRecord, the same path fenceSync uses, which sets
    // the script's result through call.
    vantri::webgl::wrapNewRecord(call, context->createQuery(), WebGLClass::Query);
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_create_query)

bool _jsb_webgl2_begin_query(se::State& s) {
  Call call(s, "beginQuery", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  // Left to right, the target's type is tested before the query's, so a call with both wrong is
  // warned about its target.
  if (context == nullptr || !call.count(2) || !call.number(0, "target") ||
      !call.objectType(1, "query", WebGLClass::Query)) {
    return true;
  }
  const GLenum target = call.u32(0);
  WebGLObjectRecord* query = call.recordOf(1, WebGLClass::Query);
  std::string message;
  // The validator needs the context as well as the query, because the refusal depends on which
  // queries are active now and not just on the arguments. Calling GL before this check would break
  // the promise that getQuery names only queries GL began.
  if (call.refused(_jsb_webgl2_validate_begin_query(context, target, query, message), message)) return true;
  context->beginQuery(target, query);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_begin_query)

bool _jsb_webgl2_end_query(se::State& s) {
  Call call(s, "endQuery", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(1) || !call.number(0, "target")) return true;
  // Nothing is compared with the tracked active queries here. Ending a target that has no active
  // query goes to GL, which raises the error.
  context->endQuery(call.u32(0));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_end_query)

// The active query of an occlusion or primitives target; null for any other target (pname is
// tested but not used).
bool _jsb_webgl2_get_query(se::State& s) {
  Call call(s, "getQuery", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.numbers({"target", "pname"})) return true;
  // The answer comes from the context's tracked bindings, with no GL call, so it is right only as
  // long as beginQuery and endQuery keep that state in step.
  const WebGLBindingState& state = context->getBindingState();
  const WebGLObjectRecord* active = nullptr;
  // Both occlusion targets read the same slot. A query begun on GL_ANY_SAMPLES_PASSED is therefore
  // also the answer for GL_ANY_SAMPLES_PASSED_CONSERVATIVE.
  switch (call.u32(0)) {
    case GL_ANY_SAMPLES_PASSED:
    case GL_ANY_SAMPLES_PASSED_CONSERVATIVE:
      active = state.activeOcclusionQuery;
      break;
    case GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN:
      active = state.activePrimitivesQuery;
      break;
    default:
      break;
  }
  vantri::webgl::setRecordResult(call.result(), active);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_query)

bool _jsb_webgl2_get_query_parameter(se::State& s) {
  Call call(s, "getQueryParameter", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2)) return true;
  if (!call.objectType(0, "query", WebGLClass::Query) || !call.number(1, "pname")) return true;
  // As in getSyncParameter, null is stored first so that a refused query and an unknown pname both
  // end with it.
  call.result().setNull();
  WebGLObjectRecord* query = liveObject(call, WebGLClass::Query, kWebGLObjectQuery);
  if (query == nullptr) return true;
  const GLenum pname = call.u32(1);
  GLuint value = 0;
  context->getQueryParameter(query, pname, &value);
  // The result's script type depends on pname: availability becomes true or false, the result
  // stays a number, so an occlusion query that saw samples answers 1 and not true. Any other pname
  // has still been passed to GL, which can raise its error, and the null remains.
  if (pname == GL_QUERY_RESULT_AVAILABLE) {
    call.result().setBoolean(value != 0);
  } else if (pname == GL_QUERY_RESULT) {
    call.result().setUint32(value);
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_query_parameter)

bool _jsb_webgl2_is_query(se::State& s) {
  return isObject<&WebGLNativeContext::isQuery>(s, "isQuery", "query", WebGLClass::Query, kWebGLObjectQuery);
}
SE_BIND_FUNC(_jsb_webgl2_is_query)

bool _jsb_webgl2_delete_query(se::State& s) {
  Call call(s, "deleteQuery", kWebGL2Label);
  if (WebGLNativeContext* context = call.context()) {
    _jsb_webgl_delete_object(s, context, "deleteQuery", "query", vantri::webgl::className(WebGLClass::Query));
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_delete_query)

}  // namespace

namespace vantri {
namespace webgl2 {

// The names registered here are the ones scripts call, and they repeat the strings each method
// gives to Call, so a rename has to change both. SE_FN relies on the SE_BIND_FUNC that follows
// each method above.
void defineSyncAndQueryMethods(se::ScriptClass* cls) {
  cls->defineFunction("clientWaitSync", SE_FN(_jsb_webgl2_client_wait_sync));
  cls->defineFunction("deleteSync", SE_FN(_jsb_webgl2_delete_sync));
  cls->defineFunction("fenceSync", SE_FN(_jsb_webgl2_fence_sync));
  cls->defineFunction("getSyncParameter", SE_FN(_jsb_webgl2_get_sync_parameter));
  cls->defineFunction("isSync", SE_FN(_jsb_webgl2_is_sync));
  cls->defineFunction("waitSync", SE_FN(_jsb_webgl2_wait_sync));
  cls->defineFunction("beginQuery", SE_FN(_jsb_webgl2_begin_query));
  cls->defineFunction("createQuery", SE_FN(_jsb_webgl2_create_query));
  cls->defineFunction("deleteQuery", SE_FN(_jsb_webgl2_delete_query));
  cls->defineFunction("endQuery", SE_FN(_jsb_webgl2_end_query));
  cls->defineFunction("getQuery", SE_FN(_jsb_webgl2_get_query));
  cls->defineFunction("getQueryParameter", SE_FN(_jsb_webgl2_get_query_parameter));
  cls->defineFunction("isQuery", SE_FN(_jsb_webgl2_is_query));
}

}  // namespace webgl2
}  // namespace vantri
