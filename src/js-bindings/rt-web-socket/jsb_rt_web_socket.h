// The global script class WebSocket, over the native WebSocket (network/WebSocket.h) of the
// platform.
//   jsb_rt_register_web_socket(engine, networkTimeout, dispatcher);   // game thread, once
//   var ws = new WebSocket('wss://example.test/chat', ['v2'], 'rt-user:/ca.pem', {header: {'X-A': '1'}});
//   ws.onopen = function (e) { ws.send('hi'); };  ws.onclose = function (e) { ... e.code ... };
// The registration makes the runtime's _WebSocketContext (JSVM::Runtime::webSocket), whose handler
// receives every connection's events, and becomes the dispatcher's handler of the suspend notice
// (message_id::kSuspend: a suspension closes every connection and reports "fail interrupted").
// A script object owns its connection from construction until its close event (or its
// finaliser); rooting is the script's (_root, _unroot), undone once by onopen and onerror and
// wholly by onclose. The engine's pre-clean-up hook closes every connection, the post-clean-up
// hook deletes the context. Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_SOCKET_JSB_RT_WEB_SOCKET_H
#define VANTRI_JS_BINDINGS_RT_WEB_SOCKET_JSB_RT_WEB_SOCKET_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

// `networkTimeout` is the game configuration's "networkTimeout" object, or null.
void jsb_rt_register_web_socket(se::ScriptEngine* engine, se::Object* networkTimeout, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_WEB_SOCKET_JSB_RT_WEB_SOCKET_H
