#include <fcntl.h>

#include "runtime/file/FileOperationChecks.h"
#include "runtime/file/FileSystem.h"

namespace FileSystem {

namespace {

int openFd(uv_loop_s* loop, const Path& path, int flags) {
  uv_fs_t req;
  int fd = uv_fs_open(loop, &req, path.c_str(), flags, 0600, nullptr);
  uv_fs_req_cleanup(&req);
  return fd;
}

void closeFd(uv_loop_s* loop, int fd) {
  if (fd < 0) return;
  uv_fs_t req;
  uv_fs_close(loop, &req, fd, nullptr);
  uv_fs_req_cleanup(&req);
}

// The source is opened read-only and copied in as many sendfile calls as it takes; a copy
// that ends before the source's size fails.
bool copyFileContents(uv_loop_s* loop, const Path& from, const Path& to) {
  int in = openFd(loop, from, O_RDONLY);
  if (in < 0) return false;
  uv_fs_t req;
  int r = uv_fs_fstat(loop, &req, in, nullptr);
  uint64_t size = req.statbuf.st_size;
  uv_fs_req_cleanup(&req);
  if (r < 0) {
    closeFd(loop, in);
    return false;
  }
  int out = openFd(loop, to, O_WRONLY | O_CREAT | O_EXCL);
  bool ok = out >= 0;
  uint64_t done = 0;
  while (ok && done < size) {
    ssize_t n = uv_fs_sendfile(loop, &req, out, in, static_cast<int64_t>(done), size - done, nullptr);
    uv_fs_req_cleanup(&req);
    if (n <= 0) {
      ok = false;
    } else {
      done += static_cast<uint64_t>(n);
    }
  }
  closeFd(loop, in);
  closeFd(loop, out);
  return ok;
}

bool copyLink(uv_loop_s* loop, const Path& from, const Path& to) {
  uv_fs_t req;
  int r = uv_fs_readlink(loop, &req, from.c_str(), nullptr);
  if (r < 0) {
    uv_fs_req_cleanup(&req);
    return false;
  }
  std::string target(static_cast<const char*>(req.ptr));
  uv_fs_req_cleanup(&req);
  r = uv_fs_symlink(loop, &req, target.c_str(), to.c_str(), _symlinkFlags(loop, from), nullptr);
  uv_fs_req_cleanup(&req);
  return r >= 0;
}

bool copyTree(uv_loop_s* loop, const Path& from, const Path& to) {
  switch (FileStat(loop, from, true).kind) {
    case FileStat::KIND_LINK:
      return copyLink(loop, from, to);
    case FileStat::KIND_DIRECTORY: {
      if (!mkdir(loop, to)) return false;
      for (DirectoryIterator it(loop, from); !it.atEnd(); it.advance()) {
        if (!copyTree(loop, from / it.name(), to / it.name())) return false;
      }
      return true;
    }
    case FileStat::KIND_FILE:
      return copyFileContents(loop, from, to);
    default:
      return false;
  }
}

}  // namespace

bool copy(uv_loop_s* loop, const Path& from, const Path& to) {
  if (!_movePreconditions(loop, from, to)) return false;
  return copyTree(loop, from, to);
}

}  // namespace FileSystem
