/*
 * Keeps the costlier parts of a call's state lazy: thisObject() goes through nativeThis(), which
 * resolves the JS this on first use, and a cached object is released with the state.
 */
#include "scripting/js-bindings/jswrapper/v8/State.h"

#include "scripting/js-bindings/jswrapper/v8/Internal.h"
#include "scripting/js-bindings/jswrapper/v8/Object.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"

namespace se {

State::State(ScriptEngine* engine, Object* thisObject, const ValueArray& args)
    : _thisObject(thisObject), _args(&args), _engine(engine) {
  if (_thisObject) _thisObject->retain();
}

void State::releaseThisObject() {
  _thisObject->release();
  _thisObject = nullptr;
}

void State::resolveNativeThis() {
  _nativeThis = internal::getNativePointer(_engine->getIsolate(), _thisValue, nullptr);
  // Emptying the handle marks the lookup as done, so it runs once even when its result is null.
  _thisValue.Clear();
}

Object* State::thisObject() {
  if (!_thisObject) {
    void* p = nativeThis();
    // A null result is not cached, so the next call looks again.
    if (p) _thisObject = _engine->lookupNativeObject(p);
  }
  return _thisObject;
}

}  // namespace se
