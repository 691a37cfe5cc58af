// PNG decoder over libpng: palettes, low-bit grey and tRNS are expanded, 16-bit samples keep
// their high byte, interlaced files come out whole. Output L8, LA88, RGB888 or RGBA8888 with
// straight alpha. One frame. Owned by its creator; reads the data in place.
#ifndef VANTRI_IMAGE_IMAGE_PNG_DECODER_H
#define VANTRI_IMAGE_IMAGE_PNG_DECODER_H

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ImageCodec.h"

class ImagePNGDecoder final : public ImageCodec::Decoder {
 public:
  ImagePNGDecoder(const uint8_t* data, size_t length);
  ~ImagePNGDecoder() override;

  int getFrameCount() override { return 1; }
  bool readInfo(BitmapInfo* infos) override;
  int decode(int frameCount, const BitmapInfo* infos, void* pixels) override;

 private:
  static void readData(png_structp png, png_bytep out, size_t length);
  bool readHeader();

  const uint8_t* data_;
  size_t length_;
  size_t position_ = 0;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  BitmapInfo header_{};
  bool headerRead_ = false;
  bool decoded_ = false;
  std::vector<png_bytep> rows_;
};

#endif  // VANTRI_IMAGE_IMAGE_PNG_DECODER_H
