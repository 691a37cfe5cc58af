// The work record of a RuntimePlayer: the one node step at a time that runs on the work pool.
//   node->setBytesCallback(&WorkRecord::onNodeDone, work);   // the node reports into the record
//   work->queue(loop);                                       // processBytes/processPackets on the pool
//   work->orphan(std::move(nodes));   // the player goes while the step runs: freed after it
// Filled and read on the audio thread; the job runs on a pool thread while the player waits for
// its end. The player owns the record, until orphan hands it (and the nodes) to the step.
#ifndef VANTRI_AUDIO_RUNTIME_PLAYER_WORK_H
#define VANTRI_AUDIO_RUNTIME_PLAYER_WORK_H

#include <uv.h>

#include <cstdint>
#include <vector>

#include "audio/AudioNode.h"
#include "audio/RuntimePlayer.h"

namespace vantri {
namespace audio {

struct RuntimePlayer::WorkRecord {
  explicit WorkRecord(RuntimePlayer* p) : player(p) { request.data = this; }
  WorkRecord(const WorkRecord&) = delete;
  WorkRecord& operator=(const WorkRecord&) = delete;

  // A node's completion callback (user: the record), on the pool thread inside the step.
  static void onNodeDone(void* user, AudioPacketList* list, uint32_t status);
  // uv_queue_work's result.
  int queue(uv_loop_t* loop);
  void orphan(std::vector<AudioNode*>&& nodes);

  AudioNode* node = nullptr;
  uint32_t status = 0;
  AudioPacketList* list = nullptr;  // what the node reported
  bool reported = false;            // the node called its callback
  bool bytes = false;               // processBytes (size) rather than processPackets (input)
  uint32_t size = 0;
  AudioPacketList* input = nullptr;
  std::vector<AudioNode*> toDelete;  // an orphaned step's nodes
  RuntimePlayer* player;             // null once the player has let go
  uv_work_t request;

 private:
  static void _work(uv_work_t* request);
  static void _after(uv_work_t* request, int status);
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_RUNTIME_PLAYER_WORK_H
