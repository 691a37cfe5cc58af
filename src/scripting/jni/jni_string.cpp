/*
 * Converts text between Java strings and UTF-8, with a short path for ASCII without NUL and a
 * UTF-16 conversion for everything else. jstring_to_std_string chooses its path by comparing two
 * lengths, std_string_to_jstring by scanning the bytes, and jstring_array_to_std_vector runs the
 * former on each element. Failed JNI calls are passed to JniHelper::checkException, so that no
 * exception is left for the next call.
 */
#include "scripting/jni/jni_string.h"

#include "scripting/jni/JniHelper.h"
#include "scripting/utils/convert_utf_string.h"

namespace {

// Printable and control ASCII without NUL: what modified UTF-8 writes as the UTF-8 it is.
bool isPlainAscii(const std::string& s) {
  // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative and pass for
  // ASCII.
  for (unsigned char c : s) {
    if (c == 0 || c >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string jstring_to_std_string(JNIEnv* env, jstring jstr, bool* ok) {
  if (jstr == nullptr || env == nullptr) return std::string();
  // ASCII without NUL (URLs, header lines, most texts): its modified UTF-8 is its UTF-8, read
  // with one copy.
  jsize length = env->GetStringLength(jstr);
  // Modified UTF-8 spends one byte on U+0001 to U+007F and at least two on any other unit, NUL
  // included, so the lengths agree only for plain ASCII: "abc" is 3 and 3, "é" is 1 and 2.
  if (env->GetStringUTFLength(jstr) == length) {
    std::string out(static_cast<size_t>(length) + 1, '\0');  // room for the terminator JNI writes
    if (length > 0) env->GetStringUTFRegion(jstr, 0, length, &out[0]);
    out.resize(static_cast<size_t>(length));
    if (!JniHelper::checkException(env, "GetStringUTFRegion")) {
      if (ok != nullptr) *ok = true;
      return out;
    }
    if (ok != nullptr) *ok = false;
    return std::string();
  }
  const jchar* chars = env->GetStringChars(jstr, nullptr);
  if (chars == nullptr) {
    JniHelper::checkException(env, "GetStringChars");
    if (ok != nullptr) *ok = false;
    return std::string();
  }
  // The units are copied so that the JVM's characters can be released at once, before the
  // conversion and its two outcomes.
  std::u16string units(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
  env->ReleaseStringChars(jstr, chars);
  std::string out;
  bool converted = utf16_to_utf8(units, &out);
  if (ok != nullptr) *ok = converted;
  return converted ? out : std::string();
}

jstring std_string_to_jstring(JNIEnv* env, const std::string& utf8, bool* ok) {
  if (env == nullptr) {
    if (ok != nullptr) *ok = false;
    return nullptr;
  }
  if (isPlainAscii(utf8)) {
    if (ok != nullptr) *ok = true;
    jstring result = env->NewStringUTF(utf8.c_str());
    if (result == nullptr) JniHelper::checkException(env, "NewStringUTF");
    return result;
  }
  std::u16string units;
  bool converted = utf8_to_utf16(utf8, &units);
  if (ok != nullptr) *ok = converted;
  // With no units left, NewString below makes the empty Java string that a failed conversion
  // returns.
  if (!converted) units.clear();
  jstring result =
      env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  if (result == nullptr) JniHelper::checkException(env, "NewString");
  return result;
}

std::vector<std::string> jstring_array_to_std_vector(JNIEnv* env, jobjectArray array) {
  std::vector<std::string> out;
  if (env == nullptr || array == nullptr) return out;
  jsize n = env->GetArrayLength(array);
  out.reserve(static_cast<size_t>(n > 0 ? n : 0));
  for (jsize i = 0; i < n; ++i) {
    auto item = static_cast<jstring>(env->GetObjectArrayElement(array, i));
    // An exception ends the loop early, so the result can be shorter than the array.
    if (JniHelper::checkException(env, "GetObjectArrayElement")) break;
    out.push_back(jstring_to_std_string(env, item));
    // Without this, a long array would pile up local references until the native returns.
    if (item != nullptr) env->DeleteLocalRef(item);
  }
  return out;
}
