// The graphic context's surface hand-over, game-state steps and render actions.
#include <memory>
#include <utility>

#include "graphics/FramePacing.h"
#include "graphics/GraphicContext.h"
#include "graphics/WebGLContext.h"
#include "runtime/message/MessageIds.h"
#include "runtime/message/MessageLooper.h"
#include "scripting/utils/rt_log.h"

namespace {

// Upper bound for each synchronous send from the main thread, for surface re-creation as well as
// for detaching.
constexpr uint16_t kSurfaceWaitMs = 200;

// The payload of the delete action: owns the render-thread handler it carries. The message is
// destroyed on the game thread whether it is delivered or dropped unhandled (a looper quit
// before reaching it leaves it to the release), and the handler goes with it there.
class HandlerDeletion : public Message::Object {
 public:
  explicit HandlerDeletion(MessageHandler* handler) : _handler(handler) {}
  ~HandlerDeletion() override { delete _handler; }
  HandlerDeletion(const HandlerDeletion&) = delete;
  HandlerDeletion& operator=(const HandlerDeletion&) = delete;

 private:
  MessageHandler* _handler;  // owned
};

}  // namespace

// The new window and size are stored before any message goes out, because the actions read them
// back through _surface on the script thread. The size notice comes last, after the wait for the
// re-creation.
void GraphicContext::setSurface(ANativeWindow* window, int32_t width, int32_t height) {
  const NativeWindowHandover::Change change = _surface.set(window, width, height);
  // True only when no window was kept before. Replacing one window by another posts no resume
  // action, since requests were not being skipped for want of a window.
  if (change.attached && _renderHandler != nullptr) {
    _renderHandler->post(Message(_RT_GRAPHIC_CONTEXT_ACTION_SURFACE_ATTACHED));
  }
  if (_renderHandler != nullptr && getWebGLContext() != nullptr) {
    // A true result is the failure case here. The main thread waits at most kSurfaceWaitMs and
    // then carries on with the new window already stored.
    if (_renderHandler->sendSync(Message(_RT_GRAPHIC_CONTEXT_ACTION_WEB_GL_CONTEXT_SURFACE_RECREATE), kSurfaceWaitMs)) {
      rt_log(RT_LOG_WARN, kGraphicContextTag,
             "_RT_GRAPHIC_CONTEXT_ACTION_WEB_GL_CONTEXT_SURFACE_RECREATE handle failure");
    }
    // A game thread held at its suspend point runs one turn, so a re-creation whose wait timed
    // out still happens.
    if (mode() == kModeGameThread && _gameSystem != nullptr) _gameSystem->wakeupGameThread();
  }
  if (change.sizeChanged) notifySizeChanged();
}

void GraphicContext::notifySizeChanged() {
  if (_gameHandler == nullptr) return;
  // Ratios of 1 or less, and a missing game system, count as 1, so the divisions below never see
  // zero. A 1280 by 720 surface with ratio 2 is reported as 640 by 360; remainders are cut off.
  const int32_t ratio =
      _gameSystem != nullptr && _gameSystem->env().surfacePixelRatio > 1 ? _gameSystem->env().surfacePixelRatio : 1;
  const int64_t width = getWidth() / ratio;
  const int64_t height = getHeight() / ratio;
  _gameHandler->post(Message(message_id::kViewSize, 2, static_cast<uint32_t>(width), static_cast<uint64_t>(height)));
}

// Two transitions have an effect: UNAVAILABLE to WAITING prepares a new game, and WAITING to
// UNAVAILABLE detaches the surface and gives up the handler. Other pairs change nothing.
void GraphicContext::onGameStateChanged(uint8_t from, uint8_t to) {
  if (from == GameSystem::UNAVAILABLE && to == GameSystem::WAITING) {
    _mode.store(kModeGameThread, std::memory_order_release);
    onGameThreadEnding();  // none is left by then; one would be deleted on its own thread
    if (_gameHandler != nullptr) _renderHandler = new _RenderThreadHandler(this, _gameHandler->looper());
    const int32_t rate = _gameSystem != nullptr ? _gameSystem->env().displayRefreshRate : 0;
    _frameInterval.store(vantri::graphics::frameIntervalForRate(rate), std::memory_order_relaxed);
    // Zero begun and ended counts clear the backlog that scheduleFrame tests, and a zero begin
    // time and grid origin make its next accepted request start a new grid at the current time.
    for (std::atomic<uint64_t>* counter :
         {&_lastFrameBegin, &_frameGridOrigin, &_lastFrameTick, &_framesBegun, &_framesEnded, &_framesSkipped, &_skippedAtLastNotice}) {
      counter->store(0, std::memory_order_relaxed);
    }
    return;
  }
  if (from == GameSystem::WAITING && to == GameSystem::UNAVAILABLE && _renderHandler != nullptr) {
    // Sent while the handler is still held, since onGameThreadEnding clears the pointer. A failed
    // or timed-out wait is only logged, and the handler is given up all the same.
    if (_renderHandler->sendSync(Message(_RT_GRAPHIC_CONTEXT_ACTION_WEB_GL_CONTEXT_SURFACE_DETACH), kSurfaceWaitMs)) {
      rt_log(RT_LOG_WARN, kGraphicContextTag, "eglSurface unattach with nativeWindow failure");
    }
    onGameThreadEnding();
  }
}

void GraphicContext::onGameThreadEnding() {
  if (_renderHandler == nullptr) return;
  _RenderThreadHandler* handler = _renderHandler;
  // Cleared before the post, so later main-thread calls find no handler and cannot post through
  // one that the script thread may already have deleted. A second call returns at the null check.
  _renderHandler = nullptr;
  Message msg(_RT_GRAPHIC_CONTEXT_ACTION_DELETE_HANDLER);
  msg.arg3 = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handler));
  msg.obj = std::make_unique<HandlerDeletion>(handler);
  handler->post(std::move(msg));
}

// Folds any number of skipped requests into one notice. With 7 skipped and 4 at the last notice,
// it stores 7 and posts once; the next call posts nothing until another request is skipped.
void GraphicContext::resumeCheck() {
  const uint64_t skipped = _framesSkipped.load(std::memory_order_relaxed);
  if (skipped == _skippedAtLastNotice.load(std::memory_order_relaxed)) return;
  _skippedAtLastNotice.store(skipped, std::memory_order_relaxed);
  // The first argument 2 marks the resume notice; scheduleFrame posts the same message id with 1
  // and a tick time.
  if (_gameHandler != nullptr) _gameHandler->post(Message(message_id::kFrameTick, 2));
}

void GraphicContext::_recreateSurface() {
  WebGLContext* webgl = getWebGLContext();
  if (webgl == nullptr) return;
  // A failed destroy ends the attempt with the recorded size unchanged. Once it succeeds, the size
  // stays 0 by 0 unless the new surface is created too.
  if (!webgl->destroySurface()) {
    _logWebGLError();
    return;
  }
  _surfaceWidth = 0;
  _surfaceHeight = 0;
  // The snapshot's own reference keeps the window alive until this method returns, even if the
  // main thread replaces it during createSurface. With no window kept, a null window is passed on.
  NativeWindowHandover::Snapshot s = _surface.get();
  if (!webgl->createSurface(s.window.get(), s.width, s.height)) {
    _logWebGLError();
    return;
  }
  _surfaceWidth = s.width;
  _surfaceHeight = s.height;
}

void GraphicContext::_detachSurface() {
  WebGLContext* webgl = getWebGLContext();
  if (webgl == nullptr) return;
  // Unlike in _recreateSurface, a failure here is logged but the recorded size is zeroed anyway.
  if (!webgl->destroySurface()) _logWebGLError();
  _surfaceWidth = 0;
  _surfaceHeight = 0;
}

GraphicContext::_RenderThreadHandler::_RenderThreadHandler(GraphicContext* context, MessageLooper* gameLooper)
    : MessageHandler(gameLooper), _context(context), _endFrameHandler(context->_endFrameHandler) {}

void GraphicContext::_RenderThreadHandler::handleMessage(Message& msg) {
  GraphicContext* gc = _context;
  switch (msg.what) {
    case _RT_GRAPHIC_CONTEXT_ACTION_WEB_GL_CONTEXT_CREATE: {
      std::lock_guard<std::mutex> lock(gc->_renderMutex);
      gc->_createWebGLContext(msg.arg2);
    }
      // Notified after the lock's scope has closed, so a woken waiter does not run straight into a
      // mutex still held here. The destroy action follows the same order.
      gc->_created.notify_all();
      return;
    case _RT_GRAPHIC_CONTEXT_ACTION_WEB_GL_CONTEXT_MAKE_CURRENT:
      if (WebGLContext* webgl = gc->getWebGLContext(); webgl != nullptr && !webgl->makeCurrent()) gc->_logWebGLError();
      return;
    case _RT_GRAPHIC_CONTEXT_ACTION_END_FRAME:
      if (gc->getWebGLContext() != nullptr) gc->_present(msg.arg2);
      // Runs even when there is no WebGL context and nothing was presented, so skipped requests
      // still get their notice.
      gc->resumeCheck();
      return;
    case _RT_GRAPHIC_CONTEXT_ACTION_WEB_GL_CONTEXT_DESTROY: {
      std::lock_guard<std::mutex> lock(gc->_renderMutex);
      gc->destroyWebGLContext();
    }
      gc->_destroyed.notify_all();
      return;
    case _RT_GRAPHIC_CONTEXT_ACTION_WEB_GL_CONTEXT_SURFACE_RECREATE:
      gc->_recreateSurface();
      return;
    case _RT_GRAPHIC_CONTEXT_ACTION_WEB_GL_CONTEXT_SURFACE_DETACH:
      gc->_detachSurface();
      return;
    case _RT_GRAPHIC_CONTEXT_ACTION_SURFACE_ATTACHED:
      gc->resumeCheck();
      return;
    case _RT_GRAPHIC_CONTEXT_ACTION_DELETE_HANDLER:
      // The payload owns the handler of the third argument, which may be this one: nothing of
      // it is touched after the delete. A bare pointer alone is never deleted.
      msg.obj.reset();
      return;
    default:
      rt_log(RT_LOG_WARN, kGraphicContextTag, "message is not handled type=%d", msg.what);
      return;
  }
}
