// The looper's delayed messages: each waits in the delayed map for a one-shot libuv timer.
#include <utility>

#include "runtime/message/MessageHandler.h"
#include "runtime/message/MessageLooper.h"
#include "scripting/utils/rt_log.h"

namespace {
constexpr const char* kTag = "rt_message";
}

void MessageLooper::scheduleMessage(uv_loop_t* loop, Message&& msg, uint64_t delayMs) {
  int32_t id;
  do {
    id = timerCounter_ = static_cast<int32_t>(static_cast<uint32_t>(timerCounter_) + 1u);
  } while (id == 0 || delayed_.count(id) != 0);

  auto owned = std::make_unique<DelayedEntry>();
  DelayedEntry* entry = owned.get();
  entry->message = std::move(msg);
  entry->looper = this;
  entry->id = id;
  delayed_.emplace(id, std::move(owned));

  int rc = uv_timer_init(loop, &entry->timer);
  if (rc == 0) {
    entry->timerInitialised = true;
    entry->timer.data = entry;
    // The loop's clock may be stale by however long the handlers of this turn have run; the
    // time-out counts from now.
    uv_update_time(loop);
    rc = uv_timer_start(&entry->timer, &MessageLooper::onTimer, delayMs, 0);
  }
  if (rc != 0) {
    rt_log(RT_LOG_ERROR, kTag, "MessageLooper schedule message failure!");
    if (entry->timerInitialised) {
      closeDelayed(entry);  // the close callback erases it
    } else {
      delayed_.erase(id);
    }
  }
}

void MessageLooper::onTimer(uv_timer_t* timer) {
  auto* entry = static_cast<DelayedEntry*>(timer->data);
  MessageLooper* looper = entry->looper;
  // libuv counts whole milliseconds from a truncated clock, so a timer can fire up to 2 ms
  // before the due time: wait out the rest rather than deliver early.
  uint64_t due = entry->message.dueTime;
  uint64_t now = uv_hrtime();
  if (due > now) {
    uint64_t restMs = (due - now + 999999u) / 1000000u;
    uv_update_time(timer->loop);
    if (uv_timer_start(timer, &MessageLooper::onTimer, restMs, 0) == 0) return;
  }
  // Taken out first: the handler may destroy handlers (which scan the delayed map).
  Message msg = std::move(entry->message);
  entry->closing = true;
  uv_close(reinterpret_cast<uv_handle_t*>(timer), &MessageLooper::onTimerClosed);
  looper->deliver(msg);
}

void MessageLooper::onTimerClosed(uv_handle_t* handle) {
  auto* entry = static_cast<DelayedEntry*>(handle->data);
  handle->data = nullptr;
  entry->looper->delayed_.erase(entry->id);
}

void MessageLooper::closeDelayed(DelayedEntry* entry) {
  if (entry->closing) return;
  entry->closing = true;
  Message dropped = std::move(entry->message);
  if (entry->timerInitialised) {
    uv_close(reinterpret_cast<uv_handle_t*>(&entry->timer), &MessageLooper::onTimerClosed);
  }
}

void MessageLooper::removeDelayedMessages(MessageHandler* handler) {
  for (auto& kv : delayed_) {
    DelayedEntry* entry = kv.second.get();
    if (!entry->closing && entry->message.target == handler) closeDelayed(entry);
  }
}

void MessageLooper::reclaimDelayed(uv_loop_t* loop) {
  for (auto& kv : delayed_) {
    DelayedEntry* entry = kv.second.get();
    if (entry->closing || !entry->timerInitialised || entry->timer.loop != loop) continue;
    local_.push_back(std::move(entry->message));
    closeDelayed(entry);
  }
}
