// The debugger's environment around one script context: the per-isolate data, a few handles,
// the process object and the embedded inspector agent. Registered in the context's embedder
// data slot 32, where Environment::GetCurrent finds it.
//   Environment* env = createEnvironment(data, context, 0, nullptr, 0, nullptr);
//   env->inspector_agent()->Start(*data->event_loop(), platform, "", options);
//   ...
//   env->inspector_agent()->Stop();
//   env->beforeFree();
//   freeEnvironment(env);                  // clears slot 32; then freePerIsolateData(data)
// The caller owns the environment; the environment owns its agent and its handles. The per-
// isolate data and the context must outlive it. Script thread only.
#ifndef VANTRI_DEBUGGER_ENVIRONMENT_H
#define VANTRI_DEBUGGER_ENVIRONMENT_H

#include <uv.h>
#include <v8.h>

#include "scripting/js-bindings/jswrapper/v8/debugger/Agent.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/PerIsolateData.h"

namespace vantri {
namespace debugger {

class Environment {
 public:
  static constexpr int kContextEmbedderDataIndex = 32;

  Environment(PerIsolateData* isolate_data, v8::Local<v8::Context> context);
  ~Environment();
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  // The environment registered in the context; null when there is none.
  static Environment* GetCurrent(v8::Local<v8::Context> context);

  // Nothing to do before the environment is freed; kept for the engine's clean-up sequence.
  void beforeFree() {}

  v8::Isolate* isolate() const { return isolate_; }
  PerIsolateData* isolate_data() const { return isolate_data_; }
  uv_loop_t* event_loop() const { return isolate_data_->event_loop(); }
  v8::Local<v8::Context> context() const { return context_.Get(isolate_); }
  v8::Local<v8::External> as_external() const { return as_external_.Get(isolate_); }
  v8::Local<v8::Object> binding_cache_object() const { return binding_cache_object_.Get(isolate_); }
  v8::Local<v8::Array> module_load_list_array() const { return module_load_list_array_.Get(isolate_); }
  v8::Local<v8::Object> process_object() const { return process_object_.Get(isolate_); }
  void set_process_object(v8::Local<v8::Object> process) { process_object_.Reset(isolate_, process); }
  inspector::Agent* inspector_agent() { return &inspector_agent_; }

 private:
  v8::Isolate* const isolate_;
  PerIsolateData* const isolate_data_;
  v8::Global<v8::External> as_external_;
  v8::Global<v8::Object> binding_cache_object_;
  v8::Global<v8::Context> context_;
  v8::Global<v8::Array> module_load_list_array_;
  v8::Global<v8::Object> process_object_;
  inspector::Agent inspector_agent_;
};

// Builds the environment in the context (entered for the call) and then its process object
// from the argument lists (copied as UTF-8 strings).
Environment* createEnvironment(PerIsolateData* isolate_data, v8::Local<v8::Context> context, int argc,
                               const char* const* argv, int exec_argc, const char* const* exec_argv);
void freeEnvironment(Environment* env);  // null allowed

// The process object's properties (title, version, versions, arch, platform, argv, ...).
void SetupProcessObject(Environment* env, int argc, const char* const* argv, int exec_argc,
                        const char* const* exec_argv);

// Checks that the function was made in the environment's context, which must be the current
// one; the function is not called and the result is empty.
v8::Local<v8::Value> MakeCallback(Environment* env, v8::Local<v8::Object> receiver, v8::Local<v8::Function> callback,
                                  int argc, v8::Local<v8::Value>* argv);

}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_ENVIRONMENT_H
