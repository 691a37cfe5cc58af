// Probe natives of com.vantri.game.testing.GameDriver: the game-thread probe, the clock seam and
// its reading, the runtime's exit query and bare posts to the game thread.
#include <jni.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "../../../canvas/context2d_probe.h"
#include "../../../graphics/draw_probe.h"
#include "../../../runtime/game_probe.h"
#include "android/GameSystemAndroidImpl.h"
#include "runtime/clock/rt_clock.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/jni_string.h"

// Declared here so that destructWhileHolding enters the runtime through the same native that Java
// calls.
extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_GameSystemJNI_nativeDestruct(JNIEnv* env, jobject, jlong handle);

extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_testing_GameDriver_installProbe(JNIEnv*, jclass) {
  vantri::game_probe::install();
}

extern "C" JNIEXPORT jstring JNICALL Java_com_vantri_game_testing_GameDriver_ask(JNIEnv* env, jclass, jlong handle,
                                                                                 jint what, jstring text,
                                                                                 jint timeoutMs) {
  // The temporary from fromHandle lives to the end of the whole expression, so the game system
  // stays held until the answer is in. what and timeoutMs are narrowed to 16 bits and must lie in
  // 0 to 65535; a timeout of 5000 passes unchanged.
  std::string answer =
      vantri::game_probe::ask(GameSystemAndroidImpl::fromHandle(handle).get(), static_cast<uint16_t>(what),
                              jstring_to_std_string(env, text), static_cast<uint16_t>(timeoutMs));
  return std_string_to_jstring(env, answer);
}

extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_testing_GameDriver_advanceClock(JNIEnv*, jclass, jlong ns) {
  rt_clock_advance_for_testing(static_cast<uint64_t>(ns));
}

extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_testing_GameDriver_queryExit(JNIEnv* env, jclass, jlong handle,
                                                                                    jstring text) {
  // A handle that no longer resolves makes this a no-op.
  if (auto gs = GameSystemAndroidImpl::fromHandle(handle)) {
    gs->queryExit(jstring_to_std_string(env, text));
  }
}

extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_testing_GameDriver_installDrawProbe(JNIEnv*, jclass) {
  vantri::draw_probe::install();
  vantri::context2d_probe::install();
}

extern "C" JNIEXPORT jlong JNICALL Java_com_vantri_game_testing_GameDriver_monotonicNs(JNIEnv*, jclass) {
  return static_cast<jlong>(rt_clock_monotonic_ns());
}

// `count` messages that the game thread's probe takes and drops, posted from this thread as the
// device modules' natives post theirs.
extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_testing_GameDriver_postDropped(JNIEnv*, jclass, jlong handle,
                                                                                      jint count) {
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  if (gs == nullptr) return;
  for (jint i = 0; i < count; ++i) gs->postMessage(1, Message(vantri::game_probe::kDropped));
}

namespace {
// One hold at a time: assigning to a std::thread that is still joinable ends the process, so
// heldUseEnded() must join it before holdOnThread() is called again.
std::thread g_holder;
std::atomic<bool> g_useEnded{false};
}  // namespace

extern "C" JNIEXPORT jboolean JNICALL Java_com_vantri_game_testing_GameDriver_holdOnThread(JNIEnv*, jclass,
                                                                                           jlong handle, jint ms) {
  std::mutex m;
  std::condition_variable cv;
  int held = 0;  // 1 held, -1 none found
  g_useEnded = false;
  // handle and ms are copied because the thread uses them after this function has returned. m, cv
  // and held are references to its locals and may be touched only in the locked block.
  g_holder = std::thread([&, handle, ms] {
    auto gs = GameSystemAndroidImpl::fromHandle(handle);
    {
      std::lock_guard<std::mutex> lock(m);
      held = gs ? 1 : -1;
      // Notified under the lock, so the waiter cannot wake, return and destroy cv while the call
      // is still in progress.
      cv.notify_all();
    }
    // Sleeps without the lock, so the caller gets its result at once while gs stays held for ms
    // more.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    if (gs && gs->handle() == handle) g_useEnded = true;  // still whole while held
  });
  std::unique_lock<std::mutex> lock(m);
  // The predicate covers a thread that finished its lookup before the wait began, when the
  // notification would otherwise be missed.
  cv.wait(lock, [&] { return held != 0; });
  return held > 0 ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL Java_com_vantri_game_testing_GameDriver_heldUseEnded(JNIEnv*, jclass) {
  // Read before the join, so true means the hold had already ended when asked. For a hold of 200
  // ms, asking after 50 ms waits out the rest and still returns false.
  const bool ended = g_useEnded;
  if (g_holder.joinable()) g_holder.join();
  return ended ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL Java_com_vantri_game_testing_GameDriver_live(JNIEnv*, jclass, jlong handle) {
  return GameSystemAndroidImpl::fromHandle(handle) ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_testing_GameDriver_destructWhileHolding(JNIEnv* env, jclass,
                                                                                               jlong handle) {
  // Taken before the destruct, so that this reference is released after it, when the function
  // returns.
  auto gs = GameSystemAndroidImpl::fromHandle(handle);
  Java_com_vantri_game_GameSystemJNI_nativeDestruct(env, nullptr, handle);
  // gs ends here touching nothing of the deleted game system (the sanitized runs check).
}
