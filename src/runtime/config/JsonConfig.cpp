#include "runtime/config/JsonConfig.h"

#include <climits>
#include <cstring>

#include "runtime/file/File.h"
#include "runtime/file/FileStat.h"
#include "runtime/message/MessageLooper.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptValue.h"

namespace {

// The loop handed to the synchronous file calls: the main looper's, else the calling thread's.
// Synchronous libuv file calls only carry it; they change nothing of its state.
uv_loop_s* fileLoop() {
  for (MessageLooper* looper : {MessageLooper::mainLooper(), MessageLooper::current()}) {
    if (looper != nullptr && looper->loopModel() != nullptr) return looper->loopModel()->loop();
  }
  return nullptr;
}

}  // namespace

void read_json_file_object(se::ScopedObject& holder, const std::string& path) {
  holder = se::ScopedObject();
  Path file(path);
  uv_loop_s* loop = fileLoop();
  if (loop == nullptr) return;
  FileStat st(loop, file);
  if (st.kind == FileStat::KIND_NONE || st.size > static_cast<uint64_t>(INT_MAX)) return;
  std::string text(static_cast<size_t>(st.size), '\0');
  {
    FileSystem::File f;
    if (f.open(loop, file, FileSystem::kOpenReadOnly)) f.read(&text[0], static_cast<int>(text.size()), 0);
  }
  // A short read leaves zero bytes behind; the text ends at the first of them.
  text.resize(std::strlen(text.c_str()));
  holder = se::ScopedObject(se::Object::newFromJson(text));
}

std::string get_string_property(const se::ScopedObject& holder, const char* name) {
  if (!holder || name == nullptr) return std::string();
  se::ScriptValue value;
  if (!holder->getProperty(name, &value) || !value.isString()) return std::string();
  return value.toString();
}
