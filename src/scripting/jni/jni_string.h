// Text across JNI: UTF-8 std::string <-> Java string (UTF-16), unlike NewStringUTF's modified
// UTF-8, so embedded NULs and supplementary-plane characters pass unchanged.
//   bool ok = false;
//   jstring j = std_string_to_jstring(env, "caf\xC3\xA9", &ok);   // caller deletes j
//   std::string s = jstring_to_std_string(env, j, &ok);
//   std::vector<std::string> lines = jstring_array_to_std_vector(env, array);   // a native's String[]
// A failed conversion gives an empty text (an empty Java string, never null) and *ok = false.
#ifndef VANTRI_SCRIPTING_JNI_JNI_STRING_H
#define VANTRI_SCRIPTING_JNI_JNI_STRING_H

#include <jni.h>

#include <string>
#include <vector>

// A null Java string gives "" and leaves *ok untouched.
std::string jstring_to_std_string(JNIEnv* env, jstring jstr, bool* ok = nullptr);
jstring std_string_to_jstring(JNIEnv* env, const std::string& utf8, bool* ok = nullptr);
// The texts of a String[] in order (a null element gives ""); a null array gives none. Every
// element's local reference is deleted as soon as it has been read.
std::vector<std::string> jstring_array_to_std_vector(JNIEnv* env, jobjectArray array);

#endif  // VANTRI_SCRIPTING_JNI_JNI_STRING_H
