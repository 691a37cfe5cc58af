// The Origin check of every debugger WebSocket upgrade: a web page open in the user's browser
// must not reach the game (the browser sends the page's origin with the upgrade it makes), while
// DevTools front-ends do. An upgrade without an Origin header is a client outside any browser
// page (node inspect, a script, an IDE) and is served; an Origin is served only when it is the
// browser's built-in DevTools front-end: "devtools://devtools", or "chrome-devtools://devtools"
// of older browsers (ASCII case ignored). Pages ("https://...", "http://..."), opaque origins
// ("null"), extensions and files are refused.
//   IsDevToolsOrigin("devtools://devtools");       // true
//   IsDevToolsOrigin("https://attacker.example");  // false
// Reentrant.
#ifndef VANTRI_DEBUGGER_DEVTOOLS_ORIGIN_H
#define VANTRI_DEBUGGER_DEVTOOLS_ORIGIN_H

#include <string>

namespace vantri {
namespace debugger {
namespace inspector {

bool IsDevToolsOrigin(const std::string& origin);

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_DEVTOOLS_ORIGIN_H
