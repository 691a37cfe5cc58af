#include "js-bindings/rt-local-storage/jsb_rt_local_storage.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "android/ModuleLocalStorageJNI.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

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

bool _jsb_local_storage_set_item(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(args.size() >= 2, true, kCountMessage, "setItem", 2, static_cast<int>(args.size()));
  if (ModuleLocalStorageJNI::setItem(gameSystemOf(s), args[0].toStringForced(), args[1].toStringForced())) {
    s.returnValue().setBoolean(true);
  }
  return true;
}
SE_BIND_FUNC(_jsb_local_storage_set_item)

bool _jsb_local_storage_get_item(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), true, kCountMessage, "getItem", 1, static_cast<int>(args.size()));
  std::string value;
  if (ModuleLocalStorageJNI::getItem(gameSystemOf(s), args[0].toStringForced(), &value)) {
    s.returnValue().setString(std::move(value));
  } else {
    s.returnValue().setNull();
  }
  return true;
}
SE_BIND_FUNC(_jsb_local_storage_get_item)

// A boolean as 1 or 0, a number truncated to 32 bits, anything else by its text's leading digits.
int32_t indexOf(const se::ScriptValue& v) {
  if (v.isBoolean() || v.isNumber()) return v.toInt32();
  return static_cast<int32_t>(std::atoi(v.toStringForced().c_str()));
}

bool _jsb_local_storage_key(se::State& s) {
  const auto& args = s.args();
  SE_PRECONDITION2(!args.empty(), true, kCountMessage, "key", 1, static_cast<int>(args.size()));
  std::string key;
  if (ModuleLocalStorageJNI::getKey(gameSystemOf(s), indexOf(args[0]), &key)) {
    s.returnValue().setString(std::move(key));
  } else {
    s.returnValue().setNull();
  }
  return true;
}
SE_BIND_FUNC(_jsb_local_storage_key)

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
  if (ModuleLocalStorageJNI::removeItem(gameSystemOf(s), args[0].toStringForced())) s.returnValue().setBoolean(true);
  return true;
}
SE_BIND_FUNC(_jsb_local_storage_remove_item)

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
