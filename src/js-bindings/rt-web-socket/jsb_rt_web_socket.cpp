/*
 * Binds the native connection to a script class: the constructor checks its arguments, creates a
 * connection and attaches it to the script object, and the other bound functions work on that
 * native pointer. Events travel the other way, through callbacks that look the connection up by id
 * in the context's map, find the script object and call its handler. The map holds raw pointers,
 * so whichever path deletes a connection (close event, finaliser or engine clean-up) also removes
 * its entry. Registration must come first, because the constructor depends on the context and the
 * message names made there.
 */
#include "js-bindings/rt-web-socket/jsb_rt_web_socket.h"

#include <v8.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "filesystem/FileSystemManager.h"
#include "filesystem/fsm_virtual_path.h"
#include "network/HttpHeaderSyntax.h"
#include "network/WebSocket.h"
#include "network/WebSocketEventHandler.h"
#include "network/WebSocketRefused.h"
#include "runtime/bundle/AssetsBundleDirectory.h"
#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageIds.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/rt_log.h"
#include "scripting/utils/string_affix.h"
#include "scripting/utils/string_printable.h"

// `got` is normally a size_t, so it is cast to match the %d in the format.
#define WS_LEAST(fn, need, got)                                                                                    \
  SE_REPORT_ERROR("Failed to execute 'WebSocket.%s': Least %d arguments required, but only %d present.", fn, need, \
                  static_cast<int>(got))
#define WS_NOT_TYPE(fn, value, type) \
  SE_REPORT_ERROR("Failed to execute 'WebSocket.%s': Value '%s' is not of type '%s'.", fn, value, type)
#define WS_INVALID(fn, value, arg) \
  SE_REPORT_ERROR("Failed to execute 'WebSocket.%s': Value '%s' is invalid of argument '%s'.", fn, value, arg)
#define WS_FAILED(fn, text) SE_REPORT_ERROR("Failed to execute 'WebSocket.%s': %s", fn, text)

namespace {

constexpr const char* kTag = "rt_jsb_web_socket";

// Null for an engine without a runtime, before registration and again after the post-clean-up
// hook, so callers must test the result.
_WebSocketContext* contextOf(se::ScriptEngine* engine) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  return rt != nullptr ? rt->webSocket : nullptr;
}

const GameEnv* environmentOf(se::ScriptEngine* engine) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  return rt != nullptr && rt->gameSystem() != nullptr ? &rt->gameSystem()->env() : nullptr;
}

// The script object the engine holds for a connection, retained until the end of the scope;
// empty when it holds none (collected, its finaliser still to run: nothing can listen).
class Target {
 public:
  Target(se::ScriptEngine* engine, WebSocket* ws) : _obj(engine->lookupNativeObject(ws)) {}
  ~Target() {
    if (_obj != nullptr) _obj->release();
  }
  // Not copyable: each copy would release the same single reference in its destructor.
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  se::Object* get() const { return _obj; }
  se::Object* operator->() const { return _obj; }
  explicit operator bool() const { return _obj != nullptr; }

 private:
  se::Object* _obj;
};

// Inside a handle scope: body(ws, target, fn) with the connection, its script object and the
// object's event function `name` (null when it has none); nothing when the connection or its
// object is gone.
template <typename Body>
void withTarget(se::ScriptEngine* engine, _WebSocketContext* ctx, int64_t id, const char* name, Body&& body) {
  // The callbacks carry an id and not a pointer, so an event that arrives after the connection was
  // deleted finds nothing here and is dropped.
  WebSocket* ws = ctx->find(id);
  if (ws == nullptr) return;
  v8::HandleScope scope(engine->getIsolate());
  Target target(engine, ws);
  if (!target) return;
  se::ScriptValue fn;
  // A handler that is not callable, such as `ws.onopen = 5`, counts as no handler. `fn` stays in
  // scope until the body returns, which keeps the raw function pointer usable there.
  bool callable = target->getProperty(name, &fn) && fn.isObject() && fn.toObject()->isCallable();
  // The body runs even without a handler, because onOpen must still set the protocol and onClose
  // must still undo the rooting.
  body(ws, target.get(), callable ? fn.toObject() : nullptr);
}

// A new event object {type, target} (count 1, owned by the caller).
se::Object* newEvent(const char* type, se::Object* target) {
  se::Object* event = se::Object::newPlainObject();
  if (type != nullptr) event->setProperty("type", se::ScriptValue(type));
  if (target != nullptr) event->setProperty("target", se::ScriptValue(target));
  return event;
}

// Calls fn with the event (whose creation reference it takes), the object as this.
void callWith(se::Object* fn, se::Object* event, se::Object* self) {
  // The argument array refers to the event for the length of the call, so the creation reference
  // can be given up before the call and needs no clean-up after it.
  se::ValueArray args{se::ScriptValue(event)};
  event->release();
  fn->call(args, self);
}

void onOpen(se::ScriptEngine* engine, _WebSocketContext* ctx, int64_t id, WebSocket::Headers& headers) {
  withTarget(engine, ctx, id, "onopen", [&](WebSocket* ws, se::Object* target, se::Object* fn) {
    // Set ahead of the handler test, so the negotiated protocol replaces the empty string from
    // attach() even when the script has no onopen.
    target->setProperty("protocol", se::ScriptValue(ws->getProtocol()));
    if (fn == nullptr) return;
    se::Object* event = newEvent("open", target);
    se::Object* header = se::Object::newPlainObject();
    for (const auto& h : headers) header->setProperty(h.first.c_str(), se::ScriptValue(h.second));
    event->setProperty("header", se::ScriptValue(header));
    header->release();
    callWith(fn, event, target);
    // Reached only after a handler was called; with no onopen function the early return leaves the
    // root count as it was.
    target->unroot();
  });
}

// The names the message event reads and writes, made once per engine (messages come often).
struct MessageNames {
  v8::Global<v8::String> onmessage;
  v8::Global<v8::String> data;
};

// The bytes of a binary message as an ArrayBuffer: over the message's own block when it has one
// (taken over, not copied), else a copy of its data.
v8::Local<v8::ArrayBuffer> messageBuffer(v8::Isolate* isolate, Message& msg) {
  auto* payload = dynamic_cast<WebSocketBinaryMessage*>(msg.obj.get());
  // A message without a block of its own takes the copying path. Empty data then gives an
  // ArrayBuffer of length 0, and memcpy is skipped.
  if (payload == nullptr || payload->bytes.empty()) {
    v8::Local<v8::ArrayBuffer> buffer = v8::ArrayBuffer::New(isolate, msg.data.size());
    if (!msg.data.empty()) memcpy(buffer->Data(), msg.data.data(), msg.data.size());
    return buffer;
  }
  // The size is read before release() gives the block away. From then on the backing store owns
  // the block and frees it with std::free, so the payload's memory must come from malloc or a
  // relative of it.
  size_t size = payload->bytes.size();
  char* block = payload->bytes.release();
  return v8::ArrayBuffer::New(
      isolate, v8::ArrayBuffer::NewBackingStore(block, size, [](void* data, size_t, void*) { std::free(data); }, nullptr));
}

// The message event {data}, made and called in the engine itself: the handler read by its
// internalized name, the event a plain object without a wrapper.
void onMessage(se::ScriptEngine* engine, _WebSocketContext* ctx, const MessageNames* names, int64_t id,
               Message& msg) {
  WebSocket* ws = ctx->find(id);
  // With the script heap exhausted the message is dropped before anything is allocated for it.
  if (ws == nullptr || engine->isHeapExhausted()) return;
  v8::Isolate* isolate = engine->getIsolate();
  v8::HandleScope scope(isolate);
  Target target(engine, ws);
  if (!target || target->isReleased()) return;
  v8::Local<v8::Context> context = engine->getContext();
  v8::Local<v8::Object> self = target->getV8Object();
  v8::Local<v8::Value> fn;
  // The handler is read afresh for each message, so one that the script replaces takes effect with
  // the next message. Without a function here, a binary payload is never turned into an
  // ArrayBuffer.
  if (!self->Get(context, names->onmessage.Get(isolate)).ToLocal(&fn) || !fn->IsFunction()) return;
  v8::Local<v8::Object> event = v8::Object::New(isolate);
  // Stays empty when the text is too long for a script string or the type is unknown. The handler
  // is still called then, with an event that has no `data` property.
  v8::Local<v8::Value> data;
  if (msg.arg1 == _WebSocketEventHandler::kText) {
    v8::Local<v8::String> text;
    if (se::internal::newString(isolate, msg.str).ToLocal(&text)) {
      data = text;
    } else {
      rt_log(RT_LOG_ERROR, kTag, "text message of %zu bytes is longer than a script string may be", msg.str.size());
    }
  } else if (msg.arg1 == _WebSocketEventHandler::kBinary) {
    data = messageBuffer(isolate, msg);
  } else {
    rt_log(RT_LOG_ERROR, kTag, "Invalid message type %d.", static_cast<int>(msg.arg1));
  }
  if (!data.IsEmpty() && event->Set(context, names->data.Get(isolate), data).IsNothing()) return;
  v8::Local<v8::Value> argv[1] = {event};
  v8::Local<v8::Value> result;
  // The handler's return value is ignored; an empty result means that it threw, and only then does
  // the code below run.
  if (fn.As<v8::Function>()->Call(context, self, 1, argv).ToLocal(&result)) return;
  // As se::Object::call reports a throw (the exception itself, uncaught, by the engine).
  se::ScriptValue callee;
  se::internal::v8ToValue(isolate, fn, &callee);
  SE_LOGE("[ERROR] (%s, 637): Invoking function (%p) failed!\n", "Object.cpp",
          static_cast<void*>(callee.isObject() ? callee.toObject() : nullptr));
  engine->discardPendingException();
}

// An error does not end the connection's life here: it stays in the map until its close event or
// the finaliser.
void onError(se::ScriptEngine* engine, _WebSocketContext* ctx, int64_t id, WebSocket::ErrorCode code) {
  withTarget(engine, ctx, id, "onerror", [&](WebSocket*, se::Object* target, se::Object* fn) {
    if (fn == nullptr) return;
    se::Object* event = newEvent("error", target);
    event->setProperty("errorMessage", se::ScriptValue(WebSocket::errorText(code)));
    callWith(fn, event, target);
    target->unroot();
  });
}

// The close event, then the object lets go of its connection, which is deleted.
void onClose(se::ScriptEngine* engine, _WebSocketContext* ctx, int64_t id, WebSocket::CloseCode code) {
  withTarget(engine, ctx, id, "onclose", [&](WebSocket* ws, se::Object* target, se::Object* fn) {
    if (fn != nullptr) {
      se::Object* event = newEvent("close", target);
      event->setProperty("code", se::ScriptValue(code));
      event->setProperty("reason", se::ScriptValue(ws->closeReason));
      callWith(fn, event, target);
    }
    while (target->isRooted()) target->unroot();
  });
  // Looked up again because the onclose handler may have run script in between. This part also
  // runs when the script object was already gone, so the connection is deleted in that case too.
  WebSocket* ws = ctx->find(id);
  if (ws == nullptr) return;
  // Detached before the delete, so that the script object is not left with a pointer to freed
  // memory.
  engine->detachNativeObject(ws);
  ctx->sockets.erase(id);
  // Deleting the connection also destroys the callback stored in it, through which this call came.
  // The engine, context and id are by-value parameters here, and nothing captured is read after
  // this point.
  delete ws;
}

// The names of this thread's engine: made by its registration, gone with its clean-up.
thread_local MessageNames* t_messageNames = nullptr;

void connect(se::ScriptEngine* engine, _WebSocketContext* ctx, WebSocket* ws) {
  int64_t id = ws->getId();
  // Read once and captured by the message callback, so registration must have run on this thread
  // before any connection is made.
  const MessageNames* names = t_messageNames;
  ws->onOpen = [engine, ctx, id](WebSocket::Headers& headers) { onOpen(engine, ctx, id, headers); };
  ws->onMessage = [engine, ctx, names, id](Message& msg) { onMessage(engine, ctx, names, id, msg); };
  ws->onClose = [engine, ctx, id](WebSocket::CloseCode code) { onClose(engine, ctx, id, code); };
  ws->onError = [engine, ctx, id](WebSocket::ErrorCode code) { onError(engine, ctx, id, code); };
}

// "tcpNoDelay" and "perMessageDeflate": false when absent.
bool optionFlag(se::Object* options, const char* name) {
  se::ScriptValue v;
  if (!options->getProperty(name, &v)) return false;
  if (v.isBoolean()) return v.toBoolean();
  if (v.isNumber()) return v.toInt32() != 0;
  // Any non-empty string counts as true, even "false" or "0"; only "" is false.
  if (v.isString()) return !v.toString().empty();
  return v.isObject();
}

// No CR, LF or NUL: a header stays one header line.
bool headerTextValid(const std::string& text) {
  return httpHeaderValueValid(text);
}

// The certificate file a script names, as the native path of a file the game may read; false
// when the mapping is refused or names no file of a directory bundle.
bool resolveCaFile(se::ScriptEngine* engine, const std::string& text, std::string* path) {
  // `*path` is written only on success, so a caller's default survives a refusal.
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  FileSystemManager* fsm = rt != nullptr ? rt->fsm : nullptr;
  if (fsm == nullptr) return false;
  int error = 0;
  Path mapped = _get_read_path(text, *fsm, &error);
  if (error != 0 || mapped.empty()) return false;
  AssetsBundleList::Entry* entry = fsm->find(mapped);
  if (entry == nullptr || entry->stat.kind != AssetsStat::KIND_FILE) return false;
  // The host reads the file itself: only a directory bundle's entries are files on disk.
  if (dynamic_cast<AssetsBundleDirectory*>(entry->bundle) == nullptr) return false;
  *path = (entry->bundle->rootWithSubRoot() / entry->pathInBundle).str();
  return true;
}

// Gives the object a connection, its url and its protocol, and connects its callbacks.
void attach(se::ScriptEngine* engine, _WebSocketContext* ctx, se::Object* obj, WebSocket* ws, const se::ValueArray& args) {
  // The event callbacks later find the script object from the connection pointer, so the two are
  // tied together before the callbacks are set.
  obj->setPrivateData(ws);
  ctx->sockets[ws->getId()] = ws;
  connect(engine, ctx, ws);
  // Undefined when the constructor was called without arguments, a case that still reaches this
  // point through refuse().
  se::ScriptValue url = args.empty() ? se::ScriptValue() : args[0];
  obj->setProperty("url", url);
  obj->setProperty("URL", url);
  obj->setProperty("protocol", se::ScriptValue(""));
}

// A URL no connection can be made to fails as a connection the host could not make: the error
// event, then the close event with 1006, on a later loop turn (the script sets its handlers
// after the constructor).
void refuse(se::ScriptEngine* engine, _WebSocketContext* ctx, se::Object* obj, const se::ValueArray& args) {
  // Takes its id from the same counter as real connections, so the two kinds cannot collide as
  // keys of the map.
  WebSocket* ws = WebSocketRefused::create(ctx->nextId++, obj, ctx->handler);
  if (ws == nullptr) {
    WS_FAILED("construct", "Out of memory.");
    return;
  }
  attach(engine, ctx, obj, ws, args);
}

bool _jsb_web_socket_constructor(se::State& s) {
  se::Object* obj = s.thisObject();
  se::ScriptEngine* engine = s.engine();
  _WebSocketContext* ctx = contextOf(engine);
  const GameEnv* env = environmentOf(engine);
  // Without a context the object is left without a connection, and its methods then return early
  // at their null tests.
  if (obj == nullptr || ctx == nullptr) return true;
  const auto& args = s.args();
  if (args.empty()) {
    WS_LEAST("construct", 1, args.size());
    refuse(engine, ctx, obj, args);
    return true;
  }
  if (!args[0].isString()) {
    WS_NOT_TYPE("construct", "url", "string");
    refuse(engine, ctx, obj, args);
    return true;
  }
  const std::string& url = args[0].toString();
  bool secure = url.size() >= 7 && string_starts_with_ignore_case(url, "wss://");
  bool valid = url.size() >= 6 && (secure || string_starts_with_ignore_case(url, "ws://"));
  if (!valid) {
    WS_INVALID("construct", string_printable(url).c_str(), "url");
    refuse(engine, ctx, obj, args);
    return true;
  }
  // The default certificate applies to wss only. A file named in the third argument replaces it
  // below, whatever the scheme.
  std::string caFilePath = secure && env != nullptr ? env->certPathDefault : std::string();

  std::vector<std::string> protocols;
  // Only the presence of a second argument counts: if it is neither a string nor an array, the
  // connection gets a pointer to an empty list and not null.
  bool withProtocols = args.size() >= 2;
  if (withProtocols && args[1].isString()) {
    protocols.push_back(args[1].toString());
  } else if (withProtocols && args[1].isObject() && args[1].toObject()->isArray()) {
    se::Object* list = args[1].toObject();
    uint32_t n = 0;
    if (!list->getArrayLength(&n)) {
      SE_REPORT_ERROR("getArrayLength failed!");
      return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
      se::ScriptValue item;
      // An element that cannot be read is skipped, whereas one that is read but is not a string
      // fails the whole call.
      if (!list->getArrayElement(i, &item)) continue;
      if (!item.isString()) {
        SE_REPORT_ERROR("Error processing protocol object");
        return false;
      }
      protocols.push_back(item.toString());
    }
  }

  if (args.size() >= 3 && !args[2].isUndefined() && !args[2].isNull()) {
    if (!args[2].isString()) {
      SE_REPORT_ERROR("Error processing caFilePath");
      return false;
    }
    const std::string& text = args[2].toString();
    // The texts "undefined" and "null" are taken as no path given, like an empty string, and leave
    // the default in place.
    if (!text.empty() && text != "undefined" && text != "null" && !resolveCaFile(engine, text, &caFilePath)) {
      SE_REPORT_ERROR("Error processing caFilePath");
      return false;
    }
  }

  WebSocket::RequestHeaders headers;
  bool tcpNoDelay = false;
  bool perMessageDeflate = false;
  // -1 means "not given" throughout. With no options object the context's default applies. With
  // options but no timeout, the environment's value comes first and the context's default only if
  // that is -1: for an environment value of 60000 and a default of 5000, passing {} gives 60000
  // and passing nothing gives 5000.
  int64_t timeout = -1;
  if (args.size() >= 4 && !args[3].isUndefined() && !args[3].isNull()) {
    if (!args[3].isObject()) {
      WS_NOT_TYPE("construct", "extensions", "Object");
      return true;
    }
    se::Object* options = args[3].toObject();
    se::ScriptValue header;
    if (options->getProperty("header", &header) && header.isObject()) {
      se::Object* fields = header.toObject();
      std::vector<std::string> keys;
      if (!fields->getOwnKeys(keys)) {
        WS_FAILED("construct", "extensions.header is invalid");
        return true;
      }
      for (const std::string& key : keys) {
        se::ScriptValue value;
        // One bad name or value abandons the construction, with no connection made; the entry is
        // not merely left out.
        bool ok = headerTextValid(key) && fields->getProperty(key.c_str(), &value) && value.isString() &&
                  headerTextValid(value.toString());
        if (!ok) {
          WS_NOT_TYPE("construct", "extension.header key or value", "string");
          return true;
        }
        // A Referer from the script is left out without an error, but only after the check above,
        // so an invalid one still stops the construction.
        if (httpHeaderNameEquals(key, "Referer")) continue;
        headers[key] = value.toString();
      }
    }
    tcpNoDelay = optionFlag(options, "tcpNoDelay");
    perMessageDeflate = optionFlag(options, "perMessageDeflate");
    se::ScriptValue given;
    if (options->getProperty("timeout", &given) && given.isNumber() && given.toNumber() != -1) {
      timeout = given.toLong();
    } else {
      timeout = env != nullptr ? env->webSocketTimeout : -1;
    }
  }
  if (timeout == -1) timeout = ctx->defaultTimeout;

  int64_t id = ctx->nextId++;
  WebSocket* ws = WebSocket::create(id, obj, ctx->handler, url, withProtocols ? &protocols : nullptr, caFilePath,
                                    headers, tcpNoDelay, perMessageDeflate, timeout);
  if (ws == nullptr) {
    WS_FAILED("construct", "Out of memory.");
    return true;
  }
  attach(engine, ctx, obj, ws, args);
  return true;
}
SE_BIND_CTOR(_jsb_web_socket_constructor)

bool _jsb_web_socket_finalize(se::State& s) {
  // Null when the close event has already detached and deleted the connection, so nothing is freed
  // twice.
  auto* ws = s.nativeThisAs<WebSocket>();
  if (ws == nullptr) return true;
  if (ws->getReadyState() != WebSocket::CLOSED) {
    // The callbacks go before close(), so that closing cannot raise events for an object that is
    // being collected.
    ws->clearCallbacks();
    ws->close();
  }
  // Erased before the delete, because the suspend handler and the clean-up hooks walk this map and
  // use its pointers.
  if (_WebSocketContext* ctx = contextOf(s.engine())) ctx->sockets.erase(ws->getId());
  delete ws;
  return true;
}
SE_BIND_FINALIZE_FUNC(_jsb_web_socket_finalize)

bool _jsb_web_socket_send(se::State& s) {
  const auto& args = s.args();
  if (args.empty()) {
    WS_LEAST("send", 1, args.size());
    return false;
  }
  auto* ws = s.nativeThisAs<WebSocket>();
  if (ws == nullptr) return true;
  const se::ScriptValue& data = args[0];
  // Anything but an object is sent as text, so the number 42 goes out as "42". An object that is
  // neither an ArrayBuffer nor a typed array is ignored without an error.
  if (!data.isObject()) {
    ws->send(data.toStringForced());
    return true;
  }
  se::Object* body = data.toObject();
  uint8_t* bytes = nullptr;
  size_t length = 0;
  if (body->isArrayBuffer()) {
    body->arrayBufferData(&bytes, &length);
  } else if (body->isTypedArray()) {
    body->typedArrayData(&bytes, &length);
  } else {
    return true;
  }
  // The native send takes a 32-bit length: 4294967296 bytes would become 0 in the cast below, so
  // such a message is refused and logged.
  if (length > UINT32_MAX) {
    rt_log(RT_LOG_ERROR, kTag, "binary message of %zu bytes is too large: not sent", length);
    return true;
  }
  ws->send(bytes, static_cast<uint32_t>(bytes != nullptr ? length : 0));
  return true;
}

// The common case, a text, read straight from the engine (no argument is converted first).
bool _jsb_web_socket_send_fast(const v8::FunctionCallbackInfo<v8::Value>& info, void* nativeThis) {
  // Returning false leaves the call to the general function, which deals with a missing argument
  // and with binary data.
  if (info.Length() < 1 || !info[0]->IsString()) return false;
  if (auto* ws = static_cast<WebSocket*>(nativeThis)) {
    ws->send(se::internal::utf8Text(info.GetIsolate(), info[0].As<v8::String>()));
  }
  return true;
}
SE_BIND_FUNC_FAST(_jsb_web_socket_send, _jsb_web_socket_send_fast)

bool _jsb_web_socket_close(se::State& s) {
  auto* ws = s.nativeThisAs<WebSocket>();
  if (ws == nullptr) return true;
  const auto& args = s.args();
  if (args.empty()) {
    ws->close();
    return true;
  }
  // An undefined or null code keeps this value, and the reason in the second argument is still
  // used.
  int32_t code = WebSocket::kNormalClosure;
  const se::ScriptValue& given = args[0];
  if (given.isNumber()) {
    code = given.toInt32();
  } else if (given.isString()) {
    // atoi reads leading digits only: "3001x" gives 3001, while "abc" gives 0, which the range
    // test below rejects.
    code = std::atoi(given.toString().c_str());
  } else if (!given.isUndefined() && !given.isNull()) {
    WS_NOT_TYPE("close", "code", "number");
    return false;
  }
  // 1000, 3000 and 4999 pass; 1001, 2999 and 5000 do not.
  if (code != WebSocket::kNormalClosure && (code < 3000 || code > 4999)) {
    WS_FAILED("close", "The code must be either 1000, or between 3000 and 4999");
    return false;
  }
  std::string reason = "no_reason";
  if (args.size() >= 2 && !args[1].isUndefined() && !args[1].isNull()) {
    if (!args[1].isString()) {
      WS_NOT_TYPE("close", "reason", "string");
      return false;
    }
    reason = args[1].toString();
  }
  ws->close(code, reason);
  return true;
}
SE_BIND_FUNC(_jsb_web_socket_close)

bool _jsb_web_socket_get_buffered_amount(se::State& s) {
  auto* ws = s.nativeThisAs<WebSocket>();
  if (ws == nullptr) return true;
  int64_t n = ws->getBufferedAmount();
  // Clamped to the unsigned 32-bit range: -1 is reported as 0 and 5000000000 as 4294967295.
  s.returnValue().setUint32(n <= 0 ? 0 : n >= static_cast<int64_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(n));
  return true;
}
SE_BIND_PROP_GET(_jsb_web_socket_get_buffered_amount)

bool _jsb_web_socket_get_extensions(se::State& s) {
  if (auto* ws = s.nativeThisAs<WebSocket>()) s.returnValue().setString(ws->getExtensions());
  return true;
}
SE_BIND_PROP_GET(_jsb_web_socket_get_extensions)

bool _jsb_web_socket_get_ready_state(se::State& s) {
  if (auto* ws = s.nativeThisAs<WebSocket>()) s.returnValue().setInt32(ws->getReadyState());
  return true;
}
SE_BIND_PROP_GET(_jsb_web_socket_get_ready_state)

bool _jsb_web_socket_root(se::State& s) {
  if (se::Object* obj = s.thisObject()) obj->root();
  return true;
}
SE_BIND_FUNC(_jsb_web_socket_root)

bool _jsb_web_socket_unroot(se::State& s) {
  if (se::Object* obj = s.thisObject()) obj->unroot();
  return true;
}
SE_BIND_FUNC(_jsb_web_socket_unroot)

// Every connection not yet closed, by id, in no particular order.
std::vector<int64_t> openConnections(_WebSocketContext* ctx) {
  // A snapshot of ids, so that callers can close connections while the map changes under them;
  // they look each id up again before using it.
  std::vector<int64_t> ids;
  for (const auto& entry : ctx->sockets) {
    if (entry.second->getReadyState() != WebSocket::CLOSED) ids.push_back(entry.first);
  }
  return ids;
}

bool onSuspend(_WebSocketContext* ctx, Message& msg) {
  if (msg.arg1 == 1) return true;  // resumed: the connections closed at the suspension are gone
  if (msg.arg1 != 0) {
    rt_log(RT_LOG_ERROR, kTag, "case %d not exist", static_cast<int>(msg.arg1));
    return true;
  }
  std::vector<int64_t> closed = openConnections(ctx);
  for (int64_t id : closed) {
    if (WebSocket* ws = ctx->find(id)) ws->close();
  }
  // A second pass, so every connection has been told to close before any script handler runs. A
  // handler may cause other connections to go, hence the new lookup.
  for (int64_t id : closed) {
    WebSocket* ws = ctx->find(id);
    if (ws == nullptr || !ws->onError) continue;
    // Called through a copy, since the handler runs script that may lead to the connection, and
    // the callback stored in it, being destroyed.
    auto callback = ws->onError;
    callback(WebSocket::INTERRUPTED);
  }
  return true;
}

}  // namespace

void jsb_rt_register_web_socket(se::ScriptEngine* engine, se::Object* networkTimeout, MessageDispatcher* dispatcher) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  if (engine == nullptr || rt == nullptr) return;
  se::ScriptClass* cls =
      se::ScriptClass::create(engine, "WebSocket", engine->globalObject(), nullptr, SE_FN(_jsb_web_socket_constructor));
  if (cls == nullptr) return;
  cls->setFinalizer(SE_FN(_jsb_web_socket_finalize));
  cls->defineFunction("close", SE_FN(_jsb_web_socket_close));
  cls->defineProperty("bufferedAmount", SE_FN(_jsb_web_socket_get_buffered_amount), nullptr);
  cls->defineProperty("extensions", SE_FN(_jsb_web_socket_get_extensions), nullptr);
  cls->defineProperty("readyState", SE_FN(_jsb_web_socket_get_ready_state), nullptr);
  cls->defineFunction("send", SE_FN(_jsb_web_socket_send));
  cls->defineFunction("_root", SE_FN(_jsb_web_socket_root));
  cls->defineFunction("_unroot", SE_FN(_jsb_web_socket_unroot));
  cls->install();
  engine->registerClass("WebSocket", cls);

  se::ScriptValue ctor;
  if (engine->globalObject()->getProperty("WebSocket", &ctor) && ctor.isObject()) {
    se::Object* fn = ctor.toObject();
    fn->setProperty("CONNECTING", se::ScriptValue(static_cast<int32_t>(WebSocket::CONNECTING)));
    fn->setProperty("OPEN", se::ScriptValue(static_cast<int32_t>(WebSocket::OPEN)));
    fn->setProperty("CLOSING", se::ScriptValue(static_cast<int32_t>(WebSocket::CLOSING)));
    fn->setProperty("CLOSED", se::ScriptValue(static_cast<int32_t>(WebSocket::CLOSED)));
  }

  // The game configuration's connectSocket wins over the environment's timeout, and -1 remains
  // when neither exists.
  int64_t defaultTimeout = rt->gameSystem() != nullptr ? rt->gameSystem()->env().webSocketTimeout : -1;
  se::ScriptValue connectSocket;
  if (networkTimeout != nullptr && networkTimeout->getProperty("connectSocket", &connectSocket) &&
      connectSocket.isNumber()) {
    defaultTimeout = connectSocket.toLong();
  }
  // Takes the looper of the calling thread, so registration has to happen on the thread that is to
  // receive the events.
  auto* ctx = new _WebSocketContext(MessageLooper::current(), defaultTimeout);
  rt->webSocket = ctx;
  auto* names = new MessageNames();
  {
    v8::Isolate* isolate = engine->getIsolate();
    v8::HandleScope scope(isolate);
    names->onmessage.Reset(isolate, v8::String::NewFromUtf8Literal(isolate, "onmessage", v8::NewStringType::kInternalized));
    names->data.Reset(isolate, v8::String::NewFromUtf8Literal(isolate, "data", v8::NewStringType::kInternalized));
  }
  delete t_messageNames;
  t_messageNames = names;
  if (dispatcher != nullptr) {
    // The handler captures the raw context pointer, so it must be removed before the context is
    // deleted; the post-clean-up hook does that first.
    dispatcher->setHandler(message_id::kSuspend, [ctx](Message& msg) { return onSuspend(ctx, msg); });
  }
  // Runs while the engine still exists. The ids come from a snapshot because close() may alter the
  // map.
  engine->addPreCleanupHook([ctx, names] {
    for (int64_t id : openConnections(ctx)) {
      if (WebSocket* ws = ctx->find(id)) ws->close();
    }
    names->onmessage.Reset();  // before the engine goes
    names->data.Reset();
  });
  engine->addPostCleanupHook([rt, ctx, dispatcher, names] {
    if (dispatcher != nullptr) dispatcher->setHandler(message_id::kSuspend, nullptr);
    // Cleared only if it is still this context, so that one installed later is left alone.
    if (rt->webSocket == ctx) rt->webSocket = nullptr;
    // Connections whose script objects were never finalised: silenced and let go.
    for (auto& entry : ctx->sockets) {
      entry.second->clearCallbacks();
      delete entry.second;
    }
    ctx->sockets.clear();
    delete ctx;
    // Registration deletes whatever this pointer holds, so it must not keep the address of names
    // that are about to be freed.
    if (t_messageNames == names) t_messageNames = nullptr;
    delete names;
  });
}
