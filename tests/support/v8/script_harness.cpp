/*
 * Runs a script engine on a thread of its own and reads back what the log recorded. All work
 * enters through post's queue and is taken in order by loop, which sleeps on the condition
 * variable, or by drain, which a libuv async handle wakes. start, eval and gc queue a task and
 * block for its result, so calling them from the engine thread would deadlock.
 */
#include "support/v8/script_harness.h"

#include "vantri/platform/log_record.h"

namespace vantri_test {

ScriptThread::ScriptThread(Mode mode) : _mode(mode) {
  std::promise<void> ready;
  std::future<void> readyDone = ready.get_future();
  _thread = std::thread([this, &ready] {
    if (_mode == kRunsLoop) {
      uv_loop_init(&_uvLoop);
      _wake.data = this;
      uv_async_init(&_uvLoop, &_wake, [](uv_async_t* h) { static_cast<ScriptThread*>(h->data)->drain(); });
    }
    _engine = new se::ScriptEngine();
    if (_mode == kRunsLoop) _engine->setThreadLoop(&_uvLoop);
    // The wake handle and the engine must exist before this: once the constructor returns, post
    // may signal the handle and tasks use _engine.
    ready.set_value();
    if (_mode == kRunsLoop) {
      runLoop();
    } else {
      loop();
    }
  });
  readyDone.wait();
}

ScriptThread::~ScriptThread() { stop(); }

void ScriptThread::stop() {
  if (!_thread.joinable()) return;
  // Queued last, so work posted earlier still finds the engine alive. _quit is set on the
  // consuming thread itself, which checks it after this task, so it needs no notify.
  post([this] {
    delete _engine;
    std::lock_guard<std::mutex> lock(_mutex);
    _quit = true;
  });
  _thread.join();
}

void ScriptThread::post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _queue.push_back(std::move(fn));
    if (_mode == kRunsLoop && !_wakeClosed) uv_async_send(&_wake);  // the handle closes under the lock
  }
  _cv.notify_one();
}

// libuv may merge several sends into one callback, so one call has to empty the whole queue. The
// lock is dropped before fn runs, which lets a task post more work.
void ScriptThread::drain() {
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> lock(_mutex);
      if (_queue.empty()) {
        if (_quit) uv_stop(&_uvLoop);
        return;
      }
      fn = std::move(_queue.front());
      _queue.pop_front();
    }
    fn();
  }
}

void ScriptThread::runLoop() {
  uv_run(&_uvLoop, UV_RUN_DEFAULT);
  {
    std::lock_guard<std::mutex> lock(_mutex);
    uv_close(reinterpret_cast<uv_handle_t*>(&_wake), nullptr);
    _wakeClosed = true;
  }
  // The engine's own closes (its debugger's handles) and this one complete here.
  for (int pass = 0; pass < 4; ++pass) uv_run(&_uvLoop, UV_RUN_NOWAIT);
  // The passes above do not block, so a handle left open cannot hang the join in stop(); it shows
  // up in this result instead.
  _loopCloseResult = uv_loop_close(&_uvLoop);
}

void ScriptThread::loop() {
  for (;;) {
    std::function<void()> fn;
    {
      std::unique_lock<std::mutex> lock(_mutex);
      _cv.wait(lock, [this] { return _quit || !_queue.empty(); });
      if (_queue.empty()) return;
      fn = std::move(_queue.front());
      _queue.pop_front();
    }
    fn();
    std::lock_guard<std::mutex> lock(_mutex);
    if (_quit && _queue.empty()) return;
  }
}

bool ScriptThread::start(std::vector<se::ScriptEngine::Registrar> registrars) {
  return runBare([&](se::ScriptEngine& e) {
    if (registrars.empty()) registrars.push_back([](se::Object*) { return true; });
    for (auto& r : registrars) e.addRegistrar(r);
    return e.start();
  });
}

EvalResult ScriptThread::eval(const std::string& code, const char* fileName) {
  return run([&](se::ScriptEngine& e) {
    EvalResult r;
    se::ScriptValue v;
    // The value is turned into plain fields here, on the engine thread, so the caller never
    // touches a ScriptValue. For "1 + 1" text is "2" and number is 2; a string result leaves
    // number at 0.
    r.ok = e.evalString(code.c_str(), static_cast<long>(code.size()), &v, fileName);
    r.type = v.getType();
    r.text = v.toStringForced();
    if (v.isNumber() || v.isBoolean()) r.number = v.toNumber();
    return r;
  });
}

void ScriptThread::gc() {
  run([](se::ScriptEngine& e) {
    e.collectGarbage();
    return 0;
  });
}

LogCapture::LogCapture() { vantri::platform::LogRecord::clear(); }

bool LogCapture::has(const std::string& fragment, int priority, const std::string& tag) const {
  return vantri::platform::LogRecord::contains(priority, tag, fragment);
}

size_t LogCapture::count(const std::string& fragment, int priority, const std::string& tag) const {
  return vantri::platform::LogRecord::count(priority, tag, fragment);
}

std::vector<std::string> LogCapture::lines(int priority, const std::string& tag) const {
  std::vector<std::string> out;
  for (const auto& e : vantri::platform::LogRecord::entries()) {
    // Only the priority can be left open; the tag has to match exactly.
    if ((priority < 0 || e.priority == priority) && e.tag == tag) out.push_back(e.text);
  }
  return out;
}

}  // namespace vantri_test
