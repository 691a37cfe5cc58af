#include "support/v8/script_harness.h"

#include "vantri/platform/log_record.h"

namespace vantri_test {

ScriptThread::ScriptThread() {
  std::promise<void> ready;
  std::future<void> readyDone = ready.get_future();
  _thread = std::thread([this, &ready] {
    _engine = new se::ScriptEngine();
    ready.set_value();
    loop();
  });
  readyDone.wait();
}

ScriptThread::~ScriptThread() { stop(); }

void ScriptThread::stop() {
  if (!_thread.joinable()) return;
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
  }
  _cv.notify_one();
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
    if ((priority < 0 || e.priority == priority) && e.tag == tag) out.push_back(e.text);
  }
  return out;
}

}  // namespace vantri_test
