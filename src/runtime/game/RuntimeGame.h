// The runtime of the game's script thread: registers every binding in the fixed order when its
// engine starts, runs the core runtime script, and on the start message mounts the bundles and
// runs the game's entry scripts.
//   auto* rt = new RuntimeGame(gameSystem);   // main thread (done by GameSystem)
//   JSVM* vm = JSVM::create(rt);              // the JSVM's context owns it from here
// Everything but the constructor and destructor runs on the game's script thread. Owns the
// rooted runtime object (the value of loadRuntime()), released before the engine's clean-up.
#ifndef VANTRI_RUNTIME_GAME_RUNTIME_GAME_H
#define VANTRI_RUNTIME_GAME_RUNTIME_GAME_H

#include <memory>
#include <string>

#include "runtime/game/RuntimeAudio.h"
#include "runtime/vm/JSVM.h"

class FileSystemManager;
class HttpClient;

class RuntimeGame : public JSVM::Runtime {
 public:
  explicit RuntimeGame(GameSystem* gameSystem);
  ~RuntimeGame() override;

  void onCreate(se::ScriptEngine* engine) override;
  void onCleanup(se::ScriptEngine* engine) override;
  void onStart(se::ScriptEngine* engine) override;
  void onStarted(se::ScriptEngine* engine) override;
  void onBeforeCleanup(se::ScriptEngine* engine) override;
  bool ownsGameSystemMessages() const override { return true; }
  // Kind 1 only: a RuntimeWorker JSVM for the script, inside the configured "workers" folder.
  JSVM* createWorker(int32_t kind, const se::ValueArray& args) override;  // runtime/worker/

  se::Object* runtimeObject() const { return _runtimeObject; }
  HttpClient* httpClient() const { return _httpClient; }
  FileSystemManager* fileSystemManager() const { return _fileSystemManager; }
  // The game's audio engine (its thread runs from the constructor to the destructor), or null
  // when the installed table makes none.
  RuntimeAudio* audio() const { return _audio.get(); }

  // The sandbox snippet evaluated at start unless third scripts are enabled.
  static const char* sandboxSnippet();

  // While one lives on the game thread, the engine compiles WebAssembly even when third scripts
  // are refused: the runtime's own instantiate path holds one around its call.
  class WasmCodeGenerationScope {
   public:
    WasmCodeGenerationScope();
    ~WasmCodeGenerationScope();
    WasmCodeGenerationScope(const WasmCodeGenerationScope&) = delete;
    WasmCodeGenerationScope& operator=(const WasmCodeGenerationScope&) = delete;
  };

 private:
  bool registerAll(se::ScriptEngine* engine, se::Object* global);
  void mountBundles();
  void timingLine(const std::string& text) const;
  enum class EntryScript { kRan, kThrew, kFailed };
  // Runs one entry script. kThrew with the report when it threw at its top level (the game goes
  // on); kFailed with the reason (empty when the engine was stopped from outside) when it is
  // missing or does not compile.
  EntryScript runEntryScript(se::ScriptEngine* engine, const std::string& script, std::string* report);
  void deleteFileSystemManager();
  void deleteHttpClient();
  int64_t msSinceStart() const;

  se::Object* _runtimeObject = nullptr;          // rooted
  bool _startFailed = false;                     // an entry script failed at the last start
  // Owned: made (through the installed registrations) by each engine's creation, deleted at its
  // clean-up after the bindings' own, so that no request of theirs is left with the host.
  HttpClient* _httpClient = nullptr;
  // Owned: made (through the installed registrations) by each engine's creation, deleted at its
  // clean-up, on the game thread while the loop its requests run on still exists.
  FileSystemManager* _fileSystemManager = nullptr;
  std::unique_ptr<RuntimeAudio> _audio;  // made by the table's createAudio
};

#endif  // VANTRI_RUNTIME_GAME_RUNTIME_GAME_H
