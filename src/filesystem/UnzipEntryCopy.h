// One zip entry streamed into an open file, in chunks, with a stop flag read between them
// (internal to src/filesystem):
//   uint64_t written = 0;
//   int r = vantri::filesystem::copyZipEntry(loop, zip->handle(), file.position, file.size, fd, stop, &written);
// Never more than the declared size is inflated or written; an entry that ends early or fails
// its CRC is a failure. The writes are the file layer's synchronous calls on loop, the calling
// thread's own (an unzip stage's private loop). The handle and the descriptor are the caller's.
#ifndef VANTRI_FILESYSTEM_UNZIP_ENTRY_COPY_H
#define VANTRI_FILESYSTEM_UNZIP_ENTRY_COPY_H

#include <minizip/unzip.h>
#include <uv.h>

#include <atomic>
#include <cstdint>

namespace vantri {
namespace filesystem {

enum CopyZipEntryResult : int { COPY_ZIP_ENTRY_OK = 0, COPY_ZIP_ENTRY_FAILED = -1, COPY_ZIP_ENTRY_STOPPED = 1 };

// Writes the entry at position (size bytes, as declared) to fd from its current offset; the
// bytes written go to *written.
CopyZipEntryResult copyZipEntry(uv_loop_t* loop, unzFile zip, const unz64_file_pos& position, uint64_t size, int fd,
                                const std::atomic<bool>& stop, uint64_t* written);
// Writes all size bytes of data to fd at its offset with uv_fs_write on loop: 0 or libuv's error.
int writeAllOn(uv_loop_t* loop, int fd, const char* data, size_t size);

}  // namespace filesystem
}  // namespace vantri

#endif  // VANTRI_FILESYSTEM_UNZIP_ENTRY_COPY_H
