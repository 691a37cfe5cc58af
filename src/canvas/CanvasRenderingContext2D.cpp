#include "canvas/CanvasRenderingContext2D.h"

#include <algorithm>

#include "graphics/GLCapabilities.h"
#include "scripting/utils/rt_log.h"

const char kContext2DTag[] = "rt_context2d_android";

namespace {

constexpr int32_t kLeastSizeLimit = 4000;

}  // namespace

CanvasRenderingContext2D::PixelLock::PixelLock(CanvasRenderingContext2D* c) : context(c) {
  if (context != nullptr) pixels = context->lockPixels(&handle, &width, &height, &stride);
  if (pixels == nullptr) width = height = stride = 0;
}

CanvasRenderingContext2D::PixelLock::~PixelLock() {
  if (pixels != nullptr) context->unlockPixels(&handle);
}

CanvasRenderingContext2D::CanvasRenderingContext2D(float width, float height)
    : _sizeLimit(std::max(gl_capabilities().maxTextureSize, kLeastSizeLimit)), _width(width), _height(height) {}

CanvasRenderingContext2D::~CanvasRenderingContext2D() = default;

bool CanvasRenderingContext2D::setWidth(float width) {
  const float old = _width;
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
}
