#include "js-bindings/rt-debuggable/VConsoleRegistry.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<uint64_t, VConsole*> consoles;
  uint64_t next = 0;
};

Registry& registry() {
  static Registry* r = new Registry();  // lives to process exit: hosts may call late
  return *r;
}

}  // namespace

uint64_t VConsoleRegistry::add(VConsole* console) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  uint64_t handle = ++r.next;
  r.consoles[handle] = console;
  return handle;
}

void VConsoleRegistry::remove(uint64_t handle) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.consoles.erase(handle);
}

bool VConsoleRegistry::with(uint64_t handle, const std::function<void(VConsole&)>& fn) {
  if (handle == 0) return false;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.consoles.find(handle);
  if (it == r.consoles.end()) return false;
  fn(*it->second);
  return true;
}
