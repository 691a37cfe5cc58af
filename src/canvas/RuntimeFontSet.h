// The runtime's font set: registers font files under family names with the host, whose 2D
// drawing then uses them, and measures the line height of a text in a font.
//   RuntimeFontSet* fonts = RuntimeFontSet::create(runtime);     // jsb_rt_register_font_set
//   fonts->loadTypeface("My Font", "/data/pkg/fonts/My Font.ttf");
//   float h = fonts->getTextLineHeight("normal", "bold", "My Font", "Hello", 24.0f);
// On Android the set is a RuntimeFontSetAndroid over a host object of the Java class
// com/vantri/game/ModuleRuntimeFontJNI; every 2D context's host object is built over that same
// host object, which is how drawn text finds the loaded typefaces. create() is defined by the
// host layer (android/RuntimeFontSetAndroidImpl.cpp): only layers above it call it. The caller
// owns the set (the runtime's fontSet, deleted by the engine's post-cleanup). Script thread only.
#ifndef VANTRI_CANVAS_RUNTIME_FONT_SET_H
#define VANTRI_CANVAS_RUNTIME_FONT_SET_H

#include <jni.h>

#include <string>

#include "runtime/vm/JSVM.h"

class RuntimeFontSet {
 public:
  static RuntimeFontSet* create(JSVM::Runtime* runtime);

  RuntimeFontSet() = default;
  virtual ~RuntimeFontSet();
  RuntimeFontSet(const RuntimeFontSet&) = delete;
  RuntimeFontSet& operator=(const RuntimeFontSet&) = delete;

  // True when the host registered the file at `path` under `family`.
  virtual bool loadTypeface(const std::string& family, const std::string& path) = 0;
  // The line height of `content` in the font (CSS style and weight, family, size in pixels).
  virtual float getTextLineHeight(const std::string& style, const std::string& weight, const std::string& family,
                                  const std::string& content, float size) = 0;
};

class RuntimeFontSetAndroid : public RuntimeFontSet {
 public:
  // The host's ModuleRuntimeFontJNI object (a global reference the set owns), or null without
  // a host; the 2D contexts' host objects are made over it.
  virtual jobject hostObject() const = 0;
};

#endif  // VANTRI_CANVAS_RUNTIME_FONT_SET_H
