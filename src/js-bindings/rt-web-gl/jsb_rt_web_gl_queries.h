// The body of getParameter that both context classes share: about a hundred names answered from
// the native context's state, GL's plain getters, the limits and strings read once per process,
// and the extensions the script has enabled.
//   static bool _jsb_webgl2_get_parameter(se::State& s) {
//     ...answer the WebGL 2 names...
//     return _jsb_webgl_get_parameter_common(s);   // every other name
//   }
// Results are new script values on every call (typed arrays over new buffers, arrays, strings,
// booleans, numbers), or the existing script object of a bound record. A name it does not know
// is logged (warn, "rt_jsb_web_gl") and answered null. Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_QUERIES_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_QUERIES_H

namespace se {
class State;
}

// Reads argument 0 as the pname (a missing one reads as 0) and sets the call's result; true in
// every case. A `this` that is no context object warns "Illegal invocation" and leaves undefined.
bool _jsb_webgl_get_parameter_common(se::State& s);

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_QUERIES_H
