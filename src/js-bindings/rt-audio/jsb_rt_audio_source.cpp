#include "js-bindings/rt-audio/jsb_rt_audio_source.h"

#include <algorithm>
#include <cctype>

namespace {

// Sources the players take as they stand: the network schemes the platform player streams and
// data URLs.
bool isUrl(const std::string& text) {
  std::string head(text.substr(0, 8));
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* scheme : {"http://", "https://", "rtsp://", "data:"}) {
    if (head.rfind(scheme, 0) == 0) return true;
  }
  return false;
}

}  // namespace

AudioSource jsb_rt_audio_resolve_source(se::ScriptEngine*, const std::string& text) {
  AudioSource source;
  source.path = text;
  if (text.empty() || isUrl(text)) return source;
  // FILE-SYSTEM MANAGER: the script path is mapped here once the manager exists: its read-path
  // mapping (a path outside every read root is refused with the manager's permission error),
  // then its look-up, whose entry gives the bundle's real directory joined with the path inside
  // it. Until then the text goes to the player as it stands.
  return source;
}
