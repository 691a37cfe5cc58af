// The WebGL 2 validators of object kinds, uniform source ranges, program lists and query begins.
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate_programs.h"

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate_result.h"

using vantri::webgl::fail;
using vantri::webgl::kInvalidOperation;
using vantri::webgl::kInvalidValue;

// The free test stands apart from the kind comparison, so a freed record is refused whatever
// `kind` the caller passes.
int32_t _jsb_webgl2_validate_object_kind(const WebGLObjectRecord* record, uint8_t kind, std::string& message) {
  if (record == nullptr || record->kind == kWebGLObjectFree || record->kind != kind) {
    return fail(message, kInvalidOperation, "null object, or attempt to use a deleted object");
  }
  return 0;
}

int32_t _jsb_webgl2_validate_uniform_source(uint32_t length, uint32_t srcOffset, uint32_t srcLength,
                                            std::string& message) {
  if (srcOffset > length) return fail(message, kInvalidValue, "invalid srcOffset");
  // Without the widening, srcOffset 4 and srcLength 4294967294 would wrap to 2 and pass. For a
  // length of 8, offset 6 takes a srcLength of 2 but not 3.
  if (static_cast<uint64_t>(srcOffset) + srcLength > length) {
    return fail(message, kInvalidValue, "invalid srcOffset + srcLength");
  }
  return 0;
}

int32_t _jsb_webgl2_validate_uniform_list(uint64_t count, int32_t active, std::string& message) {
  // A negative count is taken as 0, since casting it straight to unsigned would give a huge limit
  // that lets any list through. An empty list always passes.
  if (count > static_cast<uint64_t>(active < 0 ? 0 : active)) {
    return fail(message, kInvalidValue, "more entries than the program's active uniforms");
  }
  return 0;
}

int32_t _jsb_webgl2_validate_varyings(uint64_t count, int32_t limit, std::string& message) {
  // As with the uniform lists, a negative limit admits no names; a count equal to the limit is
  // accepted.
  if (count > static_cast<uint64_t>(limit < 0 ? 0 : limit)) return fail(message, kInvalidValue, "too many varyings");
  return 0;
}

int32_t _jsb_webgl2_validate_begin_query(const WebGLNativeContext* context, GLenum target,
                                         const WebGLObjectRecord* query, std::string& message) {
  // The kind is settled first, so the context is only asked about a live query record.
  if (int32_t code = _jsb_webgl2_validate_object_kind(query, kWebGLObjectQuery, message)) return code;
  if (!context->canBeginQuery(target, query)) {
    return fail(message, kInvalidOperation, "a query is already active for target, or the query is of another target");
  }
  return 0;
}
