// Feature switches: the process-wide default table and each game runtime's settable table.
//   int32_t v = lookupRuntimeFeature(runtime, "canvas.context2d.textbaseline.default");  // -1: none
//   setRuntimeFeature(runtime, "canvas.context2d.premultiply_image_data", 1);  // 0 ok, -1, -2
//   if (rt_feature_premultiply_image_data()) { ... }        // read by the 2D image-data paths
//   jsb_rt_register_features(engine, runtimeObject);        // getFeature / setFeature
// A change is dispatched at once, on the calling thread, as message_id::kFeatureChanged (arg3 =
// the value, str = the key) through the runtime's dispatcher. The runtime table is owned by the
// registration (kept in JSVM::Runtime::runtimeFeatures) and freed at the engine's clean-up.
#ifndef VANTRI_JS_BINDINGS_RT_FEATURES_JSB_RT_FEATURES_H
#define VANTRI_JS_BINDINGS_RT_FEATURES_JSB_RT_FEATURES_H

#include <cstdint>
#include <string>

#include "android/DefaultFeatures.h"
#include "runtime/vm/JSVM.h"

// The default table's value, or -1 when the key is absent.
int32_t lookupDefaultFeature(const std::string& key);
// The runtime table's value, or -1 when the runtime has no table or the key is absent.
int32_t lookupRuntimeFeature(JSVM::Runtime* runtime, const std::string& key);
// 0 on success (the table holds the value and the change has been dispatched); -1 for a key
// that may not be set (or a runtime without a table); -2 for a negative value. A refused
// change alters neither the table nor the premultiply flag.
int32_t setRuntimeFeature(JSVM::Runtime* runtime, const std::string& key, int32_t value);
// True while "canvas.context2d.premultiply_image_data" was last set to 1. Any thread.
bool rt_feature_premultiply_image_data();

void jsb_rt_register_features(se::ScriptEngine* engine, se::Object* runtimeObject);

#endif  // VANTRI_JS_BINDINGS_RT_FEATURES_JSB_RT_FEATURES_H
