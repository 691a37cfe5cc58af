// JSVM::Runtime: the base of every script thread's runtime: its bundle list and the engine's
// file delegate over it.
#include <uv.h>

#include "runtime/bundle/AssetsBundleDirectory.h"
#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageIds.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/path/Path.h"
#include "runtime/vm/JSVMContext.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"
#include "scripting/utils/rt_log.h"

namespace {

// Components as a path is usually read: the root name, the root directory, then the names.
size_t visibleComponents(const Path& p) {
  // Root name and root directory count only when present: an empty root name, a root directory and
  // two names give 3, and without the root directory 2.
  size_t n = 0;
  for (size_t i = 0; i < p.componentCount(); ++i) {
    if (i < 2 && p.component(i).empty()) continue;
    ++n;
  }
  return n;
}

bool hasExtension(const Path& p) {
  std::string_view name = p.last();
  if (name == "..") return false;
  // The search starts at index 1, so a leading dot is no extension: "main.js" has one, ".js" has
  // none.
  return name.size() > 1 && name.find('.', 1) != std::string_view::npos;
}

// Finds the entry for a path that may lack its ".js". An exact match wins; otherwise text + ".js"
// is tried, except for paths of three or more components that already have an extension. So a
// missing "a/b.js" is also looked up as "a/b.js.js", while "a/b/c.js" is not. The result may be
// null or an entry of KIND_NONE, hence usable() in the callers.
AssetsBundleList::Entry* lookUp(AssetsBundleList* list, const std::string& text) {
  if (list == nullptr) return nullptr;
  Path path(text);
  AssetsBundleList::Entry* e = list->find(path);
  if (e != nullptr && e->stat.kind != AssetsStat::KIND_NONE) return e;
  if (visibleComponents(path) >= 3 && hasExtension(path)) return e;
  AssetsBundleList::Entry* js = list->find(Path(text + ".js"));
  return js != nullptr ? js : e;
}

bool usable(const AssetsBundleList::Entry* e) { return e != nullptr && e->stat.kind != AssetsStat::KIND_NONE; }

bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// The path as a log line can show it: a NUL inside (such a path names no file) reads "\0".
std::string shown(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '\0') {
      out += "\\0";
    } else {
      out += c;
    }
  }
  return out;
}

void logNotFound(const std::string& path) {
  // c_str() ends at the first NUL for the formatter, so the raw path would be cut there in the
  // log.
  rt_log(RT_LOG_ERROR, "rt_vm", "Can't find file %s", shown(path).c_str());
}

}  // namespace

JSVM::Runtime::Runtime(GameSystem* gameSystem) : _gameSystem(gameSystem) {}

JSVM::Runtime::~Runtime() = default;

JSVM::Runtime* JSVM::Runtime::fromEngine(se::ScriptEngine* engine) {
  return engine != nullptr ? static_cast<Runtime*>(engine->getOwner()) : nullptr;
}

MessageHandler* JSVM::Runtime::getMessageHandler() const {
  return _runningContext != nullptr ? _runningContext->handler : nullptr;
}

void JSVM::Runtime::onCreate(se::ScriptEngine* engine) {
  uv_loop_s* loop = MessageLooper::current()->loopModel()->loop();
  // Runs for each new engine, so a stop followed by a start begins with a fresh list. The bundle
  // pointers, which are not owned, are cleared with it so that none is kept from the previous
  // engine.
  _bundleList = std::make_unique<AssetsBundleList>(loop);
  _packageBundles.clear();

  se::ScriptEngine::FileAccessCallbacks cb;
  // The callbacks hold this, which works because the context deletes the runtime only after the
  // thread has deleted its engine. When nothing usable is found, sink is not called at all.
  cb.readBytes = [this](const std::string& path, const std::function<void(const unsigned char*, unsigned long)>& sink) {
    AssetsBundleList::Entry* e = lookUp(_bundleList.get(), path);
    if (!usable(e)) {
      logNotFound(path);
      return;
    }
    std::vector<uint8_t> bytes;
    _bundleList->readBinary(*e, 0, e->stat.size, &bytes);
    sink(bytes.data(), static_cast<unsigned long>(bytes.size()));
  };
  cb.readText = [this](const std::string& path) {
    std::string text;
    AssetsBundleList::Entry* e = lookUp(_bundleList.get(), path);
    if (!usable(e)) {
      logNotFound(path);
      return text;
    }
    _bundleList->readString(*e, 0, e->stat.size, &text);
    return text;
  };
  cb.fullPath = [this](const std::string& path) {
    AssetsBundleList::Entry* e = lookUp(_bundleList.get(), path);
    if (!usable(e)) {
      logNotFound(path);
      return std::string();
    }
    return (e->bundle->root() / e->pathInBundle).str();
  };
  cb.exists = [this](const std::string& path) { return usable(lookUp(_bundleList.get(), path)); };
  engine->setFileAccessCallbacks(cb);

  // Every console line and fatal error of this thread is the game's: a worker's, marked so.
  GameSystem* gs = _gameSystem;
  bool worker = isWorker();
  if (gs != nullptr) {
    engine->setConsoleCallback(
        [gs, worker](const char* method, const std::string& message) { gs->consoleMessage(worker, method, message); });
    engine->setFatalErrorCallback([gs, worker](const char* message) {
      Message msg(message_id::kFatalError);
      // A worker's "out of memory" arrives as "worker: out of memory"; a null message becomes
      // empty text.
      msg.str = std::string(worker ? "worker: " : "") + (message != nullptr ? message : "");
      gs->postMessage(0, std::move(msg));
    });
  }

  // With no game system the conditional yields an empty string, which matches none of the
  // prefixes, so the first branch can use _gameSystem unchecked.
  const std::string& dir = _gameSystem != nullptr ? _gameSystem->env().coreAssetsDir : std::string();
  if (startsWith(dir, "rt-assets:/")) {
    // "rt-assets:/" has 11 characters, so "rt-assets:/core" opens "core" in the app package.
    AssetsBundle* b = _gameSystem->openAppPackageBundle(loop, Path(dir.substr(11)));
    if (b == nullptr) {
      rt_log(RT_LOG_ERROR, "rt_vm", "coreAssets add failed!");
    } else {
      _bundleList->add(b);
    }
  } else if (startsWith(dir, "rt-user:/") || startsWith(dir, "rt-temp:/")) {
    rt_log(RT_LOG_ERROR, "rt_vm", "%s is invalid path", dir.c_str());
  } else {
    // Any other value is taken as a directory. A failure is only logged, and the list stays
    // without this bundle.
    AssetsBundle* b = AssetsBundleDirectory::create(loop, Path(dir), Path(), false);
    if (b == nullptr) {
      rt_log(RT_LOG_ERROR, "rt_vm", "%s createAssetsBundle failed, assetsBundle is nullptr!", dir.c_str());
    } else {
      _bundleList->add(b);
    }
  }
}
