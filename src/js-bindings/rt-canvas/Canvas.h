// The native canvas behind a script Canvas: its size, its 2D context (made on first use) and
// its binding to the one WebGL context that the game's graphic context can hold.
//   Canvas* c = new Canvas(runtime);                   // the game view's size
//   CanvasRenderingContext2D* ctx = c->getContext2D();  // made once, then the same one
//   WebGLNativeContext* gl = c->getWebGLContext("webgl", attributes);   // binds the canvas
// The first canvas of the runtime that asks for WebGL is its WebGL canvas for its whole life:
// it reads the live view size and refuses size changes; other canvases get no WebGL context.
// A size the 2D context's buffer cannot have leaves the canvas at its old size. The canvas
// lives beside the bindings because its 2D context follows a feature switch of the runtime
// table (js-bindings/rt-features). Owned by its script object (deleted by its finaliser); owns
// its 2D context; the runtime is not owned. Game script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_CANVAS_CANVAS_H
#define VANTRI_JS_BINDINGS_RT_CANVAS_CANVAS_H

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/vm/JSVM.h"

class CanvasRenderingContext2D;
class WebGLNativeContext;

// The runtime feature whose value 1 makes "alphabetic" the default text baseline.
extern const char kTextBaselineFeature[];  // "canvas.context2d.textbaseline.default"

class Canvas {
 public:
  explicit Canvas(JSVM::Runtime* runtime);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The live view size while bound to WebGL, else the stored size.
  uint64_t getWidth() const;
  uint64_t getHeight() const;
  // Ignored while bound to WebGL. With a 2D context its buffer is made anew at the size; a size
  // the buffer cannot have leaves the old one.
  void setWidth(uint64_t width);
  void setHeight(uint64_t height);

  // Made on first call at the canvas size (the view size when bound), with the default text
  // baseline the runtime feature says; never null once made.
  CanvasRenderingContext2D* getContext2D();
  CanvasRenderingContext2D* peekContext2D() const { return _context2D.get(); }
  // The graphic context's WebGL context of `type` ("webgl" or "webgl2"), created with the
  // attribute bits when there is none; null for another canvas than the runtime's WebGL canvas
  // or another type than the existing context's.
  WebGLNativeContext* getWebGLContext(const std::string& type, uint32_t attributes);
  bool isWebGLBound() const { return _webglBound; }

 private:
  uint64_t _viewWidth() const;
  uint64_t _viewHeight() const;

  JSVM::Runtime* _runtime;  // not owned
  std::unique_ptr<CanvasRenderingContext2D> _context2D;
  bool _webglBound = false;
  uint64_t _width;
  uint64_t _height;
  int32_t _featureListenerId = 0;
};

#endif  // VANTRI_JS_BINDINGS_RT_CANVAS_CANVAS_H
