// The back-end of the render-thread mode, which the system never selects (the native WebGL
// context always calls the OpenGL ES back-end itself; the graphic context's batch stays null).
// This folder holds that mode alone: this back-end, its command buffer and its record layouts.
// It records every GL operation into a command buffer on the calling thread and replays the
// commands through a target back-end on the render thread, where the target's GL context is
// current.
//   WebGL_Impl* direct = ...;                              // made and used on the render thread
//   auto* batch = new WebGLImplBatch(direct, renderLooper);   // recording thread
//   batch->clearColor(1, 0, 0, 1); batch->clear(GL_COLOR_BUFFER_BIT);   // recorded
//   batch->flushCommands();                  // end of frame: one message to the render thread
//   GLenum e = batch->getError();            // sends and waits until everything before it ran
// Operations that answer, by result or through output pointers, wait for the render thread; the
// caller's pointers (outputs, the names of getAttribLocation and checkUniformLocation) must
// stay valid only for the call. Everything else is copied into the record. The operations that
// have no command answer 0 (false, null) and leave their outputs untouched.
// A record passed to a command belongs to the render thread until the command has run: the
// recording thread reads what the target writes into it (the GL name of a create) only after a
// synchronous operation. Called on the render thread itself, every flush replays at once on the
// spot, so a synchronous operation made there answers without waiting.
// The batch owns its handler (deleted on the render thread) and its buffer; the target and the
// looper are borrowed and must outlive it. One recording thread.
#ifndef VANTRI_GRAPHICS_BATCH_WEBGLIMPLBATCH_H
#define VANTRI_GRAPHICS_BATCH_WEBGLIMPLBATCH_H

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "graphics/WebGL_Impl.h"
#include "graphics/batch/WebGLCommandBuffer.h"
#include "runtime/message/MessageHandler.h"

class MessageLooper;

extern const char kWebGLImplBatchTag[];  // "rt_web_gl_impl_batch"

class WebGLImplBatch : public WebGL_Impl {
 public:
  // The block every batch of small commands is written into.
  static constexpr size_t kBlockSize = 1u << 20;
  // The `what` of a message of recorded commands.
  static constexpr uint16_t kExecuteCommands = 1;

  // Replays the commands on `looper`'s thread, through `target`.
  class _WebGLHandler : public MessageHandler {
   public:
    _WebGLHandler(WebGLImplBatch* batch, MessageLooper* looper);
    ~_WebGLHandler() override;
    void handleMessage(Message& msg) override;

   private:
    WebGLImplBatch* _batch;  // the owner
  };

  WebGLImplBatch(WebGL_Impl* target, MessageLooper* looper);
  // Commands not sent yet are dropped; those sent are replayed before the handler goes, which
  // the destructor waits for when it runs on another thread than the render thread.
  ~WebGLImplBatch() override;

  // Sends what is recorded to the render thread, as one message; nothing when nothing is.
  // Recording thread.
  void flushCommands();

  // Runs the commands of `message` (what kExecuteCommands, the records in its bytes) through
  // `target`, and completes the synchronous command among them for `batch` (may be null).
  // Unknown ids are logged and skipped; a record that cannot be read ends the replay.
  static void executeCommands(WebGL_Impl* target, WebGLImplBatch* batch, Message& message);

  // What is recorded and not sent yet (recording thread).
  const WebGLCommandBuffer& pending() const { return _buffer; }
  // How many messages of commands were sent or replayed on the spot (recording thread).
  uint64_t batchesSent() const { return _batchesSent; }

  // Every operation of WebGLOperationList.h.
#define WEBGL_OPERATION(Return, name, batch, context, ...) Return name(WEBGL_PARAMETERS(__VA_ARGS__)) override;
#include "graphics/WebGLOperationList.h"
#undef WEBGL_OPERATION

 private:
  // Room for a record of `size` bytes (its header written), as the fixed-size commands take it:
  // in the current block, or in a new one after a flush. Null when the command cannot be
  // recorded (too large, or no memory); the next getError then answers GL_OUT_OF_MEMORY.
  uint8_t* _record(uint32_t id, uint64_t size);
  // As _record for a command of `head` bytes followed by `dataSize` bytes of data: one larger
  // than a block travels alone, in a block of its own sent by the next flush.
  uint8_t* _recordWithData(uint32_t id, uint64_t head, uint64_t dataSize);
  uint8_t* _place(uint32_t id, uint64_t size);
  // Records with `record` and waits until the render thread has run the command; the value
  // result (0 for the commands that answer through pointers).
  template <typename Record>
  uint32_t _syncCall(Record&& record);
  // A fixed-size command: room for a `Command`, filled by `write`, waited for when it is
  // synchronous; the operation's answer.
  template <typename Return, typename Command, typename Write>
  Return _recordFixed(const Write& write);
  bool _onRenderThread() const;
  // Called by the replay for the synchronous command.
  void _complete(uint32_t result, const GLubyte* stringResult);

  std::mutex _mutex;
  std::condition_variable _condition;
  bool _done = false;                      // guarded by _mutex
  uint32_t _result = 0;                    // written by the replay before it sets _done
  const GLubyte* _stringResult = nullptr;  // likewise, for getString
  WebGL_Impl* _target;                     // not owned
  _WebGLHandler* _handler;                 // owned; deleted on the render thread
  WebGLCommandBuffer _buffer;              // recording thread
  uint64_t _batchesSent = 0;               // recording thread
  bool _droppedCommand = false;            // recording thread: answered by getError
};

#endif  // VANTRI_GRAPHICS_BATCH_WEBGLIMPLBATCH_H
