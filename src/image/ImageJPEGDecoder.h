// JPEG decoder over libjpeg: grey files give L8, every other colour space RGB888 (CMYK and
// YCCK files are converted to RGB). One frame. Owned by its creator; reads the data in place.
#ifndef VANTRI_IMAGE_IMAGE_JPEG_DECODER_H
#define VANTRI_IMAGE_IMAGE_JPEG_DECODER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ImageCodec.h"
#include "image/jpeg_support.h"

class ImageJPEGDecoder final : public ImageCodec::Decoder {
 public:
  ImageJPEGDecoder(const uint8_t* data, size_t length);
  ~ImageJPEGDecoder() override;

  int getFrameCount() override { return 1; }
  bool readInfo(BitmapInfo* infos) override;
  int decode(int frameCount, const BitmapInfo* infos, void* pixels) override;

 private:
  bool readHeader();
  void fillInfo(BitmapInfo* info) const;
  void cmykRowToRgb(uint8_t* out) const;

  const uint8_t* data_;
  size_t length_;
  jpeg_decompress_struct cinfo_;
  JpegErrorManager error_;
  bool initFailed_ = false;
  bool created_ = false;
  bool started_ = false;   // header read and decompression started
  bool finished_ = false;  // the scanlines were read once
  bool cmyk_ = false;
  std::vector<uint8_t> cmykRow_;
};

#endif  // VANTRI_IMAGE_IMAGE_JPEG_DECODER_H
