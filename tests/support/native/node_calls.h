// What a pipeline node's completion callback reported, for the audio node tests.
//   NodeCalls seen;
//   node.setBytesCallback(recordNodeCall, &seen);
//   node.processBytes(4096);   // seen.list, seen.status, seen.calls
#ifndef VANTRI_TESTS_SUPPORT_NATIVE_NODE_CALLS_H
#define VANTRI_TESTS_SUPPORT_NATIVE_NODE_CALLS_H

#include <cstdint>

#include "audio/AudioNode.h"

struct NodeCalls {
  vantri::audio::AudioPacketList* list = nullptr;
  uint32_t status = 99;
  int calls = 0;
};

// An AudioNodeCallback whose user pointer is a NodeCalls.
inline void recordNodeCall(void* user, vantri::audio::AudioPacketList* list, uint32_t status) {
  auto* s = static_cast<NodeCalls*>(user);
  s->list = list;
  s->status = status;
  s->calls++;
}

#endif  // VANTRI_TESTS_SUPPORT_NATIVE_NODE_CALLS_H
