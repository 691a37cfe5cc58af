#include "scripting/js-bindings/jswrapper/v8/debugger/StartThread.h"

#include <pthread.h>
#include <signal.h>
#include <uv.h>

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "scripting/js-bindings/jswrapper/v8/SeLog.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/Agent.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/SignalHandler.h"

namespace vantri {
namespace debugger {
namespace inspector {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t kStackSize = 16 * 4096;  // instrumented frames are larger
#else
constexpr size_t kStackSize = 4 * 4096;
#endif

// Process-wide and never destroyed: the start thread reads it for the rest of the process.
struct StartState {
  std::mutex mutex;  // guards agents and threads
  std::unordered_map<v8::Isolate*, Agent*> agents;
  int threads = 0;
  uv_sem_t semaphore;
};

StartState* g_state = nullptr;
std::once_flag g_state_once;

StartState& State() {
  std::call_once(g_state_once, [] {
    g_state = new StartState();
    DBG_CHECK_EQ(0, uv_sem_init(&g_state->semaphore, 0));
  });
  return *g_state;
}

// Async-signal-safe: a semaphore post (g_state is set before the handler is installed).
void OnWakeSignal(int) { uv_sem_post(&g_state->semaphore); }

void* StartThreadMain(void*) {
  StartState& state = *g_state;
  for (;;) {
    uv_sem_wait(&state.semaphore);
    std::lock_guard<std::mutex> lock(state.mutex);
    for (auto& entry : state.agents) entry.second->RequestIoThreadStart();
  }
  return nullptr;
}

// Under the state's lock. False when the thread could not be made (SIGUSR1 stays as it was).
bool StartThreadOnce(StartState& state) {
  if (state.threads > 0) return true;
  pthread_attr_t attr;
  DBG_CHECK_EQ(0, pthread_attr_init(&attr));
  DBG_CHECK_EQ(0, pthread_attr_setstacksize(&attr, kStackSize));
  DBG_CHECK_EQ(0, pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED));
  sigset_t all, saved;
  sigfillset(&all);
  // The thread inherits the mask: it never takes a signal.
  DBG_CHECK_EQ(0, pthread_sigmask(SIG_SETMASK, &all, &saved));
  pthread_t thread;
  int err = pthread_create(&thread, &attr, StartThreadMain, nullptr);
  DBG_CHECK_EQ(0, pthread_sigmask(SIG_SETMASK, &saved, nullptr));
  DBG_CHECK_EQ(0, pthread_attr_destroy(&attr));
  if (err != 0) {
    SE_LOGE("node[%d]: pthread_create: %s\n", static_cast<int>(uv_os_getpid()), strerror(err));
    return false;
  }
  ++state.threads;
  RegisterSignalHandler(SIGUSR1, OnWakeSignal, false);
  return true;
}

}  // namespace

void AttachStartThread(Agent* agent, v8::Isolate* isolate) {
  StartState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.agents[isolate] = agent;
  if (!StartThreadOnce(state)) return;
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  DBG_CHECK_EQ(0, pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr));
}

void DetachStartThread(Agent* agent) {
  StartState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  for (auto it = state.agents.begin(); it != state.agents.end(); ++it) {
    if (it->second == agent) {
      state.agents.erase(it);
      return;
    }
  }
}

Agent* StartAgentForIsolate(v8::Isolate* isolate) {
  StartState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.agents.find(isolate);
  return it != state.agents.end() ? it->second : nullptr;
}

int StartThreadCount() {
  StartState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.threads;
}

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri
