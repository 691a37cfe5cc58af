/*
 * Lets the script read and change feature switches held in a table per runtime, with a
 * process-wide default table behind it. Reads try the runtime's table first and the defaults
 * second; writes go only to the runtime's table and only for two keys. One switch is also mirrored
 * in an atomic flag, so that native code can test it without a table lookup. Registration builds
 * the table and resets the flag, so it must come before a change can succeed.
 */
#include "js-bindings/rt-features/jsb_rt_features.h"

#include <atomic>

#include "runtime/message/Message.h"
#include "runtime/message/MessageIds.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

constexpr const char* kPremultiply = "canvas.context2d.premultiply_image_data";
constexpr const char* kTextBaseline = "canvas.context2d.textbaseline.default";

// Shared by the whole process, unlike the tables. Relaxed order is enough because the flag stands
// alone and no other data is published through it.
std::atomic<bool> g_premultiply{false};

FeatureTable* tableOf(JSVM::Runtime* runtime) {
  return runtime ? static_cast<FeatureTable*>(runtime->runtimeFeatures) : nullptr;
}

bool _runtime_get_feature(se::State& s) {
  const auto& args = s.args();
  s.returnValue().setInt32(-1);
  SE_PRECONDITION2(!args.empty(), false, "Failed to execute '%s': Least %d arguments required, but only %d present.",
                   "getFeature", 1, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isString(), false, "Failed to execute '%s': Value '%s' is not of type '%s'.", "getFeature",
                   "key", "String");
  const std::string& key = args[0].toString();
  int32_t value = lookupRuntimeFeature(JSVM::Runtime::fromEngine(s.engine()), key);
  // -1 can serve as "absent" because the runtime table starts with values of 0 or more and
  // setRuntimeFeature refuses negative ones.
  if (value == -1) value = lookupDefaultFeature(key);
  s.returnValue().setInt32(value);
  return true;
}
SE_BIND_FUNC(_runtime_get_feature)

bool _runtime_set_feature(se::State& s) {
  const auto& args = s.args();
  s.returnValue().setBoolean(false);
  SE_PRECONDITION2(args.size() >= 2, false, "Failed to execute '%s': Least %d arguments required, but only %d present.",
                   "setFeature", 2, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isString(), false, "Failed to execute '%s': Value '%s' is not of type '%s'.", "setFeature",
                   "key", "String");
  SE_PRECONDITION2(args[1].isNumber(), false, "Failed to execute '%s': Value '%s' is not of type '%s'.", "setFeature",
                   "value", "number");
  const std::string& key = args[0].toString();
  int32_t value = args[1].toInt32();
  // A refusal is logged and gives the script false; it is not a failed call, so the function still
  // returns true.
  switch (setRuntimeFeature(JSVM::Runtime::fromEngine(s.engine()), key, value)) {
    case 0:
      s.returnValue().setBoolean(true);
      break;
    case -1:
      SE_REPORT_ERROR("Failed to execute '%s': Value '%s' is invalid of argument '%s'.", "setFeature", key.c_str(),
                      "key");
      break;
    default:
      SE_REPORT_ERROR("Failed to execute '%s': Value '%d' is invalid of argument '%s'.", "setFeature", value, "value");
      break;
  }
  return true;
}
SE_BIND_FUNC(_runtime_set_feature)

}  // namespace

int32_t lookupDefaultFeature(const std::string& key) {
  const FeatureTable& table = defaultFeatures();
  auto it = table.find(key);
  return it != table.end() ? it->second : -1;
}

int32_t lookupRuntimeFeature(JSVM::Runtime* runtime, const std::string& key) {
  FeatureTable* table = tableOf(runtime);
  if (!table) return -1;
  auto it = table->find(key);
  return it != table->end() ? it->second : -1;
}

int32_t setRuntimeFeature(JSVM::Runtime* runtime, const std::string& key, int32_t value) {
  // Validate first: a refused change touches neither the flag nor the table.
  bool premultiply = key == kPremultiply;
  // Only these two keys can be set. The vertex array entry of the table can be read, but setting
  // it gives -1.
  if (!premultiply && key != kTextBaseline) return -1;
  FeatureTable* table = tableOf(runtime);
  // This also covers a null runtime, for which tableOf gives null, so the dispatch below has a
  // valid pointer.
  if (!table) return -1;
  // The key is judged before the value: an unknown key with value -5 gives -1, not -2.
  if (value < 0) return -2;
  // Only 1 turns the flag on. A value of 2 is stored in the table and returned by getFeature, yet
  // the flag becomes false.
  if (premultiply) g_premultiply.store(value == 1, std::memory_order_relaxed);
  (*table)[key] = value;
  Message msg(message_id::kFeatureChanged, 0, 0, static_cast<uint64_t>(value));
  msg.str = key;
  // Sent after the table and the flag are updated, so a handler that looks the key up finds the
  // new value.
  runtime->dispatcher().dispatch(message_id::kFeatureChanged, msg);
  return 0;
}

bool rt_feature_premultiply_image_data() { return g_premultiply.load(std::memory_order_relaxed); }

void jsb_rt_register_features(se::ScriptEngine* engine, se::Object* runtimeObject) {
  runtimeObject->defineFunction("setFeature", SE_FN(_runtime_set_feature));
  runtimeObject->defineFunction("getFeature", SE_FN(_runtime_get_feature));
  JSVM::Runtime* runtime = JSVM::Runtime::fromEngine(engine);
  // Without a runtime both functions are still defined: getFeature then answers from the defaults
  // and setFeature refuses.
  if (!runtime) return;
  // A repeated registration replaces the earlier table instead of leaking it.
  delete tableOf(runtime);
  runtime->runtimeFeatures = new FeatureTable{
      {kPremultiply, 0},
      {"canvas.webgl.extensions.oes_vertex_array_object.revision", 10},
      {kTextBaseline, 1},
  };
  // Brings the flag in line with the new table's 0, since it may still hold the value of an
  // earlier runtime.
  g_premultiply.store(false, std::memory_order_relaxed);
  engine->addPreCleanupHook([runtime] {
    delete tableOf(runtime);
    // With the pointer cleared, later lookups find no table, and a second hook from a repeated
    // registration deletes only null.
    runtime->runtimeFeatures = nullptr;
  });
}
