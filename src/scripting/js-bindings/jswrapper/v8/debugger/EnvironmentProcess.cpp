// The process object of the debugger's environment. Scripts cannot reach it: it is installed
// on no global object.
#include <uv.h>

#include "scripting/js-bindings/jswrapper/v8/SeLog.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/Environment.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/Utf8Value.h"

namespace vantri {
namespace debugger {
namespace {

// Shared by process.version and versions.node, so the two agree.
constexpr char kVersion[] = "JSB2.0";

// Each byte becomes one Latin-1 character, so this suits ASCII names and versions; argument text
// goes through Utf8 instead. Internalized strings with equal text are a single string in V8.
v8::Local<v8::String> OneByte(v8::Isolate* isolate, const char* text) {
  return v8::String::NewFromOneByte(isolate, reinterpret_cast<const uint8_t*>(text), v8::NewStringType::kInternalized)
      .ToLocalChecked();
}

v8::Local<v8::String> Utf8(v8::Isolate* isolate, const char* text) {
  return v8::String::NewFromUtf8(isolate, text).ToLocalChecked();
}

void ReadOnly(v8::Local<v8::Context> context, v8::Local<v8::Object> object, const char* name,
              v8::Local<v8::Value> value, bool enumerable = true) {
  // The v8:: prefix is needed, as the plain name means this function. With enumerable false the
  // attributes are 1 | 2 = 3: not writable and left out of enumeration. DontDelete is not set.
  int attributes = v8::ReadOnly | (enumerable ? 0 : v8::DontEnum);
  object->DefineOwnProperty(context, OneByte(context->GetIsolate(), name), value,
                            static_cast<v8::PropertyAttribute>(attributes))
      .Check();
}

void ProcessTitleGetter(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
  char buffer[512];
  buffer[0] = '\0';
  // libuv reports an error when the title and its terminator do not fit, so a title of 511 bytes
  // is returned whole and one of 512 reads as an empty string.
  if (uv_get_process_title(buffer, sizeof(buffer)) != 0) buffer[0] = '\0';
  info.GetReturnValue().Set(v8::String::NewFromUtf8(info.GetIsolate(), buffer).ToLocalChecked());
}

void ProcessTitleSetter(v8::Local<v8::Name>, v8::Local<v8::Value> value, const v8::PropertyCallbackInfo<void>& info) {
  // The local keeps the converted text alive for the libuv call, which takes a plain pointer.
  Utf8Value title(info.GetIsolate(), value);
  uv_set_process_title(*title);
}

// A count of 0 or less gives an empty array without reading texts, which may then be null. A count
// of 2 fills indexes 0 and 1.
v8::Local<v8::Array> StringArray(v8::Local<v8::Context> context, int count, const char* const* texts) {
  v8::Isolate* isolate = context->GetIsolate();
  v8::Local<v8::Array> array = v8::Array::New(isolate, count > 0 ? count : 0);
  for (int i = 0; i < count; ++i) array->Set(context, static_cast<uint32_t>(i), Utf8(isolate, texts[i])).Check();
  return array;
}

}  // namespace

// Fills an object that must already be set on the environment. The handles made here end with the
// scope, while the values live on as properties of that object.
void SetupProcessObject(Environment* env, int argc, const char* const* argv, int exec_argc,
                        const char* const* exec_argv) {
  v8::Isolate* isolate = env->isolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context = env->context();
  v8::Context::Scope context_scope(context);
  v8::Local<v8::Object> process = env->process_object();

  // An accessor rather than a stored value: each read asks libuv for the title, and an assignment
  // changes the title of the real process.
  process
      ->SetAccessor(context, OneByte(isolate, "title"), ProcessTitleGetter, ProcessTitleSetter, env->as_external())
      .Check();
  ReadOnly(context, process, "version", OneByte(isolate, kVersion));
  // Read-only covers the property, not the array's contents: entries added through the
  // environment's handle show up here too.
  ReadOnly(context, process, "moduleLoadList", env->module_load_list_array());

  v8::Local<v8::Object> versions = v8::Object::New(isolate);
  ReadOnly(context, versions, "http_parser", OneByte(isolate, "2.7.0"));
  ReadOnly(context, versions, "node", OneByte(isolate, kVersion));
  // The v8 and uv entries come from the linked libraries at run time, so they follow a library
  // update by themselves.
  ReadOnly(context, versions, "v8", OneByte(isolate, v8::V8::GetVersion()));
  ReadOnly(context, versions, "uv", OneByte(isolate, uv_version_string()));
  ReadOnly(context, process, "versions", versions);
  SE_LOGD("libuv version: %s\n", uv_version_string());

  v8::Local<v8::Object> reject_event = v8::Object::New(isolate);
  ReadOnly(context, reject_event, "unhandled", v8::Integer::New(isolate, 0));
  ReadOnly(context, reject_event, "handled", v8::Integer::New(isolate, 1));
  ReadOnly(context, process, "_promiseRejectEvent", reject_event, false);
  ReadOnly(context, process, "arch", OneByte(isolate, "x64"));
  ReadOnly(context, process, "platform", OneByte(isolate, "macOS"));
  v8::Local<v8::Object> release = v8::Object::New(isolate);
  ReadOnly(context, release, "name", OneByte(isolate, "node"));
  ReadOnly(context, process, "release", release);

  // Plain Set leaves both lists writable, unlike the properties defined through ReadOnly.
  process->Set(context, OneByte(isolate, "argv"), StringArray(context, argc, argv)).Check();
  process->Set(context, OneByte(isolate, "execArgv"), StringArray(context, exec_argc, exec_argv)).Check();
  // The null prototype keeps inherited names out: looking up "toString" finds nothing unless it
  // was added as an event.
  v8::Local<v8::Object> events = v8::Object::New(isolate, v8::Null(isolate), nullptr, nullptr, 0);
  process->Set(context, env->isolate_data()->events_string(), events).Check();
}

}  // namespace debugger
}  // namespace vantri
