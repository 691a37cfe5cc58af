#include "runtime/file/FileOperationChecks.h"
#include "runtime/file/FileSystem.h"

namespace FileSystem {

namespace {

class _RenameRequest : public Request {
 public:
  _RenameRequest(ResultCallback cb, void* userData) : _callback(cb), _userData(userData) { _req.data = this; }
  void cancel() override { uv_cancel(reinterpret_cast<uv_req_t*>(&_req)); }

  static void onDone(uv_fs_t* req) {
    auto* self = static_cast<_RenameRequest*>(req->data);
    ssize_t result = req->result;
    uv_fs_req_cleanup(req);
    if (self->_callback != nullptr) self->_callback(self->_userData, result, result >= 0);
    delete self;
  }

  uv_fs_t* req() { return &_req; }

 private:
  ResultCallback _callback;
  void* _userData;
  uv_fs_t _req;
};

}  // namespace

bool rename(uv_loop_s* loop, const Path& from, const Path& to) {
  if (!_movePreconditions(loop, from, to)) return false;
  uv_fs_t req;
  int r = uv_fs_rename(loop, &req, from.c_str(), to.c_str(), nullptr);
  uv_fs_req_cleanup(&req);
  return r >= 0;
}

Request* renameAsync(uv_loop_s* loop, const Path& from, const Path& to, void* userData, ResultCallback cb) {
  if (loop == nullptr || !_movePreconditions(loop, from, to)) return nullptr;
  auto* request = new _RenameRequest(cb, userData);
  if (uv_fs_rename(loop, request->req(), from.c_str(), to.c_str(), _RenameRequest::onDone) < 0) {
    delete request;
    return nullptr;
  }
  return request;
}

}  // namespace FileSystem
