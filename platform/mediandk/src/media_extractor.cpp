// AMediaExtractor over libavformat. The extractor lists every stream of the container but MPEG
// audio (behind the stand-in's switch), with the formats of media_track.h; rate and channels
// of an audio track are what the stand-in's decoder gives for its first samples, which are read
// at set-up and kept in the read-ahead queue, so that nothing needs to be read twice. Samples
// of the selected tracks come in container order; ADTS headers are taken off as a device's
// extractor does (the track's csd-0 carries the configuration), and a Vorbis sample ends in
// the valid-frame count a device's extractor appends to it (media_decoder.h), which makes the
// stream end at its last granule position.
#include <media/NdkMediaExtractor.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media_decoder.h"
#include "media_format.h"
#include "media_source.h"
#include "media_track.h"
#include "vantri/mediandk/media_switches.h"

namespace {

const int kProbePackets = 256;  // read at most this many samples to learn the decoders' output

struct Sample {
  int track = -1;
  int64_t timeUs = -1;
  uint32_t flags = 0;
  std::vector<uint8_t> bytes;
};

struct Track {
  int stream = -1;
  bool adts = false;
  bool vorbis = false;  // its samples end in the valid-frame count
  bool selected = false;
  std::unique_ptr<AMediaFormat> format;
};

}  // namespace

struct AMediaExtractor {
  AVFormatContext* ctx = nullptr;
  AVPacket* packet = nullptr;
  std::vector<Track> tracks;
  std::vector<int> trackOfStream;  // -1 for a stream that is not listed
  std::deque<Sample> ahead;        // read, not yet handed out (any track)
  bool ended = false;              // the container has nothing more

  ~AMediaExtractor() {
    av_packet_free(&packet);
    mediandk::closeSource(&ctx);
  }

  // Reads one more sample of a listed track into the queue; false at the end. `observe`, when
  // given, sees the container's packet of the queued sample before it is let go.
  bool readOne(const std::function<void(size_t track, const AVPacket* packet)>& observe = nullptr) {
    while (!ended) {
      int r = av_read_frame(ctx, packet);
      if (r < 0) {
        ended = true;
        return false;
      }
      int s = packet->stream_index;
      int t = s >= 0 && s < static_cast<int>(trackOfStream.size()) ? trackOfStream[static_cast<size_t>(s)] : -1;
      if (t < 0) {
        av_packet_unref(packet);
        continue;
      }
      const AVStream* st = ctx->streams[s];
      Sample sample;
      sample.track = t;
      int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
      sample.timeUs = ts == AV_NOPTS_VALUE ? 0 : av_rescale_q(ts, st->time_base, AVRational{1, 1000000});
      sample.flags = (packet->flags & AV_PKT_FLAG_KEY) ? AMEDIAEXTRACTOR_SAMPLE_FLAG_SYNC : 0;
      const uint8_t* data = packet->data;
      size_t size = static_cast<size_t>(packet->size);
      const Track& track = tracks[static_cast<size_t>(t)];
      size_t header = track.adts ? mediandk::adtsHeaderLength(data, size) : 0;
      sample.bytes.assign(data + header, data + size);
      if (track.vorbis) {
        // The stream's end cuts the sample the container marks: it gives its duration less
        // what lies past the last granule position.
        int64_t frames = -1;
        size_t sideSize = 0;
        const uint8_t* trim = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &sideSize);
        if (trim != nullptr && sideSize >= 8 && AV_RL32(trim + 4) > 0)
          frames = packet->duration > 0
                       ? av_rescale_q(packet->duration, st->time_base, AVRational{1, st->codecpar->sample_rate})
                       : 0;
        mediandk::appendValidFrames(&sample.bytes, frames);
      }
      ahead.push_back(std::move(sample));
      if (observe) observe(static_cast<size_t>(t), packet);
      av_packet_unref(packet);
      return true;
    }
    return false;
  }

  // The next sample of a selected track, reading as needed; null at the end.
  const Sample* current() {
    for (;;) {
      while (!ahead.empty() && !tracks[static_cast<size_t>(ahead.front().track)].selected) ahead.pop_front();
      if (!ahead.empty()) return &ahead.front();
      if (!readOne()) return nullptr;
    }
  }

  media_status_t open(AVFormatContext* opened) {
    ctx = opened;
    packet = av_packet_alloc();
    if (packet == nullptr) return AMEDIA_ERROR_UNKNOWN;
    bool mpeg = vantri_media_mpeg_audio() != 0;
    trackOfStream.assign(ctx->nb_streams, -1);
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
      const AVStream* st = ctx->streams[i];
      AVMediaType type = st->codecpar->codec_type;
      if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO) continue;
      if (st->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
      if (mediandk::isMpegAudio(st->codecpar) && !mpeg) continue;
      Track t;
      t.stream = static_cast<int>(i);
      t.adts = st->codecpar->codec_id == AV_CODEC_ID_AAC && std::strcmp(ctx->iformat->name, "aac") == 0;
      t.vorbis = st->codecpar->codec_id == AV_CODEC_ID_VORBIS && st->codecpar->sample_rate > 0;
      t.format.reset(mediandk::describeTrack(ctx, st));
      int32_t maxInput = 0;
      if (t.vorbis && t.format->int32("max-input-size", &maxInput)) t.format->setInt32("max-input-size", maxInput + 4);
      if (t.adts) {
        int64_t us = mediandk::adtsDurationUs(ctx->pb);
        if (us >= 0) t.format->setInt64("durationUs", us);
      }
      trackOfStream[i] = static_cast<int>(tracks.size());
      tracks.push_back(std::move(t));
    }
    probeTracks();
    return AMEDIA_OK;
  }

  // Decodes the first samples of every audio track with the stand-in's decoder, so that the
  // track formats give the rate and channels the codec will give (HE-AAC's doubled rate, for
  // one). The samples read stay queued for reading.
  void probeTracks() {
    struct Probe {
      std::unique_ptr<mediandk::MediaDecoder> decoder;
      mediandk::TrackProbe found;
      bool first = true;
      bool done = false;
    };
    std::vector<Probe> probes(tracks.size());
    size_t open = 0;
    for (size_t t = 0; t < tracks.size(); ++t) {
      const std::string* mime = tracks[t].format->string("mime");
      probes[t].done = mime == nullptr || mime->compare(0, 6, "audio/") != 0;
      if (!probes[t].done) probes[t].decoder = mediandk::MediaDecoder::create(*mime);
      if (!probes[t].done) ++open;
    }
    auto observe = [&](size_t t, const AVPacket* pkt) {
      Probe& p = probes[t];
      if (p.done) return;
      Track& track = tracks[t];
      if (p.first) {
        p.first = false;
        size_t sideSize = 0;
        const uint8_t* skip = av_packet_get_side_data(pkt, AV_PKT_DATA_SKIP_SAMPLES, &sideSize);
        if (skip != nullptr && sideSize >= 4) p.found.encoderDelay = AV_RL32(skip);
        if (track.adts && mediandk::adtsHeaderLength(pkt->data, static_cast<size_t>(pkt->size)) != 0)
          p.found.adtsConfig = mediandk::adtsConfig(pkt->data);
        AMediaFormat configured = *track.format;
        mediandk::applyProbe(p.found, &configured);
        configured.entries.erase("encoder-delay");  // any output will do
        if (p.decoder != nullptr && !p.decoder->configure(configured)) p.decoder.reset();
      }
      std::vector<mediandk::PcmChunk> pcm;
      const Sample& sample = ahead.back();
      if (p.decoder != nullptr && p.decoder->decode(sample.bytes.data(), sample.bytes.size(), 0, &pcm) &&
          !pcm.empty()) {
        p.found.decoded = true;
        p.found.sampleRate = p.decoder->sampleRate();
        p.found.channels = p.decoder->channels();
      }
      if (p.found.decoded || p.decoder == nullptr) {
        p.done = true;
        --open;
      }
    };
    for (int n = 0; open > 0 && n < kProbePackets && readOne(observe); ++n) {
    }
    for (size_t t = 0; t < tracks.size(); ++t) mediandk::applyProbe(probes[t].found, tracks[t].format.get());
  }
};

extern "C" {

AMediaExtractor* AMediaExtractor_new(void) {
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_ERROR);  // libavformat's notes are not the platform's log
    return true;
  }();
  (void)quiet;
  return new AMediaExtractor();
}

media_status_t AMediaExtractor_delete(AMediaExtractor* ex) {
  delete ex;
  return AMEDIA_OK;
}

media_status_t AMediaExtractor_setDataSourceFd(AMediaExtractor* ex, int fd, off64_t offset, off64_t length) {
  if (ex == nullptr) return AMEDIA_ERROR_INVALID_OBJECT;
  if (ex->ctx != nullptr) return AMEDIA_ERROR_INVALID_OPERATION;
  media_status_t status = AMEDIA_ERROR_UNKNOWN;
  AVFormatContext* ctx = mediandk::openDescriptor(fd, offset, length, &status);
  return ctx == nullptr ? status : ex->open(ctx);
}

media_status_t AMediaExtractor_setDataSource(AMediaExtractor* ex, const char* location) {
  if (ex == nullptr) return AMEDIA_ERROR_INVALID_OBJECT;
  if (ex->ctx != nullptr) return AMEDIA_ERROR_INVALID_OPERATION;
  if (location == nullptr) return AMEDIA_ERROR_INVALID_PARAMETER;
  std::string where = location;
  media_status_t status = AMEDIA_ERROR_UNSUPPORTED;
  AVFormatContext* ctx = nullptr;
  if (where.compare(0, 7, "file://") == 0) where = where.substr(7);
  if (!where.empty() && where[0] == '/') {
    int fd = ::open(where.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return AMEDIA_ERROR_IO;
    ctx = mediandk::openDescriptor(fd, 0, 0, &status);
    ::close(fd);
  } else if (where.compare(0, 7, "http://") == 0 || where.compare(0, 8, "https://") == 0) {
    ctx = mediandk::openUrl(location, &status);
  }
  return ctx == nullptr ? status : ex->open(ctx);
}

size_t AMediaExtractor_getTrackCount(AMediaExtractor* ex) {
  return ex == nullptr ? 0 : ex->tracks.size();
}

AMediaFormat* AMediaExtractor_getTrackFormat(AMediaExtractor* ex, size_t index) {
  if (ex == nullptr || index >= ex->tracks.size()) return nullptr;
  return new AMediaFormat(*ex->tracks[index].format);
}

media_status_t AMediaExtractor_selectTrack(AMediaExtractor* ex, size_t index) {
  if (ex == nullptr) return AMEDIA_ERROR_INVALID_OBJECT;
  if (index >= ex->tracks.size()) return AMEDIA_ERROR_INVALID_PARAMETER;
  ex->tracks[index].selected = true;
  return AMEDIA_OK;
}

media_status_t AMediaExtractor_unselectTrack(AMediaExtractor* ex, size_t index) {
  if (ex == nullptr) return AMEDIA_ERROR_INVALID_OBJECT;
  if (index >= ex->tracks.size()) return AMEDIA_ERROR_INVALID_PARAMETER;
  ex->tracks[index].selected = false;
  return AMEDIA_OK;
}

ssize_t AMediaExtractor_getSampleSize(AMediaExtractor* ex) {
  const Sample* s = ex == nullptr ? nullptr : ex->current();
  return s == nullptr ? -1 : static_cast<ssize_t>(s->bytes.size());
}

ssize_t AMediaExtractor_readSampleData(AMediaExtractor* ex, uint8_t* buffer, size_t capacity) {
  const Sample* s = ex == nullptr ? nullptr : ex->current();
  if (s == nullptr || buffer == nullptr || s->bytes.size() > capacity) return -1;
  if (!s->bytes.empty()) std::memcpy(buffer, s->bytes.data(), s->bytes.size());
  return static_cast<ssize_t>(s->bytes.size());
}

int64_t AMediaExtractor_getSampleTime(AMediaExtractor* ex) {
  const Sample* s = ex == nullptr ? nullptr : ex->current();
  return s == nullptr ? -1 : s->timeUs;
}

int AMediaExtractor_getSampleTrackIndex(AMediaExtractor* ex) {
  const Sample* s = ex == nullptr ? nullptr : ex->current();
  return s == nullptr ? -1 : s->track;
}

uint32_t AMediaExtractor_getSampleFlags(AMediaExtractor* ex) {
  const Sample* s = ex == nullptr ? nullptr : ex->current();
  return s == nullptr ? 0 : s->flags;
}

bool AMediaExtractor_advance(AMediaExtractor* ex) {
  if (ex == nullptr || ex->current() == nullptr) return false;
  ex->ahead.pop_front();
  return ex->current() != nullptr;
}

media_status_t AMediaExtractor_seekTo(AMediaExtractor* ex, int64_t seekPosUs, SeekMode mode) {
  if (ex == nullptr) return AMEDIA_ERROR_INVALID_OBJECT;
  if (ex->ctx == nullptr) return AMEDIA_ERROR_INVALID_OPERATION;
  int stream = -1;
  for (const Track& t : ex->tracks)
    if (t.selected) {
      stream = t.stream;
      break;
    }
  if (stream < 0) return AMEDIA_ERROR_INVALID_OPERATION;
  if (seekPosUs < 0) seekPosUs = 0;
  const AVStream* st = ex->ctx->streams[stream];
  int64_t ts = av_rescale_q(seekPosUs, AVRational{1, 1000000}, st->time_base);
  if (st->start_time != AV_NOPTS_VALUE && ts < st->start_time) ts = st->start_time;
  int flags = mode == AMEDIAEXTRACTOR_SEEK_NEXT_SYNC ? 0 : AVSEEK_FLAG_BACKWARD;
  if (seekPosUs == 0) {
    // The start is the first sample, also where the first samples lie before time 0 (an edit
    // list's priming), as a device's extractor goes back to its first sample.
    if (avformat_seek_file(ex->ctx, stream, INT64_MIN, INT64_MIN, ts, 0) < 0 &&
        av_seek_frame(ex->ctx, stream, ts, AVSEEK_FLAG_BACKWARD) < 0)
      return AMEDIA_ERROR_UNKNOWN;
  } else if (av_seek_frame(ex->ctx, stream, ts, flags) < 0 &&
             av_seek_frame(ex->ctx, stream, ts, flags ^ AVSEEK_FLAG_BACKWARD) < 0) {
    return AMEDIA_ERROR_UNKNOWN;
  }
  ex->ahead.clear();
  ex->ended = false;
  return AMEDIA_OK;
}

}  // extern "C"
