#include "image/ImageDecodeJob.h"

#include <new>

#include "image/ImageCodec.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_image";
// Frames one decoder may report; both codecs give one.
constexpr int kMaxFrames = 1024;

std::atomic<ImageDecodeJob::WorkHook> g_workHook{nullptr};

}  // namespace

ImageDecodeJob::ImageDecodeJob(std::vector<uint8_t>&& bytes, Image* image, DoneCallback done)
    : _bytes(std::move(bytes)), _image(image), _done(done) {
  _request.data = this;
}

ImageDecodeJob::~ImageDecodeJob() = default;

void ImageDecodeJob::setWorkHook(WorkHook hook) {
  g_workHook.store(hook, std::memory_order_release);
}

bool ImageDecodeJob::queue(uv_loop_t* loop) {
  return loop != nullptr && uv_queue_work(loop, &_request, &ImageDecodeJob::_work, &ImageDecodeJob::_after) == 0;
}

void ImageDecodeJob::detach() {
  _image.store(nullptr, std::memory_order_release);
  // Fails (UV_EBUSY) once a pool thread has taken the work; its result is then dropped.
  uv_cancel(reinterpret_cast<uv_req_t*>(&_request));
}

void ImageDecodeJob::_work(uv_work_t* req) {
  if (WorkHook hook = g_workHook.load(std::memory_order_acquire)) hook();
  static_cast<ImageDecodeJob*>(req->data)->_decode();
}

// Pool thread: fills _results, or leaves them empty when the bytes do not decode.
void ImageDecodeJob::_decode() {
  if (_image.load(std::memory_order_acquire) == nullptr) return;
  std::unique_ptr<ImageCodec::Decoder> decoder = ImageCodec::findDecoder(_bytes.data(), _bytes.size());
  if (!decoder) {
    rt_log(RT_LOG_ERROR, kTag, "not support encoded data");
    return;
  }
  int n = decoder->getFrameCount();
  if (n < 1 || n > kMaxFrames) return;
  std::unique_ptr<BitmapInfo[]> infos(new (std::nothrow) BitmapInfo[n]());
  if (!infos || !decoder->readInfo(infos.get())) return;
  // readInfo has refused sizes beyond the codecs' limits; the sum over the frames is checked
  // again before it is allocated.
  size_t bytes = 0;
  if (!ImageCodec::frameBytes(infos.get(), n, &bytes)) {
    rt_log(RT_LOG_ERROR, kTag, "decode image size is out of bounds");
    return;
  }
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[bytes]);
  if (!pixels) {
    rt_log(RT_LOG_ERROR, kTag, "decode image out of memory (%zu bytes)", bytes);
    return;
  }
  if (decoder->decode(n, infos.get(), pixels.get()) != ImageCodec::kDecodeOk) return;
  _results.infos = std::move(infos);
  _results.frameCount = n;
  _results.pixels = std::move(pixels);
  _results.pixelBytes = bytes;
}

void ImageDecodeJob::_after(uv_work_t* req, int status) {
  std::unique_ptr<ImageDecodeJob> job(static_cast<ImageDecodeJob*>(req->data));
  if (status == UV_ECANCELED) return;
  Image* image = job->_image.load(std::memory_order_acquire);
  if (image == nullptr) return;
  bool succeeded = status >= 0 && job->_results.frameCount > 0 && job->_results.infos && job->_results.pixels;
  job->_done(image, job.get(), succeeded);
}
