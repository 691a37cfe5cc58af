#include "scripting/js-bindings/jswrapper/v8/State.h"

#include "scripting/js-bindings/jswrapper/v8/Internal.h"
#include "scripting/js-bindings/jswrapper/v8/Object.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"

namespace se {

State::State(ScriptEngine* engine, void* nativeThis) : _nativeThis(nativeThis), _engine(engine) {}

State::State(ScriptEngine* engine, void* nativeThis, const ValueArray& args)
    : _nativeThis(nativeThis), _args(&args), _engine(engine) {}

State::State(ScriptEngine* engine, Object* thisObject, const ValueArray& args)
    : _thisObject(thisObject), _args(&args), _engine(engine) {
  if (_thisObject) _thisObject->retain();
}

State::State(ScriptEngine* engine, v8::Local<v8::Value> thisValue, const ValueArray& args)
    : _args(&args), _engine(engine), _thisValue(thisValue) {}

State::~State() {
  if (_thisObject) _thisObject->release();
  _ret.setUndefined();
}

void* State::nativeThis() {
  if (!_thisValue.IsEmpty()) {
    _nativeThis = internal::getNativePointer(_engine->getIsolate(), _thisValue, nullptr);
    _thisValue.Clear();
  }
  return _nativeThis;
}

Object* State::thisObject() {
  if (!_thisObject) {
    void* p = nativeThis();
    if (p) _thisObject = _engine->lookupNativeObject(p);
  }
  return _thisObject;
}

}  // namespace se
