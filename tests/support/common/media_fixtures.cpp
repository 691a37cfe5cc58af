/*
 * Runs the fixture script on demand, hands out paths and file contents from its directory, and
 * measures how far decoded PCM lies from a reference. A failed script travels through the path
 * functions as an empty string and ends as an empty sample vector.
 */
#include "support/common/media_fixtures.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

namespace {

std::string makeFixtures(bool bench) {
  std::string d = std::string(VANTRI_BINARY_DIR) + "/media-fixtures";
  std::string cmd =
      std::string(VANTRI_SOURCE_DIR) + "/tools/make-media-fixtures.sh '" + d + "'" + (bench ? " --bench" : "");
  return std::system(cmd.c_str()) == 0 ? d : std::string();
}

}  // namespace

const std::string& mediaFixtureDir(bool bench) {
  // Each kind has its own flag, so asking for one does not run the script for the other. A failure
  // is kept as well: later calls get the empty string without another try.
  static std::string dir, benchDir;
  static std::once_flag once, benchOnce;
  if (bench) {
    std::call_once(benchOnce, [] { benchDir = makeFixtures(true); });
    return benchDir;
  }
  std::call_once(once, [] { dir = makeFixtures(false); });
  return dir;
}

std::string mediaFixture(const std::string& name, bool bench) {
  const std::string& d = mediaFixtureDir(bench);
  return d.empty() ? std::string() : d + "/" + name;
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<float> mediaReference(const std::string& name) {
  std::string path = mediaFixture(name);
  if (path.empty()) return {};
  std::vector<uint8_t> b = readFileBytes(path + ".f32");
  // Leftover bytes that do not fill a float are dropped.
  std::vector<float> f(b.size() / 4);
  if (!f.empty()) std::memcpy(f.data(), b.data(), f.size() * 4);
  return f;
}

double rmsLsb(const std::vector<int16_t>& ours, size_t a, const std::vector<float>& ref, size_t b, size_t n) {
  if (n == 0 || a + n > ours.size() || b + n > ref.size()) return 1e9;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    // Scales the reference to 16-bit steps: 0.5 becomes 16384.
    double d = double(ours[a + i]) - double(ref[b + i]) * 32768.0;
    sum += d * d;
  }
  return std::sqrt(sum / double(n));
}

long bestShift(const std::vector<int16_t>& ours, const std::vector<float>& ref, long maxShift, long step, size_t n,
               double* rms) {
  long best = 0;
  double bestRms = 1e18;
  for (long s = -maxShift; s <= maxShift; s += step) {
    // A negative shift skips samples of the reference instead: s = -2 compares ours[0] with
    // ref[2]. Shifts that run out of samples score 1e9 and lose to real matches.
    double r = s >= 0 ? rmsLsb(ours, size_t(s), ref, 0, n) : rmsLsb(ours, 0, ref, size_t(-s), n);
    if (r < bestRms) {
      bestRms = r;
      best = s;
    }
  }
  if (rms != nullptr) *rms = bestRms;
  return best;
}
