/*
 * Loads typefaces and measures text line heights through a Java font object, one per font set. The
 * object is created on first use by host(), which both operations call before they look at the
 * method table. Texts are converted to Java strings held by a JavaStrings for the length of one
 * call, and a failed conversion ends the operation before the font method is called. The set keeps
 * the creating thread's JNI environment, so it must stay on that thread.
 */
#include "android/RuntimeFontSetAndroidImpl.h"

#include <initializer_list>
#include <vector>

#include "android/GameSystemAndroidImpl.h"
#include "android/module/DeviceModule.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"
#include "scripting/jni/jni_string.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeFontJNI";

enum Method { kLoadTypeface, kGetTextLineHeight, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_loadTypeface", "(Landroid/content/Context;Ljava/lang/String;Ljava/lang/String;)Z"},
    {"_getTextLineHeight", "(Ljava/lang/String;Ljava/lang/String;FLjava/lang/String;Ljava/lang/String;)F"},
};
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleRuntimeFontJNI", kRows);

// The game system's Android context as a local reference (null when there is none).
jobject contextOf(JNIEnv* env, JSVM::Runtime* runtime) {
  auto* android = dynamic_cast<GameSystemAndroid*>(runtime != nullptr ? runtime->gameSystem() : nullptr);
  return android != nullptr ? device_module::acquireHostObject(env, &android->host.context) : nullptr;
}

// Java strings of the texts, deleted with the holder.
class JavaStrings {
 public:
  JavaStrings(JNIEnv* env, std::initializer_list<const std::string*> texts) : _env(env) {
    for (const std::string* t : texts) {
      jstring s = std_string_to_jstring(env, *t);
      if (s == nullptr || JniHelper::checkException(env, "ModuleRuntimeFontJNI string")) _ok = false;
      // A null string is stored too, so the indexes keep matching the order of the texts.
      _strings.push_back(s);
    }
  }
  ~JavaStrings() {
    for (jstring s : _strings) {
      if (s != nullptr) _env->DeleteLocalRef(s);
    }
  }
  JavaStrings(const JavaStrings&) = delete;
  JavaStrings& operator=(const JavaStrings&) = delete;
  bool ok() const { return _ok; }
  jstring operator[](size_t i) const { return _strings[i]; }

 private:
  JNIEnv* _env;
  std::vector<jstring> _strings;
  bool _ok = true;
};

}  // namespace

RuntimeFontSet* RuntimeFontSet::create(JSVM::Runtime* runtime) {
  return new RuntimeFontSetAndroidImpl(runtime);
}

void RuntimeFontSetAndroidImpl::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
}

RuntimeFontSetAndroidImpl::RuntimeFontSetAndroidImpl(JSVM::Runtime* runtime) : _runtime(runtime) {
  // _env stays null here, which makes host() answer null without trying to create an object.
  if (JniHelper::getJavaVM() == nullptr) return;  // no host at all (native tests)
  _env = JniHelper::getEnv();
}

jobject RuntimeFontSetAndroidImpl::host() const {
  if (_made || _env == nullptr) return _host;
  // Set before the attempt, so a failed creation is not tried again and later calls get null at
  // once.
  _made = true;
  jobject local = JniHelper::newObject(kClass);
  if (local == nullptr) return nullptr;
  _host = _env->NewGlobalRef(local);
  _env->DeleteLocalRef(local);
  return _host;
}

RuntimeFontSetAndroidImpl::~RuntimeFontSetAndroidImpl() {
  if (_host != nullptr && _env != nullptr) _env->DeleteGlobalRef(_host);
}

bool RuntimeFontSetAndroidImpl::loadTypeface(const std::string& family, const std::string& path) {
  if (host() == nullptr) return false;  // first: making it caches the methods
  const JniMethod method = g_methods[kLoadTypeface];
  if (!method) return false;
  JavaStrings strings(_env, {&family, &path});
  if (!strings.ok()) return false;
  jobject context = contextOf(_env, _runtime);
  jboolean loaded = JNI_FALSE;
  bool called = method.call(_env, _host, &loaded, context, strings[0], strings[1]);
  if (context != nullptr) _env->DeleteLocalRef(context);
  // Both are needed: the call can go through and the host still answer that it did not load the
  // font.
  return called && loaded == JNI_TRUE;
}

float RuntimeFontSetAndroidImpl::getTextLineHeight(const std::string& style, const std::string& weight,
                                                   const std::string& family, const std::string& content, float size) {
  if (host() == nullptr) return -1.0f;
  const JniMethod method = g_methods[kGetTextLineHeight];
  if (!method) return -1.0f;
  JavaStrings strings(_env, {&style, &weight, &family, &content});
  if (!strings.ok()) return -1.0f;
  // Preset to the failure value, since the success of the call is not checked.
  jfloat height = -1.0f;
  // The size sits between weight and family in the Java signature, so strings[2] is the family and
  // strings[3] the content.
  method.call(_env, _host, &height, strings[0], strings[1], static_cast<jfloat>(size), strings[2], strings[3]);
  return height;
}
