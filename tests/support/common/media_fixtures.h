// The media files of the platform codec tests and benchmarks: made by
// tools/make-media-fixtures.sh in the build tree on first use (once per process; with ffmpeg,
// else copied from tests/fixtures/media without references), with FFmpeg's own decode of each.
//   std::string m4a = mediaFixture("tone.m4a");           // empty when the script failed
//   std::vector<float> ref = mediaReference("tone.m4a");  // empty without ffmpeg
//   double rms = rmsLsb(pcm16, 0, ref, 0, n);             // in 16-bit steps
// No test framework here: the native and JVM groups and the benches share it.
#ifndef VANTRI_TESTS_SUPPORT_COMMON_MEDIA_FIXTURES_H
#define VANTRI_TESTS_SUPPORT_COMMON_MEDIA_FIXTURES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The fixture directory; empty when the script failed. With bench, also bench-aac.m4a.
const std::string& mediaFixtureDir(bool bench = false);
std::string mediaFixture(const std::string& name, bool bench = false);
// FFmpeg's decode of the named file as interleaved floats; empty when there is none.
std::vector<float> mediaReference(const std::string& name);
std::vector<uint8_t> readFileBytes(const std::string& path);

// Root mean square of ours[a ..] - ref[b ..] over n samples, in 16-bit steps; a huge value when
// either side is too short.
double rmsLsb(const std::vector<int16_t>& ours, size_t a, const std::vector<float>& ref, size_t b, size_t n);
// The interleaved-sample shift s in [-maxShift, maxShift] (a multiple of `step`) for which
// ours[i + s] best matches ref[i], and that match's RMS over `n` samples.
long bestShift(const std::vector<int16_t>& ours, const std::vector<float>& ref, long maxShift, long step, size_t n,
               double* rms);

#endif  // VANTRI_TESTS_SUPPORT_COMMON_MEDIA_FIXTURES_H
