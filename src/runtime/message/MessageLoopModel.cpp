// The libuv loop model: wake-ups, idle handle, run and stop.
#include <errno.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

#include "runtime/message/MessageHandler.h"
#include "runtime/message/MessageLooper.h"
#include "scripting/utils/rt_log.h"

namespace {
constexpr const char* kTag = "rt_message";
constexpr uint64_t kRequestDrainNs = 5000000000ull;
}

MessageLooper::LoopModel::LoopModel(MessageLooper* looper) : looper_(looper) {
  async_.data = nullptr;
  idle_.data = nullptr;
  wakePoll_.data = nullptr;
  if (uv_loop_init(&loop_) != 0) {
    rt_log(RT_LOG_ERROR, kTag, "LoopModel loop init failure!");
    return;
  }
  loopInitialised_ = true;
  if (uv_async_init(&loop_, &async_, &LoopModel::onAsync) != 0) {
    rt_log(RT_LOG_ERROR, kTag, "LoopModel async init failure!");
    uv_loop_close(&loop_);
    loopInitialised_ = false;
    return;
  }
  async_.data = this;
  int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) return;  // the async handle wakes the loop
  if (uv_poll_init(&loop_, &wakePoll_, fd) != 0) {
    close(fd);
    return;
  }
  wakePoll_.data = this;
  if (uv_poll_start(&wakePoll_, UV_READABLE, &LoopModel::onWakeReadable) != 0) {
    wakePoll_.data = nullptr;
    uv_close(reinterpret_cast<uv_handle_t*>(&wakePoll_), nullptr);
    flushClosing();
    close(fd);
    return;
  }
  wakeFd_ = fd;
}

MessageLooper::LoopModel::~LoopModel() {
  if (!loopInitialised_) return;
  if (async_.data != nullptr) {
    async_.data = nullptr;
    uv_close(reinterpret_cast<uv_handle_t*>(&async_), nullptr);
  }
  if (wakePoll_.data != nullptr) {
    wakePoll_.data = nullptr;
    uv_poll_stop(&wakePoll_);
    uv_close(reinterpret_cast<uv_handle_t*>(&wakePoll_), nullptr);
  }
  if (idleInitialised_) {
    if (idleRunning_) uv_idle_stop(&idle_);
    idleRunning_ = false;
    idleInitialised_ = false;
    uv_close(reinterpret_cast<uv_handle_t*>(&idle_), nullptr);
  }
  flushClosing();
  // Only once the poll handle has closed: libuv no longer watches the descriptor.
  if (wakeFd_ >= 0) close(wakeFd_);
  wakeFd_ = -1;
  if (uv_loop_close(&loop_) != 0) {
    rt_log(RT_LOG_ERROR, kTag, "LoopModel closed with handles still open!");
  }
}

void MessageLooper::LoopModel::flushClosing() {
  // Close callbacks run in the loop's closing phase; NOWAIT passes reach it without blocking.
  if (!loopInitialised_) return;
  for (int pass = 0; pass < 4; ++pass) uv_run(&loop_, UV_RUN_NOWAIT);
  // Requests of the work pool that were cancelled too late to stop (a file read under way)
  // still report to this loop: they land here, within a bound, rather than into a freed loop.
  const uint64_t until = uv_hrtime() + kRequestDrainNs;
  while (loop_.active_reqs.count > 0 && uv_hrtime() < until) {
    uv_run(&loop_, UV_RUN_NOWAIT);
    if (loop_.active_reqs.count > 0) uv_sleep(1);
  }
}

void MessageLooper::LoopModel::run() {
  MessageLooper::drain(looper_);
  if (!loopInitialised_) return;
  if (stopRequested_.exchange(false, std::memory_order_acq_rel)) return;
  uv_run(&loop_, UV_RUN_DEFAULT);
}

void MessageLooper::LoopModel::wakeup() {
  if (wakeFd_ < 0) {
    if (async_.data != nullptr) uv_async_send(&async_);
    return;
  }
  const uint64_t one = 1;
  ssize_t n;
  do {
    n = write(wakeFd_, &one, sizeof one);
  } while (n < 0 && errno == EINTR);
  // EAGAIN: the counter is at its largest, so the loop has a wake-up to read already.
}

void MessageLooper::LoopModel::postDelayed(Message&& msg, uint32_t delayMs) {
  msg.dueTime = uv_hrtime() + static_cast<uint64_t>(delayMs) * 1000000u;
  looper_->post(std::move(msg));
}

void MessageLooper::LoopModel::dispatchMessage(Message& msg) {
  looper_->dispatchStart_.store(uv_hrtime(), std::memory_order_relaxed);
  looper_->deliver(msg);
  looper_->dispatchStart_.store(0, std::memory_order_relaxed);
}

void MessageLooper::LoopModel::requestStop() {
  if (!loopInitialised_) return;
  if (looper_->isOwnerThread()) {
    uv_stop(&loop_);
    return;
  }
  // uv_stop writes loop state that the owner thread reads unlocked; the flag travels with the
  // async wake-up instead and the owner stops its own loop.
  stopRequested_.store(true, std::memory_order_release);
  wakeup();
}

void MessageLooper::LoopModel::onWake() {
  MessageLooper::drain(looper_);
  if (stopRequested_.exchange(false, std::memory_order_acq_rel)) uv_stop(&loop_);
}

void MessageLooper::LoopModel::onAsync(uv_async_t* handle) {
  auto* self = static_cast<LoopModel*>(handle->data);
  if (self != nullptr) self->onWake();
}

void MessageLooper::LoopModel::onWakeReadable(uv_poll_t* handle, int status, int events) {
  auto* self = static_cast<LoopModel*>(handle->data);
  if (self == nullptr) return;
  // The drain comes first, so that the message that woke the loop is not kept waiting by the
  // read. A wake-up that the read then takes may be for a post or a stop that came after the
  // drain had looked: a second drain, after the read, answers it (what is posted after the read
  // leaves the descriptor readable for the next turn). A loop stopped by the first drain
  // delivers nothing more.
  self->onWake();
  uint64_t count;
  ssize_t n;
  do {
    n = read(self->wakeFd_, &count, sizeof count);
  } while (n < 0 && errno == EINTR);
  if (self->loop_.stop_flag == 0) self->onWake();
}

void MessageLooper::LoopModel::startIdle(void* data, uv_idle_cb cb) {
  if (idleRunning_ || !loopInitialised_) return;
  if (!idleInitialised_) {
    if (uv_idle_init(&loop_, &idle_) != 0) return;
    idleInitialised_ = true;
  }
  idle_.data = data;
  idleRunning_ = uv_idle_start(&idle_, cb) == 0;
}

void MessageLooper::LoopModel::stopIdle() {
  // The handle stays initialised (and is closed with the model): closing it here would leave it
  // in libuv's closing queue, where a start in the same loop turn would re-initialise it.
  if (!idleInitialised_ || !idleRunning_) return;
  uv_idle_stop(&idle_);
  idleRunning_ = false;
}
