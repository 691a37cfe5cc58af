// Intrusive, single-threaded reference count shared by the script-engine wrapper types.
//   se::Object* o = se::Object::newPlainObject();  // count 1, owned by the caller
//   o->retain(); ... o->release(); o->release();   // deleted at 0
// The count is a plain int: objects of one engine are used only on that engine's thread.
#ifndef VANTRI_SE_REFCOUNTER_H
#define VANTRI_SE_REFCOUNTER_H

#include <cstdint>

namespace se {

class RefCounter {
 public:
  RefCounter(const RefCounter&) = delete;
  RefCounter& operator=(const RefCounter&) = delete;

  void retain() { ++_refCount; }
  void release() {
    if (--_refCount == 0) delete this;
  }
  int32_t refCount() const { return _refCount; }

 protected:
  RefCounter() = default;
  virtual ~RefCounter() = default;

 private:
  int32_t _refCount = 1;
};

}  // namespace se

#endif  // VANTRI_SE_REFCOUNTER_H
