/*
 * Gives script an XMLHttpRequest class whose methods check and convert their arguments and forward
 * them to a native request kept as the script object's private data. Events go the other way:
 * callbacks set in the constructor look up the matching event function on the script object when
 * the event comes, and call it. One context per registration, reached through the engine's
 * runtime, holds the event handler, the default time-out and the event names that these requests
 * share. The script object is rooted while its request is under way, so that it isn't collected
 * before its last event.
 */
#include "js-bindings/rt-xml-http-request/jsb_rt_xml_http_request.h"

#include <v8.h>

#include <memory>
#include <string>
#include <vector>

#include "network/HttpHeaderSyntax.h"
#include "network/XMLHttpRequest.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/string_printable.h"

// Callers read args by index right after this check, so it has to leave the function when too few
// were passed. The count is cast to int to match %d.
#define XHR_LEAST(fn, need, got)                                                                                   \
  SE_PRECONDITION2((got) >= (need), false,                                                                         \
                   "Failed to execute 'XMLHttpRequest.%s': Least %d arguments required, but only %d present.", fn, \
                   need, static_cast<int>(got))
#define XHR_TYPE(cond, fn, type) \
  SE_PRECONDITION2(cond, false, "Failed to execute 'XMLHttpRequest.%s': Value is not of type '%s'.", fn, type)
#define XHR_INVALID(cond, fn, text, arg)                                                                              \
  SE_PRECONDITION2(cond, false, "Failed to execute 'XMLHttpRequest.%s': Value '%s' is invalid of argument '%s'.", fn, \
                   text, arg)

// The handler is tied to the looper of the thread that runs this constructor, so the context has
// to be made on the script thread.
_XMLHttpRequestContext::_XMLHttpRequestContext(MessageDispatcher* dispatcher, HttpClient* client, GameSystem* gate,
                                               int64_t defaultTimeout)
    : dispatcher(dispatcher), handler(MessageLooper::current(), client, gate), defaultTimeout(defaultTimeout) {}

namespace {

// Gives null before registration and again after the post-clean-up hook has run; the constructor
// then fails before it makes a native request.
_XMLHttpRequestContext* contextOf(se::ScriptEngine* engine) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  return rt != nullptr ? rt->xmlHttpRequest : nullptr;
}

// Read afresh for each new request rather than stored, so a changed environment value reaches
// requests made later. The result is -1 without a runtime or a game system.
int64_t environmentTimeout(se::ScriptEngine* engine) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  return rt != nullptr && rt->gameSystem() != nullptr ? rt->gameSystem()->env().xmlHttpRequestTimeout : -1;
}

using Event = _XMLHttpRequestContext::Event;
// Indexed by Event, so the order here has to follow the enum: a name out of place would call the
// wrong script function.
constexpr const char* kEventNames[_XMLHttpRequestContext::kEventCount] = {
    "onreadystatechange", "onloadstart", "onprogress", "onerror", "onabort", "ontimeout", "onload", "onloadend"};

// The script object's event function `event` (read by its internalized name: no name is made
// and nothing else is looked up for it), or empty when it holds none.
v8::Local<v8::Function> eventFunction(_XMLHttpRequestContext* ctx, se::Object* obj, Event event) {
  se::ScriptEngine* engine = obj->getEngine();
  v8::Isolate* isolate = engine->getIsolate();
  v8::Local<v8::Value> fn;
  // The released check comes first because the read after it needs the V8 object. A property that
  // holds something other than a function, such as null, counts as no callback.
  if (obj->isReleased() ||
      !obj->getV8Object()->Get(engine->getContext(), ctx->eventNames[event].Get(isolate)).ToLocal(&fn) ||
      !fn->IsFunction()) {
    return v8::Local<v8::Function>();
  }
  return fn.As<v8::Function>();
}

// Calls the script object's event function `event` when it has one, with the object as this;
// `args` makes its arguments (only when there is a function to call). A throw is reported as
// se::Object::call reports it (the exception itself, uncaught, by the engine).
template <typename Args>
void fire(_XMLHttpRequestContext* ctx, se::Object* obj, Event event, Args&& args) {
  se::ScriptEngine* engine = obj->getEngine();
  if (engine->isHeapExhausted()) return;  // the game has ended with its heap
  v8::Isolate* isolate = engine->getIsolate();
  // Opened before the lookup, because the function handle that eventFunction returns lives in this
  // scope.
  v8::HandleScope scope(isolate);
  v8::Local<v8::Function> fn = eventFunction(ctx, obj, event);
  if (fn.IsEmpty()) return;
  std::vector<v8::Local<v8::Value>> argv;
  se::internal::valuesToV8Args(isolate, args(), &argv);
  v8::Local<v8::Value> result;
  // What the script function returns is ignored. An empty result means that it threw, and only
  // then do the lines below run.
  if (fn->Call(engine->getContext(), obj->getV8Object(), static_cast<int>(argv.size()), argv.data()).ToLocal(&result)) {
    return;
  }
  se::ScriptValue callee;
  se::internal::v8ToValue(isolate, fn, &callee);
  // The file name and number are fixed text and don't point to this code. The pointer printed is
  // null when the function has no wrapper object.
  SE_LOGE("[ERROR] (%s, 637): Invoking function (%p) failed!\n", "Object.cpp",
          static_cast<void*>(callee.isObject() ? callee.toObject() : nullptr));
  // Comes after the report and drops the exception, so that the throw ends with this event and the
  // native code that raised it carries on.
  engine->discardPendingException();
}

void fire(_XMLHttpRequestContext* ctx, se::Object* obj, Event event) {
  fire(ctx, obj, event, [] { return se::EmptyValueArray; });
}

// The callbacks hold ctx and obj as bare pointers. They rely on two things: the native request is
// deleted by obj's finaliser, and preCleanup clears the callbacks of the handler's requests before
// the context is deleted.
void connect(_XMLHttpRequestContext* ctx, XMLHttpRequest* xhr, se::Object* obj) {
  xhr->onReadyStateChange = [ctx, obj] { fire(ctx, obj, _XMLHttpRequestContext::kReadyStateChange); };
  xhr->onLoadStart = [ctx, obj] { fire(ctx, obj, _XMLHttpRequestContext::kLoadStart); };
  xhr->onProgress = [ctx, obj](uint64_t loaded, uint64_t total) {
    fire(ctx, obj, _XMLHttpRequestContext::kProgress, [loaded, total] {
      se::Object* event = se::Object::newPlainObject();
      // Script numbers are doubles, so byte counts are exact up to 2^53.
      event->setProperty("loaded", se::ScriptValue(static_cast<double>(loaded)));
      event->setProperty("total", se::ScriptValue(static_cast<double>(total)));
      se::ValueArray args{se::ScriptValue(event)};
      // The value in args holds the object from here on, so the reference that came with its
      // creation is given back.
      event->release();
      return args;
    });
  };
  xhr->onError = [ctx, obj] { fire(ctx, obj, _XMLHttpRequestContext::kError); };
  xhr->onAbort = [ctx, obj] { fire(ctx, obj, _XMLHttpRequestContext::kAbort); };
  xhr->onTimeout = [ctx, obj] { fire(ctx, obj, _XMLHttpRequestContext::kTimeout); };
  xhr->onLoad = [ctx, obj] { fire(ctx, obj, _XMLHttpRequestContext::kLoad); };
  xhr->onLoadEnd = [ctx, obj, xhr] {
    fire(ctx, obj, _XMLHttpRequestContext::kLoadEnd);
    // Checked after the script function has run, because that function may open the same object
    // again. The state is then no longer DONE and the root stays for the new request; otherwise
    // the object may now be collected. An object that was never sent has no root to drop.
    if (xhr->getReadyState() == XMLHttpRequest::DONE && obj->isRooted()) obj->unroot();
  };
}

bool _xhr_constructor(se::State& s) {
  _XMLHttpRequestContext* ctx = contextOf(s.engine());
  se::Object* obj = s.thisObject();
  if (ctx == nullptr || obj == nullptr) return false;
  // Owned by nobody until setPrivateData below ties it to the script object, whose finaliser
  // deletes it.
  auto* xhr = new XMLHttpRequest(&ctx->handler);
  xhr->setMaxTextSize(static_cast<size_t>(v8::String::kMaxLength));  // what a string may be made of
  // The registered default wins, and -1 there means asking the environment. With 10000 registered
  // the request gets 10000 ms; with -1 registered and 60000 in the environment it gets 60000.
  int64_t timeout = ctx->defaultTimeout != -1 ? ctx->defaultTimeout : environmentTimeout(s.engine());
  xhr->setTimeout(static_cast<uint32_t>(timeout));
  obj->setPrivateData(xhr);
  connect(ctx, xhr, obj);
  return true;
}
SE_BIND_CTOR(_xhr_constructor)

bool _xhr_finalize(se::State& s) {
  // For an object without a native request this deletes null, which does nothing.
  delete s.nativeThisAs<XMLHttpRequest>();
  return true;
}
SE_BIND_FINALIZE_FUNC(_xhr_finalize)

bool _xhr_open(se::State& s) {
  auto* xhr = s.nativeThisAs<XMLHttpRequest>();
  // A call on an object without a native request is ignored without an error, and script gets no
  // value back. The other methods and accessors do the same.
  if (xhr == nullptr) return true;
  const auto& args = s.args();
  XHR_LEAST("open", 2, args.size());
  // The arguments aren't checked for their type: the forced conversion makes text of them, and
  // only an empty method or URL is refused.
  std::string method = args[0].toStringForced();
  std::string url = args[1].toStringForced();
  XHR_TYPE(!method.empty() && !url.empty(), "open", "string");
  s.returnValue().setBoolean(xhr->open(method, url));
  return true;
}
SE_BIND_FUNC(_xhr_open)

bool _xhr_abort(se::State& s) {
  if (auto* xhr = s.nativeThisAs<XMLHttpRequest>()) xhr->abort();
  return true;
}
SE_BIND_FUNC(_xhr_abort)

bool _xhr_send(se::State& s) {
  auto* xhr = s.nativeThisAs<XMLHttpRequest>();
  if (xhr == nullptr) return true;
  const auto& args = s.args();
  const char* data = nullptr;
  size_t length = 0;
  // Declared outside the branch because data points into it until xhr->send has been called.
  std::string text;
  if (!args.empty() && args[0].isString()) {
    text = args[0].toString();
    data = text.data();
    length = text.size();
  } else if (!args.empty() && args[0].isObject()) {
    // An object has to be an ArrayBuffer or a typed array; others are refused. Values that are
    // neither string nor object, such as null, undefined or a number, skip both branches and send
    // no body.
    se::Object* body = args[0].toObject();
    uint8_t* bytes = nullptr;
    if (body->isArrayBuffer()) {
      body->arrayBufferData(&bytes, &length);
    } else if (body->isTypedArray()) {
      body->typedArrayData(&bytes, &length);
    } else {
      XHR_TYPE(false, "send", "TypedArray or ArrayBuffer");
    }
    data = reinterpret_cast<const char*>(bytes);
    // A buffer without memory gives a null pointer, so the length is set to match it.
    if (data == nullptr) length = 0;
  }
  se::Object* obj = s.thisObject();
  // Rooted before send, so that a load end raised during the send already finds the root to drop;
  // taken afterwards, it would stay for good. The isRooted test keeps it to one root, as load end
  // drops it once.
  if (obj != nullptr && !obj->isRooted()) obj->root();
  xhr->send(data, length);
  return true;
}
SE_BIND_FUNC(_xhr_send)

bool _xhr_setRequestHeader(se::State& s) {
  auto* xhr = s.nativeThisAs<XMLHttpRequest>();
  if (xhr == nullptr) return true;
  const auto& args = s.args();
  XHR_LEAST("setRequestHeader", 2, args.size());
  std::string name = args[0].toStringForced();
  XHR_TYPE(!name.empty(), "setRequestHeader", "string");
  std::string value = args[1].toStringForced();
  // A header is data: no other header line and no split request may come out of it.
  XHR_INVALID(httpHeaderNameValid(name), "setRequestHeader", string_printable(name).c_str(), "name");
  // The value, unlike the name, has no check for being empty here. A refused text may hold
  // unprintable characters, so the message shows its printable form.
  XHR_INVALID(httpHeaderValueValid(value), "setRequestHeader", string_printable(value).c_str(), "value");
  xhr->setRequestHeader(name, value);
  return true;
}
SE_BIND_FUNC(_xhr_setRequestHeader)

bool _xhr_getAllResponseHeaders(se::State& s) {
  if (auto* xhr = s.nativeThisAs<XMLHttpRequest>()) s.returnValue().setString(xhr->getAllResponseHeaders());
  return true;
}
SE_BIND_FUNC(_xhr_getAllResponseHeaders)

bool _xhr_getResponseHeader(se::State& s) {
  auto* xhr = s.nativeThisAs<XMLHttpRequest>();
  if (xhr == nullptr) return true;
  const auto& args = s.args();
  XHR_LEAST("getResponseHeader", 1, args.size());
  std::string name = args[0].toStringForced();
  XHR_TYPE(!name.empty(), "getResponseHeader", "string");
  s.returnValue().setString(xhr->getResponseHeader(name));
  return true;
}
SE_BIND_FUNC(_xhr_getResponseHeader)

bool _xhr_overrideMimeType(se::State& s) {
  auto* xhr = s.nativeThisAs<XMLHttpRequest>();
  if (xhr == nullptr) return true;
  const auto& args = s.args();
  XHR_LEAST("overrideMimeType", 1, args.size());
  // Here only a real string will do; there is no forced conversion as in open.
  XHR_TYPE(args[0].isString(), "overrideMimeType", "string");
  xhr->overrideMimeType(args[0].toString());
  return true;
}
SE_BIND_FUNC(_xhr_overrideMimeType)

bool _xhr_getMimeType(se::State& s) {
  if (auto* xhr = s.nativeThisAs<XMLHttpRequest>()) s.returnValue().setString(xhr->getMimeType());
  return true;
}
SE_BIND_PROP_GET(_xhr_getMimeType)

bool _xhr_getReadyState(se::State& s) {
  if (auto* xhr = s.nativeThisAs<XMLHttpRequest>()) s.returnValue().setUint8(xhr->getReadyState());
  return true;
}
SE_BIND_PROP_GET(_xhr_getReadyState)

bool _xhr_getStatus(se::State& s) {
  if (auto* xhr = s.nativeThisAs<XMLHttpRequest>()) s.returnValue().setUint16(xhr->getStatus());
  return true;
}
SE_BIND_PROP_GET(_xhr_getStatus)

bool _xhr_getStatusText(se::State& s) {
  if (auto* xhr = s.nativeThisAs<XMLHttpRequest>()) s.returnValue().setString(xhr->getStatusText());
  return true;
}
SE_BIND_PROP_GET(_xhr_getStatusText)

bool _xhr_getResponseText(se::State& s) {
  if (auto* xhr = s.nativeThisAs<XMLHttpRequest>()) s.returnValue().setString(xhr->getResponseText());
  return true;
}
SE_BIND_PROP_GET(_xhr_getResponseText)

bool _xhr_getResponseXML(se::State& s) {
  // No XML is parsed: the property is null whatever the response holds.
  if (s.nativeThisAs<XMLHttpRequest>() != nullptr) s.returnValue().setNull();
  return true;
}
SE_BIND_PROP_GET(_xhr_getResponseXML)

// The body as a new ArrayBuffer: the first of them is made over the body itself (no copy), each
// later one holds a copy of that memory (so of what the script wrote into the first one).
se::Object* responseBuffer(XMLHttpRequest* xhr) {
  const HttpBody& body = xhr->getResponseData();
  // An empty body isn't handed over, as it has no bytes worth sharing.
  std::shared_ptr<HttpBody> held = body.empty() ? nullptr : xhr->handOverResponseData();
  // Reached for an empty body, or when the memory has already gone to an earlier buffer. The
  // reference body still reads that memory, and the new buffer gets a copy.
  if (held == nullptr) return se::Object::newArrayBuffer(body.data(), body.size());
  // The shared pointer sits on the heap so that it can travel as the plain hint pointer. The
  // deleter drops just this one share, so the buffer and the request can go in either order and
  // the bytes stay until the last holder is gone.
  auto* keep = new std::shared_ptr<HttpBody>(std::move(held));
  return se::Object::newArrayBufferOver(
      (*keep)->data(), (*keep)->size(),
      [](void*, size_t, void* hint) { delete static_cast<std::shared_ptr<HttpBody>*>(hint); }, keep);
}

bool _xhr_getResponse(se::State& s) {
  auto* xhr = s.nativeThisAs<XMLHttpRequest>();
  if (xhr == nullptr) return true;
  // Before DONE the result is null for every response type; responseText has no such check here.
  if (xhr->getReadyState() != XMLHttpRequest::DONE) {
    s.returnValue().setNull();
    return true;
  }
  switch (xhr->getResponseType()) {
    case XMLHttpRequest::JSON: {
      // A null result, as for text that isn't valid JSON, becomes a script null instead of an
      // error.
      se::Object* parsed = se::Object::newFromJson(xhr->getResponseText());
      if (parsed == nullptr) {
        s.returnValue().setNull();
      } else {
        s.returnValue().setObject(parsed);
        // The return value keeps the object, so the reference from its creation is given back.
        parsed->release();
      }
      return true;
    }
    case XMLHttpRequest::ARRAY_BUFFER: {
      se::Object* buffer = responseBuffer(xhr);
      s.returnValue().setObject(buffer);
      if (buffer != nullptr) buffer->release();
      return true;
    }
    case XMLHttpRequest::TEXT:
      s.returnValue().setString(xhr->getResponseText());
      return true;
    // DOCUMENT ends up here: it can be chosen as the response type, but reading response at DONE
    // then reports an error.
    default:
      SE_REPORT_ERROR("Failed to execute 'XMLHttpRequest.%s': %s", "getResponse", "Invalid response type!");
      return false;
  }
}
SE_BIND_PROP_GET(_xhr_getResponse)

bool _xhr_getTimeout(se::State& s) {
  if (auto* xhr = s.nativeThisAs<XMLHttpRequest>()) s.returnValue().setUint32(xhr->getTimeout());
  return true;
}
SE_BIND_PROP_GET(_xhr_getTimeout)

bool _xhr_setTimeout(se::State& s) {
  auto* xhr = s.nativeThisAs<XMLHttpRequest>();
  if (xhr == nullptr) return true;
  const auto& args = s.args();
  // A numeric string such as "5000" is refused, as no conversion is tried.
  XHR_TYPE(!args.empty() && args[0].isNumber(), "timeout", "integer");
  xhr->setTimeout(args[0].toUint32());
  return true;
}
SE_BIND_PROP_SET(_xhr_setTimeout)

bool _xhr_getResponseType(se::State& s) {
  auto* xhr = s.nativeThisAs<XMLHttpRequest>();
  if (xhr == nullptr) return true;
  switch (xhr->getResponseType()) {
    case XMLHttpRequest::TEXT:
      s.returnValue().setString("text");
      break;
    case XMLHttpRequest::ARRAY_BUFFER:
      s.returnValue().setString("arraybuffer");
      break;
    case XMLHttpRequest::JSON:
      s.returnValue().setString("json");
      break;
    default:
      break;
  }
  return true;
}
SE_BIND_PROP_GET(_xhr_getResponseType)

bool _xhr_setResponseType(se::State& s) {
  auto* xhr = s.nativeThisAs<XMLHttpRequest>();
  if (xhr == nullptr) return true;
  const auto& args = s.args();
  // A missing argument becomes "undefined", which matches no type below and is refused like other
  // unknown names. The empty string means text, and the comparison is case-sensitive, so "JSON" is
  // refused too.
  std::string type = args.empty() ? std::string("undefined") : args[0].toStringForced();
  if (type.empty() || type == "text") {
    xhr->setResponseType(XMLHttpRequest::TEXT);
  } else if (type == "json") {
    xhr->setResponseType(XMLHttpRequest::JSON);
  } else if (type == "document") {
    xhr->setResponseType(XMLHttpRequest::DOCUMENT);
  } else if (type == "arraybuffer") {
    xhr->setResponseType(XMLHttpRequest::ARRAY_BUFFER);
  } else {
    XHR_INVALID(false, "responseType", string_printable(type).c_str(), "responseType");
  }
  return true;
}
SE_BIND_PROP_SET(_xhr_setResponseType)

bool _xhr_getWithCredentials(se::State& s) {
  // Reading gives script no value and writing changes nothing; both just leave a debug log line.
  if (s.nativeThisAs<XMLHttpRequest>() != nullptr) SE_LOGD("XMLHttpRequest.withCredentials isn't implemented.");
  return true;
}
SE_BIND_PROP_GET(_xhr_getWithCredentials)

bool _xhr_setWithCredentials(se::State& s) {
  if (s.nativeThisAs<XMLHttpRequest>() != nullptr) SE_LOGD("XMLHttpRequest.withCredentials isn't implemented.");
  return true;
}
SE_BIND_PROP_SET(_xhr_setWithCredentials)

bool _xhr_getResponseURL(se::State& s) {
  if (auto* xhr = s.nativeThisAs<XMLHttpRequest>()) s.returnValue().setString(xhr->getResponseURL());
  return true;
}
SE_BIND_PROP_GET(_xhr_getResponseURL)

// Silences every object and its request before the engine goes: no script code runs.
void preCleanup(se::ScriptEngine* engine, _XMLHttpRequestContext* ctx) {
  // The requests are copied out first, because aborting them and releasing their objects below may
  // change the map while it is being walked.
  std::vector<XMLHttpRequest*> live;
  live.reserve(ctx->handler.requestsById().size());
  for (const auto& entry : ctx->handler.requestsById()) live.push_back(entry.second);
  for (XMLHttpRequest* xhr : live) {
    // The callbacks go before the abort, so that nothing the abort raises can reach script.
    xhr->clearCallbacks();
    xhr->abortSilently();
    if (se::Object* obj = engine->lookupNativeObject(xhr)) {
      // The root goes before the reference. After release the object may be finalised, which
      // deletes xhr, so neither is touched again in this pass.
      if (obj->isRooted()) obj->unroot();
      obj->release();
    }
  }
  // Requests given up by their objects (aborted or collected) are silenced with the rest.
  ctx->handler.close();
  ctx->handler.clearRequests();
  for (v8::Global<v8::String>& name : ctx->eventNames) name.Reset();  // before the engine goes
}

}  // namespace

void jsb_rt_register_xml_http_request(se::ScriptEngine* engine, se::Object* networkTimeout,
                                      MessageDispatcher* dispatcher, HttpClient* client) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  if (engine == nullptr || rt == nullptr) return;
  se::ScriptClass* cls =
      se::ScriptClass::create(engine, "XMLHttpRequest", engine->globalObject(), nullptr, SE_FN(_xhr_constructor));
  if (cls == nullptr) return;
  cls->setFinalizer(SE_FN(_xhr_finalize));
  cls->defineFunction("open", SE_FN(_xhr_open));
  cls->defineFunction("abort", SE_FN(_xhr_abort));
  cls->defineFunction("send", SE_FN(_xhr_send));
  cls->defineFunction("setRequestHeader", SE_FN(_xhr_setRequestHeader));
  cls->defineFunction("getAllResponseHeaders", SE_FN(_xhr_getAllResponseHeaders));
  cls->defineFunction("getResponseHeader", SE_FN(_xhr_getResponseHeader));
  cls->defineFunction("overrideMimeType", SE_FN(_xhr_overrideMimeType));
  // A null setter leaves the property without a way for script to write it.
  cls->defineProperty("__mimeType", SE_FN(_xhr_getMimeType), nullptr);
  cls->defineProperty("readyState", SE_FN(_xhr_getReadyState), nullptr);
  cls->defineProperty("status", SE_FN(_xhr_getStatus), nullptr);
  cls->defineProperty("statusText", SE_FN(_xhr_getStatusText), nullptr);
  cls->defineProperty("responseText", SE_FN(_xhr_getResponseText), nullptr);
  cls->defineProperty("responseXML", SE_FN(_xhr_getResponseXML), nullptr);
  cls->defineProperty("response", SE_FN(_xhr_getResponse), nullptr);
  cls->defineProperty("timeout", SE_FN(_xhr_getTimeout), SE_FN(_xhr_setTimeout));
  cls->defineProperty("responseType", SE_FN(_xhr_getResponseType), SE_FN(_xhr_setResponseType));
  cls->defineProperty("withCredentials", SE_FN(_xhr_getWithCredentials), SE_FN(_xhr_setWithCredentials));
  cls->defineProperty("responseURL", SE_FN(_xhr_getResponseURL), nullptr);
  cls->install();
  engine->registerClass("XMLHttpRequest", cls);

  int64_t defaultTimeout = rt->gameSystem() != nullptr ? rt->gameSystem()->env().xmlHttpRequestTimeout : -1;
  se::ScriptValue request;
  // The game configuration wins over the environment if its request entry is a number. With 60000
  // in the environment, request 10000 gives 10000, while the string "10000" leaves 60000.
  if (networkTimeout != nullptr && networkTimeout->getProperty("request", &request) && request.isNumber()) {
    defaultTimeout = request.toLong();
  }
  auto* ctx = new _XMLHttpRequestContext(dispatcher, client, rt->gameSystem(), defaultTimeout);
  v8::Isolate* isolate = engine->getIsolate();
  for (int i = 0; i < _XMLHttpRequestContext::kEventCount; ++i) {
    v8::HandleScope scope(isolate);
    ctx->eventNames[i].Reset(isolate, v8::String::NewFromUtf8(isolate, kEventNames[i], v8::NewStringType::kInternalized)
                                          .ToLocalChecked());
  }
  // Until this is set, contextOf finds no context and constructing an XMLHttpRequest fails.
  rt->xmlHttpRequest = ctx;
  engine->addPreCleanupHook([engine, ctx] { preCleanup(engine, ctx); });
  // The context is deleted only after the engine's clean-up, because native requests finalised
  // during it were built with a pointer to ctx->handler.
  engine->addPostCleanupHook([rt, ctx] {
    // The pointer is cleared only if it is still this context, so that one set by a later
    // registration stays.
    if (rt->xmlHttpRequest == ctx) rt->xmlHttpRequest = nullptr;
    delete ctx;
  });
}
