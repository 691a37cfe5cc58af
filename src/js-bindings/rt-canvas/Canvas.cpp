/*
 * Sizes a canvas from the game view and hands out its drawing contexts. An unbound canvas answers
 * from its stored size, a bound one from the live view. getWebGLContext makes that switch by
 * claiming the runtime's webglCanvas pointer, which the destructor gives back. The 2D context is
 * made late and brings a message listener with it, so the two are also torn down together.
 */
#include "js-bindings/rt-canvas/Canvas.h"

#include <algorithm>

#include "canvas/CanvasRenderingContext2D.h"
#include "graphics/GraphicContext.h"
#include "graphics/WebGLNativeContext.h"
#include "js-bindings/rt-features/jsb_rt_features.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageIds.h"

// A namespace-scope const is normally private to its source file; the extern declaration in the
// header is what lets other files link to this one.
const char kTextBaselineFeature[] = "canvas.context2d.textbaseline.default";

namespace {

const char* baselineWordOf(int64_t featureValue) {
  return featureValue == 1 ? "alphabetic" : "bottom";
}

}  // namespace

// Members initialise in declaration order, so _runtime must stay declared before _width and
// _height, whose initialisers read it.
Canvas::Canvas(JSVM::Runtime* runtime) : _runtime(runtime), _width(_viewWidth()), _height(_viewHeight()) {}

Canvas::~Canvas() {
  if (_webglBound && _runtime != nullptr && _runtime->webglCanvas == this) _runtime->webglCanvas = nullptr;
  if (_context2D != nullptr && _runtime != nullptr) {
    // The listener captures `this`, so it must go before the members do. It exists only when a 2D
    // context was made with a runtime, which is what the condition tests.
    _runtime->dispatcher().removeListener(message_id::kFeatureChanged, _featureListenerId);
  }
}

uint64_t Canvas::_viewWidth() const {
  GameSystem* gs = _runtime != nullptr ? _runtime->gameSystem() : nullptr;
  GameView* view = gs != nullptr ? gs->gameView() : nullptr;
  // Clamped before the cast: a width of -1 would otherwise become 18446744073709551615.
  return view != nullptr ? static_cast<uint64_t>(std::max(view->width.load(), 0)) : 0;
}

uint64_t Canvas::_viewHeight() const {
  GameSystem* gs = _runtime != nullptr ? _runtime->gameSystem() : nullptr;
  GameView* view = gs != nullptr ? gs->gameView() : nullptr;
  return view != nullptr ? static_cast<uint64_t>(std::max(view->height.load(), 0)) : 0;
}

uint64_t Canvas::getWidth() const {
  return _webglBound ? _viewWidth() : _width;
}

uint64_t Canvas::getHeight() const {
  return _webglBound ? _viewHeight() : _height;
}

void Canvas::setWidth(uint64_t width) {
  if (_webglBound) return;
  // The buffer is resized first, so a refusal leaves _width matching the buffer that is still in
  // use.
  if (_context2D != nullptr && !_context2D->setWidth(static_cast<float>(width))) return;
  _width = width;
}

void Canvas::setHeight(uint64_t height) {
  if (_webglBound) return;
  if (_context2D != nullptr && !_context2D->setHeight(static_cast<float>(height))) return;
  _height = height;
}

CanvasRenderingContext2D* Canvas::getContext2D() {
  if (_context2D != nullptr) return _context2D.get();
  const uint64_t width = _webglBound ? _viewWidth() : _width;
  const uint64_t height = _webglBound ? _viewHeight() : _height;
  _context2D.reset(CanvasRenderingContext2D::create(_runtime != nullptr ? _runtime->fontSet : nullptr,
                                                    static_cast<float>(width), static_cast<float>(height)));
  if (_runtime == nullptr) return _context2D.get();
  _context2D->setDefaultTextBaseline(baselineWordOf(lookupRuntimeFeature(_runtime, kTextBaselineFeature)));
  // The feature module dispatches a change with the new value in the third argument.
  _featureListenerId = _runtime->dispatcher().addListener(message_id::kFeatureChanged, [this](const Message& m) {
    if (m.str == kTextBaselineFeature && _context2D != nullptr) {
      _context2D->setDefaultTextBaseline(baselineWordOf(static_cast<int64_t>(m.arg3)));
    }
  });
  return _context2D.get();
}

WebGLNativeContext* Canvas::getWebGLContext(const std::string& type, uint32_t attributes) {
  if (_runtime == nullptr) return nullptr;
  if (_runtime->webglCanvas == nullptr) {
    if (!_webglBound) {
      _width = _viewWidth();
      _height = _viewHeight();
      if (_context2D != nullptr) {
        _context2D->setWidth(static_cast<float>(_width));
        _context2D->setHeight(static_cast<float>(_height));
      }
    }
    _runtime->webglCanvas = this;
    _webglBound = true;
  } else if (_runtime->webglCanvas != this) {
    return nullptr;
  }
  GameSystem* gs = _runtime->gameSystem();
  GraphicContext* gc = gs != nullptr ? gs->graphicContext() : nullptr;
  // The canvas is already bound by now, so it stays the WebGL canvas even when this answers null.
  if (gc == nullptr) return nullptr;
  WebGLNativeContext* existing = gc->getWebGLNativeContext();
  if (existing == nullptr) return gc->createWebGLContext(type, &attributes);
  return existing->getKind() == type ? existing : nullptr;
}
