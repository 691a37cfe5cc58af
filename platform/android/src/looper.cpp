// epoll looper per thread behind android/looper.h.
#include <android/looper.h>
#include <errno.h>
#include <stdint.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

// One thread's event loop: an epoll set, an eventfd that interrupts the wait, and the
// registrations by descriptor. It is freed when the last reference goes.
struct ALooper {
  struct Request {
    int ident;
    int events;
    ALooper_callbackFunc callback;
    void* data;
    uint64_t seq;  // tells a re-registration of the same descriptor apart
  };

  // Both stay -1 until opened, so the destructor can clean up a half-built looper.
  int epollFd = -1;
  int wakeFd = -1;
  bool allowNonCallbacks = false;
  // The first reference belongs to the slot of the thread that prepared the looper.
  std::atomic<int> refs{1};
  std::mutex mutex;  // guards requests and nextSeq
  std::unordered_map<int, Request> requests;
  uint64_t nextSeq = 1;

  ~ALooper() {
    if (wakeFd >= 0) close(wakeFd);
    if (epollFd >= 0) close(epollFd);
  }
};

namespace {

// Errors and hangups need no bit here, since epoll reports them unasked.
uint32_t toEpoll(int events) {
  uint32_t e = 0;
  if (events & ALOOPER_EVENT_INPUT) e |= EPOLLIN;
  if (events & ALOOPER_EVENT_OUTPUT) e |= EPOLLOUT;
  return e;
}

int fromEpoll(uint32_t e) {
  int events = 0;
  if (e & EPOLLIN) events |= ALOOPER_EVENT_INPUT;
  if (e & EPOLLOUT) events |= ALOOPER_EVENT_OUTPUT;
  if (e & EPOLLERR) events |= ALOOPER_EVENT_ERROR;
  if (e & EPOLLHUP) events |= ALOOPER_EVENT_HANGUP;
  return events;
}

// Holds the thread's reference; dropped when the thread ends.
struct ThreadSlot {
  ALooper* looper = nullptr;
  ~ThreadSlot() {
    if (looper != nullptr) ALooper_release(looper);
  }
};

thread_local ThreadSlot tSlot;

ALooper* createLooper(int opts) {
  ALooper* looper = new ALooper();
  looper->allowNonCallbacks = (opts & ALOOPER_PREPARE_ALLOW_NON_CALLBACKS) != 0;
  looper->epollFd = epoll_create1(EPOLL_CLOEXEC);
  looper->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (looper->epollFd < 0 || looper->wakeFd < 0) {
    delete looper;
    return nullptr;
  }
  struct epoll_event ev = {};
  ev.events = EPOLLIN;
  ev.data.fd = looper->wakeFd;
  // The wake descriptor is in the epoll set but not in requests; pollOnce recognises it by its
  // number.
  if (epoll_ctl(looper->epollFd, EPOLL_CTL_ADD, looper->wakeFd, &ev) != 0) {
    delete looper;
    return nullptr;
  }
  return looper;
}

}  // namespace

// Gives null before ALooper_prepare and adds no reference for the caller.
extern "C" ALooper* ALooper_forThread(void) { return tSlot.looper; }

extern "C" ALooper* ALooper_prepare(int opts) {
  // Later calls on the same thread return the existing looper and ignore opts.
  if (tSlot.looper == nullptr) tSlot.looper = createLooper(opts);
  return tSlot.looper;
}

extern "C" void ALooper_acquire(ALooper* looper) {
  if (looper != nullptr) looper->refs.fetch_add(1);
}

extern "C" void ALooper_release(ALooper* looper) {
  // fetch_sub returns the count before the drop, so 1 means this was the last reference.
  if (looper != nullptr && looper->refs.fetch_sub(1) == 1) delete looper;
}

extern "C" void ALooper_wake(ALooper* looper) {
  if (looper == nullptr) return;
  uint64_t one = 1;
  ssize_t n;
  do {
    n = write(looper->wakeFd, &one, sizeof one);
  } while (n < 0 && errno == EINTR);
  // EAGAIN: the counter is saturated, which means the looper is already awake.
}

// Adds a descriptor or replaces its registration; returns 1, or -1 on failure. Without a callback,
// the looper must allow it and ident must not be negative, because negative results of a poll are
// the ALOOPER_POLL codes.
extern "C" int ALooper_addFd(ALooper* looper, int fd, int ident, int events,
                             ALooper_callbackFunc callback, void* data) {
  if (looper == nullptr || fd < 0) return -1;
  if (callback == nullptr) {
    if (!looper->allowNonCallbacks || ident < 0) return -1;
  } else {
    ident = ALOOPER_POLL_CALLBACK;
  }
  std::lock_guard<std::mutex> lock(looper->mutex);
  struct epoll_event ev = {};
  ev.events = toEpoll(events);
  ev.data.fd = fd;
  bool known = looper->requests.count(fd) != 0;
  if (epoll_ctl(looper->epollFd, known ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &ev) != 0) return -1;
  // Stored only after epoll accepted the change, so a failure leaves the earlier registration in
  // place. Every registration gets a fresh seq.
  looper->requests[fd] = ALooper::Request{ident, events, callback, data, looper->nextSeq++};
  return 1;
}

namespace {

// Removes the registration if its seq matches; 0 matches any, which works because numbering starts
// at 1. Returns 1 when removed, 0 when there was nothing to remove.
int removeRequest(ALooper* looper, int fd, uint64_t seq) {
  std::lock_guard<std::mutex> lock(looper->mutex);
  auto it = looper->requests.find(fd);
  if (it == looper->requests.end() || (seq != 0 && it->second.seq != seq)) return 0;
  looper->requests.erase(it);
  // The descriptor may already be closed; epoll drops closed descriptors by itself.
  epoll_ctl(looper->epollFd, EPOLL_CTL_DEL, fd, nullptr);
  return 1;
}

}  // namespace

extern "C" int ALooper_removeFd(ALooper* looper, int fd) {
  if (looper == nullptr) return -1;
  return removeRequest(looper, fd, 0);
}

// Waits once on the calling thread's looper, then works in two stages: it copies the ready
// registrations under the lock, then dispatches them without it.
extern "C" int ALooper_pollOnce(int timeoutMillis, int* outFd, int* outEvents, void** outData) {
  ALooper* looper = tSlot.looper;
  if (looper == nullptr) return ALOOPER_POLL_ERROR;
  // Further ready descriptors wait for the next call; epoll is level-triggered here and reports
  // them again.
  constexpr int kMaxEvents = 16;
  struct epoll_event events[kMaxEvents];
  int n = epoll_wait(looper->epollFd, events, kMaxEvents, timeoutMillis);
  if (n < 0) return errno == EINTR ? ALOOPER_POLL_WAKE : ALOOPER_POLL_ERROR;
  if (n == 0) return ALOOPER_POLL_TIMEOUT;

  struct Ready {
    int fd;
    int events;
    ALooper::Request request;
  };
  std::vector<Ready> ready;
  int result = ALOOPER_POLL_WAKE;
  {
    std::lock_guard<std::mutex> lock(looper->mutex);
    for (int i = 0; i < n; ++i) {
      int fd = events[i].data.fd;
      if (fd == looper->wakeFd) {
        uint64_t count;
        // The first read resets the counter, however many wakes it collected; the next fails at
        // once because the descriptor is non-blocking.
        while (read(looper->wakeFd, &count, sizeof count) > 0) {
        }
        continue;
      }
      auto it = looper->requests.find(fd);
      // The registration may have gone between the end of the wait and taking the lock.
      if (it == looper->requests.end()) continue;
      ready.push_back(Ready{fd, fromEpoll(events[i].events), it->second});
    }
  }
  // Callbacks run without the lock so that they may add and remove descriptors.
  for (const Ready& r : ready) {
    if (r.request.callback == nullptr) {
      // One call can report only one ident; another ready descriptor without a callback is
      // reported again by a later poll while it stays ready.
      if (result == ALOOPER_POLL_WAKE) {
        result = r.request.ident;
        if (outFd != nullptr) *outFd = r.fd;
        if (outEvents != nullptr) *outEvents = r.events;
        if (outData != nullptr) *outData = r.request.data;
      }
      continue;
    }
    {
      // An earlier callback of this turn may have removed or replaced the registration.
      std::lock_guard<std::mutex> lock(looper->mutex);
      auto it = looper->requests.find(r.fd);
      if (it == looper->requests.end() || it->second.seq != r.request.seq) continue;
    }
    int keep = r.request.callback(r.fd, r.events, r.request.data);
    // Passing the seq protects a registration the callback itself renewed: if it ran as seq 3,
    // added the descriptor again as seq 4 and returned 0, the new one stays.
    if (keep == 0) removeRequest(looper, r.fd, r.request.seq);
    result = ALOOPER_POLL_CALLBACK;
  }
  return result;
}
