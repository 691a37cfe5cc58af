// The script class CanvasPattern: new CanvasPattern(width, height, image, repeatRule) takes its
// pixels from the image (its size is the image's); the 2D context's createPattern makes them
// too (jsb_rt_context2d_pixels.cpp). Each object owns its native record.
#include "image/Image.h"
#include "js-bindings/rt-context2d/CanvasPatternSource.h"
#include "js-bindings/rt-context2d/jsb_rt_context2d.h"
#include "js-bindings/rt-context2d/jsb_rt_context2d_common.h"

namespace {

using context2d::kPatternSource;

constexpr const char* kCount = "Failed to execute 'CanvasPattern.%s': Least %d arguments required, but only %d present.";
constexpr const char* kType = "Failed to execute 'CanvasPattern.%s': Value '%s' is not of type '%s'.";

bool _jsb_pattern_constructor(se::State& s) {
  const auto& args = s.args();
  const size_t n = args.size();
  CTX2D_CHECK(n >= 2, kPatternSource, kCount, "CanvasPattern", 2, static_cast<int>(n));
  CTX2D_CHECK(args[0].isNumber(), kPatternSource, kType, "CanvasPattern", "width", "number");
  CTX2D_CHECK(args[1].isNumber(), kPatternSource, kType, "CanvasPattern", "height", "number");
  CTX2D_CHECK(n > 3 && args[3].isString(), kPatternSource, kType, "CanvasPattern", "repeatRule", "String");
  CTX2D_CHECK(args[2].isObject(), kPatternSource, kType, "CanvasPattern", "imageMeta", "Object");
  const Image* image = se::unwrap<Image>(args[2], s.engine()->findClass("Image"));
  CTX2D_CHECK(image != nullptr, kPatternSource, kType, "CanvasPattern", "image", "Image");
  // width and height are checked only: the pattern is the image's size.
  s.thisObject()->setPrivateData(canvas_pattern_from_image(*image, args[3].toString()).release());
  return true;
}
SE_BIND_CTOR(_jsb_pattern_constructor)

bool _jsb_pattern_finalize(se::State& s) {
  delete s.nativeThisAs<CanvasPattern>();
  return true;
}
SE_BIND_FINALIZE_FUNC(_jsb_pattern_finalize)

}  // namespace

void jsb_rt_register_canvas_pattern(se::ScriptEngine* engine, se::Object* global) {
  if (engine == nullptr || global == nullptr) return;
  se::ScriptClass* cls =
      se::ScriptClass::create(engine, context2d::kPatternClass, global, nullptr, SE_FN(_jsb_pattern_constructor));
  if (cls == nullptr) return;
  cls->setFinalizer(SE_FN(_jsb_pattern_finalize));
  cls->install();
  engine->registerClass(context2d::kPatternClass, cls);
}
