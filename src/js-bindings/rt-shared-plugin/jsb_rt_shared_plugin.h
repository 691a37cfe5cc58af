// The global requirePlugin(name): runs a shared plug-in's script, read straight from the file
// system, and returns its completion value.
//   jsb_rt_register_shared_plugin(global);
//   // game.json: {"plugins": {"p": {"path": "libs/p"}, "q": {"provider": "acme", "version": "1.2"}}}
//   // script:    requirePlugin('p');             // libs/p/ + plugin.json's "main" (or main.js)
//   //            requirePlugin('q/util/x.js');    // <plugin root>/acme_1.2/util/x.js
// A "path" plug-in must stay inside the game package directory and a provider plug-in inside
// the plug-in root directory (decided on real paths); anything else is not registered.
// Nothing is cached: every call reads the configuration, the manifest and the script again.
#ifndef VANTRI_JS_BINDINGS_RT_SHARED_PLUGIN_JSB_RT_SHARED_PLUGIN_H
#define VANTRI_JS_BINDINGS_RT_SHARED_PLUGIN_JSB_RT_SHARED_PLUGIN_H

namespace se {
class Object;
}  // namespace se

void jsb_rt_register_shared_plugin(se::Object* global);

#endif  // VANTRI_JS_BINDINGS_RT_SHARED_PLUGIN_JSB_RT_SHARED_PLUGIN_H
