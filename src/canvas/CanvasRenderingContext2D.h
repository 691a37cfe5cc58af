// The platform-neutral native 2D context: the drawing state that scripts read back, and the
// operations that draw, build the path, change the transform or the state and lock the pixels,
// which a platform back-end implements (on Android CanvasRenderingContext2DAndroid, drawing
// through the host).
//   CanvasRenderingContext2D* ctx = CanvasRenderingContext2D::create(runtime->fontSet, 320, 200);
//   ctx->setFillStyle("red");  ctx->fillRect(10, 10, 50, 20);
//   ctx->setWidth(640);                                  // new buffer, state back to its defaults
//   {
//     CanvasRenderingContext2D::PixelLock lock(ctx);   // premultiplied RGBA rows, lock.stride apart
//     if (lock.pixels != nullptr) read(lock.pixels, lock.width, lock.height, lock.stride);
//   }
// The size of the buffer is the context's width and height, truncated; a size the buffer
// cannot have (beyond sizeLimit, not finite, negative, or refused by the back-end) leaves the
// old buffer, the old state and the old size. Pixel copies take the width, height and stride
// that the lock returned, never the nominal size. The canvas owns the context; gradients and
// patterns are only referred to (their script objects own them). Game script thread only.
#ifndef VANTRI_CANVAS_CANVAS_RENDERING_CONTEXT_2D_H
#define VANTRI_CANVAS_CANVAS_RENDERING_CONTEXT_2D_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Image;
class RuntimeFontSet;
struct CanvasGradient;
struct CanvasPattern;

extern const char kContext2DTag[];  // "rt_context2d_android"

// What the holder of a lock does with the pixels: the rectangle it touches (in pixels; the
// back-end clips it to the buffer) and whether it writes there. A back-end may hand over only
// that much (the desktop's bitmap stand-in copies the rectangle in, and back only after a
// write): pixels outside the rectangle are not to be read. The default is all of them, read
// and written.
struct CanvasPixelUse {
  bool whole = true;
  bool write = true;
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;

  static CanvasPixelUse reading() {
    CanvasPixelUse u;
    u.write = false;
    return u;
  }
  static CanvasPixelUse rect(int64_t x, int64_t y, int64_t width, int64_t height, bool write) {
    CanvasPixelUse u;
    u.whole = false;
    u.write = write;
    u.x = x;
    u.y = y;
    u.width = width;
    u.height = height;
    return u;
  }
};

class CanvasRenderingContext2D {
 public:
  // Text-baseline codes, shared with the host.
  enum TextBaseline : int32_t { kBaselineTop = 0, kBaselineMiddle = 1, kBaselineBottom = 2, kBaselineAlphabetic = 3 };

  using PixelUse = CanvasPixelUse;

  // The drawing buffer's pixels from construction to destruction: null pixels when they could
  // not be locked (then nothing is to be unlocked either).
  struct PixelLock {
    explicit PixelLock(CanvasRenderingContext2D* context, const PixelUse& use = PixelUse());
    ~PixelLock();
    PixelLock(const PixelLock&) = delete;
    PixelLock& operator=(const PixelLock&) = delete;

    CanvasRenderingContext2D* const context;
    void* handle = nullptr;
    uint8_t* pixels = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0;  // bytes between rows, at least width * 4
  };

  // The platform's context over the font set (defined by the host layer,
  // android/CanvasRenderingContext2DAndroid.cpp); never null.
  static CanvasRenderingContext2D* create(RuntimeFontSet* fontSet, float width, float height);

  // The fields of a new context; the back-end's constructor makes the first buffer.
  CanvasRenderingContext2D(float width, float height);
  virtual ~CanvasRenderingContext2D();
  CanvasRenderingContext2D(const CanvasRenderingContext2D&) = delete;
  CanvasRenderingContext2D& operator=(const CanvasRenderingContext2D&) = delete;

  // Store the size, then make a new buffer of it (recreateBuffer); true when made. When it
  // cannot be made, the old size stays with the old buffer and state.
  bool setWidth(float width);
  bool setHeight(float height);
  // "top", "middle", "bottom", "alphabetic": what the word "alphabetic" draws as; any other
  // word changes nothing. Neither textBaseline nor the host learns of it.
  void setDefaultTextBaseline(const std::string& word);
  // The fill (stroke) back to the colour "#000" with no gradient or pattern, host untold.
  void resetFillStyle();
  void resetStrokeStyle();

  int32_t getSizeLimit() const { return _sizeLimit; }
  int32_t getDefaultTextBaseline() const { return _defaultTextBaseline; }
  float getWidth() const { return _width; }
  float getHeight() const { return _height; }
  float getLineWidth() const { return _lineWidth; }
  float getLineDashOffset() const { return _lineDashOffset; }
  float getMiterLimit() const { return _miterLimit; }
  const std::string& getLineJoin() const { return _lineJoin; }
  const std::string& getLineCap() const { return _lineCap; }
  const std::string& getFont() const { return _font; }
  const std::string& getTextAlign() const { return _textAlign; }
  const std::string& getTextBaseline() const { return _textBaseline; }
  const std::string& getFillStyle() const { return _fillStyle; }
  const std::string& getStrokeStyle() const { return _strokeStyle; }
  const std::string& getShadowColor() const { return _shadowColor; }
  float getShadowBlur() const { return _shadowBlur; }
  float getShadowOffsetX() const { return _shadowOffsetX; }
  float getShadowOffsetY() const { return _shadowOffsetY; }
  const std::string& getGlobalCompositeOperation() const { return _globalCompositeOperation; }
  float getGlobalAlpha() const { return _globalAlpha; }
  CanvasGradient* getFillGradient() const { return _fillGradient; }
  CanvasGradient* getStrokeGradient() const { return _strokeGradient; }
  CanvasPattern* getFillPattern() const { return _fillPattern; }
  CanvasPattern* getStrokePattern() const { return _strokePattern; }
  // Every gradient and pattern record that the current and the saved states point at (repeats
  // possible, none null): what must stay alive while this context exists.
  std::vector<const void*> styleRecords() const;
  // How many states save() has kept that restore() has not taken back.
  size_t savedStateCount() const;
  // The bytes of pixels the back-end's drawing buffer holds (0 while it has none).
  uint64_t bufferBytes() const { return _bufferBytes; }

  // The calling thread's hooks for the drawing buffers' memory, which lies outside the script
  // engine's heap (set by the canvas binding of the thread's engine; null members: none):
  // `changed` hears of every change of a context's bufferBytes, in bytes (the engine then weighs
  // a dropped canvas by its pixels), and `reclaim` frees what it can (collects dropped
  // canvases) when the host could not make a buffer, which is then asked for once more.
  struct BufferMemory {
    void (*changed)(int64_t delta) = nullptr;
    void (*reclaim)() = nullptr;
  };
  static void setBufferMemory(const BufferMemory& hooks);

  // Drawing. Sizes and coordinates in pixels, angles in radians.
  virtual void rect(float x, float y, float width, float height) = 0;
  virtual void clearRect(float x, float y, float width, float height) = 0;
  virtual void fillRect(float x, float y, float width, float height) = 0;
  virtual void strokeRect(float x, float y, float width, float height) = 0;
  // maxWidth -1 with hasMaxWidth false: no limit.
  virtual void fillText(const std::string& text, float x, float y, float maxWidth, bool hasMaxWidth) = 0;
  virtual void strokeText(const std::string& text, float x, float y, float maxWidth, bool hasMaxWidth) = 0;
  // Both 0 for an empty text.
  virtual void measureText(const std::string& text, float* width, float* height) = 0;
  virtual void beginPath() = 0;
  virtual void closePath() = 0;
  virtual void moveTo(float x, float y) = 0;
  virtual void lineTo(float x, float y) = 0;
  virtual void quadraticCurveTo(float cpx, float cpy, float x, float y) = 0;
  virtual void bezierCurveTo(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y) = 0;
  virtual void arc(float x, float y, float radius, float startAngle, float endAngle, bool anticlockwise) = 0;
  virtual void arcTo(float x1, float y1, float x2, float y2, float radius) = 0;
  virtual void fill() = 0;
  virtual void stroke() = 0;
  virtual void ellipse(float x, float y, float radiusX, float radiusY, float rotation, float startAngle, float endAngle,
                       bool anticlockwise) = 0;
  virtual void clip(const std::string& fillRule) = 0;
  // Push and pop the drawing state, the fields scripts read back with it (a restore without a
  // save changes nothing); a new buffer forgets what was saved.
  virtual void save() = 0;
  virtual void restore() = 0;
  // Straight-alpha RGBA rows of 4 * width bytes (width, height truncated); at most byteLength
  // bytes are read, and what they do not reach is not drawn.
  virtual void drawImageData(const uint8_t* data, uint64_t byteLength, float sx, float sy, float sw, float sh, float dx,
                             float dy, float dw, float dh, float width, float height) = 0;
  virtual void drawCanvas(CanvasRenderingContext2D* source, float sx, float sy, float sw, float sh, float dx, float dy,
                          float dw, float dh) = 0;
  // Nothing happens for an image without a decoded bitmap.
  virtual void drawImage(const Image* image, float sx, float sy, float sw, float sh, float dx, float dy, float dw,
                         float dh, float imageWidth, float imageHeight) = 0;

  // State.
  virtual void setLineWidth(float width) = 0;
  virtual void setLineJoin(const std::string& join) = 0;
  virtual void setLineCap(const std::string& cap) = 0;
  virtual void setFont(const std::string& font) = 0;
  virtual void setTextAlign(const std::string& align) = 0;
  virtual void setTextBaseline(const std::string& baseline) = 0;
  virtual void setFillStyle(const std::string& colour) = 0;
  virtual void setFillGradient(CanvasGradient* gradient) = 0;
  virtual void setFillPattern(CanvasPattern* pattern) = 0;
  virtual void setStrokeStyle(const std::string& colour) = 0;
  virtual void setStrokeGradient(CanvasGradient* gradient) = 0;
  virtual void setStrokePattern(CanvasPattern* pattern) = 0;
  virtual void setGlobalCompositeOperation(const std::string& name) = 0;
  virtual void setGlobalAlpha(float alpha) = 0;
  virtual void setLineDashOffset(float offset) = 0;
  virtual void setMiterLimit(float limit) = 0;
  virtual void setShadowColor(const std::string& colour) = 0;
  virtual void setShadowBlur(float blur) = 0;
  virtual void setShadowOffsetX(float x) = 0;
  virtual void setShadowOffsetY(float y) = 0;
  virtual void translate(float x, float y) = 0;
  virtual void scale(float x, float y) = 0;
  virtual void rotate(float angle) = 0;
  virtual void transform(float a, float b, float c, float d, float e, float f) = 0;
  virtual void setTransform(float a, float b, float c, float d, float e, float f) = 0;
  virtual void resetTransform() = 0;
  // A count of 0 clears the dash.
  virtual void setLineDash(const float* values, size_t count) = 0;
  virtual std::vector<float> getLineDash() = 0;

  // Buffer and pixels.
  // A new buffer of width x height with every state field back to its default; false (old
  // buffer, state and size kept) when the size cannot be had.
  virtual bool recreateBuffer() = 0;
  // Locks the buffer: premultiplied RGBA rows top down, *stride bytes apart, *width x *height
  // pixels; null when it cannot (the out-parameters are then zero). Every non-null lock is
  // followed by one unlockPixels with the same handle before the context is used again.
  virtual uint8_t* lockPixels(void** handle, uint32_t* width, uint32_t* height, uint32_t* stride) = 0;
  // lockPixels for a holder that does only what `use` says (see PixelUse); the same buffer,
  // size and stride. By default the whole of lockPixels.
  virtual uint8_t* lockPixelsFor(const PixelUse& use, void** handle, uint32_t* width, uint32_t* height,
                                 uint32_t* stride);
  // Unlocks and clears the handle; false when it was already clear.
  virtual bool unlockPixels(void** handle) = 0;

 protected:
  // False, with the log line, when width x height cannot be a buffer (beyond sizeLimit, not
  // finite or negative).
  bool _bufferSizeAllowed() const;
  // Every state field back to its default (the size and the limits stay), no state saved.
  void _resetState();
  // A back-end's drawing buffer now holds `bytes` bytes of pixels.
  void _setBufferBytes(uint64_t bytes);
  // The thread's reclaim hook; false when there is none.
  static bool _reclaimBufferMemory();
  // save and restore keep the fields scripts read back in step with the host's drawing state.
  void _pushState();
  // False when nothing was saved.
  bool _popState();

  const int32_t _sizeLimit;
  int32_t _defaultTextBaseline = kBaselineAlphabetic;
  float _width;
  float _height;
  float _lineWidth = 1.0f;
  float _lineDashOffset = 0.0f;
  float _miterLimit = 10.0f;
  std::string _lineJoin = "miter";
  std::string _lineCap = "butt";
  std::string _font = "10px sans-serif";
  std::string _textAlign = "start";
  std::string _textBaseline = "alphabetic";
  std::string _fillStyle = "#000";
  std::string _strokeStyle = "#000";
  std::string _shadowColor = "#000";
  float _shadowBlur = 0.0f;
  float _shadowOffsetX = 0.0f;
  float _shadowOffsetY = 0.0f;
  std::string _globalCompositeOperation = "source-over";
  float _globalAlpha = 1.0f;
  CanvasGradient* _fillGradient = nullptr;  // not owned
  CanvasGradient* _strokeGradient = nullptr;
  CanvasPattern* _fillPattern = nullptr;
  CanvasPattern* _strokePattern = nullptr;

 private:
  struct SavedState;
  std::vector<SavedState> _saved;
  uint64_t _bufferBytes = 0;
};

#endif  // VANTRI_CANVAS_CANVAS_RENDERING_CONTEXT_2D_H
