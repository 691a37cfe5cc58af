// The global script class XMLHttpRequest, over the native XMLHttpRequest and the runtime's
// HttpClient.
//   jsb_rt_register_xml_http_request(engine, networkTimeout, dispatcher, client);  // game thread
//   var x = new XMLHttpRequest();  x.open('GET', url);  x.onload = function () { ... };  x.send();
// The registration makes the runtime's _XMLHttpRequestContext (JSVM::Runtime::xmlHttpRequest),
// whose handler receives every request's events; the engine's pre-clean-up hook silences and
// unroots every object, the post-clean-up hook deletes the context. A script object owns its
// native (its finaliser deletes it) and is rooted from send until an onloadend after which
// readyState is 4. Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_XML_HTTP_REQUEST_JSB_RT_XML_HTTP_REQUEST_H
#define VANTRI_JS_BINDINGS_RT_XML_HTTP_REQUEST_JSB_RT_XML_HTTP_REQUEST_H

#include <v8.h>

#include <cstdint>

#include "network/XMLHttpRequestEventHandler.h"

class HttpClient;
class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

struct _XMLHttpRequestContext {
  _XMLHttpRequestContext(MessageDispatcher* dispatcher, HttpClient* client, GameSystem* gate, int64_t defaultTimeout);
  _XMLHttpRequestContext(const _XMLHttpRequestContext&) = delete;
  _XMLHttpRequestContext& operator=(const _XMLHttpRequestContext&) = delete;

  // The script object's event functions, by the names they are read under.
  enum Event { kReadyStateChange, kLoadStart, kProgress, kError, kAbort, kTimeout, kLoad, kLoadEnd, kEventCount };

  MessageDispatcher* dispatcher;  // not owned; kept
  XMLHttpRequestEventHandler handler;
  int64_t defaultTimeout;  // ms; -1: the game environment's
  v8::Global<v8::String> eventNames[kEventCount];  // "onreadystatechange", ..., internalized
};

// `networkTimeout` is the game configuration's "networkTimeout" object, or null.
void jsb_rt_register_xml_http_request(se::ScriptEngine* engine, se::Object* networkTimeout,
                                      MessageDispatcher* dispatcher, HttpClient* client);

#endif  // VANTRI_JS_BINDINGS_RT_XML_HTTP_REQUEST_JSB_RT_XML_HTTP_REQUEST_H
