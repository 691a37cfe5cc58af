/*
 * Builds a JavaScript class as a V8 function template and gives it an identity that native code
 * can check. create() sets up the template, the id and the list of ancestor ids; the define calls
 * then add members to the template, and install() turns it into a constructor stored on the parent
 * object. Members therefore have to be defined before install(), while shareFunction() works on
 * the finished prototypes afterwards. Callbacks receive a raw ScriptClass pointer as their data,
 * so the class must outlive the functions made from it.
 */
#include "scripting/js-bindings/jswrapper/v8/ScriptClass.h"

#include "scripting/js-bindings/jswrapper/v8/Internal.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"
#include "scripting/js-bindings/jswrapper/v8/SeLog.h"

namespace se {

namespace {
// False for a null name or when V8 cannot make the string; `out` is usable only after true.
bool makeName(v8::Isolate* isolate, const char* name, v8::Local<v8::String>* out) {
  return name && v8::String::NewFromUtf8(isolate, name).ToLocal(out);
}
}  // namespace

// When init() fails, destroy() must run before the delete, because the destructor does not release
// the retained parent objects. The engine keeps no pointer to the deleted class: init() can fail
// only before it calls addClass().
ScriptClass* ScriptClass::create(ScriptEngine* engine, const std::string& name, Object* parent, Object* parentProto,
                                 v8::FunctionCallback ctor) {
  if (!engine || !engine->getIsolate()) return nullptr;
  auto* cls = new ScriptClass();
  if (!cls->init(engine, name, parent, parentProto, ctor)) {
    cls->destroy();
    delete cls;
    return nullptr;
  }
  return cls;
}

// On a thread without an engine this yields null, through the check in create().
ScriptClass* ScriptClass::createForCurrentEngine(const std::string& name, Object* parent, Object* parentProto,
                                                 v8::FunctionCallback ctor) {
  return create(ScriptEngine::forCurrentThread(), name, parent, parentProto, ctor);
}

bool ScriptClass::init(ScriptEngine* engine, const std::string& name, Object* parent, Object* parentProto,
                       v8::FunctionCallback ctor) {
  _engine = engine;
  _name = name;
  if (parent) {
    parent->retain();
    _parent = parent;
  }
  // The base class is read from the prototype's wrapper, which install() creates with its class
  // attached. A wrapper without a class leaves _parentClass null, and then nothing is inherited.
  if (parentProto) {
    parentProto->retain();
    _parentProto = parentProto;
    _parentClass = parentProto->getScriptClass();
  }
  _ctor = ctor;
  v8::Isolate* isolate = engine->getIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::String> className;
  if (!makeName(isolate, name.c_str(), &className)) return false;
  _id = engine->addClass(this);
  // V8 requires aligned pointers in internal fields, so the shift keeps the low bits clear; the +
  // 1 keeps id 0 from becoming null. Id 0 gives 4, id 5 gives 24.
  _tag = reinterpret_cast<void*>((static_cast<uintptr_t>(_id) + 1) << 2);
  // The list runs from root to self, so a class's own id sits at index _depth. With a parent list
  // {2} and id 6 it becomes {2, 6}, depth 1, and inherits() needs a single comparison at the other
  // class's depth.
  if (_parentClass) _ancestry = _parentClass->_ancestry;
  _ancestry.push_back(_id);
  _depth = static_cast<uint32_t>(_ancestry.size() - 1);
  v8::Local<v8::FunctionTemplate> tpl =
      v8::FunctionTemplate::New(isolate, ctor ? ctor : bareConstructor, selfData(isolate));
  tpl->SetClassName(className);
  tpl->InstanceTemplate()->SetInternalFieldCount(kInternalFieldCount);
  _ctorTemplate.Reset(isolate, tpl);
  return true;
}

// Drops only the template; the object references are given back in destroy(), which has to run
// earlier.
ScriptClass::~ScriptClass() { _ctorTemplate.Reset(); }

v8::Local<v8::External> ScriptClass::selfData(v8::Isolate* isolate) { return v8::External::New(isolate, this); }

// `new` on a class without constructor callback: a bare instance, no private data.
void ScriptClass::bareConstructor(const v8::FunctionCallbackInfo<v8::Value>& info) {
  v8::Local<v8::Object> self = info.This();
  // A plain call without `new` can have any receiver, and writing internal fields that an object
  // lacks is fatal in V8. Such calls do nothing.
  if (!info.IsConstructCall() || self->InternalFieldCount() != kInternalFieldCount) return;
  auto* cls = static_cast<ScriptClass*>(info.Data().As<v8::External>()->Value());
  self->SetAlignedPointerInInternalField(kNativeField, nullptr);
  self->SetAlignedPointerInInternalField(kTagField, cls->tag());
}

// The class travels as the function's data, telling the callback which class its native this must
// have.
bool ScriptClass::defineFunction(const char* name, v8::FunctionCallback cb) {
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::String> key;
  if (!makeName(isolate, name, &key)) return false;
  v8::Local<v8::FunctionTemplate> tpl = _ctorTemplate.Get(isolate);
  v8::Local<v8::FunctionTemplate> fn = v8::FunctionTemplate::New(isolate, cb, selfData(isolate));
  fn->SetClassName(key);
  tpl->PrototypeTemplate()->Set(key, fn);
  return true;
}

// Differs from the overload above only in the data: `thisClass` takes the place of this class.
// Both must belong to one engine, since ids have meaning only inside it.
bool ScriptClass::defineFunction(const char* name, v8::FunctionCallback cb, const ScriptClass* thisClass) {
  if (thisClass == nullptr || thisClass->_engine != _engine) return false;
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::String> key;
  if (!makeName(isolate, name, &key)) return false;
  v8::Local<v8::FunctionTemplate> fn =
      v8::FunctionTemplate::New(isolate, cb, v8::External::New(isolate, const_cast<ScriptClass*>(thisClass)));
  fn->SetClassName(key);
  _ctorTemplate.Get(isolate)->PrototypeTemplate()->Set(key, fn);
  return true;
}

// Both prototypes exist only after install() with prototype creation left on; otherwise this
// returns false.
bool ScriptClass::shareFunction(const char* name, const ScriptClass* from) {
  if (from == nullptr || from->_engine != _engine || _proto == nullptr || from->_proto == nullptr) return false;
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> ctx = _engine->getContext();
  v8::Local<v8::String> key;
  v8::Local<v8::Value> fn;
  if (!makeName(isolate, name, &key) || !from->_proto->getV8Object()->Get(ctx, key).ToLocal(&fn) ||
      !fn->IsFunction()) {
    return false;
  }
  // Stores the same function object, not a copy, so a.run === b.run holds in script.
  return _proto->getV8Object()->Set(ctx, key, fn).FromMaybe(false);
}

bool ScriptClass::joinFamily(ScriptClass* family) {
  if (family == nullptr || family == this || family->_engine != _engine || _parentClass != nullptr ||
      family->_parentClass != nullptr || _ancestry.size() != 1) {
    return false;
  }
  // With family id 7 and own id 9 the list becomes {7, 9}, so inherits(family) finds 7 at index 0.
  // The size check above then refuses a second join. _parentClass stays null, which is why
  // install() links no prototypes for a family.
  _ancestry = {family->_id, _id};
  _depth = 1;
  return true;
}

bool ScriptClass::defineReadOnlyProperty(const char* name, v8::FunctionCallback getter) {
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::String> key;
  if (!makeName(isolate, name, &key)) return false;
  v8::Local<v8::FunctionTemplate> get = v8::FunctionTemplate::New(isolate, getter, selfData(isolate));
  _ctorTemplate.Get(isolate)->PrototypeTemplate()->SetAccessorProperty(key, get, v8::Local<v8::FunctionTemplate>(),
                                                                        v8::DontDelete);
  return true;
}

bool ScriptClass::defineProperty(const char* name, v8::AccessorNameGetterCallback getter,
                                 v8::AccessorNameSetterCallback setter) {
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::String> key;
  if (!makeName(isolate, name, &key)) return false;
  _ctorTemplate.Get(isolate)->PrototypeTemplate()->SetAccessor(key, getter, setter, selfData(isolate));
  return true;
}

// Set on the constructor template itself, so script calls it as Foo.name(). No class is passed as
// data, unlike for the prototype functions.
bool ScriptClass::defineStaticFunction(const char* name, v8::FunctionCallback cb) {
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::String> key;
  if (!makeName(isolate, name, &key)) return false;
  v8::Local<v8::FunctionTemplate> fn = v8::FunctionTemplate::New(isolate, cb);
  fn->SetClassName(key);
  _ctorTemplate.Get(isolate)->Set(key, fn);
  return true;
}

bool ScriptClass::defineStaticProperty(const char* name, v8::AccessorNameGetterCallback getter,
                                       v8::AccessorNameSetterCallback setter) {
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::String> key;
  if (!makeName(isolate, name, &key)) return false;
  _ctorTemplate.Get(isolate)->SetNativeDataProperty(key, getter, setter);
  return true;
}

bool ScriptClass::install() {
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> ctx = _engine->getContext();
  v8::Local<v8::FunctionTemplate> tpl = _ctorTemplate.Get(isolate);
  // Must precede GetFunction(), which instantiates the template; a parent linked later would not
  // be in the prototype chain.
  if (_parentClass && !_parentClass->_ctorTemplate.IsEmpty()) tpl->Inherit(_parentClass->_ctorTemplate.Get(isolate));
  v8::Local<v8::Function> ctor;
  if (!tpl->GetFunction(ctx).ToLocal(&ctor)) return false;
  v8::Local<v8::String> key;
  if (!_parent || _parent->isReleased() || !makeName(isolate, _name.c_str(), &key)) return false;
  if (!_parent->getV8Object()->Set(ctx, key, ctor).FromMaybe(false)) return false;
  v8::Local<v8::Value> proto;
  if (!ctor->Get(ctx, v8::String::NewFromUtf8Literal(isolate, "prototype")).ToLocal(&proto) || !proto->IsObject()) {
    return false;
  }
  // With this off, getPrototype() stays null, so the class can neither be inherited from through
  // it nor take part in shareFunction().
  if (_createProto) {
    _proto = Object::wrapV8Object(_engine, this, proto.As<v8::Object>());
    // A new wrapper holds its V8 object weakly; rooting keeps the prototype for subclasses until
    // destroy().
    _proto->root();
  }
  return true;
}

// Gives back the references taken in init() and install(). The pointers are nulled, so a second
// call does nothing.
void ScriptClass::destroy() {
  if (_parent) _parent->release();
  if (_parentProto) _parentProto->release();
  if (_proto) {
    _proto->unroot();
    _proto->release();
  }
  _parent = _parentProto = _proto = nullptr;
  _ctorTemplate.Reset();
}

// Creates an instance without running the constructor callback, so both internal fields are filled
// here. Returns an empty handle after destroy() or when V8 fails to create the object; callers
// must check for that.
v8::Local<v8::Object> ScriptClass::newV8Instance() {
  v8::Isolate* isolate = _engine->getIsolate();
  v8::EscapableHandleScope scope(isolate);
  v8::Local<v8::Object> obj;
  if (_ctorTemplate.IsEmpty() ||
      !_ctorTemplate.Get(isolate)->InstanceTemplate()->NewInstance(_engine->getContext()).ToLocal(&obj)) {
    return v8::Local<v8::Object>();
  }
  obj->SetAlignedPointerInInternalField(kNativeField, nullptr);
  obj->SetAlignedPointerInInternalField(kTagField, _tag);
  return scope.Escape(obj);
}

// Uses the calling thread's engine rather than _engine, so call it on the thread of the class's
// own engine.
Object* ScriptClass::newObject() { return Object::newOfClass(ScriptEngine::forCurrentThread(), this); }

}  // namespace se
