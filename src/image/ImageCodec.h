// PNG and JPEG decoders and encoders behind two small interfaces.
//   auto dec = ImageCodec::findDecoder(bytes, length);          // null: neither PNG nor JPEG
//   std::vector<BitmapInfo> infos(dec->getFrameCount());
//   size_t total;
//   if (dec->readInfo(infos.data()) && ImageCodec::frameBytes(infos.data(), n, &total)) {
//     std::vector<uint8_t> px(total);
//     int rc = dec->decode(n, infos.data(), px.data());       // ImageCodec::kDecodeOk
//   }
//   auto enc = ImageCodec::createEncoder(ImageCodec::kFormatPNG);
//   enc->encodeToMemory(info, pixels, out);                    // one encode per encoder
// A decoder reads the caller's bytes in place (they must outlive it) and is owned by its
// creator. A codec object stays on one thread; different objects may run on different threads.
// Images wider or taller than kMaxDimension, or of more than kMaxPixels, are refused by
// readInfo, before the library or the caller allocates anything for their pixels.
#ifndef VANTRI_IMAGE_IMAGE_CODEC_H
#define VANTRI_IMAGE_IMAGE_CODEC_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/BitmapInfo.h"

namespace ImageCodec {

// Encoder format ids, shared by the canvas export and image saving.
constexpr int kFormatJPEG = 0;
constexpr int kFormatPNG = 1;

// The largest width or height a decoder accepts (the GL maximum texture size).
constexpr uint64_t kMaxDimension = 16384;
// The most pixels a decoded frame may have: the area of a 4096 x 4096 texture, what a phone's
// GPU and canvas take, 64 MiB as RGBA. A few header bytes could otherwise ask for gigabytes.
constexpr uint64_t kMaxPixels = 4096ull * 4096ull;

// Results of Decoder::decode.
constexpr int kDecodeOk = 0;
constexpr int kDecodeInitFailed = 1;
constexpr int kDecodeFailed = 2;  // also: null pixels

// Results of the Encoder operations.
constexpr int kEncodeOk = 0;
constexpr int kEncodeLibraryFailed = 1;  // initialisation, the codec library, a used encoder
constexpr int kEncodeRefused = 2;        // output file did not open, or unsupported format

class Decoder {
 public:
  Decoder() = default;
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  virtual ~Decoder();

  virtual int getFrameCount() = 0;
  // Parses the header; fills one BitmapInfo per frame (getFrameCount() elements).
  virtual bool readInfo(BitmapInfo* infos) = 0;
  // Decodes every frame into `pixels`, laid out as the infos that readInfo gave.
  virtual int decode(int frameCount, const BitmapInfo* infos, void* pixels) = 0;
};

class Encoder {
 public:
  Encoder() = default;
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;
  virtual ~Encoder();

  // `pixels` is the first row (info.offset is not applied); rows are info.stride apart and are
  // written bottom row first when info.topDown is 0. Creates or truncates `path`.
  virtual int encodeToFile(const BitmapInfo& info, const void* pixels, const std::string& path) = 0;
  virtual int encodeToMemory(const BitmapInfo& info, const void* pixels, std::vector<uint8_t>& bytes) = 0;
};

// JPEG when length >= 5 and the data starts FF D8; PNG when length >= 9 and the data starts
// with the PNG signature; otherwise null.
std::unique_ptr<Decoder> findDecoder(const void* data, size_t length);
// kFormatJPEG -> ImageJPEGEncoder, kFormatPNG -> ImagePNGEncoder, other -> null.
std::unique_ptr<Encoder> createEncoder(int format);

// True when both dimensions are 1..kMaxDimension and their product is at most kMaxPixels.
bool dimensionsAllowed(uint64_t width, uint64_t height);
// The byte count of `frameCount` frames (height * stride each), false when a frame's
// dimensions are refused or the count does not fit in memory.
bool frameBytes(const BitmapInfo* infos, int frameCount, size_t* bytes);

}  // namespace ImageCodec

#endif  // VANTRI_IMAGE_IMAGE_CODEC_H
