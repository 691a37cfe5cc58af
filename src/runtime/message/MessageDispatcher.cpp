#include "runtime/message/MessageDispatcher.h"

#include <algorithm>
#include <utility>

#include "scripting/utils/rt_log.h"

MessageDispatcher::MessageDispatcher() {
  handlers_.max_load_factor(1.0f);
  listeners_.max_load_factor(1.0f);
}

void MessageDispatcher::setHandler(uint16_t id, Handler handler) {
  if (!handler) {
    handlers_.erase(id);
    return;
  }
  // A handler being called keeps its own reference, so replacing it from inside is safe.
  handlers_[id] = std::make_shared<Handler>(std::move(handler));
}

int32_t MessageDispatcher::addListener(uint16_t id, Listener listener) {
  int32_t listenerId = ++nextListenerId_;
  listeners_[id].records.push_back({listenerId, std::make_shared<Listener>(std::move(listener))});
  return listenerId;
}

void MessageDispatcher::removeListener(uint16_t id, int32_t listenerId) {
  auto it = listeners_.find(id);
  if (it == listeners_.end()) return;
  ListenerList& list = it->second;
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
  int called = 0;
  auto lit = listeners_.find(id);
  if (lit != listeners_.end()) {
    // Map nodes are stable, and the entry is never erased, so the reference stays valid while
    // listeners add to other ids.
    ListenerList& list = lit->second;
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
  auto hit = handlers_.find(id);
  if (hit != handlers_.end() && hit->second && *hit->second) {
    std::shared_ptr<Handler> fn = hit->second;
    taken = (*fn)(msg);
  }
  return called > 0 || taken;
}

bool MessageDispatcher::dispatchOrReport(Message& msg) {
  bool taken = dispatch(msg.what, msg);
  if (!taken) rt_log(RT_LOG_WARN, "rt_vm", "Runtime receive unhandled message: %04x", msg.what);
  return taken;
}
