// Fonts on the runtime object, over the runtime's font set (canvas/RuntimeFontSet.h):
//   rt.loadFont('fonts/My Font.ttf');                      // 'My Font' (the file's name)
//   rt.loadFont('Title', "url('fonts/title.ttf')");        // 'Title'; undefined when not loaded
//   rt._getTextLineHeight('normal', 'bold', 24, 'Title', 'Hello');   // also _OnGetTextLineHeight(h)
// Font paths are read paths of the file-system manager ("rt-user:/", "rt-assets:/", package
// paths); the host is handed the file's full path (for a file inside a zip archive: the
// archive's path followed by the entry's). jsb_rt_register_font_set makes the font set, keeps
// it as the runtime's fontSet (before any 2D context is made over it) and deletes it in the
// engine's post-cleanup. Game thread only.
#ifndef VANTRI_JS_BINDINGS_RT_FONT_SET_JSB_RT_FONT_SET_H
#define VANTRI_JS_BINDINGS_RT_FONT_SET_JSB_RT_FONT_SET_H

#include <string>

namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_font_set(se::ScriptEngine* engine, se::Object* runtimeObject);

// The family loadFont gives a font file: its file name without the last extension ("" for a
// name such as ".ttf").
std::string _font_family_of_path(const std::string& path);

#endif  // VANTRI_JS_BINDINGS_RT_FONT_SET_JSB_RT_FONT_SET_H
