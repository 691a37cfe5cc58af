// The base of script-thread receivers of host events that must not reach the script while the
// game is stopped: while the game is neither RUNNING nor PLAYING, the events it is given are held
// and handed on, in order, once the game runs again (a transfer's final report is never lost).
//   class Events : public GatedEventHandler {
//     Events(GameSystem* gs) : GatedEventHandler(MessageLooper::current(), gs) {}
//     void deliverEvent(Message& msg) override { ...the script sees msg... }
//   };
//   events.take(msg);   // on its thread: handed on now, or held behind the held ones
//   events.stop();      // the held events are dropped; nothing is handed on any more
// Messages posted to the handler itself are taken the same way. The held events wait on a
// timer of the handler's looper that looks at the game state again every kRedeliverMs; a
// suspended game thread looks again once it is woken. Script thread only. Owns the held
// messages; not the game system.
#ifndef VANTRI_NETWORK_GATED_EVENT_HANDLER_H
#define VANTRI_NETWORK_GATED_EVENT_HANDLER_H

#include <cstdint>
#include <vector>

#include "runtime/message/MessageHandler.h"

class GameSystem;
class MessageLooper;

class GatedEventHandler : public MessageHandler {
 public:
  // The handler's own timer message; never an event.
  static constexpr uint16_t kRedeliver = 0xFFFF;
  // How long held events wait before the game state is looked at again.
  static constexpr uint32_t kRedeliverMs = 50;

  // `gate` null means the events always pass.
  GatedEventHandler(MessageLooper* looper, GameSystem* gate);
  ~GatedEventHandler() override = default;

  // Hands the event on now, or holds it (moved out of `msg`) until the game runs again.
  void take(Message& msg);
  void stop();
  bool stopped() const { return _stopped; }
  size_t heldCount() const { return _held.size(); }

  void handleMessage(Message& msg) final;

 protected:
  // Called with each event, in the order taken, while the game is RUNNING or PLAYING.
  virtual void deliverEvent(Message& msg) = 0;

 private:
  bool gateOpen() const;
  void redeliver();

  GameSystem* _gate;  // not owned
  bool _stopped = false;
  bool _redeliverArmed = false;
  std::vector<Message> _held;
};

#endif  // VANTRI_NETWORK_GATED_EVENT_HANDLER_H
