// The script-engine wrapper in one include, for binding modules:
//   #include "scripting/js-bindings/jswrapper/v8/SeApi.h"
// See ScriptEngine.h (engine, eval, hooks), Object.h (objects, private data), ScriptClass.h
// (classes), Binding.h (binding bodies and their wrappers), ScriptValue.h and State.h.
#ifndef VANTRI_SE_SEAPI_H
#define VANTRI_SE_SEAPI_H

#include "scripting/js-bindings/jswrapper/v8/Binding.h"
#include "scripting/js-bindings/jswrapper/v8/Internal.h"
#include "scripting/js-bindings/jswrapper/v8/NativeObjectMap.h"
#include "scripting/js-bindings/jswrapper/v8/Object.h"
#include "scripting/js-bindings/jswrapper/v8/ScopedObject.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptClass.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptValue.h"
#include "scripting/js-bindings/jswrapper/v8/State.h"

#endif  // VANTRI_SE_SEAPI_H
