// One RuntimePlayer on an audio thread of the test's own, as the engine's proxy would hold it:
// a handler on that thread records the player's events and hands the output's requests
// (message 17) back to it; the fallback is recorded and deletes the player, as the proxy does.
//   vantri_test::RuntimePlayerHost host;
//   host.make();                                   // the player, with the host's PCMCache
//   host.on([](RuntimePlayer& p) { p.setSrc(path); p.play(); });   // on the audio thread
//   ASSERT_TRUE(host.waitFor("ended"));
//   host.events();   // "waiting", "canPlay 2533", "buffered 2533", "play", ...
// The output goes to the platform's audio device (vantri/platform/audio_device.h). The player,
// its handler and the cache live on the host's thread; the host owns them.
#ifndef VANTRI_TESTS_SUPPORT_NATIVE_RUNTIME_PLAYER_HOST_H
#define VANTRI_TESTS_SUPPORT_NATIVE_RUNTIME_PLAYER_HOST_H

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/AudioMessageType.h"
#include "audio/PCMCache.h"
#include "audio/RuntimePlayer.h"
#include "runtime/looper_thread.h"

namespace vantri_test {

class RuntimePlayerHost {
 public:
  using RuntimePlayer = vantri::audio::RuntimePlayer;

  RuntimePlayerHost() {
    _thread.runSync([this] { _handler = new Handler(this, _thread.looper()); });
  }
  ~RuntimePlayerHost() {
    _thread.runSync([this] {
      delete _player;
      _player = nullptr;
      delete _handler;
      _handler = nullptr;
      _cache.reset();
    });
  }
  RuntimePlayerHost(const RuntimePlayerHost&) = delete;
  RuntimePlayerHost& operator=(const RuntimePlayerHost&) = delete;

  // A new player (the old one deleted), id 1.
  void make() {
    _thread.runSync([this] {
      delete _player;
      _player = new RuntimePlayer(1, _handler, _cache.get(), nullptr);
      _player->setFallback(&RuntimePlayerHost::_onFallback, this);
    });
  }
  // Runs fn with the player on the audio thread; false when there is none (it fell back).
  bool on(const std::function<void(RuntimePlayer&)>& fn) {
    bool had = false;
    _thread.runSync([&] {
      if (_player == nullptr) return;
      had = true;
      fn(*_player);
    });
    return had;
  }
  // Runs fn on the audio thread.
  void onThread(const std::function<void()>& fn) { _thread.runSync(fn); }
  // Blocks the audio thread until the gate opens, then runs `after` there.
  std::shared_ptr<looper_test::Gate> block(std::function<void()> after = nullptr) {
    return _thread.block(std::move(after));
  }
  bool alive() {
    bool a = false;
    _thread.runSync([&] { a = _player != nullptr; });
    return a;
  }
  RuntimePlayer* player() const { return _player; }     // audio thread only
  vantri::audio::PCMCache& cache() { return *_cache; }  // audio thread only

  // The events so far, "NAME[ VALUE]", in order.
  std::vector<std::string> events() {
    _thread.flush();
    std::lock_guard<std::mutex> lock(_mutex);
    return _events;
  }
  std::vector<std::string> takeEvents() {
    _thread.flush();
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> out;
    out.swap(_events);
    return out;
  }
  // Waits (up to `seconds`) until an event `name` (its first word) has come.
  bool waitFor(const std::string& name, int seconds = 20) {
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, std::chrono::seconds(seconds), [&] {
      return std::any_of(_events.begin(), _events.end(),
                         [&](const std::string& e) { return e.substr(0, e.find(' ')) == name; });
    });
  }
  // Waits until `done` holds (polled on the audio thread with the player, every 5 ms).
  bool until(const std::function<bool(RuntimePlayer&)>& done, int seconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      bool ok = false;
      if (!on([&](RuntimePlayer& p) { ok = done(p); })) return false;
      if (ok) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // The fallbacks asked for, as their playNow flags.
  std::vector<bool> fallbacks() {
    _thread.flush();
    std::lock_guard<std::mutex> lock(_mutex);
    return _fallbacks;
  }
  // Data requests the output posted (message 17, arg1 0).
  int requests() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
  }

 private:
  class Handler : public MessageHandler {
   public:
    Handler(RuntimePlayerHost* host, MessageLooper* looper) : MessageHandler(looper), _host(host) {}
    void handleMessage(Message& msg) override { _host->_handle(msg); }

   private:
    RuntimePlayerHost* _host;
  };

  void _handle(Message& msg) {
    using namespace vantri::audio;
    if (msg.what == REQUEST_AUDIO_DATA) {
      if (msg.arg1 == kRequestOutputRestart) {
        if (_player != nullptr && msg.arg3 == _player->serial()) _player->restartOutput();
        return;
      }
      {
        std::lock_guard<std::mutex> lock(_mutex);
        ++_requests;
      }
      if (_player != nullptr) _player->requestAudioData(uint32_t(msg.arg3));
      return;
    }
    static const char* const kNames[] = {"buffered", "canPlay", "ended",  "error", "pause",
                                         "play",     "seeking", "seeked", "stop",  "waiting"};
    if (!isPlayerEvent(msg.what)) return;
    std::string e = kNames[msg.what - EVENT_BUFFERED];
    if (msg.what == EVENT_BUFFERED) e += " " + std::to_string(int32_t(uint32_t(msg.arg3)));
    if (msg.what == EVENT_CAN_PLAY && msg.data.size() == 4) {
      int32_t d;
      std::memcpy(&d, msg.data.data(), 4);
      e += " " + std::to_string(d);
    }
    if (msg.what == EVENT_ERROR) e += " " + std::to_string(int16_t(msg.arg1)) + " " + msg.str;
    std::lock_guard<std::mutex> lock(_mutex);
    _events.push_back(e);
    _changed.notify_all();
  }

  static void _onFallback(void* context, bool playNow) {
    auto* self = static_cast<RuntimePlayerHost*>(context);
    {
      std::lock_guard<std::mutex> lock(self->_mutex);
      self->_fallbacks.push_back(playNow);
      self->_events.push_back(std::string("fallback ") + (playNow ? "playNow" : "later"));
      self->_changed.notify_all();
    }
    delete self->_player;  // as the proxy does, inside the call
    self->_player = nullptr;
  }

  looper_test::LooperThread _thread;
  std::unique_ptr<vantri::audio::PCMCache> _cache = std::make_unique<vantri::audio::PCMCache>();
  Handler* _handler = nullptr;
  RuntimePlayer* _player = nullptr;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<std::string> _events;
  std::vector<bool> _fallbacks;
  int _requests = 0;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_SUPPORT_NATIVE_RUNTIME_PLAYER_HOST_H
