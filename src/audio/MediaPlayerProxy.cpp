/*
 * Forwards commands to whichever real player exists and chooses that player anew for each new
 * source. Auto-play, loop, volume and start time are stored so that they can be applied to a
 * player made later, while play, pause, resume and stop are not stored and do nothing without a
 * player. A runtime player that gives up later comes back through _fallback, which builds the
 * platform player from the same stored source and settings.
 */
#include "audio/MediaPlayerProxy.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "audio/AudioMessageType.h"
#include "audio/PlatformPlayer.h"
#include "audio/RuntimePlayer.h"
#include "runtime/message/MessageHandler.h"
#include "scripting/utils/rt_log.h"

namespace vantri {
namespace audio {

namespace {

constexpr const char* kTag = "rt_audio";
constexpr int16_t kNoPlatformPlayer = -1;

bool isNetworkSource(const std::string& src) {
  std::string lower(src.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  auto starts = [&lower](const char* scheme) { return lower.rfind(scheme, 0) == 0; };
  return starts("http://") || starts("https://") || starts("rtsp://");
}

// Keeps `value` for the real players to come and hands it to the one now playing, if any.
template <typename Value>
void keepAndForward(Value* kept, Value value, AudioPlayer* active, void (AudioPlayer::*operation)(Value)) {
  *kept = value;
  // Storing has to come before this call. Turning auto-play on can start the runtime player, and
  // if its output fails, _fallback deletes that player and reads the kept fields, so `active` must
  // not be used afterwards either.
  if (active != nullptr) (active->*operation)(value);
}

}  // namespace

MediaPlayerProxy::MediaPlayerProxy(uint32_t playerId, MessageHandler* handler, PCMCache* cache,
                                   std::shared_ptr<PlaybackPosition> position)
    : _handler(handler), _cache(cache), _playerId(playerId), _position(std::move(position)) {}

MediaPlayerProxy::~MediaPlayerProxy() {
  _runtimePlayer.reset();
  _platformPlayer.reset();
}

// At most one of the two is set, and the result is null when neither is, which callers must check.
AudioPlayer* MediaPlayerProxy::_active() const {
  if (_runtimePlayer != nullptr) return _runtimePlayer.get();
  return _platformPlayer.get();
}

uint64_t MediaPlayerProxy::activeSerial() const {
  AudioPlayer* p = _active();
  return p != nullptr ? p->serial() : 0;
}

void MediaPlayerProxy::_releasePlayers() {
  if (_runtimePlayer != nullptr) {
    _runtimePlayer->stop();
    _runtimePlayer.reset();
  }
  if (_platformPlayer != nullptr) {
    _platformPlayer->stop();
    _platformPlayer.reset();
  }
}

// Auto-play, loop, volume and start time survive, so a source set afterwards begins with them.
void MediaPlayerProxy::destroy() {
  _releasePlayers();
  _source.clear();
  _mode = MODE_NONE;
}

void MediaPlayerProxy::pause(bool byUser) {
  if (AudioPlayer* p = _active()) p->pause(byUser);
}

bool MediaPlayerProxy::play() {
  if (AudioPlayer* p = _active()) p->play();
  return true;
}

void MediaPlayerProxy::resume() {
  if (AudioPlayer* p = _active()) p->resume();
}

void MediaPlayerProxy::seek(int32_t ms) {
  keepAndForward(&_seekPosition, ms, _active(), &AudioPlayer::seek);
}

void MediaPlayerProxy::setAutoPlay(bool autoPlay) {
  keepAndForward(&_autoPlay, autoPlay, _active(), &AudioPlayer::setAutoPlay);
}

void MediaPlayerProxy::setLoop(bool loop) {
  keepAndForward(&_loop, loop, _active(), &AudioPlayer::setLoop);
}

void MediaPlayerProxy::setStartTime(int32_t ms) {
  keepAndForward(&_startTime, ms, _active(), &AudioPlayer::setStartTime);
}

void MediaPlayerProxy::setVolume(float volume) {
  keepAndForward(&_volume, volume, _active(), &AudioPlayer::setVolume);
}

void MediaPlayerProxy::stop() {
  if (AudioPlayer* p = _active()) p->stop();
}

bool MediaPlayerProxy::_makePlatformPlayer() {
  _platformPlayer.reset(PlatformPlayer::create(_playerId, _handler, _position));
  if (_platformPlayer != nullptr) return true;
  rt_log(RT_LOG_ERROR, kTag, "cannot create platform player, playerID=%d", static_cast<int>(_playerId));
  if (_handler != nullptr) {
    // Not of a real player (serial 0): the audio thread resets this proxy and tells the script.
    Message m(EVENT_ERROR, static_cast<uint16_t>(kNoPlatformPlayer), _playerId);
    m.str = "platform player unavailable";
    _handler->post(std::move(m));
  }
  return false;
}

void MediaPlayerProxy::setSrc(const std::string& src) {
  // Repeating the current source keeps its player: it is stopped, then played again if auto-play
  // is on.
  if (src == _source) {
    stop();
    if (_autoPlay && !src.empty()) play();
    return;
  }
  _releasePlayers();
  _source.clear();
  _mode = MODE_NONE;
  _source = src;
  // An empty source ends here with the old player released and no new one made.
  if (src.empty()) return;

  if (isNetworkSource(src)) {
    _mode = MODE_PLATFORM;
    if (!_makePlatformPlayer()) return;
    _platformPlayer->setAutoPlay(_autoPlay);
    _platformPlayer->setLoop(_loop);
    _platformPlayer->setSrc(src);
    _platformPlayer->setVolume(_volume);
    _platformPlayer->seek(_startTime);
    return;
  }

  _mode = MODE_RUNTIME;
  _runtimePlayer = std::make_unique<RuntimePlayer>(_playerId, _handler, _cache, _position);
  // The runtime player keeps a bare pointer to this proxy, which stays valid because the proxy
  // owns that player.
  _runtimePlayer->setFallback(&MediaPlayerProxy::_fallback, this);
  _runtimePlayer->setVolume(_volume);
  _runtimePlayer->setAutoPlay(_autoPlay);
  _runtimePlayer->setLoop(_loop);
  // There is no demuxer yet, so this only records the time for the build step to apply.
  _runtimePlayer->seek(_startTime);
  _runtimePlayer->setVolume(_volume);
  // False means the source was refused, for instance a data: source containing a comma or a file
  // that cannot be opened; the platform player is then given the same source.
  if (_runtimePlayer->setSrc(src)) return;

  _runtimePlayer.reset();
  _mode = MODE_PLATFORM;
  if (!_makePlatformPlayer()) return;
  _platformPlayer->setAutoPlay(_autoPlay);
  _platformPlayer->setLoop(_loop);
  _platformPlayer->setSrc(src);
  if (_startTime >= 1) _platformPlayer->seek(_startTime);
  _platformPlayer->setVolume(_volume);
}

// The runtime player calls this as the last thing it does in the step that gave up.
void MediaPlayerProxy::_fallback(void* context, bool playNow) {
  auto* self = static_cast<MediaPlayerProxy*>(context);
  // Deletes the player that is making this call, so everything needed below comes from the proxy's
  // own fields.
  self->_runtimePlayer.reset();
  self->_mode = MODE_PLATFORM;
  if (!self->_makePlatformPlayer()) return;
  PlatformPlayer* p = self->_platformPlayer.get();
  p->setAutoPlay(self->_autoPlay);
  p->setLoop(self->_loop);
  p->setSrc(self->_source);
  if (self->_startTime >= 1) p->seek(self->_startTime);
  p->setVolume(self->_volume);
  // The runtime player passes true when its output could not be started, so playback carries on
  // without a new command.
  if (playNow) p->play();
}

}  // namespace audio
}  // namespace vantri
