// The WebGL 2 validators of the program, uniform, transform-feedback, query and sync methods:
// object arguments of the kind a method names, uniform source ranges, list lengths against what a
// program can hold, and the begin of a query. They follow the other validators (0 or the GL error
// to record, the failed rule's text in `message`; they warn and record nothing).
//   std::string message;
//   int32_t code = _jsb_webgl2_validate_object_kind(record, kWebGLObjectQuery, message);
//   if (code != 0) { warn(message); context->setError(code); return; }
// Every sum of script-supplied values is taken in 64 bits. They keep no state and only read what
// they are given. Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL2_JSB_RT_WEB_GL2_VALIDATE_PROGRAMS_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL2_JSB_RT_WEB_GL2_VALIDATE_PROGRAMS_H

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>

#include "graphics/WebGLNativeContext.h"
#include "graphics/WebGLObjectRecord.h"

// A live record of `kind`; none, a freed one or one of another kind is INVALID_OPERATION "null
// object, or attempt to use a deleted object".
int32_t _jsb_webgl2_validate_object_kind(const WebGLObjectRecord* record, uint8_t kind, std::string& message);

// The run of an array setter within its data of `length` elements: srcOffset at most length and
// srcOffset + srcLength at most length, else INVALID_VALUE.
int32_t _jsb_webgl2_validate_uniform_source(uint32_t length, uint32_t srcOffset, uint32_t srcLength,
                                            std::string& message);

// A list of `count` uniform names or indices for a program of `active` active uniforms: more
// entries than that are INVALID_VALUE, refused before anything is made for them.
int32_t _jsb_webgl2_validate_uniform_list(uint64_t count, int32_t active, std::string& message);

// transformFeedbackVaryings: no program captures more varyings than `limit` (the larger of the
// interleaved components and the separate attributes); more names are INVALID_VALUE.
int32_t _jsb_webgl2_validate_varyings(uint64_t count, int32_t limit, std::string& message);

// beginQuery: a live query, then a begin that GL takes with the slots as the context keeps them
// (WebGLNativeContext::canBeginQuery), else INVALID_OPERATION.
int32_t _jsb_webgl2_validate_begin_query(const WebGLNativeContext* context, GLenum target,
                                         const WebGLObjectRecord* query, std::string& message);

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL2_JSB_RT_WEB_GL2_VALIDATE_PROGRAMS_H
