// The device's insides shared by the stream stand-in (oboe_stream.cpp), the device hooks
// (audio_device.cpp) and the WAV sink (wav_sink.cpp).
//   DeviceState& d = deviceState();     // one per process, never destroyed
//   d.consumeOpenFailure(&r);           // an injected failure, or false
//   wavSink().write(id, data, frames);  // a stream's PCM into the --audio-out file
// Lock order: the device's mutex before a stream's; the sink's mutex is never held with either.
#ifndef VANTRI_PLATFORM_OBOE_AUDIO_DEVICE_INTERNAL_H
#define VANTRI_PLATFORM_OBOE_AUDIO_DEVICE_INTERNAL_H

#include <oboe/Oboe.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "vantri/platform/audio_device.h"

namespace vantri {
namespace platform {

struct DeviceState {
  std::mutex mutex;
  int32_t nextId = 1;
  std::atomic<bool> capture{false};
  std::atomic<bool> fastPull{false};
  std::atomic<bool> timing{false};
  oboe::Result openFailure = oboe::Result::OK;
  int openFailures = 0;
  oboe::Result startFailure = oboe::Result::OK;
  int startFailures = 0;
  std::map<int32_t, StreamRecord> records;           // since the last reset
  std::map<int32_t, oboe::AudioStream::Impl*> open;  // streams open now, not owned

  bool consumeOpenFailure(oboe::Result* result);
  bool consumeStartFailure(oboe::Result* result);
};

DeviceState& deviceState();

// The --audio-out file: every stream attached while it is open is mixed into it.
class WavSink {
 public:
  bool open(const std::string& path, std::string* why);
  void close();
  // A stream opened: the first one fixes the file's rate, channels and sample format.
  void attach(int32_t id, oboe::AudioFormat format, int32_t channels, int32_t rate);
  void detach(int32_t id);
  // The stream (re)starts or stops pulling: a restarted stream's next PCM lands at the time it
  // arrives; a stopped one no longer holds the others' PCM back.
  void setRunning(int32_t id, bool running);
  void write(int32_t id, const void* data, int32_t frames);

  struct Impl;

 private:
  std::mutex _mutex;
  Impl* _impl = nullptr;  // owned; null while no file is open
};

WavSink& wavSink();

}  // namespace platform
}  // namespace vantri

#endif  // VANTRI_PLATFORM_OBOE_AUDIO_DEVICE_INTERNAL_H
