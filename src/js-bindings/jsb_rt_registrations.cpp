/*
 * Fills one table with the functions the game runtime needs from the binding and Android layers,
 * and hands its address to rt_install_registrations. Nothing is registered or created while the
 * table is built: it stores function addresses and small lambdas, which run when the holder of the
 * table calls them. This keeps the concrete types, such as FileSystemManager and
 * _HttpClientAndroid, on this side of the table. The makers and deleters form pairs, so an object
 * made through the table can be destroyed through it.
 */
#include "js-bindings/jsb_rt_registrations.h"

#include "android/HttpClientAndroid.h"
#include "android/ModuleDebuggableJNI.h"
#include "filesystem/FileSystemManager.h"
#include "js-bindings/rt-accelerometer/jsb_rt_accelerometer.h"
#include "js-bindings/rt-animation/jsb_rt_animation.h"
#include "js-bindings/rt-app-level-event/jsb_rt_app_level_event.h"
#include "js-bindings/rt-audio/jsb_rt_audio.h"
#include "js-bindings/rt-battery/jsb_rt_battery.h"
#include "js-bindings/rt-canvas/jsb_rt_canvas.h"
#include "js-bindings/rt-clipboard/jsb_rt_clipboard.h"
#include "js-bindings/rt-compass/jsb_rt_compass.h"
#include "js-bindings/rt-context2d/jsb_rt_context2d.h"
#include "js-bindings/rt-custom-command/jsb_rt_custom_command.h"
#include "js-bindings/rt-debuggable/jsb_rt_debuggable.h"
#include "js-bindings/rt-debuggable/jsb_rt_debuggable_v_console.h"
#include "js-bindings/rt-device-orientation/jsb_rt_device_orientation.h"
#include "js-bindings/rt-download/jsb_rt_download.h"
#include "js-bindings/rt-features/jsb_rt_features.h"
#include "js-bindings/rt-file/jsb_rt_file.h"
#include "js-bindings/rt-font-set/jsb_rt_font_set.h"
#include "js-bindings/rt-global/jsb_rt_global.h"
#include "js-bindings/rt-image/jsb_rt_image.h"
#include "js-bindings/rt-input/jsb_rt_input.h"
#include "js-bindings/rt-js-vm/jsb_rt_runtime.h"
#include "js-bindings/rt-js-vm/jsb_rt_web_assembly.h"
#include "js-bindings/rt-js-vm/jsb_rt_worker.h"
#include "js-bindings/rt-keyboard/jsb_rt_keyboard.h"
#include "js-bindings/rt-local-storage/jsb_rt_local_storage.h"
#include "js-bindings/rt-location/jsb_rt_location.h"
#include "js-bindings/rt-network/jsb_rt_network.h"
#include "js-bindings/rt-performance/jsb_rt_performance.h"
#include "js-bindings/rt-permission/jsb_rt_permission.h"
#include "js-bindings/rt-require/jsb_rt_require.h"
#include "js-bindings/rt-screen/jsb_rt_screen.h"
#include "js-bindings/rt-shared-plugin/jsb_rt_shared_plugin.h"
#include "js-bindings/rt-subpackage/jsb_rt_subpackage.h"
#include "js-bindings/rt-timer/jsb_rt_timer.h"
#include "js-bindings/rt-upload/jsb_rt_upload.h"
#include "js-bindings/rt-vibrate/jsb_rt_vibrate.h"
#include "js-bindings/rt-web-gl-opt/jsb_rt_web_gl_opt.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl2.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension.h"
#include "js-bindings/rt-web-socket/jsb_rt_web_socket.h"
#include "js-bindings/rt-window/jsb_rt_window.h"
#include "js-bindings/rt-xml-http-request/jsb_rt_xml_http_request.h"
#include "runtime/game/RuntimeRegistrations.h"

namespace {

// Registrations of modules that are not built yet: empty until their module defines its own and
// removes its line here (none now).

}  // namespace

// Each member is set by name, so a registration whose type differs from its slot does not
// compile; set outside the unnamed namespace, so that an empty function left there beside its
// module's own makes the name ambiguous.
void jsb_rt_install_registrations() {
  // The runtime receives a pointer to this table, so it has static storage; a plain local would
  // leave that pointer dangling on return. The initialiser runs on the first call only, and a
  // later call passes the same address again.
  static const RuntimeRegistrations table = [] {
    // Value-initialised, so a plain function pointer that gets no assignment below is null rather
    // than indeterminate. A slot added to RuntimeRegistrations therefore still compiles without a
    // line here; add its assignment along with it.
    RuntimeRegistrations t{};
    // The order of these assignments has no effect, since they only store addresses. The order in
    // which modules get registered is decided where the table is used.
    t.jsb_rt_register_accelerometer = jsb_rt_register_accelerometer;
    t.jsb_rt_register_app_level_event = jsb_rt_register_app_level_event;
    t.jsb_rt_register_debuggable = jsb_rt_register_debuggable;
    t.jsb_rt_register_require = jsb_rt_register_require;
    t.jsb_rt_register_timer = jsb_rt_register_timer;
    t.jsb_rt_register_web_socket = jsb_rt_register_web_socket;
    t.jsb_rt_register_shared_plugin = jsb_rt_register_shared_plugin;
    t.jsb_rt_register_battery = jsb_rt_register_battery;
    t.jsb_rt_register_custom_command = jsb_rt_register_custom_command;
    t.jsb_rt_register_clipboard = jsb_rt_register_clipboard;
    t.jsb_rt_register_device_orientation = jsb_rt_register_device_orientation;
    t.jsb_rt_register_features = jsb_rt_register_features;
    t.jsb_rt_register_global = jsb_rt_register_global;
    t.jsb_rt_register_image = jsb_rt_register_image;
    t.jsb_rt_register_inner_audio_context = jsb_rt_register_inner_audio_context;
    t.jsb_rt_register_input = jsb_rt_register_input;
    t.jsb_rt_register_keyboard = jsb_rt_register_keyboard;
    // The member and the function share the spelling "stroage", so a rename has to change the
    // slot, the function and this line together.
    t.jsb_rt_register_local_stroage = jsb_rt_register_local_stroage;
    t.jsb_rt_register_network = jsb_rt_register_network;
    t.jsb_rt_register_runtime = jsb_rt_register_runtime;
    t.jsb_rt_register_subpackage = jsb_rt_register_subpackage;
    t.jsb_rt_register_performance = jsb_rt_register_performance;
    t.jsb_rt_register_permission = jsb_rt_register_permission;
    t.jsb_rt_register_screen = jsb_rt_register_screen;
    t.jsb_rt_register_window = jsb_rt_register_window;
    t.jsb_rt_register_location = jsb_rt_register_location;
    t.jsb_rt_register_vibrate = jsb_rt_register_vibrate;
    t.jsb_rt_register_web_assembly = jsb_rt_register_web_assembly;
    t.jsb_rt_register_debuggable_v_console = jsb_rt_register_debuggable_v_console;
    t.jsb_rt_register_download = jsb_rt_register_download;
    t.jsb_rt_register_upload = jsb_rt_register_upload;
    t.jsb_rt_register_xml_http_request = jsb_rt_register_xml_http_request;
    t.jsb_rt_register_font_set = jsb_rt_register_font_set;
    t.jsb_rt_register_compass = jsb_rt_register_compass;
    t.jsb_rt_register_canvas_gradient = jsb_rt_register_canvas_gradient;
    t.jsb_rt_register_canvas_pattern = jsb_rt_register_canvas_pattern;
    t.jsb_rt_register_image_data = jsb_rt_register_image_data;
    t.jsb_rt_register_context2d = jsb_rt_register_context2d;
    t.jsb_rt_register_webgl = jsb_rt_register_webgl;
    // Differs from its neighbours in taking a script class instead of an object; the WebGL and
    // WebGL2 registrations return such a class, so this slot can't be called before a class
    // exists.
    t.jsb_rt_register_webgl_command_stream = jsb_rt_register_webgl_command_stream;
    t.jsb_rt_register_webgl_extension = jsb_rt_register_webgl_extension;
    t.jsb_rt_register_webgl2 = jsb_rt_register_webgl2;
    t.jsb_rt_register_canvas = jsb_rt_register_canvas;
    t.jsb_rt_register_fsm = jsb_rt_register_fsm;
    t.jsb_rt_register_worker = jsb_rt_register_worker;
    t.jsb_rt_register_animation = jsb_rt_register_animation;
    // Allocates with new and passes ownership to the caller, who gives it back through
    // deleteFileSystemManager. Construction takes just the bundle list; the event loop and game
    // system come later, through initFileSystemManager.
    t.createFileSystemManager = [](AssetsBundleList* bundles) { return new FileSystemManager(bundles); };
    // A separate step from creation, so it needs a manager that exists already: fsm is
    // dereferenced without a null test.
    t.initFileSystemManager = [](FileSystemManager* fsm, uv_loop_s* loop, const GameSystem& gameSystem) {
      fsm->init(loop, gameSystem);
    };
    // Deleting null does nothing, so this slot accepts a manager that was never created.
    t.deleteFileSystemManager = [](FileSystemManager* fsm) { delete fsm; };
    // The return type is spelled out because the lambda would otherwise deduce
    // _HttpClientAndroid*, and a lambda converts to a plain function pointer only when the return
    // types are the same.
    t.createHttpClient = [](GameSystem* gameSystem) -> HttpClient* { return new _HttpClientAndroid(gameSystem); };
    // Deletes through the base pointer, so HttpClient needs a virtual destructor for the
    // _HttpClientAndroid made above to be destroyed whole.
    t.deleteHttpClient = [](HttpClient* client) { delete client; };
    t.enableDebuggable = &ModuleDebuggableJNI::enableDebuggable;
    t.createAudio = &jsb_rt_create_audio;
    return t;
  }();
  // The table is const and complete by now; the runtime gets its address, not ownership, and must
  // not delete it.
  rt_install_registrations(&table);
}
