/*
 * Feeds compressed packets to a platform codec and gathers the output into one PCM buffer per
 * call. The constructor creates, configures and starts the codec; if it cannot create one, _codec
 * stays null and processPackets answers through _fail. A pass alternates between offering one
 * input packet and polling for one output buffer, both with a timeout, so it can block the calling
 * thread. The input goes back to its owner before the PCM callback runs. An output format that
 * differs from the track sets a flag that makes later calls fail too.
 */
#include "audio/AudioDecoderAndroid.h"

#include <cstring>

#include "audio/AudioFormatMime.h"
#include "audio/MediaNdk.h"
#include "scripting/utils/rt_log.h"

namespace vantri {
namespace audio {
namespace {

const char kTag[] = "rt_audio_decoder_android";

// The "pcm-encoding" value of a PCM encoding, 0 for UNKNOWN.
int32_t pcmEncodingValue(uint32_t encoding) {
  switch (encoding) {
    case S16:
      return 2;
    case U8:
      return 3;
    case FLOAT:
      return 4;
    case S24_PACKED:
      return 21;
    case S32:
      return 22;
    default:
      return 0;
  }
}

}  // namespace

_AudioDecoderAndroid::_AudioDecoderAndroid(const AudioTrackInfo& info) : _info(info) {
  MediaNdk& ndk = MediaNdk::get();
  if (ndk.codec.createDecoderByType == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "nonsupport media codec");
    return;
  }
  const char* mime = audioFormatMime(info.format);
  _codec = mime != nullptr ? ndk.codec.createDecoderByType(mime) : nullptr;
  if (_codec == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "create media codec fail");
    return;
  }
  // A platform format comes with the track record and is used as it is. Only a format made here
  // goes into _ownFormat, which the destructor deletes.
  auto* format = static_cast<AMediaFormat*>(info.platformFormat);
  if (format == nullptr && ndk.format.newFormat != nullptr && ndk.format.setString != nullptr &&
      ndk.format.setInt32 != nullptr) {
    // A record of the own demuxer: the codec learns the stream from the record.
    _ownFormat = ndk.format.newFormat();
    if (_ownFormat != nullptr) {
      ndk.format.setString(_ownFormat, "mime", mime);
      ndk.format.setInt32(_ownFormat, "sample-rate", info.sampleRate);
      ndk.format.setInt32(_ownFormat, "channel-count", info.channels);
    }
    format = _ownFormat;
  }
  ndk.codec.configure(_codec, format, nullptr, nullptr, 0);
  ndk.codec.start(_codec);
}

_AudioDecoderAndroid::~_AudioDecoderAndroid() {
  MediaNdk& ndk = MediaNdk::get();
  if (_codec != nullptr) {
    ndk.codec.stop(_codec);
    ndk.codec.deleteCodec(_codec);
  }
  if (_ownFormat != nullptr && ndk.format.deleteFormat != nullptr) ndk.format.deleteFormat(_ownFormat);
}

uint32_t _AudioDecoderAndroid::_fail(AudioPacketList* input) {
  // The packet in _list points into _pcm, so both are emptied together. The callback then gets an
  // empty list and not the PCM of the pass before.
  _list.clear();
  _pcm.clear();
  if (input != nullptr && input->owner != nullptr) input->owner->releasePackets(input);
  callPackets(&_list, DECODE_ERROR);
  return DECODE_ERROR;
}

bool _AudioDecoderAndroid::_outputFormatMatches() {
  MediaNdk& ndk = MediaNdk::get();
  if (ndk.codec.getOutputFormat == nullptr || ndk.format.getInt32 == nullptr) return true;
  AMediaFormat* out = ndk.codec.getOutputFormat(_codec);
  if (out == nullptr) return true;
  // Preset so that a key the codec leaves out counts as the track's own rate and channels, and as
  // 16-bit PCM (2).
  int32_t rate = _info.sampleRate, channels = _info.channels, pcm = 2;
  ndk.format.getInt32(out, "sample-rate", &rate);
  ndk.format.getInt32(out, "channel-count", &channels);
  ndk.format.getInt32(out, "pcm-encoding", &pcm);
  if (ndk.format.deleteFormat != nullptr) ndk.format.deleteFormat(out);
  int32_t expected = pcmEncodingValue(_info.encoding);
  // The value 1 also passes for an S16 track. A 44100 Hz track whose codec reports 48000 Hz fails,
  // as the PCM would no longer fit the track record.
  if (rate == _info.sampleRate && channels == _info.channels && (pcm == expected || (pcm == 1 && expected == 2)))
    return true;
  rt_log(RT_LOG_ERROR, kTag,
         "media codec output is %d Hz, %d channels, pcm encoding %d; the track is %d Hz, %d channels, pcm "
         "encoding %d: decoding stops",
         rate, channels, pcm, _info.sampleRate, _info.channels, expected);
  return false;
}

uint32_t _AudioDecoderAndroid::processPackets(AudioPacketList* input) {
  if (_codec == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "invalid media codec");
    return _fail(input);
  }
  // Nothing clears this flag, reset() included, so a mismatch lasts for the decoder's lifetime.
  if (_formatMismatch) return _fail(input);
  const MediaNdk::CodecApi& c = MediaNdk::get().codec;
  _list.clear();
  _pcm.clear();
  const size_t count = input != nullptr ? input->packets.size() : 0;
  size_t next = 0;
  // Starts true, is cleared by queueing a sample and is set again by an output buffer. An empty
  // poll while it is true ends the pass once no packets are left. With one packet, round 1 queues
  // it, gets PCM and sets the flag; round 2 finds no output and breaks.
  bool fed = true;
  int idlePolls = 0;  // rounds in a row that queued nothing and got no output
  uint32_t status = OK;
  int64_t firstTimeUs = 0;  // the codec's time of the first PCM frame of the pass
  for (;;) {
    // Input: at most one packet per round.
    bool queued = false;
    if (next < count) {
      ssize_t index = c.dequeueInputBuffer(_codec, kDequeueTimeoutUs);
      if (index >= 0) {
        size_t capacity = 0;
        uint8_t* buffer = c.getInputBuffer(_codec, static_cast<size_t>(index), &capacity);
        const AudioPacket& p = input->packets[next];
        if (buffer != nullptr && capacity >= p.length) {
          std::memcpy(buffer, p.data, p.length);
          c.queueInputBuffer(_codec, static_cast<size_t>(index), 0, p.length, static_cast<uint64_t>(p.time), 0);
          fed = false;
        } else {
          // The buffer goes back empty and the sample is dropped, so the codec keeps its buffers.
          rt_log(RT_LOG_WARN, kTag, "media codec input buffer of %zu bytes cannot take a sample of %u bytes: dropped",
                 capacity, p.length);
          c.queueInputBuffer(_codec, static_cast<size_t>(index), 0, 0, static_cast<uint64_t>(p.time), 0);
        }
        ++next;
        queued = true;
      }
    }
    // Output.
    bool before = fed;
    AMediaCodecBufferInfo info = {};
    ssize_t index = c.dequeueOutputBuffer(_codec, &info, kDequeueTimeoutUs);
    if (index < 0) {
      if (index == AMEDIACODEC_INFO_OUTPUT_FORMAT_CHANGED && !_outputFormatMatches()) {
        _formatMismatch = true;
        status = DECODE_ERROR;
        break;
      }
      fed = false;
      if (before) {
        if (next >= count) break;
        fed = true;
      }
      // With no packets left, a silent codec costs up to 32 polls of 8 ms, about 256 ms. With
      // packets still waiting, the input timeout doubles that.
      if (!queued && ++idlePolls >= kMaxEmptyPolls) {
        // The codec stays silent: the pass ends with what came out.
        if (next < count) {
          rt_log(RT_LOG_WARN, kTag, "media codec takes no input and gives no output: %zu samples dropped",
                 count - next);
          status = DECODE_ERROR;
        } else {
          rt_log(RT_LOG_WARN, kTag, "media codec gives no output after %d polls: the pass ends", idlePolls);
        }
        break;
      }
      continue;
    }
    size_t capacity = 0;
    uint8_t* out = c.getOutputBuffer(_codec, static_cast<size_t>(index), &capacity);
    if (out == nullptr) {
      fed = before;
      if (!queued && ++idlePolls >= kMaxEmptyPolls) break;
      continue;
    }
    idlePolls = 0;
    // Subtracting the offset from the capacity avoids an overflow in offset + size. With a
    // capacity of 4096 and an offset of 1024, a size of up to 3072 passes.
    if (info.offset >= 0 && info.size > 0 && static_cast<size_t>(info.offset) <= capacity &&
        static_cast<size_t>(info.size) <= capacity - static_cast<size_t>(info.offset)) {
      // The time belongs to the first chunk; later chunks of the pass are appended under it.
      if (_pcm.empty()) firstTimeUs = info.presentationTimeUs;
      _pcm.insert(_pcm.end(), out + info.offset, out + info.offset + info.size);
    }
    // Released after the copy, as the codec may reuse the memory from here on.
    c.releaseOutputBuffer(_codec, static_cast<size_t>(index), false);
    if (info.flags & AMEDIACODEC_BUFFER_FLAG_END_OF_STREAM) break;
    fed = true;
  }
  if (input != nullptr && input->owner != nullptr) input->owner->releasePackets(input);
  // The packet is built after the last insert, since growing _pcm can move its data. PCM gathered
  // before an error is still delivered, with DECODE_ERROR as the status.
  if (!_pcm.empty())
    _list.packets.push_back(AudioPacket{PCM, _pcm.data(), static_cast<uint32_t>(_pcm.size()), firstTimeUs});
  callPackets(&_list, status);
  return status;
}

}  // namespace audio
}  // namespace vantri
