// The graphic context's render-thread handler lives on the game's looper: made when the game
// leaves UNAVAILABLE, deleted on the game thread when the game returns there or its thread ends,
// also when that thread's loop is quit before it reaches the delete action (the release drops
// the action then, and the handler goes with it, still on the game thread).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/GraphicContextEGLAndroid.h"
#include "runtime/game/GameSystem.h"
#include "runtime/looper_thread.h"

using namespace looper_test;

namespace {

// The game's script thread: a looper thread that records its handler deaths, with the game
// handler the graphic context is given.
class GameThread {
 public:
  GameThread() : thread_([this](MessageLooper* l) { return deaths_.makeModel(l); }) {
    gameHandler = thread_.make<Recorder>();
  }
  LooperThread& thread() { return thread_; }
  // Deaths of handlers other than the game handler and the thread's own: the render handler's.
  std::vector<HandlerDeaths::Death> otherDeaths() {
    std::vector<HandlerDeaths::Death> others;
    for (const HandlerDeaths::Death& d : deaths_.all()) {
      if (d.handler != gameHandler && d.handler != thread_.runner()) others.push_back(d);
    }
    return others;
  }
  Recorder* gameHandler = nullptr;

 private:
  HandlerDeaths deaths_;  // outlives the thread
  LooperThread thread_;
};

enum class Ending {
  kStateStep,          // WAITING -> UNAVAILABLE while the game thread runs
  kQuitBeforeReached,  // the thread ends: its loop is quit with the delete action queued
  kAlreadyQuitting,    // the loop was quit before the delete action was posted
  kQuitInTheDrain,     // the action waits in the queue the loop was working off
};

TEST(GraphicContextRenderHandler, IsDeletedOnceOnTheGameThreadHoweverTheThreadEnds) {
  struct Case {
    const char* name;
    Ending ending;
  } cases[] = {
      {"state step", Ending::kStateStep},
      {"quit before the action is reached", Ending::kQuitBeforeReached},
      {"quit before the action is posted", Ending::kAlreadyQuitting},
      {"quit while the action waits in the drain", Ending::kQuitInTheDrain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameThread game;
    auto gc = std::make_unique<GraphicContextEGLAndroid>(nullptr, game.gameHandler);
    gc->onGameStateChanged(GameSystem::UNAVAILABLE, GameSystem::WAITING);
    LooperThread& t = game.thread();
    Recorder* gameHandler = game.gameHandler;
    switch (c.ending) {
      case Ending::kStateStep:
        gc->onGameStateChanged(GameSystem::WAITING, GameSystem::UNAVAILABLE);
        t.flush();
        ASSERT_EQ(game.otherDeaths().size(), 1u);  // while the loop still runs
        t.destroy(gameHandler);
        break;
      case Ending::kQuitBeforeReached: {
        auto gate = t.block([gameHandler] { delete gameHandler; });
        gc->onGameThreadEnding();
        MessageLooper::quit(t.looper());
        gate->open();
        break;
      }
      case Ending::kAlreadyQuitting: {
        auto gate = t.block([gameHandler] { delete gameHandler; });
        MessageLooper::quit(t.looper());
        gc->onGameThreadEnding();
        gate->open();
        break;
      }
      case Ending::kQuitInTheDrain: {
        auto first = t.block();
        auto entered = std::make_shared<Gate>();
        auto second = std::make_shared<Gate>();
        t.post([entered, second, gameHandler] {
          entered->open();
          second->wait();
          delete gameHandler;
        });
        gc->onGameThreadEnding();  // behind the second hold, in the same drain
        first->open();
        entered->wait();
        MessageLooper::quit(t.looper());
        second->open();
        break;
      }
    }
    t.stop();
    const std::vector<HandlerDeaths::Death> deaths = game.otherDeaths();
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_TRUE(deaths[0].onLooperThread);
    gc.reset();
  }
}

}  // namespace
