// The message queue of one thread, and the event loop that delivers it.
//   std::thread t([&] {
//     MessageLooper* looper = MessageLooper::prepare();        // once per thread
//     looper->setLoopModel(new MessageLooper::LoopModel(looper));
//     Receiver receiver;                                       // handlers live on this thread
//     looper->loopModel()->run();                              // until quit
//     // destroy the handlers, then
//     MessageLooper::release();
//   });
//   ... MessageLooper::quit(looper);                           // from any thread
// The looper owns its loop model and every message queued or delayed on it. Any thread may
// enqueue (MessageHandler::post); delivery, timers and the local queue belong to the owner thread.
#ifndef VANTRI_RUNTIME_MESSAGE_MESSAGE_LOOPER_H
#define VANTRI_RUNTIME_MESSAGE_MESSAGE_LOOPER_H

#include <uv.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "runtime/message/Message.h"

class MessageHandler;

class MessageLooper {
 public:
  // The thread's event loop: a libuv loop with an async wake-up handle. Subclasses (the script
  // threads' JSVMLoopModel, the main thread's Android model) override run/wakeup/postDelayed.
  // Owned by its looper; created and run on the looper's thread.
  // Wake-ups go through an eventfd that a poll handle of the loop watches, the async handle
  // standing in where no eventfd can be made: libuv's async send makes the woken loop thread
  // wait, spinning, until the sender has returned from its own write, and a woken thread that
  // takes the sender's processor waits out its time slice. A write to the eventfd is the whole
  // send.
  class LoopModel {
   public:
    explicit LoopModel(MessageLooper* looper);
    LoopModel(const LoopModel&) = delete;
    LoopModel& operator=(const LoopModel&) = delete;
    virtual ~LoopModel();

    // Drains the looper once, then runs the loop until it is stopped. Owner thread.
    virtual void run();
    // Makes the loop drain the looper soon; wake-ups before the drain collapse. Any thread.
    virtual void wakeup();
    // Enqueues `msg` (whose target is set) due `delayMs` from now and wakes the loop. Any thread.
    virtual void postDelayed(Message&& msg, uint32_t delayMs);
    // Drops the messages this model holds for `handler` outside the looper (host-timed
    // delays); called when the handler is destroyed. Owner thread.
    virtual void removeMessages(MessageHandler* handler) {}

    // Delivers `msg` to its target now, on the owner thread; the caller destroys it afterwards.
    void dispatchMessage(Message& msg);
    // Starts the idle handle with `cb` (its data is `data`); does nothing while it runs.
    void startIdle(void* data, uv_idle_cb cb);
    // Stops the idle handle if it runs.
    void stopIdle();
    bool idleRunning() const { return idleRunning_; }

    // Asks the loop to stop. On the owner thread it stops at once; from another thread the
    // stop is carried to the owner thread by the wake-up (never touches the loop there), and
    // a drain under way delivers no further message: a quit loop does not work off its queue.
    void requestStop();
    bool stopRequested() const { return stopRequested_.load(std::memory_order_acquire); }

    MessageLooper* looper() const { return looper_; }
    uv_loop_t* loop() { return &loop_; }
    bool valid() const { return async_.data != nullptr; }

   protected:
    // Runs the loop without blocking until handles closed so far have finished closing and the
    // work-pool requests still out have come back (at most 5 s for those).
    void flushClosing();

   private:
    friend class MessageLooper;
    static void onAsync(uv_async_t* handle);
    static void onWakeReadable(uv_poll_t* handle, int status, int events);
    // The wake-up's work on the owner thread: drain, then stop when asked to.
    void onWake();

    MessageLooper* looper_;
    uv_loop_t loop_;
    uv_async_t async_;   // data = this once initialised
    uv_poll_t wakePoll_;  // watches wakeFd_; data = this once started
    int wakeFd_ = -1;     // eventfd written by wakeup; -1: the async handle wakes instead
    uv_idle_t idle_;     // data = the caller's pointer while started
    bool idleRunning_ = false;
    bool idleInitialised_ = false;
    bool loopInitialised_ = false;
    std::atomic<bool> stopRequested_{false};
    int delayedPostsInFlight_ = 0;  // guarded by the looper's mutex_
  };

  // Creates the calling thread's looper (once; a second call logs and returns the first).
  static MessageLooper* prepare();
  // Prepares the calling thread's looper and records it as the main looper.
  static MessageLooper* prepareMain();
  static MessageLooper* current();
  static MessageLooper* mainLooper();
  // Deletes the calling thread's looper, its loop model and every message still held.
  static void release();
  // Stops the looper's loop; from another thread it also wakes it. Any thread.
  static void quit(MessageLooper* looper);
  // Delivers every queued message that is due; holds back the rest as timers. Owner thread.
  // Stops between two messages once another thread has quit the looper; what is left stays
  // queued (a later drain goes on with it, release destroys it).
  static void drain(MessageLooper* looper);

  // Appends to the incoming queue. Any thread. Does not wake the loop.
  void enqueue(Message&& msg);
  // Destroys every incoming message aimed at `handler`. Any thread.
  void removeMessages(MessageHandler* handler);
  // Destroys the queued messages `match` selects: the incoming ones and, on the owner thread,
  // those still ahead in the drain under way (delayed messages stay). Returns how many. Any
  // thread; `match` runs under the looper's lock and must not post.
  size_t removeMessagesIf(const std::function<bool(const Message&)>& match);
  // Holds `msg` back for `delayMs` as a one-shot timer on `loop`. Owner thread.
  void scheduleMessage(uv_loop_t* loop, Message&& msg, uint64_t delayMs);

  // Installs the loop model, deleting the previous one (its delayed messages move to the new
  // one) once no other thread's postDelayed is still inside it. Owner thread, outside the
  // previous model's run.
  void setLoopModel(LoopModel* model);
  LoopModel* loopModel() const { return loopModel_.load(std::memory_order_acquire); }

  bool isOwnerThread() const;
  // uv_hrtime() when the current LoopModel::dispatchMessage began, 0 outside it. Any thread.
  uint64_t dispatchStartTime() const { return dispatchStart_.load(std::memory_order_relaxed); }
  // Number of messages in the incoming queue. Any thread.
  size_t incomingCount();
  // Number of messages waiting for their timer. Owner thread.
  size_t delayedCount() const { return delayed_.size(); }

 private:
  friend class MessageHandler;
  // One delayed message. The timer's data points at the entry; the entry leaves the map in the
  // timer's close callback, so the timer memory outlives libuv's use of it.
  struct DelayedEntry {
    Message message;
    uv_timer_t timer;
    MessageLooper* looper = nullptr;
    int32_t id = 0;
    bool timerInitialised = false;
    bool closing = false;
  };

  MessageLooper();
  ~MessageLooper();

  // Enqueues; wakes the loop model only when no wake-up since the last drain is still due, and
  // does so outside the mutex (the model is kept alive by wakesInFlight_).
  void post(Message&& msg);
  // The loop model's postDelayed (post when there is none), with the model kept alive for the
  // call: a replacement waits until the call has left the previous model.
  void postDelayed(Message&& msg, uint32_t delayMs);
  // Installs `next` under the mutex and returns the previous model once no delayed post is
  // still inside it.
  LoopModel* exchangeLoopModel(LoopModel* next);
  void drainQueues();
  void deliver(Message& msg);
  // Owner thread: drops the local and delayed messages aimed at `handler`.
  void removeLocalMessages(MessageHandler* handler);
  void removeDelayedMessages(MessageHandler* handler);
  // Owner thread: takes the delayed messages whose timers run on `loop` back into the local
  // queue, closing their timers.
  void reclaimDelayed(uv_loop_t* loop);
  void closeDelayed(DelayedEntry* entry);
  static void onTimer(uv_timer_t* timer);
  static void onTimerClosed(uv_handle_t* handle);

  uv_thread_t owner_;
  std::mutex mutex_;
  std::vector<Message> incoming_;  // guarded by mutex_
  // A wake-up was sent that no drain has answered yet: further posts need none. Guarded by
  // mutex_; cleared when a drain takes the incoming queue or the loop model changes.
  bool wakeupDue_ = false;
  // Posts between reading the loop model under the mutex and leaving its wakeup; a replaced
  // model is deleted only once none is left.
  std::atomic<int> wakesInFlight_{0};
  std::atomic<LoopModel*> loopModel_{nullptr};  // written under mutex_ by the owner thread
  std::condition_variable delayedPostLeft_;      // a model's delayedPostsInFlight_ fell to 0
  int32_t timerCounter_ = 0;
  std::vector<Message> local_;     // owner thread; [localPos_, end) still to deliver
  size_t localPos_ = 0;
  std::unordered_map<int32_t, std::unique_ptr<DelayedEntry>> delayed_;
  std::atomic<uint64_t> dispatchStart_{0};
  bool closing_ = false;
};

#endif  // VANTRI_RUNTIME_MESSAGE_MESSAGE_LOOPER_H
