// The asynchronous recursive copy: one request per path, directories driving their children
// one at a time. Every request deletes itself after its callback.
#include <fcntl.h>

#include <string>

#include "runtime/file/FileOperationChecks.h"
#include "runtime/file/FileSystem.h"

namespace FileSystem {

namespace {

class _CopyRequest : public Request {
 public:
  _CopyRequest(uv_loop_s* loop, const Path& from, const Path& to, void* userData, ResultCallback cb)
      : _callback(cb), _to(to), _from(from), _loop(loop), _userData(userData) {
    _req.data = this;
  }
  ~_CopyRequest() override { delete _child; }

  void cancel() override {
    if (_busy) {
      uv_cancel(reinterpret_cast<uv_req_t*>(&_req));
    } else if (_child != nullptr) {
      _child->cancel();
    }
  }
  // 0 when started, else libuv's negative error (nothing under way).
  virtual int start() = 0;

 protected:
  // Runs the callback and deletes the request.
  void _finish(ssize_t result) {
    if (_callback != nullptr) _callback(_userData, result, result >= 0);
    delete this;
  }
  // Takes the result of the request's own libuv operation.
  ssize_t _take(uv_fs_t* req) {
    _busy = false;
    ssize_t result = req->result;
    uv_fs_req_cleanup(req);
    return result;
  }

  _CopyRequest* _child = nullptr;
  ResultCallback _callback;
  Path _to;
  Path _from;
  uv_fs_t _req;
  uv_loop_s* _loop;
  void* _userData;
  bool _busy = false;
};

// Creates and starts the request that copies from to to by from's kind; null and *error set
// when there is nothing to copy or the start failed.
_CopyRequest* _makeCopyRequest(uv_loop_s* loop, const Path& from, const Path& to, void* userData, ResultCallback cb,
                               int* error);

class _CopyFileRequest : public _CopyRequest {
 public:
  using _CopyRequest::_CopyRequest;
  ~_CopyFileRequest() override {
    closeFd(_in);
    closeFd(_out);
  }

  int start() override {
    uv_fs_t req;
    _in = uv_fs_open(_loop, &req, _from.c_str(), O_RDONLY, 0, nullptr);
    uv_fs_req_cleanup(&req);
    if (_in < 0) return _in;
    int r = uv_fs_fstat(_loop, &req, _in, nullptr);
    _size = req.statbuf.st_size;
    uv_fs_req_cleanup(&req);
    if (r < 0) return r;
    _out = uv_fs_open(_loop, &req, _to.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_EXCL, 0600, nullptr);
    uv_fs_req_cleanup(&req);
    if (_out < 0) return _out;
    return _sendNext();
  }

 private:
  int _sendNext() {
    int r = uv_fs_sendfile(_loop, &_req, _out, _in, static_cast<int64_t>(_done), _size - _done, onSent);
    _busy = r >= 0;
    return r;
  }

  static void onSent(uv_fs_t* req) {
    auto* self = static_cast<_CopyFileRequest*>(req->data);
    ssize_t n = self->_take(req);
    if (n < 0) return self->_finish(n);
    if (n == 0 && self->_done < self->_size) return self->_finish(UV_EIO);  // the source shrank
    self->_done += static_cast<uint64_t>(n);
    if (self->_done >= self->_size) return self->_finish(static_cast<ssize_t>(self->_done));
    int r = self->_sendNext();
    if (r < 0) self->_finish(r);
  }

  void closeFd(int fd) {
    if (fd < 0) return;
    uv_fs_t req;
    uv_fs_close(_loop, &req, fd, nullptr);
    uv_fs_req_cleanup(&req);
  }

  uint64_t _size = 0;
  uint64_t _done = 0;
  int _in = -1;
  int _out = -1;
};

class _CopyLinkRequest : public _CopyRequest {
 public:
  using _CopyRequest::_CopyRequest;

  int start() override {
    int r = uv_fs_readlink(_loop, &_req, _from.c_str(), onRead);
    _busy = r >= 0;
    return r;
  }

 private:
  static void onRead(uv_fs_t* req) {
    auto* self = static_cast<_CopyLinkRequest*>(req->data);
    self->_busy = false;
    ssize_t result = req->result;
    std::string target = result >= 0 ? static_cast<const char*>(req->ptr) : "";
    uv_fs_req_cleanup(req);
    if (result < 0) return self->_finish(result);
    int r = uv_fs_symlink(self->_loop, &self->_req, target.c_str(), self->_to.c_str(),
                          _symlinkFlags(self->_loop, self->_from), onLinked);
    if (r < 0) return self->_finish(r);
    self->_busy = true;
  }

  static void onLinked(uv_fs_t* req) {
    auto* self = static_cast<_CopyLinkRequest*>(req->data);
    self->_finish(self->_take(req));
  }
};

class _CopyDirRequest : public _CopyRequest {
 public:
  _CopyDirRequest(uv_loop_s* loop, const Path& from, const Path& to, void* userData, ResultCallback cb)
      : _CopyRequest(loop, from, to, userData, cb), _it(loop, from) {}

  int start() override {
    if (!_it.opened()) return UV_EIO;
    if (_it.atEnd()) {
      // Nothing to copy: success once the destination is seen, on a later loop turn.
      int r = uv_fs_stat(_loop, &_req, _to.c_str(), onDestinationSeen);
      _busy = r >= 0;
      return r;
    }
    return _startChild();
  }

 private:
  int _startChild() {
    int error = 0;
    _child = _makeCopyRequest(_loop, _from / _it.name(), _to / _it.name(), this, onChildDone, &error);
    return _child != nullptr ? 0 : error;
  }

  static void onDestinationSeen(uv_fs_t* req) {
    auto* self = static_cast<_CopyDirRequest*>(req->data);
    ssize_t r = self->_take(req);
    self->_finish(r < 0 ? r : 0);
  }

  static void onChildDone(void* userData, ssize_t result, bool ok) {
    auto* self = static_cast<_CopyDirRequest*>(userData);
    self->_child = nullptr;  // the child deletes itself after this callback
    if (!ok) return self->_finish(result);
    self->_it.advance();
    if (self->_it.atEnd()) return self->_finish(0);
    int r = self->_startChild();
    if (r < 0) self->_finish(r);
  }

  DirectoryIterator _it;
};

_CopyRequest* _makeCopyRequest(uv_loop_s* loop, const Path& from, const Path& to, void* userData, ResultCallback cb,
                               int* error) {
  _CopyRequest* request = nullptr;
  switch (FileStat(loop, from, true).kind) {
    case FileStat::KIND_LINK:
      request = new _CopyLinkRequest(loop, from, to, userData, cb);
      break;
    case FileStat::KIND_DIRECTORY:
      if (!mkdir(loop, to)) {
        *error = UV_EIO;
        return nullptr;
      }
      request = new _CopyDirRequest(loop, from, to, userData, cb);
      break;
    case FileStat::KIND_FILE:
      request = new _CopyFileRequest(loop, from, to, userData, cb);
      break;
    default:
      *error = UV_EINVAL;
      return nullptr;
  }
  int r = request->start();
  if (r < 0) {
    delete request;
    *error = r;
    return nullptr;
  }
  return request;
}

}  // namespace

Request* copyAsync(uv_loop_s* loop, const Path& from, const Path& to, void* userData, ResultCallback cb) {
  if (loop == nullptr || !_movePreconditions(loop, from, to)) return nullptr;
  int error = 0;
  return _makeCopyRequest(loop, from, to, userData, cb, &error);
}

}  // namespace FileSystem
