// The runtime player's PCM flow once the pipeline is built: the refill request (from the cache
// or one pass of the pipeline), the stream step after each node job, the appending of decoded
// PCM to items, and the pull from the output's callback thread.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "audio/AudioMessageType.h"
#include "audio/RuntimePlayer.h"
#include "runtime/message/MessageHandler.h"

namespace vantri {
namespace audio {

namespace {

constexpr uint32_t kDefaultRequest = 4096;
constexpr uint32_t kMinRequest = 1024;
// A refill never reads more than this, whatever sizes the file claims.
constexpr uint32_t kMaxRequest = 1u << 20;
constexpr uint32_t kWarmUp = 4096;

uint32_t bytesPerSampleOf(uint32_t encoding) {
  return encoding == FLOAT ? 4 : 2;
}

}  // namespace

uint32_t RuntimePlayer::requestSize() const {
  if (_track.sampleRate <= 0 || _duration <= 0 || _streamSize == 0) return kDefaultRequest;
  double bytes = 200.0 / double(_duration) * double(_streamSize);
  uint32_t n = bytes >= double(kMaxRequest) ? kMaxRequest : uint32_t(bytes);
  return n < kMinRequest ? kMinRequest : n;
}

double RuntimePlayer::_itemDuration(uint32_t fill) const {
  if (_track.channels <= 0 || _track.sampleRate <= 0) return 0.0;
  return double(fill) / double(_track.channels) / double(bytesPerSampleOf(_track.encoding)) /
         double(_track.sampleRate) * 1000.0;
}

int32_t RuntimePlayer::_itemEnd(const PCMCache::Item* item) {
  double end = double(item->start) + item->duration;
  if (end >= 2147483647.0) return INT32_MAX;
  return int32_t(end);
}

PCMCache::Item* RuntimePlayer::_newOwnItem() {
  auto* raw = new uint8_t[sizeof(PCMCache::Item) + PCMCache::kItemData];
  auto* item = new (raw) PCMCache::Item();
  item->capacity = PCMCache::kItemData;
  item->data = raw + sizeof(PCMCache::Item);
  item->duration = 0;
  item->isLast = false;
  item->fill = 0;
  item->exact = true;
  item->byteOffset = -1;
  item->start = 0;
  item->refCount = 1;
  item->owner = nullptr;
  return item;
}

void RuntimePlayer::_releaseEntry(const PCMEntry& e) {
  if (e.cacheOwned) {
    if (_cache != nullptr) _cache->release(e.item);
  } else {
    delete[] reinterpret_cast<uint8_t*>(e.item);  // an Item is trivially destructible
  }
}

void RuntimePlayer::_releaseQueue() {
  std::lock_guard<std::mutex> lock(_queueMutex);
  for (const PCMEntry& e : _queue) _releaseEntry(e);
  _queue.clear();
  _playOffset = 0;
}

void RuntimePlayer::leaveCache() {
  auto own = [this](PCMEntry& e) {
    if (!e.cacheOwned) return;
    PCMCache::Item* copy = _newOwnItem();
    PCMCache::Item* item = e.item;
    std::memcpy(copy->data, item->data, item->fill);
    copy->fill = item->fill;
    copy->duration = item->duration;
    copy->isLast = item->isLast;
    copy->exact = item->exact;
    copy->byteOffset = item->byteOffset;
    copy->start = item->start;
    if (_cache != nullptr) _cache->release(item);
    e.item = copy;
    e.cacheOwned = false;
  };
  for (PCMEntry& e : _pending) own(e);
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    for (PCMEntry& e : _queue) own(e);
  }
  _useCache = true;
}

void RuntimePlayer::_finishPending(bool updateOffset) {
  for (const PCMEntry& e : _pending) {
    if (e.cacheOwned) {
      if (updateOffset && _reader != nullptr) e.item->byteOffset = int64_t(_reader->position());
      if (e.item->fill > 0 && _cache != nullptr) _cache->store(_src, e.item->start, e.item);
    }
    _releaseEntry(e);
  }
  _pending.clear();
}

void RuntimePlayer::_restart(uint32_t size) {
  _readSize = size;
  _currentNode = 0;
  _processNext();
}

void RuntimePlayer::requestAudioData(uint32_t size) {
  if ((_playState != STATE_LOADING && _playState != STATE_PLAYING) || !_ready) return;
  if (_building) return _restart(size);
  if (_demuxer == nullptr || _decoder == nullptr) return;
  const uint32_t frameBytes = uint32_t(std::max(_track.channels, 0)) * bytesPerSampleOf(_track.encoding);

  // A seek to serve: from the cache item that holds the time, else by decoding from there.
  if (_seekOffset != -1) {
    _resumeOffset = uint64_t(_seekOffset);
    PCMCache::Item* item = nullptr;
    {
      std::lock_guard<std::mutex> lock(_queueMutex);
      item = _cache != nullptr ? _cache->find(_src, _seekTime, false) : nullptr;
      if (item != nullptr) {
        _useCache = true;
        uint32_t offset = 0;
        if (_seekTime > item->start) {
          int64_t frames = int64_t(_seekTime - item->start) * int64_t(_track.sampleRate) / 1000;
          offset = uint32_t(frames) * frameBytes;
        }
        _queue.push_back({false, true, offset, item});
      }
    }
    if (item != nullptr) {
      _repositioned = false;
      _resumeOffset = uint64_t(item->byteOffset);
      _seekOffset = -1;
      _position = _itemEnd(item);
      setCurrentTime(uint32_t(_position));
      notifySeeked();
      notifyPlay();
      return;
    }
    _position = _seekTime;
    _decoder->reset();
    if (_reader != nullptr) _reader->seek(_resumeOffset, SEEK_SET);
    _positionDemuxer(_position, false);
    _repositioned = true;
    _useCache = false;
    return _restart(size);
  }

  // What the output has played goes; the end of the stream ends or loops.
  bool lastConsumed = false;
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    size_t k = 0;
    while (k < _queue.size() && _queue[k].consumed) {
      if (_queue[k].item->isLast) lastConsumed = true;
      _releaseEntry(_queue[k]);
      ++k;
    }
    _queue.erase(_queue.begin(), _queue.begin() + std::ptrdiff_t(k));
  }
  if (lastConsumed) {
    _reachedEnd();
    if (!_looping) return;
  }

  // From the cache while it holds what follows.
  double target = _streamSize > 0 && _duration >= 1 ? double(size) / double(_streamSize) * double(_duration) : 200.0;
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    if (!_queue.empty() && _queue.back().item->isLast) return;
    if (_useCache) {
      bool first = true;
      for (;;) {
        PCMCache::Item* item = _cache != nullptr ? _cache->find(_src, _position, true) : nullptr;
        if (item != nullptr && _itemEnd(item) <= _position) {
          _cache->release(item);  // an item that would not move the position on
          item = nullptr;
        }
        if (item == nullptr) {
          _useCache = false;
          break;
        }
        if (first) {
          for (const PCMEntry& e : _pending) _queue.push_back(e);
          _pending.clear();
          first = false;
        }
        _queue.push_back({false, true, 0, item});
        _repositioned = false;
        _resumeOffset = uint64_t(item->byteOffset);
        _position = _itemEnd(item);
        target -= item->duration;
        if (target <= 0 || item->isLast) return;
      }
    }
  }

  // Decoding resumes after cached items: the own chain reads and decodes again up to 4096 bytes
  // before the resume point and drops that output (the decoder's history and bit reservoir).
  if (!_repositioned) {
    if (_reader != nullptr) {
      uint64_t r = _resumeOffset;
      if (r > kWarmUp) {
        _reader->seek(r - kWarmUp, SEEK_SET);
        size = kWarmUp;
        _discardNext = true;
        _resumeOffset = r - kWarmUp;
      } else if (r > 0) {
        _reader->seek(0, SEEK_SET);
        size = uint32_t(r);
        _discardNext = true;
        _resumeOffset = 0;
      } else {
        _reader->seek(0, SEEK_SET);
      }
    }
    _positionDemuxer(_position, false);
    _repositioned = true;
  }
  _restart(size);
}

void RuntimePlayer::_reachedEnd() {
  _position = 0;
  _useCache = true;
  if (_reader != nullptr) _reader->seek(0, SEEK_SET);
  if (_looping) {
    _positionDemuxer(0, true);
    _decoder->reset();
    _repositioned = true;  // the source is at the start again
    _resumeOffset = 0;
    return;
  }
  _playState = STATE_STOPPED;
  stop();
  notifyEnded();
}

void RuntimePlayer::_endOfStream() {
  if (!_pending.empty()) {
    PCMEntry& last = _pending.back();
    last.item->isLast = true;
    if (last.cacheOwned && _cache != nullptr) _cache->store(_src, last.item->start, last.item);
    std::lock_guard<std::mutex> lock(_queueMutex);
    for (const PCMEntry& e : _pending) _queue.push_back(e);
    _pending.clear();
    return;
  }
  bool marked = false;
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    if (!_queue.empty()) {
      _queue.back().item->isLast = true;
      marked = true;
    }
  }
  // Everything has been played already: the stream ends now rather than never.
  if (!marked) _reachedEnd();
}

void RuntimePlayer::_streamStep(AudioPacketList* list, uint32_t status) {
  _busy.store(false, std::memory_order_release);
  if (_resetDeferred || _seekDeferred) {
    // The step ran across a stop or a seek: its output is dropped, and the nodes it used are
    // put where the transport asked.
    _ready = true;
    _currentNode = 0;
    if (_resetDeferred) {
      _resetDeferred = false;
      _resetNodes();
    }
    if (_seekDeferred) {
      _seekDeferred = false;
      _finishPending(false);
      _applySeek();
    }
    return;
  }
  if (status == END_OF_STREAM) {
    _ready = true;
    return _endOfStream();
  }
  if (status == NEED_MORE_DATA) {
    _ready = true;
    if (_nodes[0]->isEndOfStream()) return _endOfStream();
    return requestAudioData(_readSize + 1024);
  }
  if (status != OK) {
    _ready = true;  // the pass's output is dropped; the next request starts again
    if (_seekOffset != -1) {
      // A seek whose first pass failed is over all the same: playing goes on after the bad data
      // rather than seeking into it again.
      _seekOffset = -1;
      setCurrentTime(uint32_t(_position));
      notifySeeked();
      notifyPlay();
    }
    return;
  }
  AudioNode* node = _nodes[_currentNode];
  if (node->kind() == DECODER) {
    _ready = true;  // also after a pass that delivered nothing
    if (list != nullptr && !list->packets.empty()) {
      bool seekStep = false;
      if (_seekOffset != -1) {
        _seekOffset = -1;
        setCurrentTime(uint32_t(_position));
        notifySeeked();
        notifyPlay();
        seekStep = true;
      }
      if (seekStep) _markInexact = true;
      if (_discardNext) {
        _discardNext = false;
      } else {
        const AudioPacket& p = list->packets[0];
        const uint8_t* data = p.data;
        uint32_t n = p.length;
        if (_convertFrom != 0) {
          _toS16(data, n);
          data = _converted.data();
          n = uint32_t(_converted.size());
        }
        _dropBeforePosition(data, n, p.time);
        if (n > 0) {
          // A seek whose first PCM was dropped whole marks the item of the PCM that plays.
          _append(data, n, _markInexact);
          _markInexact = false;
        }
      }
    }
  }
  _packets = list;
  if (++_currentNode >= _nodes.size()) {
    _currentNode = 0;  // the pass is over
    return;
  }
  _processNext();
}

void RuntimePlayer::_append(const uint8_t* data, uint32_t n, bool seekStep) {
  bool markInexact = seekStep;
  while (n > 0) {
    if (_pending.empty()) {
      PCMCache::Item* item = _cache != nullptr ? _cache->acquire() : nullptr;
      bool cacheOwned = item != nullptr;
      if (item == nullptr) item = _newOwnItem();
      item->start = _position;
      _pending.push_back({false, cacheOwned, 0, item});
    }
    PCMEntry& e = _pending.back();
    PCMCache::Item* item = e.item;
    uint32_t k = std::min(item->capacity - item->fill, n);
    std::memcpy(item->data + item->fill, data, k);
    item->fill += k;
    data += k;
    n -= k;
    item->duration = _itemDuration(item->fill);
    _position = _itemEnd(item);
    const bool full = item->fill >= item->capacity;
    if (_reader != nullptr) {
      item->byteOffset = int64_t(_reader->position());
      if (!full) _resumeOffset = uint64_t(item->byteOffset);
    } else if (!full) {
      item->byteOffset = int64_t(_resumeOffset);
    }
    if (!full) continue;
    if (e.cacheOwned && _cache != nullptr) {
      if (markInexact && item->start != 0) {
        item->exact = false;  // cut where the seek fell, not on the stream's own grid
        markInexact = false;
      }
      _cache->store(_src, item->start, item);
    }
    PCMEntry done = e;
    _pending.pop_back();
    std::lock_guard<std::mutex> lock(_queueMutex);
    _queue.push_back(done);
  }
}

void RuntimePlayer::_dropBeforePosition(const uint8_t*& data, uint32_t& n, int64_t timeUs) {
  const uint32_t frameBytes = uint32_t(std::max(_track.channels, 0)) * bytesPerSampleOf(_track.encoding);
  if (frameBytes == 0 || _track.sampleRate <= 0) return;
  if (_alignUs != kNoPosition) {
    // The first PCM since the demuxer was put at the time: the codec's time tells where it
    // starts.
    const int64_t earlyUs = _alignUs - timeUs;
    _dropFrames = earlyUs > 0 ? uint64_t((earlyUs * _track.sampleRate + 500000) / 1000000) : 0;
    _alignUs = kNoPosition;
  }
  if (_dropFrames == 0) return;
  const uint64_t frames = std::min<uint64_t>(n / frameBytes, _dropFrames);
  _dropFrames -= frames;
  data += frames * frameBytes;
  n -= uint32_t(frames * frameBytes);
}

void RuntimePlayer::_toS16(const uint8_t* data, uint32_t n) {
  const uint32_t width = _convertFrom == U8 ? 1 : _convertFrom == S24_PACKED ? 3 : 4;
  const uint32_t samples = n / width;
  _converted.resize(size_t(samples) * 2);
  for (uint32_t i = 0; i < samples; ++i) {
    const uint8_t* s = data + size_t(i) * width;
    int16_t v;
    if (width == 1)
      v = int16_t((int32_t(s[0]) - 128) * 256);
    else  // the two most significant bytes of a little-endian sample
      v = int16_t(uint16_t(s[width - 2] | (s[width - 1] << 8)));
    std::memcpy(&_converted[size_t(i) * 2], &v, 2);
  }
}

void RuntimePlayer::_postRequest() {
  if (_busy.load(std::memory_order_acquire) || handler() == nullptr) return;
  handler()->post(Message(REQUEST_AUDIO_DATA, 0, playerId(), requestSize()));
}

void RuntimePlayer::_pull(void* audioData, uint32_t frameCount, void* user) {
  auto* self = static_cast<RuntimePlayer*>(user);
  const size_t frameBytes = size_t(std::max(self->_track.channels, 0)) * bytesPerSampleOf(self->_track.encoding);
  const size_t bytes = size_t(frameCount) * frameBytes;
  uint8_t* out = static_cast<uint8_t*>(audioData);
  size_t filled = 0;
  bool request;
  {
    std::lock_guard<std::mutex> lock(self->_queueMutex);
    std::vector<PCMEntry>& q = self->_queue;
    uint32_t& playOffset = self->_playOffset;
    size_t i = 0;
    for (; i < q.size(); ++i) {
      PCMEntry& e = q[i];
      if (e.consumed) continue;
      if (filled == bytes) break;  // full; q[i] plays next
      PCMCache::Item* item = e.item;
      if (playOffset == 0 && e.offset != 0) playOffset = e.offset;
      if (playOffset >= item->fill) {  // nothing of it left to play
        e.consumed = true;
        playOffset = 0;
        self->setCurrentTime(uint32_t(_itemEnd(item)));
        continue;
      }
      size_t available = item->fill - playOffset;
      size_t need = bytes - filled;
      if (available > need) {
        std::memcpy(out + filled, item->data + playOffset, need);
        playOffset += uint32_t(need);
        filled = bytes;
        self->setCurrentTime(uint32_t(double(item->start) + item->duration * playOffset / item->fill));
        break;  // the buffer ended inside q[i]
      }
      std::memcpy(out + filled, item->data + playOffset, available);
      filled += available;
      e.consumed = true;
      playOffset = 0;
      self->setCurrentTime(uint32_t(_itemEnd(item)));
    }
    if (frameBytes != 0) self->_framesPulled.fetch_add(filled / frameBytes, std::memory_order_relaxed);
    if (filled < bytes) {
      std::memset(out + filled, 0, bytes - filled);  // an underrun: silence, and a request
      request = true;
    } else {
      // Less than ten buffers left to play: ask for more.
      const uint64_t enough = 10 * uint64_t(bytes);
      uint64_t left = 0;
      for (size_t k = i; k < q.size() && left < enough; ++k) {
        const PCMEntry& e = q[k];
        if (e.consumed) continue;
        uint32_t from = (k == i && playOffset != 0) ? playOffset : e.offset;
        left += e.item->fill > from ? e.item->fill - from : 0;
      }
      request = left < enough;
    }
  }
  if (request) self->_postRequest();
}

}  // namespace audio
}  // namespace vantri
