// se::ScriptClass: one JavaScript class backed by native objects. A registration function:
//   SE_BIND_CTOR(_jsb_foo_ctor)         // bodies: bool (*)(se::State&)
//   SE_BIND_FINALIZE_FUNC(_jsb_foo_finalize)
//   SE_BIND_FUNC(_jsb_foo_run)
//   SE_BIND_PROP_GET(_jsb_foo_get_size)
//   auto* cls = se::ScriptClass::create(engine, "Foo", global, nullptr, SE_FN(_jsb_foo_ctor));
//   cls->setFinalizer(SE_FN(_jsb_foo_finalize));
//   cls->defineFunction("run", SE_FN(_jsb_foo_run));
//   cls->defineProperty("size", SE_FN(_jsb_foo_get_size), nullptr);
//   cls->install();
//   engine.registerClass("Foo", cls);
// Inherit with the parent class's prototype: create(engine, "Bar", global, fooCls->getPrototype(), ...).
// Methods and accessors see as native this only instances of this class or of classes that
// inherit from it (the type tag in internal field 1); any other `this` gives null.
// Unrelated classes can carry one function object each for the methods they share, through a
// family: a class never installed, which they join before their install (the prototype chain is
// not changed); a function defined for the family takes an instance of any member as native this.
//   se::ScriptClass* family = se::ScriptClass::create(engine, "Shared", global, nullptr, nullptr);
//   a->joinFamily(family);  b->joinFamily(family);
//   a->defineFunction("run", SE_FN(_jsb_run), family);
//   a->install();  b->install();
//   b->shareFunction("run", a);            // b's prototype carries a's function object
// Constants are read-only accessors that keep their place among the functions:
//   cls->defineReadOnlyProperty("SIZE", SE_FN(_jsb_foo_size));   // a function getter
// Owned by its engine, which deletes it at clean-up; used only on the engine's thread.
#ifndef VANTRI_SE_SCRIPTCLASS_H
#define VANTRI_SE_SCRIPTCLASS_H

#include <v8.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scripting/js-bindings/jswrapper/v8/Object.h"

namespace se {

class ScriptEngine;

class ScriptClass {
 public:
  using Finalizer = Object::Finalizer;

  static ScriptClass* create(ScriptEngine* engine, const std::string& name, Object* parent,
                             Object* parentProto, v8::FunctionCallback ctor);
  static ScriptClass* createForCurrentEngine(const std::string& name, Object* parent,
                                             Object* parentProto, v8::FunctionCallback ctor);
  ScriptClass(const ScriptClass&) = delete;
  ScriptClass& operator=(const ScriptClass&) = delete;
  ~ScriptClass();

  bool defineFunction(const char* name, v8::FunctionCallback cb);
  // The function takes as native this an instance of `thisClass` (this class, or the family it
  // joined) instead of this class.
  bool defineFunction(const char* name, v8::FunctionCallback cb, const ScriptClass* thisClass);
  // After both installs: this class's prototype gets the function object of `from`'s prototype
  // under `name` (replacing a function defined here, which keeps its place). False when `from`
  // has no such function.
  bool shareFunction(const char* name, const ScriptClass* from);
  // Before install, for a class without parent: instances count as instances of `family` (a
  // class of this engine without parent). One family per class.
  bool joinFamily(ScriptClass* family);
  // An accessor with a function getter and no setter, in the order of the functions: not
  // deletable, an assignment is ignored (a TypeError in strict code).
  bool defineReadOnlyProperty(const char* name, v8::FunctionCallback getter);
  bool defineProperty(const char* name, v8::AccessorNameGetterCallback getter, v8::AccessorNameSetterCallback setter);
  bool defineStaticFunction(const char* name, v8::FunctionCallback cb);
  bool defineStaticProperty(const char* name, v8::AccessorNameGetterCallback getter, v8::AccessorNameSetterCallback setter);
  bool setFinalizer(Finalizer fn) {
    _finalizer = fn;
    return true;
  }
  void setCreatePrototype(bool on) { _createProto = on; }
  bool install();
  void destroy();

  Object* getPrototype() const { return _proto; }
  Finalizer getFinalizer() const { return _finalizer; }
  const std::string& getName() const { return _name; }
  ScriptEngine* getEngine() const { return _engine; }
  ScriptClass* getParentClass() const { return _parentClass; }
  v8::Local<v8::Object> newV8Instance();
  Object* newObject();

  // Identity of the class inside its engine, stored in the instances' internal field 1.
  void* tag() const { return _tag; }
  uint32_t id() const { return _id; }
  // True when this class is `other` or inherits from it.
  bool inherits(const ScriptClass* other) const {
    return other == this ||
           (other && other->_engine == _engine && other->_depth < _depth && _ancestry[other->_depth] == other->_id);
  }

 private:
  ScriptClass() = default;
  bool init(ScriptEngine* engine, const std::string& name, Object* parent, Object* parentProto,
            v8::FunctionCallback ctor);
  v8::Local<v8::External> selfData(v8::Isolate* isolate);
  static void bareConstructor(const v8::FunctionCallbackInfo<v8::Value>& info);

  ScriptEngine* _engine = nullptr;
  std::string _name;
  Object* _parent = nullptr;
  Object* _parentProto = nullptr;
  Object* _proto = nullptr;
  v8::FunctionCallback _ctor = nullptr;
  v8::Global<v8::FunctionTemplate> _ctorTemplate;
  Finalizer _finalizer = nullptr;
  bool _createProto = true;

  ScriptClass* _parentClass = nullptr;
  uint32_t _id = 0;
  uint32_t _depth = 0;
  std::vector<uint32_t> _ancestry;  // ids of the classes from the root down to this one
  void* _tag = nullptr;
};

}  // namespace se

#endif  // VANTRI_SE_SCRIPTCLASS_H
