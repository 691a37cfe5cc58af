// The launch-option parser over native texts: one table of cases, each one or two parses.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "android/LaunchOptions.h"

namespace {

using Elements = std::vector<std::optional<std::string>>;

// One row of the table. An element without a value stands for a null entry in the host's array,
// which differs from an empty text. The check sees just the environment left after the last parse.
struct Case {
  const char* name;
  Elements first;
  std::optional<Elements> second;  // the second parse, as nativeCreate does
  std::function<void(const GameEnv&)> check;
};

// Kept apart from the option names so that a row shows the part that differs; the keys are joined
// when the table is built.
const std::string kP = "_rt_game_env_";

// Builds the table anew and returns it by value. The size rows turn MiB into bytes: 2 gives 2 *
// 1048576 = 2097152. The two limits treat -1 differently: for storage it becomes the largest
// 64-bit value, for downloads it is multiplied like any number and gives -1048576. 2048 MiB is
// 2147483648, one more than a signed 32-bit number can hold.
std::vector<Case> cases() {
  return {
      {"defaults", {}, std::nullopt,
       [](const GameEnv& e) {
         EXPECT_FALSE(e.fpsOverlay);
         EXPECT_EQ(e.displayRefreshRate, 0);
         EXPECT_EQ(e.downloadSizeLimit, 0);
         EXPECT_EQ(e.storageLimit, 0);
         // Time-outs start at -1 while the size limits above start at 0, so an unset time-out can
         // be told from one given as 0.
         EXPECT_EQ(e.xmlHttpRequestTimeout, -1);
         EXPECT_EQ(e.webSocketTimeout, -1);
         EXPECT_EQ(e.downloadTimeout, -1);
         EXPECT_EQ(e.uploadTimeout, -1);
         EXPECT_TRUE(e.appId.empty());
         EXPECT_TRUE(e.entryScripts.empty());
       }},
      {"pairs around an empty element", {kP + "app_id", "wx42", "", kP + "user_id", "u7"}, std::nullopt,
       [](const GameEnv& e) {
         // The empty element stands where a key is expected and is skipped alone. Were it taken as
         // a key it would swallow the user_id name as its value, and "u7" would be left over as a
         // key.
         EXPECT_EQ(e.appId, "wx42");
         EXPECT_EQ(e.userId, "u7");
       }},
      {"only \"true\" is true",
       {kP + "debug_enable_fps", "TRUE", kP + "enable_timing_log", "true", kP + "debug_enable_v_console",
        "1", kP + "webgl_context_force_alpha", "true ", kP + "enable_third_script", "True"},
       std::nullopt,
       [](const GameEnv& e) {
         // The comparison is exact: other letter cases, "1" and a trailing space all leave a flag
         // off.
         EXPECT_FALSE(e.fpsOverlay);
         EXPECT_TRUE(e.timingLog);
         EXPECT_FALSE(e.vConsole);
         EXPECT_FALSE(e.webglForceAlpha);
         EXPECT_FALSE(e.thirdScriptAllowed);
       }},
      // An option name is matched whole: one holding a NUL names no option; values keep theirs.
      {"a NUL inside a name or a value",
       {kP + "app_id" + std::string("\0x", 2), "taken", kP + "user_id", std::string("u\0v", 3)}, std::nullopt,
       [](const GameEnv& e) {
         // The length is passed to the string constructor because a plain literal would end at the
         // NUL. A comparison that stopped there would see app_id and store "taken".
         EXPECT_TRUE(e.appId.empty());
         EXPECT_EQ(e.userId, std::string("u\0v", 3));
       }},
      {"a null element ends the parse", {kP + "app_id", "a", std::nullopt, kP + "user_id", "u"},
       std::nullopt,
       [](const GameEnv& e) {
         // The pair before the null is kept; the user_id pair after it is not reached.
         EXPECT_EQ(e.appId, "a");
         EXPECT_TRUE(e.userId.empty());
       }},
      {"repeatable keys append, single keys keep the last",
       {kP + "entry_script_paths", "a.js", kP + "resource_search_paths", "r1", kP + "entry_script_paths",
        "b.js", kP + "app_id", "x", kP + "app_id", "y", kP + "resource_search_paths", "r2"},
       std::nullopt,
       [](const GameEnv& e) {
         // The two lists are interleaved in the input, yet each keeps the order in which its own
         // values came. For app_id the later "y" replaces "x".
         EXPECT_EQ(e.entryScripts, (std::vector<std::string>{"a.js", "b.js"}));
         EXPECT_EQ(e.resourceSearchPaths, (std::vector<std::string>{"r1", "r2"}));
         EXPECT_EQ(e.appId, "y");
       }},
      {"unknown keys and a dangling key are dropped",
       {kP + "no_such_option", "v", "_rt_game_env_APP_ID", "w", kP + "app_id", "kept", kP + "user_id"},
       std::nullopt,
       [](const GameEnv& e) {
         // An unknown key takes its value with it, so "v" and "w" are not read as keys and the
         // pairs stay aligned. Case matters in names, and user_id at the end has no value to
         // store.
         EXPECT_EQ(e.appId, "kept");
         EXPECT_TRUE(e.userId.empty());
       }},
      {"the second parse restarts lists and the refresh rate only",
       {kP + "entry_script_paths", "game.js", kP + "display_refresh_rate", "60", kP + "user_id", "u1",
        kP + "resource_search_paths", "r"},
       Elements{kP + "entry_script_paths", "game.js", kP + "app_id", "late"},
       [](const GameEnv& e) {
         // Without the restart the list would hold "game.js" twice, since both parses name it.
         EXPECT_EQ(e.entryScripts, std::vector<std::string>{"game.js"});
         // The lists are emptied even when the second parse does not mention them, and the refresh
         // rate falls back from 60 to 0 in the same way.
         EXPECT_TRUE(e.resourceSearchPaths.empty());
         EXPECT_EQ(e.displayRefreshRate, 0);
         // A single value from the first parse survives when the second leaves it out.
         EXPECT_EQ(e.userId, "u1");
         EXPECT_EQ(e.appId, "late");
       }},
      {"numbers read as atoi and atoll do",
       {kP + "debug_enable_debugger_port", " 9229x", kP + "surface_pixel_ratio", "abc", kP + "app_start_time",
        "1700000000123", kP + "network_timeout_xml_http_request", "-1", kP + "network_timeout_upload",
        "+250", kP + "display_refresh_rate", "-30"},
       std::nullopt,
       [](const GameEnv& e) {
         // Leading blanks are skipped and reading stops at the first character that is not a
         // digit, so " 9229x" gives 9229. Text with no digits gives 0.
         EXPECT_EQ(e.debuggerPort, 9229);
         EXPECT_EQ(e.surfacePixelRatio, 0);
         // This value needs more than 32 bits, so it also shows that the start time is read and
         // stored in 64.
         EXPECT_EQ(e.startTime, 1700000000123LL);
         EXPECT_EQ(e.xmlHttpRequestTimeout, -1);
         EXPECT_EQ(e.uploadTimeout, 250);
         // A negative rate is stored as it stands; the parser does not clamp it.
         EXPECT_EQ(e.displayRefreshRate, -30);
       }},
      {"storage limit -1 is unlimited", {kP + "app_storage_limit_mb", "-1"}, std::nullopt,
       [](const GameEnv& e) { EXPECT_EQ(e.storageLimit, std::numeric_limits<int64_t>::max()); }},
      {"storage limit 0", {kP + "app_storage_limit_mb", "0"}, std::nullopt,
       [](const GameEnv& e) { EXPECT_EQ(e.storageLimit, 0); }},
      {"storage limit 2 MiB", {kP + "app_storage_limit_mb", "2"}, std::nullopt,
       [](const GameEnv& e) { EXPECT_EQ(e.storageLimit, 2097152); }},
      {"storage limit beyond 2 GiB", {kP + "app_storage_limit_mb", "4096"}, std::nullopt,
       [](const GameEnv& e) { EXPECT_EQ(e.storageLimit, 4096LL * 1048576); }},
      {"download limit 0", {kP + "download_content_size_limit_mb", "0"}, std::nullopt,
       [](const GameEnv& e) { EXPECT_EQ(e.downloadSizeLimit, 0); }},
      {"download limit -1 is only a number", {kP + "download_content_size_limit_mb", "-1"}, std::nullopt,
       [](const GameEnv& e) { EXPECT_EQ(e.downloadSizeLimit, -1048576); }},
      {"download limit 3 MiB", {kP + "download_content_size_limit_mb", "3"}, std::nullopt,
       [](const GameEnv& e) { EXPECT_EQ(e.downloadSizeLimit, 3145728); }},
      // 2048 MiB and more wrapped to 0 or a negative size when multiplied in 32 bits.
      {"download limit 2048 MiB does not wrap", {kP + "download_content_size_limit_mb", "2048"},
       std::nullopt, [](const GameEnv& e) { EXPECT_EQ(e.downloadSizeLimit, 2147483648LL); }},
      {"download limit 4096 MiB does not wrap", {kP + "download_content_size_limit_mb", "4096"},
       std::nullopt, [](const GameEnv& e) { EXPECT_EQ(e.downloadSizeLimit, 4294967296LL); }},
      {"every text option lands in its field",
       {kP + "app_config_path", "c", kP + "app_detail_path", "d", kP + "app_package_dir", "p",
        kP + "app_temp_dir", "t", kP + "app_user_data_dir", "u", kP + "cert_path_default", "ca",
        kP + "core_assets_dir", "rt-assets:/core", kP + "core_version", "1.2", kP + "launch_option", "{}",
        kP + "plugin_root_dir", "pl", kP + "render_thread_mode", "off", kP + "core_root_dir", "cr"},
       std::nullopt,
       [](const GameEnv& e) {
         // The values differ from option to option, so two fields swapped in the parser would show
         // up here.
         EXPECT_EQ(e.configPath, "c");
         EXPECT_EQ(e.detailPath, "d");
         EXPECT_EQ(e.packageDir, "p");
         EXPECT_EQ(e.tempDir, "t");
         EXPECT_EQ(e.userDataDir, "u");
         EXPECT_EQ(e.certPathDefault, "ca");
         EXPECT_EQ(e.coreAssetsDir, "rt-assets:/core");
         EXPECT_EQ(e.coreVersion, "1.2");
         EXPECT_EQ(e.launchOption, "{}");
         EXPECT_EQ(e.pluginRootDir, "pl");
         EXPECT_EQ(e.renderThreadMode, "off");
         EXPECT_EQ(e.coreRootDir, "cr");
       }},
      {"every flag and time-out lands in its field",
       {kP + "debug_enable_debugger_waiting", "true", kP + "debug_enable_fps", "true",
        kP + "enable_third_script", "true", kP + "debug_enable_v_console", "true",
        kP + "webgl_context_force_alpha", "true", kP + "network_timeout_web_socket", "5",
        kP + "network_timeout_download", "6"},
       std::nullopt,
       [](const GameEnv& e) {
         EXPECT_TRUE(e.debuggerWaiting);
         EXPECT_TRUE(e.fpsOverlay);
         EXPECT_TRUE(e.thirdScriptAllowed);
         EXPECT_TRUE(e.vConsole);
         EXPECT_TRUE(e.webglForceAlpha);
         // Different numbers keep the two time-outs apart, which a shared value would not.
         EXPECT_EQ(e.webSocketTimeout, 5);
         EXPECT_EQ(e.downloadTimeout, 6);
       }},
  };
}

TEST(LaunchOptions, ParsesIntoTheGameEnvironment) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // A fresh environment for each row, so no value leaks from one case into the next.
    GameEnv env;
    parseLaunchOptions(env, c.first);
    // The second parse writes into the same environment; what it resets and what it leaves is the
    // point of the row that uses it.
    if (c.second) parseLaunchOptions(env, *c.second);
    c.check(env);
  }
}

}  // namespace
