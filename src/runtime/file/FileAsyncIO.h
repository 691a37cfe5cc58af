// One asynchronous read or write of a whole call, with the file opened and closed around it.
//   FileSystem::readFileAsync(loop, path, buf, size, 0, self, [](void* self, ssize_t n, ssize_t) {});
// The record owns its open file; it closes the file and deletes itself after the callback.
// buf must stay alive and untouched until the callback has run.
#ifndef VANTRI_RUNTIME_FILE_FILE_ASYNC_IO_H
#define VANTRI_RUNTIME_FILE_FILE_ASYNC_IO_H

#include <sys/types.h>
#include <uv.h>

#include <cstdint>

#include "runtime/path/Path.h"

namespace FileSystem {

// The same value twice: bytes transferred or libuv's negative error.
using IOCallback = void (*)(void* userData, ssize_t result, ssize_t result2);

class FileAsync;

// Opens read-only. Null when the file does not exist, cannot be opened or the read cannot start.
FileAsync* readFileAsync(uv_loop_s* loop, const Path& path, void* buf, int size, int64_t offset, void* userData,
                         IOCallback cb);
// openFlags 0 chooses them as FileSystem::File does (creating a missing file).
FileAsync* writeFileAsync(uv_loop_s* loop, const Path& path, const void* buf, int size, int64_t offset,
                          int openFlags, void* userData, IOCallback cb);
void cancelFileAsync(FileAsync* record);

}  // namespace FileSystem

#endif  // VANTRI_RUNTIME_FILE_FILE_ASYNC_IO_H
