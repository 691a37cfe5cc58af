// The audio device's records and test hooks.
#include "vantri/platform/audio_device.h"

#include "audio_device_internal.h"
#include "oboe_stream_impl.h"

namespace vantri {
namespace platform {

// Puts the device's shared state in one DeviceState, which the builder and the streams read and
// fill while the hooks here steer it. The failure counts, records and open streams are guarded by
// its mutex; the capture, fast-pull and timing flags are atomics, so their setters take no lock. A
// stream keeps its record after it closes, whereas its entry in the open map goes.
DeviceState& deviceState() {
  static auto* d = new DeviceState();  // never destroyed: streams may outlive static destruction
  return *d;
}

// Uses up one injected failure per call: after failOpens(r, 2) two calls return true and the third
// returns false, leaving *result untouched.
bool DeviceState::consumeOpenFailure(oboe::Result* result) {
  std::lock_guard<std::mutex> lock(mutex);
  if (openFailures <= 0) return false;
  --openFailures;
  *result = openFailure;
  return true;
}

bool DeviceState::consumeStartFailure(oboe::Result* result) {
  std::lock_guard<std::mutex> lock(mutex);
  if (startFailures <= 0) return false;
  --startFailures;
  *result = startFailure;
  return true;
}

// Leaves nextId alone, so a stream still running never shares its id with a later one, and leaves
// the open map alone, so such a stream still counts as open and can still be disconnected.
void AudioDevice::reset() {
  DeviceState& d = deviceState();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.records.clear();
  d.capture = false;
  d.fastPull = false;
  d.timing = false;
  d.openFailures = 0;
  d.startFailures = 0;
}

void AudioDevice::setCapture(bool on) {
  deviceState().capture = on;
}

void AudioDevice::setFastPull(bool on) {
  deviceState().fastPull = on;
}

void AudioDevice::setTiming(bool on) {
  deviceState().timing = on;
}

void AudioDevice::failOpens(oboe::Result result, int count) {
  DeviceState& d = deviceState();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.openFailure = result;
  d.openFailures = count;
}

void AudioDevice::failStarts(oboe::Result result, int count) {
  DeviceState& d = deviceState();
  std::lock_guard<std::mutex> lock(d.mutex);
  d.startFailure = result;
  d.startFailures = count;
}

bool AudioDevice::disconnect(int32_t id) {
  DeviceState& d = deviceState();
  std::lock_guard<std::mutex> lock(d.mutex);  // keeps the stream open while it is asked
  auto it = d.open.find(id);
  return it != d.open.end() && it->second->disconnect();
}

std::vector<StreamRecord> AudioDevice::streams() {
  DeviceState& d = deviceState();
  std::lock_guard<std::mutex> lock(d.mutex);
  std::vector<StreamRecord> out;
  for (auto& entry : d.records) {
    out.push_back(entry.second);
    auto open = d.open.find(entry.first);
    // A record's own state is written at opening and at detaching, so for an open stream the live
    // state replaces it in the copy.
    if (open != d.open.end()) out.back().state = open->second->state();
  }
  return out;
}

StreamRecord AudioDevice::stream(int32_t id) {
  for (StreamRecord& r : streams())
    if (r.id == id) return r;
  return StreamRecord();
}

int AudioDevice::openCount() {
  DeviceState& d = deviceState();
  std::lock_guard<std::mutex> lock(d.mutex);
  return static_cast<int>(d.open.size());
}

bool AudioDevice::openSink(const std::string& path, std::string* why) {
  return wavSink().open(path, why);
}

void AudioDevice::closeSink() {
  wavSink().close();
}

}  // namespace platform
}  // namespace vantri
