// What an InnerAudioContext's _setSrc hands to its player: the script's text mapped through the
// file-system manager to the file it names in the game's read roots (for a zip bundle, the
// archive's path joined with the entry's), or a refusal with the manager's error: permission
// denied for a path outside every read root, not found for one that names nothing there (and
// for the empty text, which names nothing).
//   AudioSource src = jsb_rt_audio_resolve_source(engine, "rt-user:/a.wav");
//   if (src.refused) handler->failSource(src.errorCode, src.errorMessage); else handler->setSrc(src.path);
// Network and data sources pass unchanged; so does every text but the empty one while the
// runtime has no manager. Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_AUDIO_JSB_RT_AUDIO_SOURCE_H
#define VANTRI_JS_BINDINGS_RT_AUDIO_JSB_RT_AUDIO_SOURCE_H

#include <cstdint>
#include <string>

namespace se {
class ScriptEngine;
}

struct AudioSource {
  std::string path;
  bool refused = false;
  int32_t errorCode = 0;
  std::string errorMessage;
};

AudioSource jsb_rt_audio_resolve_source(se::ScriptEngine* engine, const std::string& text);

#endif  // VANTRI_JS_BINDINGS_RT_AUDIO_JSB_RT_AUDIO_SOURCE_H
