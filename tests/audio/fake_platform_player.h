// A platform player of the test's own in place of the host's: it records every operation the
// proxy forwards ("ID setSrc http://a", "ID seek 0", ...) and lets the test answer as a host
// would (can-play, play, errors), from the test's thread.
//   vantri_test::FakePlatformPlayers fakes;          // installs the factory, uninstalls it
//   ... a proxy makes players ...
//   fakes.waitFor("1 setSrc http://a");
//   fakes.with(1, [](FakePlatformPlayer& p) { p.notifyCanPlay(3001); p.setCurrentTime(20); });
// Like the host's player it sends the seeking event of each seek and the stop event of a
// playing player's stop itself. Thread-safe: the live players and the record share one lock,
// which a player's destructor takes too, so `with` never reaches a deleted player. One
// FakePlatformPlayers at a time.
#ifndef VANTRI_TESTS_AUDIO_FAKE_PLATFORM_PLAYER_H
#define VANTRI_TESTS_AUDIO_FAKE_PLATFORM_PLAYER_H

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/PlatformPlayer.h"

namespace vantri_test {

class FakePlatformPlayer;

struct FakePlayerRecord {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> lines;
  std::map<uint32_t, FakePlatformPlayer*> live;  // by player id
  bool refuse = false;                           // the factory gives no player
};

inline FakePlayerRecord& fakePlayerRecord() {
  static auto* r = new FakePlayerRecord();
  return *r;
}

class FakePlatformPlayer : public vantri::audio::PlatformPlayer {
 public:
  FakePlatformPlayer(uint32_t id, MessageHandler* handler, std::shared_ptr<vantri::audio::PlaybackPosition> position)
      : PlatformPlayer(id, handler, std::move(position)) {
    FakePlayerRecord& r = fakePlayerRecord();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.live[id] = this;
    add(r, "create");
  }
  ~FakePlatformPlayer() override {
    FakePlayerRecord& r = fakePlayerRecord();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.live.find(playerId());
    if (it != r.live.end() && it->second == this) r.live.erase(it);
    add(r, "delete");
  }

  void destroy() override { record("destroy"); }
  void pause(bool byUser) override { record(std::string("pause ") + (byUser ? "user" : "all")); }
  bool play() override {
    _playing = true;
    record("play");
    return true;
  }
  void resume() override { record("resume"); }
  void seek(int32_t ms) override {
    notifySeeking();
    setCurrentTime(static_cast<uint32_t>(ms));
    record("seek " + std::to_string(ms));
  }
  void setAutoPlay(bool b) override { record(std::string("setAutoPlay ") + (b ? "true" : "false")); }
  void setLoop(bool b) override { record(std::string("setLoop ") + (b ? "true" : "false")); }
  bool setSrc(const std::string& src) override {
    record("setSrc " + src);
    return true;
  }
  void setStartTime(int32_t ms) override { record("setStartTime " + std::to_string(ms)); }
  void setVolume(float v) override {
    char text[32];
    std::snprintf(text, sizeof text, "setVolume %g", v);
    record(text);
  }
  void stop() override {
    record("stop");
    if (_playing) notifyStop();
    _playing = false;
  }

 private:
  void add(FakePlayerRecord& r, const std::string& what) {
    r.lines.push_back(std::to_string(playerId()) + " " + what);
    r.changed.notify_all();
  }
  void record(const std::string& what) {
    FakePlayerRecord& r = fakePlayerRecord();
    std::lock_guard<std::mutex> lock(r.mutex);
    add(r, what);
  }
  bool _playing = false;
};

class FakePlatformPlayers {
 public:
  FakePlatformPlayers() {
    take();
    vantri::audio::PlatformPlayer::setFactory(&FakePlatformPlayers::make);
  }
  ~FakePlatformPlayers() { vantri::audio::PlatformPlayer::setFactory(nullptr); }
  FakePlatformPlayers(const FakePlatformPlayers&) = delete;
  FakePlatformPlayers& operator=(const FakePlatformPlayers&) = delete;

  // The record since the last take.
  std::vector<std::string> take() {
    FakePlayerRecord& r = fakePlayerRecord();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::string> out;
    out.swap(r.lines);
    return out;
  }
  // Waits (up to 10 s) until the record holds `line`; the record is kept.
  bool waitFor(const std::string& line) {
    FakePlayerRecord& r = fakePlayerRecord();
    std::unique_lock<std::mutex> lock(r.mutex);
    return r.changed.wait_for(lock, std::chrono::seconds(10),
                              [&] { return std::find(r.lines.begin(), r.lines.end(), line) != r.lines.end(); });
  }
  // Runs fn with the live player of that id under the lock; false when there is none.
  bool with(uint32_t id, const std::function<void(FakePlatformPlayer&)>& fn) {
    FakePlayerRecord& r = fakePlayerRecord();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.live.find(id);
    if (it == r.live.end()) return false;
    fn(*it->second);
    return true;
  }
  size_t liveCount() {
    FakePlayerRecord& r = fakePlayerRecord();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.live.size();
  }
  // While set, the factory makes no player (as a host that cannot).
  void refuse(bool on) {
    FakePlayerRecord& r = fakePlayerRecord();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.refuse = on;
  }

 private:
  static vantri::audio::PlatformPlayer* make(uint32_t id, MessageHandler* handler,
                                             std::shared_ptr<vantri::audio::PlaybackPosition> position) {
    {
      FakePlayerRecord& r = fakePlayerRecord();
      std::lock_guard<std::mutex> lock(r.mutex);
      if (r.refuse) return nullptr;
    }
    return new FakePlatformPlayer(id, handler, std::move(position));
  }
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_AUDIO_FAKE_PLATFORM_PLAYER_H
