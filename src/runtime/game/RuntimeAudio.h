// The game's audio engine as the game runtime holds it. The engine belongs to a layer above the
// runtime: the installed registration table makes it (RuntimeRegistrations::createAudio), the
// runtime keeps it from its constructor to its destructor, and the audio binding takes it back
// with its own type.
//   RuntimeAudio* a = game->audio();                      // null when no table makes one
//   auto* engine = dynamic_cast<vantri::audio::Audio*>(a);  // the audio binding
// Owned by the RuntimeGame. Made and deleted on the thread that makes and deletes the runtime.
#ifndef VANTRI_RUNTIME_GAME_RUNTIME_AUDIO_H
#define VANTRI_RUNTIME_GAME_RUNTIME_AUDIO_H

class RuntimeAudio {
 public:
  RuntimeAudio() = default;
  virtual ~RuntimeAudio() = default;
  RuntimeAudio(const RuntimeAudio&) = delete;
  RuntimeAudio& operator=(const RuntimeAudio&) = delete;
};

#endif  // VANTRI_RUNTIME_GAME_RUNTIME_AUDIO_H
