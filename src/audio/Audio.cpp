// The engine's script-thread operations, its audio thread, and the callback handler.
#include "audio/Audio.h"

#include <pthread.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "audio/AudioMessageHandler.h"
#include "audio/AudioMessageType.h"
#include "audio/MediaPlayerHandler.h"
#include "audio/PCMCache.h"
#include "runtime/message/MessageLooper.h"
#include "scripting/utils/rt_log.h"

namespace vantri {
namespace audio {

namespace {
constexpr const char* kTag = "rt_audio";
constexpr uint16_t kClearCacheWaitMs = 5000;
}

// The audio thread and its start-up handshake: the thread publishes its handler (null when it
// could not make its loop) under the mutex and broadcasts.
struct Audio::_ThreadRecord {
  _ThreadRecord() {
    uv_mutex_init(&mutex);
    uv_cond_init(&condition);
  }
  ~_ThreadRecord() {
    uv_cond_destroy(&condition);
    uv_mutex_destroy(&mutex);
  }
  _ThreadRecord(const _ThreadRecord&) = delete;
  _ThreadRecord& operator=(const _ThreadRecord&) = delete;

  uv_thread_t thread;
  uv_mutex_t mutex;
  uv_cond_t condition;
  _AudioMessageHandler* handler = nullptr;  // guarded by mutex; owned by the thread
  MessageLooper* looper = nullptr;          // guarded by mutex
  // Kept apart from `handler` because null there is also an answer: without the flag the
  // constructor could not tell "not ready yet" from "could not make its loop".
  bool published = false;                   // guarded by mutex
};

Audio::Audio() : Audio(&uv_thread_create) {}

// Starts the thread and blocks until it has published its handler. Only a complete start sets
// _audioHandler and _thread, so both stay null after a failure and later posts are dropped.
Audio::Audio(ThreadStart start) : _cache(new PCMCache()) {
  auto record = std::make_unique<_ThreadRecord>();
  if (start(&record->thread, &Audio::_threadMain, record.get()) != 0) {
    rt_log(RT_LOG_ERROR, kTag, "create audio thread error");
    return;
  }
  // The loop on `published` covers a spurious wake-up as well as a broadcast sent before this
  // thread began to wait.
  uv_mutex_lock(&record->mutex);
  while (!record->published) uv_cond_wait(&record->condition, &record->mutex);
  _AudioMessageHandler* handler = record->handler;
  uv_mutex_unlock(&record->mutex);
  if (handler == nullptr) {
    // The thread still touches the record after publishing a null handler, so it is joined before
    // the record is freed on return.
    uv_thread_join(&record->thread);
    rt_log(RT_LOG_ERROR, kTag, "create audio thread error");
    return;
  }
  _audioHandler = handler;
  _thread = std::move(record);
}

// The join comes before anything is freed: the audio thread uses the record until its end, and
// queued messages can carry the cache's address.
Audio::~Audio() {
  if (_thread != nullptr) {
    MessageLooper::quit(_thread->looper);
    uv_thread_join(&_thread->thread);
    _thread.reset();
    _audioHandler = nullptr;
  }
  _callbackHandler.reset();
  _cache.reset();
}

// Body of the audio thread. The looper, its model and the handler are all made here, since the
// looper belongs to the thread that prepares it; the constructor receives only pointers.
void Audio::_threadMain(void* arg) {
  auto* record = static_cast<_ThreadRecord*>(arg);
  pthread_setname_np(pthread_self(), "rt-audio");
  MessageLooper* looper = MessageLooper::prepare();
  auto* model = new MessageLooper::LoopModel(looper);
  looper->setLoopModel(model);
  _AudioMessageHandler* handler = model->valid() ? new _AudioMessageHandler(looper) : nullptr;

  uv_mutex_lock(&record->mutex);
  record->handler = handler;
  record->looper = looper;
  record->published = true;
  uv_cond_broadcast(&record->condition);
  uv_mutex_unlock(&record->mutex);

  if (handler != nullptr) {
    // Blocks until the destructor's quit ends the loop; the handler is then deleted on this same
    // thread.
    model->run();
    delete handler;  // and with it every player left
  }
  uv_mutex_lock(&record->mutex);
  record->handler = nullptr;
  uv_mutex_unlock(&record->mutex);
  MessageLooper::release();
}

MessageHandler* Audio::audioHandler() const {
  return _audioHandler;
}

MessageHandler* Audio::callbackHandler() const {
  return _callbackHandler.get();
}

void Audio::_postToThread(Message&& msg) {
  if (_audioHandler != nullptr) _audioHandler->post(std::move(msg));
}

// Must run on the script thread, as the handler is bound to the calling thread's looper. A
// repeated call keeps the existing handler and only passes it to the audio thread's handler again.
void Audio::ensureCallbackHandler() {
  if (_callbackHandler == nullptr) {
    MessageLooper* looper = MessageLooper::current();
    if (looper == nullptr) {
      rt_log(RT_LOG_ERROR, kTag, "audio events need a looper on the script thread");
      return;
    }
    _callbackHandler.reset(new _AudioCallbackHandler(looper));
  }
  if (_audioHandler != nullptr) _audioHandler->setCallbackHandler(_callbackHandler.get());
}

// Registers the new handler under its id before posting PLAYER_CREATE, so the events of that
// player can find it. Without a callback handler the result has no target, id 0 and no entry in
// the map.
MediaPlayerHandler* Audio::createPlayer() {
  if (_callbackHandler == nullptr) ensureCallbackHandler();
  if (_callbackHandler == nullptr) return new MediaPlayerHandler(this, nullptr, 0);
  uint32_t id = ++_callbackHandler->_idCounter;
  auto* handler = new MediaPlayerHandler(this, _audioHandler, id);
  _callbackHandler->_handlers[id] = handler;
  if (_audioHandler == nullptr) return handler;
  Message create(PLAYER_CREATE, 0, id, reinterpret_cast<uintptr_t>(_cache.get()));
  create.obj.reset(new PlayerCreatePayload(handler->_position));
  _postToThread(std::move(create));
  // A new player is sent the factor only when it is below 1: at 0.5 it gets 0.5, while at 1
  // nothing is posted.
  if (_volumeFactor >= 0.0f && _volumeFactor < 1.0f) handler->_postVolume(_volumeFactor);
  return handler;
}

// The map entry goes first, so events still queued for the player are dropped instead of reaching
// a deleted handler. PLAYER_DELETE is posted through the handler and therefore precedes the
// delete.
void Audio::destroyPlayer(MediaPlayerHandler* handler) {
  if (handler == nullptr) return;
  if (_callbackHandler != nullptr) {
    auto it = _callbackHandler->_handlers.find(handler->playerId());
    if (it != _callbackHandler->_handlers.end() && it->second == handler) _callbackHandler->_handlers.erase(it);
  }
  if (handler->_target != nullptr) handler->_post(PLAYER_DELETE);
  delete handler;
}

void Audio::pauseAll() {
  _postToThread(Message(PAUSE_ALL));
}

void Audio::resumeAll() {
  _postToThread(Message(RESUME_ALL));
}

void Audio::setVolumeFactor(float factor) {
  // NaN is refused with the out-of-range factors: it would silence every player for good.
  if (!(factor >= 0.0f && factor <= 1.0f)) {
    rt_log(RT_LOG_ERROR, kTag, "invalid value for volume factor");
    return;
  }
  _volumeFactor = factor;
  if (_callbackHandler == nullptr) return;
  // The product is posted while each handler's own volume is left alone, so factors do not
  // accumulate: volume 0.8 with factor 0.5 posts 0.4, and a later factor of 1 posts 0.8 again.
  for (auto& entry : _callbackHandler->_handlers) entry.second->_postVolume(factor * entry.second->volume());
}

// The audio thread's handler holds a pointer to the callback handler, so the wait must come before
// the reset. Clearing the map deletes no MediaPlayerHandler; their owners still do that. A later
// createPlayer makes a new callback handler.
void Audio::clearPlayers() {
  if (_audioHandler != nullptr) {
    _postToThread(Message(AUDIO_SHUTDOWN, 0, 0, reinterpret_cast<uintptr_t>(this)));
    _audioHandler->waitCleared();
  }
  if (_callbackHandler != nullptr) {
    _callbackHandler->_handlers.clear();
    _callbackHandler.reset();
  }
}

// The message carries the cache's bare address. It stays valid even after a time-out, because the
// destructor joins the audio thread before freeing the cache.
void Audio::clearCache() {
  if (_audioHandler == nullptr) {
    _cache->clear();  // no audio thread, so no player uses it
    return;
  }
  // A time-out leaves the message queued: the audio thread clears the cache when it gets to it.
  if (_audioHandler->sendSync(Message(AUDIO_CLEAR_CACHE, 0, 0, reinterpret_cast<uintptr_t>(_cache.get())),
                              kClearCacheWaitMs))
    rt_log(RT_LOG_WARN, kTag, "the audio thread has not cleared the PCM cache yet");
}

uint32_t Audio::cacheBytes() const {
  return _cache->allocatedBytes();
}

size_t Audio::livePlayers() const {
  return _callbackHandler != nullptr ? _callbackHandler->_handlers.size() : 0;
}

// Runs on the script thread and finds the player by the id in arg2. Where an event also changes
// the handler's state, that happens before the script callback, so the callback sees the new
// state.
void Audio::_AudioCallbackHandler::handleMessage(Message& msg) {
  if (!isPlayerEvent(msg.what)) {
    rt_log(RT_LOG_WARN, kTag, "message is not handled type=%d", msg.what);
    return;
  }
  auto it = _handlers.find(msg.arg2);
  if (it == _handlers.end()) return;  // its script object is gone
  MediaPlayerHandler* h = it->second;
  auto call = [](const std::function<void()>& fn) {
    if (fn) fn();
  };
  switch (msg.what) {
    case EVENT_BUFFERED:
      // Narrowing to 32 bits before the signed cast restores negative values: 0xFFFFFFFF is read
      // as -1.
      h->_onBuffered(static_cast<int32_t>(static_cast<uint32_t>(msg.arg3)));
      break;
    case EVENT_CAN_PLAY: {
      int32_t duration = 0;
      // The duration travels as raw bytes, copied with memcpy because the buffer need not be
      // aligned for an int32_t. Fewer than four bytes leave it at 0.
      if (msg.data.size() >= sizeof duration) std::memcpy(&duration, msg.data.data(), sizeof duration);
      h->_onCanPlay(duration);
      call(h->onCanPlay);
      break;
    }
    case EVENT_ENDED:
      call(h->onEnded);
      break;
    case EVENT_ERROR:
      // The code travels as 16 bits; read back signed, so that -1 stays -1.
      if (h->onError) h->onError(static_cast<int16_t>(msg.arg1), msg.str);
      break;
    case EVENT_PAUSE:
      call(h->onPause);
      break;
    case EVENT_PLAY:
      call(h->onPlay);
      break;
    case EVENT_SEEKING:
      call(h->onSeeking);
      break;
    case EVENT_SEEKED:
      h->_onSeeked();
      call(h->onSeeked);
      break;
    case EVENT_STOP:
      // A stop also ends any pending seek, so the flag is cleared here without waiting for
      // EVENT_SEEKED.
      h->clearSeeking();
      call(h->onStop);
      break;
    case EVENT_WAITING:
      call(h->onWaiting);
      break;
    default:
      break;
  }
}

}  // namespace audio
}  // namespace vantri
