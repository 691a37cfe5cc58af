// The v-console handles the host holds: a number per live VConsole, never its address. The
// host passes a handle back to nativeGetLogs; an unknown or stale one (its v-console deleted)
// finds nothing. Handles count from 1 and are never reused; 0 means none.
//   uint64_t h = VConsoleRegistry::add(&vc);     // when the v-console is made
//   VConsoleRegistry::with(h, [](VConsole& vc) { vc.takeLines(&lines); });   // any thread
//   VConsoleRegistry::remove(h);                 // before the v-console is deleted
// Thread-safe. `with` runs its function under the registry's lock, so remove waits until no
// function is using that v-console; functions must not call back into the registry.
#ifndef VANTRI_JS_BINDINGS_RT_DEBUGGABLE_VCONSOLE_REGISTRY_H
#define VANTRI_JS_BINDINGS_RT_DEBUGGABLE_VCONSOLE_REGISTRY_H

#include <cstdint>
#include <functional>

class VConsole;

class VConsoleRegistry {
 public:
  VConsoleRegistry() = delete;
  static uint64_t add(VConsole* console);  // not owned
  static void remove(uint64_t handle);
  // False when the handle names no live v-console (fn is not called).
  static bool with(uint64_t handle, const std::function<void(VConsole&)>& fn);
};

#endif  // VANTRI_JS_BINDINGS_RT_DEBUGGABLE_VCONSOLE_REGISTRY_H
