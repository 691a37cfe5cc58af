/*
 * Ties a debugger environment to a V8 context by keeping its pointer in the context's embedder
 * data, where GetCurrent reads it back. Building takes two steps: the constructor makes the
 * handles and registers the environment, then createEnvironment adds the process object, whose
 * set-up needs the finished environment. Destruction unregisters it before the members go.
 */
#include "scripting/js-bindings/jswrapper/v8/debugger/Environment.h"

#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"

namespace vantri {
namespace debugger {

// isolate_ is declared before context_, so it is already set when the context handle is made from
// it. The agent gets this early, but its constructor only stores the pointer.
Environment::Environment(PerIsolateData* isolate_data, v8::Local<v8::Context> context)
    : isolate_(context->GetIsolate()), isolate_data_(isolate_data), context_(isolate_, context), inspector_agent_(this) {
  v8::HandleScope scope(isolate_);
  v8::Context::Scope context_scope(context);
  as_external_.Reset(isolate_, v8::External::New(isolate_, this));
  binding_cache_object_.Reset(isolate_, v8::Object::New(isolate_));
  module_load_list_array_.Reset(isolate_, v8::Array::New(isolate_));
  context->SetAlignedPointerInEmbedderData(kContextEmbedderDataIndex, this);
}

Environment::~Environment() {
  v8::HandleScope scope(isolate_);
  v8::Local<v8::Context> context = context_.Get(isolate_);
  // Cleared only while the slot still names this environment, so another one registered since in
  // the same context stays registered.
  if (GetCurrent(context) == this) context->SetAlignedPointerInEmbedderData(kContextEmbedderDataIndex, nullptr);
  // The handles go with their members; the agent (its IO side, then its client) goes last.
}

Environment* Environment::GetCurrent(v8::Local<v8::Context> context) {
  // The field count is checked before the read, since slot 32 exists only in a context with at
  // least 33 fields.
  if (context.IsEmpty() || context->GetNumberOfEmbedderDataFields() <= kContextEmbedderDataIndex) return nullptr;
  return static_cast<Environment*>(context->GetAlignedPointerFromEmbedderData(kContextEmbedderDataIndex));
}

Environment* createEnvironment(PerIsolateData* isolate_data, v8::Local<v8::Context> context, int argc,
                               const char* const* argv, int exec_argc, const char* const* exec_argv) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::HandleScope scope(isolate);
  v8::Context::Scope context_scope(context);
  auto* env = new Environment(isolate_data, context);
  v8::Local<v8::FunctionTemplate> process_template = v8::FunctionTemplate::New(isolate);
  process_template->SetClassName(v8::String::NewFromUtf8Literal(isolate, "process"));
  v8::Local<v8::Object> process = process_template->GetFunction(context).ToLocalChecked()->NewInstance(context).ToLocalChecked();
  // Must come before SetupProcessObject, which fetches the object back from the environment.
  env->set_process_object(process);
  SetupProcessObject(env, argc, argv, exec_argc, exec_argv);
  return env;
}

void freeEnvironment(Environment* env) { delete env; }

v8::Local<v8::Value> MakeCallback(Environment* env, v8::Local<v8::Object>, v8::Local<v8::Function> callback, int,
                                  v8::Local<v8::Value>*) {
  v8::Isolate* isolate = env->isolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> creation;
  if (callback->GetCreationContext().ToLocal(&creation)) {
    // Entering the function's own context makes it the current one, so the check below compares it
    // with the context of the environment registered there. A function without a creation context
    // skips the check.
    v8::Context::Scope context_scope(creation);
    Environment* found = Environment::GetCurrent(creation);
    DBG_CHECK(found != nullptr && found->context() == isolate->GetCurrentContext());
  }
  return v8::Local<v8::Value>();
}

}  // namespace debugger
}  // namespace vantri
