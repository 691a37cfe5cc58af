/*
 * Turns player calls into messages stamped with the player id and posts them to the target
 * handler. Seek and volume also change local state at once, so the getters answer without waiting
 * for a reply. With a null target nothing is posted, but that local state still changes.
 */
#include "audio/MediaPlayerHandler.h"

#include <cstring>
#include <utility>

#include "audio/Audio.h"
#include "audio/AudioMessageType.h"
#include "runtime/message/MessageHandler.h"

namespace vantri {
namespace audio {

MediaPlayer::~MediaPlayer() = default;

MediaPlayerHandler::MediaPlayerHandler(Audio* engine, MessageHandler* target, uint32_t playerId)
    : _position(std::make_shared<PlaybackPosition>()), _target(target), _engine(engine), _playerId(playerId) {}

MediaPlayerHandler::~MediaPlayerHandler() {
  _engine = nullptr;
}

void MediaPlayerHandler::_post(uint16_t what, uint64_t arg3, uint16_t arg1) {
  if (_target == nullptr) return;
  _target->post(Message(what, arg1, _playerId, arg3));
}

// The float travels as its raw bit pattern in the integer argument, so the receiver has to copy
// the bits back, not convert the number: 1.0f goes out as 0x3F800000, not as 1.
void MediaPlayerHandler::_postVolume(float effective) {
  uint32_t bits;
  std::memcpy(&bits, &effective, sizeof bits);
  _post(PLAYER_SET_VOLUME, bits);
}

void MediaPlayerHandler::destroy() {
  _post(PLAYER_DESTROY);
}

void MediaPlayerHandler::pause(bool byUser) {
  _post(PLAYER_PAUSE, 0, byUser ? 1 : 0);
}

bool MediaPlayerHandler::play() {
  _post(PLAYER_PLAY);
  return true;
}

void MediaPlayerHandler::resume() {
  _post(PLAYER_RESUME);
}

void MediaPlayerHandler::seek(int32_t ms) {
  // From here currentTime() reports the target, not the old position, until a seeked event or
  // clearSeeking() ends the seek.
  _seeking = true;
  _seekTarget = ms;
  _post(PLAYER_SEEK, static_cast<uint32_t>(ms));
}

void MediaPlayerHandler::setAutoPlay(bool autoPlay) {
  _post(PLAYER_SET_AUTO_PLAY, autoPlay ? 1 : 0);
}

void MediaPlayerHandler::setLoop(bool loop) {
  _post(PLAYER_SET_LOOP, loop ? 1 : 0);
}

void MediaPlayerHandler::setSrc(const std::string& src) {
  if (_target == nullptr) return;
  Message m(PLAYER_SET_SRC, 0, _playerId);
  m.str = src;
  _target->post(std::move(m));
}

void MediaPlayerHandler::failSource(int32_t code, const std::string& message) {
  if (_target == nullptr) return;
  // Through the audio thread, behind the commands already sent: it resets the proxy (an error
  // of no real player) and hands the event on.
  Message m(EVENT_ERROR, static_cast<uint16_t>(static_cast<int16_t>(code)), _playerId);
  m.str = message;
  _target->post(std::move(m));
}

void MediaPlayerHandler::setStartTime(int32_t ms) {
  _post(PLAYER_SET_START_TIME, static_cast<uint32_t>(ms));
}

void MediaPlayerHandler::setVolume(float volume) {
  // The script's value is kept unscaled and only the message carries the product: with an engine
  // factor of 0.5, setVolume(0.8) leaves volume() at 0.8 and sends 0.4.
  _volume = volume;
  _postVolume((_engine != nullptr ? _engine->volumeFactor() : 1.0f) * volume);
}

void MediaPlayerHandler::stop() {
  _post(PLAYER_STOP);
}

uint32_t MediaPlayerHandler::currentTime() const {
  if (_seeking) return static_cast<uint32_t>(_seekTarget);
  return _canPlaySeen ? _position->ms.load(std::memory_order_relaxed) : 0;
}

void MediaPlayerHandler::_onCanPlay(int32_t durationMs) {
  _duration = durationMs;
  _canPlaySeen = true;
}

}  // namespace audio
}  // namespace vantri
