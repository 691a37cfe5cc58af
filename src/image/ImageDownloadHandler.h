// The registry of one engine's images and the script-thread handler of their downloads:
//   auto* registry = new ImageDownloadHandler(engine, httpClient, gameSystem);  // jsb_rt_register_image
//   runtime->imageRegistry = registry;
//   Image* image = new Image(registry, runtime, &ImageDownloadHandler::onLoadResult);
//   registry->close();  delete registry;                            // the engine's post-cleanup
// A download's completion (the client's end hook, on any thread) posts HttpEventHandler's
// kResponseEnd carrying the request to this handler, which hands it to its image on the script
// thread; while the game is neither RUNNING nor PLAYING completions wait (HttpEventHandler).
// Closing resets every image still registered (no callback follows), stops their downloads and
// drops later messages. Made, used and deleted on the engine's script thread; the images are
// owned by their script objects, the engine and the HTTP client by the runtime.
#ifndef VANTRI_IMAGE_IMAGE_DOWNLOAD_HANDLER_H
#define VANTRI_IMAGE_IMAGE_DOWNLOAD_HANDLER_H

#include <cstdint>
#include <unordered_map>

#include "network/HttpEventHandler.h"

class GameSystem;
class Image;
namespace se {
class ScriptEngine;
}

class ImageDownloadHandler : public HttpEventHandler {
 public:
  // On the calling thread's looper. `client` may be null (then remote sources fail); `gate`
  // null lets completions through in any game state.
  ImageDownloadHandler(se::ScriptEngine* engine, HttpClient* client, GameSystem* gate);
  ~ImageDownloadHandler() override;

  // Images enter at construction (taking the next number) and leave at destruction.
  uint64_t add(Image* image);
  void remove(Image* image);
  bool contains(Image* image) const { return _numbers.count(image) != 0; }
  size_t size() const { return _numbers.size(); }

  // Resets every image still in the registry (each forgets it), then closes: no download
  // reports any more.
  void close();
  bool closed() const { return _closed; }
  HttpClient* httpClient() const { return _closed ? nullptr : client(); }
  se::ScriptEngine* engine() const { return _engine; }
  // Tells the engine's collector about native bytes that script objects keep alive (decoded
  // bitmaps), so that images the script has dropped are collected in time. Not once closed.
  void adjustExternalMemory(int64_t delta);

  // The images' result callback: calls the script object's _onload (success) or _onerror
  // with no arguments and the object as this, after letting the object go (it was held for
  // the load). Nothing happens once the registry has closed.
  static void onLoadResult(Image* image, bool success);

 protected:
  void onResponseEnd(_HttpRequest* request) override;

 private:
  bool _closed = false;
  uint64_t _lastNumber = 0;
  std::unordered_map<uint64_t, Image*> _byNumber;
  std::unordered_map<Image*, uint64_t> _numbers;
  se::ScriptEngine* _engine;  // not owned
};

#endif  // VANTRI_IMAGE_IMAGE_DOWNLOAD_HANDLER_H
