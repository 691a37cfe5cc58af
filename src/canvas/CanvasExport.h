// The encoding half of a canvas export: the options a game gives, their check against the
// canvas, the encoder they choose and the temporary file that receives the picture.
//   TempFileOptions o = TempFileOptions::forCanvas(width, height);   // then the game's fields
//   if (!o.validFor(width, height)) ... kExportInvalidParams ...
//   std::string path = canvas_export_temp_file(tempDir, o.format);    // made empty, O_EXCL
//   int32_t code = canvas_export_rect_to_file(lock.pixels, lock.width, lock.height, lock.stride, o, path);
//   post(code, canvas_export_script_path(tempDir, path));            // "rt-temp:/tmpfile...png"
// 2D rectangles are premultiplied RGBA rows top down; WebGL captures come with their own
// BitmapInfo. Pure functions (but for the files they write and the log), safe on any thread.
#ifndef VANTRI_CANVAS_CANVAS_EXPORT_H
#define VANTRI_CANVAS_CANVAS_EXPORT_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/BitmapInfo.h"
#include "image/ImageCodec.h"

extern const char kCanvasExportTag[];  // "rt_jsb_canvas"

// Result codes of an export, as _onToTempFilePath learns them.
enum CanvasExportCode : int32_t {
  kExportOk = 0,
  kExportEncoderError = -1,
  kExportNotScreenData = -2,
  kExportInvalidParams = -3,
  kExportWebGLError = -4,  // a capture without pixels; other non-zero codes read the same
};

// "encoder error", "not screen data", "invalid params", else "WebGL error"; null for 0.
const char* canvas_export_error_text(int32_t code);

struct TempFileOptions {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t destWidth = 0;
  uint32_t destHeight = 0;
  float quality = 1.0f;
  uint32_t format = ImageCodec::kFormatPNG;

  // The defaults of a canvas of this size (sizes beyond 32 bits are cut to their low bits, as
  // a script's numbers are).
  static TempFileOptions forCanvas(uint64_t canvasWidth, uint64_t canvasHeight);
  // Non-zero width and height, and the rectangle inside the canvas (sums without wrap-around).
  bool validFor(uint64_t canvasWidth, uint64_t canvasHeight) const;
};

// The encoder for the options' format with, for JPEG, their quality and destination size; null,
// with the log line "not support encoder, image format: %d" under `tag`, for another format.
std::unique_ptr<ImageCodec::Encoder> canvas_export_encoder(const TempFileOptions& options, const char* tag);

// The options' rectangle of 2D rows (`pixels` the first row of a width x height buffer, rows
// `stride` bytes apart, premultiplied RGBA) encoded into the file or appended to `bytes`:
// kExportNotScreenData without pixels or when the rectangle leaves the buffer,
// kExportEncoderError when there is no encoder or it fails, else kExportOk.
int32_t canvas_export_rect_to_file(const uint8_t* pixels, uint32_t width, uint32_t height, uint64_t stride,
                                   const TempFileOptions& options, const std::string& path);
int32_t canvas_export_rect_to_memory(const uint8_t* pixels, uint32_t width, uint32_t height, uint64_t stride,
                                     const TempFileOptions& options, std::vector<uint8_t>& bytes);

// A new empty file in `tempDir` named by make_temp_file_name with ".png" or ".jpg" (JPEG),
// made with O_CREAT|O_EXCL|O_NOFOLLOW; empty when it cannot be made.
std::string canvas_export_temp_file(const std::string& tempDir, uint32_t format);
// What scripts see of a file in the temporary directory: the directory text and the separator
// after it become "rt-temp:/" (with an empty directory the first character does); a path
// elsewhere is handed over unchanged.
std::string canvas_export_script_path(const std::string& tempDir, const std::string& path);

#endif  // VANTRI_CANVAS_CANVAS_EXPORT_H
