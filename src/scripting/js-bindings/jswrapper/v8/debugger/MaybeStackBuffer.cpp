#include "scripting/js-bindings/jswrapper/v8/debugger/MaybeStackBuffer.h"

#include <v8.h>

namespace vantri {
namespace debugger {

void* Realloc(void* pointer, size_t bytes) {
  if (bytes == 0) {
    free(pointer);
    return nullptr;
  }
  void* grown = realloc(pointer, bytes);
  if (grown == nullptr) {
    if (v8::Isolate* isolate = v8::Isolate::TryGetCurrent()) isolate->LowMemoryNotification();
    grown = realloc(pointer, bytes);
  }
  DBG_CHECK_NE(grown, nullptr);
  return grown;
}

}  // namespace debugger
}  // namespace vantri
