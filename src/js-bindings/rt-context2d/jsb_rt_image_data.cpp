// The script class ImageData: new ImageData(width, height) with new zero pixels, or
// new ImageData(array, width, height) over a Uint8ClampedArray of the script's (kept, not
// copied); read-only width, height and data. Each object owns its record, which keeps its
// array alive.
#include "js-bindings/rt-context2d/ImageData.h"
#include "js-bindings/rt-context2d/jsb_rt_context2d.h"
#include "js-bindings/rt-context2d/jsb_rt_context2d_common.h"

namespace {

using context2d::kImageDataSource;

constexpr const char* kCount = "Failed to execute 'ImageData.%s': Least %d arguments required, but only %d present.";
constexpr const char* kType = "Failed to execute 'ImageData.%s': Value '%s' is not of type '%s'.";

bool _jsb_image_data_constructor(se::State& s) {
  const auto& args = s.args();
  const size_t n = args.size();
  CTX2D_CHECK(n >= 2, kImageDataSource, kCount, "ImageData", 2, static_cast<int>(n));
  if (args[0].isObject()) {
    se::Object* array = args[0].toObject();
    CTX2D_CHECK(array->typedArrayType() == se::Object::TypedArrayType::UINT8_CLAMPED, kImageDataSource, kType,
                "ImageData", "data", "Uint8ClampedArray");
    CTX2D_CHECK(args[1].isNumber(), kImageDataSource, kType, "ImageData", "width", "number");
    CTX2D_CHECK(n > 2 && args[2].isNumber(), kImageDataSource, kType, "ImageData", "height", "number");
    s.thisObject()->setPrivateData(new ImageData(context2d::toUint32Saturated(args[1].toNumber()),
                                                 context2d::toUint32Saturated(args[2].toNumber()), array));
    return true;
  }
  uint32_t width = 0;
  uint32_t height = 0;
  if (args[0].isNumber() && args[1].isNumber()) {
    width = context2d::toUint32Saturated(args[0].toNumber());
    height = context2d::toUint32Saturated(args[1].toNumber());
  }
  uint64_t bytes = 0;
  se::Object* array = context2d::rgbaBytes(width, height, &bytes) ? context2d::newPixelArray(bytes) : nullptr;
  CTX2D_CHECK(array != nullptr, kImageDataSource, "Failed to execute 'ImageData.%s': Out of memory.", "ImageData");
  s.thisObject()->setPrivateData(new ImageData(width, height, array));
  array->release();  // the record holds its own reference
  return true;
}
SE_BIND_CTOR(_jsb_image_data_constructor)

bool _jsb_image_data_finalize(se::State& s) {
  delete s.nativeThisAs<ImageData>();
  return true;
}
SE_BIND_FINALIZE_FUNC(_jsb_image_data_finalize)

// An object whose construction was reported carries no record: its getters give undefined.
bool _jsb_image_data_get_width(se::State& s) {
  if (auto* d = s.nativeThisAs<ImageData>()) s.returnValue().setUint32(d->width);
  return true;
}
SE_BIND_PROP_GET(_jsb_image_data_get_width)

bool _jsb_image_data_get_height(se::State& s) {
  if (auto* d = s.nativeThisAs<ImageData>()) s.returnValue().setUint32(d->height);
  return true;
}
SE_BIND_PROP_GET(_jsb_image_data_get_height)

bool _jsb_image_data_get_data(se::State& s) {
  if (auto* d = s.nativeThisAs<ImageData>()) s.returnValue().setObject(d->data, true);
  return true;
}
SE_BIND_PROP_GET(_jsb_image_data_get_data)

}  // namespace

void jsb_rt_register_image_data(se::ScriptEngine* engine, se::Object* global) {
  if (engine == nullptr || global == nullptr) return;
  se::ScriptClass* cls =
      se::ScriptClass::create(engine, context2d::kImageDataClass, global, nullptr, SE_FN(_jsb_image_data_constructor));
  if (cls == nullptr) return;
  cls->defineProperty("width", SE_FN(_jsb_image_data_get_width), nullptr);
  cls->defineProperty("height", SE_FN(_jsb_image_data_get_height), nullptr);
  cls->defineProperty("data", SE_FN(_jsb_image_data_get_data), nullptr);
  cls->setFinalizer(SE_FN(_jsb_image_data_finalize));
  cls->install();
  engine->registerClass(context2d::kImageDataClass, cls);
}
