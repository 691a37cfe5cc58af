// Registrations of modules that are not built yet: empty until their module replaces them.
// A module that defines its registration removes its line here.
#include "runtime/game/RuntimeRegistrations.h"

// An empty body returns without touching its arguments, so the registration step can call through
// the table in its order while script gains nothing from the call. The function has external
// linkage, so a second definition with the same parameters elsewhere is a duplicate symbol at link
// time.
void jsb_rt_register_accelerometer(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_app_level_event(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_web_socket(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_battery(se_engine, se_object) {}
void jsb_rt_register_custom_command(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_clipboard(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_device_orientation(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_global(se_engine, se_object) {}
// The client belongs to RuntimeGame, which deletes it after the bindings' own clean-up, so an
// implementation may use the pointer until then but must not delete it.
void jsb_rt_register_image(se_engine, se_object, MessageDispatcher*, HttpClient*) {}
void jsb_rt_register_inner_audio_context(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_input(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_keyboard(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_local_stroage(se_engine, se_object) {}
void jsb_rt_register_network(se_engine, se_object, MessageDispatcher*) {}
// The two objects are global, then runtime. They share one type, so swapping them would still
// compile.
void jsb_rt_register_performance(se_engine, se_object, se_object) {}
void jsb_rt_register_permission(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_screen(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_window(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_location(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_vibrate(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_download(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_upload(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_font_set(se_engine, se_object) {}
void jsb_rt_register_compass(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_canvas_gradient(se_engine, se_object) {}
void jsb_rt_register_canvas_pattern(se_engine, se_object) {}
void jsb_rt_register_image_data(se_engine, se_object) {}
void jsb_rt_register_context2d(se_engine, se_object) {}
// There is no class to hand back, so the result is null, and code that passes it on has to accept
// that.
se::ScriptClass* jsb_rt_register_webgl(se_engine, se_object) { return nullptr; }
// Ignores its class argument, so the null from the WebGL registration above does no harm here.
void jsb_rt_register_webgl_command_stream(se_engine, se::ScriptClass*) {}
void jsb_rt_register_webgl_extension(se_engine, se_object) {}
se::ScriptClass* jsb_rt_register_webgl2(se_engine, se_object) { return nullptr; }
void jsb_rt_register_canvas(se_engine, se_object, MessageDispatcher*) {}
void jsb_rt_register_fsm(se_engine, se_object, FileSystemManager*) {}
// Called by the start step, not with the others, because it needs the graphic context.
void jsb_rt_register_animation(se_engine, GraphicContext*, se_object, MessageDispatcher*) {}
