#include "runtime/file/FileOperationChecks.h"
#include "runtime/file/FileSingleRequest.h"
#include "runtime/file/FileSystem.h"

namespace FileSystem {

bool rename(uv_loop_s* loop, const Path& from, const Path& to) {
  if (!_movePreconditions(loop, from, to)) return false;
  uv_fs_t req;
  int r = uv_fs_rename(loop, &req, from.c_str(), to.c_str(), nullptr);
  uv_fs_req_cleanup(&req);
  return r >= 0;
}

Request* renameAsync(uv_loop_s* loop, const Path& from, const Path& to, void* userData, ResultCallback cb) {
  if (loop == nullptr || !_movePreconditions(loop, from, to)) return nullptr;
  auto* request = new _SingleRequest(cb, userData);
  if (uv_fs_rename(loop, request->req(), from.c_str(), to.c_str(), _SingleRequest::onDone) < 0) {
    delete request;
    return nullptr;
  }
  return request;
}

}  // namespace FileSystem
