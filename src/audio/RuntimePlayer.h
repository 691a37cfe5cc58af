// The system's own player for local files: a pipeline of nodes (the platform demuxer and a
// decoder, or the file source reader, the MPEG audio demuxer and a decoder) whose steps run as
// jobs on the work pool of the audio thread's loop, a PCM queue that the output drains from its
// callback thread, and the PCM cache shared with the engine's other players.
//   RuntimePlayer p(id, handler, cache, position);   // on the audio thread
//   p.setFallback(&onFallback, proxy);   // called, as its last act, when it gives up on a source
//   if (!p.setSrc(path)) { ... the platform player plays it ... }
//   p.play();                            // once built: opens and starts the output
//   p.requestAudioData(bytes);           // the output's request (message 17)
// Everything runs on the audio thread but the node jobs (work-pool threads) and the PCM pull
// (the output's callback thread). Owns its nodes, its output and the items it allocated itself;
// not the handler or the cache. A step that finishes after the player is gone frees only the
// nodes it was given.
#ifndef VANTRI_AUDIO_RUNTIME_PLAYER_H
#define VANTRI_AUDIO_RUNTIME_PLAYER_H

#include <uv.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/AudioNode.h"
#include "audio/AudioPlayer.h"
#include "audio/PCMCache.h"

namespace vantri {
namespace audio {

class AudioRender;

class RuntimePlayer : public AudioPlayer {
 public:
  // Asks the proxy (context) to take the source over, playing at once when playNow is set. The
  // proxy deletes this player inside the call.
  using Fallback = void (*)(void* context, bool playNow);

  enum PipelineState : int32_t { PIPELINE_NONE = 0, PIPELINE_BUILDING = 1, PIPELINE_READY = 5 };
  enum PlayState : int32_t {
    STATE_NONE = 0,
    STATE_LOADING = 1,
    STATE_PLAYING = 3,
    STATE_PAUSED = 4,  // by the script
    STATE_STOPPED = 5,
  };

  // One PCM item on its way to the output.
  struct PCMEntry {
    bool consumed;
    bool cacheOwned;  // the cache's item; else the player allocated it
    uint32_t offset;  // bytes to skip when it starts playing
    PCMCache::Item* item;
  };

  RuntimePlayer(uint32_t playerId, MessageHandler* handler, PCMCache* cache,
                std::shared_ptr<PlaybackPosition> position);
  ~RuntimePlayer() override;

  void setFallback(Fallback fallback, void* context);
  // More PCM for the output: from the cache, or one pass of the pipeline.
  void requestAudioData(uint32_t size);
  // The output's stream was closed by the platform: a new one plays on from the queue.
  void restartOutput();
  // Before the cache is cleared: the cache's items it holds (queued, being filled) become
  // copies of its own, and it looks in the cache again for what follows.
  void leaveCache();

  // The player operations; setSrc is false for a "data:" source and for a file that neither
  // chain can open.
  VANTRI_AUDIO_PLAYER_OPERATIONS(VANTRI_AUDIO_PLAYER_OVERRIDE, bool)

  // Audio thread (tests).
  int32_t pipelineState() const { return _pipelineState; }
  int32_t playState() const { return _playState; }
  bool busy() const { return _busy.load(std::memory_order_acquire); }
  bool ready() const { return _ready; }
  int32_t duration() const { return _duration; }
  int32_t position() const { return _position; }
  const AudioTrackInfo& track() const { return _track; }
  bool pausedBySystem() const { return _pausedBySystem; }
  size_t nodeCount() const { return _nodes.size(); }
  AudioRender* render() const { return _render.get(); }
  // The source bytes one refill pass reads (200 ms of source when the sizes are known).
  uint32_t requestSize() const;
  // Frames of PCM the pull has copied out of the queue so far, silence not counted (tests,
  // benchmarks). Any thread.
  uint64_t framesPulled() const { return _framesPulled.load(std::memory_order_relaxed); }

  struct WorkRecord;

 private:
  using StepCallback = void (RuntimePlayer::*)(AudioPacketList* list, uint32_t status);

  // Steps (RuntimePlayerSteps.cpp).
  bool _processNext();
  void _afterStep(AudioPacketList* list, uint32_t status);
  void _buildStep(AudioPacketList* list, uint32_t status);
  void _moreDataStep(AudioPacketList* list);
  // Calls the fallback; the caller returns at once (the player is gone).
  void _callFallback(bool playNow);
  void _resetNodes();

  // The PCM flow (RuntimePlayerQueue.cpp).
  void _streamStep(AudioPacketList* list, uint32_t status);
  void _restart(uint32_t size);
  void _endOfStream();
  void _reachedEnd();
  void _append(const uint8_t* data, uint32_t n, bool seekStep);
  void _toS16(const uint8_t* data, uint32_t n);  // into _converted
  void _applySeek();
  // Puts the demuxer at ms for the PCM that follows (reset: at the start, as its reset does).
  // The platform demuxer lands on a sample at or before the time (an Ogg page, a FLAC frame):
  // the frames its decoder gives before the time are dropped.
  // Returns the demuxer's byte offset for the source reader.
  uint64_t _positionDemuxer(int32_t ms, bool reset);
  void _expectPcmFrom(int32_t ms);  // the dropping part of _positionDemuxer
  // Drops what lies before the time the platform demuxer was put at from decoded PCM (of the
  // track's encoding) that starts at timeUs; moves data and n past it.
  void _dropBeforePosition(const uint8_t*& data, uint32_t& n, int64_t timeUs);
  // Stores or releases the pending items (updateOffset: their byte offset becomes the
  // reader's position) and empties the list.
  void _finishPending(bool updateOffset);
  void _releaseQueue();  // under no lock; takes queueMutex
  void _releaseEntry(const PCMEntry& e);
  double _itemDuration(uint32_t fill) const;
  static int32_t _itemEnd(const PCMCache::Item* item);
  PCMCache::Item* _newOwnItem();
  static void _pull(void* audioData, uint32_t frameCount, void* user);
  void _postRequest();
  static void _onOutputError(int32_t code, void* user);

  bool _startOutput();  // opens the output when there is none, then starts it; false: fell back

  AudioTrackInfo _track = {};
  std::unique_ptr<AudioRender> _render;
  bool _autoPlay = false;
  void* _fallbackContext = nullptr;
  int32_t _position = 0;  // ms: end of the PCM queued so far
  size_t _currentNode = 0;
  AudioNode* _decoder = nullptr;  // in _nodes
  Demuxer* _demuxer = nullptr;    // in _nodes
  uv_loop_t* _workLoop = nullptr;
  bool _looping = false;
  float _volume = 1.0f;
  int32_t _pipelineState = PIPELINE_NONE;
  bool _building = false;
  std::atomic<bool> _busy{false};  // read by the output's thread
  bool _ready = false;
  bool _repositioned = true;
  bool _useCache = true;
  bool _discardNext = false;
  AudioPacketList* _packets = nullptr;
  StepCallback _stepCallback = nullptr;
  WorkRecord* _work = nullptr;  // owned
  Fallback _fallback = nullptr;
  std::mutex _queueMutex;  // guards _queue and _playOffset against the pull
  std::vector<PCMEntry> _pending;
  std::vector<PCMEntry> _queue;
  PCMCache* _cache;  // not owned
  uint32_t _playOffset = 0;
  std::vector<AudioNode*> _nodes;  // owned, in pipeline order
  int32_t _savedState = 0;
  int32_t _seekTime = 0;
  uint64_t _resumeOffset = 0;
  int32_t _duration = 0;
  SourceReader* _reader = nullptr;  // in _nodes, own chain only
  uint32_t _readSize = 0;
  int64_t _seekOffset = -1;
  uint64_t _streamSize = 0;
  std::string _src;
  int32_t _playState = STATE_NONE;

  // Kept beyond the described fields.
  bool _pausedBySystem = false;  // paused by a pause-all that no script call has overridden
  bool _outputClosed = false;    // the platform closed the output while it was not playing
  bool _seekDeferred = false;    // a seek arrived while a step ran: served when it ends
  bool _resetDeferred = false;   // a stop arrived while a step ran: the nodes reset when it ends
  std::atomic<uint64_t> _framesPulled{0};
  // The platform chain after its demuxer was put at a time: that time (µs) until the first PCM
  // comes, then the frames still to drop before it.
  static constexpr int64_t kNoPosition = INT64_MIN;
  int64_t _alignUs = kNoPosition;
  uint64_t _dropFrames = 0;
  bool _markInexact = false;  // a seek's first item is still to be marked not exact
  // The decoder's encoding when the output cannot take it (U8, S24_PACKED, S32): its PCM is
  // turned into S16, the track's encoding from then on. 0: none.
  uint32_t _convertFrom = 0;
  std::vector<uint8_t> _converted;
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_RUNTIME_PLAYER_H
