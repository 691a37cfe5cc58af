/*
 * Turns libavformat's codec parameters into the keys of an AMediaFormat, and reads the ADTS header
 * fields the extractor needs. describeTrack comes first and gives what the container tells;
 * applyProbe later lays over it what the first samples showed. The ADTS functions work on raw
 * header bytes: one measures the header to strip, one derives csd-0 from it, and one walks the
 * file's frames to work out a duration.
 */
#include "media_track.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>

#include "media_decoder.h"
#include "media_format.h"

namespace mediandk {
namespace {

// Splits libavcodec's Vorbis extradata (Xiph lacing: count - 1, the lacing of all but the last
// header, then the headers) into its three headers; false when it is not that.
bool splitXiph(const uint8_t* p, size_t n, std::vector<uint8_t> out[3]) {
  if (n < 3 || p[0] != 2) return false;
  size_t pos = 1, len[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    // Each 0xFF adds 255 and the first smaller byte ends the length: 0xFF 0x05 means 260.
    while (pos < n && p[pos] == 0xFF) {
      len[i] += 255;
      ++pos;
    }
    if (pos >= n) return false;
    len[i] += p[pos++];
  }
  if (len[0] > n - pos || len[1] > n - pos - len[0]) return false;
  out[0].assign(p + pos, p + pos + len[0]);
  out[1].assign(p + pos + len[0], p + pos + len[0] + len[1]);
  // The third length is not stored; the header is whatever remains.
  out[2].assign(p + pos + len[0] + len[1], p + n);
  return true;
}

int64_t toUs(int64_t t, AVRational tb) {
  return av_rescale_q(t, tb, AVRational{1, 1000000});
}

}  // namespace

const char* trackMime(const AVCodecParameters* par) {
  switch (par->codec_id) {
    case AV_CODEC_ID_AAC:
      return "audio/mp4a-latm";
    case AV_CODEC_ID_VORBIS:
      return "audio/vorbis";
    case AV_CODEC_ID_FLAC:
      return "audio/flac";
    case AV_CODEC_ID_OPUS:
      return "audio/opus";
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
      return "audio/mpeg";
    case AV_CODEC_ID_PCM_ALAW:
      return "audio/g711-alaw";
    case AV_CODEC_ID_PCM_MULAW:
      return "audio/g711-mlaw";
    case AV_CODEC_ID_AC3:
      return "audio/ac3";
    case AV_CODEC_ID_EAC3:
      return "audio/eac3";
    case AV_CODEC_ID_AMR_NB:
      return "audio/3gpp";
    case AV_CODEC_ID_AMR_WB:
      return "audio/amr-wb";
    case AV_CODEC_ID_H264:
      return "video/avc";
    case AV_CODEC_ID_HEVC:
      return "video/hevc";
    case AV_CODEC_ID_MPEG4:
      return "video/mp4v-es";
    case AV_CODEC_ID_MJPEG:
      return "video/mjpeg";
    default:
      break;
  }
  // Little-endian and 8-bit PCM in the forms rawPcmEncoding knows become raw audio. Other codecs
  // get a type without the "audio/" prefix, so the extractor lists the track but does not probe it
  // with a decoder.
  if (rawPcmEncoding(par) != 0) return "audio/raw";
  return "application/octet-stream";
}

bool isMpegAudio(const AVCodecParameters* par) {
  return par->codec_id == AV_CODEC_ID_MP1 || par->codec_id == AV_CODEC_ID_MP2 || par->codec_id == AV_CODEC_ID_MP3;
}

int32_t rawPcmEncoding(const AVCodecParameters* par) {
  switch (par->codec_id) {
    case AV_CODEC_ID_PCM_S16LE:
      return kPcm16;
    case AV_CODEC_ID_PCM_U8:
      return kPcm8;
    case AV_CODEC_ID_PCM_F32LE:
      return kPcmFloat;
    case AV_CODEC_ID_PCM_S24LE:
      return kPcm24Packed;
    case AV_CODEC_ID_PCM_S32LE:
      return kPcm32;
    default:
      return 0;
  }
}

size_t adtsHeaderLength(const uint8_t* p, size_t n) {
  // The mask checks the rest of the sync word and the two layer bits, and ignores the version and
  // CRC bits. A result of 0 means there is nothing to strip. The header is 7 bytes, or 9 when a
  // clear lowest bit announces a CRC.
  if (n < 7 || p[0] != 0xFF || (p[1] & 0xF6) != 0xF0) return 0;
  if ((p[6] & 0x03) != 0) return 0;  // more than one raw data block: left whole
  return (p[1] & 0x01) ? 7 : 9;
}

// Packs object type, rate index and channels into the two bytes of an AudioSpecificConfig. The
// caller must have checked the header first, as this reads h[2] and h[3] unchecked. For h[2] =
// 0x50 and h[3] = 0x80 the fields are 2, 4 and 2, which gives 0x12 0x10.
std::vector<uint8_t> adtsConfig(const uint8_t* h) {
  unsigned objectType = ((h[2] >> 6) & 3) + 1;
  unsigned rateIndex = (h[2] >> 2) & 0xF;
  unsigned channels = ((h[2] & 1) << 2) | (h[3] >> 6);
  unsigned v = (objectType << 11) | (rateIndex << 7) | (channels << 3);
  return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// Adds up the frames by hopping from header to header, so the cost grows with the file; a source
// that cannot seek gives -1. At 44100 Hz, 441 frames of 1024 samples make 10240000 microseconds.
int64_t adtsDurationUs(AVIOContext* pb) {
  static const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
  if (pb == nullptr || !(pb->seekable & AVIO_SEEKABLE_NORMAL)) return -1;
  int64_t saved = avio_tell(pb);
  int64_t pos = 0, frames = 0;
  int rate = 0;
  uint8_t h[10];
  // A leading ID3 tag is skipped. Its size has 7 bits per byte and leaves out the 10-byte header:
  // size bytes 0, 0, 2, 1 mean 257, so the frames start at 267.
  if (avio_seek(pb, 0, SEEK_SET) == 0 && avio_read(pb, h, 10) == 10 && std::memcmp(h, "ID3", 3) == 0)
    pos = 10 +
          ((int64_t(h[6] & 0x7F) << 21) | (int64_t(h[7] & 0x7F) << 14) | (int64_t(h[8] & 0x7F) << 7) | (h[9] & 0x7F));
  for (;;) {
    if (avio_seek(pb, pos, SEEK_SET) != pos || avio_read(pb, h, 7) != 7) break;
    if (h[0] != 0xFF || (h[1] & 0xF6) != 0xF0) break;
    int64_t length = (int64_t(h[3] & 3) << 11) | (int64_t(h[4]) << 3) | (h[5] >> 5);
    unsigned rateIndex = (h[2] >> 2) & 0xF;
    // A length below the header's own 7 bytes would stall the walk, and a rate index past the
    // table has no rate.
    if (length < 7 || rateIndex >= sizeof kRates / sizeof kRates[0]) break;
    if (rate == 0) rate = kRates[rateIndex];
    frames += 1 + (h[6] & 3);
    pos += length;
  }
  // The demuxer reads from this same IO context and must find it where it left it.
  avio_seek(pb, saved, SEEK_SET);
  return rate > 0 ? frames * 1024 * 1000000 / rate : -1;
}

AMediaFormat* describeTrack(const AVFormatContext* ctx, const AVStream* st) {
  const AVCodecParameters* par = st->codecpar;
  auto* f = new AMediaFormat();
  f->setString("mime", trackMime(par));
  int64_t durationUs = -1;
  // The stream's own duration wins over the container's, which may cover other streams; with
  // neither, the key is left out.
  if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
    durationUs = toUs(st->duration, st->time_base);
  else if (ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0)
    durationUs = ctx->duration;  // AV_TIME_BASE is microseconds
  if (durationUs >= 0) f->setInt64("durationUs", durationUs);
  if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
    f->setInt32("width", par->width);
    f->setInt32("height", par->height);
    return f;
  }
  if (par->codec_type != AVMEDIA_TYPE_AUDIO) return f;
  if (par->ch_layout.nb_channels > 0) f->setInt32("channel-count", par->ch_layout.nb_channels);
  if (par->sample_rate > 0) f->setInt32("sample-rate", par->sample_rate);
  if (par->bit_rate > 0 && par->bit_rate <= INT32_MAX) f->setInt32("bitrate", static_cast<int32_t>(par->bit_rate));
  int32_t pcm = rawPcmEncoding(par);
  if (pcm != 0) {
    f->setInt32("pcm-encoding", pcm);
    // Room for 4096 sample frames: 16-bit stereo, with 4 bytes a frame, gives 16384.
    if (par->block_align > 0) f->setInt32("max-input-size", par->block_align * 4096);
  }
  int maxSize = 0;
  AVStream* mst = const_cast<AVStream*>(st);
  // For compressed audio the largest sample in the container's index sets the input size; without
  // index entries the key stays absent.
  for (int i = 0, n = avformat_index_get_entries_count(mst); i < n; ++i) {
    const AVIndexEntry* e = avformat_index_get_entry(mst, i);
    if (e != nullptr && e->size > maxSize) maxSize = e->size;
  }
  if (maxSize > 0 && pcm == 0) f->setInt32("max-input-size", maxSize);
  const uint8_t* extra = par->extradata;
  size_t extraSize =
      par->extradata != nullptr && par->extradata_size > 0 ? static_cast<size_t>(par->extradata_size) : 0;
  if (par->codec_id == AV_CODEC_ID_VORBIS) {
    std::vector<uint8_t> headers[3];
    if (splitXiph(extra, extraSize, headers)) {
      f->setBuffer("csd-0", headers[0].data(), headers[0].size());
      // The comment header, headers[1], is left out; a decoder needs only the identification and
      // setup headers.
      f->setBuffer("csd-1", headers[2].data(), headers[2].size());
    }
  } else if (par->codec_id == AV_CODEC_ID_FLAC && extraSize >= 34) {
    // "fLaC", a last-block STREAMINFO header, then the block.
    std::vector<uint8_t> csd = {'f', 'L', 'a', 'C', 0x80, 0, 0, 34};
    // Exactly 34 bytes, to match the length in the block header above, even if the extradata is
    // longer.
    csd.insert(csd.end(), extra, extra + 34);
    f->setBuffer("csd-0", csd.data(), csd.size());
  } else if (extraSize > 0) {
    f->setBuffer("csd-0", extra, extraSize);
  }
  return f;
}

// Writes only what the probe found, so the container's values stand where nothing was decoded. The
// extractor calls it on a copy to configure the decoder before any output exists, then on the
// track's own format once probing is over.
void applyProbe(const TrackProbe& probe, AMediaFormat* format) {
  if (probe.decoded) {
    format->setInt32("sample-rate", probe.sampleRate);
    format->setInt32("channel-count", probe.channels);
  }
  if (!probe.adtsConfig.empty()) format->setBuffer("csd-0", probe.adtsConfig.data(), probe.adtsConfig.size());
  if (probe.encoderDelay > 0) format->setInt32("encoder-delay", static_cast<int32_t>(probe.encoderDelay));
}

}  // namespace mediandk
