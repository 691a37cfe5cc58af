// Feeds arbitrary bytes through probeContainer, DemuxerMP3 (format, splitting, seeking) and
// DecoderMP3, and straight into the frame decoder in pieces whose sizes the input chooses.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/DecoderMP3.h"
#include "audio/DemuxerMP3.h"
#include "audio/mp3/MP3FrameDecoder.h"
#include "vantri/platform/log_record.h"

using namespace vantri::audio;

namespace {

// Stands in for the source reader: owns the bytes and takes back remainders.
class Bytes : public AudioNode {
 public:
  Bytes() : AudioNode(SOURCE) {}
  bool canProcessBytesNow() override { return false; }
  bool canProcessPacketsNow() override { return false; }
  int processMode() override { return 1; }
  int releasePackets(AudioPacketList* list) override {
    if (list->hasRemainder && list->remainderLength > 0) {
      volatile uint8_t sink = list->remainder[0] ^ list->remainder[list->remainderLength - 1];
      (void)sink;
    }
    return 0;
  }
};

struct Sink {
  AudioPacketList* list = nullptr;
};
void onList(void* user, AudioPacketList* list, uint32_t) { static_cast<Sink*>(user)->list = list; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vantri::platform::LogRecord::setEchoToStderr(false);
  vantri::platform::LogRecord::setMinPriority(100);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);  // exact bounds for the address checker
  Bytes owner;
  AudioPacketList list;
  list.owner = &owner;
  list.packets.push_back({BYTES, copy.data(), uint32_t(copy.size()), 0});

  uint32_t kind = 0;
  probeContainer(&list, kind);
  DemuxerMP3 demuxer;
  demuxer.setStreamSize(size);
  AudioTrackInfo track = {};
  if (demuxer.parseFormat(&list, &track) == OK) {
    Sink frames, pcm;
    DecoderMP3 decoder;
    demuxer.setPacketsCallback(onList, &frames);
    decoder.setPacketsCallback(onList, &pcm);
    if (demuxer.processPackets(&list) == OK && frames.list) decoder.processPackets(frames.list);
    for (uint32_t ms : {0u, 1u, demuxer.durationMs() / 3, demuxer.durationMs(), 0xFFFFFFFFu}) demuxer.seekToMs(ms);
  }

  // The frame decoder alone, over consecutive pieces (first byte: piece size).
  std::vector<uint8_t> memory(MP3FrameDecoder::memorySize());
  std::vector<int16_t> out(4608);
  MP3FrameIO io = {};
  MP3FrameDecoder::init(&io, memory.data());
  size_t piece = size ? 64 + size_t(copy[0]) * 8 : 0;
  for (size_t at = 0; at < size && piece; at += piece) {
    size_t n = size - at < piece ? size - at : piece;
    std::vector<uint8_t> chunk(copy.begin() + long(at), copy.begin() + long(at + n));
    io.input = chunk.data();
    io.inputLength = int32_t(chunk.size());
    io.inputUsed = 0;
    io.output = out.data();
    io.outputSize = int32_t(out.size());
    io.crcCheck = int32_t(at & 1);
    MP3FrameDecoder::decode(&io, memory.data());
  }
  return 0;
}
