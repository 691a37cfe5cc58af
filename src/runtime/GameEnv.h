// The game environment: the host's launch options as parsed into one game system
// (android/LaunchOptions.h fills it). A plain record; defaults are those of a game that was
// given no options. Read on the main thread and, after creation, by the game's threads.
#ifndef VANTRI_RUNTIME_GAMEENV_H
#define VANTRI_RUNTIME_GAMEENV_H

#include <cstdint>
#include <string>
#include <vector>

struct GameEnv {
  bool debuggerWaiting = false;     // _rt_game_env_debug_enable_debugger_waiting
  bool fpsOverlay = false;          // _rt_game_env_debug_enable_fps
  bool thirdScriptAllowed = false;  // _rt_game_env_enable_third_script
  bool timingLog = false;           // _rt_game_env_enable_timing_log
  bool vConsole = false;            // _rt_game_env_debug_enable_v_console
  bool webglForceAlpha = false;     // _rt_game_env_webgl_context_force_alpha
  int32_t displayRefreshRate = 0;   // _rt_game_env_display_refresh_rate, frames per second
  int64_t downloadSizeLimit = 0;    // _rt_game_env_download_content_size_limit_mb, in bytes
  int32_t debuggerPort = 0;         // _rt_game_env_debug_enable_debugger_port
  int64_t xmlHttpRequestTimeout = -1;  // _rt_game_env_network_timeout_xml_http_request, ms
  int64_t webSocketTimeout = -1;       // _rt_game_env_network_timeout_web_socket, ms
  int64_t downloadTimeout = -1;        // _rt_game_env_network_timeout_download, ms
  int64_t uploadTimeout = -1;          // _rt_game_env_network_timeout_upload, ms
  int64_t startTime = 0;               // _rt_game_env_app_start_time, wall-clock ms
  int64_t storageLimit = 0;  // _rt_game_env_app_storage_limit_mb, in bytes; INT64_MAX = none
  std::string appId;                   // _rt_game_env_app_id
  std::string configPath;              // _rt_game_env_app_config_path (required)
  std::string detailPath;              // _rt_game_env_app_detail_path
  std::string packageDir;              // _rt_game_env_app_package_dir (required)
  std::string tempDir;                 // _rt_game_env_app_temp_dir (required)
  std::string userDataDir;             // _rt_game_env_app_user_data_dir (required)
  std::string certPathDefault;         // _rt_game_env_cert_path_default
  std::string coreAssetsDir;           // _rt_game_env_core_assets_dir (required)
  std::string coreVersion;             // _rt_game_env_core_version
  std::string launchOption;            // _rt_game_env_launch_option
  std::string pluginRootDir;           // _rt_game_env_plugin_root_dir
  std::string renderThreadMode;        // _rt_game_env_render_thread_mode
  std::string coreRootDir;             // _rt_game_env_core_root_dir
  std::string userId;                  // _rt_game_env_user_id
  std::string showOptions;             // given with the host's start and stop calls
  std::vector<std::string> preScripts;           // run right after the binding registrations
  std::vector<std::string> entryScripts;         // _rt_game_env_entry_script_paths, repeatable
  std::vector<std::string> resourceSearchPaths;  // _rt_game_env_resource_search_paths, repeatable
  int32_t surfacePixelRatio = 0;                 // _rt_game_env_surface_pixel_ratio
};

#endif  // VANTRI_RUNTIME_GAMEENV_H
