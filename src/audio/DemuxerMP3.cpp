/*
 * Finds MPEG audio frames in a byte stream, works out format and duration, and turns a time into a
 * byte offset. parseFormat has to succeed first: it locates the first frame, keeps its header as
 * the reference for later ones, and chooses between a Xing or Info tag and a constant bit rate for
 * duration and seeking. processPackets then cuts the reader's bytes into frames without copying
 * them and hands unfinished bytes back as the remainder. After a seek it finds the next frame by
 * itself, so seekToMs need not return a frame boundary.
 */
#include "audio/DemuxerMP3.h"

#include <cstring>

#include "audio/mp3/MP3Header.h"
#include "scripting/utils/rt_log.h"

namespace vantri {
namespace audio {
namespace {

constexpr uint64_t kSearchLimit = 0x100000;

// Reads and checks the header at pos. A reference of 0 accepts whatever header parses; otherwise
// it must also match the reference. Returns false when fewer than 4 bytes are left.
bool headerAt(const uint8_t* data, uint64_t length, uint64_t pos, uint32_t reference,
              uint32_t* word, MP3HeaderInfo* info) {
  if (pos + 4 > length) return false;
  uint32_t w = mp3HeaderRead(data + pos);
  if (reference != 0 && !mp3HeaderMatch(w, reference)) return false;
  if (!mp3HeaderParse(w, info)) return false;
  *word = w;
  return true;
}

bool readBE32(const uint8_t* data, uint64_t length, uint64_t pos, uint32_t* out) {
  if (pos + 4 > length) return false;
  *out = mp3HeaderRead(data + pos);
  return true;
}

bool isXingWord(uint32_t word) {
  return word == 0x58696E67u || word == 0x496E666Fu;  // "Xing", "Info"
}

// Whether the whole frame at pos is a Xing or Info tag: a frame whose side information is
// empty (no granule carries any bits) and whose data begins with the tag's name. It holds no
// sound, so it is not handed on as a frame. Encoders put the name right after the side
// information as if there were no CRC, also in a stream with CRCs; the CRC's place is allowed.
bool isTagFrame(const uint8_t* data, uint64_t pos, const MP3HeaderInfo& h) {
  if (h.layer != 3) return false;
  // The caller must have the whole frame in data: the checks below stop at the frame's end, not at
  // the buffer's.
  const uint64_t side = pos + kMP3HeaderBytes + (h.crc ? kMP3CrcBytes : 0);
  const uint64_t end = pos + h.frameLength;
  for (uint64_t tag = pos + kMP3HeaderBytes + mp3SideInfoBytes(h.lsf != 0, h.channels == 1);
       tag <= side + mp3SideInfoBytes(h.lsf != 0, h.channels == 1); tag += kMP3CrcBytes) {
    if (tag < side || tag + 4 > end) continue;
    bool empty = true;
    // For an MPEG-1 stereo frame with a CRC, the name is tried at bytes 36 and 38 of the frame,
    // and the bytes from 6 up to the name must be zero.
    for (uint64_t i = side; i < tag && empty; ++i) empty = data[i] == 0;
    if (empty && isXingWord(mp3HeaderRead(data + tag))) return true;
  }
  return false;
}

}  // namespace

// Looks for a header followed by three more that match it, each found by adding the previous
// frame's length, because four bytes of sound or tag data can look like a header by chance. With
// 417-byte frames from 0, the headers at 0, 417, 834 and 1251 are checked, so 1255 bytes are
// needed. On OK, offset and header describe the first of the four.
uint32_t mp3FindFrame(const AudioPacketList* list, uint64_t& offset, uint32_t reference,
                      uint32_t& header) {
  if (list == nullptr || list->packets.empty()) return NEED_MORE_DATA;
  const AudioPacket& packet = list->packets[0];
  const uint8_t* data = packet.data;
  const uint64_t length = data ? packet.length : 0;
  uint64_t pos;
  // A nonzero offset resumes the search there and skips the tag scan.
  if (offset != 0) {
    if (offset >= length) return NEED_MORE_DATA;
    pos = offset;
  } else {
    pos = 0;
    // Steps over ID3v2 tags, also several in a row; a tag's own header takes 10 bytes.
    while (pos < length && length - pos > 9) {
      uint64_t tag = mp3Id3v2Length(data + pos, length - pos);
      if (tag == 0) break;
      pos += tag;
      offset += tag;
    }
  }
  for (; pos < length && length - pos >= 4 && pos < kSearchLimit; ++pos) {
    uint32_t word;
    MP3HeaderInfo h;
    if (!headerAt(data, length, pos, reference, &word, &h)) continue;
    uint64_t next = pos + h.frameLength;
    if (next + 4 > length) continue;
    bool accepted = true;
    for (int i = 0; i < 3 && accepted; ++i) {
      uint32_t w;
      MP3HeaderInfo n;
      if (!headerAt(data, length, next, word, &w, &n)) {
        accepted = false;
        break;
      }
      if (i < 2) {
        next += n.frameLength;
        if (next + 4 > length) accepted = false;
      }
    }
    if (!accepted) continue;
    offset = pos;
    header = word;
    return OK;
  }
  // Below 1 MiB of input more bytes may still complete a chain; from there on the data counts as
  // not MPEG audio.
  return length < kSearchLimit ? NEED_MORE_DATA : FORMAT_ERROR;
}

// A quick check on the first packet, looser than mp3FindFrame. After an ID3v2 tag one parseable
// header is enough; without a tag the packet must start with a frame and also hold a matching
// second header.
uint32_t probeContainer(AudioPacketList* list, uint32_t& kind) {
  kind = 0;
  if (list == nullptr || list->packets.empty()) return NEED_MORE_DATA;
  const AudioPacket& packet = list->packets[0];
  const uint8_t* data = packet.data;
  const uint64_t length = data ? packet.length : 0;
  if (length < 5) return FORMAT_ERROR;
  MP3HeaderInfo h;
  if (length >= 11) {
    uint64_t tag = mp3Id3v2Length(data, length);
    if (tag != 0) {
      if (tag + 4 > length) return NEED_MORE_DATA;
      if (!mp3HeaderParse(mp3HeaderRead(data + tag), &h)) return FORMAT_ERROR;
      kind = MPEG_AUDIO;
      return OK;
    }
  }
  uint32_t first = mp3HeaderRead(data);
  if (!mp3HeaderParse(first, &h)) return FORMAT_ERROR;
  uint64_t next = h.frameLength;
  // A first packet that ends before the second header is refused, not asked to grow: a 417-byte
  // frame needs 421 bytes.
  if (next + 4 > length) return FORMAT_ERROR;
  if (!mp3HeaderMatch(mp3HeaderRead(data + next), first)) return FORMAT_ERROR;
  kind = MPEG_AUDIO;
  return OK;
}

std::unique_ptr<DemuxerMP3> createContainerDemuxer(uint32_t kind) {
  if (kind == MPEG_AUDIO) return std::make_unique<DemuxerMP3>();
  rt_log(RT_LOG_ERROR, "rt_audio_demuxer_android", "Unsupport container format");
  return nullptr;
}

uint32_t DemuxerMP3::parseFormat(AudioPacketList* input, AudioTrackInfo* out) {
  // Each try starts over at 0, because mp3FindFrame moves the offset past tags even when it then
  // asks for more data.
  dataOffset_ = 0;
  uint32_t word = 0;
  uint32_t st = mp3FindFrame(input, dataOffset_, 0, word);
  if (st == NEED_MORE_DATA) return NEED_MORE_DATA;
  MP3HeaderInfo h;
  if (st != OK || !mp3HeaderParse(word, &h)) return FORMAT_ERROR;

  info_ = {};
  if (h.layer == 1) {
    info_.format = MPEG_LAYER_I;
    info_.samplesPerFrame = kMP3Layer1FrameSamples;
  } else if (h.layer == 2) {
    info_.format = MPEG_LAYER_II;
    info_.samplesPerFrame = kMP3FrameSamples;
  } else {
    info_.format = MPEG_LAYER_III;
    info_.samplesPerFrame = h.lsf ? kMP3GranuleSamples : kMP3FrameSamples;
  }
  info_.encoding = S16;
  info_.channels = int32_t(h.channels);
  info_.sampleRate = int32_t(h.sampleRate);
  info_.platformFormat = nullptr;
  bitRate_ = h.bitRate;
  if (out) *out = info_;
  // processPackets accepts only headers that match this one, which keeps chance matches out of the
  // output.
  referenceHeader_ = word;

  const AudioPacket& packet = input->packets[0];
  const uint8_t* data = packet.data;
  const uint64_t length = packet.length;
  uint32_t sideInfo = mp3SideInfoBytes(h.lsf != 0, h.channels == 1);
  uint64_t pos = dataOffset_ + kMP3HeaderBytes + sideInfo;
  uint32_t tag = 0, flags = 0;
  if (readBE32(data, length, pos, &tag) && isXingWord(tag) && readBE32(data, length, pos + 4, &flags)) {
    uint64_t p = pos + 8;
    // Flag bits 1, 2 and 4 announce the frame count, the byte count and the 100-byte seek table,
    // in that order. All three take 108 bytes; if they are not all present, the stream is treated
    // as having no tag.
    uint64_t need = p + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0);
    if (need <= length) {
      linearSeek_ = 0;
      if (flags & 1) {
        xingFrames_ = mp3HeaderRead(data + p);
        p += 4;
        // Frames x samples per frame / sample rate: the per-frame time depends on the rate.
        uint64_t ms = uint64_t(xingFrames_) * uint64_t(info_.samplesPerFrame) * 1000u /
                      uint64_t(info_.sampleRate);
        // 10000 frames of 1152 samples at 44100 Hz give 261224 ms; longer than 32 bits is capped.
        duration_ = ms > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(ms);
      }
      if (flags & 2) {
        streamSize_ = mp3HeaderRead(data + p);
        // From here streamSize_ is the tag's count, which seekToMs must not reduce by dataOffset_.
        xingBytes_ = true;
        p += 4;
      }
      if (flags & 4)
        std::memcpy(seekTable_, data + p, 100);
      else
        std::memset(seekTable_, 0, 100);
      // Without a duration there is no average rate, so bitRate_ stays that of the first frame.
      if (duration_ == 0) {
        rt_log(RT_LOG_WARN, "rt_audio_demuxer_mp3", "mp3(vbr): Cannot get _durationTimeMS");
        return OK;
      }
      // Bytes per ms to bits per second: 4000000 bytes over 250000 ms give 128000.
      double rate = double(streamSize_) / double(duration_) * 1000.0 * 8.0;
      bitRate_ = rate >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(rate);
      return OK;
    }
  }
  // No usable tag: a constant bit rate is assumed. The stream size has to be set before this, as a
  // size of 0 gives a duration of 0. 4000000 audio bytes at 128000 bit/s give 250000 ms.
  linearSeek_ = 1;
  double audioBytes = streamSize_ > dataOffset_ ? double(streamSize_ - dataOffset_) : 0.0;
  double ms = bitRate_ ? audioBytes / double(bitRate_) * 8.0 * 1000.0 : 0.0;
  duration_ = ms >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(ms);
  return OK;
}

uint32_t DemuxerMP3::processPackets(AudioPacketList* input) {
  output_.clear();
  // The frames point into the input's bytes, so the list names the reader as owner and whoever
  // consumes it releases it there.
  output_.owner = input ? input->owner : nullptr;
  if (input == nullptr || input->packets.empty()) {
    callPackets(nullptr, NEED_MORE_DATA);
    return NEED_MORE_DATA;
  }
  const AudioPacket& packet = input->packets[0];
  const uint8_t* data = packet.data;
  const uint64_t length = data ? packet.length : 0;
  uint64_t pos = 0;
  uint64_t consumed = 0;  // bytes before the first frame handed on: tag frames skipped
  const uint8_t* remainder = nullptr;
  uint64_t remainderLength = 0;
  while (length - pos >= 5) {
    uint32_t word;
    MP3HeaderInfo h;
    if (headerAt(data, length, pos, referenceHeader_, &word, &h)) {
      // The frame is cut off by the end of the input; its bytes are kept for the next read.
      if (h.frameLength > length - pos) {
        remainder = data + pos;
        remainderLength = length - pos;
        break;
      }
      if (isTagFrame(data, pos, h)) {
        // Only tags ahead of the first sound frame move consumed; a later one is just left out.
        if (output_.packets.empty()) consumed = pos + h.frameLength;
      } else {
        output_.packets.push_back({FRAME, data + pos, h.frameLength, 0});
      }
      pos += h.frameLength;
      // One to four bytes are too few for the loop to go on, so they become the remainder.
      if (length - pos < 5 && length > pos) {
        remainder = data + pos;
        remainderLength = length - pos;
      }
      continue;
    }
    // No matching header here, as after a seek into the middle of a frame: search on for a chain
    // of frames.
    uint64_t offset = pos;
    uint32_t found;
    if (mp3FindFrame(input, offset, referenceHeader_, found) != OK) break;
    pos = offset;
  }
  if (remainder) {
    output_.hasRemainder = 1;
    output_.remainder = remainder;
    output_.remainderLength = uint32_t(remainderLength);
  }
  if (!output_.packets.empty()) {
    callPackets(&output_, OK);
    return OK;
  }
  callPackets(nullptr, NEED_MORE_DATA);
  // The reader keeps the bytes from the first that may still begin a frame and reads more.
  output_.hasRemainder = 1;
  // With a 417-byte tag frame and then 100 bytes of a cut frame, those 100 are kept and the tag is
  // dropped; with no tag, the whole input is kept.
  output_.remainder = data + consumed;
  output_.remainderLength = uint32_t(length - consumed);
  if (input->owner) input->owner->releasePackets(&output_);
  return NEED_MORE_DATA;
}

uint64_t DemuxerMP3::seekToMs(uint32_t ms) {
  if (ms == 0) return dataOffset_;
  if (linearSeek_) {
    // Also catches a duration of 0, so the division below cannot meet it.
    if (ms >= duration_) return streamSize_;
    double audioBytes = streamSize_ > dataOffset_ ? double(streamSize_ - dataOffset_) : 0.0;
    return uint64_t(double(ms) / double(duration_) * audioBytes) + dataOffset_;
  }
  // The seek table counts in 1/256 of the audio bytes from the first frame: the tag's byte
  // count when it has one, else the bytes after the data offset.
  uint64_t audioBytes = xingBytes_ ? streamSize_ : (streamSize_ > dataOffset_ ? streamSize_ - dataOffset_ : 0);
  if (ms >= duration_) return dataOffset_ + audioBytes;
  if (audioBytes == 0) return dataOffset_;
  // Position in percent, which picks the table entry. 50500 of 200000 ms gives 25.25; with entries
  // 60 and 64 at 25 and 26 and 2560000 audio bytes, the bounds are 600000 and 640000 and the
  // result is 610000 past dataOffset_.
  double q = double(ms) / double(duration_) * 100.0;
  int i = int(q);
  if (i > 99) i = 99;
  // A flat step (equal neighbours) or an empty entry gives the lower bound, never a position
  // before the audio data.
  uint64_t a = uint64_t(double(seekTable_[i]) / 256.0 * double(audioBytes));
  // An exact percent needs no interpolation, and the last entry has no neighbour to read.
  if (i > 98 || q == double(i)) return dataOffset_ + a;
  uint64_t b = uint64_t(double(seekTable_[i + 1]) / 256.0 * double(audioBytes));
  if (b <= a) return dataOffset_ + a;
  return dataOffset_ + uint64_t((q - i) * double(b - a)) + a;
}

}  // namespace audio
}  // namespace vantri
