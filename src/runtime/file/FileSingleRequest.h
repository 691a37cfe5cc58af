// One libuv fs operation as a file-layer request (internal to src/runtime/file): remove and
// rename start a single uv_fs_* call with req() and onDone, and hand back the request.
//   auto* request = new _SingleRequest(cb, userData);
//   if (uv_fs_rename(loop, request->req(), from, to, _SingleRequest::onDone) < 0) { delete request; ... }
// Once started it owns itself: onDone passes libuv's result to the callback, then deletes it.
#ifndef VANTRI_RUNTIME_FILE_FILE_SINGLE_REQUEST_H
#define VANTRI_RUNTIME_FILE_FILE_SINGLE_REQUEST_H

#include <uv.h>

#include "runtime/file/FileRequest.h"

namespace FileSystem {

class _SingleRequest final : public Request {
 public:
  _SingleRequest(ResultCallback cb, void* userData) : _callback(cb), _userData(userData) { _req.data = this; }
  void cancel() override { uv_cancel(reinterpret_cast<uv_req_t*>(&_req)); }

  static void onDone(uv_fs_t* req) {
    auto* self = static_cast<_SingleRequest*>(req->data);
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

}  // namespace FileSystem

#endif  // VANTRI_RUNTIME_FILE_FILE_SINGLE_REQUEST_H
