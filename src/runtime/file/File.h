// An open file of the file layer (synchronous libuv calls; usable on any thread).
//   FileSystem::File f(loop, Path("/data/a.bin"));   // flags chosen from the owner's mode bits
//   std::vector<uint8_t> buf(16);
//   ssize_t n = f.read(buf.data(), 16, 0);            // byte count or libuv's negative error
// The File owns its descriptor and closes it on destruction. Failures log under "rt_file".
#ifndef VANTRI_RUNTIME_FILE_FILE_H
#define VANTRI_RUNTIME_FILE_FILE_H

#include <fcntl.h>
#include <sys/types.h>
#include <uv.h>

#include <cstdint>

#include "runtime/path/Path.h"

namespace FileSystem {

// Flags 0 ask open to choose; this asks for read-only (O_RDONLY alone is 0).
constexpr int kOpenReadOnly = O_RDONLY | O_CLOEXEC;

class File {
 public:
  File() = default;
  // Opens with flags chosen from the file (see open with flags 0).
  File(uv_loop_s* loop, const Path& path);
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // flags 0: an existing regular file opens read-write, read-only or write-only by its owner
  // bits (neither: refused); a missing one is created read-write with mode 0600. Other flags
  // are used as given (mode 0600 for a created file).
  bool open(uv_loop_s* loop, const Path& path, int flags = 0);
  ssize_t read(void* buf, int size, int64_t offset);
  ssize_t write(const void* buf, int size, int64_t offset);
  // True when closed or already closed; a failed close keeps the descriptor.
  bool close();

  bool isOpen() const { return _fd >= 0; }
  int64_t descriptor() const { return _fd; }
  const Path& path() const { return _path; }
  uv_loop_s* loop() const { return _loop; }

 private:
  Path _path;
  uv_loop_s* _loop = nullptr;
  int64_t _fd = -1;
};

}  // namespace FileSystem

#endif  // VANTRI_RUNTIME_FILE_FILE_H
