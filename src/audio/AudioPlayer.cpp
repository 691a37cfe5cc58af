/*
 * Turns player notifications into messages for the audio thread's handler and keeps the playing
 * position in a shared atomic. Plain events go through _post; those with a payload build their own
 * Message, and without a handler nothing is sent. The position does not travel in messages:
 * setCurrentTime stores it and currentTime loads it, with relaxed order because no other data
 * depends on it.
 */
#include "audio/AudioPlayer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "audio/AudioMessageType.h"
#include "runtime/message/MessageHandler.h"

namespace vantri {
namespace audio {

namespace {
// Pre-incremented by the constructor, so the first serial is 1 and 0 stays free to mean no player
// in EVENT_ERROR.
std::atomic<uint64_t> g_serials{0};
}

AudioPlayer::AudioPlayer(uint32_t playerId, MessageHandler* handler, std::shared_ptr<PlaybackPosition> position)
    : _handler(handler),
      _playerId(playerId),
      _serial(++g_serials),
      _position(position != nullptr ? std::move(position) : std::make_shared<PlaybackPosition>()) {
  _position->ms.store(0, std::memory_order_relaxed);
}

AudioPlayer::~AudioPlayer() = default;

uint32_t AudioPlayer::currentTime() const {
  return _position->ms.load(std::memory_order_relaxed);
}

void AudioPlayer::setCurrentTime(uint32_t ms) {
  _position->ms.store(ms, std::memory_order_relaxed);
}

void AudioPlayer::_post(uint16_t what) {
  if (_handler != nullptr) _handler->post(Message(what, 0, _playerId));
}

void AudioPlayer::notifyBuffered(int32_t ms) {
  if (_handler == nullptr) return;
  // Widening through int64_t keeps the sign: -1 becomes all ones in arg3.
  _handler->post(Message(EVENT_BUFFERED, 0, _playerId, static_cast<uint64_t>(static_cast<int64_t>(ms))));
}

void AudioPlayer::notifyCanPlay(int32_t durationMs) {
  if (_handler == nullptr) return;
  Message m(EVENT_CAN_PLAY, 0, _playerId);
  m.data.resize(sizeof durationMs);
  std::memcpy(m.data.data(), &durationMs, sizeof durationMs);
  _handler->post(std::move(m));
}

void AudioPlayer::notifyEnded() {
  _post(EVENT_ENDED);
}

void AudioPlayer::notifyError(int32_t code, const std::string& message) {
  if (_handler == nullptr) return;
  int32_t clamped = std::clamp<int32_t>(code, INT16_MIN, INT16_MAX);
  // The signed code is stored as its 16-bit pattern, so -5 travels as 0xFFFB and 40000, clamped
  // first, as 0x7FFF.
  Message m(EVENT_ERROR, static_cast<uint16_t>(static_cast<int16_t>(clamped)), _playerId, _serial);
  m.str = message;
  _handler->post(std::move(m));
}

void AudioPlayer::notifyPause() {
  _post(EVENT_PAUSE);
}
void AudioPlayer::notifyPlay() {
  _post(EVENT_PLAY);
}
void AudioPlayer::notifySeeking() {
  _post(EVENT_SEEKING);
}
void AudioPlayer::notifySeeked() {
  _post(EVENT_SEEKED);
}
void AudioPlayer::notifyStop() {
  _post(EVENT_STOP);
}
void AudioPlayer::notifyWaiting() {
  _post(EVENT_WAITING);
}

}  // namespace audio
}  // namespace vantri
