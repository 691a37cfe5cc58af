#include "runtime/file/FileSingleRequest.h"
#include "runtime/file/FileSystem.h"

namespace FileSystem {

namespace {

int unlinkOrRmdir(uv_loop_s* loop, const Path& path, uint8_t kind) {
  uv_fs_t req;
  int r = kind == FileStat::KIND_DIRECTORY ? uv_fs_rmdir(loop, &req, path.c_str(), nullptr)
                                           : uv_fs_unlink(loop, &req, path.c_str(), nullptr);
  uv_fs_req_cleanup(&req);
  return r;
}

bool removable(uint8_t kind) {
  return kind == FileStat::KIND_FILE || kind == FileStat::KIND_LINK || kind == FileStat::KIND_DIRECTORY;
}

}  // namespace

bool remove(uv_loop_s* loop, const Path& path) {
  if (path.empty()) return false;
  uint8_t kind = FileStat(loop, path, true).kind;
  if (!removable(kind)) return false;
  return unlinkOrRmdir(loop, path, kind) >= 0;
}

Request* removeAsync(uv_loop_s* loop, const Path& path, void* userData, ResultCallback cb) {
  if (loop == nullptr || path.empty()) return nullptr;
  uint8_t kind = FileStat(loop, path, true).kind;
  if (!removable(kind)) return nullptr;
  auto* request = new _SingleRequest(cb, userData);
  int r = kind == FileStat::KIND_DIRECTORY ? uv_fs_rmdir(loop, request->req(), path.c_str(), _SingleRequest::onDone)
                                           : uv_fs_unlink(loop, request->req(), path.c_str(), _SingleRequest::onDone);
  if (r < 0) {
    delete request;
    return nullptr;
  }
  return request;
}

bool removeAll(uv_loop_s* loop, const Path& path) {
  if (path.empty()) return false;
  uint8_t kind = FileStat(loop, path, true).kind;
  if (kind == FileStat::KIND_FILE || kind == FileStat::KIND_LINK) return unlinkOrRmdir(loop, path, kind) >= 0;
  if (kind != FileStat::KIND_DIRECTORY) return false;
  {
    DirectoryIterator it(loop, path);
    for (; !it.atEnd(); it.advance()) {
      if (!removeAll(loop, path / it.name())) return false;
    }
  }
  return unlinkOrRmdir(loop, path, kind) >= 0;
}

}  // namespace FileSystem
