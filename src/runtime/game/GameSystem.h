// The root object of one game, on the main (host) thread: the game environment, the game's
// script thread (JSVM), the game-state machine and the suspend point of every script thread.
//   class MyGame : public GameSystem { ... overrides ... };   // e.g. GameSystemAndroidImpl
//   game->changeState(GameSystem::PLAYING);   // steps UNAVAILABLE - WAITING - RUNNING - PLAYING
//   game->postMessage(1, Message(message_id::kVisibility, 1));  // 0: main thread, 1: game thread
// Owns its JSVM (and through it the RuntimeGame) and its graphic context. changeState and the notifications run on the
// main thread; checkSuspend runs on every script thread. The state byte, the suspend deadline
// and the wake flag are atomics; the waits and their wake-ups share the game and worker mutexes.
#ifndef VANTRI_RUNTIME_GAME_GAME_SYSTEM_H
#define VANTRI_RUNTIME_GAME_GAME_SYSTEM_H

#include <uv.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "runtime/GameEnv.h"
#include "runtime/message/MessageHandler.h"

class AssetsBundle;
class GameSystem;
class GraphicContext;
class JSVM;
class Path;
class RuntimeGame;

// The base of the platform's game view: the game system it belongs to and the view size in
// pixels (written on the main thread, read by the game's threads).
class GameView {
 public:
  explicit GameView(GameSystem* gameSystem) : gameSystem(gameSystem) {}
  virtual ~GameView() = default;
  GameSystem* gameSystem;
  std::atomic<int32_t> width{0};
  std::atomic<int32_t> height{0};
};

// What the platform's graphics give the game system with its graphic context (a type of a
// higher layer, reached only through these): every state step is reported; before the game's
// script thread ends, the context lets go of what lives on that thread; after it has ended,
// the context is deleted.
struct GraphicContextHooks {
  void (*stateChanged)(GraphicContext* context, uint8_t from, uint8_t to);
  void (*gameThreadEnding)(GraphicContext* context);
  void (*destroy)(GraphicContext* context);
};

class GameSystem : public MessageHandler {
 public:
  enum State : uint8_t { UNAVAILABLE = 0, WAITING = 1, RUNNING = 2, PLAYING = 3 };
  static constexpr uint64_t kNever = ~0ull;
  static constexpr uint64_t kSuspendDelayNs = 5000000000ull;

  GameSystem();
  ~GameSystem() override;

  bool changeState(uint8_t target);
  static const char* stateName(uint8_t state);
  void postMessage(uint8_t thread, Message&& msg);
  void checkSuspend();
  void wakeupGameThread();
  void setGameView(GameView* view) { _gameView = view; }

  virtual void queryExit(const std::string&) {}

  // Where the console lines of the game and of its worker go, set by the platform's host layer
  // (null: the log). Answers whether it took the line. Called on the script thread that wrote
  // the line, under a mutex that setConsoleSink takes too: a sink replaced is not called again.
  using ConsoleSink = std::function<bool(bool fromWorker, const char* method, const std::string& message)>;
  void setConsoleSink(ConsoleSink sink);
  // One console line (script threads): to the sink, else to the log as "console.<method>('...')"
  // under "rt_console", a worker's with "worker: " before it.
  void consoleMessage(bool fromWorker, const char* method, const std::string& message);
  // The application package's assets folder joined with `folder`, mounted at "rt-assets:/"
  // joined with it; null when there is no package (the base) or it cannot be opened.
  virtual AssetsBundle* openAppPackageBundle(uv_loop_s* loop, const Path& folder);

  GameEnv& env() { return _env; }
  const GameEnv& env() const { return _env; }
  uint8_t state() const { return _state.load(std::memory_order_acquire); }
  JSVM* jsvm() const { return _jsvm.load(std::memory_order_acquire); }
  RuntimeGame* runtime() const { return _runtime; }
  GraphicContext* graphicContext() const { return _graphicContext; }
  GameView* gameView() const { return _gameView; }
  uint64_t suspendDeadline() const { return _suspendDeadline.load(std::memory_order_acquire); }

 protected:
  virtual void _onCreated() {}
  virtual void _onDestroyed();
  virtual void _onPlayed() {}
  virtual void _onPaused() {}
  virtual void _onStarted();
  virtual void _onStopped();
  virtual bool _canCreate();
  virtual bool _canDestroy();
  virtual bool _canPlay() { return true; }
  virtual bool _canPause() { return true; }
  virtual bool _canStart();
  virtual bool _canStop();

  // The derived constructor makes the JSVM over runtime() and hands it here (owned).
  void setJSVM(JSVM* vm) { _jsvm.store(vm, std::memory_order_release); }
  // Forgets the runtime once JSVM::create has failed and deleted it.
  void dropRuntime() { _runtime = nullptr; }
  // Hands over the graphic context (owned from here, deleted through `hooks`, which must
  // outlive the game system). Main thread, once, before the first state step.
  void setGraphicContext(GraphicContext* context, const GraphicContextHooks* hooks);

 private:
  bool step(uint8_t from, uint8_t to);
  // Ends every suspension of the game and its workers; logs `line` when not null.
  void wakeAll(const char* line);

  GameEnv _env;
  std::atomic<JSVM*> _jsvm{nullptr};   // owned
  RuntimeGame* _runtime = nullptr;     // owned by the JSVM once handed to JSVM::create
  GraphicContext* _graphicContext = nullptr;  // owned; made by the platform's game system
  const GraphicContextHooks* _graphicHooks = nullptr;
  std::atomic<uint8_t> _state{UNAVAILABLE};
  GameView* _gameView = nullptr;       // not owned
  std::atomic<uint64_t> _suspendDeadline{kNever};
  uv_cond_t _gameCondition;
  uv_cond_t _workerCondition;
  uv_mutex_t _gameMutex;
  uv_mutex_t _workerMutex;
  std::atomic<bool> _wakeFlag{false};
  std::mutex _consoleMutex;  // orders the lines of all script threads; guards _consoleSink
  ConsoleSink _consoleSink;
};

#endif  // VANTRI_RUNTIME_GAME_GAME_SYSTEM_H
