/*
 * Decodes a JPEG held in the caller's memory with libjpeg, one row at a time. The constructor sets
 * up the library object, readInfo parses the header and starts decompression, and decode then
 * reads the rows; cinfo_ carries the state between them, so decode fails without a successful
 * readInfo before it. Each of the three sets its own jump point, because a library error jumps
 * back there instead of returning. After a complete decode the decoder is spent and both calls
 * fail.
 */
#include "image/ImageJPEGDecoder.h"

#include <cstring>

#include "scripting/utils/rt_log.h"

namespace {
constexpr const char* kTag = "rt_image_jpeg_codec";
}

ImageJPEGDecoder::ImageJPEGDecoder(const uint8_t* data, size_t length) : data_(data), length_(length) {
  std::memset(&cinfo_, 0, sizeof(cinfo_));
  // Must come before jpeg_create_decompress, which already reports its errors through err.
  cinfo_.err = jpeg_error_manager_init(&error_);
  if (setjmp(error_.jump)) {
    initFailed_ = true;
    return;
  }
  jpeg_create_decompress(&cinfo_);
  // Set before the source is attached, so that after an error there the destructor still frees the
  // library object.
  created_ = true;
  jpeg_memory_source(&cinfo_, data_, length_);
}

ImageJPEGDecoder::~ImageJPEGDecoder() {
  if (created_) jpeg_destroy_decompress(&cinfo_);
}

// Runs under the caller's jump point.
bool ImageJPEGDecoder::readHeader() {
  jpeg_read_header(&cinfo_, TRUE);
  // Refused before the library or the caller allocates anything for the image.
  if (!ImageCodec::dimensionsAllowed(cinfo_.image_width, cinfo_.image_height)) {
    rt_log(RT_LOG_ERROR, kTag, "jpeg size %ux%u is out of bounds (limit %llu a side, %llu pixels)",
           cinfo_.image_width, cinfo_.image_height, static_cast<unsigned long long>(ImageCodec::kMaxDimension),
           static_cast<unsigned long long>(ImageCodec::kMaxPixels));
    return false;
  }
  cmyk_ = cinfo_.jpeg_color_space == JCS_CMYK || cinfo_.jpeg_color_space == JCS_YCCK;
  // libjpeg converts YCCK to CMYK but neither of them to RGB, so both are read as CMYK and
  // cmykRowToRgb does the rest.
  if (cmyk_) cinfo_.out_color_space = JCS_CMYK;
  // Other component counts (2, 5 and more) come out unconverted, in no format of ours.
  if (!cmyk_ && cinfo_.out_color_space != JCS_GRAYSCALE && cinfo_.out_color_space != JCS_RGB) {
    rt_log(RT_LOG_ERROR, kTag, "jpeg with %d components is not supported", cinfo_.num_components);
    return false;
  }
  // Computes output_width and output_components, which the row buffer and fillInfo depend on.
  jpeg_start_decompress(&cinfo_);
  if (cmyk_) cmykRow_.resize(static_cast<size_t>(cinfo_.output_width) * 4);
  started_ = true;
  return true;
}

void ImageJPEGDecoder::fillInfo(BitmapInfo* info) const {
  bool grey = cinfo_.out_color_space == JCS_GRAYSCALE;
  // The library delivers 4 bytes per CMYK pixel but the caller receives 3, so a row of 100 pixels
  // has stride 300.
  uint64_t components = cmyk_ ? 3 : static_cast<uint64_t>(cinfo_.output_components);
  info->premultiplied = 0;
  info->format = grey ? L8 : RGB888;
  info->width = cinfo_.output_width;
  info->height = cinfo_.output_height;
  info->offset = 0;
  info->stride = static_cast<uint64_t>(cinfo_.output_width) * components;
  info->topDown = 1;
}

bool ImageJPEGDecoder::readInfo(BitmapInfo* infos) {
  if (initFailed_) {
    rt_log(RT_LOG_ERROR, kTag, "decode jpeg init error");
    return false;
  }
  if (!infos) return false;
  if (setjmp(error_.jump)) {
    rt_log(RT_LOG_ERROR, kTag, "detect bitmap info error");
    return false;
  }
  // A repeated call before decode fills the info again without parsing the header a second time.
  if (!started_ && (finished_ || !readHeader())) return false;
  fillInfo(infos);
  return true;
}

// Files stored as CMYK (Adobe files keep the inks inverted) come out as RGB.
void ImageJPEGDecoder::cmykRowToRgb(uint8_t* out) const {
  const uint8_t* in = cmykRow_.data();
  bool inverted = cinfo_.saw_Adobe_marker;
  for (JDIMENSION x = 0; x < cinfo_.output_width; ++x, in += 4, out += 3) {
    uint32_t k = inverted ? in[3] : 255u - in[3];
    for (int c = 0; c < 3; ++c) {
      uint32_t v = inverted ? in[c] : 255u - in[c];
      // Adding 127 rounds to nearest: v = 200 and k = 128 give (25600 + 127) / 255 = 100. An
      // uninverted file reaches the same values from ink 55 and black 127.
      out[c] = static_cast<uint8_t>((v * k + 127) / 255);
    }
  }
}

int ImageJPEGDecoder::decode(int frameCount, const BitmapInfo* infos, void* pixels) {
  if (initFailed_) {
    rt_log(RT_LOG_ERROR, kTag, "init jpeg decoder error");
    return ImageCodec::kDecodeInitFailed;
  }
  if (setjmp(error_.jump)) {
    rt_log(RT_LOG_ERROR, kTag, "decode error");
    return ImageCodec::kDecodeFailed;
  }
  if (!pixels) {
    rt_log(RT_LOG_ERROR, kTag, "decode jpeg pixelBuffers is nullptr");
    return ImageCodec::kDecodeFailed;
  }
  BitmapInfo own{};
  if (started_) fillInfo(&own);
  // The rows are written where the caller's info puts them; it must be the one readInfo gave.
  if (!started_ || frameCount < 1 || !infos || infos[0].width != own.width ||
      infos[0].height != own.height || infos[0].stride < own.stride) {
    rt_log(RT_LOG_ERROR, kTag, "decode error");
    return ImageCodec::kDecodeFailed;
  }
  auto* base = static_cast<uint8_t*>(pixels);
  for (uint64_t row = 0; row < infos[0].height; ++row) {
    uint8_t* out = base + row * infos[0].stride;
    // CMYK rows take the detour through cmykRow_, since 4 bytes per pixel would overrun a caller's
    // row sized for 3.
    JSAMPROW target = cmyk_ ? cmykRow_.data() : out;
    jpeg_read_scanlines(&cinfo_, &target, 1);
    if (cmyk_) cmykRowToRgb(out);
  }
  // The flags change before jpeg_finish_decompress, so an error there returns kDecodeFailed with
  // the decoder already spent.
  started_ = false;
  finished_ = true;
  jpeg_finish_decompress(&cinfo_);
  return ImageCodec::kDecodeOk;
}
