// The global require(path): runs a script file through the engine's file delegate and returns
// its completion value (the value of its last expression statement), or undefined.
//   jsb_rt_register_require(engine, global);
//   // script: var config = require('config.js');   // read and evaluated again on every call
// Nothing is cached; the path goes unchanged to se::ScriptEngine::runScript.
#ifndef VANTRI_JS_BINDINGS_RT_REQUIRE_JSB_RT_REQUIRE_H
#define VANTRI_JS_BINDINGS_RT_REQUIRE_JSB_RT_REQUIRE_H

namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_require(se::ScriptEngine* engine, se::Object* global);

#endif  // VANTRI_JS_BINDINGS_RT_REQUIRE_JSB_RT_REQUIRE_H
