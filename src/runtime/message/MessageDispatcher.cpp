#include "runtime/message/MessageDispatcher.h"

#include <algorithm>
#include <utility>

#include "scripting/utils/rt_log.h"

MessageDispatcher::MessageDispatcher() = default;

MessageDispatcher::~MessageDispatcher() {
  for (auto& page : pages_) {
    if (!page) continue;
    for (Slot& slot : page->slots) {
      if (slot.handler != nullptr) releaseHandler(slot.handler);
    }
  }
}

void MessageDispatcher::releaseHandler(HandlerRecord* record) {
  if (--record->refs == 0) delete record;
}

MessageDispatcher::Slot& MessageDispatcher::slotOf(uint16_t id) {
  std::unique_ptr<Page>& page = pages_[id >> 8];
  if (!page) page.reset(new Page());
  return page->slots[id & 0xFF];
}

void MessageDispatcher::setHandler(uint16_t id, Handler handler) {
  Slot* slot = handler ? &slotOf(id) : findSlot(id);
  if (slot == nullptr) return;
  HandlerRecord* old = slot->handler;
  slot->handler = handler ? new HandlerRecord(std::move(handler)) : nullptr;
  // A handler being called keeps its own reference, so replacing it from inside is safe.
  if (old != nullptr) releaseHandler(old);
}

int32_t MessageDispatcher::addListener(uint16_t id, Listener listener) {
  int32_t listenerId = ++nextListenerId_;
  Slot& slot = slotOf(id);
  if (!slot.listeners) slot.listeners.reset(new ListenerList());
  slot.listeners->records.push_back({listenerId, std::make_shared<Listener>(std::move(listener))});
  return listenerId;
}

void MessageDispatcher::removeListener(uint16_t id, int32_t listenerId) {
  Slot* slot = findSlot(id);
  if (slot == nullptr || !slot->listeners) return;
  ListenerList& list = *slot->listeners;
  auto rec = std::find_if(list.records.begin(), list.records.end(),
                          [listenerId](const ListenerRecord& r) { return r.id == listenerId && r.fn; });
  if (rec == list.records.end()) return;
  if (list.dispatching > 0) {
    // Keep the positions stable for the running dispatch; compacted when it ends.
    rec->fn.reset();
    list.hasRemoved = true;
  } else {
    list.records.erase(rec);
  }
}

bool MessageDispatcher::dispatch(uint16_t id, Message& msg) {
  Slot* slot = findSlot(id);
  if (slot == nullptr) return false;
  int called = 0;
  if (slot->listeners) {
    // The list is never removed, so the reference stays valid while listeners add to other ids.
    ListenerList& list = *slot->listeners;
    ++list.dispatching;
    const size_t count = list.records.size();  // listeners added now wait for the next message
    for (size_t i = 0; i < count && i < list.records.size(); ++i) {
      std::shared_ptr<Listener> fn = list.records[i].fn;
      if (!fn) continue;
      (*fn)(msg);
      ++called;
    }
    if (--list.dispatching == 0 && list.hasRemoved) {
      list.records.erase(std::remove_if(list.records.begin(), list.records.end(),
                                        [](const ListenerRecord& r) { return !r.fn; }),
                         list.records.end());
      list.hasRemoved = false;
    }
  }
  bool taken = false;
  // Pages are never removed either: the slot stays where it is while the listeners ran.
  if (HandlerRecord* handler = slot->handler) {
    ++handler->refs;
    struct Release {
      HandlerRecord* record;
      ~Release() { releaseHandler(record); }
    } release{handler};
    taken = handler->fn(msg);
  }
  return called > 0 || taken;
}

bool MessageDispatcher::dispatchOrReport(Message& msg) {
  bool taken = dispatch(msg.what, msg);
  if (!taken) rt_log(RT_LOG_WARN, "rt_vm", "Runtime receive unhandled message: %04x", msg.what);
  return taken;
}
