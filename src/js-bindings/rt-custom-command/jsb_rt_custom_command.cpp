#include "js-bindings/rt-custom-command/jsb_rt_custom_command.h"

#include <v8.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "android/CustomCommand.h"
#include "android/CustomCommandJNI.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageIds.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/js-bindings/manual/jsb_conversions.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_jsb_custom_command";
constexpr const char* kBundleFail = "call custom command create Bundle fail";
// Longest script array a request takes: far beyond any real command, short of what a sparse
// array's length could make this thread allocate.
constexpr uint32_t kMaxArrayLength = 1u << 24;

using Type = se::Object::TypedArrayType;

// The elements of a script array that pass `take`; false at the first that does not.
template <typename Item, typename Take>
bool arrayItems(const se::ScriptValue& v, std::vector<Item>* out, Take take) {
  if (!v.isObject() || !v.toObject()->isArray()) return false;
  se::Object* arr = v.toObject();
  uint32_t n = 0;
  if (!arr->getArrayLength(&n) || n > kMaxArrayLength) return false;
  out->reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    se::ScriptValue item;
    if (!arr->getArrayElement(i, &item) || !take(item, out)) return false;
  }
  return true;
}

// The whole elements of a typed array's bytes, read as T (any kind of typed array).
template <typename T>
bool typedItems(const se::ScriptValue& v, std::vector<T>* out) {
  if (!v.isObject() || !v.toObject()->isTypedArray()) return false;
  uint8_t* bytes = nullptr;
  size_t length = 0;
  v.toObject()->typedArrayData(&bytes, &length);
  out->resize(length / sizeof(T));
  if (!out->empty()) std::memcpy(out->data(), bytes, out->size() * sizeof(T));
  return true;
}

enum class Put { Done, Refused, Unknown };

Put putValue(CustomCommandRequest& r, const std::string& type, const std::string& key, const se::ScriptValue& v) {
  auto done = [](bool ok) { return ok ? Put::Done : Put::Refused; };
  if (type == "long") return v.isNumber() ? done(r.putLong(key, v.toLong())) : Put::Refused;
  if (type == "null") return Put::Done;
  if (type == "double")
    return v.isNumber() && !std::isnan(v.toNumber()) ? done(r.putDouble(key, v.toNumber())) : Put::Refused;
  if (type == "string") return done(r.putString(key, v.toStringForced()));
  if (type == "boolean") return v.isBoolean() ? done(r.putBoolean(key, v.toBoolean())) : Put::Refused;
  if (type == "[string]") {
    std::vector<std::string> items;
    bool ok = arrayItems(v, &items, [](const se::ScriptValue& e, std::vector<std::string>* out) {
      out->push_back(e.toStringForced());
      return true;
    });
    return ok ? done(r.putStringArray(key, items)) : Put::Refused;
  }
  if (type == "[number]") {
    std::vector<double> items;
    bool ok = arrayItems(v, &items, [](const se::ScriptValue& e, std::vector<double>* out) {
      if (!e.isNumber() || std::isnan(e.toNumber())) return false;
      out->push_back(e.toNumber());
      return true;
    });
    return ok ? done(r.putDoubleArray(key, items.data(), items.size())) : Put::Refused;
  }
  if (type == "[boolean]") {
    std::vector<bool> items;
    bool ok = arrayItems(v, &items, [](const se::ScriptValue& e, std::vector<bool>* out) {
      if (!e.isBoolean()) return false;
      out->push_back(e.toBoolean());
      return true;
    });
    return ok ? done(r.putBooleanArray(key, items)) : Put::Refused;
  }
  if (type == "Int8Array") {
    std::vector<int8_t> items;
    return typedItems(v, &items) ? done(r.putByteArray(key, items.data(), items.size())) : Put::Refused;
  }
  if (type == "Int16Array") {
    std::vector<int16_t> items;
    return typedItems(v, &items) ? done(r.putShortArray(key, items.data(), items.size())) : Put::Refused;
  }
  if (type == "Int32Array") {
    std::vector<int32_t> items;
    return typedItems(v, &items) ? done(r.putIntArray(key, items.data(), items.size())) : Put::Refused;
  }
  if (type == "Float32Array") {
    std::vector<float> items;
    return typedItems(v, &items) ? done(r.putFloatArray(key, items.data(), items.size())) : Put::Refused;
  }
  if (type == "Float64Array") {
    std::vector<double> items;
    return typedItems(v, &items) ? done(r.putDoubleArray(key, items.data(), items.size())) : Put::Refused;
  }
  return Put::Unknown;
}

bool _call_custom_command(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(args.size() >= 2, false, "Failed to execute '%s': Least %d arguments required, but only %d present.",
                   "callCustomCommand", 2, static_cast<int>(args.size()));
  SE_PRECONDITION2(args[0].isNumber(), false, "Failed to execute '%s': Value is not of type '%s'.", "callCustomCommand",
                   "number");
  std::vector<std::string> types;
  if (!seval_to_std_vector_string(args[1], &types)) return false;
  SE_PRECONDITION2(args.size() >= 3 && args[2].isObject(), false, "Failed to execute '%s': Value is not of type '%s'.",
                   "callCustomCommand", "Object");
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  GameSystem* gs = rt != nullptr ? rt->gameSystem() : nullptr;
  std::unique_ptr<CustomCommandRequest> request = CustomCommandJNI::newRequest(args[0].toInt32());
  SE_PRECONDITION2(request != nullptr && gs != nullptr, false, "Failed to execute '%s': Out of memory.",
                   "callCustomCommand");
  se::Object* values = args[2].toObject();
  SE_PRECONDITION2(request->putInt("argc", static_cast<int32_t>(types.size())), false, "%s", kBundleFail);
  for (size_t i = 0; i < types.size(); ++i) {
    std::string key = std::to_string(i);
    se::ScriptValue value;
    if (!values->getArrayElement(static_cast<uint32_t>(i + 1), &value)) value.setUndefined();
    Put put = putValue(*request, types[i], key, value);
    SE_PRECONDITION2(put != Put::Unknown, false, "call custom command fail unsupport %s", types[i].c_str());
    SE_PRECONDITION2(put == Put::Done && request->putString("type" + key, types[i]), false, "%s", kBundleFail);
  }
  Message msg(message_id::kCustomCommand, 1);
  msg.obj = std::move(request);
  gs->postMessage(0, std::move(msg));
  return true;
}
SE_BIND_FUNC(_call_custom_command)

template <typename T>
se::ScriptValue typedArrayValue(Type type, const std::vector<T>& items) {
  se::Object* arr = se::Object::createTypedArray(type, items.data(), items.size() * sizeof(T));
  se::ScriptValue v(arr);
  if (arr != nullptr) arr->release();
  return v;
}

template <typename T>
se::ScriptValue arrayValue(const std::vector<T>& items) {
  se::Object* arr = se::Object::newArray(static_cast<uint32_t>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) {
    arr->setArrayElement(static_cast<uint32_t>(i), se::ScriptValue(static_cast<T>(items[i])));
  }
  se::ScriptValue v(arr);
  arr->release();
  return v;
}

// The i-th answer value of the type name; false for a type answers do not take.
bool answerValue(CustomCommandResponse& r, const std::string& type, const std::string& key, se::ScriptValue* out) {
  if (type == "long") {
    out->setNumber(static_cast<double>(r.getLong(key)));
  } else if (type == "null") {
    out->setNull();
  } else if (type == "double") {
    out->setNumber(r.getDouble(key));
  } else if (type == "string") {
    out->setString(r.getString(key));
  } else if (type == "boolean") {
    out->setBoolean(r.getBoolean(key));
  } else if (type == "[string]") {
    *out = arrayValue(r.getStringArray(key));
  } else if (type == "[boolean]") {
    *out = arrayValue(r.getBooleanArray(key));
  } else if (type == "Int8Array") {
    *out = typedArrayValue(Type::INT8, r.getByteArray(key));
  } else if (type == "Int16Array") {
    *out = typedArrayValue(Type::INT16, r.getShortArray(key));
  } else if (type == "Int32Array") {
    *out = typedArrayValue(Type::INT32, r.getIntArray(key));
  } else if (type == "Float32Array") {
    *out = typedArrayValue(Type::FLOAT32, r.getFloatArray(key));
  } else if (type == "Float64Array") {
    *out = typedArrayValue(Type::FLOAT64, r.getDoubleArray(key));
  } else {
    return false;
  }
  return true;
}

void onAnswer(se::Object* runtime, CustomCommandResponse& r) {
  r.attach();
  se::ScriptValue fn;
  if (!runtime->getProperty("_onCallCustomCommandComplete", &fn) || !fn.isObject() || !fn.toObject()->isCallable()) {
    rt_log(RT_LOG_ERROR, kTag, "unrealized _onCallCustomCommandComplete function");
    return;
  }
  se::ValueArray args;
  args.emplace_back(r.number);
  int32_t n = r.success ? r.getInt("argc") : -1;
  if (n < 0) {
    args.emplace_back(false);
    args.emplace_back(r.message);
  } else {
    args.emplace_back(true);
    for (int32_t i = 0; i < n; ++i) {
      std::string key = std::to_string(i);
      std::string type = r.getString("type" + key);
      se::ScriptValue value;
      if (!answerValue(r, type, key, &value)) {
        args.resize(1);
        args.emplace_back(false);
        args.emplace_back("call custom command unsupported type:" + type);
        break;
      }
      args.push_back(std::move(value));
    }
  }
  fn.toObject()->call(args, runtime);
}

void onRunScript(GameSystem* gs, std::unique_ptr<Message::Object> payload) {
  auto* script = dynamic_cast<RunScript*>(payload.get());
  if (script == nullptr || gs == nullptr) return;
  script->attach();
  se::ScriptEngine* engine = se::ScriptEngine::forCurrentThread();
  if (engine == nullptr || !engine->isInitialized()) {
    script->success = false;
    script->error = "script engine is not init yet";
  } else {
    se::ScriptValue result;
    if (!engine->evalString(script->script.c_str(), static_cast<long>(script->script.size()), &result, nullptr)) {
      script->success = false;
      script->error = "script engine run script error";
    } else {
      script->success = true;
      if (result.isString()) {
        script->type = "string";
        script->putString("value", result.toString());
      } else if (result.isBoolean()) {
        script->type = "boolean";
        script->putBoolean("value", result.toBoolean());
      } else if (result.isNumber()) {
        script->type = "number";
        script->putDouble("value", result.toNumber());
      } else if (result.isNullOrUndefined()) {
        script->type = "null";
      } else {
        script->type = "unsupport";
      }
    }
  }
  Message msg(message_id::kCustomCommand, 0);
  msg.obj = std::move(payload);
  gs->postMessage(0, std::move(msg));
}

}  // namespace

void jsb_rt_register_custom_command(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher) {
  if (engine == nullptr || runtime == nullptr || dispatcher == nullptr) return;
  runtime->defineFunction("_callCustomCommand", SE_FN(_call_custom_command));
  runtime->retain();  // released by the clean-up hook
  dispatcher->setHandler(message_id::kCustomCommand, [engine, runtime](Message& msg) {
    v8::HandleScope scope(engine->getIsolate());
    if (msg.arg1 == 0) {
      if (auto* answer = dynamic_cast<CustomCommandResponse*>(msg.obj.get())) onAnswer(runtime, *answer);
      return true;
    }
    if (msg.arg1 == 1) {
      JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
      onRunScript(rt != nullptr ? rt->gameSystem() : nullptr, std::move(msg.obj));
      return true;
    }
    return false;
  });
  engine->addPreCleanupHook([dispatcher, runtime] {
    dispatcher->setHandler(message_id::kCustomCommand, nullptr);
    runtime->release();
  });
}
