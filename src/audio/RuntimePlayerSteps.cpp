// The runtime player's stepping: one node step at a time as a job on the work pool, its end
// back on the audio thread, and the build step that makes the pipeline.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "audio/AudioDecoderAndroid.h"
#include "audio/AudioDecoderFactory.h"
#include "audio/DemuxerMP3.h"
#include "audio/MediaDemuxerAndroid.h"
#include "audio/RuntimePlayer.h"
#include "audio/RuntimePlayerWork.h"
#include "scripting/utils/rt_log.h"

namespace vantri {
namespace audio {

namespace {
constexpr const char* kTag = "rt_audio_runtime_player";
}

// ---- the work record -------------------------------------------------------------------------

void RuntimePlayer::WorkRecord::onNodeDone(void* user, AudioPacketList* list, uint32_t status) {
  auto* w = static_cast<WorkRecord*>(user);
  w->list = list;
  w->status = status;
  w->reported = true;
}

int RuntimePlayer::WorkRecord::queue(uv_loop_t* loop) {
  return uv_queue_work(loop, &request, &WorkRecord::_work, &WorkRecord::_after);
}

void RuntimePlayer::WorkRecord::orphan(std::vector<AudioNode*>&& nodes) {
  toDelete = std::move(nodes);
  player = nullptr;
}

void RuntimePlayer::WorkRecord::_work(uv_work_t* request) {
  auto* w = static_cast<WorkRecord*>(request->data);
  w->reported = false;
  w->list = nullptr;
  uint32_t status = w->bytes ? w->node->processBytes(w->size) : w->node->processPackets(w->input);
  if (!w->reported) w->status = status;  // a node that returned without calling back
}

void RuntimePlayer::WorkRecord::_after(uv_work_t* request, int) {
  auto* w = static_cast<WorkRecord*>(request->data);
  if (w->player != nullptr) {
    w->player->_afterStep(w->list, w->status);  // may delete the player, and with it the record
    return;
  }
  for (AudioNode* node : w->toDelete) delete node;
  delete w;
}

// ---- stepping --------------------------------------------------------------------------------

bool RuntimePlayer::_processNext() {
  if (_busy.load(std::memory_order_acquire)) return false;
  if (_work == nullptr || _currentNode >= _nodes.size()) return false;
  _busy.store(true, std::memory_order_release);
  _ready = false;
  AudioNode* node = _nodes[_currentNode];
  const int mode = node->processMode();
  if (mode == 2) {
    _work->bytes = false;
    _work->input = _packets;
    if (node->canProcessPacketsNow()) {
      uint32_t status = node->processPacketsNow(_packets);
      _work->reported = false;
      _afterStep(nullptr, status);
      return status == OK;
    }
  } else if (mode == 1) {
    _work->bytes = true;
    _work->size = _readSize;
    if (node->canProcessBytesNow()) {
      uint32_t status = node->processBytesNow(_readSize);
      _afterStep(nullptr, status);
      return status == OK;
    }
  } else {
    rt_log(RT_LOG_ERROR, kTag, "unknown process mode: %d", mode);
    _busy.store(false, std::memory_order_release);
    _ready = true;
    return false;
  }
  _work->node = node;
  if (_workLoop == nullptr || _work->queue(_workLoop) != 0) {
    rt_log(RT_LOG_ERROR, kTag, "RuntimePlayer queue work failed");
    _busy.store(false, std::memory_order_release);
    _ready = true;
    return false;
  }
  return true;
}

void RuntimePlayer::_afterStep(AudioPacketList* list, uint32_t status) {
  if (_stepCallback == nullptr) {
    _busy.store(false, std::memory_order_release);
    _ready = true;
    return;
  }
  (this->*_stepCallback)(list, status);
}

// ---- the build step --------------------------------------------------------------------------

void RuntimePlayer::_moreDataStep(AudioPacketList* list) {
  if (list != nullptr && !list->packets.empty()) {
    list->hasRemainder = 1;
    list->remainder = list->packets[0].data;
    list->remainderLength = list->packets[0].length;
    if (list->owner != nullptr) list->owner->releasePackets(list);
  }
  _ready = true;
  // While building, whatever the play state: read 4096 bytes more behind what is held.
  _readSize += 4096;
  _currentNode = 0;
  _processNext();
}

void RuntimePlayer::_buildStep(AudioPacketList* list, uint32_t status) {
  _busy.store(false, std::memory_order_release);
  const bool playNow = _playState == STATE_PLAYING;
  AudioNode* node = _nodes[_currentNode];
  switch (node->kind()) {
    case SOURCE: {
      if (status != OK || list == nullptr) return _callFallback(playNow);
      _streamSize = _reader->size();
      uint32_t kind = 0;
      uint32_t st = probeContainer(list, kind);
      if (st == NEED_MORE_DATA) return _moreDataStep(list);
      if (st != OK) return _callFallback(playNow);
      std::unique_ptr<DemuxerMP3> demuxer = createContainerDemuxer(kind);
      if (demuxer == nullptr) return _callFallback(playNow);
      demuxer->setPacketsCallback(&WorkRecord::onNodeDone, _work);
      demuxer->setStreamSize(_streamSize);
      st = demuxer->parseFormat(list, &_track);
      if (st == NEED_MORE_DATA) return _moreDataStep(list);
      if (st != OK) return _callFallback(playNow);
      _duration = int32_t(demuxer->durationMs());
      _demuxer = demuxer.get();
      _nodes.push_back(demuxer.release());
      _currentNode = _nodes.size() - 1;
      _packets = list;
      _processNext();
      return;
    }
    case DEMUXER: {
      if (status != OK) {
        rt_log(RT_LOG_WARN, kTag, "invalid demuxer");
        return _callFallback(playNow);
      }
      _streamSize = _demuxer->streamSize();
      std::unique_ptr<Decoder> decoder = createAudioDecoder(_track);
      if (decoder == nullptr) return _callFallback(playNow);
      decoder->setPacketsCallback(&WorkRecord::onNodeDone, _work);
      _decoder = decoder.get();
      _nodes.push_back(decoder.release());
      _currentNode = _nodes.size() - 1;
      _packets = list;
      _processNext();
      return;
    }
    case DECODER:
      break;
    default:
      rt_log(RT_LOG_ERROR, kTag, "Unknown pipeline node!");
      _ready = true;
      return;
  }
  if (status != OK) return _callFallback(playNow);

  // The pipeline is complete; the set-up's PCM is not used: playing starts from the beginning.
  // A platform codec is not reset by its node (it keeps frames of the set-up's input and its
  // state, which would play first): a fresh one takes its place.
  if (dynamic_cast<_AudioDecoderAndroid*>(_decoder) != nullptr) {
    std::unique_ptr<Decoder> fresh = createAudioDecoder(_track);
    if (fresh != nullptr) {
      std::replace(_nodes.begin(), _nodes.end(), _decoder, static_cast<AudioNode*>(fresh.get()));
      delete _decoder;
      _decoder = fresh.release();
    }
  }
  // The output plays S16 and FLOAT: other integer PCM is turned into S16 as it is appended.
  if (_track.encoding == U8 || _track.encoding == S24_PACKED || _track.encoding == S32) {
    _convertFrom = _track.encoding;
    _track.encoding = S16;
  }
  for (AudioNode* n : _nodes) {
    n->reset();
    if (n->processMode() == 1)
      n->setBytesCallback(&WorkRecord::onNodeDone, _work);
    else
      n->setPacketsCallback(&WorkRecord::onNodeDone, _work);
  }
  _stepCallback = &RuntimePlayer::_streamStep;
  _currentNode = 0;
  _readSize = 4096;
  _pipelineState = PIPELINE_READY;
  _ready = true;
  _building = false;
  _decoder->reset();
  if (_seekTime != 0) {
    _position = _seekTime;
    notifySeeking();
    // The fresh platform codec leaves the encoder's delay out of the start of what it gives,
    // wherever that starts: it starts that much earlier, so that its PCM reaches the time.
    int32_t lead = 0;
    auto* platform = dynamic_cast<_MediaDemuxerAndroid*>(_demuxer);
    if (platform != nullptr && platform->encoderDelay() > 0 && _track.sampleRate > 0)
      lead = int32_t((int64_t(platform->encoderDelay()) * 1000 + _track.sampleRate - 1) / _track.sampleRate);
    uint64_t offset = _positionDemuxer(std::max(_seekTime - lead, 0), false);
    _expectPcmFrom(_seekTime);
    if (_reader != nullptr) _reader->seek(offset, SEEK_SET);
  } else {
    _expectPcmFrom(0);  // the demuxer was reset with the other nodes
  }
  notifyCanPlay(_duration);
  notifyBuffered(_duration);
  switch (_playState) {
    case STATE_STOPPED:
      notifyStop();
      break;
    case STATE_PAUSED:
      notifyPause();
      break;
    case STATE_PLAYING:
      if (!_pausedBySystem) play();  // while hidden it plays at the resume
      break;
    default:
      if (_autoPlay) {
        if (_pausedBySystem)
          _playState = _savedState = STATE_PLAYING;  // the resume plays it
        else
          play();
      }
      break;
  }
}

}  // namespace audio
}  // namespace vantri
