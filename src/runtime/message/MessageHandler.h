// A receiver of messages on one looper's thread.
//   class Receiver : public MessageHandler {
//    public:
//     Receiver() : MessageHandler(MessageLooper::current()) {}
//     void handleMessage(Message& msg) override { ... }   // runs on the looper's thread
//   };
//   receiver->post(Message(message_id::kVisibility, 4));                // any thread, at once
//   receiver->postDelayed(Message(message_id::kFrameTick, 1), 16);      // delivered 16 ms later
//   bool timedOut = receiver->sendSync(Message(message_id::kRuntimeStop), 200);  // until handled
// The handler does not own its looper. It must be destroyed on its looper's thread, before the
// looper is released; destroying it drops every message still queued or delayed for it. A
// message's payload may own a handler of the message's looper and destroy it, as long as no
// other thread removes that message: delivered, dropped by a handler's destruction or left for
// the release (a quit looper's queue), it goes on the looper's thread while the looper stands.
#ifndef VANTRI_RUNTIME_MESSAGE_MESSAGE_HANDLER_H
#define VANTRI_RUNTIME_MESSAGE_MESSAGE_HANDLER_H

#include <cstdint>

#include "runtime/message/Message.h"

class MessageLooper;

class MessageHandler {
 public:
  explicit MessageHandler(MessageLooper* looper) : looper_(looper) {}
  MessageHandler(const MessageHandler&) = delete;
  MessageHandler& operator=(const MessageHandler&) = delete;
  virtual ~MessageHandler();

  // Called on the looper's thread for each delivered message; the message is destroyed when it
  // returns. The base does nothing.
  virtual void handleMessage(Message& msg) {}

  // Sets the target to this handler and appends the message to the looper's queue, then wakes
  // the loop. Any thread; `msg` is left empty.
  void post(Message&& msg);
  // Delivers the message `delayMs` milliseconds from now through the looper's loop model
  // (at once when the looper has none). Any thread.
  void postDelayed(Message&& msg, uint32_t delayMs);
  // Posts and waits until the receiver has destroyed the message or `timeoutMs` has passed;
  // returns true on time-out (the message then stays queued and is delivered later, once).
  // On the looper's own thread it runs handleMessage inline and returns false. The message's
  // payload is replaced by the completion token, so a synchronous message carries no `obj`.
  bool sendSync(Message&& msg, uint16_t timeoutMs);

  MessageLooper* looper() const { return looper_; }

 private:
  MessageLooper* looper_;
};

#endif  // VANTRI_RUNTIME_MESSAGE_MESSAGE_HANDLER_H
