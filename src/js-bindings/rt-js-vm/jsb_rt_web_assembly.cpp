#include "js-bindings/rt-js-vm/jsb_rt_web_assembly.h"

#include <uv.h>
#include <v8.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/game/RuntimeGame.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/path/Path.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

// What the binding bodies need on this thread (one engine per script thread).
struct WebAssemblyRecord {
  AssetsBundleList* bundles = nullptr;  // not owned
  se::Object** kept = nullptr;          // the runtime's slot of the kept instantiate
};
thread_local std::unique_ptr<WebAssemblyRecord> t_record;  // from registration to clean-up

// Reads the module's bytes through the bundle list; 0 or a file-system manager error code.
int readModule(const std::string& text, std::vector<uint8_t>* out) {
  Path path(text);
  if (path.empty()) return 1;
  if (t_record == nullptr || t_record->bundles == nullptr) return 1;
  AssetsBundleList::Entry* entry = t_record->bundles->find(path);
  if (entry == nullptr || entry->stat.kind == AssetsStat::KIND_NONE) return 1;
  if (entry->stat.kind != AssetsStat::KIND_FILE) return 5;
  // Read through the entry's bundle (which confines it to its root and serves zip folders too).
  uint64_t size = entry->stat.size;
  int64_t n = t_record->bundles->readBinary(*entry, 0, size, out);
  if (n < 0) return 5;
  if (static_cast<uint64_t>(n) < size) return -1;
  return 0;
}

bool _jsb_web_assembly_instantiate(se::State& s) {
  se::ScriptEngine* engine = s.engine();
  const auto& args = s.args();
  if (args.empty()) {
    engine->callConsoleWarn("Failed to execute 'WebAssembly.%s': Least %d arguments required, but only %d present.",
         "instantiate", 1, static_cast<int>(args.size()));
    return true;
  }
  if (!args[0].isString()) {
    engine->callConsoleWarn("Failed to execute 'WebAssembly.%s': Value is not of type '%s'.", "path", "String");
    return true;
  }
  const std::string& path = args[0].toString();
  if (path.empty()) {
    engine->callConsoleWarn("Failed to execute 'WebAssembly.%s': %s", "instantiate", "path is empty");
    return true;
  }
  std::vector<uint8_t> bytes;
  int error = readModule(path, &bytes);
  if (error != 0) {
    std::string text = std::string(rt_web_assembly_error_text(error)) + path;
    engine->callConsoleWarn("Failed to execute 'WebAssembly.%s': %s", "instantiate", text.c_str());
    return true;
  }
  v8::HandleScope scope(engine->getIsolate());
  se::ValueArray callArgs;
  se::Object* buffer = se::Object::newArrayBuffer(bytes.data(), bytes.size());
  callArgs.emplace_back(buffer);
  buffer->release();
  if (args.size() >= 2) {
    if (!args[1].isObject()) {
      engine->callConsoleWarn("Failed to execute 'WebAssembly.%s': Value is not of type '%s'.", "importObject",
           "functions or WebAssembly.Memory objects");
      return true;
    }
    callArgs.push_back(args[1]);
  }
  se::Object* kept = t_record != nullptr && t_record->kept != nullptr ? *t_record->kept : nullptr;
  if (kept == nullptr) return true;
  se::ScriptValue result;
  bool ok;
  {
    // The engine refuses code generation to scripts; this call is let through.
    RuntimeGame::WasmCodeGenerationScope allowed;
    ok = kept->call(callArgs, nullptr, &result);
  }
  if (ok) s.returnValue() = result;
  return true;
}
SE_BIND_FUNC(_jsb_web_assembly_instantiate)

void onIdle(uv_idle_t* handle) {
  auto* engine = static_cast<se::ScriptEngine*>(handle->data);
  if (engine == nullptr || !engine->isInitialized()) return;
  v8::HandleScope scope(engine->getIsolate());
  engine->pumpTasks();
}

bool _jsb_web_assembly_start_idle(se::State& s) {
  MessageLooper* looper = MessageLooper::current();
  if (looper != nullptr && looper->loopModel() != nullptr) looper->loopModel()->startIdle(s.engine(), onIdle);
  return true;
}
SE_BIND_FUNC(_jsb_web_assembly_start_idle)

bool _jsb_web_assembly_stop_idle(se::State& s) {
  MessageLooper* looper = MessageLooper::current();
  if (looper != nullptr && looper->loopModel() != nullptr) looper->loopModel()->stopIdle();
  return true;
}
SE_BIND_FUNC(_jsb_web_assembly_stop_idle)

}  // namespace

const char* rt_web_assembly_error_text(int code) {
  switch (code) {
    case 1:
      return "fail no such file or directory ";
    case 5:
      return "not a file ";
    default:
      return "unknown error occurred ";
  }
}

void jsb_rt_define_web_assembly(se::ScriptEngine* engine, se::Object* runtimeObject, AssetsBundleList* bundles,
                                se::Object** keptSlot) {
  if (engine == nullptr || runtimeObject == nullptr) return;
  t_record.reset(new WebAssemblyRecord{bundles, keptSlot});

  if (keptSlot != nullptr) {
    *keptSlot = nullptr;
    se::ScriptValue wasm, fn;
    se::Object* global = engine->globalObject();
    if (global != nullptr && global->getProperty("WebAssembly", &wasm) && wasm.isObject() &&
        wasm.toObject()->getProperty("instantiate", &fn) && fn.isObject() && fn.toObject()->isCallable()) {
      se::Object* kept = fn.toObject();
      kept->retain();
      kept->root();
      *keptSlot = kept;
    }
  }

  runtimeObject->defineFunction("_instantiate", SE_FN(_jsb_web_assembly_instantiate));
  runtimeObject->defineFunction("_startIdle", SE_FN(_jsb_web_assembly_start_idle));
  runtimeObject->defineFunction("_stopIdle", SE_FN(_jsb_web_assembly_stop_idle));

  engine->addPreCleanupHook([keptSlot] {
    if (keptSlot != nullptr && *keptSlot != nullptr) {
      (*keptSlot)->unroot();
      (*keptSlot)->release();
      *keptSlot = nullptr;
    }
    MessageLooper* looper = MessageLooper::current();
    if (looper != nullptr && looper->loopModel() != nullptr) looper->loopModel()->stopIdle();
    t_record.reset();
  });
}

void jsb_rt_register_web_assembly(se::ScriptEngine* engine, se::Object* runtimeObject) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  if (rt == nullptr) return;
  jsb_rt_define_web_assembly(engine, runtimeObject, rt->bundleList(), &rt->keptInstantiate);
}
