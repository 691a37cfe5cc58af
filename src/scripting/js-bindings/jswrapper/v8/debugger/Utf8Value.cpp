#include "scripting/js-bindings/jswrapper/v8/debugger/Utf8Value.h"

namespace vantri {
namespace debugger {

Utf8Value::Utf8Value(v8::Isolate* isolate, v8::Local<v8::Value> value) {
  SetLengthAndZeroTerminate(0);
  if (value.IsEmpty()) return;
  v8::Local<v8::String> string;
  if (!value->ToString(isolate->GetCurrentContext()).ToLocal(&string)) return;
  // Three bytes at most for each UTF-16 unit, and the terminator.
  size_t storage = static_cast<size_t>(string->Length()) * 3 + 1;
  AllocateSufficientStorage(storage);
  int flags = v8::String::NO_NULL_TERMINATION | v8::String::REPLACE_INVALID_UTF8;
  int length = string->WriteUtf8(isolate, out(), static_cast<int>(storage), nullptr, flags);
  SetLengthAndZeroTerminate(static_cast<size_t>(length));
}

}  // namespace debugger
}  // namespace vantri
