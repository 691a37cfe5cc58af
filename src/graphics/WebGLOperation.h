// The macros that turn a row of the back-end's operation list (WebGLOperationList.h) into a
// declaration, a definition or a call. A user defines WEBGL_OPERATION, includes the list, and
// undefines it:
//   #define WEBGL_OPERATION(Return, name, batch, context, ...) virtual Return name(WEBGL_PARAMETERS(__VA_ARGS__)) = 0;
//   #include "graphics/WebGLOperationList.h"
//   #undef WEBGL_OPERATION
// A row's parameters are (type, name) pairs and two shorthands for the pair an object travels
// as: OBJECT(buffer) is (WebGLObjectRecord*, buffer), (GLuint, bufferName), and
// LOCATION(location) is (WebGLObjectRecord*, location), (GLuint, locationValue).
//   WEBGL_PARAMETERS(...)          GLenum target, WebGLObjectRecord* buffer, GLuint bufferName
//   WEBGL_ARGUMENTS(...)           target, buffer, bufferName
//   WEBGL_CONTEXT_PARAMETERS(...)  GLenum target, WebGLObjectRecord* buffer (the native context
//                                  takes an object as its record alone)
//   WEBGL_CONTEXT_NAME(name, context)       the native context's name for the operation
//   WEBGL_IF_FORWARDED(context, tokens...)  the tokens when the native context forwards it plainly
//   WEBGL_IF_FIXED(batch, tokens...), WEBGL_IF_UNRECORDED(batch, tokens...)  likewise for how the
//                                  recording back-end records it
//   WEBGL_MAP_LIST(PREFIX_, ...), WEBGL_MAP_SEQ(PREFIX_, ...)  each parameter through the user's
//       PREFIX_VALUE(type, name), PREFIX_OBJECT(name) or PREFIX_LOCATION(name), joined by commas
//       (LIST) or side by side (SEQ); at most 16 parameters.
// Everything is expanded by the preprocessor: the code it writes is the code written by hand.
#ifndef VANTRI_GRAPHICS_WEBGLOPERATION_H
#define VANTRI_GRAPHICS_WEBGLOPERATION_H

// The list's words are pasted and passed on as they are: none may be a macro.
#if defined(OBJECT) || defined(LOCATION) || defined(FIXED) || defined(VARIABLE) || defined(UNRECORDED) || \
    defined(FORWARD) || defined(FORWARD_AS) || defined(OWN)
#error "a word of the WebGL operation list is defined as a macro"
#endif

#define WEBGL_PARAMETERS(...) WEBGL_MAP_LIST(WEBGL_PARAMETER_, __VA_ARGS__)
#define WEBGL_PARAMETER_VALUE(type, name) type name
#define WEBGL_PARAMETER_OBJECT(name) WebGLObjectRecord *name, GLuint name##Name
#define WEBGL_PARAMETER_LOCATION(name) WebGLObjectRecord *name, GLuint name##Value

#define WEBGL_ARGUMENTS(...) WEBGL_MAP_LIST(WEBGL_ARGUMENT_, __VA_ARGS__)
#define WEBGL_ARGUMENT_VALUE(type, name) name
#define WEBGL_ARGUMENT_OBJECT(name) name, name##Name
#define WEBGL_ARGUMENT_LOCATION(name) name, name##Value

#define WEBGL_CONTEXT_PARAMETERS(...) WEBGL_MAP_LIST(WEBGL_CONTEXT_PARAMETER_, __VA_ARGS__)
#define WEBGL_CONTEXT_PARAMETER_VALUE(type, name) type name
#define WEBGL_CONTEXT_PARAMETER_OBJECT(name) WebGLObjectRecord* name
#define WEBGL_CONTEXT_PARAMETER_LOCATION(name) WebGLObjectRecord* name

#define WEBGL_CONTEXT_NAME(name, context) WEBGL_PP_CAT(WEBGL_CONTEXT_NAME_, context)(name)
#define WEBGL_CONTEXT_NAME_FORWARD(name) name
#define WEBGL_CONTEXT_NAME_FORWARD_AS(other) other WEBGL_PP_EAT

#define WEBGL_IF_FORWARDED(context, ...) WEBGL_PP_CAT(WEBGL_IF_FORWARDED_, context)(__VA_ARGS__)
#define WEBGL_IF_FORWARDED_FORWARD(...) __VA_ARGS__
#define WEBGL_IF_FORWARDED_FORWARD_AS(other) WEBGL_IF_FORWARDED_FORWARD
#define WEBGL_IF_FORWARDED_OWN(...)

#define WEBGL_IF_FIXED(batch, ...) WEBGL_PP_CAT(WEBGL_IF_FIXED_, batch)(__VA_ARGS__)
#define WEBGL_IF_FIXED_FIXED(...) __VA_ARGS__
#define WEBGL_IF_FIXED_VARIABLE(...)
#define WEBGL_IF_FIXED_UNRECORDED(...)

#define WEBGL_IF_UNRECORDED(batch, ...) WEBGL_PP_CAT(WEBGL_IF_UNRECORDED_, batch)(__VA_ARGS__)
#define WEBGL_IF_UNRECORDED_FIXED(...)
#define WEBGL_IF_UNRECORDED_VARIABLE(...)
#define WEBGL_IF_UNRECORDED_UNRECORDED(...) __VA_ARGS__

// --- The machinery ---

#define WEBGL_PP_CAT(a, b) WEBGL_PP_CAT_(a, b)
#define WEBGL_PP_CAT_(a, b) a##b
#define WEBGL_PP_APPLY(macro, arguments) macro arguments
#define WEBGL_PP_EAT(...)
#define WEBGL_PP_SECOND(...) WEBGL_PP_SECOND_(__VA_ARGS__, )
#define WEBGL_PP_SECOND_(a, b, ...) b
// 1 for a parenthesised element (a (type, name) pair), 0 for a shorthand or nothing.
#define WEBGL_PP_IS_PAIR(e) WEBGL_PP_SECOND(WEBGL_PP_IS_PAIR_PROBE e, 0)
#define WEBGL_PP_IS_PAIR_PROBE(...) ~, 1

// One parameter through PREFIX_VALUE, PREFIX_OBJECT or PREFIX_LOCATION; nothing for no parameter.
#define WEBGL_PP_ELEMENT(prefix, e) WEBGL_PP_CAT(WEBGL_PP_ELEMENT_, WEBGL_PP_IS_PAIR(e))(prefix, e)
#define WEBGL_PP_ELEMENT_1(prefix, e) prefix##VALUE e
#define WEBGL_PP_ELEMENT_0(prefix, e) WEBGL_PP_APPLY(WEBGL_PP_SHORTHAND, (prefix, WEBGL_PP_KIND_##e))
#define WEBGL_PP_KIND_OBJECT(name) OBJECT, name
#define WEBGL_PP_KIND_LOCATION(name) LOCATION, name
#define WEBGL_PP_KIND_ NONE, ~
#define WEBGL_PP_SHORTHAND(prefix, kind, name) WEBGL_PP_SHORTHAND_##kind(prefix, name)
#define WEBGL_PP_SHORTHAND_OBJECT(prefix, name) prefix##OBJECT(name)
#define WEBGL_PP_SHORTHAND_LOCATION(prefix, name) prefix##LOCATION(name)
#define WEBGL_PP_SHORTHAND_NONE(prefix, name)

#define WEBGL_PP_COUNT(...) WEBGL_PP_COUNT_(__VA_ARGS__, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, )
#define WEBGL_PP_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, n, ...) n

#define WEBGL_MAP_LIST(prefix, ...) WEBGL_PP_CAT(WEBGL_PP_LIST_, WEBGL_PP_COUNT(__VA_ARGS__))(prefix, __VA_ARGS__)
#define WEBGL_PP_LIST_1(p, e) WEBGL_PP_ELEMENT(p, e)
#define WEBGL_PP_LIST_2(p, e, ...) WEBGL_PP_ELEMENT(p, e), WEBGL_PP_LIST_1(p, __VA_ARGS__)
#define WEBGL_PP_LIST_3(p, e, ...) WEBGL_PP_ELEMENT(p, e), WEBGL_PP_LIST_2(p, __VA_ARGS__)
#define WEBGL_PP_LIST_4(p, e, ...) WEBGL_PP_ELEMENT(p, e), WEBGL_PP_LIST_3(p, __VA_ARGS__)
#define WEBGL_PP_LIST_5(p, e, ...) WEBGL_PP_ELEMENT(p, e), WEBGL_PP_LIST_4(p, __VA_ARGS__)
#define WEBGL_PP_LIST_6(p, e, ...) WEBGL_PP_ELEMENT(p, e), WEBGL_PP_LIST_5(p, __VA_ARGS__)
#define WEBGL_PP_LIST_7(p, e, ...) WEBGL_PP_ELEMENT(p, e), WEBGL_PP_LIST_6(p, __VA_ARGS__)
#define WEBGL_PP_LIST_8(p, e, ...) WEBGL_PP_ELEMENT(p, e), WEBGL_PP_LIST_7(p, __VA_ARGS__)
#define WEBGL_PP_LIST_9(p, e, ...) WEBGL_PP_ELEMENT(p, e), WEBGL_PP_LIST_8(p, __VA_ARGS__)
#define WEBGL_PP_LIST_10(p, e, ...) WEBGL_PP_ELEMENT(p, e), WEBGL_PP_LIST_9(p, __VA_ARGS__)
#define WEBGL_PP_LIST_11(p, e, ...) WEBGL_PP_ELEMENT(p, e), WEBGL_PP_LIST_10(p, __VA_ARGS__)
#define WEBGL_PP_LIST_12(p, e, ...) WEBGL_PP_ELEMENT(p, e), WEBGL_PP_LIST_11(p, __VA_ARGS__)
#define WEBGL_PP_LIST_13(p, e, ...) WEBGL_PP_ELEMENT(p, e), WEBGL_PP_LIST_12(p, __VA_ARGS__)
#define WEBGL_PP_LIST_14(p, e, ...) WEBGL_PP_ELEMENT(p, e), WEBGL_PP_LIST_13(p, __VA_ARGS__)
#define WEBGL_PP_LIST_15(p, e, ...) WEBGL_PP_ELEMENT(p, e), WEBGL_PP_LIST_14(p, __VA_ARGS__)
#define WEBGL_PP_LIST_16(p, e, ...) WEBGL_PP_ELEMENT(p, e), WEBGL_PP_LIST_15(p, __VA_ARGS__)

#define WEBGL_MAP_SEQ(prefix, ...) WEBGL_PP_CAT(WEBGL_PP_SEQ_, WEBGL_PP_COUNT(__VA_ARGS__))(prefix, __VA_ARGS__)
#define WEBGL_PP_SEQ_1(p, e) WEBGL_PP_ELEMENT(p, e)
#define WEBGL_PP_SEQ_2(p, e, ...) WEBGL_PP_ELEMENT(p, e) WEBGL_PP_SEQ_1(p, __VA_ARGS__)
#define WEBGL_PP_SEQ_3(p, e, ...) WEBGL_PP_ELEMENT(p, e) WEBGL_PP_SEQ_2(p, __VA_ARGS__)
#define WEBGL_PP_SEQ_4(p, e, ...) WEBGL_PP_ELEMENT(p, e) WEBGL_PP_SEQ_3(p, __VA_ARGS__)
#define WEBGL_PP_SEQ_5(p, e, ...) WEBGL_PP_ELEMENT(p, e) WEBGL_PP_SEQ_4(p, __VA_ARGS__)
#define WEBGL_PP_SEQ_6(p, e, ...) WEBGL_PP_ELEMENT(p, e) WEBGL_PP_SEQ_5(p, __VA_ARGS__)
#define WEBGL_PP_SEQ_7(p, e, ...) WEBGL_PP_ELEMENT(p, e) WEBGL_PP_SEQ_6(p, __VA_ARGS__)
#define WEBGL_PP_SEQ_8(p, e, ...) WEBGL_PP_ELEMENT(p, e) WEBGL_PP_SEQ_7(p, __VA_ARGS__)
#define WEBGL_PP_SEQ_9(p, e, ...) WEBGL_PP_ELEMENT(p, e) WEBGL_PP_SEQ_8(p, __VA_ARGS__)
#define WEBGL_PP_SEQ_10(p, e, ...) WEBGL_PP_ELEMENT(p, e) WEBGL_PP_SEQ_9(p, __VA_ARGS__)
#define WEBGL_PP_SEQ_11(p, e, ...) WEBGL_PP_ELEMENT(p, e) WEBGL_PP_SEQ_10(p, __VA_ARGS__)
#define WEBGL_PP_SEQ_12(p, e, ...) WEBGL_PP_ELEMENT(p, e) WEBGL_PP_SEQ_11(p, __VA_ARGS__)
#define WEBGL_PP_SEQ_13(p, e, ...) WEBGL_PP_ELEMENT(p, e) WEBGL_PP_SEQ_12(p, __VA_ARGS__)
#define WEBGL_PP_SEQ_14(p, e, ...) WEBGL_PP_ELEMENT(p, e) WEBGL_PP_SEQ_13(p, __VA_ARGS__)
#define WEBGL_PP_SEQ_15(p, e, ...) WEBGL_PP_ELEMENT(p, e) WEBGL_PP_SEQ_14(p, __VA_ARGS__)
#define WEBGL_PP_SEQ_16(p, e, ...) WEBGL_PP_ELEMENT(p, e) WEBGL_PP_SEQ_15(p, __VA_ARGS__)

#endif  // VANTRI_GRAPHICS_WEBGLOPERATION_H
