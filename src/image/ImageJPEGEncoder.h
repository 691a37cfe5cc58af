// JPEG encoder over libjpeg: RGBA8888 and RGB888 as RGB, L8 and LA88 as grey, baseline tables.
// Alpha is dropped after compositing onto black (premultiplied bitmaps are written as stored,
// straight ones are premultiplied first). One encode per encoder; later ones return 1.
#ifndef VANTRI_IMAGE_IMAGE_JPEG_ENCODER_H
#define VANTRI_IMAGE_IMAGE_JPEG_ENCODER_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "image/ImageCodec.h"
#include "image/jpeg_support.h"

class ImageJPEGEncoder final : public ImageCodec::Encoder {
 public:
  ImageJPEGEncoder();
  ~ImageJPEGEncoder() override;

  int encodeToFile(const BitmapInfo& info, const void* pixels, const std::string& path) override;
  int encodeToMemory(const BitmapInfo& info, const void* pixels, std::vector<uint8_t>& bytes) override;

  // 0..1; anything else (NaN included) becomes 1.0. The library gets quality * 100, truncated.
  void setQuality(float quality);
  int qualityPercent() const { return static_cast<int>(quality_ * 100.0f); }
  // Kept for the canvas export; the file always has the bitmap's own size.
  void setTargetSize(uint32_t width, uint32_t height);

 private:
  int encode(const BitmapInfo& info, const void* pixels, std::vector<uint8_t>* bytes);
  void release();

  jpeg_compress_struct cinfo_;
  JpegErrorManager error_;
  bool initFailed_ = false;
  bool created_ = false;
  uint32_t targetWidth_ = 0;
  uint32_t targetHeight_ = 0;
  float quality_ = 1.0f;
  FILE* file_ = nullptr;
  std::vector<uint8_t> output_;
  std::vector<uint8_t> scratch_;
};

#endif  // VANTRI_IMAGE_IMAGE_JPEG_ENCODER_H
