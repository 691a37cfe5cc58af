#include "js-bindings/rt-image/jsb_rt_image.h"

#include "image/Image.h"
#include "image/ImageDownloadHandler.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

constexpr const char* kClassName = "Image";

bool _jsb_image_constructor(se::State& s) {
  s.engine()->throwError("Illegal constructor");
  return false;
}
SE_BIND_CTOR(_jsb_image_constructor)

// Runs with the engine's garbage-collection flag set; the image leaves its registry.
bool _jsb_image_finalize(se::State& s) {
  delete static_cast<Image*>(s.nativeThis());
  return true;
}
SE_BIND_FINALIZE_FUNC(_jsb_image_finalize)

bool _jsb_create_image(se::State& s) {
  se::ScriptEngine* engine = s.engine();
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  se::ScriptClass* cls = engine->findClass(kClassName);
  if (rt == nullptr || rt->imageRegistry == nullptr || cls == nullptr) return false;
  se::Object* obj = cls->newObject();
  if (obj == nullptr) return false;
  // The engine's native-object map takes the creation reference.
  obj->setPrivateData(new Image(rt->imageRegistry, rt, &ImageDownloadHandler::onLoadResult));
  s.returnValue().setObject(obj);
  return true;
}
SE_BIND_FUNC(_jsb_create_image)

bool _jsb_image_set_src(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false,
                   "Failed to execute 'Image.%s': Least %d arguments required, but only %d present.", "src", 1,
                   static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isString(), false, "Failed to execute 'Image.%s': Value is not of type '%s'.", "src",
                   "String");
  auto* image = s.nativeThisAs<Image>();
  se::Object* obj = s.thisObject();
  if (image == nullptr || obj == nullptr) return false;
  image->setSrc(args[0].toString());
  // Held exactly while a load runs: its result lets it go (an image left without a load, by
  // an empty source or a failure reported at once, is not held).
  if (image->isLoading() && !obj->isRooted()) {
    obj->root();
  } else if (!image->isLoading() && obj->isRooted()) {
    obj->unroot();
  }
  return true;
}
SE_BIND_FUNC(_jsb_image_set_src)

bool _jsb_image_get_src(se::State& s) {
  auto* image = s.nativeThisAs<Image>();
  if (image == nullptr) return false;
  s.returnValue().setString(image->src());
  return true;
}
SE_BIND_FUNC(_jsb_image_get_src)

bool _jsb_image_get_width(se::State& s) {
  auto* image = s.nativeThisAs<Image>();
  if (image == nullptr) return false;
  s.returnValue().setNumber(image->getWidth());
  return true;
}
SE_BIND_FUNC(_jsb_image_get_width)

bool _jsb_image_get_height(se::State& s) {
  auto* image = s.nativeThisAs<Image>();
  if (image == nullptr) return false;
  s.returnValue().setNumber(image->getHeight());
  return true;
}
SE_BIND_FUNC(_jsb_image_get_height)

}  // namespace

void jsb_rt_register_image(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher*, HttpClient* client) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  if (engine == nullptr || runtime == nullptr || rt == nullptr) return;
  auto* registry = new ImageDownloadHandler(engine, client, rt->gameSystem());
  rt->imageRegistry = registry;
  engine->addPostCleanupHook([rt, registry] {
    if (rt->imageRegistry == registry) rt->imageRegistry = nullptr;
    registry->close();
    delete registry;
  });

  se::ScriptClass* cls =
      se::ScriptClass::create(engine, kClassName, engine->globalObject(), nullptr, SE_FN(_jsb_image_constructor));
  if (cls == nullptr) return;
  cls->setFinalizer(SE_FN(_jsb_image_finalize));
  cls->defineFunction("_getWidth", SE_FN(_jsb_image_get_width));
  cls->defineFunction("_getHeight", SE_FN(_jsb_image_get_height));
  cls->defineFunction("_setSrc", SE_FN(_jsb_image_set_src));
  cls->defineFunction("_getSrc", SE_FN(_jsb_image_get_src));
  cls->install();
  engine->registerClass(kClassName, cls);

  runtime->defineFunction("createImage", SE_FN(_jsb_create_image));
}
