#include "image/ImageDownloadHandler.h"

#include <v8.h>

#include <vector>

#include "image/Image.h"
#include "runtime/message/MessageLooper.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"

ImageDownloadHandler::ImageDownloadHandler(se::ScriptEngine* engine, HttpClient* client, GameSystem* gate)
    : HttpEventHandler(MessageLooper::current(), client, gate), _engine(engine) {
  _byNumber.max_load_factor(1.0f);
  _numbers.max_load_factor(1.0f);
}

ImageDownloadHandler::~ImageDownloadHandler() {
  close();
}

uint64_t ImageDownloadHandler::add(Image* image) {
  uint64_t number = ++_lastNumber;
  _byNumber.emplace(number, image);
  _numbers.emplace(image, number);
  return number;
}

void ImageDownloadHandler::remove(Image* image) {
  auto it = _numbers.find(image);
  if (it == _numbers.end()) return;
  _byNumber.erase(it->second);
  _numbers.erase(it);
}

void ImageDownloadHandler::close() {
  if (_closed) return;
  // Taken first: a reset never calls back, but the maps must not change under the walk. The
  // images cancel their downloads while the client is still theirs.
  std::unordered_map<Image*, uint64_t> images = std::move(_numbers);
  _numbers.clear();
  _byNumber.clear();
  for (auto& entry : images) {
    entry.first->reset();
    entry.first->forgetRegistry();
  }
  _closed = true;
  HttpEventHandler::close();
}

void ImageDownloadHandler::onResponseEnd(_HttpRequest* request) {
  auto* image = static_cast<Image*>(request->getUserData());
  if (_closed || image == nullptr || !contains(image)) return;
  image->onDownloaded(request);
}

void ImageDownloadHandler::adjustExternalMemory(int64_t delta) {
  if (_closed || _engine == nullptr || _engine->getIsolate() == nullptr || delta == 0) return;
  _engine->getIsolate()->AdjustAmountOfExternalAllocatedMemory(delta);
}

void ImageDownloadHandler::onLoadResult(Image* image, bool success) {
  ImageDownloadHandler* registry = image->registry();
  if (registry == nullptr || registry->_closed || registry->_engine == nullptr) return;
  se::ScriptEngine* engine = registry->_engine;
  v8::HandleScope scope(engine->getIsolate());
  se::Object* obj = engine->lookupNativeObject(image);
  if (obj == nullptr) return;
  obj->unroot();
  se::ScriptValue fn;
  // The reference of the look-up is kept over the call, so that the object outlives it.
  if (obj->getProperty(success ? "_onload" : "_onerror", &fn) && fn.isObject() && fn.toObject()->isCallable()) {
    v8::TryCatch tryCatch(engine->getIsolate());
    tryCatch.SetVerbose(true);  // a throw is reported as uncaught
    fn.toObject()->call(se::EmptyValueArray, obj);
  }
  obj->release();
}
