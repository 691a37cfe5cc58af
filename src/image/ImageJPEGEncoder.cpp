/*
 * Compresses one bitmap to JPEG with libjpeg, into a file or a byte vector. Both public calls
 * check that the library object is alive, choose the destination and leave the work to encode,
 * which feeds the rows one by one and releases the object on every return. An encoder therefore
 * serves a single encode, and later calls give kEncodeLibraryFailed. Alpha has no place in the
 * output, so such rows are first composited in scratch_.
 */
#include "image/ImageJPEGEncoder.h"

#include <cmath>
#include <cstring>
#include <new>

#include "image/rt_pixel.h"

namespace {

bool encodable(uint32_t format) {
  return format == RGBA8888 || format == RGB888 || format == L8 || format == LA88;
}

}  // namespace

ImageJPEGEncoder::ImageJPEGEncoder() {
  std::memset(&cinfo_, 0, sizeof(cinfo_));
  cinfo_.err = jpeg_error_manager_init(&error_);
  if (setjmp(error_.jump)) {
    initFailed_ = true;
    return;
  }
  jpeg_create_compress(&cinfo_);
  created_ = true;
}

ImageJPEGEncoder::~ImageJPEGEncoder() {
  release();
  if (file_) std::fclose(file_);
}

void ImageJPEGEncoder::setQuality(float quality) {
  // Out-of-range values are not clamped to the nearer end: -0.2 becomes 1.0, as does NaN, which
  // needs its own test because comparisons with it are false.
  quality_ = (std::isnan(quality) || quality > 1.0f || quality < 0.0f) ? 1.0f : quality;
}

void ImageJPEGEncoder::setTargetSize(uint32_t width, uint32_t height) {
  // The 6.2 compressor has no scaled output size: as with the library computing the scaled
  // dimensions itself, the file keeps the bitmap's size.
  targetWidth_ = width;
  targetHeight_ = height;
}

void ImageJPEGEncoder::release() {
  if (created_) {
    jpeg_destroy_compress(&cinfo_);
    // Makes a second release harmless and marks the encoder as used.
    created_ = false;
  }
}

int ImageJPEGEncoder::encodeToFile(const BitmapInfo& info, const void* pixels, const std::string& path) {
  if (initFailed_ || !created_) return ImageCodec::kEncodeLibraryFailed;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    // A failed open also uses up the encoder; trying another path takes a new one.
    release();
    return ImageCodec::kEncodeRefused;
  }
  int rc = encode(info, pixels, nullptr);
  std::fclose(file_);
  file_ = nullptr;
  return rc;
}

int ImageJPEGEncoder::encodeToMemory(const BitmapInfo& info, const void* pixels, std::vector<uint8_t>& bytes) {
  if (initFailed_ || !created_) return ImageCodec::kEncodeLibraryFailed;
  int rc = encode(info, pixels, &output_);
  // Swapped only on success, so a failed encode leaves the caller's vector as it was.
  if (rc == ImageCodec::kEncodeOk) bytes.swap(output_);
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<uint8_t>().swap(output_);
  return rc;
}

// Writes to file_ when `out` is null. Always releases the library object.
int ImageJPEGEncoder::encode(const BitmapInfo& info, const void* pixels, std::vector<uint8_t>* out) {
  if (!encodable(info.format) || !pixels) {
    release();
    return ImageCodec::kEncodeRefused;
  }
  uint64_t bpp = pixel_format_bytes_per_pixel(info.format);
  bool withAlpha = info.format == RGBA8888 || info.format == LA88;
  // Sizes the library cannot hold fail as library errors would.
  if (info.width > JPEG_MAX_DIMENSION || info.height > JPEG_MAX_DIMENSION || info.stride < info.width * bpp) {
    release();
    return ImageCodec::kEncodeLibraryFailed;
  }
  if (withAlpha) {
    try {
      scratch_.resize(info.width * bpp);
    } catch (const std::bad_alloc&) {
      release();
      return ImageCodec::kEncodeLibraryFailed;
    }
  }
  // Errors from the library calls below resume here.
  if (setjmp(error_.jump)) {
    release();
    return ImageCodec::kEncodeLibraryFailed;
  }
  if (out) {
    jpeg_vector_destination(&cinfo_, out);
  } else {
    jpeg_stdio_dest(&cinfo_, file_);
  }
  bool grey = info.format == L8 || info.format == LA88;
  cinfo_.image_width = static_cast<JDIMENSION>(info.width);
  cinfo_.image_height = static_cast<JDIMENSION>(info.height);
  cinfo_.input_components = grey ? 1 : 3;
  cinfo_.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // Reads in_color_space, so that must be set already; it also resets the quality, so
  // jpeg_set_quality has to follow.
  jpeg_set_defaults(&cinfo_);
  jpeg_set_quality(&cinfo_, qualityPercent(), TRUE);
  jpeg_start_compress(&cinfo_, TRUE);

  const auto* base = static_cast<const uint8_t*>(pixels);
  for (uint64_t i = 0; i < info.height; ++i) {
    // The file is written top row first; a bottom-up bitmap of 4 rows is read as rows 3, 2, 1, 0.
    uint64_t r = info.topDown ? i : info.height - 1 - i;
    const uint8_t* row = base + r * info.stride;
    JSAMPROW line = const_cast<JSAMPROW>(row);
    if (withAlpha) {
      uint8_t* s = scratch_.data();
      size_t bytes = static_cast<size_t>(info.width * bpp);
      // Composited onto black: premultiplied colour already is; straight colour is multiplied.
      if (info.premultiplied) {
        std::memcpy(s, row, bytes);
      } else if (info.format == RGBA8888) {
        rt_pixel_premultiply_rgba(s, row, bytes);
      } else {
        rt_pixel_premultiply_la(s, row, bytes);
      }
      size_t channels = grey ? 1 : 3;
      // Closes the gaps left by alpha, in place. RGBA pixel 1 moves from byte 4 to byte 3 and
      // overlaps itself, hence memmove; going upwards, no pixel is overwritten before it has been
      // moved.
      for (uint64_t x = 0; x < info.width; ++x) std::memmove(s + x * channels, s + x * bpp, channels);
      line = s;
    }
    jpeg_write_scanlines(&cinfo_, &line, 1);
  }
  jpeg_finish_compress(&cinfo_);
  release();
  return ImageCodec::kEncodeOk;
}
