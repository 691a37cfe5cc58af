// Desktop stand-in for the NDK looper: one epoll-backed looper per thread.
//   ALooper* looper = ALooper_prepare(0);          // on the thread that will poll
//   ALooper_addFd(looper, fd, 1, ALOOPER_EVENT_INPUT, onReadable, data);   // any thread
//   while (running) ALooper_pollOnce(-1, nullptr, nullptr, nullptr);      // calls onReadable
//   ALooper_wake(looper);                           // any thread: ends a waiting poll
// A callback returning 0 unregisters its descriptor; 1 keeps it. A looper is reference-counted:
// the thread that prepared it holds one reference until it ends; ALooper_acquire/release add
// and drop more. Registration, wake-up and reference counting are thread-safe.
#ifndef VANTRI_PLATFORM_ANDROID_LOOPER_H
#define VANTRI_PLATFORM_ANDROID_LOOPER_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ALooper ALooper;

enum {
  ALOOPER_PREPARE_ALLOW_NON_CALLBACKS = 1 << 0,
};

enum {
  ALOOPER_POLL_WAKE = -1,
  ALOOPER_POLL_CALLBACK = -2,
  ALOOPER_POLL_TIMEOUT = -3,
  ALOOPER_POLL_ERROR = -4,
};

enum {
  ALOOPER_EVENT_INPUT = 1 << 0,
  ALOOPER_EVENT_OUTPUT = 1 << 1,
  ALOOPER_EVENT_ERROR = 1 << 2,
  ALOOPER_EVENT_HANGUP = 1 << 3,
  ALOOPER_EVENT_INVALID = 1 << 4,
};

typedef int (*ALooper_callbackFunc)(int fd, int events, void* data);

// The calling thread's looper, or null when the thread has none.
ALooper* ALooper_forThread(void);
// The calling thread's looper, created on first call.
ALooper* ALooper_prepare(int opts);
void ALooper_acquire(ALooper* looper);
void ALooper_release(ALooper* looper);
// Waits up to timeoutMillis (-1: no limit, 0: not at all) for a wake-up or a ready descriptor
// and calls the callbacks of the ready ones. Returns ALOOPER_POLL_CALLBACK when callbacks ran,
// ALOOPER_POLL_WAKE, ALOOPER_POLL_TIMEOUT, ALOOPER_POLL_ERROR, or the identifier of a ready
// descriptor registered without a callback (then outFd, outEvents and outData are filled).
// Only on the looper's own thread.
int ALooper_pollOnce(int timeoutMillis, int* outFd, int* outEvents, void** outData);
void ALooper_wake(ALooper* looper);
// 1 on success (a descriptor already registered is replaced), -1 on error.
int ALooper_addFd(ALooper* looper, int fd, int ident, int events, ALooper_callbackFunc callback,
                  void* data);
// 1 when the descriptor was registered, 0 when it was not, -1 on error.
int ALooper_removeFd(ALooper* looper, int fd);

#ifdef __cplusplus
}
#endif

#endif  // VANTRI_PLATFORM_ANDROID_LOOPER_H
