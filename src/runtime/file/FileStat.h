// The stat record of the file layer, synchronous and asynchronous.
//   FileStat st(loop, Path("/data/a.txt"));           // follows links; kind 0 when missing
//   if (st.kind == FileStat::KIND_FILE) use(st.size);
//   FileSystem::statAsync(loop, path, self, [](void* self, ssize_t r, FileStatAsync* st) {...});
// A FileStatAsync belongs to libuv from statAsync until its callback has returned; then it
// deletes itself. The callback runs on the loop's thread.
#ifndef VANTRI_RUNTIME_FILE_FILE_STAT_H
#define VANTRI_RUNTIME_FILE_FILE_STAT_H

#include <uv.h>

#include <cstdint>

#include "runtime/path/Path.h"

class FileStat {
 public:
  enum Kind : uint8_t { KIND_NONE = 0, KIND_FILE = 1, KIND_DIRECTORY = 2, KIND_LINK = 3, KIND_OTHER = 4 };

  FileStat() = default;
  // uv_fs_stat, or uv_fs_lstat when lstat is true; all fields 0 on failure or an empty path.
  FileStat(uv_loop_s* loop, const Path& path, bool lstat = false);
  virtual ~FileStat() = default;

  uint64_t size = 0;
  int64_t mtime = 0;
  uint8_t kind = KIND_NONE;
  uint64_t mode = 0;
  uint64_t uid = 0;
  uint64_t gid = 0;

 protected:
  void _fill(const uv_stat_t& st);
};

class FileStatAsync : public FileStat {
 public:
  using Callback = void (*)(void* userData, ssize_t result, FileStatAsync* stat);

  FileStatAsync(const FileStatAsync&) = delete;
  FileStatAsync& operator=(const FileStatAsync&) = delete;

  // libuv cancel of the request; the callback then gets UV_ECANCELED.
  void cancel();

 private:
  friend FileStatAsync* _file_stat_async_start(uv_loop_s*, const Path&, bool, void*, Callback);
  FileStatAsync(Callback cb, void* userData) : _callback(cb), _userData(userData) {}
  static void _onDone(uv_fs_t* req);

  Callback _callback;
  void* _userData;
  uv_fs_t _req;
};

namespace FileSystem {

// Null when libuv does not start the operation (the callback then never runs).
FileStatAsync* statAsync(uv_loop_s* loop, const Path& path, void* userData, FileStatAsync::Callback cb);
FileStatAsync* lstatAsync(uv_loop_s* loop, const Path& path, void* userData, FileStatAsync::Callback cb);

}  // namespace FileSystem

#endif  // VANTRI_RUNTIME_FILE_FILE_STAT_H
