/*
 * Holds two process-wide on/off flags as function-local atomics, which take their first value from
 * the environment on first use; later changes to the environment have no effect, while the setters
 * do.
 */
#include "vantri/mediandk/media_switches.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int>& mpegAudio() {
  static std::atomic<int> on([] {
    const char* e = std::getenv("VANTRI_MEDIA_MPEG_AUDIO");
    return e != nullptr && std::strcmp(e, "1") == 0 ? 1 : 0;
  }());
  return on;
}

// On unless the variable is exactly "0", whereas mpegAudio is off unless exactly "1".
std::atomic<int>& codecOutput() {
  static std::atomic<int> on([] {
    const char* e = std::getenv("VANTRI_MEDIA_CODEC_OUTPUT");
    return e != nullptr && std::strcmp(e, "0") == 0 ? 0 : 1;
  }());
  return on;
}

}  // namespace

extern "C" void vantri_media_set_mpeg_audio(int on) {
  mpegAudio().store(on != 0 ? 1 : 0);
}

extern "C" int vantri_media_mpeg_audio(void) {
  return mpegAudio().load();
}

extern "C" void vantri_media_set_codec_output(int on) {
  codecOutput().store(on != 0 ? 1 : 0);
}

extern "C" int vantri_media_codec_output(void) {
  return codecOutput().load();
}
