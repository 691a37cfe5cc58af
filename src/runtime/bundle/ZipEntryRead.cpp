#include "runtime/bundle/ZipEntryRead.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "scripting/utils/rt_log.h"

namespace {

const char* kTag = "rt_file_assets";

// The output grows from this block by doubling: an entry that claims more than it holds never
// makes a block of the claimed size.
constexpr uint64_t kFirstBlock = 64 * 1024;
// Stored bytes are taken in pieces of at most this size.
constexpr uint64_t kInputPiece = 64 * 1024;

// Grows out to hold the next bytes of a read of `want`; false (logged, out cleared) when memory
// runs out.
template <typename Buffer>
bool grow(Buffer* out, uint64_t done, uint64_t want) {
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
    out->clear();
  }
  return ok;
}

template <typename Buffer>
unsigned char* at(Buffer* out, uint64_t i) {
  return reinterpret_cast<unsigned char*>(&(*out)[static_cast<size_t>(i)]);
}

}  // namespace

ZipEntryReader::ZipEntryReader() { std::memset(&stream_, 0, sizeof stream_); }

ZipEntryReader::~ZipEntryReader() {
  if (streamReady_) inflateEnd(&stream_);
}

int64_t ZipEntryReader::read(unzFile zip, const unz64_file_pos& position, uint64_t want, std::vector<uint8_t>* out) {
  return readEntry(zip, position, want, out);
}

int64_t ZipEntryReader::read(unzFile zip, const unz64_file_pos& position, uint64_t want, std::string* out) {
  return readEntry(zip, position, want, out);
}

bool ZipEntryReader::refill(unzFile zip, uint64_t compressedSize) {
  const size_t piece = static_cast<size_t>(std::max<uint64_t>(1, std::min(compressedSize, kInputPiece)));
  if (input_.size() < piece) input_.resize(piece);
  int n = unzReadCurrentFile(zip, input_.data(), static_cast<unsigned>(input_.size()));
  if (n < 0) return false;
  if (n == 0) inputEnded_ = true;
  stream_.next_in = input_.data();
  stream_.avail_in = static_cast<uInt>(n);
  return true;
}

template <typename Buffer>
int64_t ZipEntryReader::readEntry(unzFile zip, const unz64_file_pos& position, uint64_t want, Buffer* out) {
  int r = unzGoToFilePos64(zip, &position);
  unz_file_info64 info;
  if (r == UNZ_OK) r = unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
  if (r != UNZ_OK) {
    rt_log(RT_LOG_ERROR, kTag, "Call unzGoToFilePos64 failed!");
    return 0;
  }
  int method = 0;
  int level = 0;
  r = unzOpenCurrentFile2(zip, &method, &level, 1);
  if (r != UNZ_OK || (method != 0 && method != Z_DEFLATED)) {
    rt_log(RT_LOG_ERROR, kTag, "Call unzOpenCurrentFile failed!");
    unzCloseCurrentFile(zip);
    return 0;
  }
  const bool deflated = method == Z_DEFLATED;
  if (deflated) {
    int z = streamReady_ ? inflateReset(&stream_) : inflateInit2(&stream_, -MAX_WBITS);
    if (z != Z_OK) {
      rt_log(RT_LOG_ERROR, kTag, "Call unzOpenCurrentFile failed!");
      unzCloseCurrentFile(zip);
      return 0;
    }
    streamReady_ = true;
    stream_.avail_in = 0;
    inputEnded_ = false;
  }
  const auto fail = [&](const char* what) {
    rt_log(RT_LOG_ERROR, kTag, "%s", what);
    unzCloseCurrentFile(zip);
    out->clear();
    return int64_t{0};
  };
  uint64_t done = 0;
  out->clear();
  while (done < want) {
    if (done == out->size() && !grow(out, done, want)) {
      unzCloseCurrentFile(zip);
      return 0;
    }
    uint64_t room = std::min<uint64_t>(out->size() - done, UINT_MAX);
    if (!deflated) {
      // A raw read of a stored entry is its bytes, as many as it holds.
      int n = unzReadCurrentFile(zip, at(out, done), static_cast<unsigned>(std::min<uint64_t>(room, INT_MAX)));
      if (n < 0) return fail("Call unzReadCurrentFile failed!");
      if (n == 0) break;
      done += static_cast<uint64_t>(n);
      continue;
    }
    if (stream_.avail_in == 0 && !inputEnded_ && !refill(zip, info.compressed_size)) {
      return fail("Call unzReadCurrentFile failed!");
    }
    stream_.next_out = at(out, done);
    stream_.avail_out = static_cast<uInt>(room);
    int z = inflate(&stream_, Z_FINISH);
    done += room - stream_.avail_out;
    if (z == Z_STREAM_END) break;
    if (z != Z_OK && z != Z_BUF_ERROR) return fail("Call unzReadCurrentFile failed!");
    // Out of input with the stored bytes all taken: the entry holds no more.
    if (stream_.avail_out != 0 && stream_.avail_in == 0 && inputEnded_) break;
  }
  out->resize(static_cast<size_t>(done));
  // A raw close checks nothing: the CRC of a whole entry is checked here.
  unzCloseCurrentFile(zip);
  if (done == info.uncompressed_size &&
      crc32_z(crc32(0L, Z_NULL, 0), done == 0 ? Z_NULL : at(out, 0), static_cast<z_size_t>(done)) != info.crc) {
    rt_log(RT_LOG_ERROR, kTag, "Call unzCloseCurrentFile failed! result = %d", UNZ_CRCERROR);
    out->clear();
    return 0;
  }
  return static_cast<int64_t>(done);
}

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
