// What the layers above the runtime give the game runtime: the script-binding registrations,
// which RuntimeGame's registration step calls in their fixed order (and RuntimeWorker's start
// step in part), the debug view's switch, which its start and before-clean-up steps call, and
// the maker of the game's audio engine, which its constructor calls.
// The runtime sits below the bindings and the host modules and never includes them: the top
// layer fills one table and installs it once, before any game starts.
//   rt_install_registrations(&table);   // jsb_rt_install_registrations (js-bindings), at load
//   rt_registrations()->jsb_rt_register_timer(engine, global);
// Each member is named after the function it points to; a module that is not built yet points
// to an empty function, so the order is already in force. Every registration runs on the game's
// script thread, inside a handle scope. The table is not owned: it lives as long as the process.
#ifndef VANTRI_RUNTIME_GAME_RUNTIME_REGISTRATIONS_H
#define VANTRI_RUNTIME_GAME_RUNTIME_REGISTRATIONS_H

#include <cstdint>

class AssetsBundleList;
struct uv_loop_s;
class FileSystemManager;
class GameSystem;
class GraphicContext;
class HttpClient;
class MessageDispatcher;
class RuntimeAudio;
struct _VConsoleContext;
namespace se {
class Object;
class ScriptClass;
class ScriptEngine;
}  // namespace se

using se_engine = se::ScriptEngine*;
using se_object = se::Object*;

struct RuntimeRegistrations {
  void (*jsb_rt_register_accelerometer)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_app_level_event)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_debuggable)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_require)(se_engine, se_object global);
  void (*jsb_rt_register_timer)(se_engine, se_object global);
  void (*jsb_rt_register_web_socket)(se_engine, se_object timeouts, MessageDispatcher*);
  void (*jsb_rt_register_shared_plugin)(se_object global);
  void (*jsb_rt_register_battery)(se_engine, se_object runtime);
  void (*jsb_rt_register_custom_command)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_clipboard)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_device_orientation)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_features)(se_engine, se_object runtime);
  void (*jsb_rt_register_global)(se_engine, se_object global);
  void (*jsb_rt_register_image)(se_engine, se_object runtime, MessageDispatcher*, HttpClient*);
  void (*jsb_rt_register_inner_audio_context)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_input)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_keyboard)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_local_stroage)(se_engine, se_object global);
  void (*jsb_rt_register_network)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_runtime)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_subpackage)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_performance)(se_engine, se_object global, se_object runtime);
  void (*jsb_rt_register_permission)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_screen)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_window)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_location)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_vibrate)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_web_assembly)(se_engine, se_object runtime);
  void (*jsb_rt_register_debuggable_v_console)(se_engine, se_object global, MessageDispatcher*);
  void (*jsb_rt_register_download)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_upload)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_xml_http_request)(se_engine, se_object timeouts, MessageDispatcher*, HttpClient*);
  void (*jsb_rt_register_font_set)(se_engine, se_object runtime);
  void (*jsb_rt_register_compass)(se_engine, se_object runtime, MessageDispatcher*);
  void (*jsb_rt_register_canvas_gradient)(se_engine, se_object global);
  void (*jsb_rt_register_canvas_pattern)(se_engine, se_object global);
  void (*jsb_rt_register_image_data)(se_engine, se_object global);
  void (*jsb_rt_register_context2d)(se_engine, se_object global);
  se::ScriptClass* (*jsb_rt_register_webgl)(se_engine, se_object global);
  void (*jsb_rt_register_webgl_command_stream)(se_engine, se::ScriptClass* contextClass);
  void (*jsb_rt_register_webgl_extension)(se_engine, se_object global);
  se::ScriptClass* (*jsb_rt_register_webgl2)(se_engine, se_object global);
  void (*jsb_rt_register_canvas)(se_engine, se_object runtime, MessageDispatcher*);
  se::ScriptClass* (*jsb_rt_register_fsm)(se_engine, se_object runtime, FileSystemManager*);
  void (*jsb_rt_register_worker)(se_engine, se_object runtime);
  // Registered by the start step, once the graphic context can be handed over.
  void (*jsb_rt_register_animation)(se_engine, GraphicContext*, se_object global, MessageDispatcher*);

  // The game's file service: made by each engine's creation over the runtime's bundle list,
  // started once the bundles are mounted (the game thread's loop), deleted at the engine's
  // clean-up on the game thread.
  FileSystemManager* (*createFileSystemManager)(AssetsBundleList* bundles);
  void (*initFileSystemManager)(FileSystemManager*, uv_loop_s* loop, const GameSystem& gameSystem);
  void (*deleteFileSystemManager)(FileSystemManager*);

  // The game's HTTP client (on Android over the host's ModuleHttpClientJNI): made by each
  // engine's creation for the runtime's game system, deleted at the engine's clean-up after the
  // bindings' own, on the game thread.
  HttpClient* (*createHttpClient)(GameSystem* gameSystem);
  void (*deleteHttpClient)(HttpClient*);

  // The debug view's switch (ModuleDebuggableJNI::enableDebuggable): game system, debug switch,
  // the runtime's v-console or null, FPS state, v-console state.
  void (*enableDebuggable)(GameSystem*, bool, _VConsoleContext*, int32_t, int32_t);

  // The game's audio engine, made by RuntimeGame's constructor (which starts the audio thread)
  // and deleted by its destructor; the caller owns it. Null: the game has none.
  RuntimeAudio* (*createAudio)();
};

// Installs the table that every later game and worker uses (null: none; they then log an error
// and register nothing). Any thread.
void rt_install_registrations(const RuntimeRegistrations* table);
// The installed table, or null.
const RuntimeRegistrations* rt_registrations();

// Test seam: called with each registration's name just before it runs (null: none).
using RegistrationTrace = void (*)(const char* name);
void rt_set_registration_trace(RegistrationTrace trace);

#endif  // VANTRI_RUNTIME_GAME_RUNTIME_REGISTRATIONS_H
