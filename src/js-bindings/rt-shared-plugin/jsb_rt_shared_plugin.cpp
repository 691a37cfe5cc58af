#include "js-bindings/rt-shared-plugin/jsb_rt_shared_plugin.h"

#include <v8.h>

#include <climits>
#include <string>

#include "runtime/config/JsonConfig.h"
#include "runtime/file/File.h"
#include "runtime/file/FileStat.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/path/Path.h"
#include "runtime/path/PathContainment.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/rt_log.h"

namespace {

uv_loop_t* currentLoop() {
  MessageLooper* looper = MessageLooper::current();
  MessageLooper::LoopModel* model = looper ? looper->loopModel() : nullptr;
  return model ? model->loop() : nullptr;
}

// The whole regular file at `path` in one read of its size; false when it is not a regular
// file or the read comes short.
bool readWhole(uv_loop_t* loop, const Path& path, std::string* out) {
  FileStat st(loop, path);
  if (st.kind != FileStat::KIND_FILE || st.size > static_cast<uint64_t>(INT_MAX)) return false;
  FileSystem::File file;
  if (!file.open(loop, path, FileSystem::kOpenReadOnly)) return false;
  out->assign(static_cast<size_t>(st.size), '\0');
  if (st.size == 0) return true;
  ssize_t n = file.read(&(*out)[0], static_cast<int>(st.size), 0);
  return n == static_cast<ssize_t>(st.size);
}

// `dir` with a trailing separator, then `text` (nothing is resolved against `text`).
std::string underDir(const std::string& dir, const std::string& text) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  return out + text;
}

std::string stringProperty(se::Object* obj, const char* name, bool* present = nullptr) {
  se::ScriptValue v;
  bool ok = obj->getProperty(name, &v) && v.isString();
  if (present) *present = ok;
  return ok ? v.toString() : std::string();
}

// The plug-in's folder for `key` from the game configuration, with `base` the directory it
// must stay inside; false when the configuration names none.
bool pluginFolder(const GameEnv& env, const std::string& key, std::string* folder, std::string* base) {
  se::ScopedObject config;
  read_json_file_object(config, env.configPath);
  if (!config) return false;
  bool found = false;
  se::ScriptValue plugins, entry;
  if (config->getProperty("plugins", &plugins) && plugins.isObject() &&
      plugins.toObject()->getProperty(key.c_str(), &entry) && !entry.isUndefined()) {
    if (!entry.isObject()) {
      rt_log(RT_LOG_ERROR, "rt_jsb_require_plugin", "valid plugin");
    } else {
      se::Object* p = entry.toObject();
      se::ScriptValue path;
      p->getProperty("path", &path);
      if (path.isString()) {
        *base = env.packageDir;
        *folder = underDir(env.packageDir, path.toString());
        found = true;
      } else if (path.isNullOrUndefined()) {
        *base = env.pluginRootDir;
        *folder = env.pluginRootDir;
        bool hasProvider = false, hasVersion = false;
        std::string provider = stringProperty(p, "provider", &hasProvider);
        std::string version = stringProperty(p, "version", &hasVersion);
        std::string name = hasProvider ? (hasVersion ? provider + "_" + version : provider) : std::string();
        if (!name.empty()) *folder = underDir(env.pluginRootDir, name);
        found = true;
      }
    }
  }
  return found;
}

bool _runtime_require_plugin(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false,
                   "Failed to execute 'window.%s': Least %d arguments required, but only %d present.", "requirePlugin",
                   1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isString(), true, "Failed to execute 'window.%s': Value is not of type '%s'.",
                   "requirePlugin", "string");
  const std::string& name = args[0].toString();
  auto notRegistered = [&name]() {
    SE_REPORT_ERROR("Failed to execute 'window.%s': %s", "requirePlugin",
                    (name + ", plugin has not registered").c_str());
    return true;
  };
  if (name.empty()) return notRegistered();

  Path request(name);
  if (request.componentCount() < 3) return notRegistered();  // no name component
  std::string key(request.component(2));
  JSVM::Runtime* runtime = JSVM::Runtime::fromEngine(s.engine());
  GameSystem* gs =
      runtime ? (runtime->bindingsGameSystem ? runtime->bindingsGameSystem : runtime->gameSystem()) : nullptr;
  uv_loop_t* loop = currentLoop();
  if (!gs || !loop) return notRegistered();

  std::string folder, base;
  if (!pluginFolder(gs->env(), key, &folder, &base)) return notRegistered();
  if (folder.empty() || folder.back() != '/') folder += '/';

  std::string script;
  if (request.componentCount() == 3) {
    std::string manifest, main = "main.js";
    if (readWhole(loop, Path(folder + "plugin.json"), &manifest)) {
      if (se::Object* m = se::Object::newFromJson(manifest)) {
        bool has = false;
        std::string given = stringProperty(m, "main", &has);
        if (has) main = given;
        m->release();
      }
    }
    script = folder + main;
  } else {
    size_t subPath = static_cast<size_t>(request.component(3).data() - request.str().data());
    script = folder + request.str().substr(subPath);
  }

  // The plug-in's files stay inside the directory the configuration placed it in.
  Path scriptPath(script);
  if (base.empty() || !path_is_inside(Path(base), scriptPath)) return notRegistered();
  std::string text;
  if (!readWhole(loop, scriptPath, &text)) return notRegistered();

  se::ScriptValue result;
  v8::TryCatch tryCatch(s.engine()->getIsolate());
  tryCatch.SetVerbose(true);  // reported as uncaught; the caller goes on
  if (!s.engine()->evalString(text.c_str(), static_cast<long>(text.size()), &result, name.c_str())) return false;
  s.returnValue() = result;
  return true;
}
SE_BIND_FUNC(_runtime_require_plugin)

}  // namespace

void jsb_rt_register_shared_plugin(se::Object* global) {
  global->defineFunction("requirePlugin", SE_FN(_runtime_require_plugin));
}
