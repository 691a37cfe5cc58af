// Real games for benchmarks of presented frames: the registrations and the probes installed,
// the main looper on the benchmark thread, a package folder (pkg/game.json written; the
// benchmark writes pkg/game.js), and the Android game system over it with a window of its own
// and a recorder of the times at which the main thread hears the end-frame reports.
//   vantri_bench::FrameRig rig("my-bench");
//   rig.dir.write("pkg/game.js", kGame);
//   std::vector<uint64_t> reports;
//   std::unique_ptr<GameSystemAndroidImpl> gs = rig.construct(&reports, 1280, 720, 60);
//   gs->changeState(GameSystem::PLAYING);
//   rig.pumpUntil(reports, 2, std::chrono::seconds(30), std::chrono::microseconds(200));
//   rig.end(std::move(gs));
// The rig owns its folder; a game system it makes must end (end()) before the rig does, and
// `reports` must outlive it.
#ifndef VANTRI_BENCH_SUPPORT_FRAME_RIG_H
#define VANTRI_BENCH_SUPPORT_FRAME_RIG_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "android/GameSystemAndroidImpl.h"
#include "graphics/GraphicContext.h"
#include "graphics/draw_probe.h"
#include "js-bindings/jsb_rt_registrations.h"
#include "runtime/clock/rt_clock.h"
#include "runtime/message/MessageLooper.h"
#include "support/common/temp_dir.h"
#include "vantri/platform/native_window.h"

namespace vantri_bench {

class FrameRig {
 public:
  explicit FrameRig(const char* tag) : dir(tag) {
    jsb_rt_install_registrations();
    vantri::game_probe::install();
    vantri::draw_probe::install();
    main = MessageLooper::prepareMain();
    main->setLoopModel(new MessageLooper::LoopModel(main));
    for (const char* d : {"user", "temp"}) dir.write(std::string(d) + "/.keep", "");
    dir.write("pkg/game.json", "{\"runtimeVersion\": \"2.0.0\"}");
  }
  FrameRig(const FrameRig&) = delete;
  FrameRig& operator=(const FrameRig&) = delete;

  // Constructs the game system over the package (entry game.js, the desktop core scripts) with a
  // width x height window and a display of `refreshRate` Hz; each end-frame report's time goes
  // to *reports.
  std::unique_ptr<GameSystemAndroidImpl> construct(std::vector<uint64_t>* reports, int width, int height,
                                                   int refreshRate) {
    GameEnv env;
    const std::string root = dir.path();
    env.configPath = root + "/pkg/game.json";
    env.packageDir = root + "/pkg";
    env.userDataDir = root + "/user";
    env.tempDir = root + "/temp";
    env.coreAssetsDir = std::string(VANTRI_SOURCE_DIR) + "/host/assets";
    env.entryScripts = {"game.js"};
    env.displayRefreshRate = refreshRate;
    auto gs = std::make_unique<GameSystemAndroidImpl>(env);
    ANativeWindow* window = vantri::platform::NativeWindow::create(width, height);
    gs->graphicContext()->setSurface(window, width, height);
    ANativeWindow_release(window);
    gs->graphicContext()->addEndFrameCallback(
        "bench", [reports](unsigned long, unsigned int) { reports->push_back(rt_clock_monotonic_ns()); });
    return gs;
  }
  // Delivers the main thread's messages, a turn every `poll`, until `n` reports have come (false
  // once `limit` has passed).
  bool pumpUntil(const std::vector<uint64_t>& reports, size_t n, std::chrono::seconds limit,
                 std::chrono::microseconds poll) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (reports.size() < n && std::chrono::steady_clock::now() < until) {
      MessageLooper::drain(main);
      std::this_thread::sleep_for(poll);
    }
    return reports.size() >= n;
  }
  // Ends the game system and delivers what it left for the main thread.
  void end(std::unique_ptr<GameSystemAndroidImpl> gs) {
    gs->changeState(GameSystem::UNAVAILABLE);
    gs.reset();
    MessageLooper::drain(main);
  }

  vantri_test::TempDir dir;
  MessageLooper* main = nullptr;
};

}  // namespace vantri_bench

#endif  // VANTRI_BENCH_SUPPORT_FRAME_RIG_H
