// The recording back-end's life, its handler, the flush and the room for each record. The
// recorded operations are in WebGLImplBatchRecord.cpp, those without a command in
// WebGLImplBatchUnrecorded.cpp, the replay in WebGLImplBatchReplay.cpp.
#include "graphics/batch/WebGLImplBatch.h"

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "graphics/batch/WebGLCommands.h"
#include "runtime/message/MessageLooper.h"
#include "scripting/utils/rt_log.h"

const char kWebGLImplBatchTag[] = "rt_web_gl_impl_batch";

namespace {

// The largest record: its size must fit the header's u32 once rounded up to 8.
constexpr uint64_t kLargestRecord = UINT32_MAX - 7;

// The release of a handler on its own thread: the message that carries this payload is
// destroyed there after every message posted before it, delivered or dropped with a quit
// loop's queue, and the handler goes with it; the waiting destructor is then told.
struct ReleaseState {
  std::mutex mutex;
  std::condition_variable released;
  bool done = false;
};

class HandlerRelease : public Message::Object {
 public:
  HandlerRelease(MessageHandler* handler, std::shared_ptr<ReleaseState> state)
      : _handler(handler), _state(std::move(state)) {}
  ~HandlerRelease() override {
    delete _handler;
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->done = true;
    _state->released.notify_all();
  }
  HandlerRelease(const HandlerRelease&) = delete;
  HandlerRelease& operator=(const HandlerRelease&) = delete;

 private:
  MessageHandler* _handler;  // owned
  std::shared_ptr<ReleaseState> _state;
};

}  // namespace

// --- Handler ---

WebGLImplBatch::_WebGLHandler::_WebGLHandler(WebGLImplBatch* batch, MessageLooper* looper)
    : MessageHandler(looper), _batch(batch) {}

WebGLImplBatch::_WebGLHandler::~_WebGLHandler() {
  _batch = nullptr;
}

void WebGLImplBatch::_WebGLHandler::handleMessage(Message& msg) {
  if (msg.what != kExecuteCommands || _batch == nullptr) return;
  executeCommands(_batch->_target, _batch, msg);
}

// --- Life ---

WebGLImplBatch::WebGLImplBatch(WebGL_Impl* target, MessageLooper* looper)
    : _target(target), _handler(new _WebGLHandler(this, looper)) {}

WebGLImplBatch::~WebGLImplBatch() {
  if (_onRenderThread()) {
    delete _handler;
    return;
  }
  auto state = std::make_shared<ReleaseState>();
  Message release;
  release.obj.reset(new HandlerRelease(_handler, state));
  _handler->post(std::move(release));
  std::unique_lock<std::mutex> lock(state->mutex);
  state->released.wait(lock, [&] { return state->done; });
}

bool WebGLImplBatch::_onRenderThread() const {
  return _handler->looper()->isOwnerThread();
}

// --- Flush ---

void WebGLImplBatch::flushCommands() {
  if (_buffer.isDrained()) return;
  Message msg(kExecuteCommands);
  _buffer.swap(msg.data);
  ++_batchesSent;
  // On the render thread nobody else would run them before a wait: they run here, in order.
  if (_onRenderThread()) {
    executeCommands(_target, this, msg);
    return;
  }
  _handler->post(std::move(msg));
}

// --- Room for records ---

uint8_t* WebGLImplBatch::_place(uint32_t id, uint64_t size) {
  uint8_t* at = _buffer.allocate(static_cast<size_t>(size));
  if (at == nullptr) return nullptr;
  const uint32_t header[2] = {id, static_cast<uint32_t>(size)};
  std::memcpy(at, header, sizeof(header));
  return at;
}

uint8_t* WebGLImplBatch::_record(uint32_t id, uint64_t size) {
  if (_buffer.isDrained()) _buffer.reserve(kBlockSize);
  if (uint8_t* at = _place(id, size)) return at;
  flushCommands();
  _buffer.reserve(kBlockSize);
  return _place(id, size);
}

uint8_t* WebGLImplBatch::_recordWithData(uint32_t id, uint64_t head, uint64_t dataSize) {
  const uint64_t size = head + dataSize;
  if (size <= kBlockSize) return _record(id, size);
  flushCommands();
  if (size <= kLargestRecord) {
    try {
      _buffer.reserve(static_cast<size_t>(size));
      if (uint8_t* at = _place(id, size)) return at;
    } catch (const std::bad_alloc&) {
    }
  }
  rt_log(RT_LOG_ERROR, kWebGLImplBatchTag, "command is too large type=%u size=%llu", id,
         static_cast<unsigned long long>(size));
  _droppedCommand = true;
  return nullptr;
}

void WebGLImplBatch::_complete(uint32_t result, const GLubyte* stringResult) {
  _result = result;
  _stringResult = stringResult;
  std::lock_guard<std::mutex> lock(_mutex);
  _done = true;
  _condition.notify_one();
}
