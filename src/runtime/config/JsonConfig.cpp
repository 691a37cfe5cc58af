#include "runtime/config/JsonConfig.h"

#include <climits>
#include <cstring>

#include "runtime/config/JsonSyntax.h"
#include "runtime/file/File.h"
#include "runtime/file/FileStat.h"
#include "runtime/message/MessageLooper.h"
#include "scripting/js-bindings/jswrapper/v8/Object.h"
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

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

std::string withoutMark(const std::string& text) {
  return text.compare(0, 3, kByteOrderMark) == 0 ? text.substr(3) : text;
}

// The file's text up to its first zero byte (a short read leaves zero bytes behind); false when
// nothing is at the plain path.
bool readText(const std::string& path, std::string* out) {
  Path file(path);
  uv_loop_s* loop = fileLoop();
  if (loop == nullptr) return false;
  FileStat st(loop, file);
  if (st.kind == FileStat::KIND_NONE || st.size > static_cast<uint64_t>(INT_MAX)) return false;
  std::string text(static_cast<size_t>(st.size), '\0');
  {
    FileSystem::File f;
    if (f.open(loop, file, FileSystem::kOpenReadOnly)) f.read(&text[0], static_cast<int>(text.size()), 0);
  }
  text.resize(std::strlen(text.c_str()));
  *out = std::move(text);
  return true;
}

}  // namespace

se::Object* json_config_parse(const std::string& text) {
  return se::Object::newFromJson(withoutMark(text));
}

void read_json_file_object(se::ScopedObject& holder, const std::string& path) {
  holder = se::ScopedObject();
  std::string text;
  if (!readText(path, &text)) return;
  holder = se::ScopedObject(json_config_parse(text));
}

std::string json_config_problem(const std::string& path) {
  std::string text;
  if (!readText(path, &text)) return std::string();
  std::string body = withoutMark(text);
  JsonSyntaxError error;
  if (!json_syntax_check(body, &error)) {
    return "line " + std::to_string(error.line) + ", column " + std::to_string(error.column) + ": " + error.what;
  }
  // JSON, but which kind: the first character that is not blank tells.
  size_t first = body.find_first_not_of(" \t\r\n");
  char c = first == std::string::npos ? '\0' : body[first];
  if (c == '{') return std::string();
  const char* kind = c == '['                 ? "an array"
                     : c == '"'               ? "a string"
                     : (c == 't' || c == 'f') ? "a boolean"
                     : c == 'n'               ? "null"
                                              : "a number";
  return std::string("the top level is ") + kind + ", not an object";
}

std::string get_string_property(const se::ScopedObject& holder, const char* name) {
  if (!holder || name == nullptr) return std::string();
  se::ScriptValue value;
  if (!holder->getProperty(name, &value) || !value.isString()) return std::string();
  return value.toString();
}
