// The main (host UI) thread's loop model: carries the main MessageLooper on the thread's
// Android looper.
//   MessageLooper* main = MessageLooper::prepareMain();      // on the UI thread, in JNI_OnLoad
//   main->setLoopModel(new LoopModelAndroid(main));
//   handler->post(std::move(msg));        // any thread: one byte into the wake-up pipe; the
//                                         // Android looper calls back on the UI thread, which
//                                         // drains the queue and turns the libuv loop once
//   model->postDelayed(std::move(msg), 50);   // timed by the host's LoopModelJNI
// Wake-ups never block: when the pipe is full the UI thread is already due to wake. Delayed
// posts park the message under a number (1, 2, ..., 2^31 - 1, then 1 again, passing over any
// still parked) until the host calls jniOnTimeout with it;
// destroying the model drops what is parked. The host reaches a model only through its handle
// (fromHandle), never by a raw address. Owned by the main looper; built, run and destroyed on
// the UI thread; wakeup and postDelayed from any thread.
#ifndef VANTRI_ANDROID_LOOPMODELANDROID_H
#define VANTRI_ANDROID_LOOPMODELANDROID_H

#include <android/looper.h>
#include <jni.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "runtime/message/Message.h"
#include "runtime/message/MessageLooper.h"

class LoopModelAndroid : public MessageLooper::LoopModel {
 public:
  explicit LoopModelAndroid(MessageLooper* looper);
  ~LoopModelAndroid() override;

  // Drains the looper, then one non-blocking turn of the libuv loop. UI thread.
  void run() override;
  // One byte into the pipe; a full pipe counts as woken. Any thread.
  void wakeup() override;
  // Parks `msg` under the next number and asks the host to call back after `delayMs`.
  void postDelayed(Message&& msg, uint32_t delayMs) override;
  // Drops the parked messages aimed at `handler`, so a later time-out finds nothing.
  void removeMessages(MessageHandler* handler) override;

  // Delivers the message parked under `number`; an unknown number delivers nothing. UI thread.
  void onTimeout(int32_t number);
  // The Android looper's callback for the pipe's read end.
  static int onPipeReadable(int fd, int events, void* data);

  // The model the host's handle names, or null once that model is gone.
  static LoopModelAndroid* fromHandle(jlong handle);
  jlong handle() const { return handle_; }
  // Callbacks of the pipe so far (each reads up to 5 bytes).
  uint64_t pipeCallbacks() const { return pipeCallbacks_.load(); }
  size_t pendingCount();
  // Test seam: the next delayed post takes the number after `number`.
  void setLastNumberForTesting(int32_t number);

 private:
  bool createHostObject();
  // The next number no parked message holds. Under mutex_.
  int32_t nextNumber();

  ALooper* alooper_ = nullptr;
  jobject host_ = nullptr;  // global reference to the LoopModelJNI object
  std::mutex mutex_;        // guards pending_ and lastNumber_
  std::unordered_map<int32_t, Message> pending_;
  int32_t lastNumber_ = 0;
  int readFd_ = -1;
  int writeFd_ = -1;
  jlong handle_ = 0;
  std::atomic<uint64_t> pipeCallbacks_{0};
};

#endif  // VANTRI_ANDROID_LOOPMODELANDROID_H
