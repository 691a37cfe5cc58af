// The desktop run command's closing line (host/src/com/vantri/game/desktop/RunEnd.java): the
// time from the game's end to the process's end, written by the process's last act. exit()'s
// handlers run after the JVM has stopped its threads (the JVM waits there for threads that are
// inside native code), so the line counts all of that, which no Java code can see.
#include <jni.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace {

std::atomic<int64_t> g_gameEndNs{-1};
std::atomic<bool> g_registered{false};

int64_t monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);  // the clock of Java's System.nanoTime
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void writeLine() {
  int64_t end = g_gameEndNs.load();
  if (end < 0) return;
  char line[128];
  int n = snprintf(line, sizeof line, "[vantri run] the process ends %.1f ms after the game's end\n",
                   static_cast<double>(monotonicNs() - end) / 1e6);
  if (n > 0) {
    ssize_t ignored = write(STDERR_FILENO, line, static_cast<size_t>(n) < sizeof line ? n : sizeof line - 1);
    (void)ignored;
  }
}

}  // namespace

// gameEndNanos: System.nanoTime() when the game ended; the line is written at exit.
extern "C" JNIEXPORT void JNICALL Java_com_vantri_game_desktop_RunEnd_nativeReportAtExit(JNIEnv*, jclass,
                                                                                        jlong gameEndNanos) {
  g_gameEndNs.store(gameEndNanos);
  if (!g_registered.exchange(true)) atexit(writeLine);
}
