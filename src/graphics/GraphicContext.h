// The owner of everything that reaches the screen: the host's window and its size, the one WebGL
// context with its native WebGL context, the frame cycle and the named end-frame callbacks.
//   GraphicContext* gc = new GraphicContextEGLAndroid(gameSystem, runtime->getMessageHandler());
//   gameSystem->setGraphicContext(gc, &GraphicContext::kGameSystemHooks);   // main thread
//   gc->setSurface(window, 1280, 720);                    // main thread: the game view
//   gc->addEndFrameCallback("rt_game_view", [](unsigned long frames, unsigned int calls) {});
//   // game's script thread, on each frame tick:
//   gc->beginFrame(); ...animation callbacks...; gc->endFrame(tick, nativeCalls);
//   gc->scheduleFrame();                                  // asks for the next tick
// The game system owns the graphic context; the context owns its WebGL context, native context,
// the end-frame handler (main looper) and the render-thread handler (game looper) until it hands
// the handler to the delete action, whose message owns it from then on and deletes it on the game
// thread, delivered or dropped with a quit loop's queue. GL work, pacing and the counters belong
// to the script thread; setSurface, onGameStateChanged and the callback map to the main thread.
// The window and size travel between them under the hand-over's lock; counters, mode and interval
// are atomics so that the main thread's reset at game creation is ordered with the script
// thread's use.
#ifndef VANTRI_GRAPHICS_GRAPHICCONTEXT_H
#define VANTRI_GRAPHICS_GRAPHICCONTEXT_H

#include <android/native_window.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/NativeWindowHandover.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageHandler.h"

class WebGLContext;
class WebGLImplBatch;
class WebGLNativeContext;

extern const char kGraphicContextTag[];  // "rt_graphic_context"

class GraphicContext {
 public:
  using EndFrameCallback = std::function<void(unsigned long, unsigned int)>;
  // What the game system calls (GameSystem::setGraphicContext).
  static const GraphicContextHooks kGameSystemHooks;

  // Modes: 0 until the game is first created, 1 afterwards; 2 (a render thread) is never chosen.
  enum Mode : int32_t { kModeConstructed = 0, kModeGameThread = 1, kModeRenderThread = 2 };
  // The render actions, run on the game's script thread by the render-thread handler.
  enum RenderAction : uint16_t {
    _RT_GRAPHIC_CONTEXT_ACTION_WEB_GL_CONTEXT_CREATE = 0,
    _RT_GRAPHIC_CONTEXT_ACTION_WEB_GL_CONTEXT_MAKE_CURRENT = 1,
    _RT_GRAPHIC_CONTEXT_ACTION_END_FRAME = 2,
    _RT_GRAPHIC_CONTEXT_ACTION_WEB_GL_CONTEXT_DESTROY = 3,
    _RT_GRAPHIC_CONTEXT_ACTION_WEB_GL_CONTEXT_SURFACE_RECREATE = 4,
    _RT_GRAPHIC_CONTEXT_ACTION_WEB_GL_CONTEXT_SURFACE_DETACH = 5,
    _RT_GRAPHIC_CONTEXT_ACTION_SURFACE_ATTACHED = 6,
    _RT_GRAPHIC_CONTEXT_ACTION_DELETE_HANDLER = 7,
  };
  // The last presented frame, kept on request (keepPresentedFrames): RGBA rows, bottom row
  // first, as GL reads them.
  struct PresentedFrame {
    int32_t width = 0;
    int32_t height = 0;
    uint64_t frame = 0;  // frames ended when it was presented
    std::vector<uint8_t> rgba;
  };

  class _EndFrameCallbackHandler;
  class _RenderThreadHandler;

  // Main thread. The game handler is the runtime's handler on the game's script thread.
  GraphicContext(GameSystem* gameSystem, MessageHandler* gameHandler);
  virtual ~GraphicContext();
  GraphicContext(const GraphicContext&) = delete;
  GraphicContext& operator=(const GraphicContext&) = delete;

  // Frame cycle (script thread).
  virtual void endFrame(uint64_t tickTime, uint32_t nativeCalls);
  virtual void scheduleFrame() = 0;
  void beginFrame();
  void setPreferredFramesPerSecond(int32_t fps);
  // Called first at every end of frame; an empty function clears it.
  void setFlushFunction(std::function<void()> flush) { _flush = std::move(flush); }

  // Surface and size (main thread).
  virtual void setSurface(ANativeWindow* window, int32_t width, int32_t height);
  virtual void notifySizeChanged();
  int32_t getWidth() const { return _surface.getWidth(); }
  int32_t getHeight() const { return _surface.getHeight(); }
  // The kept window, for identity checks only (no reference for the caller).
  ANativeWindow* peekWindow() const { return _surface.peekWindow(); }

  // WebGL contexts (script thread); null when none.
  WebGLNativeContext* createWebGLContext(const std::string& kind, const uint32_t* attributes);
  void destroyWebGLContext();
  WebGLNativeContext* getWebGLNativeContext() const { return _nativeContext; }
  WebGLContext* getWebGLContext() const { return _webglContext.load(std::memory_order_acquire); }

  // Game states and end-frame callbacks (main thread).
  void onGameStateChanged(uint8_t from, uint8_t to);
  // The game's script thread is about to end: a render-thread handler still kept is handed to
  // it for deletion there (the delete action's message owns it, so a loop that quits before
  // reaching it deletes it at its release).
  void onGameThreadEnding();
  void addEndFrameCallback(const std::string& name, EndFrameCallback callback);
  void removeEndFrameCallback(const std::string& name);

  // The back-end's draw-call counter as of the presented frame last reported to the main thread
  // (while its end-frame callbacks run: as of the frame they are told of), 0 without a WebGL
  // context. Any thread (the FPS overlay reads it on the main thread).
  uint32_t getDrawCalls() const { return _drawCalls.load(std::memory_order_relaxed); }
  // When that frame was presented (the monotonic clock in nanoseconds), 0 before the first report.
  uint64_t reportedPresentTime() const { return _reportedPresentNs.load(std::memory_order_relaxed); }
  // While on, every presented frame is read back and kept (the desktop host's screenshot).
  void keepPresentedFrames(bool keep) { _keepFrames.store(keep, std::memory_order_relaxed); }
  // The last kept frame; false while none was presented since keeping began. Any thread.
  bool copyPresentedFrame(PresentedFrame* out) const;

  GameSystem* gameSystem() const { return _gameSystem; }
  MessageHandler* gameHandler() const { return _gameHandler; }
  int32_t mode() const { return _mode.load(std::memory_order_acquire); }
  uint64_t frameInterval() const { return _frameInterval.load(std::memory_order_relaxed); }
  uint64_t framesBegun() const { return _framesBegun.load(std::memory_order_relaxed); }
  uint64_t framesEnded() const { return _framesEnded.load(std::memory_order_relaxed); }
  uint64_t framesSkipped() const { return _framesSkipped.load(std::memory_order_relaxed); }

 protected:
  bool hasWindow() const { return _surface.hasWindow(); }
  // Posts the resume notice when requests were skipped since the last one (script thread).
  void resumeCheck();

  std::atomic<uint64_t> _frameInterval{0};
  std::atomic<uint64_t> _lastFrameBegin{0};
  // The refresh grid's first point (0 until the first frame request or begin) and the tick of
  // the last frame that ran: the next tick is the first grid point after it.
  std::atomic<uint64_t> _frameGridOrigin{0};
  std::atomic<uint64_t> _lastFrameTick{0};
  std::atomic<uint64_t> _framesBegun{0};
  std::atomic<uint64_t> _framesEnded{0};
  std::atomic<uint64_t> _framesSkipped{0};
  std::atomic<uint64_t> _skippedAtLastNotice{0};

 private:
  friend class _RenderThreadHandler;

  // Present and report (endFrame step 4 and render action 2).
  void _present(uint32_t nativeCalls);
  // The WebGL context and its surface for the kept window or a pixel buffer; logs and deletes
  // it on failure.
  bool _createWebGLContext(uint32_t attributes);
  void _recreateSurface();
  void _detachSurface();
  void _logWebGLError();
  void _keepCapture(const uint8_t* rgba, int32_t width, int32_t height);

  std::function<void()> _flush;
  GameSystem* _gameSystem;
  MessageHandler* _gameHandler;
  NativeWindowHandover _surface;
  std::atomic<int32_t> _mode{kModeConstructed};
  std::map<std::string, EndFrameCallback> _endFrameCallbacks;  // main thread
  std::mutex _renderMutex;                                     // render-thread mode only
  std::condition_variable _created;
  std::condition_variable _destroyed;
  WebGLNativeContext* _nativeContext = nullptr;          // owned
  std::atomic<WebGLContext*> _webglContext{nullptr};     // owned; read by the main thread
  WebGLImplBatch* _batch = nullptr;                      // always null
  _EndFrameCallbackHandler* _endFrameHandler = nullptr;  // owned, main looper
  _RenderThreadHandler* _renderHandler = nullptr;        // owned, game looper; main thread
  std::atomic<uint32_t> _drawCalls{0};
  std::atomic<uint64_t> _reportedPresentNs{0};
  int32_t _surfaceWidth = 0;  // of the WebGL context's surface; script thread
  int32_t _surfaceHeight = 0;
  std::atomic<bool> _keepFrames{false};
  PresentedFrame _capturing;  // script thread: read in this present, kept once presented
  mutable std::mutex _presentedMutex;
  PresentedFrame _presented;  // guarded by _presentedMutex
  bool _hasPresented = false;
};

// The end-frame report's receiver on the constructing (main) thread: calls a copy of the
// callback map in key order with (frames ended, native calls).
class GraphicContext::_EndFrameCallbackHandler : public MessageHandler {
 public:
  explicit _EndFrameCallbackHandler(GraphicContext* context);
  void handleMessage(Message& msg) override;

 private:
  GraphicContext* _context;
};

// Runs the render actions on the game's script thread.
class GraphicContext::_RenderThreadHandler : public MessageHandler {
 public:
  _RenderThreadHandler(GraphicContext* context, MessageLooper* gameLooper);
  void handleMessage(Message& msg) override;

 private:
  GraphicContext* _context;
  _EndFrameCallbackHandler* _endFrameHandler;
};

#endif  // VANTRI_GRAPHICS_GRAPHICCONTEXT_H
