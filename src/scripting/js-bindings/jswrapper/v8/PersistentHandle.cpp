#include "scripting/js-bindings/jswrapper/v8/PersistentHandle.h"

#include "scripting/js-bindings/jswrapper/v8/Object.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"

namespace se {

PersistentHandle::~PersistentHandle() { dispose(); }

void PersistentHandle::init(ScriptEngine* engine, v8::Isolate* isolate, v8::Local<v8::Object> obj, Object* owner) {
  _engine = engine;
  _owner = owner;
  _handle.Reset();
  _handle.Reset(isolate, obj);
  _handle.SetWeak(this, onWeak, v8::WeakCallbackType::kParameter);
}

void PersistentHandle::ref() {
  if (_strong++ == 0 && !_handle.IsEmpty()) _handle.ClearWeak();
}

void PersistentHandle::unref() {
  if (_strong <= 0) return;
  if (--_strong == 0 && !_handle.IsEmpty()) _handle.SetWeak(this, onWeak, v8::WeakCallbackType::kParameter);
}

void PersistentHandle::dispose() {
  if (_handle.IsEmpty()) return;
  _handle.ClearWeak();
  _handle.Reset();
}

void PersistentHandle::setNativePointer(void* p) {
  _nativePointer = p;
  if (_handle.IsEmpty()) return;
  v8::Isolate* isolate = _engine->getIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Object> obj = get(isolate);
  if (obj->InternalFieldCount() > kNativeField) obj->SetAlignedPointerInInternalField(kNativeField, p);
}

// First pass: only the handle may be touched. The finaliser, which may call into V8 and free
// other handles, runs in the second pass; the owner is retained (and listed in the engine, so
// that a clean-up before the second pass still releases it) until then.
void PersistentHandle::onWeak(const v8::WeakCallbackInfo<PersistentHandle>& data) {
  PersistentHandle* self = data.GetParameter();
  self->_handle.Reset();
  if (!self->_finalizeCb || !self->_nativePointer || !self->_owner) return;
  self->_owner->retain();
  self->_engine->addPendingCollection(self->_owner);
  data.SetSecondPassCallback(onWeakSecondPass);
}

void PersistentHandle::onWeakSecondPass(const v8::WeakCallbackInfo<PersistentHandle>& data) {
  PersistentHandle* self = data.GetParameter();
  Object* owner = self->_owner;
  ScriptEngine* engine = self->_engine;
  if (!engine->takePendingCollection(owner)) return;  // released by a clean-up in between
  // V8 may run this pass from a task (pumpTasks) with no handle scope open; finalisers may
  // still make handles.
  v8::HandleScope scope(engine->getIsolate());
  if (self->_finalizeCb && self->_nativePointer) engine->onObjectCollected(owner, self->_nativePointer);
  owner->release();
}

}  // namespace se
