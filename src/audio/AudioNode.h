// The pipeline contract: node kinds and status codes, packets and packet lists, the track
// description a demuxer fills, and the node base classes (AudioNode, Demuxer, Decoder,
// SourceReader).
//   node->setPacketsCallback(onPackets, player);
//   AudioNodeStatus st = node->processPackets(&list);  // calls onPackets once before returning
// A node belongs to one player; its output list is owned by the node and reused on the next call.
#ifndef VANTRI_AUDIO_AUDIONODE_H
#define VANTRI_AUDIO_AUDIONODE_H

#include <cstdint>
#include <string>
#include <vector>

namespace vantri {
namespace audio {

enum AudioNodeKind : uint32_t { SOURCE = 1, DEMUXER = 2, DECODER = 3 };

enum AudioNodeStatus : uint32_t {
  OK = 0,
  END_OF_STREAM = 5,
  FORMAT_ERROR = 6,
  NEED_MORE_DATA = 7,
  DECODE_ERROR = 8,
};

enum AudioPacketKind : uint32_t { PCM = 0, BYTES = 1, FRAME = 2 };

// Coding of a stream; 0 means not recognised. audioFormatValid() tells the defined values.
enum AudioFormat : int32_t {
  AUDIO_FORMAT_PCM = 1,
  MPEG_LAYER_I = 2,
  MPEG_LAYER_II = 3,
  MPEG_LAYER_III = 5,
  AC3 = 6,
  AMR_WB = 9,
  EAC3 = 11,
  FLAC = 12,
  OPUS = 13,
  MPEG = 14,
  MP4A_LATM = 15,
  AMR_NB = 16,
  VORBIS = 17,
  G711_ALAW = 18,
  G711_MLAW = 19,
  RAW = 20,
  EAC3_JOC = 21,
  AC4 = 22,
  SCRAMBLED = 23,
  MHA1 = 24,
  MHM1 = 25,
  GSM = 26,
  QCELP = 27,
};
inline bool audioFormatValid(int32_t f) { return f >= 1 && f <= 27 && ((0x7FFFD37u >> (f - 1)) & 1u); }

enum PcmEncoding : uint32_t { UNKNOWN = 0, U8 = 1, S16 = 3, S24_PACKED = 4, S32 = 5, FLOAT = 6 };

class AudioNode;

struct AudioPacket {
  uint32_t kind;
  const uint8_t* data;  // not owned (see AudioPacketList::owner)
  uint32_t length;
  int64_t time;  // microseconds; 0 when unknown
};

struct AudioPacketList {
  std::vector<AudioPacket> packets;
  uint32_t hasRemainder = 0;
  const uint8_t* remainder = nullptr;
  uint32_t remainderLength = 0;
  AudioNode* owner = nullptr;  // node whose memory the packets' data lies in

  void clear() {
    packets.clear();
    hasRemainder = 0;
    remainder = nullptr;
    remainderLength = 0;
  }
};

struct AudioTrackInfo {
  int32_t format;
  uint32_t encoding;
  int32_t channels;
  int32_t sampleRate;
  int32_t samplesPerFrame;
  void* platformFormat;  // AMediaFormat* owned by the platform demuxer; null from DemuxerMP3
};

typedef void (*AudioNodeCallback)(void* user, AudioPacketList* list, uint32_t status);

class AudioNode {
 public:
  explicit AudioNode(uint32_t kind) : kind_(kind) {}
  virtual ~AudioNode() = default;
  AudioNode(const AudioNode&) = delete;
  AudioNode& operator=(const AudioNode&) = delete;

  // The "Now" forms are never used by this system's nodes (canProcess*Now answer false).
  virtual uint32_t processBytesNow(uint32_t size) { return 1; }
  virtual uint32_t processPacketsNow(AudioPacketList* list) { return 2; }
  virtual bool canProcessBytesNow() = 0;
  virtual bool canProcessPacketsNow() = 0;
  // 1: pulls by byte count (processBytes); 2: consumes the previous node's list (processPackets).
  virtual int processMode() = 0;
  virtual bool isEndOfStream() { return true; }
  virtual uint32_t processBytes(uint32_t size) { return 3; }
  virtual void reset() {}
  virtual int releasePackets(AudioPacketList* list) { return 0; }
  virtual uint32_t processPackets(AudioPacketList* list) { return 4; }

  uint32_t kind() const { return kind_; }
  void setBytesCallback(AudioNodeCallback cb, void* user) {
    bytesCallback_ = cb;
    bytesUser_ = user;
  }
  void setPacketsCallback(AudioNodeCallback cb, void* user) {
    packetsCallback_ = cb;
    packetsUser_ = user;
  }

 protected:
  void callBytes(AudioPacketList* list, uint32_t status) {
    if (bytesCallback_) bytesCallback_(bytesUser_, list, status);
  }
  void callPackets(AudioPacketList* list, uint32_t status) {
    if (packetsCallback_) packetsCallback_(packetsUser_, list, status);
  }
  bool hasBytesCallback() const { return bytesCallback_ != nullptr; }

 private:
  uint32_t kind_;
  AudioNodeCallback bytesCallback_ = nullptr;
  AudioNodeCallback packetsCallback_ = nullptr;
  void* bytesUser_ = nullptr;
  void* packetsUser_ = nullptr;
};

class Demuxer : public AudioNode {
 public:
  Demuxer() : AudioNode(DEMUXER) {}
  virtual uint32_t durationMs() = 0;
  virtual uint32_t parseFormat(AudioPacketList* input, AudioTrackInfo* out) = 0;
  // Byte offset in the source at which reading resumes (0 from a demuxer that seeks itself).
  virtual uint64_t seekToMs(uint32_t ms) = 0;
  virtual void setStreamSize(uint64_t bytes) = 0;
  virtual uint64_t streamSize() = 0;
};

class Decoder : public AudioNode {
 public:
  Decoder() : AudioNode(DECODER) {}
};

class SourceReader : public AudioNode {
 public:
  SourceReader() : AudioNode(SOURCE) {}
  virtual uint64_t position() = 0;
  virtual uint64_t size() = 0;
  virtual int seek(uint64_t offset, int whence) = 0;
  virtual bool open(const std::string& path) = 0;
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_AUDIONODE_H
