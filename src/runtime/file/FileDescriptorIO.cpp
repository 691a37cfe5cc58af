#include "runtime/file/FileDescriptorIO.h"

#include <sys/sendfile.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>
#include <vector>

namespace FileSystem {

namespace {

// One call moves at most this much, so that a cancel is seen between two calls.
constexpr uint64_t kChunk = 4u << 20;

uint64_t chunkOf(uint64_t left) {
  return left < kChunk ? left : kChunk;
}

// read/write in place of sendfile, where the file system has none.
uint64_t copyByReads(int out, int in, uint64_t from, uint64_t size, int* error) {
  std::vector<char> buf(static_cast<size_t>(chunkOf(size > 0 ? size : 1)));
  uint64_t done = 0;
  while (done < size) {
    ssize_t n = pread(in, buf.data(), static_cast<size_t>(chunkOf(size - done)), static_cast<off_t>(from + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? -errno : -EIO;
      return done;
    }
    uint64_t written = fd_write_all(out, buf.data(), static_cast<uint64_t>(n), -1, error);
    done += written;
    if (*error != 0) return done;
  }
  return done;
}

class _TransferRequest final : public Request {
 public:
  _TransferRequest(void* userData, TransferCallback cb) : _callback(cb), _userData(userData) { _work.data = this; }

  void cancel() override {
    _cancelled.store(true, std::memory_order_relaxed);
    uv_cancel(reinterpret_cast<uv_req_t*>(&_work));
  }

  int start(uv_loop_s* loop) { return uv_queue_work(loop, &_work, onWork, onDone); }

  // The loop's one step: bytes moved by one call of at most kChunk, or 0 with *error set.
  std::function<uint64_t(uint64_t done, uint64_t chunk, int* error)> step;
  uint64_t size = 0;

 private:
  static void onWork(uv_work_t* work) {
    auto* self = static_cast<_TransferRequest*>(work->data);
    while (self->_done < self->size && self->_status == 0) {
      if (self->_cancelled.load(std::memory_order_relaxed)) {
        self->_status = UV_ECANCELED;
        break;
      }
      int error = 0;
      self->_done += self->step(self->_done, chunkOf(self->size - self->_done), &error);
      self->_status = error;
    }
  }

  static void onDone(uv_work_t* work, int status) {
    auto* self = static_cast<_TransferRequest*>(work->data);
    int result = status == UV_ECANCELED ? UV_ECANCELED : self->_status;
    if (self->_callback != nullptr) self->_callback(self->_userData, self->_done, result);
    delete self;
  }

  uv_work_t _work;
  TransferCallback _callback;
  void* _userData;
  std::atomic<bool> _cancelled{false};
  uint64_t _done = 0;  // pool thread while working, then the loop's
  int _status = 0;
};

Request* startTransfer(uv_loop_s* loop, _TransferRequest* request) {
  if (loop == nullptr || request->start(loop) != 0) {
    delete request;
    return nullptr;
  }
  return request;
}

class _WorkRequest final : public Request {
 public:
  _WorkRequest(std::function<int64_t()> work, void* userData, void (*cb)(void*, int64_t))
      : _run(std::move(work)), _callback(cb), _userData(userData) {
    _work.data = this;
  }
  void cancel() override { uv_cancel(reinterpret_cast<uv_req_t*>(&_work)); }
  int start(uv_loop_s* loop) { return uv_queue_work(loop, &_work, onWork, onDone); }

 private:
  static void onWork(uv_work_t* work) {
    auto* self = static_cast<_WorkRequest*>(work->data);
    self->_result = self->_run();
  }
  static void onDone(uv_work_t* work, int status) {
    auto* self = static_cast<_WorkRequest*>(work->data);
    if (self->_callback != nullptr)
      self->_callback(self->_userData, status == UV_ECANCELED ? static_cast<int64_t>(UV_ECANCELED) : self->_result);
    delete self;
  }

  uv_work_t _work;
  std::function<int64_t()> _run;
  void (*_callback)(void*, int64_t);
  void* _userData;
  int64_t _result = 0;
};

}  // namespace

uint64_t fd_write_all(int fd, const void* data, uint64_t size, int64_t offset, int* error) {
  *error = 0;
  const char* p = static_cast<const char*>(data);
  uint64_t done = 0;
  while (done < size) {
    size_t n = static_cast<size_t>(chunkOf(size - done));
    ssize_t r = offset >= 0 ? pwrite(fd, p + done, n, static_cast<off_t>(offset + static_cast<int64_t>(done)))
                            : write(fd, p + done, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      *error = r < 0 ? -errno : -EIO;
      break;
    }
    done += static_cast<uint64_t>(r);
  }
  return done;
}

uint64_t fd_copy_all(int out, int in, uint64_t size, int* error) {
  *error = 0;
  uint64_t done = 0;
  while (done < size) {
    off_t from = static_cast<off_t>(done);
    ssize_t n = sendfile(out, in, &from, static_cast<size_t>(chunkOf(size - done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EINVAL || errno == ENOSYS) && done == 0) return copyByReads(out, in, 0, size, error);
    if (n <= 0) {
      *error = n < 0 ? -errno : -EIO;  // 0: the source ended before its size
      break;
    }
    done += static_cast<uint64_t>(n);
  }
  return done;
}

Request* fdWriteAsync(uv_loop_s* loop, int fd, const void* data, uint64_t size, int64_t offset, void* userData,
                      TransferCallback cb) {
  auto* request = new _TransferRequest(userData, cb);
  request->size = size;
  const char* p = static_cast<const char*>(data);
  request->step = [fd, p, offset](uint64_t done, uint64_t chunk, int* error) {
    int64_t at = offset >= 0 ? offset + static_cast<int64_t>(done) : -1;
    return fd_write_all(fd, p + done, chunk, at, error);
  };
  return startTransfer(loop, request);
}

Request* fdCopyAsync(uv_loop_s* loop, int out, int in, uint64_t size, void* userData, TransferCallback cb) {
  auto* request = new _TransferRequest(userData, cb);
  request->size = size;
  request->step = [out, in](uint64_t done, uint64_t chunk, int* error) -> uint64_t {
    *error = 0;
    for (;;) {
      off_t from = static_cast<off_t>(done);
      ssize_t n = sendfile(out, in, &from, static_cast<size_t>(chunk));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EINVAL || errno == ENOSYS)) return copyByReads(out, in, done, chunk, error);
      if (n <= 0) *error = n < 0 ? -errno : -EIO;
      return n > 0 ? static_cast<uint64_t>(n) : 0;
    }
  };
  return startTransfer(loop, request);
}

Request* workAsync(uv_loop_s* loop, std::function<int64_t()> work, void* userData,
                   void (*cb)(void* userData, int64_t result)) {
  if (loop == nullptr) return nullptr;
  auto* request = new _WorkRequest(std::move(work), userData, cb);
  if (request->start(loop) != 0) {
    delete request;
    return nullptr;
  }
  return request;
}

}  // namespace FileSystem
