/*
 * Prepares a worker's script engine in two steps. onCreate puts in place what must exist before
 * any script runs: the bundle of the workers directory, the limits on code generation and the hook
 * that removes the worker-side proxy. onStart then fills the global object and runs the scripts,
 * so the worker's own script finds `worker` already defined. The channel number drawn in the
 * constructor goes to that proxy, which stamps it on every message it posts.
 */
#include "runtime/worker/RuntimeWorker.h"

#include <v8.h>

#include <atomic>

#include "runtime/bundle/AssetsBundleDirectory.h"
#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/file/FileStat.h"
#include "runtime/game/GameSystem.h"
#include "runtime/game/RuntimeGame.h"
#include "runtime/game/RuntimeRegistrations.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/path/Path.h"
#include "runtime/worker/WorkerProxy.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_vm_worker";

// V8 asks this before it compiles WebAssembly; false refuses every request.
bool refuseWasmCodeGen(v8::Local<v8::Context>, v8::Local<v8::String>) { return false; }

// Without a game system the answer is no, so the limits apply.
bool thirdScriptAllowed(GameSystem* gs) {
  return gs != nullptr && gs->env().thirdScriptAllowed;
}

// The last number given out. fetch_add returns the value before the addition, so the first worker
// gets 0 + 1 = 1. Relaxed order is enough because only uniqueness matters.
std::atomic<uint64_t> g_lastChannel{0};

}  // namespace

RuntimeWorker::RuntimeWorker(GameSystem* gameSystem, MessageHandler* parentHandler, std::string scriptPath,
                             std::string workersDirectory)
    : JSVM::Runtime(gameSystem),
      _parentHandler(parentHandler),
      _scriptPath(std::move(scriptPath)),
      _workersDirectory(std::move(workersDirectory)),
      _channel(g_lastChannel.fetch_add(1, std::memory_order_relaxed) + 1) {}

RuntimeWorker::~RuntimeWorker() = default;

void RuntimeWorker::onCreate(se::ScriptEngine* engine) {
  JSVM::Runtime::onCreate(engine);
  bindingsGameSystem = gameSystem();
  uv_loop_s* loop = MessageLooper::current()->loopModel()->loop();
  AssetsBundle* bundle = AssetsBundleDirectory::create(loop, Path(_workersDirectory), Path(), false);
  // A failed bundle is only logged; the rest of the set-up goes on.
  if (bundle == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "%s addBundle failed, assetsBundle is nullptr!", _workersDirectory.c_str());
  } else {
    bundleList()->add(bundle);
    // Only a directory also joins packageBundles, at the front, ahead of the bundles already
    // there.
    if (FileStat(loop, Path(_workersDirectory)).kind == FileStat::KIND_DIRECTORY) {
      packageBundles().insert(packageBundles().begin(), bundle);
    }
  }
  // A worker compiles no code from strings either, unless the game may run third scripts.
  if (!thirdScriptAllowed(gameSystem())) {
    // Put off to a hook because the isolate and context are needed, and these exist once the
    // engine is initialised.
    engine->addPostInitHook([engine] {
      v8::HandleScope scope(engine->getIsolate());
      engine->getContext()->AllowCodeGenerationFromStrings(false);
      engine->getIsolate()->SetAllowWasmCodeGenerationCallback(refuseWasmCodeGen);
    });
  }
  // The proxy's destructor unroots its script object and resets V8 handles, so it must run before
  // the engine is torn down.
  engine->addPreCleanupHook([this] {
    delete _workerSideProxy;
    _workerSideProxy = nullptr;
  });
}

void RuntimeWorker::onStart(se::ScriptEngine* engine) {
  se::Object* global = engine->globalObject();
  if (const RuntimeRegistrations* r = rt_registrations()) {
    r->jsb_rt_register_require(engine, global);
    r->jsb_rt_register_timer(engine, global);
    // Must precede the proxy below, whose constructor looks up the `Worker` class; without that
    // class it has no script object and `worker` stays undefined.
    r->jsb_rt_register_worker(engine, nullptr);
  } else {
    rt_log(RT_LOG_ERROR, kTag, "no binding registrations installed");
  }

  // On a repeated start the old proxy must go before the new one is made: its destructor clears
  // the dispatcher's kWorker handler and would otherwise remove the new proxy's.
  delete _workerSideProxy;
  _workerSideProxy = new WorkerProxy(engine, &dispatcher(), _parentHandler, nullptr, _channel);
  if (_workerSideProxy->scriptObject() != nullptr) {
    global->setProperty("worker", se::ScriptValue(_workerSideProxy->scriptObject()));
  }

  // Runs ahead of both scripts, so that they start in the restricted environment.
  if (!thirdScriptAllowed(gameSystem()) && engine->isInitialized()) {
    engine->evalString(RuntimeGame::sandboxSnippet());
  }
  const std::string core = gameSystem() != nullptr ? gameSystem()->env().coreAssetsDir : std::string();
  engine->runScript((Path(core) / Path("rt-script") / Path("_jsb-worker.js")).str());
  engine->runScript(_scriptPath);
}
