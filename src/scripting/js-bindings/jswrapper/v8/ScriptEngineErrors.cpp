// Uncaught script errors, fatal V8 errors and out-of-memory reports of every engine.
#include <string>

#include "scripting/js-bindings/jswrapper/v8/Internal.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"
#include "scripting/js-bindings/jswrapper/v8/SeLog.h"

namespace se {

void ScriptEngine::onMessage(v8::Local<v8::Message> message, v8::Local<v8::Value> /*data*/) {
  ScriptEngine* engine = forCurrentThread();
  if (engine && engine->_initialized) engine->handleScriptMessage(message);
}

void ScriptEngine::handleScriptMessage(v8::Local<v8::Message> message) {
  v8::HandleScope scope(_isolate);
  ScriptValue msgVal, nameVal;
  internal::v8ToValue(_isolate, message->Get(), &msgVal);
  v8::ScriptOrigin origin = message->GetScriptOrigin();
  v8::Local<v8::Value> resourceName = origin.ResourceName();
  if (!resourceName.IsEmpty()) internal::v8ToValue(_isolate, resourceName, &nameVal);
  ScriptValue lineVal(origin.LineOffset());
  ScriptValue columnVal(origin.ColumnOffset());

  std::string location = nameVal.toStringForced() + ":" + lineVal.toStringForced() + ":" + columnVal.toStringForced();
  std::string messageText = msgVal.toStringForced();
  std::string logText = messageText + ", location: " + location;
  std::string stack = formatStackTrace(_isolate, message->GetStackTrace());
  if (!stack.empty()) {
    if (lineVal.toInt32() == 0) location = "(see stack)";
    logText += "\nSTACK:\n" + stack;
  }
  SE_LOGE("ERROR: %s\n", logText.c_str());
  if (_scriptErrorCb) _scriptErrorCb(location.c_str(), messageText.c_str(), stack.c_str());

  if (_inErrorHandler) {
    SE_LOGE("ERROR: __errorHandler has exception\n");
    return;
  }
  if (!_globalObj) return;
  _inErrorHandler = true;
  ScriptValue handler;
  if (_globalObj->getProperty("__errorHandler", &handler) && handler.isObject() && handler.toObject()->isCallable()) {
    ValueArray args;
    args.reserve(4);
    args.push_back(nameVal);
    args.push_back(lineVal);
    args.push_back(msgVal);
    args.emplace_back(stack);
    // V8 swallows what a message listener's callees throw; catch it and report it here, which
    // with the flag set logs it and the handler's own failure instead of calling it again.
    v8::TryCatch tryCatch(_isolate);
    handler.toObject()->call(args, _globalObj);
    if (tryCatch.HasCaught() && !tryCatch.HasTerminated() && !tryCatch.Message().IsEmpty()) {
      handleScriptMessage(tryCatch.Message());
    }
  }
  _inErrorHandler = false;
}

std::string ScriptEngine::formatStackTrace(v8::Isolate* isolate, v8::Local<v8::StackTrace> trace) {
  std::string out;
  if (trace.IsEmpty()) return out;
  int n = trace->GetFrameCount();
  for (int i = 0; i < n; ++i) {
    v8::Local<v8::StackFrame> frame = trace->GetFrame(isolate, static_cast<uint32_t>(i));
    v8::Local<v8::String> fn = frame->GetFunctionName();
    v8::Local<v8::String> script = frame->GetScriptName();
    std::string fnText = fn.IsEmpty() ? std::string() : internal::utf8Text(isolate, fn);
    std::string scriptText = script.IsEmpty() ? std::string() : internal::utf8Text(isolate, script);
    if (i > 0) out += "\n";
    out += "[" + std::to_string(i) + "]" + (fnText.empty() ? "anonymous" : fnText) + "@" +
           (scriptText.empty() ? "(no filename)" : scriptText) + ":" + std::to_string(frame->GetLineNumber());
  }
  return out;
}

void ScriptEngine::onFatalError(const char* location, const char* message) {
  std::string text = std::string("[FATAL ERROR] location: ") + (location ? location : "") +
                     ", message: " + (message ? message : "");
  SE_LOGE("%s\n", text.c_str());
  ScriptEngine* engine = forCurrentThread();
  if (engine && engine->_fatalErrorCb) engine->_fatalErrorCb(message ? message : "");
}

void ScriptEngine::onOutOfMemory(const char* location, bool isHeapOutOfMemory) {
  std::string detail = std::string("is heap out of memory, from heap: ") + (isHeapOutOfMemory ? "true" : "false");
  std::string text = std::string("[OOM ERROR] location: ") + (location ? location : "") + ", " + detail;
  SE_LOGE("%s\n", text.c_str());
  ScriptEngine* engine = forCurrentThread();
  if (engine && engine->_fatalErrorCb) engine->_fatalErrorCb(detail.c_str());
}

}  // namespace se
