/*
 * Turns method rows into JNI method identifiers and builds the names their failures are logged
 * under. findMethod and findMethods both go through findMethodID, which does one lookup and then
 * settles the pending exception as the row's `missing` asks, so the next lookup does not start
 * with it pending. findMethods takes its report names ready-made in `whats`, while findMethod
 * picks one on the spot without allocating.
 */
#include "scripting/jni/JniMethodTable.h"

#include <cstring>
#include <string>

namespace vantri {
namespace jni {

// Only the joined name is allocated; the other two results are the row's own pointers, so a caller
// must not free what it gets.
const char* reportNameOf(const char* reportName, const JniMethodRow& row) {
  if (row.what != nullptr) return row.what;
  if (reportName == nullptr) return row.name;
  std::string text = std::string(reportName) + "." + row.name;
  char* made = new char[text.size() + 1];  // lives to exit with the table
  std::memcpy(made, text.c_str(), text.size() + 1);
  return made;
}

namespace {

jmethodID findMethodID(JNIEnv* env, jclass cls, const char* className, const JniMethodRow& row, const char* what) {
  jmethodID id = nullptr;
  if (env != nullptr && cls != nullptr) {
    id = row.kind == JniMethodRow::kStatic ? env->GetStaticMethodID(cls, row.name, row.signature)
                                           : env->GetMethodID(cls, row.name, row.signature);
  }
  switch (row.missing) {
    case JniMethodRow::kReported:
      // The exception check stands first because a null id would otherwise short-circuit it and
      // leave NoSuchMethodError pending.
      if (JniHelper::checkException(env, row.name) || id == nullptr) {
        JniHelper::reportMethodNotFound(className, row.name, row.signature);
        return nullptr;
      }
      return id;
    case JniMethodRow::kExceptionOnly:
      return JniHelper::checkException(env, what) ? nullptr : id;
    case JniMethodRow::kOptional:
      if (env != nullptr && env->ExceptionCheck()) {
        env->ExceptionClear();  // NoSuchMethodError: the host has none
        return nullptr;
      }
      return id;
  }
  return nullptr;
}

}  // namespace

JniMethod findMethod(JNIEnv* env, jclass cls, const char* className, const JniMethodRow& row) {
  const char* what = row.what != nullptr ? row.what : row.name;
  return JniMethod(findMethodID(env, cls, className, row, what), what);
}

bool findMethods(JNIEnv* env, jclass cls, const char* className, const JniMethodRow* rows, const char* const* whats,
                 size_t count, jmethodID* ids) {
  bool all = true;
  for (size_t i = 0; i < count; ++i) {
    ids[i] = findMethodID(env, cls, className, rows[i], whats[i]);
    // A miss does not end the loop: later rows are still looked up and reported, and `ids` stays
    // usable row by row.
    if (ids[i] == nullptr && rows[i].missing != JniMethodRow::kOptional) all = false;
  }
  return all;
}

}  // namespace jni
}  // namespace vantri
