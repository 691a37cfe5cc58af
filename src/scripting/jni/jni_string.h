// Text across JNI: UTF-8 std::string <-> Java string (UTF-16), unlike NewStringUTF's modified
// UTF-8, so embedded NULs and supplementary-plane characters pass unchanged.
//   bool ok = false;
//   jstring j = std_string_to_jstring(env, "caf\xC3\xA9", &ok);   // caller deletes j
//   std::string s = jstring_to_std_string(env, j, &ok);
// A failed conversion gives an empty text (an empty Java string, never null) and *ok = false.
#ifndef VANTRI_SCRIPTING_JNI_JNI_STRING_H
#define VANTRI_SCRIPTING_JNI_JNI_STRING_H

#include <jni.h>

#include <string>

// A null Java string gives "" and leaves *ok untouched.
std::string jstring_to_std_string(JNIEnv* env, jstring jstr, bool* ok = nullptr);
jstring std_string_to_jstring(JNIEnv* env, const std::string& utf8, bool* ok = nullptr);

#endif  // VANTRI_SCRIPTING_JNI_JNI_STRING_H
