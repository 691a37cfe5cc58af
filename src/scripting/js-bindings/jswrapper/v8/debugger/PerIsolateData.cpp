#include "scripting/js-bindings/jswrapper/v8/debugger/PerIsolateData.h"

#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"

namespace vantri {
namespace debugger {

const char* const PerIsolateData::kPrivateSymbolNames[kPrivateSymbolCount] = {
    "node:alpnBuffer", "node:arrowMessage", "node:contextify:context", "node:contextify:global",
    "node:inspector:delegate", "node:decorated", "node:npnBuffer", "node:processed", "node:selectedNpnBuffer"};

PerIsolateData::PerIsolateData(v8::Isolate* isolate, uv_loop_t* event_loop) : isolate_(isolate), event_loop_(event_loop) {
  v8::HandleScope scope(isolate);
  for (int i = 0; i < kPrivateSymbolCount; ++i) {
    v8::Local<v8::String> name =
        v8::String::NewFromOneByte(isolate, reinterpret_cast<const uint8_t*>(kPrivateSymbolNames[i]),
                                   v8::NewStringType::kInternalized)
            .ToLocalChecked();
    private_symbols_[i].Set(isolate, v8::Private::New(isolate, name));
  }
  events_string_.Set(isolate, v8::String::NewFromOneByte(isolate, reinterpret_cast<const uint8_t*>("_events"),
                                                          v8::NewStringType::kInternalized)
                                  .ToLocalChecked());
}

v8::Local<v8::Private> PerIsolateData::private_symbol(int index) const {
  DBG_CHECK(index >= 0 && index < kPrivateSymbolCount);
  return private_symbols_[index].Get(isolate_);
}

PerIsolateData* createPerIsolateData(v8::Isolate* isolate, uv_loop_t* loop) { return new PerIsolateData(isolate, loop); }

void freePerIsolateData(PerIsolateData* data) { delete data; }

}  // namespace debugger
}  // namespace vantri
