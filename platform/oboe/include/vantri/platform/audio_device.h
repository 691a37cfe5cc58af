// The desktop's audio device behind the output-stream stand-in (oboe/Oboe.h): what the streams
// do with the PCM they pull, and the hooks tests and the run command use.
//   AudioDevice::openSink("out.wav", &why);   // the run's --audio-out: every open stream mixed in
//   AudioDevice::closeSink();                  // final flush (the header is complete throughout)
//   AudioDevice::reset();                      // tests: forget the streams, hooks off
//   AudioDevice::setCapture(true);             // each stream keeps the bytes it pulled
//   AudioDevice::setFastPull(true);            // callbacks back to back instead of real-time
//   AudioDevice::failOpens(oboe::Result::ErrorInternal, 1);   // the next open fails
//   AudioDevice::disconnect(id);               // the stream is lost: onErrorAfterClose
//   for (const StreamRecord& s : AudioDevice::streams()) ... s.requested.sampleRate, s.captured ...
// Without a sink and without capture the PCM is discarded at real-time pace. Thread-safe; the
// records are snapshots.
#ifndef VANTRI_PLATFORM_AUDIO_DEVICE_H
#define VANTRI_PLATFORM_AUDIO_DEVICE_H

#include <oboe/Oboe.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vantri {
namespace platform {

// One stream opened since the last reset, as the device saw it.
struct StreamRecord {
  int32_t id = 0;                                             // 1, 2, ... in the order of opening
  oboe::StreamParameters requested;                           // what the builder asked for (callback pointers included)
  oboe::AudioFormat format = oboe::AudioFormat::Unspecified;  // what the stream has
  int32_t channelCount = 0;
  int32_t sampleRate = 0;
  int32_t framesPerBurst = 0;
  int32_t framesPerCallback = 0;
  int32_t bufferCapacityInFrames = 0;
  int32_t bufferSizeInFrames = 0;
  oboe::StreamState state = oboe::StreamState::Uninitialized;
  int64_t callbacks = 0;  // data callbacks made
  int64_t framesPulled = 0;
  int32_t starts = 0;  // successful requestStart calls
  int32_t pauses = 0;
  std::vector<uint8_t> captured;       // what the callbacks wrote, while capture was on
  std::vector<int64_t> callbackTimes;  // monotonic ns at each callback's start, while timing was on
};

class AudioDevice {
 public:
  // Forgets every stream record (open streams keep running but are no longer listed), turns
  // capture and fast pull off and clears the injected failures. The sink stays.
  static void reset();
  static void setCapture(bool on);
  static void setFastPull(bool on);
  // Records when each callback starts (benchmarks of the callback pace).
  static void setTiming(bool on);
  // The next `count` opens (or starts) fail with `result` (count 0: none).
  static void failOpens(oboe::Result result, int count);
  static void failStarts(oboe::Result result, int count);
  // The stream is lost as a device that goes away: its callbacks stop, it closes, and its error
  // callback's onErrorBeforeClose and onErrorAfterClose run with ErrorDisconnected on its
  // callback thread. False when no open stream has the id.
  static bool disconnect(int32_t id);

  static std::vector<StreamRecord> streams();
  // The record of one stream (an empty record, id 0, when unknown).
  static StreamRecord stream(int32_t id);
  // Streams open now.
  static int openCount();

  // Mixes every stream open from now on into one WAV file at `path` (of the first such stream's
  // rate and channels, 16-bit for I16 streams, 32-bit float for Float ones, saturating); false
  // with the reason when the file cannot be made. A sink already open is closed first.
  static bool openSink(const std::string& path, std::string* why);
  // Writes what is left and closes the file. Safe when none is open.
  static void closeSink();
};

}  // namespace platform
}  // namespace vantri

#endif  // VANTRI_PLATFORM_AUDIO_DEVICE_H
