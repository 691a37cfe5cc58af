// What an InnerAudioContext's _setSrc hands to its player: the script's text mapped to the file
// it names, or a refusal with the file-system manager's error.
//   AudioSource src = jsb_rt_audio_resolve_source(engine, "rt-user:/a.wav");
//   if (src.refused) handler->failSource(src.errorCode, src.errorMessage); else handler->setSrc(src.path);
// Network and data sources, and the empty text, pass unchanged. Script thread only.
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
