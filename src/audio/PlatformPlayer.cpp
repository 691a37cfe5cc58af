/*
 * Keeps one process-wide factory in an atomic pointer: setFactory stores it with release and
 * create loads it with acquire, so whatever the installing thread wrote beforehand is visible to
 * the thread that makes a player.
 */
#include "audio/PlatformPlayer.h"

#include <atomic>
#include <utility>

namespace vantri {
namespace audio {

namespace {
std::atomic<PlatformPlayer::Factory> g_factory{nullptr};
}

PlatformPlayer* PlatformPlayer::create(uint32_t playerId, MessageHandler* handler,
                                       std::shared_ptr<PlaybackPosition> position) {
  Factory f = g_factory.load(std::memory_order_acquire);
  return f != nullptr ? f(playerId, handler, std::move(position)) : nullptr;
}

void PlatformPlayer::setFactory(Factory factory) {
  g_factory.store(factory, std::memory_order_release);
}

PlatformPlayer::Factory PlatformPlayer::factory() {
  return g_factory.load(std::memory_order_acquire);
}

}  // namespace audio
}  // namespace vantri
