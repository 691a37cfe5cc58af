// The looper: per-thread registry, the two queues and delivery.
#include "runtime/message/MessageLooper.h"

#include <algorithm>
#include <iterator>
#include <thread>
#include <utility>

#include "runtime/message/MessageHandler.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_message";

// The calling thread's looper. A C++ thread-local does the work of a libuv key without a key
// whose lifetime has to be managed.
thread_local MessageLooper* t_current = nullptr;
std::atomic<MessageLooper*> g_main{nullptr};

}  // namespace

MessageLooper::MessageLooper() : owner_(uv_thread_self()) {}

MessageLooper::~MessageLooper() {
  closing_ = true;
  // Queued messages first: their payloads may wake senders waiting in sendSync.
  std::vector<Message> incoming;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming.swap(incoming_);
  }
  incoming.clear();
  // Taken out before it is destroyed: a dropped message's payload may destroy a handler of this
  // looper, whose destructor edits the local queue.
  std::vector<Message> local;
  local.swap(local_);
  localPos_ = 0;
  local.clear();
  // Timers are closed while their loop still exists; the loop model's destructor lets the close
  // callbacks run before it closes the loop.
  for (auto& kv : delayed_) closeDelayed(kv.second.get());
  delete exchangeLoopModel(nullptr);
  delayed_.clear();
}

MessageLooper* MessageLooper::prepare() {
  if (t_current != nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "Looper has been prepared, it should only prepare once!");
    return t_current;
  }
  t_current = new MessageLooper();
  return t_current;
}

MessageLooper* MessageLooper::prepareMain() {
  MessageLooper* looper = prepare();
  g_main.store(looper);
  return looper;
}

MessageLooper* MessageLooper::current() { return t_current; }

MessageLooper* MessageLooper::mainLooper() { return g_main.load(); }

void MessageLooper::release() {
  MessageLooper* looper = t_current;
  if (looper == nullptr) return;
  MessageLooper* expected = looper;
  g_main.compare_exchange_strong(expected, nullptr);
  delete looper;
  t_current = nullptr;
}

void MessageLooper::quit(MessageLooper* looper) {
  if (looper == nullptr) return;
  std::lock_guard<std::mutex> lock(looper->mutex_);
  LoopModel* model = looper->loopModel();
  if (model == nullptr) return;
  model->requestStop();
}

bool MessageLooper::isOwnerThread() const {
  uv_thread_t self = uv_thread_self();
  return uv_thread_equal(&owner_, &self) != 0;
}

MessageLooper::LoopModel* MessageLooper::exchangeLoopModel(LoopModel* next) {
  LoopModel* previous;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    previous = loopModel_.exchange(next, std::memory_order_acq_rel);
    if (previous == next) return previous;
    wakeupDue_ = false;  // the new model has not been woken for what is queued
    if (previous != nullptr) {
      delayedPostLeft_.wait(lock, [previous] { return previous->delayedPostsInFlight_ == 0; });
    }
  }
  // A post that read the previous model under the mutex may still be inside its wakeup. Posts
  // after the exchange see the new model; at most one waker per drain, and the owner thread
  // (this one) is not draining, so the wait is short.
  while (wakesInFlight_.load(std::memory_order_acquire) != 0) std::this_thread::yield();
  return previous;
}

void MessageLooper::setLoopModel(LoopModel* model) {
  LoopModel* previous = exchangeLoopModel(model);
  if (previous == nullptr || previous == model) return;
  reclaimDelayed(previous->loop());
  delete previous;
  // The reclaimed messages are rescheduled on the new model's loop.
  if (model != nullptr && localPos_ < local_.size()) model->wakeup();
}

void MessageLooper::enqueue(Message&& msg) {
  std::lock_guard<std::mutex> lock(mutex_);
  incoming_.push_back(std::move(msg));
}

void MessageLooper::post(Message&& msg) {
  LoopModel* model = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back(std::move(msg));
    if (!wakeupDue_) {
      model = loopModel_.load(std::memory_order_relaxed);
      if (model != nullptr) {
        wakeupDue_ = true;
        wakesInFlight_.fetch_add(1, std::memory_order_relaxed);
      }
    }
  }
  // Outside the mutex: the drain this wakes must not find the sender still holding it. The
  // model stays alive until the count falls (exchangeLoopModel waits for it).
  if (model != nullptr) {
    model->wakeup();
    wakesInFlight_.fetch_sub(1, std::memory_order_release);
  }
}

void MessageLooper::postDelayed(Message&& msg, uint32_t delayMs) {
  LoopModel* model;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    model = loopModel_.load(std::memory_order_relaxed);
    if (model == nullptr) {
      incoming_.push_back(std::move(msg));
      return;
    }
    ++model->delayedPostsInFlight_;
  }
  // Leaves the model even when its postDelayed throws, or a replacement would wait for ever.
  struct Leave {
    MessageLooper* looper;
    LoopModel* model;
    ~Leave() {
      std::lock_guard<std::mutex> lock(looper->mutex_);
      if (--model->delayedPostsInFlight_ == 0) looper->delayedPostLeft_.notify_all();
    }
  } leave{this, model};
  // Outside the mutex: the model posts to this looper or calls its host.
  model->postDelayed(std::move(msg), delayMs);
}

size_t MessageLooper::incomingCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return incoming_.size();
}

void MessageLooper::removeMessages(MessageHandler* handler) {
  std::vector<Message> removed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto keep = std::stable_partition(incoming_.begin(), incoming_.end(),
                                      [handler](const Message& m) { return m.target != handler; });
    std::move(keep, incoming_.end(), std::back_inserter(removed));
    incoming_.erase(keep, incoming_.end());
  }
  // Destroyed outside the lock: a payload's destructor may post again.
}

size_t MessageLooper::removeMessagesIf(const std::function<bool(const Message&)>& match) {
  std::vector<Message> removed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto keep =
        std::stable_partition(incoming_.begin(), incoming_.end(), [&match](const Message& m) { return !match(m); });
    std::move(keep, incoming_.end(), std::back_inserter(removed));
    incoming_.erase(keep, incoming_.end());
  }
  if (isOwnerThread()) {
    auto first = local_.begin() + static_cast<std::ptrdiff_t>(localPos_);
    auto keep = std::stable_partition(first, local_.end(), [&match](const Message& m) { return !match(m); });
    std::move(keep, local_.end(), std::back_inserter(removed));
    local_.erase(keep, local_.end());
  }
  // Destroyed outside the lock, as in removeMessages.
  return removed.size();
}

void MessageLooper::removeLocalMessages(MessageHandler* handler) {
  auto first = local_.begin() + static_cast<std::ptrdiff_t>(localPos_);
  auto keep = std::stable_partition(first, local_.end(),
                                    [handler](const Message& m) { return m.target != handler; });
  std::vector<Message> removed(std::make_move_iterator(keep), std::make_move_iterator(local_.end()));
  local_.erase(keep, local_.end());
}

void MessageLooper::drain(MessageLooper* looper) {
  if (looper != nullptr) looper->drainQueues();
}

void MessageLooper::drainQueues() {
  if (closing_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // What is queued from now on needs a new wake-up.
    wakeupDue_ = false;
    if (incoming_.empty()) {
      // nothing new
    } else if (localPos_ >= local_.size()) {
      local_.clear();
      localPos_ = 0;
      local_.swap(incoming_);
    } else {
      std::move(incoming_.begin(), incoming_.end(), std::back_inserter(local_));
      incoming_.clear();
    }
  }
  LoopModel* model = loopModel();
  // Index-based: a handler may destroy another handler (which edits the local queue) or post.
  while (localPos_ < local_.size()) {
    if (model != nullptr && model->stopRequested()) return;  // quit: the rest stays queued
    Message msg = std::move(local_[localPos_++]);
    if (model != nullptr && msg.dueTime != 0) {
      uint64_t now = uv_hrtime();
      if (msg.dueTime > now) {
        uint64_t delayMs = (msg.dueTime - now) / 1000000u;
        scheduleMessage(model->loop(), std::move(msg), delayMs);
        continue;
      }
    }
    deliver(msg);
  }
  local_.clear();
  localPos_ = 0;
}

void MessageLooper::deliver(Message& msg) {
  MessageHandler* target = msg.target;
  if (target == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "Message(%04x) without target dropped", msg.what);
    return;
  }
  target->handleMessage(msg);
}
