// Test fixtures for the message machinery: a thread running a looper, and a handler that
// records what it receives.
//   LooperThread t;                                  // prepared, loop model installed, running
//   auto* rec = t.make<Recorder>();                  // constructed on the looper thread
//   rec->post(Message(1));
//   ASSERT_TRUE(rec->waitFor(1));
//   t.destroy(rec);                                  // deleted on the looper thread
// The destructor quits the loop, joins, and releases the looper on its thread.
//   HandlerDeaths deaths;                            // outlives the thread
//   LooperThread d([&](MessageLooper* l) { return deaths.makeModel(l); });
#ifndef VANTRI_TESTS_RUNTIME_LOOPER_THREAD_H
#define VANTRI_TESTS_RUNTIME_LOOPER_THREAD_H

#include <uv.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/message/JSVMLoopModel.h"
#include "runtime/message/MessageHandler.h"
#include "runtime/message/MessageLooper.h"

namespace looper_test {

using namespace std::chrono_literals;

// Payload that runs a function on the receiving thread.
struct Task : Message::Object {
  explicit Task(std::function<void()> f) : fn(std::move(f)) {}
  std::function<void()> fn;
};

// Runs the Task payloads it receives.
class TaskRunner : public MessageHandler {
 public:
  using MessageHandler::MessageHandler;
  void handleMessage(Message& msg) override {
    if (auto* t = dynamic_cast<Task*>(msg.obj.get())) t->fn();
  }
};

// One-shot latch: a handler can block its looper thread on it.
class Gate {
 public:
  void open() {
    std::lock_guard<std::mutex> l(m_);
    open_ = true;
    cv_.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> l(m_);
    cv_.wait(l, [&] { return open_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

struct Received {
  uint16_t what;
  uint32_t arg2;
  uint64_t arg3;
  uint64_t handledAt;  // uv_hrtime
  uint64_t dueTime;
};

class Recorder : public MessageHandler {
 public:
  explicit Recorder(MessageLooper* looper) : MessageHandler(looper) {}
  void handleMessage(Message& msg) override {
    if (onMessage) onMessage(msg);
    std::lock_guard<std::mutex> l(m_);
    got_.push_back({msg.what, msg.arg2, msg.arg3, uv_hrtime(), msg.dueTime});
    cv_.notify_all();
  }
  bool waitFor(size_t n, std::chrono::milliseconds timeout = 10s) {
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_for(l, timeout, [&] { return got_.size() >= n; });
  }
  std::vector<Received> received() {
    std::lock_guard<std::mutex> l(m_);
    return got_;
  }
  std::vector<uint32_t> arg2s() {
    std::vector<uint32_t> v;
    for (const auto& r : received()) v.push_back(r.arg2);
    return v;
  }
  std::function<void(Message&)> onMessage;  // set before the first post

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<Received> got_;
};

// Notes every handler destroyed on its looper (the handler's destructor tells the loop model)
// and whether that happened on the looper's thread. Any thread reads it.
class HandlerDeaths {
 public:
  struct Death {
    const MessageHandler* handler;
    bool onLooperThread;
  };
  std::vector<Death> all() {
    std::lock_guard<std::mutex> l(m_);
    return deaths_;
  }
  // The loop model that tells this record.
  MessageLooper::LoopModel* makeModel(MessageLooper* looper) { return new Model(looper, this); }

 private:
  class Model : public MessageLooper::LoopModel {
   public:
    Model(MessageLooper* looper, HandlerDeaths* deaths) : LoopModel(looper), deaths_(deaths) {}
    void removeMessages(MessageHandler* handler) override {
      std::lock_guard<std::mutex> l(deaths_->m_);
      deaths_->deaths_.push_back({handler, looper()->isOwnerThread()});
    }

   private:
    HandlerDeaths* deaths_;
  };
  std::mutex m_;
  std::vector<Death> deaths_;
};

class LooperThread {
 public:
  enum class Model { Plain, JSVM };
  using ModelFactory = std::function<MessageLooper::LoopModel*(MessageLooper*)>;

  explicit LooperThread(Model model = Model::Plain, GameSystem* gameSystem = nullptr)
      : LooperThread([model, gameSystem](MessageLooper* looper) -> MessageLooper::LoopModel* {
          if (model == Model::JSVM) return JSVMLoopModel::create(looper, gameSystem);
          return new MessageLooper::LoopModel(looper);
        }) {}
  // With the loop model `makeModel` makes on the thread (e.g. HandlerDeaths::makeModel).
  explicit LooperThread(ModelFactory makeModel) {
    auto ready = std::make_shared<Gate>();
    thread_ = std::thread([this, makeModel = std::move(makeModel), ready, released = released_] {
      looper_ = MessageLooper::prepare();
      looper_->setLoopModel(makeModel(looper_));
      runner_ = new TaskRunner(looper_);
      ready->open();
      looper_->loopModel()->run();
      {
        std::lock_guard<std::mutex> l(m_);
        returned_ = true;
      }
      released->wait();  // quit() may still be on its way to this looper
      delete runner_;
      MessageLooper::release();
    });
    ready->wait();
  }
  ~LooperThread() { stop(); }

  void stop() {
    if (!thread_.joinable()) return;
    MessageLooper::quit(looper_);
    released_->open();
    thread_.join();
  }
  bool runReturned() {
    std::lock_guard<std::mutex> l(m_);
    return returned_;
  }

  MessageLooper* looper() const { return looper_; }
  // The thread's own handler (it runs the posted functions; deleted before the release).
  const MessageHandler* runner() const { return runner_; }

  // Runs fn on the looper thread and waits for it.
  void runSync(std::function<void()> fn) {
    auto done = std::make_shared<Gate>();
    post([fn = std::move(fn), done] {
      fn();
      done->open();
    });
    done->wait();
  }
  // Runs fn on the looper thread, returns at once.
  void post(std::function<void()> fn) {
    Message msg;
    msg.obj = std::make_unique<Task>(std::move(fn));
    runner_->post(std::move(msg));
  }
  // Blocks the looper thread until the returned gate opens, then runs `after` there.
  std::shared_ptr<Gate> block(std::function<void()> after = nullptr) {
    auto gate = std::make_shared<Gate>();
    auto entered = std::make_shared<Gate>();
    post([gate, entered, after = std::move(after)] {
      entered->open();
      gate->wait();
      if (after) after();
    });
    entered->wait();
    return gate;
  }
  // Waits until everything posted before this call has been delivered.
  void flush() {
    runSync([] {});
  }

  template <typename H>
  H* make() {
    H* h = nullptr;
    runSync([&] { h = new H(looper_); });
    return h;
  }
  void destroy(MessageHandler* h) {
    runSync([h] { delete h; });
  }

 private:
  std::thread thread_;
  MessageLooper* looper_ = nullptr;
  TaskRunner* runner_ = nullptr;
  std::shared_ptr<Gate> released_ = std::make_shared<Gate>();
  std::mutex m_;
  bool returned_ = false;
};

}  // namespace looper_test

#endif  // VANTRI_TESTS_RUNTIME_LOOPER_THREAD_H
