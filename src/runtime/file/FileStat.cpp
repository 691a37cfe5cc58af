/*
 * Fills a stat record from libuv in two ways that share _fill. The FileStat constructor passes no
 * callback, so libuv works synchronously and the request can live on the stack. The asynchronous
 * starters allocate the record with its request inside, and _onDone fills it, runs the callback
 * and deletes it. The caller's pointer is thus dead once the callback returns.
 */
#include "runtime/file/FileStat.h"

FileStat::FileStat(uv_loop_s* loop, const Path& path, bool lstat) {
  if (path.empty()) return;
  uv_fs_t req;
  int r = lstat ? uv_fs_lstat(loop, &req, path.c_str(), nullptr) : uv_fs_stat(loop, &req, path.c_str(), nullptr);
  if (r >= 0) _fill(req.statbuf);
  uv_fs_req_cleanup(&req);
}

void FileStat::_fill(const uv_stat_t& st) {
  size = st.st_size;
  mtime = static_cast<int64_t>(st.st_mtim.tv_sec);
  mode = st.st_mode;
  uid = st.st_uid;
  gid = st.st_gid;
  // The top four mode bits hold the file type: 0x81A4 (a regular file, 0644) masks to 0x8000, so
  // KIND_FILE.
  switch (st.st_mode & 0xF000) {
    case 0xA000: kind = KIND_LINK; break;
    case 0x8000: kind = KIND_FILE; break;
    case 0x4000: kind = KIND_DIRECTORY; break;
    default: kind = KIND_OTHER; break;
  }
}

void FileStatAsync::cancel() { uv_cancel(reinterpret_cast<uv_req_t*>(&_req)); }

void FileStatAsync::_onDone(uv_fs_t* req) {
  auto* self = static_cast<FileStatAsync*>(req->data);
  ssize_t result = req->result;
  if (result >= 0) self->_fill(req->statbuf);
  uv_fs_req_cleanup(req);
  if (self->_callback != nullptr) self->_callback(self->_userData, result, self);
  delete self;
}

FileStatAsync* _file_stat_async_start(uv_loop_s* loop, const Path& path, bool lstat, void* userData,
                                      FileStatAsync::Callback cb) {
  if (loop == nullptr || path.empty()) return nullptr;
  auto* st = new FileStatAsync(cb, userData);
  // _onDone is static and finds its record through data, so this is set before libuv gets the
  // request.
  st->_req.data = st;
  int r = lstat ? uv_fs_lstat(loop, &st->_req, path.c_str(), FileStatAsync::_onDone)
                : uv_fs_stat(loop, &st->_req, path.c_str(), FileStatAsync::_onDone);
  if (r < 0) {
    delete st;
    return nullptr;
  }
  return st;
}

namespace FileSystem {

FileStatAsync* statAsync(uv_loop_s* loop, const Path& path, void* userData, FileStatAsync::Callback cb) {
  return _file_stat_async_start(loop, path, false, userData, cb);
}

FileStatAsync* lstatAsync(uv_loop_s* loop, const Path& path, void* userData, FileStatAsync::Callback cb) {
  return _file_stat_async_start(loop, path, true, userData, cb);
}

}  // namespace FileSystem
