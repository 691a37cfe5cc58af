/*
 * Passes events to deliverEvent while the game runs and queues them otherwise, with a single
 * pending timer message that checks the state again until the queue can drain.
 */
#include "network/GatedEventHandler.h"

#include <iterator>
#include <utility>

#include "runtime/game/GameSystem.h"

GatedEventHandler::GatedEventHandler(MessageLooper* looper, GameSystem* gate) : MessageHandler(looper), _gate(gate) {}

bool GatedEventHandler::gateOpen() const {
  if (_gate == nullptr) return true;
  uint8_t s = _gate->state();
  return s == GameSystem::RUNNING || s == GameSystem::PLAYING;
}

void GatedEventHandler::stop() {
  _stopped = true;
  _held.clear();  // deletes the payloads the held messages own
}

void GatedEventHandler::handleMessage(Message& msg) {
  if (msg.what == kRedeliver) {
    _redeliverArmed = false;
    redeliver();
    return;
  }
  take(msg);
}

void GatedEventHandler::take(Message& msg) {
  if (_stopped) return;
  // With older events still held, a new one queues even if the gate is open, or it would overtake
  // them.
  if (!_held.empty() || !gateOpen()) {
    _held.push_back(std::move(msg));
    redeliver();
    return;
  }
  deliverEvent(msg);
}

void GatedEventHandler::redeliver() {
  if (_held.empty() || _stopped) return;
  if (!gateOpen()) {
    if (!_redeliverArmed) {
      _redeliverArmed = true;
      postDelayed(Message(kRedeliver), kRedeliverMs);
    }
    return;
  }
  // Events handed on may stop the handler or hold new ones: take the list first.
  std::vector<Message> held = std::move(_held);
  _held.clear();
  for (size_t i = 0; i < held.size(); ++i) {
    if (_stopped) return;
    if (!gateOpen()) {
      // The rest goes back in front: with B and C left and D held meanwhile, the order is B, C, D.
      _held.insert(_held.begin(), std::make_move_iterator(held.begin() + i), std::make_move_iterator(held.end()));
      redeliver();
      return;
    }
    deliverEvent(held[i]);
  }
}
