// The libuv loop model: async wake-up, idle handle, run and stop.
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
}

MessageLooper::LoopModel::~LoopModel() {
  if (!loopInitialised_) return;
  if (async_.data != nullptr) {
    async_.data = nullptr;
    uv_close(reinterpret_cast<uv_handle_t*>(&async_), nullptr);
  }
  if (idleInitialised_) {
    if (idleRunning_) uv_idle_stop(&idle_);
    idleRunning_ = false;
    idleInitialised_ = false;
    uv_close(reinterpret_cast<uv_handle_t*>(&idle_), nullptr);
  }
  flushClosing();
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
  if (async_.data != nullptr) uv_async_send(&async_);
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

void MessageLooper::LoopModel::onAsync(uv_async_t* handle) {
  auto* self = static_cast<LoopModel*>(handle->data);
  if (self == nullptr) return;
  MessageLooper::drain(self->looper_);
  if (self->stopRequested_.exchange(false, std::memory_order_acq_rel)) uv_stop(&self->loop_);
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
