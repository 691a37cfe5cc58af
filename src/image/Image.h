// The native side of one script `Image`: fetches the bytes of its source (a data URL, an HTTP or
// HTTPS URL through the runtime's HTTP client, or a file through the runtime's file-system
// manager), has them decoded on the work pool (ImageDecodeJob) and keeps the decoded bitmap.
//   Image* image = new Image(registry, runtime, &ImageDownloadHandler::onLoadResult);
//   image->setSrc("data:image/png;base64,...");   // later: onLoadResult(image, true)
//   if (image->frameCount() > 0) use(image->infos()[0], image->pixels());
//   image->setSrc("");                              // frees the bitmap; no load, no callback
// Each load that starts ends in exactly one result callback, unless a reset (a new source, the
// image's destruction, the registry's close) cancels it first; then none follows. At most one
// of download, file read and decode job is in flight. Everything runs on the thread that made
// the image (the game's script thread), whose loop the decode jobs return to. Owns its bitmap
// (infos and pixels) and its decode job; the registry and the runtime are not owned.
#ifndef VANTRI_IMAGE_IMAGE_H
#define VANTRI_IMAGE_IMAGE_H

#include <uv.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filesystem/FileSystemManager.h"
#include "image/BitmapInfo.h"
#include "runtime/vm/JSVM.h"

class FSMRequest;
class ImageDecodeJob;
class ImageDownloadHandler;
class _HttpRequest;

class Image {
 public:
  using ResultCallback = void (*)(Image* image, bool success);

  // Takes the registry's next image number and records the calling thread's loop.
  Image(ImageDownloadHandler* registry, JSVM::Runtime* runtime, ResultCallback onResult);
  // Leaves the registry, then reset().
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // reset(), then keeps src and starts its load; an empty src fails at once, as a path that
  // names no file.
  void setSrc(const std::string& src);
  // Cancels what is in flight (no callback follows) and frees the bitmap.
  void reset();
  // The first frame's size, 0 without a decoded bitmap.
  float getWidth() const;
  float getHeight() const;

  const std::string& src() const { return _src; }
  // A download, a file read or a decode job is in flight.
  bool isLoading() const;
  // The decoded bitmap: frameCount() infos, their pixels one frame after another.
  const BitmapInfo* infos() const { return _infos.get(); }
  int frameCount() const { return _frameCount; }
  const uint8_t* pixels() const { return _pixels.get(); }
  ImageDownloadHandler* registry() const { return _registry; }

  // The registry's download completion for `request` (which the message still owns): ignored
  // unless it is this image's current download.
  void onDownloaded(_HttpRequest* request);
  // The registry has closed: its HTTP client is not to be used any more.
  void forgetRegistry() { _registry = nullptr; }

 private:
  static void _onFileRead(void* self, FileSystemManager::FSM_ERROR_CODE code, std::vector<uint8_t>* bytes);
  static void _onFileCancelled(void* self) {}
  static void _onDecoded(Image* image, ImageDecodeJob* job, bool succeeded);
  void _loadDataUrl();
  void _loadRemote();
  void _abortDownload(_HttpRequest* request);
  void _loadFile();
  void _startDecode(std::vector<uint8_t>&& bytes);
  void _report(bool success) { _onResult(this, success); }

  std::unique_ptr<BitmapInfo[]> _infos;  // frameCount elements; null before a successful load
  int _frameCount = 0;
  std::unique_ptr<uint8_t[]> _pixels;
  size_t _pixelBytes = 0;           // reported to the engine as external memory while held
  ImageDownloadHandler* _registry;  // not owned; null once it has closed
  JSVM::Runtime* _runtime;          // not owned
  ResultCallback _onResult;
  std::string _src;
  uv_loop_t* _loop = nullptr;
  _HttpRequest* _httpRequest = nullptr;  // owned by the client until its completion
  ImageDecodeJob* _decodeJob = nullptr;  // frees itself once the loop has its result
  FSMRequest* _fileRequest = nullptr;    // owned by the file-system manager
};

#endif  // VANTRI_IMAGE_IMAGE_H
