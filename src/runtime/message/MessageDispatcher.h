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
#include <utility>
#include <vector>

#include "runtime/message/Message.h"

class MessageDispatcher {
 public:
  using Handler = std::function<bool(Message&)>;
  using Listener = std::function<void(const Message&)>;

  MessageDispatcher();
  ~MessageDispatcher();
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
  // A handler and its references: the table's, and one for each call of it under way, so that
  // replacing or clearing it from inside its own call is safe. One thread only: a plain count.
  struct HandlerRecord {
    explicit HandlerRecord(Handler h) : fn(std::move(h)) {}
    Handler fn;
    int refs = 1;
  };
  static void releaseHandler(HandlerRecord* record);
  // What one id has; listener lists are never removed, so a reference to one stays valid.
  struct Slot {
    HandlerRecord* handler = nullptr;
    std::unique_ptr<ListenerList> listeners;
  };
  // The ids by their high byte, then their low byte: a delivered message finds its slot with two
  // loads. Pages are made when an id of theirs first registers.
  struct Page {
    Slot slots[256];
  };
  Slot* findSlot(uint16_t id) const {
    Page* page = pages_[id >> 8].get();
    return page != nullptr ? &page->slots[id & 0xFF] : nullptr;
  }
  Slot& slotOf(uint16_t id);

  std::unique_ptr<Page> pages_[256];
  int32_t nextListenerId_ = 0;
};

#endif  // VANTRI_RUNTIME_MESSAGE_MESSAGE_DISPATCHER_H
