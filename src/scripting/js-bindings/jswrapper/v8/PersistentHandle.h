// se::PersistentHandle: the weak-or-strong V8 global handle inside every se::Object.
//   handle.init(engine, obj, owner);  // weak; V8 may collect the object
//   handle.ref();  ...  handle.unref();  // strong while the count is above 0
// When V8 collects a weak object the global handle is disposed (the se::Object then counts as
// released) and, when a finalise callback is set, the owner's collection is run in V8's
// second weak-callback pass. Owned by its se::Object; used only on the engine's thread.
#ifndef VANTRI_SE_PERSISTENTHANDLE_H
#define VANTRI_SE_PERSISTENTHANDLE_H

#include <v8.h>

#include <cstdint>

namespace se {

class Object;
class ScriptEngine;

// Layout of the instances of script classes: internal field 0 holds the native pointer,
// field 1 the class's type tag (see ScriptClass::tag).
enum : int { kNativeField = 0, kTagField = 1, kInternalFieldCount = 2 };

class PersistentHandle {
 public:
  using FinalizeCallback = void (*)(ScriptEngine* engine, void* nativePointer);

  PersistentHandle() = default;
  PersistentHandle(const PersistentHandle&) = delete;
  PersistentHandle& operator=(const PersistentHandle&) = delete;
  ~PersistentHandle();

  void init(ScriptEngine* engine, v8::Isolate* isolate, v8::Local<v8::Object> obj, Object* owner);
  void ref();
  void unref();
  void dispose();  // the script side can no longer be reached
  bool isReleased() const { return _handle.IsEmpty(); }

  void setNativePointer(void* p);
  void* nativePointer() const { return _nativePointer; }
  void setFinalizeCallback(FinalizeCallback cb) { _finalizeCb = cb; }
  FinalizeCallback finalizeCallback() const { return _finalizeCb; }

  v8::Local<v8::Object> get(v8::Isolate* isolate) const {
    return v8::Local<v8::Object>::New(isolate, _handle);
  }
  v8::Global<v8::Object>& global() { return _handle; }
  ScriptEngine* engine() const { return _engine; }

 private:
  static void onWeak(const v8::WeakCallbackInfo<PersistentHandle>& data);
  static void onWeakSecondPass(const v8::WeakCallbackInfo<PersistentHandle>& data);

  int32_t _strong = 0;
  v8::Global<v8::Object> _handle;
  void* _nativePointer = nullptr;
  FinalizeCallback _finalizeCb = nullptr;
  ScriptEngine* _engine = nullptr;
  Object* _owner = nullptr;
};

}  // namespace se

#endif  // VANTRI_SE_PERSISTENTHANDLE_H
