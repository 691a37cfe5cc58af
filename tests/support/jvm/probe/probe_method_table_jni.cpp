// Probe natives over JniMethodTable, with com.vantri.game.testing.MethodTableTarget as the host class.
#include <jni.h>

#include <string>
#include <vector>

#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"
#include "scripting/jni/jni_string.h"

namespace {

constexpr const char* kClass = "com/vantri/game/testing/MethodTableTarget";

// The enumerators double as indices into kRows and into the table built from it, so a new row
// needs its enumerator at the same position, before kMethodCount, which is the row count.
enum Method { kAdd, kTotal, kName, kAbsent, kMaybe, kRefuse, kMethodCount };
constexpr JniMethodRow kRows[] = {
    {"_add", "(I)V"},
    {"_total", "()I"},
    {"_name", "()Ljava/lang/String;", JniMethodRow::kStatic},
    {"_absent", "()V"},
    {"_maybe", "()V", JniMethodRow::kInstance, nullptr, JniMethodRow::kOptional},
    {"_refuse", "()V"},
};

// Gives null when the array cannot be allocated, with the JVM's exception left pending for the
// Java caller.
jintArray intArray(JNIEnv* env, const std::vector<jint>& values) {
  jintArray out = env->NewIntArray(static_cast<jsize>(values.size()));
  if (out != nullptr) env->SetIntArrayRegion(out, 0, static_cast<jsize>(values.size()), values.data());
  return out;
}

}  // namespace

extern "C" JNIEXPORT jintArray JNICALL Java_com_vantri_game_testing_Probe_methodTableLookUp(JNIEnv* env, jclass,
                                                                                            jboolean allOrNone) {
  // A table of this call's own, so that every case looks up afresh; like every table, it lives
  // to the process's exit.
  auto& table = *new JniMethodTable<kMethodCount>(kClass, "MethodTableTarget", kRows);
  jclass cls = JniHelper::findClass(env, kClass);
  if (allOrNone) {
    table.lookUpAll(env, cls);
  } else {
    table.lookUp(env, cls);
  }
  if (cls != nullptr) env->DeleteLocalRef(cls);
  // Slot 0 is the table's own ready state and slot 1 + m belongs to row m, so the Java side gets
  // seven ints in the order of Method.
  std::vector<jint> out = {table.ready() ? 1 : 0};
  for (int m = 0; m < kMethodCount; ++m) out.push_back(table[m] ? 1 : 0);
  return intArray(env, out);
}

extern "C" JNIEXPORT jintArray JNICALL Java_com_vantri_game_testing_Probe_methodTableCalls(JNIEnv* env, jclass,
                                                                                           jobject target) {
  auto& table = *new JniMethodTable<kMethodCount>(kClass, "MethodTableTarget", kRows);
  jclass cls = JniHelper::findClass(env, kClass);
  table.lookUp(env, cls);
  // The second call runs only if the first reported success, so added means both went through.
  bool added = table[kAdd].callVoid(env, target, jint{5}) && table[kAdd].callVoid(env, target, jint{5});
  // Stays -1 if the call below stores nothing, which keeps a failed call apart from a total of 0.
  jint total = -1;
  table[kTotal].call(env, target, &total);
  jobject name = nullptr;
  // The null check has to precede the conversion and the cast; && stops there when no string came
  // back.
  bool named = table[kName].callStatic(env, cls, &name) && name != nullptr &&
               jstring_to_std_string(env, static_cast<jstring>(name)) == "target";
  if (name != nullptr) env->DeleteLocalRef(name);
  // The last slot of the answer is the call's own result: 0 when callVoid reported failure, 1 when
  // it reported success.
  bool refused = !table[kRefuse].callVoid(env, target);
  if (cls != nullptr) env->DeleteLocalRef(cls);
  return intArray(env, {added ? 1 : 0, total, named ? 1 : 0, refused ? 0 : 1});
}
