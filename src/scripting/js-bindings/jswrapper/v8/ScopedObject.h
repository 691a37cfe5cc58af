// se::ScopedObject: keeps one se::Object rooted for its own lifetime.
//   se::ScopedObject arr(se::Object::newArray(2));   // takes over the creation reference
//   arr->setArrayElement(0, se::ScriptValue(1));
// The destructor unroots and releases. Movable, not copyable; single owner.
#ifndef VANTRI_SE_SCOPEDOBJECT_H
#define VANTRI_SE_SCOPEDOBJECT_H

#include <utility>

#include "scripting/js-bindings/jswrapper/v8/Object.h"

namespace se {

class ScopedObject {
 public:
  ScopedObject() = default;
  explicit ScopedObject(Object* o) : _obj(o) {
    if (_obj) _obj->root();
  }
  ScopedObject(ScopedObject&& o) noexcept : _obj(std::exchange(o._obj, nullptr)) {}
  ScopedObject& operator=(ScopedObject&& o) noexcept {
    if (this != &o) {
      reset();
      _obj = std::exchange(o._obj, nullptr);
    }
    return *this;
  }
  ScopedObject(const ScopedObject&) = delete;
  ScopedObject& operator=(const ScopedObject&) = delete;
  ~ScopedObject() { reset(); }

  Object* get() const { return _obj; }
  Object* operator->() const { return _obj; }
  explicit operator bool() const { return _obj != nullptr; }

 private:
  void reset() {
    if (!_obj) return;
    _obj->unroot();
    _obj->release();
    _obj = nullptr;
  }
  Object* _obj = nullptr;
};

}  // namespace se

#endif  // VANTRI_SE_SCOPEDOBJECT_H
