/*
 * Builds the MP3 fixtures through a shell script, indexes them from its manifest, and measures how
 * far decoded 16-bit PCM lies from float references. mp3Fixture goes through mp3FixtureDir first,
 * whose single run fills the shared map that lookups then read. The comparison functions keep no
 * state and work on interleaved samples; comparePcm tries whole-frame shifts through comparePcmAt.
 */
#include "support/native/mp3_fixtures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace {

// Filled only inside mp3FixtureDir's call_once. Map nodes do not move, so the pointers mp3Fixture
// returns stay valid while the map lives.
std::map<std::string, Mp3Fixture>& fixtures() {
  static std::map<std::string, Mp3Fixture> m;
  return m;
}

}  // namespace

const std::string& mp3FixtureDir() {
  static std::string dir;
  static std::once_flag once;
  std::call_once(once, [] {
    std::string d = std::string(VANTRI_BINARY_DIR) + "/mp3-fixtures";
    std::string cmd = std::string(VANTRI_SOURCE_DIR) + "/tools/make-mp3-fixtures.sh '" + d + "'";
    // A failed script still completes the call_once, so dir stays empty and this process does not
    // retry.
    if (std::system(cmd.c_str()) != 0) return;
    std::ifstream in(d + "/manifest");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream ls(line);
      Mp3Fixture f;
      int vbr = 0, id3 = 0, tag = 0;
      if (!(ls >> f.name >> f.rate >> f.channels >> f.samplesPerFrame >> vbr >> id3 >> tag)) continue;
      f.vbr = vbr != 0;
      f.id3 = id3 != 0;
      f.path = d + "/" + f.name + ".mp3";
      f.refPath = d + "/" + f.name + ".f32";
      fixtures()[f.name] = f;
    }
    dir = d;
  });
  return dir;
}

const Mp3Fixture* mp3Fixture(const std::string& name) {
  if (mp3FixtureDir().empty()) return nullptr;
  auto it = fixtures().find(name);
  return it == fixtures().end() ? nullptr : &it->second;
}

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<float> readFloats(const std::string& path) {
  std::vector<uint8_t> b = readBytes(path);
  std::vector<float> f(b.size() / 4);
  std::memcpy(f.data(), b.data(), f.size() * 4);
  return f;
}

bool hasLameTag(const std::vector<uint8_t>& file) {
  size_t pos = 0;
  // Stacked tags are skipped in turn. The size has 7 bits per byte and leaves out the 10-byte
  // header: size bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so pos moves 267, or 277 with the footer
  // flag.
  while (pos + 10 <= file.size() && std::memcmp(&file[pos], "ID3", 3) == 0) {
    size_t size = (size_t(file[pos + 6]) << 21) | (size_t(file[pos + 7]) << 14) |
                  (size_t(file[pos + 8]) << 7) | file[pos + 9];
    pos += size + 10 + ((file[pos + 5] & 0x10) ? 10 : 0);
  }
  for (size_t i = pos; i + 4 <= file.size() && i < pos + 64; ++i)
    if (std::memcmp(&file[i], "Xing", 4) == 0 || std::memcmp(&file[i], "Info", 4) == 0) return true;
  return false;
}

PcmDiff comparePcmAt(const std::vector<int16_t>& ours, long oursFrame, const std::vector<float>& ref,
                     long refFrame, int channels, int samplesPerFrame, long frames) {
  PcmDiff d;
  long a0 = oursFrame * samplesPerFrame * channels;
  long b0 = refFrame * samplesPerFrame * channels;
  long n = frames * samplesPerFrame * channels;
  if (a0 < 0 || b0 < 0) return d;
  if (a0 + n > long(ours.size())) n = long(ours.size()) - a0;
  if (b0 + n > long(ref.size())) n = long(ref.size()) - b0;
  // No overlap leaves the 1e9 defaults and compared 0, which comparePcm passes over.
  if (n <= 0) return d;
  double sum = 0, mx = 0;
  for (long i = 0; i < n; ++i) {
    double diff = double(ours[size_t(a0 + i)]) - double(ref[size_t(b0 + i)]) * 32768.0;
    sum += diff * diff;
    mx = std::fabs(diff) > mx ? std::fabs(diff) : mx;
  }
  d.rmsLsb = std::sqrt(sum / double(n));
  d.maxLsb = mx;
  d.shiftFrames = oursFrame - refFrame;
  d.compared = size_t(n / channels);
  return d;
}

PcmDiff comparePcm(const std::vector<int16_t>& ours, const std::vector<float>& ref, int channels,
                   int samplesPerFrame, int maxShift) {
  PcmDiff best;
  // The extra frame covers a partial last one, and comparePcmAt clips the excess: 5000 stereo
  // samples at 1152 per frame give 5000 / 2304 + 1 = 3 frames, 6912 samples, cut back to 5000.
  long frames = long(ref.size()) / (samplesPerFrame * channels) + 1;
  for (int s = -maxShift; s <= maxShift; ++s) {
    PcmDiff d = s >= 0 ? comparePcmAt(ours, s, ref, 0, channels, samplesPerFrame, frames)
                       : comparePcmAt(ours, 0, ref, -s, channels, samplesPerFrame, frames);
    d.shiftFrames = s;
    if (d.compared > 0 && d.rmsLsb < best.rmsLsb) best = d;
  }
  return best;
}
