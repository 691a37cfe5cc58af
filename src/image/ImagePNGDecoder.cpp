/*
 * Decodes one PNG from a memory block in two steps that must run in order. readInfo parses the
 * header, sets up the conversions to 8-bit grey or RGB with or without alpha, and keeps the
 * resulting layout in header_. decode then checks the caller's layout against header_ and lets
 * libpng write the rows straight into the caller's buffer. libpng pulls its input through
 * readData, which advances position_, so the data is consumed once and a second decode is refused.
 * Library errors come back by longjmp to the setjmp of whichever step is running.
 */
#include "image/ImagePNGDecoder.h"

#include <cstring>
#include <new>

#include "scripting/utils/rt_log.h"

namespace {
constexpr const char* kTag = "rt_image_png_codec";
constexpr const char* kPngVersion = "1.6.37";
}  // namespace

ImagePNGDecoder::ImagePNGDecoder(const uint8_t* data, size_t length) : data_(data), length_(length) {
  png_ = png_create_read_struct(kPngVersion, nullptr, nullptr, nullptr);
  if (png_) info_ = png_create_info_struct(png_);
  if (!png_ || !info_) {
    rt_log(RT_LOG_ERROR, kTag, "init png decoder error");
    return;
  }
  png_set_read_fn(png_, this, &ImagePNGDecoder::readData);
}

ImagePNGDecoder::~ImagePNGDecoder() {
  if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
}

void ImagePNGDecoder::readData(png_structp png, png_bytep out, size_t length) {
  auto* self = static_cast<ImagePNGDecoder*>(png_get_io_ptr(png));
  // position_ never passes length_, so the subtraction cannot wrap. png_error does not return: a
  // file cut short ends at the caller's jump point with nothing copied.
  if (length > self->length_ - self->position_) png_error(png, "pngReaderCallback failed");
  std::memcpy(out, self->data_ + self->position_, length);
  self->position_ += length;
}

// Runs under the caller's jump point.
bool ImagePNGDecoder::readHeader() {
  png_read_info(png_, info_);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0;
  png_get_IHDR(png_, info_, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
  // Refused before anything is allocated for the pixels.
  if (!ImageCodec::dimensionsAllowed(width, height)) {
    rt_log(RT_LOG_ERROR, kTag, "png size %ux%u is out of bounds (limit %llu a side, %llu pixels)", width, height,
           static_cast<unsigned long long>(ImageCodec::kMaxDimension),
           static_cast<unsigned long long>(ImageCodec::kMaxPixels));
    return false;
  }
  // The conversions are only requests until png_read_update_info applies them, so they must all
  // come before it. The format and row size below are then those of the converted rows: a palette
  // image with tRNS, for example, reports RGB_ALPHA and becomes RGBA8888.
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png_);
  if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png_);
  if (png_get_valid(png_, info_, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png_);
  if (depth == 16) png_set_strip_16(png_);
  if (colorType == PNG_COLOR_TYPE_PALETTE && depth < 8) png_set_packing(png_);
  png_set_interlace_handling(png_);
  png_read_update_info(png_, info_);

  uint32_t format;
  switch (png_get_color_type(png_, info_)) {
    case PNG_COLOR_TYPE_GRAY:
      format = L8;
      break;
    case PNG_COLOR_TYPE_RGB:
      format = RGB888;
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      format = LA88;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      format = RGBA8888;
      break;
    default:
      return false;
  }
  header_ = BitmapInfo{0, format, height, 0, png_get_rowbytes(png_, info_), width, 1};
  size_t bytes = 0;
  // On refusal headerRead_ stays false, and decode will not run without it.
  if (!ImageCodec::frameBytes(&header_, 1, &bytes)) return false;
  headerRead_ = true;
  return true;
}

bool ImagePNGDecoder::readInfo(BitmapInfo* infos) {
  if (!png_ || !info_) {
    rt_log(RT_LOG_ERROR, kTag, "decode png init error");
    return false;
  }
  if (!infos) return false;
  // Repeated calls before decode answer from header_ without touching the stream. After decode the
  // stream is used up, so the call fails.
  if (!headerRead_) {
    if (decoded_) return false;
    if (setjmp(png_jmpbuf(png_))) return false;
    if (!readHeader()) return false;
  }
  infos[0] = header_;
  return true;
}

int ImagePNGDecoder::decode(int frameCount, const BitmapInfo* infos, void* pixels) {
  if (!png_ || !info_) {
    rt_log(RT_LOG_ERROR, kTag, "init png decoder error");
    return ImageCodec::kDecodeInitFailed;
  }
  if (!pixels) {
    rt_log(RT_LOG_ERROR, kTag, "decode png pixelBuffers is nullptr");
    return ImageCodec::kDecodeFailed;
  }
  // The rows go where the caller's info puts them; it must be the one readInfo gave.
  if (!headerRead_ || decoded_ || frameCount < 1 || !infos || infos[0].height != header_.height ||
      infos[0].width != header_.width || infos[0].stride < header_.stride) {
    rt_log(RT_LOG_ERROR, kTag, "decode png error");
    return ImageCodec::kDecodeFailed;
  }
  try {
    // Done before the jump point, so that no C++ exception crosses libpng. rows_ is a member
    // because a longjmp would skip the destructor of a local vector.
    rows_.resize(static_cast<size_t>(infos[0].height));
  } catch (const std::bad_alloc&) {
    rt_log(RT_LOG_ERROR, kTag, "decode png error");
    return ImageCodec::kDecodeFailed;
  }
  auto* base = static_cast<uint8_t*>(pixels);
  // The caller's stride may exceed the packed row size: with a stride of 16, row 2 starts at byte
  // 32 and the padding is left alone.
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i] = base + i * infos[0].stride;
  // Marked as used before any pixel is read, so a decode that fails halfway cannot be started
  // again on a half-read stream.
  headerRead_ = false;
  decoded_ = true;
  if (setjmp(png_jmpbuf(png_))) {
    rt_log(RT_LOG_ERROR, kTag, "decode png error");
    return ImageCodec::kDecodeFailed;
  }
  png_read_image(png_, rows_.data());
  // Reads the chunks after the pixels. An error raised there fails the decode even though the rows
  // are already filled.
  png_read_end(png_, nullptr);
  return ImageCodec::kDecodeOk;
}
