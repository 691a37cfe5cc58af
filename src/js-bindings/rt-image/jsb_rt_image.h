// The script class `Image` over the native Image (image/Image.h), made through the runtime
// object's createImage(); `new Image()` throws "Illegal constructor":
//   var img = loadRuntime().createImage();
//   img._onload = function () { use(img._getWidth(), img._getHeight()); };
//   img._onerror = function () { ... };
//   img._setSrc('res/hero.png');        // also "rt-user:/...", data URLs, http(s) URLs
// An image object stays alive while its load runs (rooted until its result). The engine's
// post-cleanup hook closes the registry (image/ImageDownloadHandler.h) that the registration
// made and keeps in the runtime's imageRegistry; loads still running then end without a
// callback. Each script object owns its native image (its finaliser deletes it). Game thread.
#ifndef VANTRI_JS_BINDINGS_RT_IMAGE_JSB_RT_IMAGE_H
#define VANTRI_JS_BINDINGS_RT_IMAGE_JSB_RT_IMAGE_H

class HttpClient;
class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

// `client` may be null: remote sources then fail with _onerror.
void jsb_rt_register_image(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher,
                           HttpClient* client);

#endif  // VANTRI_JS_BINDINGS_RT_IMAGE_JSB_RT_IMAGE_H
