/*
 * Wraps one file descriptor in libuv's file calls, which run synchronously because their callback
 * is null. A successful open stores descriptor, loop and path together; reading, writing and
 * closing then use them. The loop is not owned and must outlive the File, since the destructor may
 * still close through it.
 */
#include "runtime/file/File.h"

#include <fcntl.h>

#include "runtime/file/FileStat.h"
#include "scripting/utils/rt_log.h"

namespace FileSystem {

static const char* kTag = "rt_file";

// The result of open is dropped here; callers ask isOpen.
File::File(uv_loop_s* loop, const Path& path) { open(loop, path, 0); }

File::~File() { close(); }

bool File::open(uv_loop_s* loop, const Path& path, int flags) {
  if (isOpen()) {
    rt_log(RT_LOG_ERROR, kTag, "File already open.! %s.", _path.c_str());
    return false;
  }
  if (loop == nullptr || path.empty()) {
    rt_log(RT_LOG_ERROR, kTag, "Please check the parameters!");
    return false;
  }
  FileStat st(loop, path);
  // A missing path passes too, so that open can create the file.
  if (st.kind != FileStat::KIND_NONE && st.kind != FileStat::KIND_FILE && st.kind != FileStat::KIND_LINK) {
    rt_log(RT_LOG_ERROR, kTag, "It's not file or link! %s.", path.c_str());
    return false;
  }
  if (flags == 0) {
    if (st.kind == FileStat::KIND_NONE) {
      flags = O_RDWR | O_CREAT;
    } else {
      // Only the owner's bits are looked at: mode 0644 gives O_RDWR, 0444 gives O_RDONLY. The
      // kernel still decides whether this process may open the file so.
      bool r = (st.mode & 0400) != 0;
      bool w = (st.mode & 0200) != 0;
      if (r && w) {
        flags = O_RDWR;
      } else if (r) {
        flags = O_RDONLY;
      } else if (w) {
        flags = O_WRONLY;
      } else {
        rt_log(RT_LOG_ERROR, kTag, "it's not permission! %s.", path.c_str());
        return false;
      }
    }
  }
  uv_fs_t req;
  int fd = uv_fs_open(loop, &req, path.c_str(), flags, 0600, nullptr);
  uv_fs_req_cleanup(&req);
  if (fd < 0) {
    rt_log(RT_LOG_ERROR, kTag, "Open failed, %s!, errCode: %d, errName: %s", path.c_str(), fd, uv_strerror(fd));
    _fd = -1;
    return false;
  }
  _fd = fd;
  _loop = loop;
  _path = path;
  return true;
}

ssize_t File::read(void* buf, int size, int64_t offset) {
  // Stands when the file is not open and size is valid; a negative size gives UV_EINVAL either
  // way. One read is made, so fewer bytes than size may come back, and 0 at the end of the file.
  ssize_t r = UV_EBADF;
  if (isOpen() && size >= 0) {
    uv_buf_t b = uv_buf_init(static_cast<char*>(buf), static_cast<unsigned>(size));
    uv_fs_t req;
    r = uv_fs_read(_loop, &req, static_cast<uv_file>(_fd), &b, 1, offset, nullptr);
    uv_fs_req_cleanup(&req);
  } else if (size < 0) {
    r = UV_EINVAL;
  }
  if (r < 0) rt_log(RT_LOG_ERROR, kTag, "Read failed! %s", _path.c_str());
  return r;
}

ssize_t File::write(const void* buf, int size, int64_t offset) {
  ssize_t r = UV_EBADF;
  if (isOpen() && size >= 0) {
    // uv_buf_t has no const form; writing only reads from the buffer. The count returned may be
    // less than size, and the rest is left to the caller.
    uv_buf_t b = uv_buf_init(const_cast<char*>(static_cast<const char*>(buf)), static_cast<unsigned>(size));
    uv_fs_t req;
    r = uv_fs_write(_loop, &req, static_cast<uv_file>(_fd), &b, 1, offset, nullptr);
    uv_fs_req_cleanup(&req);
  } else if (size < 0) {
    r = UV_EINVAL;
  }
  if (r < 0) rt_log(RT_LOG_ERROR, kTag, "Write failed! %s.", _path.c_str());
  return r;
}

bool File::close() {
  if (!isOpen()) return true;
  uv_fs_t req;
  int r = uv_fs_close(_loop, &req, static_cast<uv_file>(_fd), nullptr);
  uv_fs_req_cleanup(&req);
  if (r < 0) {
    rt_log(RT_LOG_ERROR, kTag, "file close failed! %s.", _path.c_str());
    return false;
  }
  // Path and loop stay set, so path() still names the file last opened, and open may be called
  // again.
  _fd = -1;
  return true;
}

}  // namespace FileSystem
