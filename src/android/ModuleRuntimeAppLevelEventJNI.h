// The host's app-level events (com/vantri/game/ModuleRuntimeAppLevelEventJNI): it has no host
// methods; its natives post the audio interruption's begin (only while the game runs) and end
// (in every state) as message_id::kAppLevelEvent with these kinds.
#ifndef VANTRI_ANDROID_MODULE_RUNTIME_APP_LEVEL_EVENT_JNI_H
#define VANTRI_ANDROID_MODULE_RUNTIME_APP_LEVEL_EVENT_JNI_H

#include <cstdint>

class ModuleRuntimeAppLevelEventJNI {
 public:
  // The kinds of notice (arg1 of message_id::kAppLevelEvent).
  enum : uint16_t { EVENT_AUDIO_INTERRUPTION_BEGIN = 0, EVENT_AUDIO_INTERRUPTION_END = 1 };

  ModuleRuntimeAppLevelEventJNI() = delete;
};

#endif  // VANTRI_ANDROID_MODULE_RUNTIME_APP_LEVEL_EVENT_JNI_H
