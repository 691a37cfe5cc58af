// RuntimeGame::createWorker: resolves the worker script and the configured workers folder
// against the game package and starts the worker's script thread.
#include <fstream>
#include <sstream>

#include "runtime/config/JsonConfig.h"
#include "runtime/file/FileStat.h"
#include "runtime/game/GameSystem.h"
#include "runtime/game/RuntimeGame.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/path/Path.h"
#include "runtime/path/PathContainment.h"
#include "runtime/worker/RuntimeWorker.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_vm_game";

bool startsWith(const std::string& s, const std::string& prefix) {
  return !prefix.empty() && s.compare(0, prefix.size(), prefix) == 0;
}

// The text against the package directory: used as it is when it already begins with it,
// otherwise joined to it and kept only when something exists there. Empty when unusable.
std::string resolve(const std::string& packageDir, const std::string& text) {
  if (text.empty()) return std::string();
  if (startsWith(text, packageDir)) return Path(text).str();
  std::string joined;
  if (text[0] == '/') {
    joined = packageDir + text;
  } else if (text.compare(0, 2, "./") == 0) {
    joined = packageDir + text.substr(1);
  } else {
    joined = packageDir + "/" + text;
  }
  Path path(joined);
  uv_loop_s* loop = MessageLooper::current()->loopModel()->loop();
  if (path.empty() || FileStat(loop, path).kind == FileStat::KIND_NONE) return std::string();
  return path.str();
}

std::string workersProperty(const std::string& configPath) {
  std::ifstream in(configPath, std::ios::binary);
  if (configPath.empty() || !in) return std::string();
  std::stringstream text;
  text << in.rdbuf();
  se::Object* config = json_config_parse(text.str());
  if (config == nullptr) return std::string();
  se::ScriptValue v;
  std::string workers = config->getProperty("workers", &v) && v.isString() ? v.toString() : std::string();
  config->release();
  return workers;
}

}  // namespace

JSVM* RuntimeGame::createWorker(int32_t kind, const se::ValueArray& args) {
  GameSystem* gs = gameSystem();
  if (kind != 1 || gs == nullptr || args.empty() || !args[0].isString()) return nullptr;
  const std::string& packageDir = gs->env().packageDir;
  const std::string& given = args[0].toString();
  std::string script = resolve(packageDir, given);
  if (script.empty()) {
    rt_log(RT_LOG_ERROR, kTag, "createWorker: no worker script '%s' in the package %s", given.c_str(), packageDir.c_str());
    return nullptr;
  }
  std::string folder = workersProperty(gs->env().configPath);
  if (folder.empty()) {
    rt_log(RT_LOG_ERROR, kTag, "createWorker: the game configuration %s names no workers folder (\"workers\")",
           gs->env().configPath.c_str());
    return nullptr;
  }
  std::string workers = resolve(packageDir, folder);
  if (workers.empty()) {
    rt_log(RT_LOG_ERROR, kTag, "createWorker: the workers folder '%s' of the game configuration is not in the package %s",
           folder.c_str(), packageDir.c_str());
    return nullptr;
  }
  // Decided on normalised real paths by components: the workers folder inside the package,
  // the script inside the workers folder (a text prefix or ".." would let others through).
  Path workersPath(workers), scriptPath(script);
  if (!path_is_inside(Path(packageDir), workersPath) || !path_is_inside(workersPath, scriptPath)) {
    rt_log(RT_LOG_ERROR, kTag, "createWorker: %s is outside the workers directory %s", script.c_str(), workers.c_str());
    return nullptr;
  }
  if (FileStat(MessageLooper::current()->loopModel()->loop(), scriptPath).kind != FileStat::KIND_FILE) {
    rt_log(RT_LOG_ERROR, kTag, "createWorker: %s is not a file", script.c_str());
    return nullptr;
  }
  if (workers.size() == script.size()) workers.clear();
  return JSVM::create(new RuntimeWorker(gs, getMessageHandler(), script, workers));
}
