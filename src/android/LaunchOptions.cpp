/*
 * Turns a flat list of alternating key and value texts into fields of a GameEnv. The Java-array
 * and vector overloads only wrap their source in an element callback; the callback overload does
 * the pairing for both, so the rules for empty and null elements are kept in one place. It looks
 * each key up in a table of setters, and the setter converts the text and stores it. The setters
 * of the list fields append, which is why a parse empties the lists before it reads the first
 * element.
 */
#include "android/LaunchOptions.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "scripting/jni/JniHelper.h"
#include "scripting/jni/jni_string.h"

namespace {

constexpr int64_t kMiB = 1048576;

using Setter = void (*)(GameEnv&, const std::string&);

bool toBool(const std::string& v) { return v == "true"; }
// atoi reads the leading digits and gives 0 when there are none: "60Hz" becomes 60 and "abc"
// becomes 0.
int32_t toInt(const std::string& v) { return std::atoi(v.c_str()); }
// The size in MiB as bytes, in 64 bits so that sizes of 2 GiB and more do not wrap.
int64_t toBytes(const std::string& v) { return static_cast<int64_t>(toInt(v)) * kMiB; }

const std::unordered_map<std::string, Setter>& optionTable() {
  // Built on the first call and never freed, so no destructor runs at exit. The lambdas capture
  // nothing, which lets them convert to the plain function pointer of Setter.
  static const auto* table = new std::unordered_map<std::string, Setter>{
      {"_rt_game_env_debug_enable_debugger_waiting",
       [](GameEnv& e, const std::string& v) { e.debuggerWaiting = toBool(v); }},
      {"_rt_game_env_debug_enable_fps",
       [](GameEnv& e, const std::string& v) { e.fpsOverlay = toBool(v); }},
      {"_rt_game_env_enable_third_script",
       [](GameEnv& e, const std::string& v) { e.thirdScriptAllowed = toBool(v); }},
      {"_rt_game_env_enable_timing_log",
       [](GameEnv& e, const std::string& v) { e.timingLog = toBool(v); }},
      {"_rt_game_env_debug_enable_v_console",
       [](GameEnv& e, const std::string& v) { e.vConsole = toBool(v); }},
      {"_rt_game_env_webgl_context_force_alpha",
       [](GameEnv& e, const std::string& v) { e.webglForceAlpha = toBool(v); }},
      {"_rt_game_env_display_refresh_rate",
       [](GameEnv& e, const std::string& v) { e.displayRefreshRate = toInt(v); }},
      {"_rt_game_env_download_content_size_limit_mb",
       [](GameEnv& e, const std::string& v) { e.downloadSizeLimit = toBytes(v); }},
      {"_rt_game_env_debug_enable_debugger_port",
       [](GameEnv& e, const std::string& v) { e.debuggerPort = toInt(v); }},
      {"_rt_game_env_network_timeout_xml_http_request",
       [](GameEnv& e, const std::string& v) { e.xmlHttpRequestTimeout = toInt(v); }},
      {"_rt_game_env_network_timeout_web_socket",
       [](GameEnv& e, const std::string& v) { e.webSocketTimeout = toInt(v); }},
      {"_rt_game_env_network_timeout_download",
       [](GameEnv& e, const std::string& v) { e.downloadTimeout = toInt(v); }},
      {"_rt_game_env_network_timeout_upload",
       [](GameEnv& e, const std::string& v) { e.uploadTimeout = toInt(v); }},
      {"_rt_game_env_app_start_time",
       [](GameEnv& e, const std::string& v) { e.startTime = std::atoll(v.c_str()); }},
      {"_rt_game_env_app_storage_limit_mb",
       [](GameEnv& e, const std::string& v) {
         int32_t mb = toInt(v);
         // -1 is tested before scaling, since it would otherwise become -1048576 bytes; 200
         // becomes 209715200.
         e.storageLimit = mb == -1 ? std::numeric_limits<int64_t>::max() : mb * kMiB;
       }},
      {"_rt_game_env_app_id", [](GameEnv& e, const std::string& v) { e.appId = v; }},
      {"_rt_game_env_app_config_path", [](GameEnv& e, const std::string& v) { e.configPath = v; }},
      {"_rt_game_env_app_detail_path", [](GameEnv& e, const std::string& v) { e.detailPath = v; }},
      {"_rt_game_env_app_package_dir", [](GameEnv& e, const std::string& v) { e.packageDir = v; }},
      {"_rt_game_env_app_temp_dir", [](GameEnv& e, const std::string& v) { e.tempDir = v; }},
      {"_rt_game_env_app_user_data_dir",
       [](GameEnv& e, const std::string& v) { e.userDataDir = v; }},
      {"_rt_game_env_cert_path_default",
       [](GameEnv& e, const std::string& v) { e.certPathDefault = v; }},
      {"_rt_game_env_core_assets_dir",
       [](GameEnv& e, const std::string& v) { e.coreAssetsDir = v; }},
      {"_rt_game_env_core_version", [](GameEnv& e, const std::string& v) { e.coreVersion = v; }},
      {"_rt_game_env_launch_option", [](GameEnv& e, const std::string& v) { e.launchOption = v; }},
      {"_rt_game_env_plugin_root_dir",
       [](GameEnv& e, const std::string& v) { e.pluginRootDir = v; }},
      {"_rt_game_env_render_thread_mode",
       [](GameEnv& e, const std::string& v) { e.renderThreadMode = v; }},
      {"_rt_game_env_core_root_dir", [](GameEnv& e, const std::string& v) { e.coreRootDir = v; }},
      {"_rt_game_env_user_id", [](GameEnv& e, const std::string& v) { e.userId = v; }},
      {"_rt_game_env_entry_script_paths",
       [](GameEnv& e, const std::string& v) { e.entryScripts.push_back(v); }},
      {"_rt_game_env_resource_search_paths",
       [](GameEnv& e, const std::string& v) { e.resourceSearchPaths.push_back(v); }},
      {"_rt_game_env_surface_pixel_ratio",
       [](GameEnv& e, const std::string& v) { e.surfacePixelRatio = toInt(v); }},
  };
  return *table;
}

}  // namespace

void parseLaunchOptions(GameEnv& env, size_t count,
                        const std::function<bool(size_t, std::string*)>& element) {
  env.preScripts.clear();
  env.entryScripts.clear();
  env.resourceSearchPaths.clear();
  env.displayRefreshRate = 0;

  const auto& table = optionTable();
  std::string key;
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text.clear();
    // Pairs already applied stay; a key still waiting for its value is dropped.
    if (!element(i, &text)) break;
    // An empty `key` is the parser's whole state: it means that a key is expected next. From "",
    // "_rt_game_env_app_id", "42" the first is skipped, the second becomes the key and the third
    // its value. An empty text in value position is still handed to the setter.
    if (key.empty()) {
      key = text;  // an empty element leaves no key pending
      continue;
    }
    auto it = table.find(key);
    if (it != table.end()) it->second(env, text);
    // Cleared for unknown keys too, so that their value is consumed and not taken for the next
    // key.
    key.clear();
  }
}

void parseLaunchOptions(GameEnv& env, const std::vector<std::optional<std::string>>& elements) {
  parseLaunchOptions(env, elements.size(), [&elements](size_t i, std::string* out) {
    if (!elements[i]) return false;
    *out = *elements[i];
    return true;
  });
}

void parseLaunchOptions(JNIEnv* jniEnv, jobjectArray options, GameEnv& env) {
  size_t count = 0;
  // A null environment or array counts as zero elements, so the callback never runs, but the lists
  // and the refresh rate are still reset.
  if (jniEnv != nullptr && options != nullptr) {
    count = static_cast<size_t>(jniEnv->GetArrayLength(options));
  }
  parseLaunchOptions(env, count, [jniEnv, options](size_t i, std::string* out) {
    auto item = static_cast<jstring>(jniEnv->GetObjectArrayElement(options, static_cast<jsize>(i)));
    // The exception is checked first, because JNI allows few calls while one is pending. A failed
    // read ends the parse just as a null element does.
    if (JniHelper::checkException(jniEnv, "GetObjectArrayElement") || item == nullptr) return false;
    *out = jstring_to_std_string(jniEnv, item, nullptr);
    // Released in each turn, as a long array would otherwise pile up local references until the
    // native method returns.
    jniEnv->DeleteLocalRef(item);
    return true;
  });
}
