// The runtime player's source set-up and transport: setSrc, play, pause, resume, seek, stop,
// destroy and the output's restart.
#include "audio/RuntimePlayer.h"

#include <cstdio>
#include <utility>

#include "audio/AudioMessageType.h"
#include "audio/AudioRender.h"
#include "audio/FileSourceReader.h"
#include "audio/MediaDemuxerAndroid.h"
#include "audio/RuntimePlayerWork.h"
#include "runtime/message/MessageHandler.h"
#include "runtime/message/MessageLooper.h"
#include "scripting/utils/rt_log.h"

namespace vantri {
namespace audio {

namespace {
constexpr const char* kTag = "rt_audio_runtime_player";
}

RuntimePlayer::RuntimePlayer(uint32_t playerId, MessageHandler* handler, PCMCache* cache,
                             std::shared_ptr<PlaybackPosition> position)
    : AudioPlayer(playerId, handler, std::move(position)), _cache(cache) {
  MessageLooper* looper = MessageLooper::current();
  MessageLooper::LoopModel* model = looper != nullptr ? looper->loopModel() : nullptr;
  _workLoop = model != nullptr ? model->loop() : nullptr;
}

RuntimePlayer::~RuntimePlayer() {
  destroy();
}

void RuntimePlayer::setFallback(Fallback fallback, void* context) {
  _fallback = fallback;
  _fallbackContext = context;
}

void RuntimePlayer::_callFallback(bool playNow) {
  Fallback fallback = _fallback;
  void* context = _fallbackContext;
  if (fallback != nullptr) fallback(context, playNow);  // deletes this player
}

bool RuntimePlayer::setSrc(const std::string& src) {
  if (src.rfind("data:", 0) == 0 && src.find(',') != std::string::npos) return false;
  if (_work != nullptr || !_nodes.empty()) destroy();  // a second source starts afresh
  _work = new WorkRecord(this);

  std::unique_ptr<_MediaDemuxerAndroid> platform = createPlatformDemuxer(src);
  if (platform != nullptr) {
    platform->setBytesCallback(&WorkRecord::onNodeDone, _work);
    AudioPacketList empty;
    if (platform->parseFormat(&empty, &_track) == OK) {
      _duration = int32_t(platform->durationMs());
      _demuxer = platform.get();
      _nodes.push_back(platform.release());
    } else {
      platform.reset();
      _track = {};
    }
  }
  if (_nodes.empty()) {
    auto* reader = new FileSourceReader();
    if (!reader->open(src)) {
      delete reader;
      delete _work;
      _work = nullptr;
      return false;
    }
    reader->setBytesCallback(&WorkRecord::onNodeDone, _work);
    _reader = reader;
    _nodes.push_back(reader);
  }

  _src = src;
  _pipelineState = PIPELINE_BUILDING;
  _playState = STATE_LOADING;
  notifyWaiting();
  _building = true;
  _readSize = 4096;
  _currentNode = 0;
  _stepCallback = &RuntimePlayer::_buildStep;
  return _processNext();
}

bool RuntimePlayer::_startOutput() {
  if (_render == nullptr) {
    _render.reset(AudioRender::create());
    if (_render == nullptr) {
      rt_log(RT_LOG_ERROR, kTag, "RuntimePlayer create audio renderer fail!");
      _callFallback(true);
      return false;
    }
    if (_render->open(int32_t(_track.encoding), _track.sampleRate, _track.channels, &RuntimePlayer::_pull,
                      &RuntimePlayer::_onOutputError, this) != 0) {
      rt_log(RT_LOG_ERROR, kTag, "RuntimePlayer open audio renderer fail!");
      _callFallback(true);
      return false;
    }
    _render->setVolume(_volume);
  }
  if (!_render->start()) {
    rt_log(RT_LOG_ERROR, kTag, "_audioRender->start() fail");
    _callFallback(true);
    return false;
  }
  _outputClosed = false;
  return true;
}

bool RuntimePlayer::play() {
  if (_pipelineState == PIPELINE_NONE) return false;
  if (_pipelineState == PIPELINE_BUILDING) {
    _playState = STATE_PLAYING;  // the build step plays once it is done
    _pausedBySystem = false;
    return true;
  }
  if (_pipelineState != PIPELINE_READY) {
    rt_log(RT_LOG_ERROR, kTag, "RuntimePlayer is in a unknown state!");
    return true;
  }
  _playState = STATE_PLAYING;
  _pausedBySystem = false;
  PCMCache::Item* item = _cache != nullptr ? _cache->find(_src, _position, true) : nullptr;
  if (item != nullptr && (item->fill == 0 || item->data == nullptr)) {
    _cache->release(item);
    rt_log(RT_LOG_ERROR, kTag, "PCM item from cache is error");
    item = nullptr;
  }
  if (item != nullptr) {
    {
      std::lock_guard<std::mutex> lock(_queueMutex);
      _queue.push_back({false, true, 0, item});
    }
    // Decoding resumes after this item, as after the cached items of a refill.
    _repositioned = false;
    _resumeOffset = uint64_t(item->byteOffset);
    _position = _itemEnd(item);
  } else {
    requestAudioData(requestSize());
  }
  if (!_startOutput()) return false;  // fell back: this player is gone
  notifyPlay();
  return true;
}

void RuntimePlayer::pause(bool byUser) {
  int32_t old = _playState;
  if (byUser) {
    _playState = STATE_PAUSED;
    _pausedBySystem = false;  // the script's pause stays over the system's resume
  } else {
    if (_pausedBySystem) return;  // paused by the system already
    _savedState = old;
    _pausedBySystem = true;
  }
  if (_render != nullptr) {
    _render->pause();
    if (old == STATE_PLAYING) notifyPause();
  }
}

void RuntimePlayer::resume() {
  // Only what a pause-all paused, and only while no script call has changed the state since.
  if (!_pausedBySystem) return;
  _pausedBySystem = false;
  _playState = _savedState;
  if (_playState != STATE_PLAYING) return;
  if (_render == nullptr) {
    // Asked to play while hidden (auto-play or play during the build): it plays now.
    if (_pipelineState == PIPELINE_READY) play();
    return;
  }
  if (_outputClosed) {
    if (!_startOutput()) return;  // fell back: this player is gone
  } else {
    _render->resume();
  }
  notifyPlay();
}

void RuntimePlayer::seek(int32_t ms) {
  if (_demuxer == nullptr || _pipelineState != PIPELINE_READY) {
    // The build step applies it.
    _seekTime = ms;
    rt_log(RT_LOG_WARN, kTag, "pipeline hasn't constructed! Seek fail!");
    return;
  }
  notifySeeking();
  _position = _seekTime = ms;
  if (_busy.load(std::memory_order_acquire)) {
    // The nodes are busy on the pool: the running step's output is dropped and the seek is
    // served when it ends. Nothing queued before the seek plays.
    _seekDeferred = true;
    _releaseQueue();
    return;
  }
  _applySeek();
}

void RuntimePlayer::_applySeek() {
  _seekOffset = _seekTime != 0 ? int64_t(_demuxer->seekToMs(uint32_t(_seekTime))) : 0;
  _position = _seekTime;
  _finishPending(true);
  _releaseQueue();
  requestAudioData(4096);
}

void RuntimePlayer::setAutoPlay(bool autoPlay) {
  _autoPlay = autoPlay;
  if (autoPlay && (_pipelineState == PIPELINE_BUILDING || _pipelineState == PIPELINE_READY)) play();
}

void RuntimePlayer::setLoop(bool loop) {
  _looping = loop;
}

void RuntimePlayer::setStartTime(int32_t ms) {
  if (_playState == STATE_PLAYING || _playState == STATE_PAUSED) return;
  seek(ms);
}

void RuntimePlayer::setVolume(float volume) {
  _volume = volume;
  if (_render != nullptr) _render->setVolume(volume);
}

void RuntimePlayer::stop() {
  _pausedBySystem = false;
  if (_pipelineState == PIPELINE_BUILDING) {
    _playState = STATE_STOPPED;  // the build step reports the stop when it is done
    return;
  }
  if (_pipelineState != PIPELINE_READY) return;
  int32_t old = _playState;
  if (_render != nullptr) {
    _render->stop();
    if (old == STATE_PLAYING || old == STATE_PAUSED) notifyStop();
  }
  _outputClosed = false;
  if (_busy.load(std::memory_order_acquire)) {
    _resetDeferred = true;  // the running step's output is dropped and the nodes reset then
    _seekDeferred = false;
  } else {
    _resetNodes();
  }
  // The item being filled goes to the cache too: a later play then decodes on from where this
  // one ended, not after a gap.
  _finishPending(false);
  _releaseQueue();
  _position = 0;
  setCurrentTime(0);
  _seekTime = 0;
  _resumeOffset = 0;
  _pipelineState = PIPELINE_READY;
  _playState = STATE_STOPPED;
  _repositioned = false;
  _useCache = true;
  _seekOffset = -1;
  _readSize = 0;
  _discardNext = false;
}

void RuntimePlayer::_resetNodes() {
  if (_reader != nullptr) _reader->seek(0, SEEK_SET);
  if (_demuxer != nullptr) _positionDemuxer(0, true);
  if (_decoder != nullptr) _decoder->reset();
}

uint64_t RuntimePlayer::_positionDemuxer(int32_t ms, bool reset) {
  uint64_t offset = 0;
  if (reset)
    _demuxer->reset();
  else
    offset = _demuxer->seekToMs(uint32_t(ms));
  _expectPcmFrom(ms);
  return offset;
}

void RuntimePlayer::_expectPcmFrom(int32_t ms) {
  if (_reader != nullptr) return;  // the own chain reads from the frame the offset names
  _alignUs = int64_t(ms) * 1000;
  _dropFrames = 0;
}

void RuntimePlayer::destroy() {
  // The output first: its thread reads the queue.
  if (_render != nullptr) {
    _render->stop();
    _render.reset();
  }
  if (_busy.load(std::memory_order_acquire) && _work != nullptr) {
    _work->orphan(std::move(_nodes));  // freed when the running step ends
    _work = nullptr;
  } else {
    delete _work;
    _work = nullptr;
    for (AudioNode* node : _nodes) delete node;
  }
  _nodes.clear();
  _reader = nullptr;
  _decoder = nullptr;
  _demuxer = nullptr;
  for (const PCMEntry& e : _pending) _releaseEntry(e);
  _pending.clear();
  _releaseQueue();
  _autoPlay = false;
  _building = false;
  _busy.store(false, std::memory_order_release);
  _pipelineState = PIPELINE_NONE;
  _playState = STATE_NONE;
  _src.clear();
  _packets = nullptr;
  _stepCallback = nullptr;
  _pausedBySystem = false;
  _seekDeferred = false;
  _resetDeferred = false;
  _alignUs = kNoPosition;
  _dropFrames = 0;
  _markInexact = false;
}

void RuntimePlayer::_onOutputError(int32_t code, void* user) {
  auto* self = static_cast<RuntimePlayer*>(user);
  if (self->handler() == nullptr) return;
  // To the audio thread, for this very player (a newer one of the same id drops it).
  self->handler()->post(Message(REQUEST_AUDIO_DATA, kRequestOutputRestart, self->playerId(), self->serial()));
}

void RuntimePlayer::restartOutput() {
  if (_render == nullptr) return;
  _render->stop();  // the closed stream goes
  if (_playState != STATE_PLAYING || _pausedBySystem) {
    _outputClosed = true;  // the next play or resume opens a new one
    return;
  }
  rt_log(RT_LOG_INFO, kTag, "RuntimePlayer restarts its output, playerID=%d", int(playerId()));
  _startOutput();  // on failure the platform player takes over, playing at once
}

}  // namespace audio
}  // namespace vantri
