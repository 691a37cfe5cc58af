// The registrations of binding modules that are not built yet, each an empty function
// (jsb_rt_registrations_pending.cpp) that holds its place in the runtime's table until its module
// defines it. A module that defines its registration removes its line here and in the .cpp.
#ifndef VANTRI_JS_BINDINGS_JSB_RT_REGISTRATIONS_PENDING_H
#define VANTRI_JS_BINDINGS_JSB_RT_REGISTRATIONS_PENDING_H

#include "runtime/game/RuntimeRegistrations.h"

// Keep each signature equal to the module's own. A declaration with other parameter types would be
// a second overload instead of an error here, while one that differs only in its return type does
// not compile.
void jsb_rt_register_accelerometer(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_app_level_event(se_engine, se_object runtime, MessageDispatcher*);
// The object here is the one named timeouts, not the runtime object; both have the type se_object,
// so the compiler can't catch a mix-up.
void jsb_rt_register_web_socket(se_engine, se_object timeouts, MessageDispatcher*);
void jsb_rt_register_battery(se_engine, se_object runtime);
void jsb_rt_register_custom_command(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_clipboard(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_device_orientation(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_global(se_engine, se_object global);
// Image and XMLHttpRequest are the two registrations here that also take the HttpClient.
void jsb_rt_register_image(se_engine, se_object runtime, MessageDispatcher*, HttpClient*);
void jsb_rt_register_inner_audio_context(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_input(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_keyboard(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_local_stroage(se_engine, se_object global);
void jsb_rt_register_network(se_engine, se_object runtime, MessageDispatcher*);
// Two objects of the same type, global first and runtime second: swapped arguments would still
// compile.
void jsb_rt_register_performance(se_engine, se_object global, se_object runtime);
void jsb_rt_register_permission(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_screen(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_window(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_location(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_vibrate(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_download(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_upload(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_xml_http_request(se_engine, se_object timeouts, MessageDispatcher*, HttpClient*);
// Like the battery registration, this gets the runtime object but no dispatcher, so its signature
// offers no way to install a message handler.
void jsb_rt_register_font_set(se_engine, se_object runtime);
void jsb_rt_register_compass(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_canvas_gradient(se_engine, se_object global);
void jsb_rt_register_canvas_pattern(se_engine, se_object global);
void jsb_rt_register_image_data(se_engine, se_object global);
void jsb_rt_register_context2d(se_engine, se_object global);
se::ScriptClass* jsb_rt_register_webgl(se_engine, se_object global);
// Needs a script class made beforehand; jsb_rt_register_webgl and jsb_rt_register_webgl2 are the
// declarations here that return one.
void jsb_rt_register_webgl_command_stream(se_engine, se::ScriptClass* contextClass);
void jsb_rt_register_webgl_extension(se_engine, se_object global);
se::ScriptClass* jsb_rt_register_webgl2(se_engine, se_object global);
void jsb_rt_register_canvas(se_engine, se_object runtime, MessageDispatcher*);
void jsb_rt_register_fsm(se_engine, se_object runtime, FileSystemManager*);
// The graphic context comes before the global object, unlike the other declarations, where an
// object or a class follows the engine directly.
void jsb_rt_register_animation(se_engine, GraphicContext*, se_object global, MessageDispatcher*);

#endif  // VANTRI_JS_BINDINGS_JSB_RT_REGISTRATIONS_PENDING_H
