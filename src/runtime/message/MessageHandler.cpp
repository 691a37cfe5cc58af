// Posting to a handler and dropping its messages when it goes away.
#include "runtime/message/MessageHandler.h"

#include <utility>

#include "runtime/message/MessageLooper.h"

MessageHandler::~MessageHandler() {
  if (looper_ == nullptr) return;
  // A message left in a queue would later be delivered through its target pointer to a destroyed
  // handler.
  looper_->removeLocalMessages(this);
  looper_->removeDelayedMessages(this);
  looper_->removeMessages(this);
  if (MessageLooper::LoopModel* model = looper_->loopModel()) model->removeMessages(this);
}

void MessageHandler::post(Message&& msg) {
  // Delivery drops a message whose target is null, and the destructor's removals match on it.
  msg.target = this;
  looper_->post(std::move(msg));
}

void MessageHandler::postDelayed(Message&& msg, uint32_t delayMs) {
  msg.target = this;
  looper_->postDelayed(std::move(msg), delayMs);
}
