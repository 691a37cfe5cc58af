/*
 * Feeds a consumer with a file's bytes in steps through one reused buffer. After open,
 * processBytes tops up the held bytes from the file and passes them on as one packet. The consumer
 * answers through releasePackets, which moves its unconsumed tail to the buffer's start for the
 * next step.
 */
#include "audio/FileSourceReader.h"

#include <cstring>

namespace vantri {
namespace audio {

FileSourceReader::FileSourceReader() { buffer_.resize(4096); }

FileSourceReader::~FileSourceReader() {
  if (file_) std::fclose(file_);
}

bool FileSourceReader::open(const std::string& path) {
  path_ = path;
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return false;
  filePosition_ = 0;
  size_ = 0;
  if (fseeko(file_, 0, SEEK_END) == 0) {
    off_t end = ftello(file_);
    if (end > 0) size_ = uint64_t(end);
  }
  fseeko(file_, 0, SEEK_SET);
  return true;
}

// The flag rises only once a read has run into the end, so a file read exactly to its last byte
// has not ended yet; a successful seek clears it.
bool FileSourceReader::isEndOfStream() { return file_ != nullptr && std::feof(file_) != 0; }

uint32_t FileSourceReader::processBytes(uint32_t size) {
  if (buffer_.size() < size) buffer_.resize(size);  // keeps the held bytes
  size_t held = held_;
  if (held < size && file_) {
    size_t got = std::fread(buffer_.data() + held, 1, size - held, file_);
    filePosition_ += got;
    if (got == 0 && std::feof(file_)) {
      callBytes(nullptr, END_OF_STREAM);
      return END_OF_STREAM;
    }
    held += got;
  }
  // Only what the consumer hands back stays held; the fresh bytes travel in the packet.
  if (!hasBytesCallback()) return OK;
  output_.clear();
  output_.packets.push_back({BYTES, buffer_.data(), uint32_t(held), 0});
  output_.owner = this;
  callBytes(&output_, OK);
  return OK;
}

int FileSourceReader::releasePackets(AudioPacketList* list) {
  // The list may be this reader's own output list: take the remainder before emptying it.
  const uint8_t* remainder = list ? list->remainder : nullptr;
  size_t n = list ? list->remainderLength : 0;
  output_.clear();
  held_ = 0;
  if (remainder && n) {
    const uint8_t* base = buffer_.data();
    // A remainder inside the buffer slides to the front; one from elsewhere is copied in, and the
    // buffer grows if it is too small.
    if (remainder >= base && remainder + n <= base + buffer_.size()) {
      std::memmove(buffer_.data(), remainder, n);  // may overlap
    } else {
      std::vector<uint8_t> copy(remainder, remainder + n);
      if (buffer_.size() < n) buffer_.resize(n);
      std::memcpy(buffer_.data(), copy.data(), n);
    }
    held_ = n;
  }
  return 0;
}

// Bytes handed back count as unread: after 4096 bytes read and 96 handed back, the position is
// 4000.
uint64_t FileSourceReader::position() {
  uint64_t held = held_;
  if (held != 0 && held <= filePosition_) return filePosition_ - held;
  return filePosition_;
}

int FileSourceReader::seek(uint64_t offset, int whence) {
  if (!file_) return -1;
  int r = fseeko(file_, off_t(offset), whence);
  if (r == 0) {
    off_t now = ftello(file_);
    filePosition_ = now >= 0 ? uint64_t(now) : offset;
  }
  // Held bytes come from the old place and would otherwise stand in front of those read at the new
  // one.
  held_ = 0;
  return r;
}

}  // namespace audio
}  // namespace vantri
