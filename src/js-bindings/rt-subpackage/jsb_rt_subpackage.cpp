#include "js-bindings/rt-subpackage/jsb_rt_subpackage.h"

#include <uv.h>
#include <v8.h>

#include <climits>
#include <string>

#include "android/ModuleRuntimeSubpackageJNI.h"
#include "runtime/config/JsonConfig.h"
#include "runtime/file/File.h"
#include "runtime/file/FileStat.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageIds.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/path/Path.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kNotFound = "loadSubpackage:fail module not found";
constexpr const char* kNoHost = "loadSubpackage:fail no host to load it";

// The runtime object this engine's binding reports to (not owned: the game runtime roots it).
thread_local se::Object* t_runtimeObject = nullptr;

uv_loop_s* currentLoop() {
  MessageLooper* looper = MessageLooper::current();
  return looper != nullptr && looper->loopModel() != nullptr ? looper->loopModel()->loop() : nullptr;
}

const GameEnv* envOf(se::ScriptEngine* engine) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  GameSystem* gs = rt != nullptr ? rt->gameSystem() : nullptr;
  return gs != nullptr ? &gs->env() : nullptr;
}

// The whole file straight from the file system (not through the bundles), parsed as JSON; null
// when it is missing, unreadable or not JSON. The caller releases the object.
se::Object* readJsonFile(const std::string& text) {
  uv_loop_s* loop = currentLoop();
  if (text.empty() || loop == nullptr) return nullptr;
  Path path(text);
  FileStat st(loop, path);
  if (st.kind != FileStat::KIND_FILE || st.size > static_cast<uint64_t>(INT_MAX)) return nullptr;
  FileSystem::File file;
  if (!file.open(loop, path)) return nullptr;
  std::string bytes(static_cast<size_t>(st.size), '\0');
  ssize_t n = st.size == 0 ? 0 : file.read(&bytes[0], static_cast<int>(st.size), 0);
  file.close();
  if (n < 0 || static_cast<uint64_t>(n) != st.size) return nullptr;
  return json_config_parse(bytes);
}

std::string stringProperty(se::Object* obj, const char* name, bool* isString = nullptr) {
  se::ScriptValue v;
  bool ok = obj->getProperty(name, &v) && v.isString();
  if (isString != nullptr) *isString = ok;
  return ok ? v.toString() : std::string();
}

// The root of the first configured sub-package named `name` (or, failing that, rooted there).
bool findRoot(const GameEnv& env, const std::string& name, std::string* root) {
  se::Object* config = readJsonFile(env.configPath);
  if (config == nullptr) return false;
  bool found = false;
  se::ScriptValue list;
  uint32_t length = 0;
  if (config->getProperty("subpackages", &list) && list.isObject() && list.toObject()->isArray() &&
      list.toObject()->getArrayLength(&length)) {
    for (uint32_t i = 0; i < length && !found; ++i) {
      se::ScriptValue item;
      if (!list.toObject()->getArrayElement(i, &item) || !item.isObject()) continue;
      bool nameOk = false, rootOk = false;
      std::string itemName = stringProperty(item.toObject(), "name", &nameOk);
      std::string itemRoot = stringProperty(item.toObject(), "root", &rootOk);
      if (!nameOk || !rootOk) continue;
      if (itemName == name || itemRoot == name) {
        *root = itemRoot;
        found = true;
      }
    }
  }
  config->release();
  return found;
}

bool listedAsPresent(const GameEnv& env, const std::string& root) {
  se::Object* detail = readJsonFile(env.detailPath);
  if (detail == nullptr) return false;
  bool listed = false;
  se::ScriptValue list;
  uint32_t length = 0;
  if (detail->getProperty("subpackages", &list) && list.isObject() && list.toObject()->isArray() &&
      list.toObject()->getArrayLength(&length)) {
    for (uint32_t i = 0; i < length && !listed; ++i) {
      se::ScriptValue item;
      listed = list.toObject()->getArrayElement(i, &item) && item.isString() && item.toString() == root;
    }
  }
  detail->release();
  return listed;
}

// A root names a folder of the game package: relative, without a mount scheme, a NUL or a
// ".." that climbs out of the package. Any other text names no sub-package.
bool usableRoot(const std::string& root) {
  if (root.empty() || root[0] == '/') return false;
  Path path(root);
  if (path.empty() || path.hasRootName() || path.isAbsolute()) return false;
  for (size_t i = 0; i < path.componentCount(); ++i) {
    if (path.component(i) == "..") return false;
  }
  return true;
}

// The package directory, a separator, then the root's text.
Path subpackagePath(const GameEnv& env, const std::string& root) {
  std::string text = env.packageDir;
  if (text.empty() || text.back() != '/') text += '/';
  return Path(text + root);
}

void finish(const std::string& name, bool success, const char* errMsg) {
  se::Object* rt = t_runtimeObject;
  if (rt == nullptr) return;
  se::ScriptValue fn;
  if (!rt->getProperty("_onLoadSubpackageFinished", &fn) || !fn.isObject() || !fn.toObject()->isCallable()) return;
  se::Object* result = se::Object::newPlainObject();
  result->setProperty("name", se::ScriptValue(name));
  result->setProperty("isSuccess", se::ScriptValue(success));
  result->setProperty("errMsg", se::ScriptValue(errMsg));
  se::ValueArray args;
  args.emplace_back(result);
  result->release();
  fn.toObject()->call(args, rt);
}

// Runs the sub-package's main script: the path itself, or "main.js" inside it when it is a
// directory (joined with a separator, whether or not the root ended in one).
void runLocally(se::ScriptEngine* engine, const std::string& name, Path path) {
  uv_loop_s* loop = currentLoop();
  FileStat st(loop, path);
  if (st.kind == FileStat::KIND_DIRECTORY) {
    path /= Path("main.js");
  } else if (st.kind == FileStat::KIND_NONE) {
    finish(name, false, "io exception");
    return;
  }
  if (engine->runScript(path.str())) {
    finish(name, true, "load subpackage success");
  } else {
    finish(name, false, "run root entry script error");
  }
}

bool _load_subpackage(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false, "Failed to execute '%s': Least %d arguments required, but only %d present.",
                   "loadSubpackage", 1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isObject(), false, "Failed to execute '%s': Value is not of type '%s'.", "loadSubpackage",
                   "Object");
  se::ScriptEngine* engine = s.engine();
  std::string name = stringProperty(args[0].toObject(), "name");
  if (name.empty()) {
    finish(name, false, kNotFound);
    return true;
  }
  const GameEnv* env = envOf(engine);
  std::string root;
  if (env == nullptr || !findRoot(*env, name, &root) || !usableRoot(root)) {
    finish(name, false, kNotFound);
    SE_REPORT_ERROR("Failed to execute '%s': %s", "loadSubpackage", kNotFound);
    return true;
  }
  Path path = subpackagePath(*env, root);
  if (listedAsPresent(*env, root) && FileStat(currentLoop(), path).kind != FileStat::KIND_NONE) {
    runLocally(engine, name, path);
    return true;
  }
  // Every load ends with one completion: when the host cannot be asked, no answer will come.
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  if (!ModuleRuntimeSubpackageJNI::loadSubpackage(rt != nullptr ? rt->gameSystem() : nullptr, name, root)) {
    finish(name, false, kNoHost);
  }
  return true;
}
SE_BIND_FUNC(_load_subpackage)

// Splits "head/tail" at the last '/'; without one both are the whole text.
void splitLast(const std::string& text, std::string* head, std::string* tail) {
  size_t slash = text.rfind('/');
  if (slash == std::string::npos) {
    *head = text;
    *tail = text;
  } else {
    *head = text.substr(0, slash);
    *tail = text.substr(slash + 1);
  }
}

bool onMessage(se::ScriptEngine* engine, Message& msg) {
  switch (msg.arg1) {
    case 0: {
      se::Object* rt = t_runtimeObject;
      se::ScriptValue fn;
      if (rt == nullptr || !rt->getProperty("_onLoadSubpackageProgress", &fn) || !fn.isObject() ||
          !fn.toObject()->isCallable()) {
        return true;
      }
      double written = static_cast<double>(msg.arg2);
      double expected = static_cast<double>(msg.arg3);
      int32_t percent = expected < 1 ? 0 : static_cast<int32_t>(written * 100.0 / expected);
      se::Object* progress = se::Object::newPlainObject();
      progress->setProperty("name", se::ScriptValue(msg.str));
      progress->setProperty("progress", se::ScriptValue(percent));
      progress->setProperty("totalBytesWritten", se::ScriptValue(written));
      progress->setProperty("totalBytesExpectedToWrite", se::ScriptValue(expected));
      se::ValueArray args;
      args.emplace_back(progress);
      progress->release();
      fn.toObject()->call(args, rt);
      return true;
    }
    case 1: {
      std::string errMsg, name;
      splitLast(msg.str, &errMsg, &name);
      finish(name, false, errMsg.c_str());
      return true;
    }
    case 2: {
      std::string root, name;
      splitLast(msg.str, &root, &name);
      const GameEnv* env = envOf(engine);
      if (env == nullptr) return true;
      if (!usableRoot(root)) {
        finish(name, false, kNotFound);
        return true;
      }
      runLocally(engine, name, subpackagePath(*env, root));
      return true;
    }
    default:
      rt_log(RT_LOG_ERROR, "rt_jsb_subpackage", "case %d not exist", msg.arg1);
      return false;
  }
}

}  // namespace

void jsb_rt_register_subpackage(se::ScriptEngine* engine, se::Object* runtimeObject, MessageDispatcher* dispatcher) {
  if (engine == nullptr || runtimeObject == nullptr || dispatcher == nullptr) return;
  t_runtimeObject = runtimeObject;
  runtimeObject->defineFunction("_loadSubpackage", SE_FN(_load_subpackage));
  dispatcher->setHandler(message_id::kSubpackage, [engine](Message& msg) {
    v8::HandleScope scope(engine->getIsolate());
    return onMessage(engine, msg);
  });
  engine->addPreCleanupHook([dispatcher] {
    dispatcher->setHandler(message_id::kSubpackage, nullptr);
    t_runtimeObject = nullptr;
  });
}
