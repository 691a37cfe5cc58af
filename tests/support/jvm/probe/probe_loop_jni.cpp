// Probe natives over the main thread's loop model: a recording handler on the main looper,
// posts from other threads, delayed posts and model replacement.
#include <jni.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <uv.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "android/LoopModelAndroid.h"
#include "runtime/message/MessageHandler.h"
#include "runtime/message/MessageLooper.h"

namespace {

// Atomic because a message, and its payload with it, may be destroyed on a thread other than the
// one that reads the count.
std::atomic<int> gPayloadsDestroyed{0};

struct CountedPayload : Message::Object {
  ~CountedPayload() override { gPayloadsDestroyed.fetch_add(1); }
};

// Records (what, kernel thread id) of every message it receives. Lives for the process.
class Recorder : public MessageHandler {
 public:
  // Binding to the main looper is what makes the recorded thread ids meaningful: they show where
  // messages were in fact handled.
  Recorder() : MessageHandler(MessageLooper::mainLooper()) {}
  void handleMessage(Message& msg) override {
    std::lock_guard<std::mutex> lock(mutex);
    // Each message adds two entries, so readers step by two: message 5 handled on thread 1234
    // appends 5, 1234.
    received.push_back(msg.what);
    received.push_back(static_cast<jint>(syscall(SYS_gettid)));
  }
  std::mutex mutex;
  std::vector<jint> received;
};

// Made on first use and never deleted, so no static destructor takes the handler away from the
// looper at exit.
Recorder& recorder() {
  static Recorder* r = new Recorder();
  return *r;
}

// what is cut to 16 bits, so numbers must stay within 0 to 65535 to come back unchanged from
// loopReceived.
Message counted(jint what) {
  Message msg(static_cast<uint16_t>(what));
  msg.obj.reset(new CountedPayload());
  return msg;
}

// The cast is unchecked and relies on the main looper's model being a LoopModelAndroid. Callers
// must handle null, which also covers a missing main looper.
LoopModelAndroid* mainModel() {
  MessageLooper* main = MessageLooper::mainLooper();
  return main == nullptr ? nullptr : static_cast<LoopModelAndroid*>(main->loopModel());
}

}  // namespace

extern "C" JNIEXPORT jintArray JNICALL Java_com_vantri_game_testing_Probe_loopReceived(JNIEnv* env,
                                                                                     jclass) {
  Recorder& r = recorder();
  // Held through the copy, so that the pairs stay whole. The list is not emptied: each call
  // returns everything recorded since the process began.
  std::lock_guard<std::mutex> lock(r.mutex);
  jintArray out = env->NewIntArray(static_cast<jsize>(r.received.size()));
  env->SetIntArrayRegion(out, 0, static_cast<jsize>(r.received.size()), r.received.data());
  return out;
}

extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_testing_Probe_loopPostFromThread(JNIEnv*, jclass,
                                                                                      jint first,
                                                                                      jint count) {
  Recorder& r = recorder();
  std::thread poster([&r, first, count] {
    for (jint i = 0; i < count; ++i) r.post(counted(first + i));
  });
  // On return the messages have been posted but not necessarily handled. With first = 10 and count
  // = 3 they are 10, 11 and 12, in that order from a single thread.
  poster.join();
}

extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_testing_Probe_loopPostDue(JNIEnv*, jclass, jint what,
                                                                               jint delayMs) {
  Message msg = counted(what);
  // dueTime is an absolute point on the uv_hrtime clock in nanoseconds: a delay of 50 adds
  // 50000000. Widening before the multiplication matters, as 32 bits would wrap for delays above
  // 4294 ms.
  msg.dueTime = uv_hrtime() + static_cast<uint64_t>(delayMs) * 1000000u;
  recorder().post(std::move(msg));
}

extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_testing_Probe_loopPostDelayed(JNIEnv*, jclass,
                                                                                   jint what,
                                                                                   jint delayMs) {
  // Here the delay is passed on as relative milliseconds, whereas loopPostDue works out the due
  // time itself.
  recorder().postDelayed(counted(what), static_cast<uint32_t>(delayMs));
}

extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_testing_Probe_loopWakeups(JNIEnv*, jclass,
                                                                               jint count) {
  LoopModelAndroid* model = mainModel();
  for (jint i = 0; model != nullptr && i < count; ++i) model->wakeup();
}

extern "C" JNIEXPORT jlong JNICALL Java_com_vantri_game_testing_Probe_loopPipeCallbacks(JNIEnv*, jclass) {
  LoopModelAndroid* model = mainModel();
  // -1 means there is no model, which keeps it apart from a true count of 0; loopPending does the
  // same.
  return model == nullptr ? -1 : static_cast<jlong>(model->pipeCallbacks());
}

extern "C" JNIEXPORT jint JNICALL Java_com_vantri_game_testing_Probe_loopPending(JNIEnv*, jclass) {
  LoopModelAndroid* model = mainModel();
  return model == nullptr ? -1 : static_cast<jint>(model->pendingCount());
}

extern "C" JNIEXPORT jint JNICALL Java_com_vantri_game_testing_Probe_loopPayloadsDestroyed(JNIEnv*, jclass) {
  return gPayloadsDestroyed.load();
}

extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_testing_Probe_loopSetLastNumber(JNIEnv*, jclass,
                                                                                     jint number) {
  if (LoopModelAndroid* model = mainModel()) model->setLastNumberForTesting(number);
}

extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_testing_Probe_loopReplaceModel(JNIEnv*, jclass) {
  recorder();  // made before, so that it stays on the main looper
  MessageLooper* main = MessageLooper::mainLooper();
  main->setLoopModel(new LoopModelAndroid(main));
}

// Parks a host-timed message for a handler of its own, then destroys that handler. UI thread.
extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_testing_Probe_loopPostDelayedToDestroyedHandler(
    JNIEnv*, jclass, jint what, jint delayMs) {
  // Not the shared recorder, so a delivery would not appear in loopReceived. The fate of the
  // message shows in gPayloadsDestroyed instead, which counts its payload whichever handler it was
  // meant for.
  auto* shortLived = new Recorder();
  shortLived->postDelayed(counted(what), static_cast<uint32_t>(delayMs));
  delete shortLived;
}
