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
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace vantri_test {

inline void removeTree(const std::string& path) {
  std::string cmd = "rm -rf '" + path + "'";
  if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << path;
}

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

// A fresh temporary directory (its real path) and a loop; both gone after the test.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vantri-rt-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    char real[PATH_MAX];
    ASSERT_NE(realpath(tmpl, real), nullptr);
    dir = real;
    ASSERT_EQ(uv_loop_init(&loop), 0);
  }
  void TearDown() override {
    uv_run(&loop, UV_RUN_DEFAULT);
    EXPECT_EQ(uv_loop_close(&loop), 0);
    removeTree(dir);
  }
  std::string at(const std::string& name) const { return dir + "/" + name; }

  std::string dir;
  uv_loop_t loop;
};

// Occupies every thread of libuv's work pool until released, so that requests queued meanwhile
// are still waiting (and can be cancelled).
class PoolBlocker {
 public:
  explicit PoolBlocker(uv_loop_t* loop) {
    const char* env = std::getenv("UV_THREADPOOL_SIZE");
    int n = env != nullptr ? std::atoi(env) : 4;
    if (n < 1) n = 1;
    if (n > 1024) n = 1024;
    _reqs.resize(static_cast<size_t>(n));
    for (auto& r : _reqs) {
      r.data = this;
      uv_queue_work(loop, &r, work, [](uv_work_t*, int) {});
    }
    std::unique_lock<std::mutex> lock(_mutex);
    _cv.wait(lock, [&] { return _started == _reqs.size(); });
  }
  ~PoolBlocker() { release(); }
  void release() {
    std::lock_guard<std::mutex> lock(_mutex);
    _released = true;
    _cv.notify_all();
  }

 private:
  static void work(uv_work_t* req) {
    auto* self = static_cast<PoolBlocker*>(req->data);
    std::unique_lock<std::mutex> lock(self->_mutex);
    ++self->_started;
    self->_cv.notify_all();
    self->_cv.wait(lock, [&] { return self->_released; });
  }

  std::vector<uv_work_t> _reqs;
  std::mutex _mutex;
  std::condition_variable _cv;
  size_t _started = 0;
  bool _released = false;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_RUNTIME_RUNTIME_FIXTURES_H
