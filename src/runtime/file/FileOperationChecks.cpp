#include "runtime/file/FileOperationChecks.h"

#include "runtime/file/FileStat.h"

namespace FileSystem {

bool _movePreconditions(uv_loop_s* loop, const Path& from, const Path& to) {
  if (from.empty() || to.empty()) return false;
  if (FileStat(loop, from, true).kind == FileStat::KIND_NONE) return false;
  if (FileStat(loop, to).kind != FileStat::KIND_NONE) return false;
  Path parent = to.parentPath();
  if (parent.empty()) parent = Path(".");
  return FileStat(loop, parent).kind == FileStat::KIND_DIRECTORY;
}

int _symlinkFlags(uv_loop_s* loop, const Path& link) {
  return FileStat(loop, link).kind == FileStat::KIND_DIRECTORY ? UV_FS_SYMLINK_DIR : UV_FS_SYMLINK_JUNCTION;
}

}  // namespace FileSystem
