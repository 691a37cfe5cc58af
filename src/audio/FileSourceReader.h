// The own chain's source: reads a file in steps, keeping the bytes its consumer handed back
// (the unconsumed remainder) in front of the fresh ones.
//   FileSourceReader r;
//   if (r.open(path)) { r.setBytesCallback(onBytes, user); r.processBytes(4096); }
// One BYTES packet per step points into the reader's buffer; the consumer returns it with
// releasePackets. The reader owns its FILE and buffer.
#ifndef VANTRI_AUDIO_FILESOURCEREADER_H
#define VANTRI_AUDIO_FILESOURCEREADER_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/AudioNode.h"

namespace vantri {
namespace audio {

class FileSourceReader : public SourceReader {
 public:
  FileSourceReader();
  ~FileSourceReader() override;

  bool canProcessBytesNow() override { return false; }
  bool canProcessPacketsNow() override { return false; }
  int processMode() override { return 1; }
  bool isEndOfStream() override;
  uint32_t processBytes(uint32_t size) override;
  void reset() override { seek(0, SEEK_SET); }
  int releasePackets(AudioPacketList* list) override;

  uint64_t position() override;
  uint64_t size() override { return size_; }
  int seek(uint64_t offset, int whence) override;
  bool open(const std::string& path) override;

 private:
  std::vector<uint8_t> buffer_;  // storage; its size is the buffer's capacity
  size_t held_ = 0;              // bytes held (handed back by the consumer) at its start
  std::FILE* file_ = nullptr;
  uint64_t filePosition_ = 0;
  uint64_t size_ = 0;
  std::string path_;
  AudioPacketList output_;
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_FILESOURCEREADER_H
