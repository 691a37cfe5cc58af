// Stand-ins of the canvas module's source readers for the WebGL texture tests, installed with
// _jsb_webgl_set_source_readers (the tests put the defaults back in their TearDown):
//   WebGLSourceReaders readers;
//   readers.imageData = &vantri_test::StandInSources::imageData;   // and lockCanvas, unlockCanvas
//   _jsb_webgl_set_source_readers(readers);
// The readers and their counters run on the engine thread.
#ifndef VANTRI_TESTS_JS_BINDINGS_WEBGL_SOURCE_STAND_INS_H
#define VANTRI_TESTS_JS_BINDINGS_WEBGL_SOURCE_STAND_INS_H

#include <cstdint>
#include <vector>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_sources.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace vantri_test {

// The stand-in of the canvas module's readers: an ImageData is a plain object with
// `__imageData`, `width`, `height` and `data`; a canvas one with `__canvas`, `width`, `height`
// and `lockFails`, whose premultiplied pixels are rows of 4 * width + 8 bytes (the row number in
// red, the column in green, 255 in blue and alpha).
struct StandInSources {
  static inline se::ScriptValue heldData;  // keeps the data array's wrapper for the upload
  static inline std::vector<uint8_t> canvasPixels;
  static inline int locks = 0;
  static inline int unlocks = 0;

  static uint32_t u32(se::Object* o, const char* name) {
    se::ScriptValue v;
    return o->getProperty(name, &v) ? v.toUint32() : 0;
  }
  static bool has(se::Object* o, const char* name) {
    se::ScriptValue v;
    return o->getProperty(name, &v) && v.isBoolean() && v.toBoolean();
  }
  static bool imageData(se::ScriptEngine*, se::Object* source, WebGLImageDataSource* out) {
    if (!has(source, "__imageData")) return false;
    out->width = u32(source, "width");
    out->height = u32(source, "height");
    heldData = se::ScriptValue();
    if (source->getProperty("data", &heldData) && heldData.isObject()) out->data = heldData.toObject();
    return true;
  }
  static bool lockCanvas(se::ScriptEngine*, se::Object* source, WebGLCanvasPixels* out) {
    if (!has(source, "__canvas")) return false;
    if (has(source, "lockFails")) return true;
    const uint32_t w = u32(source, "width");
    const uint32_t h = u32(source, "height");
    const uint32_t stride = w * 4 + 8;
    canvasPixels.assign(static_cast<size_t>(stride) * h, 0xEE);
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        uint8_t* p = &canvasPixels[y * stride + x * 4];
        p[0] = static_cast<uint8_t>(y);
        p[1] = static_cast<uint8_t>(x);
        p[2] = 255;
        p[3] = 255;
      }
    }
    ++locks;
    out->handle = &canvasPixels;
    out->pixels = canvasPixels.data();
    out->width = w;
    out->height = h;
    out->stride = stride;
    return true;
  }
  static void unlockCanvas(se::ScriptEngine*, se::Object*, WebGLCanvasPixels* pixels) {
    ++unlocks;
    pixels->handle = nullptr;
  }
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_JS_BINDINGS_WEBGL_SOURCE_STAND_INS_H
