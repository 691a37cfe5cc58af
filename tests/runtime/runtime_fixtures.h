// Small fixtures of the runtime tests: a temporary directory removed afterwards, file helpers,
// a libuv loop, and a way to keep libuv's work pool busy so that a request can be cancelled
// before it runs.
#ifndef VANTRI_TESTS_RUNTIME_RUNTIME_FIXTURES_H
#define VANTRI_TESTS_RUNTIME_RUNTIME_FIXTURES_H

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <uv.h>

#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "support/common/temp_dir.h"

namespace vantri_test {

inline void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

inline bool isLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A fresh temporary directory (dir, its real path) and a loop; both gone after the test.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(uv_loop_init(&loop), 0); }
  void TearDown() override {
    uv_run(&loop, UV_RUN_DEFAULT);
    EXPECT_EQ(uv_loop_close(&loop), 0);
    EXPECT_TRUE(temp.remove()) << dir;
  }
  std::string at(const std::string& name) const { return temp.file(name); }

  TempDir temp{"rt"};
  const std::string dir = temp.path();
  uv_loop_t loop;
};

// Occupies every thread of libuv's work pool until released, so that requests queued meanwhile
// are still waiting (and can be cancelled). The jobs free themselves when the loop runs their
// completions, so the loop must be run after the release.
class PoolBlocker {
 public:
  explicit PoolBlocker(uv_loop_t* loop) : _state(std::make_shared<State>()) {
    const char* env = std::getenv("UV_THREADPOOL_SIZE");
    int n = env != nullptr ? std::atoi(env) : 4;
    if (n < 1) n = 1;
    if (n > 1024) n = 1024;
    for (int i = 0; i < n; ++i) {
      auto* job = new Job{uv_work_t{}, _state};
      job->req.data = job;
      uv_queue_work(loop, &job->req, work, [](uv_work_t* req, int) { delete static_cast<Job*>(req->data); });
    }
    std::unique_lock<std::mutex> lock(_state->mutex);
    _state->cv.wait(lock, [&] { return _state->started == n; });
  }
  ~PoolBlocker() { release(); }
  PoolBlocker(const PoolBlocker&) = delete;
  PoolBlocker& operator=(const PoolBlocker&) = delete;
  void release() {
    std::lock_guard<std::mutex> lock(_state->mutex);
    _state->released = true;
    _state->cv.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable cv;
    int started = 0;
    bool released = false;
  };
  struct Job {
    uv_work_t req;
    std::shared_ptr<State> state;
  };

  static void work(uv_work_t* req) {
    std::shared_ptr<State> state = static_cast<Job*>(req->data)->state;
    std::unique_lock<std::mutex> lock(state->mutex);
    ++state->started;
    state->cv.notify_all();
    state->cv.wait(lock, [&] { return state->released; });
  }

  std::shared_ptr<State> _state;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_RUNTIME_RUNTIME_FIXTURES_H
