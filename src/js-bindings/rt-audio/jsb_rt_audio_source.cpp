#include "js-bindings/rt-audio/jsb_rt_audio_source.h"

#include <algorithm>
#include <cctype>

#include "filesystem/FileSystemManager.h"
#include "filesystem/fsm_virtual_path.h"
#include "runtime/bundle/AssetsBundle.h"
#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/vm/JSVM.h"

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

AudioSource refused(const std::string& text, FileSystemManager::FSM_ERROR_CODE code) {
  AudioSource source;
  source.path = text;
  source.refused = true;
  source.errorCode = code;
  source.errorMessage = FileSystemManager::GetErrorMessage(code);
  return source;
}

}  // namespace

AudioSource jsb_rt_audio_resolve_source(se::ScriptEngine* engine, const std::string& text) {
  AudioSource source;
  source.path = text;
  if (text.empty()) return refused(text, FileSystemManager::FSM_ERROR_NOT_FOUND);
  if (isUrl(text)) return source;
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  FileSystemManager* fsm = rt != nullptr ? rt->fsm : nullptr;
  if (fsm == nullptr) return source;
  int error = 0;
  Path mapped = _get_read_path(text, *fsm, &error);
  // Only what the game's read roots hold reaches a player: a text handed on as it stands would
  // let the host open whatever it names (a relative one below the host's working directory).
  if (error != 0 || mapped.empty()) return refused(text, FileSystemManager::FSM_ERROR_PERMISSION_DENIED);
  AssetsBundleList::Entry* entry = fsm->find(mapped);
  if (entry == nullptr || entry->stat.kind == AssetsStat::KIND_NONE) {
    return refused(text, FileSystemManager::FSM_ERROR_NOT_FOUND);
  }
  source.path = (entry->bundle->rootWithSubRoot() / entry->pathInBundle).str();
  return source;
}
