// The export methods of the script class Canvas (_toTempFilePath, toTempFilePathSync,
// toDataURL), defined on the class that jsb_rt_register_canvas builds:
//   canvas._toTempFilePath({x: 0, y: 0, width: 64, height: 32, fileType: 'jpg', quality: 0.8});
//   rt._onToTempFilePath = function (r) { r.tempFilePath || r.errMsg; };   // later, in order
//   var path = canvas.toTempFilePathSync({});           // "rt-temp:/tmpfile....png" or undefined
//   var url = canvas.toDataURL('image/jpeg', 0.5);      // "data:image/jpeg;base64,..."
// A 2D canvas is encoded from its context's pixels (_toTempFilePath from a copy, on the work
// pool); the WebGL canvas from its surface (_toTempFilePath at the next present). Every
// _toTempFilePath call gets exactly one _onToTempFilePath result: invalid options at once, the
// others through message 0x6019, whose third argument is the call's ticket. Results with a
// ticket reach the script in the order of the calls, whichever encoding ends first; a result
// without one (0) goes out as it comes. Game script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_CANVAS_JSB_RT_CANVAS_EXPORT_H
#define VANTRI_JS_BINDINGS_RT_CANVAS_JSB_RT_CANVAS_EXPORT_H

#include <cstdint>
#include <string>

struct Message;
namespace se {
class Object;
class ScriptClass;
}  // namespace se

void jsb_rt_canvas_define_export(se::ScriptClass* cls);

// The runtime's record of the results still owed (runtime->canvasExports), made by the canvas
// registration and freed by its clean-up; results posted for an engine before it are dropped.
void jsb_rt_canvas_export_begin(void** record);
void jsb_rt_canvas_export_end(void** record);
// A result message: calls _onToTempFilePath of the runtime object for it and for the results it
// was holding back, in the order of their calls.
void jsb_rt_canvas_export_deliver(void* record, se::Object* runtime, const Message& m);

// The object _onToTempFilePath receives for a result: "tempFilePath" for code 0, else "errMsg".
// One reference for the caller.
se::Object* jsb_rt_canvas_export_result(int32_t code, const std::string& path);

#endif  // VANTRI_JS_BINDINGS_RT_CANVAS_JSB_RT_CANVAS_EXPORT_H
