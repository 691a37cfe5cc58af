#include "runtime/file/FileSystem.h"

namespace FileSystem {

bool mkdir(uv_loop_s* loop, const Path& path) {
  if (path.empty()) return false;
  uv_fs_t req;
  int r = uv_fs_mkdir(loop, &req, path.c_str(), 0777, nullptr);
  uv_fs_req_cleanup(&req);
  return r >= 0;
}

bool mkdirs(uv_loop_s* loop, const Path& path) {
  if (path.empty()) return false;
  if (FileStat(loop, path).kind != FileStat::KIND_NONE) return true;
  bool hasAbove = path.hasRootName() || path.componentCount() >= 4 || path.isAbsolute();
  if (hasAbove) {
    Path parent = path.parentPath();
    if (parent != path && !mkdirs(loop, parent)) return false;
  }
  if (path.componentCount() < 3 || path.last().empty()) return true;
  return mkdir(loop, path);
}

bool symlink(uv_loop_s* loop, const Path& target, const Path& link) {
  if (target.empty() || link.empty()) return false;
  int flags = FileStat(loop, target).kind == FileStat::KIND_DIRECTORY ? UV_FS_SYMLINK_DIR : UV_FS_SYMLINK_JUNCTION;
  uv_fs_t req;
  int r = uv_fs_symlink(loop, &req, target.c_str(), link.c_str(), flags, nullptr);
  uv_fs_req_cleanup(&req);
  return r >= 0;
}

void cancel(Request* request) {
  if (request != nullptr) request->cancel();
}

}  // namespace FileSystem
