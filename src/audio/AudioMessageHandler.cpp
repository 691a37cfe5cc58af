/*
 * Carries out audio commands and passes on player events, both arriving as messages, and keeps the
 * map of players. handleMessage itself deals with shutdown, creation, deletion, data requests and
 * the messages that concern the whole map, then sends the rest to _event or _command. _players has
 * no lock and belongs to the audio thread. The callback handler is atomic and _cleared is guarded
 * by the mutex, because the script thread uses them too. AUDIO_SHUTDOWN and waitCleared together
 * tell that thread when the players are gone.
 */
#include "audio/AudioMessageHandler.h"

#include <cstring>
#include <utility>

#include "audio/AudioMessageType.h"
#include "audio/MediaPlayerProxy.h"
#include "audio/PCMCache.h"
#include "audio/RuntimePlayer.h"
#include "scripting/utils/rt_log.h"

namespace vantri {
namespace audio {

namespace {

constexpr const char* kTag = "rt_audio";

// The texts are printf formats, so a new one must take exactly one int, the player id.
const char* unknownPlayerText(uint16_t what) {
  switch (what) {
    case PLAYER_SEEK:
      return "Seek Cannot find media player in map! playerID=%d";
    case PLAYER_PLAY:
      return "Play Cannot find media player in map! playerID=%d";
    case PLAYER_PAUSE:
      return "Pause Cannot find media player in map! playerID=%d";
    case PLAYER_RESUME:
      return "Resume Cannot find media player in map! playerID=%d";
    default:
      return "Cannot find media player in map! playerID=%d";
  }
}

// The float travels as raw bits in the low half of a 64-bit argument: 0x3F800000 becomes 1.0.
// Copying the bytes avoids the undefined behaviour of reading them through a cast pointer.
float floatOf(uint64_t bits) {
  uint32_t low = static_cast<uint32_t>(bits);
  float f;
  std::memcpy(&f, &low, sizeof f);
  return f;
}

}  // namespace

_AudioMessageHandler::_AudioMessageHandler(MessageLooper* looper) : MessageHandler(looper) {
  uv_mutex_init(&_mutex);
  uv_cond_init(&_condition);
  _players.max_load_factor(1.0f);
}

_AudioMessageHandler::~_AudioMessageHandler() {
  // The players were given a pointer to this handler, so they go while its members still exist.
  _players.clear();
  uv_cond_destroy(&_condition);
  uv_mutex_destroy(&_mutex);
}

void _AudioMessageHandler::setCallbackHandler(MessageHandler* handler) {
  _callbackHandler.store(handler, std::memory_order_release);
  uv_mutex_lock(&_mutex);
  // Calling this between a handled shutdown and waitCleared would erase the signal, and the wait
  // would then last until another shutdown.
  _cleared = false;
  uv_mutex_unlock(&_mutex);
}

void _AudioMessageHandler::waitCleared() {
  // If the shutdown was handled first, the flag is already true and there is no wait. The loop is
  // needed because a condition wait can wake without a signal.
  uv_mutex_lock(&_mutex);
  while (!_cleared) uv_cond_wait(&_condition, &_mutex);
  _cleared = false;  // taken: the next clear waits for its own shutdown
  uv_mutex_unlock(&_mutex);
}

// The pointer is borrowed and ends with the map entry: on deletion, on a new create for the same
// id or on shutdown.
MediaPlayerProxy* _AudioMessageHandler::findPlayer(uint32_t id) const {
  auto it = _players.find(id);
  return it != _players.end() ? it->second.get() : nullptr;
}

void _AudioMessageHandler::handleMessage(Message& msg) {
  if (msg.what == 0 || msg.what > AUDIO_CLEAR_CACHE) {
    rt_log(RT_LOG_WARN, kTag, "message is not handled type=%d", msg.what);
    return;
  }
  switch (msg.what) {
    case AUDIO_SHUTDOWN:
      _shutdown();
      return;
    case PLAYER_CREATE: {
      auto* payload = dynamic_cast<PlayerCreatePayload*>(msg.obj.get());
      // A missing payload or one of another type gives the player a fresh position that the sender
      // does not share.
      std::shared_ptr<PlaybackPosition> position =
          payload != nullptr ? payload->position : std::make_shared<PlaybackPosition>();
      auto* cache = reinterpret_cast<PCMCache*>(static_cast<uintptr_t>(msg.arg3));
      // A create for an id already in the map replaces the old proxy, which this assignment
      // deletes.
      _players[msg.arg2] = std::make_unique<MediaPlayerProxy>(msg.arg2, this, cache, std::move(position));
      return;
    }
    case PLAYER_DELETE: {
      auto it = _players.find(msg.arg2);
      if (it == _players.end()) {
        rt_log(RT_LOG_WARN, kTag, "Cannot find media player in map! playerID=%d", static_cast<int>(msg.arg2));
        return;
      }
      // PLAYER_DESTROY leaves the proxy in the map, while this removes it. An unknown id is logged
      // here without posting EVENT_ERROR.
      _players.erase(it);
      return;
    }
    case PAUSE_ALL:
      for (auto& entry : _players) entry.second->pause(false);
      return;
    case AUDIO_CLEAR_CACHE: {
      // The players first turn the items they hold into copies of their own: what they have
      // queued still plays, and none of it lies in the memory the clearing frees.
      for (auto& entry : _players)
        if (RuntimePlayer* runtime = entry.second->runtimePlayer()) runtime->leaveCache();
      if (auto* cache = reinterpret_cast<PCMCache*>(static_cast<uintptr_t>(msg.arg3))) cache->clear();
      return;
    }
    case RESUME_ALL:
      for (auto& entry : _players) entry.second->resume();
      return;
    case REQUEST_AUDIO_DATA: {
      MediaPlayerProxy* p = findPlayer(msg.arg2);
      if (p == nullptr) {
        rt_log(RT_LOG_WARN, kTag, "Cannot find media player in map! playerID=%d when request audio data",
               static_cast<int>(msg.arg2));
        return;
      }
      RuntimePlayer* runtime = p->runtimePlayer();
      if (runtime == nullptr) return;
      if (msg.arg1 == kRequestOutputRestart) {
        // Only for the player whose output it was: a newer one of the same id has its own.
        if (msg.arg3 == runtime->serial()) runtime->restartOutput();
        return;
      }
      // Here arg3 is the value for requestAudioData, cut to 32 bits; for an output restart it is
      // the serial to compare.
      runtime->requestAudioData(static_cast<uint32_t>(msg.arg3));
      return;
    }
    default:
      break;
  }
  if (isPlayerEvent(msg.what)) {
    _event(msg);
  } else {
    _command(msg);
  }
}

void _AudioMessageHandler::_shutdown() {
  // The players must be gone before _cleared is set, as waitCleared promises its caller just that.
  // Once the handler pointer is null, later events are dropped.
  _players.clear();
  _callbackHandler.store(nullptr, std::memory_order_release);
  uv_mutex_lock(&_mutex);
  _cleared = true;
  uv_cond_broadcast(&_condition);
  uv_mutex_unlock(&_mutex);
}

void _AudioMessageHandler::_reportUnknown(uint16_t what, uint32_t id) {
  MessageHandler* callback = _callbackHandler.load(std::memory_order_acquire);
  if (callback == nullptr) return;
  rt_log(RT_LOG_WARN, kTag, unknownPlayerText(what), static_cast<int>(id));
  callback->post(Message(EVENT_ERROR, 0, id));
}

void _AudioMessageHandler::_command(Message& msg) {
  MediaPlayerProxy* p = findPlayer(msg.arg2);
  if (p == nullptr) {
    _reportUnknown(msg.what, msg.arg2);
    return;
  }
  switch (msg.what) {
    case PLAYER_DESTROY:
      p->destroy();
      break;
    case PLAYER_SEEK:
      // The low 32 bits are read as a signed number, so 0xFFFFFFFF arrives as -1.
      p->seek(static_cast<int32_t>(static_cast<uint32_t>(msg.arg3)));
      break;
    case PLAYER_SET_AUTO_PLAY:
      p->setAutoPlay(msg.arg3 == 1);
      break;
    case PLAYER_SET_LOOP:
      p->setLoop(msg.arg3 == 1);
      break;
    case PLAYER_SET_SRC:
      p->setSrc(msg.str);
      break;
    case PLAYER_SET_START_TIME:
      p->setStartTime(static_cast<int32_t>(static_cast<uint32_t>(msg.arg3)));
      break;
    case PLAYER_SET_VOLUME:
      p->setVolume(floatOf(msg.arg3));
      break;
    case PLAYER_STOP:
      p->stop();
      break;
    case PLAYER_PLAY:
      p->play();
      break;
    case PLAYER_PAUSE:
      p->pause(msg.arg1 != 0);
      break;
    case PLAYER_RESUME:
      p->resume();
      break;
    default:
      break;
  }
}

void _AudioMessageHandler::_event(Message& msg) {
  if (msg.what == EVENT_ERROR) {
    if (MediaPlayerProxy* p = findPlayer(msg.arg2)) {
      // An error of a real player that a newer source has already replaced would stop the new
      // one: it is dropped. Errors of the current player (or of none) reset the proxy.
      if (msg.arg3 != 0 && msg.arg3 != p->activeSerial()) {
        rt_log(RT_LOG_DEBUG, kTag, "error of a replaced player dropped, playerID=%d", static_cast<int>(msg.arg2));
        return;
      }
      p->setSrc("");  // stops and releases what it was playing
    }
  }
  // Loaded once, so the null check and the post use the same pointer even if the script thread
  // changes it in between. An error is passed on after the proxy's reset, and also when its id is
  // unknown.
  MessageHandler* callback = _callbackHandler.load(std::memory_order_acquire);
  if (callback != nullptr) callback->post(std::move(msg));
}

}  // namespace audio
}  // namespace vantri
