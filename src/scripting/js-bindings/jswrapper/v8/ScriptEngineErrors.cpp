// Uncaught script errors, fatal V8 errors and out-of-memory reports of every engine.
#include <string>

#include "scripting/js-bindings/jswrapper/v8/Internal.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"
#include "scripting/js-bindings/jswrapper/v8/SeLog.h"

namespace se {

void ScriptEngine::onMessage(v8::Local<v8::Message> message, v8::Local<v8::Value> exception) {
  ScriptEngine* engine = forCurrentThread();
  if (!engine || !engine->_initialized) return;
  // An error caught and thrown again (by a core script that runs the game's callbacks, say)
  // is reported where it arose: its own stack, captured when it was made, when it has one.
  v8::HandleScope scope(engine->_isolate);
  if (!exception.IsEmpty() && exception->IsNativeError()) {
    v8::Local<v8::Message> made = v8::Exception::CreateMessage(engine->_isolate, exception);
    v8::Local<v8::StackTrace> stack = made.IsEmpty() ? v8::Local<v8::StackTrace>() : made->GetStackTrace();
    if (!stack.IsEmpty() && stack->GetFrameCount() > 0) message = made;
  }
  engine->handleScriptMessage(message);
}

void ScriptEngine::handleScriptMessage(v8::Local<v8::Message> message, const char* prefix) {
  v8::HandleScope scope(_isolate);
  v8::Local<v8::Context> ctx = getContext();
  ScriptValue msgVal, nameVal;
  internal::v8ToValue(_isolate, message->Get(), &msgVal);
  v8::Local<v8::Value> resourceName = message->GetScriptResourceName();
  if (!resourceName.IsEmpty()) internal::v8ToValue(_isolate, resourceName, &nameVal);
  // Where the error arose (a syntax error included): the line from 1, the column from 1.
  int line = message->GetLineNumber(ctx).FromMaybe(0);
  int column = message->GetStartColumn(ctx).FromMaybe(-1) + 1;
  ScriptValue lineVal(static_cast<int32_t>(line));

  std::string messageText = msgVal.toStringForced();
  if (prefix != nullptr) {
    // "Uncaught Error: x" becomes "Uncaught (in promise) Error: x".
    constexpr char kUncaught[] = "Uncaught";
    size_t n = sizeof(kUncaught) - 1;
    messageText = messageText.compare(0, n, kUncaught) == 0 ? std::string(prefix) + messageText.substr(n)
                                                            : std::string(prefix) + " " + messageText;
    msgVal.setString(messageText);
  }
  std::string location = nameVal.toStringForced() + ":" + std::to_string(line) + ":" + std::to_string(column);
  std::string logText = messageText + ", location: " + location;
  std::string stack = formatStackTrace(_isolate, message->GetStackTrace());
  if (!stack.empty()) logText += "\nSTACK:\n" + stack;
  _lastErrorReport = location + ": " + messageText;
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

void ScriptEngine::onPromiseReject(v8::PromiseRejectMessage message) {
  v8::Local<v8::Promise> promise = message.GetPromise();
  v8::Isolate* isolate = promise->GetIsolate();
  ScriptEngine* engine = internal::engineOf(isolate);
  if (engine == nullptr || !engine->_initialized) return;
  std::vector<PendingRejection>& pending = engine->_pendingRejections;
  switch (message.GetEvent()) {
    case v8::kPromiseRejectWithNoHandler: {
      v8::Local<v8::Value> value = message.GetValue();
      if (value.IsEmpty()) value = v8::Undefined(isolate);
      pending.push_back({v8::Global<v8::Promise>(isolate, promise), v8::Global<v8::Value>(isolate, value)});
      engine->watchCallCompletion(true);
      break;
    }
    case v8::kPromiseHandlerAddedAfterReject:
      for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->promise.Get(isolate) == promise) {
          pending.erase(it);
          break;
        }
      }
      break;
    default:
      break;
  }
}

void ScriptEngine::onCallCompleted(v8::Isolate* isolate) {
  ScriptEngine* engine = internal::engineOf(isolate);
  if (engine != nullptr) engine->reportRejections();
}

void ScriptEngine::watchCallCompletion(bool on) {
  if (on == _watchingCallCompletion || _isolate == nullptr) return;
  // V8 copies its list of these callbacks before it calls them: removing this one from inside
  // it is safe.
  if (on) {
    _isolate->AddCallCompletedCallback(onCallCompleted);
  } else {
    _isolate->RemoveCallCompletedCallback(onCallCompleted);
  }
  _watchingCallCompletion = on;
}

void ScriptEngine::reportRejections() {
  if (!_initialized) return;
  if (_pendingRejections.empty()) {
    watchCallCompletion(false);
    return;
  }
  std::vector<PendingRejection> pending = std::move(_pendingRejections);
  _pendingRejections.clear();
  watchCallCompletion(false);
  if (_isolate->IsExecutionTerminating()) return;
  v8::HandleScope scope(_isolate);
  for (PendingRejection& r : pending) {
    v8::Local<v8::Value> value = r.value.Get(_isolate);
    v8::Local<v8::Message> message = v8::Exception::CreateMessage(_isolate, value);
    if (!message.IsEmpty()) handleScriptMessage(message, "Uncaught (in promise)");
  }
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

namespace se {

size_t ScriptEngine::onNearHeapLimit(void* data, size_t currentLimit, size_t /*initialLimit*/) {
  auto* engine = static_cast<ScriptEngine*>(data);
  // Room for the collection under way and for the script to unwind: a quarter more, at least
  // 16 MiB, a few times over. Past that the engine's own out-of-memory handling takes over.
  constexpr size_t kMinRoom = 16u << 20;
  constexpr int kMaxRaises = 4;
  if (engine->_heapLimitRaises >= kMaxRaises) return currentLimit;
  ++engine->_heapLimitRaises;
  if (!engine->_heapExhausted) {
    engine->_heapExhausted = true;
    engine->_isolate->TerminateExecution();
    std::string detail = "is heap out of memory, from heap: true";
    SE_LOGE("[OOM ERROR] location: script heap limit of %zu MiB, %s\n", currentLimit >> 20, detail.c_str());
    if (engine->_fatalErrorCb) engine->_fatalErrorCb(detail.c_str());
  } else {
    engine->_isolate->TerminateExecution();
  }
  size_t room = currentLimit / 4 > kMinRoom ? currentLimit / 4 : kMinRoom;
  return currentLimit + room;
}

}  // namespace se
