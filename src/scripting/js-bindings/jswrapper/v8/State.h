// se::State: the call state handed to every binding body (bool body(se::State& s)).
//   Foo* foo = static_cast<Foo*>(s.nativeThis());   // class methods: null unless `this` is a Foo
//   const se::ValueArray& args = s.args();
//   s.returnValue().setNumber(foo->size());
// Lives exactly as long as one wrapper call; retains the this object while it caches it.
#ifndef VANTRI_SE_STATE_H
#define VANTRI_SE_STATE_H

#include <v8.h>

#include "scripting/js-bindings/jswrapper/v8/ScriptValue.h"

namespace se {

class Object;
class ScriptEngine;

class State {
 public:
  State(ScriptEngine* engine, void* nativeThis) : _nativeThis(nativeThis), _engine(engine) {}
  State(ScriptEngine* engine, void* nativeThis, const ValueArray& args)
      : _nativeThis(nativeThis), _args(&args), _engine(engine) {}
  State(ScriptEngine* engine, Object* thisObject, const ValueArray& args);
  // Functions that belong to no class: the native this of `thisValue` (untagged private data
  // only) is looked up the first time the body asks for it.
  State(ScriptEngine* engine, v8::Local<v8::Value> thisValue, const ValueArray& args)
      : _args(&args), _engine(engine), _thisValue(thisValue) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (_thisObject) releaseThisObject();
  }

  void* nativeThis() {
    if (!_thisValue.IsEmpty()) resolveNativeThis();
    return _nativeThis;
  }
  template <typename T>
  T* nativeThisAs() {
    return static_cast<T*>(nativeThis());
  }
  const ValueArray& args() const { return *_args; }
  ScriptValue& returnValue() { return _ret; }
  Object* thisObject();
  ScriptEngine* engine() const { return _engine; }

 private:
  void resolveNativeThis();
  void releaseThisObject();

  void* _nativeThis = nullptr;
  Object* _thisObject = nullptr;
  const ValueArray* _args = &EmptyValueArray;  // never null
  ScriptValue _ret;
  ScriptEngine* _engine;
  v8::Local<v8::Value> _thisValue;  // set while the native this is still to be looked up
};

}  // namespace se

#endif  // VANTRI_SE_STATE_H
