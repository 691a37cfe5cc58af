// The registry of one engine's images and the script-thread handler of their downloads:
//   auto* registry = new ImageDownloadHandler(engine, httpClient);   // jsb_rt_register_image
//   runtime->imageRegistry = registry;
//   Image* image = new Image(registry, runtime, &ImageDownloadHandler::onLoadResult);
//   registry->close();  delete registry;                            // the engine's post-cleanup
// A download's completion (onDownloadEnd, on any thread) posts message kDownloadDone carrying
// the request to this handler, which hands it to its image on the script thread. Closing resets
// every image still registered (no callback follows) and drops later messages. Made, used and
// deleted on the engine's script thread; the images are owned by their script objects, the
// engine and the HTTP client by the runtime.
#ifndef VANTRI_IMAGE_IMAGE_DOWNLOAD_HANDLER_H
#define VANTRI_IMAGE_IMAGE_DOWNLOAD_HANDLER_H

#include <cstdint>
#include <unordered_map>

#include "runtime/message/MessageHandler.h"

class HttpClient;
class Image;
class _HttpRequest;
namespace se {
class ScriptEngine;
}

class ImageDownloadHandler : public MessageHandler {
 public:
  // The `what` of a finished download (the payload is the request).
  static constexpr uint16_t kDownloadDone = 3;

  // On the calling thread's looper. `client` may be null (then remote sources fail).
  ImageDownloadHandler(se::ScriptEngine* engine, HttpClient* client);
  ~ImageDownloadHandler() override;

  void handleMessage(Message& msg) override;

  // Images enter at construction (taking the next number) and leave at destruction.
  uint64_t add(Image* image);
  void remove(Image* image);
  bool contains(Image* image) const { return _numbers.count(image) != 0; }
  size_t size() const { return _numbers.size(); }

  // Marks the registry closed and resets every image still in it; each forgets the registry.
  void close();
  bool closed() const { return _closed; }
  HttpClient* httpClient() const { return _closed ? nullptr : _httpClient; }
  // Tells the engine's collector about native bytes that script objects keep alive (decoded
  // bitmaps), so that images the script has dropped are collected in time. Not once closed.
  void adjustExternalMemory(int64_t delta);
  se::ScriptEngine* engine() const { return _engine; }

  // The images' result callback: calls the script object's _onload (success) or _onerror
  // with no arguments and the object as this, after letting the object go (it was held for
  // the load). Nothing happens once the registry has closed.
  static void onLoadResult(Image* image, bool success);
  // The HTTP client's completion hook (any thread): posts kDownloadDone with the request.
  static void onDownloadEnd(void* handler, _HttpRequest* request);

 private:
  bool _closed = false;
  uint64_t _lastNumber = 0;
  std::unordered_map<uint64_t, Image*> _byNumber;
  std::unordered_map<Image*, uint64_t> _numbers;
  HttpClient* _httpClient;    // not owned
  se::ScriptEngine* _engine;  // not owned
};

#endif  // VANTRI_IMAGE_IMAGE_DOWNLOAD_HANDLER_H
