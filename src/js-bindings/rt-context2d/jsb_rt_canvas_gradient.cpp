// The script class CanvasGradient: new CanvasGradient(x0, y0, x1, y1, r0, r1) (r0 negative:
// linear) and addColorStop(offset, color). Each object owns its native record.
#include <string>

#include "canvas/CanvasGradient.h"
#include "js-bindings/rt-context2d/jsb_rt_context2d.h"
#include "js-bindings/rt-context2d/jsb_rt_context2d_common.h"

namespace {

using context2d::kGradientSource;

constexpr const char* kCount = "Failed to execute 'CanvasGradient.%s': Least %d arguments required, but only %d present.";
constexpr const char* kType = "Failed to execute 'CanvasGradient.%s': Value '%s' is not of type '%s'.";

// The checks come before the allocation, so a refused call leaves the object without a record. As
// an example, the arguments (0, 0, 100, 0, -1, 0) give a linear gradient from x 0 to x 100.
bool _jsb_gradient_constructor(se::State& s) {
  const auto& args = s.args();
  // All six values are indexed below, so even a linear gradient must pass both radii.
  CTX2D_CHECK(args.size() >= 6, kGradientSource, kCount, "CanvasGradient", 6, static_cast<int>(args.size()));
  CTX2D_CHECK(args[0].isNumber(), kGradientSource, kType, "CanvasGradient", "x0", "number");
  // Only x0's type is checked: a boolean gives 1 or 0, any other value 0.
  auto* g = new CanvasGradient();
  g->x0 = context2d::narrow(args[0]);
  g->y0 = context2d::narrow(args[1]);
  g->x1 = context2d::narrow(args[2]);
  g->y1 = context2d::narrow(args[3]);
  g->r0 = context2d::narrow(args[4]);
  g->r1 = context2d::narrow(args[5]);
  // From here the script object owns the record, and the finaliser below deletes it.
  s.thisObject()->setPrivateData(g);
  return true;
}
SE_BIND_CTOR(_jsb_gradient_constructor)

bool _jsb_gradient_finalize(se::State& s) {
  // The pointer is null when construction was refused, and deleting null does nothing.
  delete s.nativeThisAs<CanvasGradient>();
  return true;
}
SE_BIND_FINALIZE_FUNC(_jsb_gradient_finalize)

bool _jsb_gradient_addColorStop(se::State& s) {
  const auto& args = s.args();
  CTX2D_CHECK(args.size() >= 2, kGradientSource, kCount, "addColorStop", 2, static_cast<int>(args.size()));
  CTX2D_CHECK(args[0].isNumber(), kGradientSource, kType, "addColorStop", "offset", "number");
  CTX2D_CHECK(args[1].isString(), kGradientSource, kType, "addColorStop", "color", "String");
  // An object whose construction was reported has no record: nothing to add to.
  auto* g = s.nativeThisAs<CanvasGradient>();
  CTX2D_CHECK(g != nullptr, kGradientSource, "Failed to execute 'CanvasGradient.%s': %s", "addColorStop",
              "Invalid CanvasGradient object.");
  // The two lists run in parallel: entry i of each belongs to the same stop, so both must grow
  // together. Stops stay in the order of the calls; offsets 1 and then 0 are kept as 1, 0.
  g->offsets.push_back(context2d::narrow(args[0]));
  g->colours.push_back(args[1].toString());
  return true;
}
SE_BIND_FUNC(_jsb_gradient_addColorStop)

}  // namespace

void jsb_rt_register_canvas_gradient(se::ScriptEngine* engine, se::Object* global) {
  if (engine == nullptr || global == nullptr) return;
  se::ScriptClass* cls =
      se::ScriptClass::create(engine, context2d::kGradientClass, global, nullptr, SE_FN(_jsb_gradient_constructor));
  if (cls == nullptr) return;
  cls->defineFunction("addColorStop", SE_FN(_jsb_gradient_addColorStop));
  cls->setFinalizer(SE_FN(_jsb_gradient_finalize));
  // The method and the finaliser are added before the class is installed.
  cls->install();
  // The fillStyle and strokeStyle setters look the class up by this name to recognise a gradient;
  // without the entry they could not unwrap one.
  engine->registerClass(context2d::kGradientClass, cls);
}
