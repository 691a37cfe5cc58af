#include "js-bindings/rt-local-storage/jsb_rt_local_storage.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "android/ModuleLocalStorageJNI.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/convert_utf_string.h"

namespace {

constexpr const char* kClassName = "LocalStorage";
constexpr const char* kCountMessage =
    "Failed to execute 'LocalStorage.%s': Least %d arguments required, but only %d present.";

GameSystem* gameSystemOf(se::State& s) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  return rt != nullptr ? rt->gameSystem() : nullptr;
}

// A host byte count in KiB, rounded up.
double kibibytes(int64_t bytes) {
  return std::ceil(static_cast<double>(bytes) * (1.0 / 1024.0));
}

// Empties the runtime's slot, releasing its hold of the object.
void dropHeld(JSVM::Runtime* rt) {
  se::Object* held = rt->localStorage;
  if (held == nullptr) return;
  rt->localStorage = nullptr;
  held->unroot();
  held->release();
}

bool _jsb_local_stroage_getter(se::State& s) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  if (rt == nullptr) return true;
  if (rt->localStorage == nullptr) {
    se::ScriptClass* cls = s.engine()->findClass(kClassName);
    se::Object* obj = cls != nullptr ? cls->newObject() : nullptr;
    if (obj == nullptr) return false;
    obj->root();
    rt->localStorage = obj;  // the creation reference
  }
  s.returnValue().setObject(rt->localStorage);
  return true;
}
SE_BIND_PROP_GET(_jsb_local_stroage_getter)

bool _jsb_local_stroage_setter(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), false,
                   "Failed to execute 'window.%s': Least %d arguments required, but only %d present.", "localStorage",
                   1, static_cast<int>(args.size()));
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  if (rt == nullptr) return true;
  if (rt->localStorage != nullptr) {
    // The next read makes a fresh LocalStorage.
    dropHeld(rt);
    return true;
  }
  if (!args[0].isObject()) return true;  // nothing but an object is ever held
  se::Object* obj = args[0].toObject();
  obj->retain();
  obj->root();
  rt->localStorage = obj;
  return true;
}
SE_BIND_PROP_SET(_jsb_local_stroage_setter)

bool _jsb_local_storage_ctor(se::State& s) {
  s.engine()->throwError("Illegal Constructor");
  return false;
}
SE_BIND_CTOR(_jsb_local_storage_ctor)

// LocalStorage objects bind no native data.
bool _jsb_local_storage_finalize(se::State&) {
  return true;
}
SE_BIND_FINALIZE_FUNC(_jsb_local_storage_finalize)

// Keys and values reach the host as UTF-16 units: a string argument's as they are (an unpaired
// surrogate included), any other value's forced text; strings the host answers come back to the
// script unit for unit. The fast forms read V8's arguments themselves; the bodies behind them
// report a short argument list (and stand in for them where a call has no class to check).

std::u16string unitsOf(const std::string& utf8) {
  std::u16string units;
  utf8_to_utf16(utf8, &units);
  return units;
}

std::u16string textOf(const se::ScriptValue& v) {
  return unitsOf(v.toStringForced());
}

std::u16string textOf(v8::Isolate* isolate, v8::Local<v8::Value> v) {
  if (!v->IsString()) {
    se::ScriptValue value;
    se::internal::v8ToValue(isolate, v, &value);
    return textOf(value);
  }
  v8::Local<v8::String> s = v.As<v8::String>();
  std::u16string units(static_cast<size_t>(s->Length()), u'\0');
  if (!units.empty()) {
    s->Write(isolate, reinterpret_cast<uint16_t*>(&units[0]), 0, -1, v8::String::NO_NULL_TERMINATION);
  }
  return units;
}

// A host string for the script, or null when the engine cannot make it.
void returnUnits(const v8::FunctionCallbackInfo<v8::Value>& info, const std::u16string& units) {
  v8::Local<v8::String> s;
  if (units.size() <= static_cast<size_t>(v8::String::kMaxLength) &&
      v8::String::NewFromTwoByte(info.GetIsolate(), reinterpret_cast<const uint16_t*>(units.data()),
                                 v8::NewStringType::kNormal, static_cast<int>(units.size()))
          .ToLocal(&s)) {
    info.GetReturnValue().Set(s);
  } else {
    info.GetReturnValue().SetNull();
  }
}

void returnUnits(se::State& s, const std::u16string& units) {
  std::string text;
  utf16_to_utf8(units, &text);
  s.returnValue().setString(std::move(text));
}

GameSystem* gameSystemOf(v8::Isolate* isolate) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(se::internal::engineOf(isolate));
  return rt != nullptr ? rt->gameSystem() : nullptr;
}

// A boolean as 1 or 0, a number truncated to 32 bits, anything else by its text's leading digits.
int32_t indexOf(const se::ScriptValue& v) {
  if (v.isBoolean() || v.isNumber()) return v.toInt32();
  return static_cast<int32_t>(std::atoi(v.toStringForced().c_str()));
}

bool _jsb_local_storage_set_item(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(args.size() >= 2, true, kCountMessage, "setItem", 2, static_cast<int>(args.size()));
  if (ModuleLocalStorageJNI::setItem(gameSystemOf(s), textOf(args[0]), textOf(args[1]))) {
    s.returnValue().setBoolean(true);
  }
  return true;
}
bool _jsb_local_storage_set_item_fast(const v8::FunctionCallbackInfo<v8::Value>& info, void*) {
  if (info.Length() < 2) return false;
  v8::Isolate* isolate = info.GetIsolate();
  if (ModuleLocalStorageJNI::setItem(gameSystemOf(isolate), textOf(isolate, info[0]), textOf(isolate, info[1]))) {
    info.GetReturnValue().Set(true);
  }
  return true;
}
SE_BIND_FUNC_FAST(_jsb_local_storage_set_item, _jsb_local_storage_set_item_fast)

bool _jsb_local_storage_get_item(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), true, kCountMessage, "getItem", 1, static_cast<int>(args.size()));
  std::u16string value;
  if (ModuleLocalStorageJNI::getItem(gameSystemOf(s), textOf(args[0]), &value)) {
    returnUnits(s, value);
  } else {
    s.returnValue().setNull();
  }
  return true;
}
bool _jsb_local_storage_get_item_fast(const v8::FunctionCallbackInfo<v8::Value>& info, void*) {
  if (info.Length() < 1) return false;
  v8::Isolate* isolate = info.GetIsolate();
  std::u16string value;
  if (ModuleLocalStorageJNI::getItem(gameSystemOf(isolate), textOf(isolate, info[0]), &value)) {
    returnUnits(info, value);
  } else {
    info.GetReturnValue().SetNull();
  }
  return true;
}
SE_BIND_FUNC_FAST(_jsb_local_storage_get_item, _jsb_local_storage_get_item_fast)

bool _jsb_local_storage_key(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), true, kCountMessage, "key", 1, static_cast<int>(args.size()));
  std::u16string key;
  if (ModuleLocalStorageJNI::getKey(gameSystemOf(s), indexOf(args[0]), &key)) {
    returnUnits(s, key);
  } else {
    s.returnValue().setNull();
  }
  return true;
}
bool _jsb_local_storage_key_fast(const v8::FunctionCallbackInfo<v8::Value>& info, void*) {
  if (info.Length() < 1) return false;
  v8::Isolate* isolate = info.GetIsolate();
  se::ScriptValue index;
  se::internal::v8ToValue(isolate, info[0], &index);
  std::u16string key;
  if (ModuleLocalStorageJNI::getKey(gameSystemOf(isolate), indexOf(index), &key)) {
    returnUnits(info, key);
  } else {
    info.GetReturnValue().SetNull();
  }
  return true;
}
SE_BIND_FUNC_FAST(_jsb_local_storage_key, _jsb_local_storage_key_fast)

bool _jsb_local_storage_get_length(se::State& s) {
  s.returnValue().setInt32(ModuleLocalStorageJNI::getLength(gameSystemOf(s)));
  return true;
}
SE_BIND_PROP_GET(_jsb_local_storage_get_length)

bool _jsb_local_storage_get_current_size(se::State& s) {
  s.returnValue().setNumber(kibibytes(ModuleLocalStorageJNI::getCurrentSize(gameSystemOf(s))));
  return true;
}
SE_BIND_PROP_GET(_jsb_local_storage_get_current_size)

bool _jsb_local_storage_get_limit_size(se::State& s) {
  s.returnValue().setNumber(kibibytes(ModuleLocalStorageJNI::getLimitSize(gameSystemOf(s))));
  return true;
}
SE_BIND_PROP_GET(_jsb_local_storage_get_limit_size)

bool _jsb_local_storage_remove_item(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), true, kCountMessage, "removeItem", 1, static_cast<int>(args.size()));
  if (ModuleLocalStorageJNI::removeItem(gameSystemOf(s), textOf(args[0]))) s.returnValue().setBoolean(true);
  return true;
}
bool _jsb_local_storage_remove_item_fast(const v8::FunctionCallbackInfo<v8::Value>& info, void*) {
  if (info.Length() < 1) return false;
  v8::Isolate* isolate = info.GetIsolate();
  if (ModuleLocalStorageJNI::removeItem(gameSystemOf(isolate), textOf(isolate, info[0]))) {
    info.GetReturnValue().Set(true);
  }
  return true;
}
SE_BIND_FUNC_FAST(_jsb_local_storage_remove_item, _jsb_local_storage_remove_item_fast)

bool _jsb_local_storage_clear(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(args.empty(), true, kCountMessage, "clear", 0, static_cast<int>(args.size()));
  if (ModuleLocalStorageJNI::clear(gameSystemOf(s))) s.returnValue().setBoolean(true);
  return true;
}
SE_BIND_FUNC(_jsb_local_storage_clear)

}  // namespace

void jsb_rt_register_local_stroage(se::ScriptEngine* engine, se::Object* global) {
  if (engine == nullptr || global == nullptr) return;
  global->defineAccessor("localStorage", SE_FN(_jsb_local_stroage_getter), SE_FN(_jsb_local_stroage_setter));
  se::ScriptClass* cls = se::ScriptClass::create(engine, kClassName, global, nullptr, SE_FN(_jsb_local_storage_ctor));
  if (cls == nullptr) return;
  cls->defineFunction("setItem", SE_FN(_jsb_local_storage_set_item));
  cls->defineFunction("getItem", SE_FN(_jsb_local_storage_get_item));
  cls->defineFunction("key", SE_FN(_jsb_local_storage_key));
  cls->defineProperty("length", SE_FN(_jsb_local_storage_get_length), nullptr);
  cls->defineProperty("currentSize", SE_FN(_jsb_local_storage_get_current_size), nullptr);
  cls->defineProperty("limitSize", SE_FN(_jsb_local_storage_get_limit_size), nullptr);
  cls->defineFunction("removeItem", SE_FN(_jsb_local_storage_remove_item));
  cls->defineFunction("clear", SE_FN(_jsb_local_storage_clear));
  cls->setFinalizer(SE_FN(_jsb_local_storage_finalize));
  cls->install();
  engine->registerClass(kClassName, cls);
  engine->addPreCleanupHook([engine] {
    if (JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine)) dropHeld(rt);
  });
}
