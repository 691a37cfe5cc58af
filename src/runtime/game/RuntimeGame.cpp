/*
 * Turns the game environment into a running game on the script engine and takes it apart again.
 * onCreate makes the file-system manager and the HTTP client and leaves registerAll with the
 * engine, which installs the bindings and evaluates the pre-scripts. onStart then replaces eval
 * and Function unless third-party scripts are allowed, mounts the bundles and runs the entry
 * scripts, and onStarted calls window.onload unless one of them failed. onBeforeCleanup and
 * onCleanup undo this. Bindings are reached through the installed RuntimeRegistrations table,
 * which has to be there before the game is constructed if it is to have audio.
 */
#include "runtime/game/RuntimeGame.h"

#include <v8.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

#include "runtime/bundle/AssetsBundleDirectory.h"
#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/clock/rt_clock.h"
#include "runtime/config/JsonConfig.h"
#include "runtime/file/FileStat.h"
#include "runtime/game/GameSystem.h"
#include "runtime/game/RuntimeRegistrations.h"
#include "runtime/message/MessageIds.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/path/Path.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"
#include "scripting/utils/rt_log.h"
#include "scripting/utils/version_compare.h"

namespace {

constexpr const char* kTag = "rt_vm_game";
constexpr const char* kLaunchTag = "RT_LAUNCH_GAME";

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The game configuration as an object of the current engine (count 1), or null.
se::Object* readConfig(const std::string& path) {
  if (path.empty()) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::stringstream text;
  text << in.rdbuf();
  return json_config_parse(text.str());
}

// Code generation from strings (eval, Function and its async and generator kin) and WebAssembly
// compilation are refused by V8 itself unless the game may run third-party scripts.
thread_local int t_wasmAllowed = 0;

// V8 asks this before a WebAssembly compilation. The answer is yes just while a
// WasmCodeGenerationScope lives on this thread.
bool refuseWasmCodeGen(v8::Local<v8::Context>, v8::Local<v8::String>) { return t_wasmAllowed > 0; }

// The table is borrowed and not copied, so it has to outlive the games that use it.
std::atomic<const RuntimeRegistrations*> g_registrations{nullptr};
std::atomic<RegistrationTrace> g_trace{nullptr};

void trace(const char* name) {
  if (RegistrationTrace t = g_trace.load(std::memory_order_acquire)) t(name);
}

// Calls one registration of the table `r`, naming it to the test seam first.
#define RT_REGISTER(fn, ...) (trace(#fn), r->fn(__VA_ARGS__))

}  // namespace

void rt_install_registrations(const RuntimeRegistrations* table) {
  g_registrations.store(table, std::memory_order_release);
}

const RuntimeRegistrations* rt_registrations() { return g_registrations.load(std::memory_order_acquire); }

void rt_set_registration_trace(RegistrationTrace t) { g_trace.store(t, std::memory_order_release); }

// A counter and not a flag, so that scopes nest: two open scopes give 2, and closing the inner one
// leaves 1, which still allows compilation.
RuntimeGame::WasmCodeGenerationScope::WasmCodeGenerationScope() { ++t_wasmAllowed; }
RuntimeGame::WasmCodeGenerationScope::~WasmCodeGenerationScope() { --t_wasmAllowed; }

// The audio thread starts before the game's script thread runs.
RuntimeGame::RuntimeGame(GameSystem* gameSystem) : JSVM::Runtime(gameSystem) {
  const RuntimeRegistrations* r = rt_registrations();
  if (r != nullptr && r->createAudio != nullptr) _audio.reset(r->createAudio());
}

// The HTTP client and the file-system manager go first; the audio engine (a member) then ends
// the audio thread: the engine, and with it every script player, is gone by now.
RuntimeGame::~RuntimeGame() {
  deleteHttpClient();
  deleteFileSystemManager();
}

const char* RuntimeGame::sandboxSnippet() {
  return "(function () {\n"
         "  var refuse = function () { throw 'gameThirdScriptError'; };\n"
         "  refuse.prototype = Function.prototype;\n"
         "  Object.setPrototypeOf(refuse, Object.getPrototypeOf(Function));\n"
         "  window.eval = refuse;\n"
         "  window.Function = refuse;\n"
         "  Function.prototype.constructor = refuse;\n"
         "  var wasm = window.WebAssembly;\n"
         "  if (wasm) {\n"
         "    delete wasm.compile; delete wasm.compileStreaming; delete wasm.instantiate;\n"
         "    delete wasm.instantiateStreaming; delete wasm.validate; delete wasm.Module;\n"
         "    delete wasm.Instance;\n"
         "    if (wasm.Table && wasm.Table.prototype) delete wasm.Table.prototype.set;\n"
         "    delete wasm.CompileError; delete wasm.LinkError; delete wasm.RuntimeError;\n"
         "  }\n"
         "})();\n";
}

int64_t RuntimeGame::msSinceStart() const {
  return rt_clock_realtime_ms() - (gameSystem() != nullptr ? gameSystem()->env().startTime : 0);
}

// Silent unless timingLog is set; the two kLaunchTag lines that onStart writes directly do not
// depend on it.
void RuntimeGame::timingLine(const std::string& text) const {
  if (gameSystem() == nullptr || !gameSystem()->env().timingLog) return;
  rt_log(RT_LOG_INFO, kLaunchTag, "%s %lld ms", text.c_str(), static_cast<long long>(msSinceStart()));
}

// Called from onCreate, onCleanup and the destructor, so it must bear repetition: the pointer is
// cleared and a second call does nothing. fsm is cleared along with it, so that it does not
// outlive the manager.
void RuntimeGame::deleteFileSystemManager() {
  const RuntimeRegistrations* r = rt_registrations();
  if (_fileSystemManager != nullptr && r != nullptr) r->deleteFileSystemManager(_fileSystemManager);
  _fileSystemManager = nullptr;
  fsm = nullptr;
}

void RuntimeGame::deleteHttpClient() {
  const RuntimeRegistrations* r = rt_registrations();
  if (_httpClient != nullptr && r != nullptr) r->deleteHttpClient(_httpClient);
  _httpClient = nullptr;
}

void RuntimeGame::onCreate(se::ScriptEngine* engine) {
  deleteFileSystemManager();  // it borrows the bundle list that the base makes again
  JSVM::Runtime::onCreate(engine);
  deleteHttpClient();
  if (const RuntimeRegistrations* r = rt_registrations()) {
    _fileSystemManager = r->createFileSystemManager(bundleList());
    _httpClient = r->createHttpClient(gameSystem());
  }
  bindingsGameSystem = gameSystem();
  GameSystem* gs = gameSystem();
  bool third = gs != nullptr && gs->env().thirdScriptAllowed;
  // The debugger starts with the game, but the runtime script runs before that, at the engine's
  // start: its timers' and events' dispatch is where a pause often lands.
  engine->setDebuggerExpected(gs != nullptr && gs->env().debuggerPort >= 1);
  // Deferred, since the isolate and the context are reached through the engine once its
  // initialisation is done. third is copied, so the hook keeps the answer of this moment.
  engine->addPostInitHook([engine, third] {
    if (third) return;
    v8::Isolate* isolate = engine->getIsolate();
    v8::HandleScope scope(isolate);
    engine->getContext()->AllowCodeGenerationFromStrings(false);
    isolate->SetAllowWasmCodeGenerationCallback(refuseWasmCodeGen);
  });
  engine->addRegistrar([this, engine](se::Object* global) { return registerAll(engine, global); });
}

// Builds the runtime object and fills it with the bindings, then runs the pre-scripts, which can
// use them. Neither a missing table nor a missing configuration ends it: the first is logged, the
// second leaves timeouts null.
bool RuntimeGame::registerAll(se::ScriptEngine* engine, se::Object* global) {
  GameSystem* gs = gameSystem();
  se::Object* config = readConfig(gs != nullptr ? gs->env().configPath : std::string());
  se::Object* timeouts = nullptr;
  if (config != nullptr) {
    se::ScriptValue v;
    if (config->getProperty("networkTimeout", &v) && v.isObject()) {
      timeouts = v.toObject();
      // v gives up its hold at the end of this block, so timeouts needs a count of its own until
      // the two registrations below have used it.
      timeouts->retain();
    }
  }
  timingLine("[runGame(GL)] ScriptEngine onCreate");
  const RuntimeRegistrations* r = rt_registrations();
  if (r == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "no binding registrations installed");
  } else {
    v8::HandleScope scope(engine->getIsolate());
    _runtimeObject = se::Object::newPlainObject();
    // Kept from the garbage collector while the member points to it; onBeforeCleanup undoes both
    // the root and the count of newPlainObject.
    _runtimeObject->root();
    se::Object* rt = _runtimeObject;
    MessageDispatcher* d = &dispatcher();
    RT_REGISTER(jsb_rt_register_accelerometer, engine, rt, d);
    RT_REGISTER(jsb_rt_register_app_level_event, engine, rt, d);
    RT_REGISTER(jsb_rt_register_debuggable, engine, rt, d);
    RT_REGISTER(jsb_rt_register_require, engine, global);
    RT_REGISTER(jsb_rt_register_timer, engine, global);
    RT_REGISTER(jsb_rt_register_web_socket, engine, timeouts, d);
    RT_REGISTER(jsb_rt_register_shared_plugin, global);
    RT_REGISTER(jsb_rt_register_battery, engine, rt);
    RT_REGISTER(jsb_rt_register_custom_command, engine, rt, d);
    RT_REGISTER(jsb_rt_register_clipboard, engine, rt, d);
    RT_REGISTER(jsb_rt_register_device_orientation, engine, rt, d);
    RT_REGISTER(jsb_rt_register_features, engine, rt);
    RT_REGISTER(jsb_rt_register_global, engine, global);
    RT_REGISTER(jsb_rt_register_image, engine, rt, d, _httpClient);
    RT_REGISTER(jsb_rt_register_inner_audio_context, engine, rt, d);
    RT_REGISTER(jsb_rt_register_input, engine, rt, d);
    RT_REGISTER(jsb_rt_register_keyboard, engine, rt, d);
    RT_REGISTER(jsb_rt_register_local_stroage, engine, global);
    RT_REGISTER(jsb_rt_register_network, engine, rt, d);
    RT_REGISTER(jsb_rt_register_runtime, engine, rt, d);
    RT_REGISTER(jsb_rt_register_subpackage, engine, rt, d);
    RT_REGISTER(jsb_rt_register_performance, engine, global, rt);
    RT_REGISTER(jsb_rt_register_permission, engine, rt, d);
    RT_REGISTER(jsb_rt_register_screen, engine, rt, d);
    RT_REGISTER(jsb_rt_register_window, engine, rt, d);
    RT_REGISTER(jsb_rt_register_location, engine, rt, d);
    RT_REGISTER(jsb_rt_register_vibrate, engine, rt, d);
    RT_REGISTER(jsb_rt_register_web_assembly, engine, rt);
    RT_REGISTER(jsb_rt_register_debuggable_v_console, engine, global, d);
    RT_REGISTER(jsb_rt_register_download, engine, rt, d);
    RT_REGISTER(jsb_rt_register_upload, engine, rt, d);
    RT_REGISTER(jsb_rt_register_xml_http_request, engine, timeouts, d, _httpClient);
    RT_REGISTER(jsb_rt_register_font_set, engine, rt);
    RT_REGISTER(jsb_rt_register_compass, engine, rt, d);
    RT_REGISTER(jsb_rt_register_canvas_gradient, engine, global);
    RT_REGISTER(jsb_rt_register_canvas_pattern, engine, global);
    RT_REGISTER(jsb_rt_register_image_data, engine, global);
    RT_REGISTER(jsb_rt_register_context2d, engine, global);
    // The command stream is registered on a class, so each WebGL version has to be registered
    // before its own stream.
    se::ScriptClass* webgl = RT_REGISTER(jsb_rt_register_webgl, engine, global);
    RT_REGISTER(jsb_rt_register_webgl_command_stream, engine, webgl);
    RT_REGISTER(jsb_rt_register_webgl_extension, engine, global);
    se::ScriptClass* webgl2 = RT_REGISTER(jsb_rt_register_webgl2, engine, global);
    RT_REGISTER(jsb_rt_register_webgl_command_stream, engine, webgl2);
    RT_REGISTER(jsb_rt_register_canvas, engine, rt, d);
    RT_REGISTER(jsb_rt_register_fsm, engine, rt, _fileSystemManager);
    RT_REGISTER(jsb_rt_register_worker, engine, rt);
  }
  if (timeouts != nullptr) timeouts->release();
  if (config != nullptr) config->release();
  if (gs == nullptr) return true;

  Path runtimeScript = Path(gs->env().coreAssetsDir) / Path("rt-script") / Path("_jsb-runtime.js");
  // Once: a later engine of the same game (started again after a destroy) would otherwise run
  // the runtime script once more per start.
  std::vector<std::string>& pre = gs->env().preScripts;
  // pre refers to the environment's own list, which outlives the engine. A list of a.js becomes
  // a.js, _jsb-runtime.js at the first start and stays so at the next; scripts already in the list
  // run before the runtime script.
  if (std::find(pre.begin(), pre.end(), runtimeScript.str()) == pre.end()) pre.push_back(runtimeScript.str());
  for (const std::string& script : gs->env().preScripts) {
    std::string text = engine->getFileAccessCallbacks().readText(script);
    // Named by its path: its frames in stack traces, errors and the debugger say where they are.
    engine->evalString(text.c_str(), static_cast<long>(text.size()), nullptr, script.c_str());
    timingLine("[runGame(GL)] runScript: " + script);
  }
  return true;
}

void RuntimeGame::onStart(se::ScriptEngine* engine) {
  GameSystem* gs = gameSystem();
  if (gs == nullptr) return;
  const GameEnv& env = gs->env();
  timingLine("[runGame(GL)] ScriptEngine onStart");
  if (env.debuggerPort >= 1) engine->startDebugger("0.0.0.0", env.debuggerPort, env.debuggerWaiting);
  const RuntimeRegistrations* r = rt_registrations();
  if (r != nullptr && (env.fpsOverlay || env.vConsole)) {
    r->enableDebuggable(gs, false, vConsole, env.fpsOverlay ? 1 : 0, env.vConsole ? 1 : 0);
  }
  // The pre-scripts have already run by now, before these replacements; the entry scripts below
  // see refuse in place of eval and Function.
  if (!env.thirdScriptAllowed && engine->isInitialized()) {
    v8::HandleScope scope(engine->getIsolate());
    engine->evalString(sandboxSnippet());
  }
  // Before the entry scripts, so that the bundles stand when they load, and before
  // initFileSystemManager, whose manager was made over the same list.
  mountBundles();
  if (r != nullptr) {
    RT_REGISTER(jsb_rt_register_animation, engine, gs->graphicContext(), engine->globalObject(), &dispatcher());
    if (_fileSystemManager != nullptr) {
      r->initFileSystemManager(_fileSystemManager, MessageLooper::current()->loopModel()->loop(), *gs);
    }
  }
  rt_log(RT_LOG_INFO, kLaunchTag, "[runGame(GL)] game environment init complete %lld ms",
         static_cast<long long>(msSinceStart()));

  // A configuration that does not parse is ignored: say so, and where.
  std::string problem = json_config_problem(env.configPath);
  if (!problem.empty()) rt_log(RT_LOG_ERROR, kTag, "%s: %s", env.configPath.c_str(), problem.c_str());
  std::string version;
  bool haveVersion = false;
  if (se::Object* config = readConfig(env.configPath)) {
    se::ScriptValue v;
    if (config->getProperty("runtimeVersion", &v) && v.isString()) {
      version = v.toString();
      haveVersion = true;
    }
    config->release();
  }
  // The compatibility script is for games below 2.0.0: "1.9.0" loads it, "2.0.0" does not. A
  // configuration that is missing, or whose runtimeVersion is absent or not a string, counts as
  // old.
  if (!haveVersion || rt_compare_version(version, "2.0.0") < 0) {
    engine->runScript((Path(env.coreAssetsDir) / Path("rt-script") / Path("_jsb-compatible.js")).str());
  }
  _startFailed = false;
  for (const std::string& script : env.entryScripts) {
    std::string report;
    EntryScript ran = runEntryScript(engine, script, &report);
    if (ran == EntryScript::kFailed) {
      // The game cannot run without it: the host hears why, and nothing of the game runs on.
      _startFailed = true;
      // An empty report means that execution was terminated from outside; that is no game error,
      // so the host gets no message, but the start still ends here.
      if (!report.empty()) {
        rt_log(RT_LOG_ERROR, kTag, "entry script failed: %s", report.c_str());
        Message msg(message_id::kFatalError, message_id::kFatalStartFailure);
        msg.str = std::move(report);
        gs->postMessage(0, std::move(msg));
      }
      // Later entry scripts are left out, and _startFailed keeps onStarted from calling
      // window.onload.
      return;
    }
    if (ran == EntryScript::kThrew) {
      // An uncaught error like any other (logged, _onError, __errorHandler): what the script set
      // up before it threw goes on, and so do the next scripts. The host hears of it too.
      Message msg(message_id::kFatalError, message_id::kEntryScriptError);
      msg.str = std::move(report);
      gs->postMessage(0, std::move(msg));
    }
    timingLine("[runGame(GL)] runScript: " + script);
  }
  rt_log(RT_LOG_INFO, kLaunchTag, "[runGame(GL)] game script started %lld ms", static_cast<long long>(msSinceStart()));
}

// Sorts the outcome of one entry script into ran, threw or failed. Whether the script compiled and
// what the engine last reported decide first; the file itself is examined only when these say
// nothing. report is filled for kThrew and for kFailed, except when execution was terminated.
RuntimeGame::EntryScript RuntimeGame::runEntryScript(se::ScriptEngine* engine, const std::string& script,
                                                    std::string* report) {
  se::ScriptEngine::FileAccessCallbacks& files = engine->getFileAccessCallbacks();
  // A report left by an earlier script would otherwise be blamed on this one.
  engine->clearLastErrorReport();
  if (engine->runScript(script)) return EntryScript::kRan;
  if (engine->isExecutionTerminating()) return EntryScript::kFailed;  // stopped from outside: not the game's fault
  // Compiled but not run to its end: the script threw, so what it did up to there stays.
  if (engine->lastScriptCompiled()) {
    *report = !engine->lastErrorReport().empty() ? engine->lastErrorReport() : script + ": uncaught exception";
    return EntryScript::kThrew;
  }
  // The engine's own report comes first. Without one the file is checked for existence and then
  // for content, so that a missing file is told apart from an empty one.
  if (!engine->lastErrorReport().empty()) {
    *report = engine->lastErrorReport();
  } else if (!files.exists(script)) {
    *report = "Can't find file " + script;
  } else if (files.readText(script).empty()) {
    return EntryScript::kRan;  // an empty entry script: nothing to run
  } else {
    *report = "can't run " + script;
  }
  return EntryScript::kFailed;
}

// Adds the bundles in a fixed order: the package's assets, the search paths, the temporary and
// user directories, then the game package. A bundle that cannot be made is logged and left out,
// and the rest still mount. It uses the loop of the calling thread's looper, so that thread must
// have one.
void RuntimeGame::mountBundles() {
  GameSystem* gs = gameSystem();
  const GameEnv& env = gs->env();
  AssetsBundleList* list = bundleList();
  uv_loop_s* loop = MessageLooper::current()->loopModel()->loop();

  if (AssetsBundle* assets = gs->openAppPackageBundle(loop, Path())) {
    list->add(assets);
  } else {
    rt_log(RT_LOG_ERROR, kTag, "create default assets bundle error");
  }
  for (const std::string& entry : env.resourceSearchPaths) {
    // The prefix "rt-assets:/" is 11 characters long, so "rt-assets:/res/a" opens res/a inside the
    // application package; other entries are opened as directories.
    AssetsBundle* b = startsWith(entry, "rt-assets:/")
                          ? gs->openAppPackageBundle(loop, Path(entry.substr(11)))
                          : AssetsBundleDirectory::create(loop, Path(entry), Path(), false);
    if (b == nullptr) {
      rt_log(RT_LOG_ERROR, kTag, "%s custom search path add failed!", entry.c_str());
    } else {
      list->add(b);
    }
  }
  struct Writable {
    const std::string& dir;
    const char* mount;
    const char* missingLine;
    const char* failedLine;
  };
  const Writable writable[] = {
      {env.tempDir, "rt-temp:/", "%s can't find file!", "%s app temp path add failed"},
      {env.userDataDir, "rt-user:/", "envAppUserDataDir %s can't find file!", "%s user data path add failed!"},
  };
  for (const Writable& w : writable) {
    if (w.dir.empty()) continue;
    AssetsBundle* b = nullptr;
    // FileStat follows links here, so a link to a directory passes. A missing path gives
    // KIND_NONE; b then stays null and both lines are logged, first missingLine, then failedLine.
    if (FileStat(loop, Path(w.dir)).kind == FileStat::KIND_DIRECTORY) {
      b = AssetsBundleDirectory::create(loop, Path(w.dir), Path(w.mount), true);
    } else {
      rt_log(RT_LOG_ERROR, kTag, w.missingLine, w.dir.c_str());
    }
    if (b == nullptr) {
      rt_log(RT_LOG_ERROR, kTag, w.failedLine, w.dir.c_str());
    } else {
      list->add(b);
    }
  }
  AssetsBundle* package = startsWith(env.packageDir, "rt-assets:/")
                              ? gs->openAppPackageBundle(loop, Path(env.packageDir.substr(11)))
                              : AssetsBundleDirectory::create(loop, Path(env.packageDir), Path(), false);
  if (package == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "%s app package path add failed!", env.packageDir.c_str());
  } else {
    list->add(package);
    // The same pointer goes into both lists, so onBeforeCleanup empties both. At the front here,
    // the package comes before bundles already listed.
    packageBundles().insert(packageBundles().begin(), package);
  }
}

void RuntimeGame::onStarted(se::ScriptEngine* engine) {
  if (_startFailed) return;
  se::ScriptValue window, onload;
  se::Object* global = engine->globalObject();
  // A game without a callable window.onload is normal, so these checks return without a log line.
  if (global == nullptr || !global->getProperty("window", &window) || !window.isObject()) return;
  if (!window.toObject()->getProperty("onload", &onload) || !onload.isObject() || !onload.toObject()->isCallable()) {
    return;
  }
  onload.toObject()->call(se::EmptyValueArray, window.toObject());
}

void RuntimeGame::onBeforeCleanup(se::ScriptEngine*) {
  const RuntimeRegistrations* r = rt_registrations();
  if (GameSystem* gs = gameSystem(); r != nullptr && gs != nullptr && (gs->env().fpsOverlay || gs->env().vConsole)) {
    r->enableDebuggable(gs, false, nullptr, 2, 2);
  }
  if (_runtimeObject != nullptr) {
    se::ScriptValue fn;
    if (_runtimeObject->getProperty("_onExitApplication", &fn) && fn.isObject() && fn.toObject()->isCallable()) {
      // The exit handler is called before the bundles are cleared and before the runtime object,
      // its this, is let go.
      fn.toObject()->call(se::EmptyValueArray, _runtimeObject);
    }
    // Reverses what registerAll took; the member is null afterwards, so a second clean-up skips
    // the block.
    _runtimeObject->unroot();
    _runtimeObject->release();
    _runtimeObject = nullptr;
  }
  if (bundleList() != nullptr) bundleList()->clear();
  packageBundles().clear();
}

void RuntimeGame::onCleanup(se::ScriptEngine*) {
  // After the bindings' own clean-up: no HTTP request of theirs is left with the host.
  deleteHttpClient();
  // The script object's finaliser has cancelled the script's file requests; what native callers
  // left is cancelled here. Requests still running end on the loop before it closes.
  deleteFileSystemManager();
  // Posted last, so that the HTTP client and the file-system manager are gone by the time the main
  // thread handles it.
  if (gameSystem() != nullptr) gameSystem()->postMessage(0, Message(message_id::kEngineStopped));
}
