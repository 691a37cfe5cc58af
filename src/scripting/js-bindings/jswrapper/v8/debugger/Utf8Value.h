// A script value as NUL-terminated UTF-8, in a buffer that stays on the stack for short texts.
//   Utf8Value title(isolate, value);      // value converted with ToString in the current context
//   uv_set_process_title(*title);         // "" when the conversion failed
// Owns its buffer; invalid UTF-16 is replaced.
#ifndef VANTRI_DEBUGGER_UTF8_VALUE_H
#define VANTRI_DEBUGGER_UTF8_VALUE_H

#include <v8.h>

#include "scripting/js-bindings/jswrapper/v8/debugger/MaybeStackBuffer.h"

namespace vantri {
namespace debugger {

class Utf8Value : public MaybeStackBuffer<char> {
 public:
  Utf8Value(v8::Isolate* isolate, v8::Local<v8::Value> value);
};

}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_UTF8_VALUE_H
