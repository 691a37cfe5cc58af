// One piece of work on the libuv work pool of a loop, its completion back on that loop:
//   WorkJob* job = WorkJob::queue(loop, [state] { encode(*state); },     // a pool thread
//                                 [state](int status) { report(*state, status); });  // the loop
//   if (job == nullptr) ...              // refused: neither function runs, both are dropped
//   job->cancel();                       // before a pool thread took it: done gets UV_ECANCELED
// `done` always runs once for a queued job (status 0, UV_ECANCELED, or another negative
// libuv status), then the job deletes itself with its functions and what they hold. Whatever
// the work reads must be held by the functions (or outlive the job). Loop thread only, but for
// the work function.
#ifndef VANTRI_RUNTIME_WORK_WORK_JOB_H
#define VANTRI_RUNTIME_WORK_WORK_JOB_H

#include <uv.h>

#include <functional>

class WorkJob {
 public:
  using Work = std::function<void()>;
  using Done = std::function<void(int status)>;
  // Test seams: when set, queue() refuses every job as libuv would (null: libuv decides), and
  // each job's work first calls the work hook on its pool thread.
  using RefuseHook = bool (*)();
  using WorkHook = void (*)();

  // Null when the loop is null or libuv refused the work.
  static WorkJob* queue(uv_loop_t* loop, Work work, Done done);
  // The loop of the calling thread's looper, or null.
  static uv_loop_t* currentLoop();
  // False once a pool thread has taken the work (it then completes normally).
  bool cancel();

  static void setRefuseHook(RefuseHook hook);
  static void setWorkHook(WorkHook hook);

  WorkJob(const WorkJob&) = delete;
  WorkJob& operator=(const WorkJob&) = delete;
  ~WorkJob() = default;  // only the job itself, after done

 private:
  WorkJob(Work work, Done done);
  static void _work(uv_work_t* req);
  static void _after(uv_work_t* req, int status);

  uv_work_t _request{};
  Work _workFn;
  Done _doneFn;
};

#endif  // VANTRI_RUNTIME_WORK_WORK_JOB_H
