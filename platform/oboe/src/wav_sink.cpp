// The --audio-out WAV file: every attached stream's PCM is converted to the file's format (the
// first stream's rate and channels; 16-bit or 32-bit float samples) and added into a mix
// timeline at the stream's own cursor. A stream's cursor starts, and starts again after each
// pause or stop, at the wall-clock time since the file's first PCM, so the streams keep their
// relative timing; the file is written up to the earliest cursor of the streams still running,
// and the header's sizes are brought up to date after every write, so the file is a complete
// WAV whenever the run ends.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "audio_device_internal.h"

namespace vantri {
namespace platform {

namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;  // what the 32-bit RIFF sizes can say

int64_t nowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void putLe(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

bool writeAll(int fd, const uint8_t* p, size_t n, off_t at) {
  while (n > 0) {
    ssize_t w = pwrite(fd, p, n, at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
    at += w;
  }
  return true;
}

}  // namespace

struct WavSink::Impl {
  struct Input {
    oboe::AudioFormat format;
    int32_t channels;
    int32_t rate;
    bool running = false;
    bool placed = false;       // the cursor follows on from the last write
    uint64_t cursor = 0;       // file frame of the next frame
    double phase = 1.0;        // resampling: the next output's place, in source frames after `last`
    std::vector<double> last;  // the previous source frame, in the file's channels and units
  };

  int fd = -1;
  bool fixed = false;  // the format comes from the first attached stream
  bool isFloat = false;
  int32_t rate = 48000;
  int32_t channels = 2;
  uint64_t dataBytes = 0;
  bool full = false;
  int64_t startNs = 0;     // the wall-clock time of file frame 0, set by the first PCM
  uint64_t written = 0;    // frames in the file
  std::deque<double> mix;  // samples of the frames from `written` on
  std::map<int32_t, Input> inputs;
  std::vector<double> frame;  // scratch: one converted source frame
  std::vector<uint8_t> out;   // scratch: bytes to write

  int bytesPerSample() const { return isFloat ? 4 : 2; }

  void writeHeader() {
    uint8_t h[kHeaderBytes];
    uint32_t bps = uint32_t(bytesPerSample());
    std::memcpy(h, "RIFF", 4);
    putLe(h + 4, uint32_t(36 + dataBytes), 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    putLe(h + 16, 16, 4);
    putLe(h + 20, isFloat ? 3 : 1, 2);
    putLe(h + 22, uint32_t(channels), 2);
    putLe(h + 24, uint32_t(rate), 4);
    putLe(h + 28, uint32_t(rate) * uint32_t(channels) * bps, 4);
    putLe(h + 32, uint32_t(channels) * bps, 2);
    putLe(h + 34, bps * 8, 2);
    std::memcpy(h + 36, "data", 4);
    putLe(h + 40, uint32_t(dataBytes), 4);
    writeAll(fd, h, sizeof h, 0);
  }

  // One source frame in the file's channels and units (16-bit steps, or full scale 1.0).
  void convertFrame(const Input& in, const uint8_t* src, double* dst) {
    auto sample = [&](int c) -> double {
      if (in.format == oboe::AudioFormat::Float) {
        float f;
        std::memcpy(&f, src + size_t(c) * 4, 4);
        return isFloat ? double(f) : double(f) * 32768.0;
      }
      int16_t s;
      std::memcpy(&s, src + size_t(c) * 2, 2);
      return isFloat ? double(s) / 32768.0 : double(s);
    };
    if (in.channels == channels) {
      for (int c = 0; c < channels; ++c) dst[c] = sample(c);
    } else if (channels == 1) {
      double sum = 0;
      for (int c = 0; c < in.channels; ++c) sum += sample(c);
      dst[0] = sum / in.channels;
    } else {
      for (int c = 0; c < channels; ++c) dst[c] = sample(c % in.channels);
    }
  }

  void addAt(uint64_t fileFrame, const double* v) {
    size_t at = size_t(fileFrame - written) * size_t(channels);
    if (mix.size() < at + size_t(channels)) mix.resize(at + size_t(channels), 0.0);
    for (int c = 0; c < channels; ++c) mix[at + size_t(c)] += v[c];
  }

  void write(Input& in, const uint8_t* data, int32_t frames) {
    if (startNs == 0) startNs = nowNs();
    if (!in.placed) {
      uint64_t now = uint64_t(double(nowNs() - startNs) * rate / 1e9);
      in.cursor = std::max({now, written, in.cursor});  // never over its own earlier PCM
      in.placed = true;
      in.phase = 1.0;
      in.last.assign(size_t(channels), 0.0);
    }
    if (in.cursor < written) in.cursor = written;
    const size_t srcFrameBytes = size_t(in.channels) * (in.format == oboe::AudioFormat::Float ? 4 : 2);
    frame.resize(size_t(channels));
    if (in.rate == rate) {
      for (int32_t i = 0; i < frames; ++i) {
        convertFrame(in, data + size_t(i) * srcFrameBytes, frame.data());
        addAt(in.cursor++, frame.data());
      }
    } else {
      // Linear interpolation between the previous source frame and the next.
      const double step = double(in.rate) / double(rate);
      std::vector<double> prev = in.last;
      std::vector<double> value(static_cast<size_t>(channels));
      for (int32_t i = 0; i < frames; ++i) {
        convertFrame(in, data + size_t(i) * srcFrameBytes, frame.data());
        while (in.phase <= 1.0) {
          for (int c = 0; c < channels; ++c) value[c] = prev[c] + (frame[c] - prev[c]) * in.phase;
          addAt(in.cursor++, value.data());
          in.phase += step;
        }
        in.phase -= 1.0;
        prev = frame;
      }
      in.last = prev;
    }
    flush(false);
  }

  // Writes the frames no running stream can still add to (all of them when `all`).
  void flush(bool all) {
    uint64_t limit = written + mix.size() / size_t(channels);
    if (!all) {
      bool anyRunning = false;
      uint64_t earliest = limit;
      for (auto& e : inputs) {
        if (!e.second.running || !e.second.placed) continue;
        anyRunning = true;
        earliest = std::min(earliest, e.second.cursor);
      }
      if (anyRunning) limit = std::min(limit, earliest);
    }
    if (limit <= written) return;
    size_t samples = size_t(limit - written) * size_t(channels);
    out.resize(samples * size_t(bytesPerSample()));
    for (size_t i = 0; i < samples; ++i) {
      double v = mix[i];
      if (isFloat) {
        float f = float(std::max(-1.0, std::min(1.0, v)));
        std::memcpy(out.data() + i * 4, &f, 4);
      } else {
        double r = std::max(-32768.0, std::min(32767.0, std::nearbyint(v)));
        int16_t s = int16_t(r);
        std::memcpy(out.data() + i * 2, &s, 2);
      }
    }
    mix.erase(mix.begin(), mix.begin() + std::ptrdiff_t(samples));
    written = limit;
    if (full || dataBytes + out.size() > kMaxDataBytes) {
      full = true;  // the file says as much as its header can
      return;
    }
    if (writeAll(fd, out.data(), out.size(), off_t(kHeaderBytes + dataBytes))) dataBytes += out.size();
    writeHeader();
  }
};

WavSink& wavSink() {
  static auto* s = new WavSink();  // never destroyed: callback threads may write at exit
  return *s;
}

bool WavSink::open(const std::string& path, std::string* why) {
  close();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (why != nullptr) *why = std::strerror(errno);
    return false;
  }
  auto* impl = new Impl();
  impl->fd = fd;
  impl->rate = oboe::DefaultStreamValues::SampleRate > 0 ? oboe::DefaultStreamValues::SampleRate : 48000;
  impl->writeHeader();  // an empty file until the first stream says what it holds
  std::lock_guard<std::mutex> lock(_mutex);
  _impl = impl;
  return true;
}

void WavSink::close() {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_impl == nullptr) return;
  _impl->flush(true);
  _impl->writeHeader();
  ::close(_impl->fd);
  delete _impl;
  _impl = nullptr;
}

void WavSink::attach(int32_t id, oboe::AudioFormat format, int32_t channels, int32_t rate) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_impl == nullptr) return;
  if (!_impl->fixed) {
    _impl->fixed = true;
    _impl->isFloat = format == oboe::AudioFormat::Float;
    _impl->rate = rate;
    _impl->channels = channels;
    _impl->writeHeader();
  }
  Impl::Input in;
  in.format = format;
  in.channels = channels;
  in.rate = rate;
  _impl->inputs[id] = in;
}

void WavSink::detach(int32_t id) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_impl == nullptr) return;
  _impl->inputs.erase(id);
  _impl->flush(false);
}

void WavSink::setRunning(int32_t id, bool running) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_impl == nullptr) return;
  auto it = _impl->inputs.find(id);
  if (it == _impl->inputs.end()) return;
  if (it->second.running == running) return;
  it->second.running = running;
  // A start places the next PCM at the time it comes; a buffer that the callback pulled before
  // a stop or pause, and writes after it, follows on from the last.
  if (running)
    it->second.placed = false;
  else
    _impl->flush(false);
}

void WavSink::write(int32_t id, const void* data, int32_t frames) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_impl == nullptr || frames <= 0) return;
  auto it = _impl->inputs.find(id);
  if (it == _impl->inputs.end()) return;
  Impl::Input& in = it->second;
  _impl->write(in, static_cast<const uint8_t*>(data), frames);
}

}  // namespace platform
}  // namespace vantri
