// The frame cycle, the WebGL contexts and the end-frame callbacks of the graphic context.
#include "graphics/GraphicContext.h"

#include <cstring>
#include <utility>

#include "graphics/FramePacing.h"
#include "graphics/WebGLContext.h"
#include "graphics/WebGLNativeContext.h"
#include "graphics/WebGL_Impl.h"
#include "runtime/clock/rt_clock.h"
#include "runtime/message/MessageIds.h"
#include "runtime/message/MessageLooper.h"
#include "scripting/utils/rt_log.h"

const char kGraphicContextTag[] = "rt_graphic_context";

namespace {

void hookStateChanged(GraphicContext* context, uint8_t from, uint8_t to) {
  context->onGameStateChanged(from, to);
}
void hookGameThreadEnding(GraphicContext* context) {
  context->onGameThreadEnding();
}
void hookDestroy(GraphicContext* context) {
  delete context;
}

}  // namespace

const GraphicContextHooks GraphicContext::kGameSystemHooks = {hookStateChanged, hookGameThreadEnding, hookDestroy};

GraphicContext::GraphicContext(GameSystem* gameSystem, MessageHandler* gameHandler)
    : _gameSystem(gameSystem), _gameHandler(gameHandler), _endFrameHandler(new _EndFrameCallbackHandler(this)) {}

GraphicContext::~GraphicContext() {
  delete _endFrameHandler;
  _endFrameHandler = nullptr;
}

void GraphicContext::_logWebGLError() {
  WebGLContext* webgl = getWebGLContext();
  rt_log(RT_LOG_ERROR, kGraphicContextTag, "webGL context error occurred: %d",
         webgl != nullptr ? webgl->getError() : 0);
}

void GraphicContext::beginFrame() {
  const uint64_t now = rt_clock_monotonic_ns();
  if (_nativeContext == nullptr) {
    _lastFrameBegin.store(now, std::memory_order_relaxed);
    return;
  }
  if (_nativeContext->isSwept()) return;  // this frame has begun already
  _lastFrameBegin.store(now, std::memory_order_relaxed);
  _framesBegun.fetch_add(1, std::memory_order_relaxed);
  _nativeContext->sweepDeletedObjects();
  WebGLContext* webgl = getWebGLContext();
  if (mode() == kModeGameThread && webgl != nullptr && !webgl->makeCurrent()) _logWebGLError();
}

void GraphicContext::endFrame(uint64_t tickTime, uint32_t nativeCalls) {
  // The frame of this tick has run, whenever it began: its grid point is used.
  if (tickTime > _lastFrameTick.load(std::memory_order_relaxed)) {
    _lastFrameTick.store(tickTime, std::memory_order_relaxed);
  }
  if (_flush) {
    std::function<void()> flush = _flush;  // the function may replace itself
    flush();
  }
  if (_nativeContext == nullptr) return;
  _nativeContext->resetFrameSweep();
  if (mode() != kModeGameThread || getWebGLContext() == nullptr) return;
  _present(nativeCalls);
}

void GraphicContext::_present(uint32_t nativeCalls) {
  WebGLContext* webgl = getWebGLContext();
  const bool keep = _keepFrames.load(std::memory_order_relaxed) && _surfaceWidth > 0 && _surfaceHeight > 0;
  if (keep) {
    const int32_t width = _surfaceWidth;
    const int32_t height = _surfaceHeight;
    webgl->requestCapture(
        0, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0,
        [this, width, height](void*, BitmapInfo&, unsigned char* pixels) { _keepCapture(pixels, width, height); });
  }
  const int32_t result = webgl->present();
  const uint64_t ended = _framesEnded.fetch_add(1, std::memory_order_relaxed) + 1;
  WebGL_Impl* impl = webgl->getImpl();
  const uint32_t draws = impl != nullptr ? impl->getDrawCalls() : 0;
  const uint64_t presentedAt = rt_clock_monotonic_ns();
  if (result == kWebGLPresented) {
    if (keep && !_capturing.rgba.empty()) {
      _capturing.frame = ended;
      std::lock_guard<std::mutex> lock(_presentedMutex);
      std::swap(_presented, _capturing);
      _hasPresented = true;
    }
    // The report carries the frame's own figures: the main thread may take several reports in
    // one turn, and each end-frame callback must see the draw counter of the frame it is told of.
    Message report(0, 0, nativeCalls);
    report.data.resize(20);
    for (int i = 0; i < 8; ++i) report.data[i] = static_cast<uint8_t>(ended >> (8 * i));
    for (int i = 0; i < 4; ++i) report.data[8 + i] = static_cast<uint8_t>(draws >> (8 * i));
    for (int i = 0; i < 8; ++i) report.data[12 + i] = static_cast<uint8_t>(presentedAt >> (8 * i));
    _endFrameHandler->post(std::move(report));
  } else if (result == kWebGLSwapFailed) {
    _logWebGLError();
  }
  _capturing.rgba.clear();
}

void GraphicContext::_keepCapture(const uint8_t* rgba, int32_t width, int32_t height) {
  _capturing.rgba.clear();
  if (rgba == nullptr) return;
  _capturing.width = width;
  _capturing.height = height;
  _capturing.rgba.assign(rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
}

bool GraphicContext::copyPresentedFrame(PresentedFrame* out) const {
  std::lock_guard<std::mutex> lock(_presentedMutex);
  if (!_hasPresented) return false;
  *out = _presented;
  return true;
}

void GraphicContext::setPreferredFramesPerSecond(int32_t fps) {
  const int32_t rate = _gameSystem != nullptr ? _gameSystem->env().displayRefreshRate : 0;
  _frameInterval.store(vantri::graphics::frameIntervalForRate(fps < rate ? fps : rate), std::memory_order_relaxed);
}

bool GraphicContext::_createWebGLContext(uint32_t attributes) {
  WebGLContext* webgl = createWebGLContextEGLAndroid();
  _webglContext.store(webgl, std::memory_order_release);
  NativeWindowHandover::Snapshot s = _surface.get();
  if (!webgl->init(&attributes) || !webgl->createSurface(s.window.get(), s.width, s.height)) {
    _logWebGLError();
    _webglContext.store(nullptr, std::memory_order_release);
    delete webgl;
    return false;
  }
  _surfaceWidth = s.width;
  _surfaceHeight = s.height;
  return true;
}

WebGLNativeContext* GraphicContext::createWebGLContext(const std::string& kind, const uint32_t* attributes) {
  uint32_t a = attributes != nullptr ? *attributes : 0;
  if (_gameSystem != nullptr && _gameSystem->env().webglForceAlpha) a |= kWebGLAttributeAlpha;
  // At most one: the canvas asks only while there is none; a request beside it is answered
  // with the kept one when the kind matches, never by replacing what the canvas holds.
  if (_nativeContext != nullptr) return _nativeContext->getKind() == kind ? _nativeContext : nullptr;
  if (mode() != kModeGameThread || !_createWebGLContext(a)) return nullptr;
  if (kind == "webgl2" && getWebGLContext()->getVersion() <= 2) {
    destroyWebGLContext();
    return nullptr;
  }
  _nativeContext = new WebGLNativeContext(kind);
  _nativeContext->setImpl(getWebGLContext()->getImpl());
  return _nativeContext;
}

void GraphicContext::destroyWebGLContext() {
  // The native context goes after the WebGL context, as the frame cycle needs the order; it
  // borrows the back-end but only uses it in calls, never in its destructor.
  WebGLContext* webgl = _webglContext.exchange(nullptr, std::memory_order_acq_rel);
  delete webgl;
  delete _nativeContext;
  _nativeContext = nullptr;
  _batch = nullptr;
  _drawCalls.store(0, std::memory_order_relaxed);
  _surfaceWidth = 0;
  _surfaceHeight = 0;
}

void GraphicContext::addEndFrameCallback(const std::string& name, EndFrameCallback callback) {
  _endFrameCallbacks.emplace(name, std::move(callback));  // an existing name keeps its first
}

void GraphicContext::removeEndFrameCallback(const std::string& name) {
  _endFrameCallbacks.erase(name);
}

GraphicContext::_EndFrameCallbackHandler::_EndFrameCallbackHandler(GraphicContext* context)
    : MessageHandler(MessageLooper::current()), _context(context) {}

void GraphicContext::_EndFrameCallbackHandler::handleMessage(Message& msg) {
  if (msg.what != 0 || _context->_endFrameCallbacks.empty()) return;
  uint64_t frames = 0;
  uint32_t draws = 0;
  uint64_t presentedAt = 0;
  for (size_t i = 0; i < 8 && i < msg.data.size(); ++i) frames |= static_cast<uint64_t>(msg.data[i]) << (8 * i);
  for (size_t i = 8; i < 12 && i < msg.data.size(); ++i) draws |= static_cast<uint32_t>(msg.data[i]) << (8 * (i - 8));
  for (size_t i = 12; i < 20 && i < msg.data.size(); ++i) {
    presentedAt |= static_cast<uint64_t>(msg.data[i]) << (8 * (i - 12));
  }
  _context->_drawCalls.store(draws, std::memory_order_relaxed);
  _context->_reportedPresentNs.store(presentedAt, std::memory_order_relaxed);
  // A copy: a callback may add or remove callbacks, which counts from the next report.
  const std::map<std::string, EndFrameCallback> callbacks = _context->_endFrameCallbacks;
  for (const auto& entry : callbacks) entry.second(static_cast<unsigned long>(frames), msg.arg2);
}
