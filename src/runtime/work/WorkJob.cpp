/*
 * Ties a heap-allocated job to one libuv work request: queue() submits it, _work runs on a pool
 * thread and _after on the loop, each finding the job again through the request's data pointer.
 */
#include "runtime/work/WorkJob.h"

#include <atomic>
#include <memory>
#include <utility>

#include "runtime/message/MessageLooper.h"

namespace {

std::atomic<WorkJob::RefuseHook> g_refuseHook{nullptr};
std::atomic<WorkJob::WorkHook> g_workHook{nullptr};

}  // namespace

WorkJob::WorkJob(Work work, Done done) : _workFn(std::move(work)), _doneFn(std::move(done)) {
  _request.data = this;
}

void WorkJob::setRefuseHook(RefuseHook hook) {
  g_refuseHook.store(hook, std::memory_order_release);
}

void WorkJob::setWorkHook(WorkHook hook) {
  g_workHook.store(hook, std::memory_order_release);
}

WorkJob* WorkJob::queue(uv_loop_t* loop, Work work, Done done) {
  if (loop == nullptr) return nullptr;
  if (RefuseHook hook = g_refuseHook.load(std::memory_order_acquire); hook != nullptr && hook()) return nullptr;
  std::unique_ptr<WorkJob> job(new WorkJob(std::move(work), std::move(done)));
  // Until libuv accepts the request the unique_ptr owns the job, and a refusal frees it; after
  // release() the job belongs to _after.
  if (uv_queue_work(loop, &job->_request, &WorkJob::_work, &WorkJob::_after) != 0) return nullptr;
  return job.release();
}

uv_loop_t* WorkJob::currentLoop() {
  MessageLooper* looper = MessageLooper::current();
  MessageLooper::LoopModel* model = looper != nullptr ? looper->loopModel() : nullptr;
  return model != nullptr ? model->loop() : nullptr;
}

bool WorkJob::cancel() {
  // A successful cancel does not free the job: libuv still calls _after, with UV_ECANCELED.
  return uv_cancel(reinterpret_cast<uv_req_t*>(&_request)) == 0;
}

void WorkJob::_work(uv_work_t* req) {
  if (WorkHook hook = g_workHook.load(std::memory_order_acquire)) hook();
  auto* job = static_cast<WorkJob*>(req->data);
  if (job->_workFn) job->_workFn();
}

void WorkJob::_after(uv_work_t* req, int status) {
  // Takes the job back, so it is deleted on return, after done has run.
  std::unique_ptr<WorkJob> job(static_cast<WorkJob*>(req->data));
  if (job->_doneFn) job->_doneFn(status);
}
