// sendSync: post, then wait on a state shared with the message's payload until the receiver
// has destroyed the message. The state is reference-counted, so a sender that gave up and a
// receiver that delivers later never touch freed memory.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "runtime/message/MessageHandler.h"
#include "runtime/message/MessageLooper.h"

namespace {

constexpr uint8_t kPending = 255;
constexpr uint8_t kDone = 0;

struct _SharedContext {
  std::mutex mutex;
  std::condition_variable cond;
  uint8_t state = kPending;
};

// The payload of a synchronous message; its destructor runs on the receiving thread whenever
// the message is destroyed (after delivery, or when it is dropped).
class _SyncObject : public Message::Object {
 public:
  explicit _SyncObject(std::shared_ptr<_SharedContext> ctx) : ctx_(std::move(ctx)) {}
  ~_SyncObject() override {
    std::lock_guard<std::mutex> lock(ctx_->mutex);
    if (ctx_->state == kPending) {
      ctx_->state = kDone;
      ctx_->cond.notify_all();
    }
  }

 private:
  std::shared_ptr<_SharedContext> ctx_;
};

}  // namespace

bool MessageHandler::sendSync(Message&& msg, uint16_t timeoutMs) {
  msg.target = this;
  if (looper_->isOwnerThread()) {
    Message local = std::move(msg);
    handleMessage(local);
    return false;
  }
  auto ctx = std::make_shared<_SharedContext>();
  msg.obj = std::make_unique<_SyncObject>(ctx);
  looper_->post(std::move(msg));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock<std::mutex> lock(ctx->mutex);
  bool done = ctx->cond.wait_until(lock, deadline, [&] { return ctx->state == kDone; });
  return !done;
}
