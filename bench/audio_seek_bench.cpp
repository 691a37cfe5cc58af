// seek() from a game's script to its "seekingCallbacks" event: the binding's command to the
// audio thread, the proxy and its platform player there, the event back to the script thread
// and through the desktop core runtime script's dispatch function to the game's list (the next
// seek starts from inside that callback). Against it, the limit: a bare message bouncing
// between two handlers on the same two loopers (the game's script thread and its audio thread),
// without engines or players. Items per second = round trips per second.
//   ./vantri bench audio_seek
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "audio/Audio.h"
#include "audio/PlatformPlayer.h"
#include "runtime/message/MessageHandler.h"
#include "runtime/message/MessageLooper.h"
#include "support/bench_game.h"
#include "support/bench_ratio.h"

namespace {

constexpr int kRoundTrips = 2000;        // per iteration
constexpr uint16_t kRunSeeks = 0x7E30;   // bench only: a batch of seeks on the game thread
constexpr uint16_t kBounce = 0x7E31;     // bench only: the bare round trip's message
constexpr uint16_t kBounceEnd = 0x7E32;  // bench only: the audio-side bouncer deletes itself

vantri_bench::Batches& g_done = vantri_bench::batches();

// The platform player as far as a seek goes: the host's player sends the seeking event itself.
class SeekingPlayer : public vantri::audio::PlatformPlayer {
 public:
  using PlatformPlayer::PlatformPlayer;
  void destroy() override {}
  void pause(bool) override {}
  bool play() override { return true; }
  void resume() override {}
  void seek(int32_t ms) override {
    notifySeeking();
    setCurrentTime(static_cast<uint32_t>(ms));
  }
  void setAutoPlay(bool) override {}
  void setLoop(bool) override {}
  bool setSrc(const std::string&) override { return true; }
  void setStartTime(int32_t) override {}
  void setVolume(float) override {}
  void stop() override {}
};

vantri::audio::PlatformPlayer* makeSeekingPlayer(uint32_t id, MessageHandler* handler,
                                                 std::shared_ptr<vantri::audio::PlaybackPosition> position) {
  return new SeekingPlayer(id, handler, std::move(position));
}

// One end of the bare round trip; the script-side one counts the returns.
class Bouncer : public MessageHandler {
 public:
  using MessageHandler::MessageHandler;
  void handleMessage(Message& msg) override {
    if (msg.what == kBounceEnd) {
      delete this;  // the looper touches no handler after its handleMessage
      return;
    }
    if (counting) {
      if (msg.arg2 != 0) left = static_cast<int>(msg.arg2);
      if (--left < 0) {
        g_done.signal();
        return;
      }
    }
    peer->post(Message(kBounce));
  }
  Bouncer* peer = nullptr;
  bool counting = false;
  int left = 0;
};
std::atomic<Bouncer*> g_scriptBouncer{nullptr};  // the game thread's, once it has registered
Bouncer* g_audioBouncer = nullptr;               // the audio thread's

// At the last registration, on the game thread: the bench's function and handlers.
void onRegistration(const char* name) {
  if (std::strcmp(name, "jsb_rt_register_worker") != 0) return;
  vantri_bench::installRunHooks(kRunSeeks);
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  auto* game = dynamic_cast<RuntimeGame*>(JSVM::Runtime::fromEngine(engine));
  auto* audio = game != nullptr ? dynamic_cast<vantri::audio::Audio*>(game->audio()) : nullptr;
  if (audio == nullptr || audio->audioHandler() == nullptr) return;
  auto* script = new Bouncer(MessageLooper::current());
  script->counting = true;
  g_audioBouncer = new Bouncer(audio->audioHandler()->looper());
  script->peer = g_audioBouncer;
  g_audioBouncer->peer = script;
  g_scriptBouncer.store(script);
  engine->addPreCleanupHook([] {
    g_audioBouncer->sendSync(Message(kBounceEnd), 5000);
    g_audioBouncer = nullptr;
    delete g_scriptBouncer.exchange(nullptr);
  });
}

// A game over the desktop host's core scripts whose one context plays through SeekingPlayer.
struct GameRig {
  GameRig() {
    vantri::audio::PlatformPlayer::setFactory(&makeSeekingPlayer);
    game = std::make_unique<vantri_bench::GameRig>(
        "audio-seek-bench", onRegistration,
        [](vantri_test::TempDir& temp) {
          temp.write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\"}");
          temp.write("pkg/game.js",
                     "var a = rt.createInnerAudioContext(), left = 0;"
                     "a.seekingCallbacks = [function () { if (left <= 0) return; if (--left > 0) a.seek(1); "
                     "else __benchDone(); }];"
                     "a._setSrc('http://bench/a.wav');"
                     "function run(n) { left = n; a.seek(1); }");
        },
        std::string(VANTRI_SOURCE_DIR) + "/host/assets");
    while (g_scriptBouncer.load() == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~GameRig() {
    game.reset();
    vantri::audio::PlatformPlayer::setFactory(nullptr);
  }
  std::unique_ptr<vantri_bench::GameRig> game;
};

void BM_ScriptSeekToSeekingEvent(benchmark::State& state) {
  GameRig rig;
  int target = g_done.count();
  for (auto _ : state) {
    rig.game->game->postMessage(1, Message(kRunSeeks, 0, kRoundTrips));
    g_done.waitFor(++target);
  }
  state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(BM_ScriptSeekToSeekingEvent)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ScriptAudioLooperRoundTrip(benchmark::State& state) {
  GameRig rig;
  int target = g_done.count();
  for (auto _ : state) {
    g_scriptBouncer.load()->post(Message(kBounce, 0, kRoundTrips));
    g_done.waitFor(++target);
  }
  state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(BM_ScriptAudioLooperRoundTrip)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

VANTRI_BENCH_RATIO("BM_ScriptSeekToSeekingEvent/real_time", "BM_ScriptAudioLooperRoundTrip/real_time");
