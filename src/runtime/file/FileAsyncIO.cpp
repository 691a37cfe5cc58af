#include "runtime/file/FileAsyncIO.h"

#include <fcntl.h>

#include "runtime/file/File.h"
#include "runtime/file/FileStat.h"

namespace FileSystem {

class FileAsync {
 public:
  FileAsync(IOCallback cb, void* userData) : callback(cb), userData(userData) { req.data = this; }
  FileAsync(const FileAsync&) = delete;
  FileAsync& operator=(const FileAsync&) = delete;

  static void onDone(uv_fs_t* req) {
    auto* self = static_cast<FileAsync*>(req->data);
    ssize_t result = req->result;
    uv_fs_req_cleanup(req);
    if (self->callback != nullptr) self->callback(self->userData, result, result);
    self->file.close();
    delete self;
  }

  File file;
  IOCallback callback;
  void* userData;
  uv_fs_t req;
};

namespace {

FileAsync* startIO(uv_loop_s* loop, const Path& path, void* buf, int size, int64_t offset, int flags, bool write,
                   void* userData, IOCallback cb) {
  if (size < 0) return nullptr;
  auto* record = new FileAsync(cb, userData);
  if (!record->file.open(loop, path, flags)) {
    delete record;
    return nullptr;
  }
  uv_buf_t b = uv_buf_init(static_cast<char*>(buf), static_cast<unsigned>(size));
  uv_file fd = static_cast<uv_file>(record->file.descriptor());
  int r = write ? uv_fs_write(loop, &record->req, fd, &b, 1, offset, FileAsync::onDone)
                : uv_fs_read(loop, &record->req, fd, &b, 1, offset, FileAsync::onDone);
  if (r < 0) {
    delete record;
    return nullptr;
  }
  return record;
}

}  // namespace

FileAsync* readFileAsync(uv_loop_s* loop, const Path& path, void* buf, int size, int64_t offset, void* userData,
                         IOCallback cb) {
  // A read opens read-only and never creates the file it was asked for.
  if (loop == nullptr || FileStat(loop, path).kind == FileStat::KIND_NONE) return nullptr;
  return startIO(loop, path, buf, size, offset, kOpenReadOnly, false, userData, cb);
}

FileAsync* writeFileAsync(uv_loop_s* loop, const Path& path, const void* buf, int size, int64_t offset,
                          int openFlags, void* userData, IOCallback cb) {
  return startIO(loop, path, const_cast<void*>(buf), size, offset, openFlags, true, userData, cb);
}

void cancelFileAsync(FileAsync* record) {
  if (record != nullptr) uv_cancel(reinterpret_cast<uv_req_t*>(&record->req));
}

}  // namespace FileSystem
