// The members of the script class CanvasRenderingContext2D, defined in three sources
// (jsb_rt_context2d.cpp: the properties and styles; jsb_rt_context2d_paths.cpp: paths,
// transforms, text and state; jsb_rt_context2d_pixels.cpp: images, patterns and pixels) and
// installed in their fixed order by jsb_rt_register_context2d:
//   cls->defineFunction("moveTo", SE_FN(_jsb_context2d_moveTo));
// Internal to rt-context2d. Game script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_CONTEXT2D_JSB_RT_CONTEXT2D_METHODS_H
#define VANTRI_JS_BINDINGS_RT_CONTEXT2D_JSB_RT_CONTEXT2D_METHODS_H

#include <cstddef>

#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

class CanvasRenderingContext2D;

namespace context2d {

extern const char kInvalidContext[];  // "Invalid CanvasRenderingContext2D object."

// The gradient and pattern records the four style slots of a context's current state point at
// (fill and stroke gradient, fill and stroke pattern; null where none).
struct StyleSlots {
  const void* record[4];
  static StyleSlots of(const CanvasRenderingContext2D* context);
  bool any() const { return record[0] != nullptr || record[1] != nullptr || record[2] != nullptr || record[3] != nullptr; }
};

// The gradient and pattern objects the context's states point at are kept alive, each as long
// as a slot of the current or of a saved state points at it: an operation that may change what
// they point at runs while a StyleChange of its kind lives (made before the operation, it
// counts what changed when it goes). A save, a restore and a style cost the same at any depth
// of saved states; a new size, which drops them all, counts them again.
//   { context2d::StyleChange change(engine, c, context2d::StyleChange::kRestore); c->restore(); }
class StyleChange {
 public:
  enum Kind { kSave, kRestore, kStyle, kReset };
  StyleChange(se::ScriptEngine* engine, CanvasRenderingContext2D* context, Kind kind);
  ~StyleChange();
  StyleChange(const StyleChange&) = delete;
  StyleChange& operator=(const StyleChange&) = delete;

 private:
  se::ScriptEngine* const _engine;
  CanvasRenderingContext2D* const _context;
  const Kind _kind;
  const StyleSlots _before;
  const size_t _savedBefore;
};
// The kept object of `record`, retained for the caller, or null.
se::Object* keptStyle(CanvasRenderingContext2D* context, const void* record);

}  // namespace context2d

SE_DECLARE_FUNC(_jsb_context2d_quadraticCurveTo);
SE_DECLARE_FUNC(_jsb_context2d_restore);
SE_DECLARE_FUNC(_jsb_context2d_moveTo);
SE_DECLARE_FUNC(_jsb_context2d_lineTo);
SE_DECLARE_FUNC(_jsb_context2d_clip);
SE_DECLARE_FUNC(_jsb_context2d_setTransform);
SE_DECLARE_FUNC(_jsb_context2d_getLineDash);
SE_DECLARE_FUNC(_jsb_context2d_stroke);
SE_DECLARE_FUNC(_jsb_context2d_arc);
SE_DECLARE_FUNC(_jsb_context2d_measureText);
SE_DECLARE_FUNC(_jsb_context2d_ellipse);
SE_DECLARE_FUNC(_jsb_context2d_fill);
SE_DECLARE_FUNC(_jsb_context2d_scale);
SE_DECLARE_FUNC(_jsb_context2d_transform);
SE_DECLARE_FUNC(_jsb_context2d_fillText);
SE_DECLARE_FUNC(_jsb_context2d_strokeText);
SE_DECLARE_FUNC(_jsb_context2d_setLineDash);
SE_DECLARE_FUNC(_jsb_context2d_save);
SE_DECLARE_FUNC(_jsb_context2d_bezierCurveTo);
SE_DECLARE_FUNC(_jsb_context2d_resetTransform);
SE_DECLARE_FUNC(_jsb_context2d_arcTo);
SE_DECLARE_FUNC(_jsb_context2d_fillRect);
SE_DECLARE_FUNC(_jsb_context2d_rotate);
SE_DECLARE_FUNC(_jsb_context2d_beginPath);
SE_DECLARE_FUNC(_jsb_context2d_clearRect);
SE_DECLARE_FUNC(_jsb_context2d_rect);
SE_DECLARE_FUNC(_jsb_context2d_translate);
SE_DECLARE_FUNC(_jsb_context2d_strokeRect);
SE_DECLARE_FUNC(_jsb_context2d_closePath);

SE_DECLARE_FUNC(_jsb_context2d_createPatternCanvas);
SE_DECLARE_FUNC(_jsb_context2d_createPatternImage);
SE_DECLARE_FUNC(_jsb_context2d_drawImage);
SE_DECLARE_FUNC(_jsb_context2d_drawImageCanvas);
SE_DECLARE_FUNC(_jsb_context2d_drawImageData);
SE_DECLARE_FUNC(_jsb_context2d_create_image_data);
SE_DECLARE_FUNC(_jsb_context2d_put_image_data);
SE_DECLARE_FUNC(_jsb_context2d_get_image_data);

#endif  // VANTRI_JS_BINDINGS_RT_CONTEXT2D_JSB_RT_CONTEXT2D_METHODS_H
