#include "runtime/bundle/ZipEntryRead.h"

#include <algorithm>
#include <climits>
#include <new>

#include "scripting/utils/rt_log.h"

namespace {

const char* kTag = "rt_file_assets";

template <typename Buffer>
int64_t readEntry(unzFile zip, const unz64_file_pos& position, uint64_t want, Buffer* out) {
  out->clear();
  if (zip_entry_open(zip, position) != UNZ_OK) return 0;
  // The size comes from the archive's directory: the output grows with the bytes that arrive,
  // so an entry that claims more than it holds never makes a block of the claimed size.
  constexpr uint64_t kFirstBlock = 64 * 1024;
  uint64_t done = 0;
  while (done < want) {
    if (done == out->size()) {
      uint64_t grown = std::min<uint64_t>(want, std::max<uint64_t>(kFirstBlock, done * 2));
      bool ok = grown <= out->max_size();
      if (ok) {
        try {
          out->resize(static_cast<size_t>(grown));
        } catch (const std::bad_alloc&) {
          ok = false;
        }
      }
      if (!ok) {
        rt_log(RT_LOG_ERROR, kTag, "Not enough memory to read %llu bytes", static_cast<unsigned long long>(want));
        unzCloseCurrentFile(zip);
        out->clear();
        return 0;
      }
    }
    uint64_t chunk = std::min<uint64_t>(out->size() - done, INT_MAX);
    int n = zip_entry_read(zip, &(*out)[done], static_cast<unsigned>(chunk));
    if (n < 0) {
      unzCloseCurrentFile(zip);
      out->clear();
      return 0;
    }
    if (n == 0) break;
    done += static_cast<uint64_t>(n);
  }
  out->resize(done);
  if (zip_entry_close(zip) != UNZ_OK) {
    out->clear();
    return 0;
  }
  return static_cast<int64_t>(done);
}

}  // namespace

int zip_entry_open(unzFile zip, const unz64_file_pos& position) {
  int r = unzGoToFilePos64(zip, &position);
  if (r != UNZ_OK) {
    rt_log(RT_LOG_ERROR, kTag, "Call unzGoToFilePos64 failed!");
    return r;
  }
  r = unzOpenCurrentFile(zip);
  if (r != UNZ_OK) {
    rt_log(RT_LOG_ERROR, kTag, "Call unzOpenCurrentFile failed!");
    unzCloseCurrentFile(zip);
  }
  return r;
}

int zip_entry_read(unzFile zip, void* buf, unsigned size) {
  int n = unzReadCurrentFile(zip, buf, size);
  if (n < 0) rt_log(RT_LOG_ERROR, kTag, "Call unzReadCurrentFile failed!");
  return n;
}

int zip_entry_close(unzFile zip) {
  int r = unzCloseCurrentFile(zip);
  if (r == UNZ_CRCERROR) {
    rt_log(RT_LOG_ERROR, kTag, "Call unzCloseCurrentFile failed! result = %d", r);
    return r;
  }
  return UNZ_OK;
}

int64_t zip_read_entry(unzFile zip, const unz64_file_pos& position, uint64_t want, std::vector<uint8_t>* out) {
  return readEntry(zip, position, want, out);
}

int64_t zip_read_entry(unzFile zip, const unz64_file_pos& position, uint64_t want, std::string* out) {
  return readEntry(zip, position, want, out);
}
