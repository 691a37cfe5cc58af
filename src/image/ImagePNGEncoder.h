// PNG encoder over libpng: 8-bit RGBA, RGB, grey or grey-alpha, not interlaced, the library's
// default compression and filters. Premultiplied bitmaps are un-premultiplied as they are
// written. One encode per encoder; later ones return 1.
#ifndef VANTRI_IMAGE_IMAGE_PNG_ENCODER_H
#define VANTRI_IMAGE_IMAGE_PNG_ENCODER_H

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "image/ImageCodec.h"

class ImagePNGEncoder final : public ImageCodec::Encoder {
 public:
  ImagePNGEncoder();
  ~ImagePNGEncoder() override;

  int encodeToFile(const BitmapInfo& info, const void* pixels, const std::string& path) override;
  // Appends the file to `bytes` (earlier contents stay in front).
  int encodeToMemory(const BitmapInfo& info, const void* pixels, std::vector<uint8_t>& bytes) override;

 private:
  static void writeData(png_structp png, png_bytep data, size_t length);
  static void flushData(png_structp png);
  int encode(const BitmapInfo& info, const void* pixels);
  void release();

  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  FILE* file_ = nullptr;
  std::vector<uint8_t> scratch_;
};

#endif  // VANTRI_IMAGE_IMAGE_PNG_ENCODER_H
