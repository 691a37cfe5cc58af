// The upload sources that other binding modules own (the 2D canvas and ImageData), as the WebGL
// texture uploads read them. By default the uploads read a script `ImageData`
// (js-bindings/rt-context2d) and a script `Canvas` (js-bindings/rt-canvas, its 2D context's
// bitmap locked for the upload) by their type tags; other readers may be installed in their place:
//   WebGLSourceReaders readers;
//   readers.imageData = &readImageData;     // width, height and the data array of an ImageData
//   readers.lockCanvas = &lockCanvas;       // a canvas's pixels, locked
//   readers.unlockCanvas = &unlockCanvas;   // called after every upload whose lock gave a handle
//   _jsb_webgl_set_source_readers(readers);  // WebGLSourceReaders() puts the defaults back
// A source that the reader does not know is refused as of the wrong type. Readers are plain
// functions kept for the process; they run on the game's script thread and own nothing they hand
// out (the data array stays the ImageData's, the locked pixels the canvas's until unlockCanvas).
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_SOURCES_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_SOURCES_H

#include <cstdint>

namespace se {
class Object;
class ScriptEngine;
}  // namespace se

struct WebGLImageDataSource {
  uint32_t width = 0;
  uint32_t height = 0;
  se::Object* data = nullptr;  // the ImageData's pixel array (borrowed)
};

// Premultiplied RGBA 8888 rows, `stride` bytes apart; null pixels and zeros when the lock
// failed.
struct WebGLCanvasPixels {
  void* handle = nullptr;  // non-null while locked
  const uint8_t* pixels = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t stride = 0;
};

struct WebGLSourceReaders {
  // False when `source` is no ImageData.
  bool (*imageData)(se::ScriptEngine* engine, se::Object* source, WebGLImageDataSource* out) = nullptr;
  // False when `source` is no canvas; true with null pixels when its bitmap cannot be locked.
  bool (*lockCanvas)(se::ScriptEngine* engine, se::Object* source, WebGLCanvasPixels* out) = nullptr;
  // Unlocks what lockCanvas locked and clears the handle.
  void (*unlockCanvas)(se::ScriptEngine* engine, se::Object* source, WebGLCanvasPixels* pixels) = nullptr;
};

// Installs the readers (a later call replaces them; a null member restores its default).
void _jsb_webgl_set_source_readers(const WebGLSourceReaders& readers);
WebGLSourceReaders _jsb_webgl_source_readers();

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_SOURCES_H
