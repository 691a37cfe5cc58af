/*
 * Keeps the script-visible drawing state of a 2D context and its stack of saved states, while the
 * back-end supplies the buffer and the drawing. A size change stores the new number, asks the
 * back-end for a buffer and puts the old number back if that fails. Buffer sizes are reported to
 * hooks held per thread, so a context has to be used and destroyed on the thread whose hooks
 * should hear of it. Gradients and patterns are raw pointers throughout, and styleRecords lists
 * the ones that must stay alive.
 */
#include "canvas/CanvasRenderingContext2D.h"

#include <algorithm>
#include <utility>

#include "graphics/GLCapabilities.h"
#include "scripting/utils/rt_log.h"

const char kContext2DTag[] = "rt_context2d_android";

namespace {

constexpr int32_t kLeastSizeLimit = 4000;

thread_local CanvasRenderingContext2D::BufferMemory t_bufferMemory;

}  // namespace

// One entry of the save stack. A new state field has to be added here, in _pushState, in _popState
// and in _resetState, or it will not follow save, restore and a new buffer.
struct CanvasRenderingContext2D::SavedState {
  float lineWidth;
  float lineDashOffset;
  float miterLimit;
  std::string lineJoin;
  std::string lineCap;
  std::string font;
  std::string textAlign;
  std::string textBaseline;
  std::string fillStyle;
  std::string strokeStyle;
  std::string shadowColor;
  float shadowBlur;
  float shadowOffsetX;
  float shadowOffsetY;
  std::string globalCompositeOperation;
  float globalAlpha;
  CanvasGradient* fillGradient;
  CanvasGradient* strokeGradient;
  CanvasPattern* fillPattern;
  CanvasPattern* strokePattern;
};

CanvasRenderingContext2D::PixelLock::PixelLock(CanvasRenderingContext2D* c, const PixelUse& use) : context(c) {
  if (context != nullptr) pixels = context->lockPixelsFor(use, &handle, &width, &height, &stride);
  // A failed lock shows a size of zero whatever the back-end left in the out-parameters, so loops
  // over the rows do nothing.
  if (pixels == nullptr) width = height = stride = 0;
}

CanvasRenderingContext2D::PixelLock::~PixelLock() {
  // Null pixels mean no lock was taken, which also covers a null context.
  if (pixels != nullptr) context->unlockPixels(&handle);
}

CanvasRenderingContext2D::CanvasRenderingContext2D(float width, float height)
    : _sizeLimit(std::max(gl_capabilities().maxTextureSize, kLeastSizeLimit)), _width(width), _height(height) {}

// SavedState is complete here.
CanvasRenderingContext2D::~CanvasRenderingContext2D() {
  // Reports the remaining bytes as a negative change, so the hook's running total does not keep
  // counting a destroyed context.
  _setBufferBytes(0);
}

bool CanvasRenderingContext2D::setWidth(float width) {
  const float old = _width;
  // recreateBuffer takes no arguments, so the new size must be in the field before the call.
  // Setting the same width again still asks for a new buffer.
  _width = width;
  if (recreateBuffer()) return true;
  _width = old;
  return false;
}

bool CanvasRenderingContext2D::setHeight(float height) {
  const float old = _height;
  _height = height;
  if (recreateBuffer()) return true;
  _height = old;
  return false;
}

void CanvasRenderingContext2D::setDefaultTextBaseline(const std::string& word) {
  if (word == "top") {
    _defaultTextBaseline = kBaselineTop;
  } else if (word == "middle") {
    _defaultTextBaseline = kBaselineMiddle;
  } else if (word == "bottom") {
    _defaultTextBaseline = kBaselineBottom;
  } else if (word == "alphabetic") {
    _defaultTextBaseline = kBaselineAlphabetic;
  }
}

void CanvasRenderingContext2D::resetFillStyle() {
  _fillGradient = nullptr;
  _fillPattern = nullptr;
  _fillStyle = "#000";
}

void CanvasRenderingContext2D::resetStrokeStyle() {
  _strokeGradient = nullptr;
  _strokePattern = nullptr;
  _strokeStyle = "#000";
}

bool CanvasRenderingContext2D::_bufferSizeAllowed() const {
  const float limit = static_cast<float>(_sizeLimit);
  // Positive infinity is caught here, but NaN compares false and falls through to the negated
  // tests below. A size of 0 passes both.
  if (_width > limit || _height > limit) {
    rt_log(RT_LOG_ERROR, kContext2DTag,
           "[ERROR] CanvasRenderingContext2D width:%f height:%f is out of GL_MAX_TEXTURE_SIZE", _width, _height);
    return false;
  }
  if (!(_width >= 0.0f) || !(_height >= 0.0f)) {  // NaN or negative
    rt_log(RT_LOG_ERROR, kContext2DTag, "[ERROR] CanvasRenderingContext2D width:%f height:%f is not a size", _width,
           _height);
    return false;
  }
  return true;
}

// Changes only the fields, not the host's state. The values repeat the member initialisers in the
// class, so the two must be kept equal. Dropping the saved states means a later _popState cannot
// bring back anything from before the reset.
void CanvasRenderingContext2D::_resetState() {
  _lineWidth = 1.0f;
  _lineDashOffset = 0.0f;
  _miterLimit = 10.0f;
  _lineJoin = "miter";
  _lineCap = "butt";
  _font = "10px sans-serif";
  _textAlign = "start";
  _textBaseline = "alphabetic";
  _fillStyle = "#000";
  _strokeStyle = "#000";
  _shadowColor = "#000";
  _shadowBlur = 0.0f;
  _shadowOffsetX = 0.0f;
  _shadowOffsetY = 0.0f;
  _globalCompositeOperation = "source-over";
  _globalAlpha = 1.0f;
  _fillGradient = nullptr;
  _strokeGradient = nullptr;
  _fillPattern = nullptr;
  _strokePattern = nullptr;
  _saved.clear();
}

std::vector<const void*> CanvasRenderingContext2D::styleRecords() const {
  std::vector<const void*> out;
  auto add = [&out](const void* p) {
    if (p != nullptr) out.push_back(p);
  };
  add(_fillGradient);
  add(_strokeGradient);
  add(_fillPattern);
  add(_strokePattern);
  // A gradient replaced since the last save still counts, because _popState puts its pointer back.
  for (const SavedState& s : _saved) {
    add(s.fillGradient);
    add(s.strokeGradient);
    add(s.fillPattern);
    add(s.strokePattern);
  }
  return out;
}

uint8_t* CanvasRenderingContext2D::lockPixelsFor(const PixelUse&, void** handle, uint32_t* width, uint32_t* height,
                                                 uint32_t* stride) {
  return lockPixels(handle, width, height, stride);
}

void CanvasRenderingContext2D::setBufferMemory(const BufferMemory& hooks) {
  t_bufferMemory = hooks;
}

void CanvasRenderingContext2D::_setBufferBytes(uint64_t bytes) {
  if (bytes == _bufferBytes) return;
  // Signed, so that shrinking works: going from 800 to 200 bytes reports -600. The new count is
  // stored before the hook runs, so bufferBytes is already up to date inside it.
  const int64_t delta = static_cast<int64_t>(bytes) - static_cast<int64_t>(_bufferBytes);
  _bufferBytes = bytes;
  if (t_bufferMemory.changed != nullptr) t_bufferMemory.changed(delta);
}

bool CanvasRenderingContext2D::_reclaimBufferMemory() {
  if (t_bufferMemory.reclaim == nullptr) return false;
  t_bufferMemory.reclaim();
  // True says that the hook ran, not that it freed anything.
  return true;
}

size_t CanvasRenderingContext2D::savedStateCount() const {
  return _saved.size();
}

void CanvasRenderingContext2D::_pushState() {
  // The values are matched to SavedState's members by position, so the order here must follow the
  // declaration; swapping two neighbours of the same type would still compile.
  _saved.push_back(SavedState{_lineWidth,   _lineDashOffset, _miterLimit,     _lineJoin,      _lineCap,
                              _font,        _textAlign,      _textBaseline,   _fillStyle,     _strokeStyle,
                              _shadowColor, _shadowBlur,     _shadowOffsetX,  _shadowOffsetY, _globalCompositeOperation,
                              _globalAlpha, _fillGradient,   _strokeGradient, _fillPattern,   _strokePattern});
}

bool CanvasRenderingContext2D::_popState() {
  if (_saved.empty()) return false;
  // The strings can be moved out because this entry is removed below; s must not be used after
  // pop_back.
  SavedState& s = _saved.back();
  _lineWidth = s.lineWidth;
  _lineDashOffset = s.lineDashOffset;
  _miterLimit = s.miterLimit;
  _lineJoin = std::move(s.lineJoin);
  _lineCap = std::move(s.lineCap);
  _font = std::move(s.font);
  _textAlign = std::move(s.textAlign);
  _textBaseline = std::move(s.textBaseline);
  _fillStyle = std::move(s.fillStyle);
  _strokeStyle = std::move(s.strokeStyle);
  _shadowColor = std::move(s.shadowColor);
  _shadowBlur = s.shadowBlur;
  _shadowOffsetX = s.shadowOffsetX;
  _shadowOffsetY = s.shadowOffsetY;
  _globalCompositeOperation = std::move(s.globalCompositeOperation);
  _globalAlpha = s.globalAlpha;
  _fillGradient = s.fillGradient;
  _strokeGradient = s.strokeGradient;
  _fillPattern = s.fillPattern;
  _strokePattern = s.strokePattern;
  _saved.pop_back();
  return true;
}
