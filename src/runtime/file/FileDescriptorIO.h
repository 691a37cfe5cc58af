// Whole writes and copies on open descriptors, synchronous and on libuv's work pool:
//   int error = 0;
//   uint64_t n = FileSystem::fd_write_all(fd, data, size, -1, &error);     // blocking
//   FileSystem::Request* r = FileSystem::fdWriteAsync(loop, fd, data, size, -1, self, onDone);
// The asynchronous forms run the same loops on a pool thread and report on the loop's thread;
// the descriptors and the bytes must stay open and untouched until the callback has run. The
// request deletes itself after its callback. cancel stops it before it starts, or between two
// calls of its loop (UV_ECANCELED).
#ifndef VANTRI_RUNTIME_FILE_FILE_DESCRIPTOR_IO_H
#define VANTRI_RUNTIME_FILE_FILE_DESCRIPTOR_IO_H

#include <uv.h>

#include <cstdint>
#include <functional>

#include "runtime/file/FileRequest.h"

namespace FileSystem {

// Writes size bytes from data to fd (at offset, or at the descriptor's position when offset is
// negative), in as many calls as it takes. The bytes written; *error gets 0 or -errno.
uint64_t fd_write_all(int fd, const void* data, uint64_t size, int64_t offset, int* error);
// Copies size bytes from in (from its start) to out's position. The bytes copied; *error gets 0,
// -errno, or -EIO when in ends early.
uint64_t fd_copy_all(int out, int in, uint64_t size, int* error);

// What a loop on the pool moved and how it ended: 0, UV_ECANCELED or -errno.
using TransferCallback = void (*)(void* userData, uint64_t bytes, int status);

Request* fdWriteAsync(uv_loop_s* loop, int fd, const void* data, uint64_t size, int64_t offset, void* userData,
                      TransferCallback cb);
Request* fdCopyAsync(uv_loop_s* loop, int out, int in, uint64_t size, void* userData, TransferCallback cb);
// Runs work on the pool and hands its result (or UV_ECANCELED when cancelled before it ran) to
// cb on the loop. work may run on any pool thread: it must touch nothing of the loop's thread.
Request* workAsync(uv_loop_s* loop, std::function<int64_t()> work, void* userData,
                   void (*cb)(void* userData, int64_t result));

}  // namespace FileSystem

#endif  // VANTRI_RUNTIME_FILE_FILE_DESCRIPTOR_IO_H
