// The runtime object's WebAssembly functions: `_instantiate(path[, importObject])` reads a module
// from the mounted bundles and hands its bytes to the engine's own WebAssembly.instantiate (kept
// before the sandbox removes it from scripts); `_startIdle` / `_stopIdle` switch the loop's idle
// hook that pumps the engine's tasks, which the asynchronous compilation needs.
//   jsb_rt_register_web_assembly(engine, runtimeObject);        // game runtime, position 28
//   // or, without a JSVM::Runtime (tests, other owners):
//   jsb_rt_define_web_assembly(engine, runtimeObject, &bundleList, &keptSlot);
//   rt._startIdle(); rt._instantiate("m.wasm", {env: {...}}).then(r => ...); rt._stopIdle();
// The kept function lives in *keptSlot (rooted, retained) until the engine's pre-clean-up. While
// the game's engine refuses code generation, _instantiate is the one path let through: it holds
// a RuntimeGame::WasmCodeGenerationScope around its call. Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_JS_VM_JSB_RT_WEB_ASSEMBLY_H
#define VANTRI_JS_BINDINGS_RT_JS_VM_JSB_RT_WEB_ASSEMBLY_H

#include <string>

class AssetsBundleList;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_define_web_assembly(se::ScriptEngine* engine, se::Object* runtimeObject, AssetsBundleList* bundles,
                                se::Object** keptSlot);
void jsb_rt_register_web_assembly(se::ScriptEngine* engine, se::Object* runtimeObject);

// The file-system manager's error texts for the codes this binding reports (-1, 1, 5); others
// give the text of -1.
const char* rt_web_assembly_error_text(int code);

#endif  // VANTRI_JS_BINDINGS_RT_JS_VM_JSB_RT_WEB_ASSEMBLY_H
