/*
 * Inflates one zip entry chunk by chunk and writes each chunk to an open descriptor before reading
 * the next, so memory use stays at one buffer whatever the entry's size. The stop flag is read
 * once per chunk, and a failed or stopped copy leaves its partial output for the caller to remove.
 */
#include "filesystem/UnzipEntryCopy.h"

#include <algorithm>
#include <vector>

#include "runtime/bundle/ZipEntryRead.h"
#include "scripting/utils/rt_log.h"

namespace vantri {
namespace filesystem {

namespace {
constexpr size_t kChunk = 256 * 1024;
}

int writeAllOn(uv_loop_t* loop, int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    uv_fs_t req;
    // The length is narrowed to unsigned; copyZipEntry passes at most kChunk bytes, well within
    // it. Offset -1 makes libuv write at the descriptor's current position.
    uv_buf_t buf = uv_buf_init(const_cast<char*>(data + done), static_cast<unsigned>(size - done));
    int n = uv_fs_write(loop, &req, fd, &buf, 1, -1, nullptr);
    uv_fs_req_cleanup(&req);
    if (n == UV_EINTR) continue;
    // A write of 0 bytes makes no progress and would loop for ever, so it counts as an I/O error.
    if (n <= 0) return n < 0 ? n : UV_EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

CopyZipEntryResult copyZipEntry(uv_loop_t* loop, unzFile zip, const unz64_file_pos& position, uint64_t size, int fd,
                                const std::atomic<bool>& stop, uint64_t* written) {
  *written = 0;
  if (zip_entry_open(zip, position) != UNZ_OK) return COPY_ZIP_ENTRY_FAILED;
  // At least one byte even for an empty entry, because the end probe below needs room for it. An
  // entry of 300000 bytes is read as up to 262144, then the remaining 37856, then the probe.
  std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(size, 1), kChunk)));
  CopyZipEntryResult result = COPY_ZIP_ENTRY_OK;
  for (;;) {
    if (stop.load(std::memory_order_relaxed)) {
      result = COPY_ZIP_ENTRY_STOPPED;
      break;
    }
    // Past the declared size one byte more is asked for: the entry must have none.
    uint64_t left = size - *written;
    unsigned want = static_cast<unsigned>(std::min<uint64_t>(left > 0 ? left : 1, buffer.size()));
    int n = zip_entry_read(zip, buffer.data(), want);
    if (n < 0 || (n == 0 && left > 0) || (n > 0 && left == 0)) {
      if (n >= 0) {
        rt_log(RT_LOG_ERROR, "rt_fsm", "A zip entry holds %s bytes than the %llu it declares",
               left > 0 ? "fewer" : "more", static_cast<unsigned long long>(size));
      }
      result = COPY_ZIP_ENTRY_FAILED;
      break;
    }
    if (n == 0) break;  // all of it, and nothing more
    if (writeAllOn(loop, fd, buffer.data(), static_cast<size_t>(n)) != 0) {
      rt_log(RT_LOG_ERROR, "rt_fsm", "%s", "unknown error occurred ");
      result = COPY_ZIP_ENTRY_FAILED;
      break;
    }
    *written += static_cast<uint64_t>(n);
  }
  if (result != COPY_ZIP_ENTRY_OK) {
    unzCloseCurrentFile(zip);
    return result;
  }
  return zip_entry_close(zip) == UNZ_OK ? COPY_ZIP_ENTRY_OK : COPY_ZIP_ENTRY_FAILED;
}

}  // namespace filesystem
}  // namespace vantri
