// The messages of the audio engine: commands from the script thread to the audio thread (1 to
// 16, and 28), the output's data request (17) and the player events (18 to 27), which the audio
// thread hands on to the script thread.
//   Message m(PLAYER_SEEK, 0, playerId, static_cast<uint32_t>(ms));  // arg2: the player id
//   audioHandler->post(std::move(m));
// These numbers belong to the audio engine's two handlers alone (the audio thread's
// _AudioMessageHandler and the script thread's Audio::_AudioCallbackHandler); they never reach
// the runtime's dispatcher. arg2 carries the player id in every message but 1, 15, 16 and 28.
#ifndef VANTRI_AUDIO_AUDIO_MESSAGE_TYPE_H
#define VANTRI_AUDIO_AUDIO_MESSAGE_TYPE_H

#include <cstdint>
#include <memory>

#include "runtime/message/Message.h"

namespace vantri {
namespace audio {

struct PlaybackPosition;

enum AudioMessageType : uint16_t {
  AUDIO_SHUTDOWN = 1,  // arg3: the engine (not read)
  PLAYER_CREATE = 2,   // arg3: the PCMCache; obj: PlayerCreatePayload
  PLAYER_DELETE = 3,
  PLAYER_DESTROY = 4,
  PLAYER_SEEK = 5,            // arg3: ms (int32)
  PLAYER_SET_AUTO_PLAY = 6,   // arg3: 1 or 0
  PLAYER_SET_LOOP = 7,        // arg3: 1 or 0
  PLAYER_SET_SRC = 8,         // str: the source
  PLAYER_SET_START_TIME = 9,  // arg3: ms (int32)
  PLAYER_SET_VOLUME = 10,     // arg3: the float bits of the effective volume
  PLAYER_STOP = 11,
  PLAYER_PLAY = 12,
  PLAYER_PAUSE = 13,  // arg1: 1 for a pause by the script
  PLAYER_RESUME = 14,
  PAUSE_ALL = 15,
  RESUME_ALL = 16,
  REQUEST_AUDIO_DATA = 17,  // arg3: the amount asked for (source bytes); see kRequestOutputRestart
  EVENT_BUFFERED = 18,      // arg3: buffered ms (int32, sign-extended)
  EVENT_CAN_PLAY = 19,      // data: the duration in ms, 4 bytes (int32, native order)
  EVENT_ENDED = 20,
  EVENT_ERROR = 21,  // arg1: the code (16 bits); str: the message; arg3: the real player's serial, 0 none
  EVENT_PAUSE = 22,
  EVENT_PLAY = 23,
  EVENT_SEEKING = 24,
  EVENT_SEEKED = 25,
  EVENT_STOP = 26,
  EVENT_WAITING = 27,
  AUDIO_CLEAR_CACHE = 28,  // arg3: the PCMCache; sent synchronously by Audio::clearCache
};

// arg1 of a REQUEST_AUDIO_DATA that asks the RuntimePlayer whose serial is in arg3 to reopen
// the output the platform closed (arg1 0: an ordinary request for data).
constexpr uint16_t kRequestOutputRestart = 1;

inline bool isPlayerEvent(uint16_t what) {
  return what >= EVENT_BUFFERED && what <= EVENT_WAITING;
}

// What message 2 hands to the audio thread besides the id: the playing position the script
// side reads, which the new proxy's real players feed.
struct PlayerCreatePayload : Message::Object {
  explicit PlayerCreatePayload(std::shared_ptr<PlaybackPosition> p) : position(std::move(p)) {}
  std::shared_ptr<PlaybackPosition> position;
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_AUDIO_MESSAGE_TYPE_H
