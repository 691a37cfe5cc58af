/*
 * Opens a local file or URL with the Android media extractor, picks the first audio track and
 * hands out its samples with their times. Creation succeeds only when the extractor and format
 * functions load and such a track is found. parseFormat then fills the track info and keeps the
 * duration and bit rate, from which streamSize makes its estimate. processBytes pulls samples and
 * calls back, and the end flag it sets stops further reading until reset.
 */
#include "audio/MediaDemuxerAndroid.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>

#include "audio/AudioFormatMime.h"
#include "audio/MediaNdk.h"
#include "runtime/file/FileStat.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/path/Path.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/utils/rt_log.h"

namespace vantri {
namespace audio {
namespace {

const char kTag[] = "rt_audio_demuxer_android";
// Read size for one sample when the library has no size query; processBytes then learns of the end
// from the read's result.
const ssize_t kSampleSizeWithoutSizeQuery = 2048;

// parseFormat passes 1 when the format names no PCM encoding, so such a track counts as S16.
PcmEncoding encodingOf(int32_t pcm) {
  switch (pcm) {
    case 1:
    case 2:
      return S16;
    case 3:
      return U8;
    case 4:
      return FLOAT;
    case 21:
      return S24_PACKED;
    case 22:
      return S32;
    default:
      rt_log(RT_LOG_ERROR, kTag, "nonsupport pcm format: %d", pcm);
      return UNKNOWN;
  }
}

bool isUrl(const std::string& path) {
  return strncasecmp(path.c_str(), "http://", 7) == 0 || strncasecmp(path.c_str(), "https://", 8) == 0;
}

// The calling thread's loop for the synchronous stat (none needed when there is no looper).
uv_loop_s* currentLoop() {
  MessageLooper* looper = MessageLooper::current();
  MessageLooper::LoopModel* model = looper ? looper->loopModel() : nullptr;
  return model ? model->loop() : nullptr;
}

std::unique_ptr<_MediaDemuxerAndroid> create(const std::string& path) {
  MediaNdk& ndk = MediaNdk::get();
  if (ndk.loadExtractorApi() != 0) {
    rt_log(RT_LOG_ERROR, kTag, "invalid media extractor ndk create demuxer fail");
    return nullptr;
  }
  if (ndk.loadFormatApi() != 0) {
    rt_log(RT_LOG_ERROR, kTag, "invalid media format ndk create demuxer fail");
    return nullptr;
  }
  const MediaNdk::ExtractorApi& ex = ndk.extractor;
  AMediaExtractor* extractor = ex.newExtractor();
  if (extractor == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "create media extractor fail");
    return nullptr;
  }
  uint64_t streamSize = 0;
  int fd = -1;
  if (isUrl(path)) {
    JniHelper::getEnv();  // the platform's network source runs through the Java VM
    ex.setDataSource(extractor, path.c_str());
  } else {
    Path p(path);
    FileStat st(currentLoop(), p);
    // Other kinds of path leave fd at -1, just as a failed open does, and both end in the cleanup
    // below.
    if (st.kind == FileStat::KIND_FILE || st.kind == FileStat::KIND_LINK) fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      ex.deleteExtractor(extractor);
      return nullptr;
    }
    streamSize = st.size;
    ex.setDataSourceFd(extractor, fd, 0, static_cast<off64_t>(st.size));
  }
  // The extractor is handed its descriptor and keeps using it: it is closed with the demuxer
  // (or here, when no demuxer is made).
  size_t count = ex.getTrackCount(extractor);
  // The walk stops at the first audio track. Formats passed over are deleted here, while the
  // chosen one goes to the demuxer, which frees it.
  for (size_t i = 0; i < count; ++i) {
    AMediaFormat* format = ex.getTrackFormat(extractor, i);
    if (format == nullptr) break;
    const char* mime = nullptr;
    if (ndk.format.getString(format, "mime", &mime) && mime != nullptr && std::strncmp(mime, "audio/", 6) == 0) {
      ex.selectTrack(extractor, i);
      return std::unique_ptr<_MediaDemuxerAndroid>(
          new _MediaDemuxerAndroid(extractor, format, mime, i, streamSize, fd));
    }
    ndk.format.deleteFormat(format);
  }
  ex.deleteExtractor(extractor);
  if (fd >= 0) close(fd);
  return nullptr;
}

}  // namespace

_MediaDemuxerAndroid::_MediaDemuxerAndroid(AMediaExtractor* extractor, AMediaFormat* format, const char* mime,
                                           size_t track, uint64_t streamSize, int fd)
    : _extractor(extractor), _format(format), _mime(mime), _track(track), _streamSize(streamSize), _fd(fd) {}

// The extractor goes before the descriptor, since it reads through it.
_MediaDemuxerAndroid::~_MediaDemuxerAndroid() {
  MediaNdk& ndk = MediaNdk::get();
  if (_format != nullptr) ndk.format.deleteFormat(_format);
  if (_extractor != nullptr) ndk.extractor.deleteExtractor(_extractor);
  if (_fd >= 0) close(_fd);
}

uint32_t _MediaDemuxerAndroid::parseFormat(AudioPacketList* input, AudioTrackInfo* info) {
  const MediaNdk::FormatApi& f = MediaNdk::get().format;
  int64_t durationUs = 0;
  if (!f.getInt64(_format, "durationUs", &durationUs)) return FORMAT_ERROR;
  // Microseconds are cut to whole milliseconds, so 1999 becomes 1. A zero or negative duration
  // becomes 0, whereas a missing one fails the parse.
  _durationMs = durationUs > 0 ? static_cast<uint32_t>(durationUs / 1000) : 0;
  const char* mime = nullptr;
  if (!f.getString(_format, "mime", &mime) || mime == nullptr) return FORMAT_ERROR;
  int32_t format = audioFormatForMime(mime);
  // An unknown type is no error: info->format keeps the value the caller gave it.
  if (format != 0)
    info->format = format;
  else
    rt_log(RT_LOG_WARN, kTag, "unsupported audio mime: %s", mime);
  if (!f.getInt32(_format, "channel-count", &info->channels)) return FORMAT_ERROR;
  if (!f.getInt32(_format, "sample-rate", &info->sampleRate)) return FORMAT_ERROR;
  // A missing bit rate is logged but tolerated; at 0, streamSize falls back to the stored size.
  if (!f.getInt32(_format, "bitrate", &_bitRate)) {
    rt_log(RT_LOG_ERROR, kTag, "bitrate is not parsed, maybe the datasource is variable bit rate type.");
    _bitRate = 0;
  }
  if (!f.getInt32(_format, "encoder-delay", &_encoderDelay) || _encoderDelay < 0) _encoderDelay = 0;
  int32_t pcm = 1;
  if (!f.getInt32(_format, "pcm-encoding", &pcm)) pcm = 1;
  info->encoding = encodingOf(pcm);
  info->platformFormat = _format;
  return OK;
}

// The size is a target, not a limit: samples stay whole, and the one that reaches it ends the
// loop. With 4096 asked for and samples of 1500 bytes, three go out, 4500 bytes in all. Clearing
// the copies ends the life of the previous call's packet data.
uint32_t _MediaDemuxerAndroid::processBytes(uint32_t size) {
  const MediaNdk::ExtractorApi& ex = MediaNdk::get().extractor;
  _copies.clear();
  _output.clear();
  _output.owner = this;
  uint64_t total = 0;
  while (size != 0 && !_endOfStream) {
    ssize_t sampleSize = ex.getSampleSize ? ex.getSampleSize(_extractor) : kSampleSizeWithoutSizeQuery;
    if (sampleSize < 0) {
      _endOfStream = 1;
      break;
    }
    _scratch.resize(static_cast<size_t>(sampleSize));
    ssize_t n = ex.readSampleData(_extractor, _scratch.data(), _scratch.size());
    // An empty read, an error or a count above the buffer's size ends the stream, as a negative
    // sample size does.
    if (n < 1 || n > sampleSize) {
      _endOfStream = 1;
      break;
    }
    // When the outer vector grows, it moves the inner ones without moving their bytes, so pointers
    // in earlier packets stay valid.
    _copies.emplace_back(_scratch.begin(), _scratch.begin() + n);
    _output.packets.push_back(
        AudioPacket{FRAME, _copies.back().data(), static_cast<uint32_t>(n), ex.getSampleTime(_extractor)});
    // The sample's data and time must be read before this step, which makes the next sample the
    // current one.
    ex.advance(_extractor);
    total += static_cast<uint64_t>(n);
    if (total >= size) break;
  }
  // Samples gathered before the end still go out with OK, and the next call reports END_OF_STREAM.
  // A size of 0 before the end gives NEED_MORE_DATA.
  if (!_output.packets.empty()) {
    callBytes(&_output, OK);
    return OK;
  }
  uint32_t status = _endOfStream ? END_OF_STREAM : NEED_MORE_DATA;
  callBytes(nullptr, status);
  return status;
}

// The extractor itself moves, to a sync sample at or before the time asked for, so reading may
// resume a little early. The result is 0 whether or not the seek worked; a failure shows only in
// the log.
uint64_t _MediaDemuxerAndroid::seekToMs(uint32_t ms) {
  int64_t us = static_cast<int64_t>(ms) * 1000;
  media_status_t status = MediaNdk::get().extractor.seekTo(_extractor, us, AMEDIAEXTRACTOR_SEEK_PREVIOUS_SYNC);
  if (status != AMEDIA_OK) rt_log(RT_LOG_WARN, kTag, "seek to %ld ms fail, status: %d", static_cast<long>(ms), status);
  return 0;
}

void _MediaDemuxerAndroid::reset() {
  seekToMs(0);
  // With the flag left set, processBytes would skip its loop and report the end again.
  _endOfStream = 0;
}

uint64_t _MediaDemuxerAndroid::streamSize() {
  // Bits per second times milliseconds, divided by 8 and by 1000, gives bytes: 128000 bit/s over
  // 10000 ms is 160000. The product is 64 bits wide, as it can exceed 32.
  if (_bitRate > 0) return static_cast<uint64_t>(_bitRate) * _durationMs / 8000;
  return _streamSize;
}

std::unique_ptr<_MediaDemuxerAndroid> createPlatformDemuxer(const std::string& path) {
  std::unique_ptr<_MediaDemuxerAndroid> d = create(path);
  if (d == nullptr) rt_log(RT_LOG_ERROR, kTag, "demuxer does not support path %s", path.c_str());
  return d;
}

}  // namespace audio
}  // namespace vantri
