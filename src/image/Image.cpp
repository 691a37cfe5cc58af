/*
 * Loads an image from a source string and keeps its decoded frames. A new source first drops the
 * old load and pixels, then its prefix selects a data URL, a download or a file. Bytes from a data
 * URL or a file meet in _startDecode(), and the job's result comes back through _onDecoded(). The
 * pointers to pending work mark the image as loading and are cleared before an outcome is
 * reported. The size of the pixels is announced to the registry when they are stored and taken
 * back when they are dropped.
 */
#include "image/Image.h"

#include <utility>

#include "filesystem/fsm_virtual_path.h"
#include "image/ImageDecodeJob.h"
#include "image/ImageDownloadHandler.h"
#include "runtime/message/MessageLooper.h"
#include "scripting/utils/data_url.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_image";

bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

uv_loop_t* currentLoop() {
  MessageLooper* looper = MessageLooper::current();
  MessageLooper::LoopModel* model = looper != nullptr ? looper->loopModel() : nullptr;
  // Null on a thread without a looper or loop model. The constructor calls this once, so decoding
  // stays tied to the loop of the thread that created the image.
  return model != nullptr ? model->loop() : nullptr;
}

}  // namespace

Image::Image(ImageDownloadHandler* registry, JSVM::Runtime* runtime, ResultCallback onResult)
    : _registry(registry), _runtime(runtime), _onResult(onResult), _loop(currentLoop()) {
  if (_registry != nullptr) _registry->add(this);
}

Image::~Image() {
  if (_registry != nullptr) _registry->remove(this);
  reset();
}

float Image::getWidth() const {
  // Frame 0 stands for the whole image. The size is 0 while loading and after a failure, because
  // setSrc() has already dropped the earlier frames.
  return _frameCount < 1 ? 0.0f : static_cast<float>(_infos[0].width);
}

float Image::getHeight() const {
  return _frameCount < 1 ? 0.0f : static_cast<float>(_infos[0].height);
}

bool Image::isLoading() const {
  return _httpRequest != nullptr || _decodeJob != nullptr || _fileRequest != nullptr;
}

void Image::reset() {
  if (_httpRequest != nullptr) {
    // Each pointer is cleared before its request is cancelled, so code run by the cancelling no
    // longer finds it here.
    _HttpRequest* request = std::exchange(_httpRequest, nullptr);
    _abortDownload(request);
  }
  if (_decodeJob != nullptr) std::exchange(_decodeJob, nullptr)->detach();
  if (_fileRequest != nullptr) {
    FSMRequest* request = std::exchange(_fileRequest, nullptr);
    if (_runtime != nullptr && _runtime->fsm != nullptr) _runtime->fsm->cancel(request);
  }
  _infos.reset();
  _pixels.reset();
  _frameCount = 0;
  // Takes back exactly what _onDecoded() announced. Zeroing the count afterwards makes a second
  // reset() adjust nothing.
  if (_pixelBytes != 0 && _registry != nullptr) _registry->adjustExternalMemory(-static_cast<int64_t>(_pixelBytes));
  _pixelBytes = 0;
}

void Image::setSrc(const std::string& src) {
  reset();
  _src = src;
  // An empty source names no file: it fails as a path that maps to none does.
  if (startsWith(_src, "data:") && _src.find(',') != std::string::npos) {
    // A "data:" source without a comma does not come here but is tried as a file path.
    _loadDataUrl();
  } else if (startsWith(_src, "http://") || startsWith(_src, "https://")) {
    _loadRemote();
  } else {
    _loadFile();
  }
}

void Image::_loadDataUrl() {
  std::vector<uint8_t> bytes;
  if (parse_data_url(_src, nullptr, &bytes) != kDataUrlOk) {
    rt_log(RT_LOG_WARN, kTag, "image on failure to parse data uri src : %s", _src.c_str());
    _report(false);
    return;
  }
  _startDecode(std::move(bytes));
}

void Image::_loadFile() {
  FileSystemManager* fsm = _runtime != nullptr ? _runtime->fsm : nullptr;
  int error = 0;
  Path path;
  if (fsm == nullptr) {
    // Without a file system the load fails by the same route as a path that cannot be resolved.
    error = FileSystemManager::FSM_ERROR_NOT_FOUND;
  } else {
    path = _get_read_path(_src, *fsm, &error);
  }
  if (error != 0) {
    rt_log(RT_LOG_ERROR, kTag, "get file path error, src %s, code %s", _src.c_str(),
           FileSystemManager::GetErrorMessage(error).c_str());
    _report(false);
    return;
  }
  _fileRequest =
      fsm->readFileAsync(path, 0, FileSystemManager::kToEnd, this, &Image::_onFileRead, &Image::_onFileCancelled);
  if (_fileRequest == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "set image src can't find file");
    _report(false);
  }
}

void Image::_onFileRead(void* self, FileSystemManager::FSM_ERROR_CODE code, std::vector<uint8_t>* bytes) {
  auto* image = static_cast<Image*>(self);
  image->_fileRequest = nullptr;  // gone once this returns; forgotten before any script runs
  if (code != FileSystemManager::FSM_OK || bytes == nullptr) {
    rt_log(RT_LOG_WARN, kTag, "image on failure to read local src: %s, err: %d", image->_src.c_str(),
           static_cast<int>(code));
    image->_report(false);
    return;
  }
  // Moves the contents out of the reader's vector, which avoids a copy of the file.
  image->_startDecode(std::move(*bytes));
}

void Image::_startDecode(std::vector<uint8_t>&& bytes) {
  auto* job = new ImageDecodeJob(std::move(bytes), this, &Image::_onDecoded);
  if (!job->queue(_loop)) {
    rt_log(RT_LOG_ERROR, kTag, "decode image queue work failed");
    // A job that was not queued still belongs to this function. Once queued it is not deleted
    // here, and reset() merely detaches it.
    delete job;
    _report(false);
    return;
  }
  _decodeJob = job;
}

void Image::_onDecoded(Image* image, ImageDecodeJob* job, bool succeeded) {
  // A result from a job that is no longer the current one must not overwrite the newer source's
  // state.
  if (image->_decodeJob != job) return;
  // Forgotten before the callback: its script may give the image a new source at once.
  image->_decodeJob = nullptr;
  if (succeeded) {
    ImageDecodeJob::Results r = job->takeResults();
    image->_infos = std::move(r.infos);
    image->_frameCount = r.frameCount;
    image->_pixels = std::move(r.pixels);
    image->_pixelBytes = r.pixelBytes;
    if (image->_registry != nullptr) image->_registry->adjustExternalMemory(static_cast<int64_t>(r.pixelBytes));
  }
  // Stays last: the script may call setSrc() from within, which resets the fields stored above.
  image->_report(succeeded);
}
