/*
 * Writes one bitmap as a PNG, to a file or onto the end of a vector. The two public calls differ
 * only in the output they install on the libpng objects; encode then checks the bitmap, writes the
 * header and feeds the rows one by one. The constructor creates the library objects and every path
 * through encode releases them, which is why an encoder works once: later calls find png_ null and
 * fail.
 */
#include "image/ImagePNGEncoder.h"

#include <new>

#include "image/rt_pixel.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_image_png_codec";
constexpr const char* kPngVersion = "1.6.37";
constexpr uint64_t kMaxPngDimension = 0x7FFFFFFF;

bool encodable(uint32_t format) {
  return format == RGBA8888 || format == RGB888 || format == L8 || format == LA88;
}

// The default case stands for LA88 alone, because encode has already turned away the formats that
// encodable does not list.
int color_type(uint32_t format) {
  switch (format) {
    case RGBA8888:
      return PNG_COLOR_TYPE_RGB_ALPHA;
    case RGB888:
      return PNG_COLOR_TYPE_RGB;
    case L8:
      return PNG_COLOR_TYPE_GRAY;
    default:
      return PNG_COLOR_TYPE_GRAY_ALPHA;
  }
}

}  // namespace

ImagePNGEncoder::ImagePNGEncoder() {
  png_ = png_create_write_struct(kPngVersion, nullptr, nullptr, nullptr);
  if (png_) info_ = png_create_info_struct(png_);
  // Keeps png_ and info_ either both set or both null after construction.
  if (png_ && !info_) release();
}

ImagePNGEncoder::~ImagePNGEncoder() {
  release();
  if (file_) std::fclose(file_);
}

// Nulls both pointers, so it may be called again, as the destructor does after an encode.
void ImagePNGEncoder::release() {
  if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
  png_ = nullptr;
  info_ = nullptr;
}

void ImagePNGEncoder::writeData(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bool ok = true;
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // png_error jumps, so it is raised outside the handler.
  if (!ok) png_error(png, "out of memory");
}

// Needed although it does nothing: given a null flush function, libpng falls back to its stdio
// one, which would treat the vector pointer as a FILE*.
void ImagePNGEncoder::flushData(png_structp) {}

int ImagePNGEncoder::encodeToFile(const BitmapInfo& info, const void* pixels, const std::string& path) {
  if (!png_ || !info_) return ImageCodec::kEncodeLibraryFailed;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    rt_log(RT_LOG_WARN, kTag, "Could not open output file %s", path.c_str());
    // Failing to open the file also spends the encoder.
    release();
    return ImageCodec::kEncodeRefused;
  }
  png_init_io(png_, file_);
  int rc = encode(info, pixels);
  std::fclose(file_);
  file_ = nullptr;
  return rc;
}

int ImagePNGEncoder::encodeToMemory(const BitmapInfo& info, const void* pixels, std::vector<uint8_t>& bytes) {
  if (!png_ || !info_) return ImageCodec::kEncodeLibraryFailed;
  png_set_write_fn(png_, &bytes, &ImagePNGEncoder::writeData, &ImagePNGEncoder::flushData);
  return encode(info, pixels);
}

// Writes through the output set up by the caller. Always releases the library objects.
int ImagePNGEncoder::encode(const BitmapInfo& info, const void* pixels) {
  if (!encodable(info.format) || !pixels) {
    release();
    return ImageCodec::kEncodeRefused;
  }
  uint64_t bpp = pixel_format_bytes_per_pixel(info.format);
  bool unpremultiply = info.premultiplied && (info.format == RGBA8888 || info.format == LA88);
  // Sizes the library cannot hold fail as library errors would.
  if (info.width == 0 || info.height == 0 || info.width > kMaxPngDimension ||
      info.height > kMaxPngDimension || info.stride < info.width * bpp) {
    release();
    return ImageCodec::kEncodeLibraryFailed;
  }
  if (unpremultiply) {
    try {
      // One row is enough, since rows are converted and written in turn. It is allocated before
      // the jump point and keeps the caller's pixels unmodified.
      scratch_.resize(static_cast<size_t>(info.width * bpp));
    } catch (const std::bad_alloc&) {
      release();
      return ImageCodec::kEncodeLibraryFailed;
    }
  }
  // Errors from the calls below land here, including the one writeData raises when the vector
  // cannot grow.
  if (setjmp(png_jmpbuf(png_))) {
    release();
    return ImageCodec::kEncodeLibraryFailed;
  }
  png_set_IHDR(png_, info_, static_cast<png_uint_32>(info.width), static_cast<png_uint_32>(info.height), 8,
               color_type(info.format), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png_, info_);
  const auto* base = static_cast<const uint8_t*>(pixels);
  for (uint64_t i = 0; i < info.height; ++i) {
    // PNG stores the top row first. A bottom-up bitmap of 3 rows is therefore read in the order 2,
    // 1, 0.
    uint64_t r = info.topDown ? i : info.height - 1 - i;
    const uint8_t* row = base + r * info.stride;
    if (unpremultiply) {
      info.format == RGBA8888 ? rt_pixel_unpremultiply_rgba(scratch_.data(), row, scratch_.size())
                              : rt_pixel_unpremultiply_la(scratch_.data(), row, scratch_.size());
      row = scratch_.data();
    }
    png_write_row(png_, row);
  }
  png_write_end(png_, info_);
  release();
  return ImageCodec::kEncodeOk;
}
