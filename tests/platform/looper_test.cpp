// The epoll looper stand-in: callbacks, unregistering, wake-ups and time-outs.
#include <android/looper.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// Read end at index 0, write end at index 1; both close when the test's scope ends.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
};

struct Counter {
  int calls = 0;
  int keep = 1;
  // Takes one byte per call, so further bytes leave the descriptor readable. The returned keep
  // decides registration: 1 stays, 0 unregisters.
  static int onReadable(int fd, int events, void* data) {
    auto* self = static_cast<Counter*>(data);
    char c;
    EXPECT_EQ(read(fd, &c, 1), 1);
    EXPECT_TRUE(events & ALOOPER_EVENT_INPUT);
    ++self->calls;
    return self->keep;
  }
};

TEST(Looper, IsPerThreadAndMadeByPrepare) {
  // A fresh thread has no looper yet, whatever ran before on the test runner's thread.
  std::thread([] {
    EXPECT_EQ(ALooper_forThread(), nullptr);
    ALooper* looper = ALooper_prepare(0);
    ASSERT_NE(looper, nullptr);
    EXPECT_EQ(ALooper_forThread(), looper);
    EXPECT_EQ(ALooper_prepare(0), looper);
    // The outer looper's thread is still running here, waiting in join, while the inner one
    // prepares its own.
    std::thread([looper] { EXPECT_NE(ALooper_prepare(0), looper); }).join();
  }).join();
}

TEST(Looper, CallsBackReadyDescriptorsUntilTheyUnregister) {
  std::thread([] {
    ALooper* looper = ALooper_prepare(0);
    Pipe p;
    Counter counter;
    ASSERT_EQ(ALooper_addFd(looper, p.fds[0], 1, ALOOPER_EVENT_INPUT, &Counter::onReadable, &counter), 1);
    EXPECT_EQ(ALooper_pollOnce(0, nullptr, nullptr, nullptr), ALOOPER_POLL_TIMEOUT);
    ASSERT_EQ(write(p.fds[1], "ab", 2), 2);
    EXPECT_EQ(ALooper_pollOnce(1000, nullptr, nullptr, nullptr), ALOOPER_POLL_CALLBACK);
    // No new write is needed: the first callback read "a", and "b" still makes the descriptor
    // ready.
    EXPECT_EQ(ALooper_pollOnce(1000, nullptr, nullptr, nullptr), ALOOPER_POLL_CALLBACK);
    EXPECT_EQ(counter.calls, 2);
    counter.keep = 0;
    ASSERT_EQ(write(p.fds[1], "cd", 2), 2);
    EXPECT_EQ(ALooper_pollOnce(1000, nullptr, nullptr, nullptr), ALOOPER_POLL_CALLBACK);
    // The "d" is still unread, so this time-out comes from the unregistering and not from an empty
    // pipe.
    EXPECT_EQ(ALooper_pollOnce(0, nullptr, nullptr, nullptr), ALOOPER_POLL_TIMEOUT) << "unregistered";
    EXPECT_EQ(counter.calls, 3);
    EXPECT_EQ(ALooper_removeFd(looper, p.fds[0]), 0);
  }).join();
}

TEST(Looper, RemovedDescriptorIsNotCalledBack) {
  std::thread([] {
    ALooper* looper = ALooper_prepare(0);
    Pipe p;
    Counter counter;
    ALooper_addFd(looper, p.fds[0], 1, ALOOPER_EVENT_INPUT, &Counter::onReadable, &counter);
    ASSERT_EQ(write(p.fds[1], "a", 1), 1);
    // Returns 1 for a descriptor still registered, against 0 after a callback has unregistered it.
    // The byte already waiting must not reach the callback.
    EXPECT_EQ(ALooper_removeFd(looper, p.fds[0]), 1);
    EXPECT_EQ(ALooper_pollOnce(0, nullptr, nullptr, nullptr), ALOOPER_POLL_TIMEOUT);
    EXPECT_EQ(counter.calls, 0);
  }).join();
}

TEST(Looper, WakeFromAnotherThreadEndsAWaitingPoll) {
  std::thread([] {
    ALooper* looper = ALooper_prepare(0);
    // This reference is for the waker thread, which releases it after its last use of the looper.
    ALooper_acquire(looper);
    std::thread waker([looper] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ALooper_wake(looper);
      ALooper_release(looper);
    });
    // A time-out of -1 waits without limit, so a lost wake would hang the test instead of failing
    // it.
    EXPECT_EQ(ALooper_pollOnce(-1, nullptr, nullptr, nullptr), ALOOPER_POLL_WAKE);
    waker.join();
  }).join();
}

TEST(Looper, PollWithoutALooperIsAnError) {
  std::thread([] { EXPECT_EQ(ALooper_pollOnce(0, nullptr, nullptr, nullptr), ALOOPER_POLL_ERROR); }).join();
}

}  // namespace
