/*
 * Encodes a rectangle of canvas rows into a file or a byte vector, and makes and names the
 * temporary file for it. Both export functions take the same path: rectOf checks the rectangle and
 * describes it in place, canvas_export_encoder makes the encoder for the format, and the encoder
 * reads straight from the caller's buffer. The pixels must therefore stay locked until the call
 * returns. Failures come back as codes, which canvas_export_error_text turns into words.
 */
#include "canvas/CanvasExport.h"

#include <unistd.h>

#include "image/ImageJPEGEncoder.h"
#include "image/PixelFormat.h"
#include "scripting/utils/rt_log.h"
#include "scripting/utils/temp_file.h"

const char kCanvasExportTag[] = "rt_jsb_canvas";

namespace {

constexpr char kTempScheme[] = "rt-temp:/";

// The rectangle of the options as a BitmapInfo over 2D rows; false when it leaves the buffer.
bool rectOf(const uint8_t* pixels, uint32_t width, uint32_t height, uint64_t stride, const TempFileOptions& o,
            BitmapInfo* info, const uint8_t** first) {
  if (pixels == nullptr) return false;
  // Summed in 64 bits: x = 4294967295 with width 2 gives 4294967297 and is refused, where a 32-bit
  // sum would wrap to 1 and pass.
  const uint64_t right = static_cast<uint64_t>(o.x) + o.width;
  const uint64_t bottom = static_cast<uint64_t>(o.y) + o.height;
  // Padded rows pass, rows shorter than width * 4 do not. The result keeps the whole buffer's
  // stride: x = 2, y = 3 with stride 400 starts at byte 1208, and the next row is 400 bytes
  // further on.
  if (o.width == 0 || o.height == 0 || right > width || bottom > height || stride < static_cast<uint64_t>(width) * 4) {
    return false;
  }
  *info = BitmapInfo{1, static_cast<uint32_t>(PixelFormat::RGBA8888), o.height, 0, stride, o.width, 1};
  *first = pixels + stride * o.y + 4ull * o.x;
  return true;
}

}  // namespace

const char* canvas_export_error_text(int32_t code) {
  switch (code) {
    case kExportOk: return nullptr;
    case kExportEncoderError: return "encoder error";
    case kExportNotScreenData: return "not screen data";
    case kExportInvalidParams: return "invalid params";
    default: return "WebGL error";
  }
}

TempFileOptions TempFileOptions::forCanvas(uint64_t canvasWidth, uint64_t canvasHeight) {
  TempFileOptions o;
  // A canvas 4294967296 wide is cut to width 0 here, which validFor then refuses.
  o.width = o.destWidth = static_cast<uint32_t>(canvasWidth);
  o.height = o.destHeight = static_cast<uint32_t>(canvasHeight);
  return o;
}

bool TempFileOptions::validFor(uint64_t canvasWidth, uint64_t canvasHeight) const {
  return width != 0 && height != 0 && static_cast<uint64_t>(x) + width <= canvasWidth &&
         static_cast<uint64_t>(y) + height <= canvasHeight;
}

std::unique_ptr<ImageCodec::Encoder> canvas_export_encoder(const TempFileOptions& options, const char* tag) {
  std::unique_ptr<ImageCodec::Encoder> encoder = ImageCodec::createEncoder(static_cast<int>(options.format));
  if (!encoder) {
    rt_log(RT_LOG_ERROR, tag, "not support encoder, image format: %d", static_cast<int>(options.format));
    return nullptr;
  }
  // Only the JPEG encoder is given the quality and destination size; for another format this
  // function leaves those options unused.
  if (auto* jpeg = dynamic_cast<ImageJPEGEncoder*>(encoder.get())) {
    jpeg->setQuality(options.quality);
    jpeg->setTargetSize(options.destWidth, options.destHeight);
  }
  return encoder;
}

int32_t canvas_export_rect_to_file(const uint8_t* pixels, uint32_t width, uint32_t height, uint64_t stride,
                                   const TempFileOptions& options, const std::string& path) {
  BitmapInfo info{};
  const uint8_t* first = nullptr;
  // info and first are set only when rectOf succeeds, so nothing may use them before this test.
  if (!rectOf(pixels, width, height, stride, options, &info, &first)) return kExportNotScreenData;
  std::unique_ptr<ImageCodec::Encoder> encoder = canvas_export_encoder(options, kCanvasExportTag);
  if (!encoder) return kExportEncoderError;
  return encoder->encodeToFile(info, first, path) == ImageCodec::kEncodeOk ? kExportOk : kExportEncoderError;
}

int32_t canvas_export_rect_to_memory(const uint8_t* pixels, uint32_t width, uint32_t height, uint64_t stride,
                                     const TempFileOptions& options, std::vector<uint8_t>& bytes) {
  BitmapInfo info{};
  const uint8_t* first = nullptr;
  if (!rectOf(pixels, width, height, stride, options, &info, &first)) return kExportNotScreenData;
  std::unique_ptr<ImageCodec::Encoder> encoder = canvas_export_encoder(options, kCanvasExportTag);
  if (!encoder) return kExportEncoderError;
  return encoder->encodeToMemory(info, first, bytes) == ImageCodec::kEncodeOk ? kExportOk : kExportEncoderError;
}

std::string canvas_export_temp_file(const std::string& tempDir, uint32_t format) {
  std::string path;
  const int fd = temp_file_create(tempDir, format == ImageCodec::kFormatJPEG ? ".jpg" : ".png", &path);
  if (fd < 0) return std::string();
  // The descriptor is not needed, since encodeToFile takes the path; the empty file stays behind
  // and holds the name.
  close(fd);
  return path;
}

std::string canvas_export_script_path(const std::string& tempDir, const std::string& path) {
  // The empty path is returned early because substr(1) on it would throw.
  if (tempDir.empty()) return path.empty() ? path : kTempScheme + path.substr(1);
  if (path.compare(0, tempDir.size(), tempDir) != 0) return path;
  // Counts on tempDir having no trailing separator: "/data/tmp" gives rest = 10, so
  // "/data/tmp/a.png" becomes "rt-temp:/a.png". A path equal to tempDir is shorter than rest and
  // gives the bare scheme, as substr past the end would throw.
  const size_t rest = tempDir.size() + 1;
  return kTempScheme + (rest < path.size() ? path.substr(rest) : std::string());
}
