// The audio thread's handler: keeps the players (one MediaPlayerProxy per script player, by
// player id), carries out the commands of the script thread, and hands the players' events on
// to the script thread's callback handler.
//   auto* h = new _AudioMessageHandler(MessageLooper::current());   // the audio thread's body
//   h->setCallbackHandler(scriptSide);   // Audio::ensureCallbackHandler, from the script thread
//   h->waitCleared();                    // Audio::clearPlayers, after posting AUDIO_SHUTDOWN
// handleMessage and the destructor run on the audio thread; setCallbackHandler and waitCleared
// on the script thread. Owns the players; deleting the handler deletes every one left.
#ifndef VANTRI_AUDIO_AUDIO_MESSAGE_HANDLER_H
#define VANTRI_AUDIO_AUDIO_MESSAGE_HANDLER_H

#include <uv.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "runtime/message/MessageHandler.h"

namespace vantri {
namespace audio {

class MediaPlayerProxy;

class _AudioMessageHandler : public MessageHandler {
 public:
  explicit _AudioMessageHandler(MessageLooper* looper);
  ~_AudioMessageHandler() override;

  void handleMessage(Message& msg) override;

  // Sets the handler that receives the player events (null: they are dropped) and resets the
  // cleared flag. Any thread.
  void setCallbackHandler(MessageHandler* handler);
  // Blocks until AUDIO_SHUTDOWN has deleted every player. Any thread but the audio thread.
  void waitCleared();
  // Audio thread (tests).
  size_t playerCount() const { return _players.size(); }
  MediaPlayerProxy* findPlayer(uint32_t id) const;

 private:
  void _shutdown();
  void _command(Message& msg);
  void _event(Message& msg);
  // The warning and the error event (code 0, empty text) for a command to an unknown id.
  void _reportUnknown(uint16_t what, uint32_t id);

  bool _cleared = false;  // guarded by _mutex
  uv_mutex_t _mutex;
  uv_cond_t _condition;
  std::unordered_map<uint32_t, std::unique_ptr<MediaPlayerProxy>> _players;
  std::atomic<MessageHandler*> _callbackHandler{nullptr};  // not owned
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_AUDIO_MESSAGE_HANDLER_H
