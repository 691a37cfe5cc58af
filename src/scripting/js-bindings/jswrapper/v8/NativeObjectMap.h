// se::NativeObjectMap: static view of the calling thread's engine's native-pointer -> se::Object
// map. None of these retain or release.
//   auto it = se::NativeObjectMap::find(native);
//   if (it != se::NativeObjectMap::end()) use(it->second);
#ifndef VANTRI_SE_NATIVEOBJECTMAP_H
#define VANTRI_SE_NATIVEOBJECTMAP_H

#include <utility>

#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"

namespace se {

class NativeObjectMap {
 public:
  using Map = ScriptEngine::NativeObjectMapType;
  using iterator = Map::iterator;

  static Map& get() { return ScriptEngine::forCurrentThread()->nativeObjectMap(); }
  static std::pair<iterator, bool> emplace(void* native, Object* obj) { return get().emplace(native, obj); }
  static iterator find(void* native) { return get().find(native); }
  static iterator erase(iterator it) { return get().erase(it); }
  static void erase(void* native) { get().erase(native); }
  static void clear() { get().clear(); }
  static size_t size() { return get().size(); }
  static iterator begin() { return get().begin(); }
  static iterator end() { return get().end(); }
};

}  // namespace se

#endif  // VANTRI_SE_NATIVEOBJECTMAP_H
