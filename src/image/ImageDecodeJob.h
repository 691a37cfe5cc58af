// One image's encoded bytes decoded on the work pool of a libuv loop, its results handed back on
// that loop:
//   auto* job = new ImageDecodeJob(std::move(bytes), image, &Image::onDecoded);
//   if (!job->queue(loop)) delete job;                  // libuv refused: nothing runs
//   ...
//   job->detach();                                       // the image lets go: no hand-over
// The decoding (ImageCodec: PNG and JPEG only) runs on a pool thread and touches only the job;
// the image pointer is atomic because the loop's thread clears it (detach) while a pool thread
// may read it. After the work, on the loop, the done callback runs with the job when the job is
// still attached and was not cancelled; either way the job then deletes itself. The job owns its
// bytes and its results until the done callback takes them (takeResults).
#ifndef VANTRI_IMAGE_IMAGE_DECODE_JOB_H
#define VANTRI_IMAGE_IMAGE_DECODE_JOB_H

#include <uv.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/BitmapInfo.h"

class Image;

class ImageDecodeJob {
 public:
  // On the loop: `succeeded` when the status was not negative and the job holds frames.
  using DoneCallback = void (*)(Image* image, ImageDecodeJob* job, bool succeeded);
  // Test seam: called on the pool thread at the start of each job's work (null: none).
  using WorkHook = void (*)();

  ImageDecodeJob(std::vector<uint8_t>&& bytes, Image* image, DoneCallback done);
  ~ImageDecodeJob();
  ImageDecodeJob(const ImageDecodeJob&) = delete;
  ImageDecodeJob& operator=(const ImageDecodeJob&) = delete;

  // Queues the work on the loop's pool; false when libuv refused (the caller still owns the job).
  bool queue(uv_loop_t* loop);
  // Clears the image pointer and asks libuv to cancel the work; the job frees itself once the
  // loop has its result (or at once through the cancellation). Loop thread.
  void detach();

  // The decoded frames, for the done callback to take over.
  struct Results {
    std::unique_ptr<BitmapInfo[]> infos;
    int frameCount = 0;
    std::unique_ptr<uint8_t[]> pixels;
    size_t pixelBytes = 0;
  };
  Results takeResults() { return std::move(_results); }

  static void setWorkHook(WorkHook hook);

 private:
  static void _work(uv_work_t* req);
  static void _after(uv_work_t* req, int status);
  void _decode();

  std::vector<uint8_t> _bytes;
  Results _results;
  uv_work_t _request{};
  std::atomic<Image*> _image;
  DoneCallback _done;
};

#endif  // VANTRI_IMAGE_IMAGE_DECODE_JOB_H
