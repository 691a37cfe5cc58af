// Routes a script thread's delivered messages by `what` to the modules that registered for it.
//   dispatcher.setHandler(message_id::kTouch, [](Message& m) { ...; return true; });  // one per id
//   int32_t id = dispatcher.addListener(message_id::kViewSize, [](const Message& m) { ... });
//   dispatcher.dispatch(m.what, m);                       // listeners in order, then the handler
//   dispatcher.setHandler(message_id::kTouch, nullptr);   // clean-up hook: clear the handler ...
//   dispatcher.removeListener(message_id::kViewSize, id); // ... and remove the listeners by id
// Owned by its runtime; used only on the runtime's script thread (no lock). Handlers and
// listeners may register, replace or remove handlers and listeners while they are called.
#ifndef VANTRI_RUNTIME_MESSAGE_MESSAGE_DISPATCHER_H
#define VANTRI_RUNTIME_MESSAGE_MESSAGE_DISPATCHER_H

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/message/Message.h"

class MessageDispatcher {
 public:
  using Handler = std::function<bool(Message&)>;
  using Listener = std::function<void(const Message&)>;

  MessageDispatcher();
  MessageDispatcher(const MessageDispatcher&) = delete;
  MessageDispatcher& operator=(const MessageDispatcher&) = delete;

  // Sets (or, with an empty function, clears) the one handler of `id`.
  void setHandler(uint16_t id, Handler handler);
  // Appends a listener to `id`; returns its listener id, unique in this dispatcher (from 1).
  int32_t addListener(uint16_t id, Listener listener);
  // Removes the listener `listenerId` of `id`; an unknown pair changes nothing.
  void removeListener(uint16_t id, int32_t listenerId);
  // Calls every listener of `id` in the order added, then its handler. True when at least one
  // listener was called or the handler returned true.
  bool dispatch(uint16_t id, Message& msg);
  // dispatch(msg.what, msg); when nothing took it, logs "Runtime receive unhandled message: %04x"
  // at RT_LOG_WARN under "rt_vm". This is what the runtime's handler does for every id but
  // kRuntimeStart and kRuntimeStop.
  bool dispatchOrReport(Message& msg);

 private:
  struct ListenerRecord {
    int32_t id;
    std::shared_ptr<Listener> fn;  // null once removed during a dispatch
  };
  struct ListenerList {
    std::vector<ListenerRecord> records;
    int dispatching = 0;
    bool hasRemoved = false;
  };

  std::unordered_map<uint16_t, std::shared_ptr<Handler>> handlers_;
  std::unordered_map<uint16_t, ListenerList> listeners_;
  int32_t nextListenerId_ = 0;
};

#endif  // VANTRI_RUNTIME_MESSAGE_MESSAGE_DISPATCHER_H
