// What the debugger keeps per isolate: its private symbols, the interned property names it
// reads, and the event loop that the debugger's handles and timers live on.
//   PerIsolateData* data = createPerIsolateData(isolate, loop);   // script thread
//   data->event_loop();                                            // the loop given
//   freePerIsolateData(data);                                      // after freeEnvironment
// The caller owns the data; the isolate and the loop are not owned and must outlive it.
#ifndef VANTRI_DEBUGGER_PER_ISOLATE_DATA_H
#define VANTRI_DEBUGGER_PER_ISOLATE_DATA_H

#include <uv.h>
#include <v8.h>

namespace vantri {
namespace debugger {

class PerIsolateData {
 public:
  static constexpr int kPrivateSymbolCount = 9;
  static const char* const kPrivateSymbolNames[kPrivateSymbolCount];

  PerIsolateData(v8::Isolate* isolate, uv_loop_t* event_loop);
  PerIsolateData(const PerIsolateData&) = delete;
  PerIsolateData& operator=(const PerIsolateData&) = delete;

  v8::Isolate* isolate() const { return isolate_; }
  uv_loop_t* event_loop() const { return event_loop_; }
  // Always null: the debugger reaches the engine's platform through the agent.
  v8::Platform* platform() const { return platform_; }
  v8::Local<v8::Private> private_symbol(int index) const;
  // The interned "_events", the one name the debugger reads (the process object's).
  v8::Local<v8::String> events_string() const { return events_string_.Get(isolate_); }

 private:
  v8::Isolate* const isolate_;
  v8::Eternal<v8::Private> private_symbols_[kPrivateSymbolCount];
  v8::Eternal<v8::String> events_string_;
  uv_loop_t* const event_loop_;
  v8::Platform* const platform_ = nullptr;
};

// Script thread, inside no particular scope. Null loop is allowed (nothing is ever placed on it).
PerIsolateData* createPerIsolateData(v8::Isolate* isolate, uv_loop_t* loop);
void freePerIsolateData(PerIsolateData* data);  // null allowed

}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_PER_ISOLATE_DATA_H
