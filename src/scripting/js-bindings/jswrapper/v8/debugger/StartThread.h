// The debugger's start thread: one detached thread per process, with every signal blocked,
// woken through a semaphore that the SIGUSR1 handler posts. Each wake-up asks every attached
// agent to start its IO side on its script thread.
//   AttachStartThread(agent, isolate);     // script thread, at the agent's start; the first
//                                          // call of the process sets the thread and handler up
//   DetachStartThread(agent);              // script thread, at the agent's stop: a later
//                                          // SIGUSR1 no longer reaches it
//   Agent* a = StartAgentForIsolate(isolate);   // the start task and interrupt find their agent
// The thread, the semaphore and the handler live for the rest of the process; agents are not
// owned.
#ifndef VANTRI_DEBUGGER_START_THREAD_H
#define VANTRI_DEBUGGER_START_THREAD_H

namespace v8 {
class Isolate;
}

namespace vantri {
namespace debugger {
namespace inspector {

class Agent;

void AttachStartThread(Agent* agent, v8::Isolate* isolate);
void DetachStartThread(Agent* agent);
// The agent attached for the isolate, or null. On the isolate's script thread, whose agent
// cannot go away meanwhile.
Agent* StartAgentForIsolate(v8::Isolate* isolate);
// How many start threads this process has made (one once the first agent started).
int StartThreadCount();

}  // namespace inspector
}  // namespace debugger
}  // namespace vantri

#endif  // VANTRI_DEBUGGER_START_THREAD_H
