// Numbers handed to the host in place of native addresses. The host passes a number back to a
// native; the native looks it up, so an unknown or stale number (its object gone) finds nothing.
//   static HandleRegistry<Player>& players = *new HandleRegistry<Player>();  // lives to exit
//   uint64_t h = players.add(&player);                     // when the host gets its object
//   players.with(h, [&](Player& p) { p.onReady(ms); });    // any thread; false when stale
//   players.remove(h);                                     // before the object goes
// Numbers count from 1 and are never reused; 0 names nothing. Thread-safe: `with` runs its
// function under the registry's lock, so remove waits until no function uses that object.
// Functions must not call back into the registry. Objects are not owned.
#ifndef VANTRI_SCRIPTING_UTILS_HANDLE_REGISTRY_H
#define VANTRI_SCRIPTING_UTILS_HANDLE_REGISTRY_H

#include <cstdint>
#include <mutex>
#include <unordered_map>

template <typename T>
class HandleRegistry {
 public:
  HandleRegistry() = default;
  HandleRegistry(const HandleRegistry&) = delete;
  HandleRegistry& operator=(const HandleRegistry&) = delete;

  uint64_t add(T* object) {
    std::lock_guard<std::mutex> lock(_mutex);
    uint64_t handle = ++_next;
    _objects[handle] = object;
    return handle;
  }

  void remove(uint64_t handle) {
    std::lock_guard<std::mutex> lock(_mutex);
    _objects.erase(handle);
  }

  template <typename Fn>
  bool with(uint64_t handle, Fn&& fn) {
    if (handle == 0) return false;
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _objects.find(handle);
    if (it == _objects.end()) return false;
    fn(*it->second);
    return true;
  }

  size_t size() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _objects.size();
  }

 private:
  std::mutex _mutex;
  std::unordered_map<uint64_t, T*> _objects;
  uint64_t _next = 0;
};

#endif  // VANTRI_SCRIPTING_UTILS_HANDLE_REGISTRY_H
