// Saving raw RGBA or RGB pixels as PNG or JPEG files, three functions on the global object:
//   saveImageData(bytes, 2, 2, 'rt-user:/shot.png');        // true when written (sync)
//   saveImageTemp({data: u8, width: 2, height: 2, fileType: 'jpg', reverse: true,
//                  success(r) {}, fail(r) {}, complete(r) {}});   // r: {tempFilePath, errMsg}
//   var path = saveImageTempSync({data: u8, width: 2, height: 2, fileType: 'png'});  // "" on failure
// The byte length says the format (width * height * 4: RGBA, * 3: RGB, straight alpha).
// saveImageData writes only inside the user-data and temporary directories, through the
// file-system manager (no link is followed, the storage limit counts). saveImageTemp encodes on
// the work pool: the request keeps the data's backing store and its options object (rooted)
// until its result is delivered; the engine's pre-cleanup hook lets go of the options and
// cancels what has not started, whose results are then dropped. Game script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_GLOBAL_JSB_RT_GLOBAL_H
#define VANTRI_JS_BINDINGS_RT_GLOBAL_JSB_RT_GLOBAL_H

namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_global(se::ScriptEngine* engine, se::Object* global);

#endif  // VANTRI_JS_BINDINGS_RT_GLOBAL_JSB_RT_GLOBAL_H
