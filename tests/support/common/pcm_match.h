// What an output stream's capture holds of a player's PCM: the PCM itself, with silence where
// the output found nothing to play (before the first data, after the last, and at underruns,
// which zero the rest of one callback's buffer).
//   PcmMatch m = matchWithSilence(captured, want, frameBytes, callbackFrames);
//   EXPECT_TRUE(m.ok) << m.why;              // m.startCallback: where `want` begins
//   size_t c = findCallbackStartingWith(captured, from, want, frameBytes, callbackFrames, 64);
// Byte vectors of interleaved frames; no test framework here (native and JVM groups share it).
#ifndef VANTRI_TESTS_SUPPORT_COMMON_PCM_MATCH_H
#define VANTRI_TESTS_SUPPORT_COMMON_PCM_MATCH_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PcmMatch {
  bool ok = false;
  size_t startCallback = 0;  // the first callback holding PCM of `want`
  std::string why;
};

// Whether the captured callbacks, from callback `fromCallback` on, are exactly `want` split over
// them with silent frames only at the end of a callback's buffer (and whole silent callbacks).
// `want` must be played to its end; what follows it must be silent, unless `more` lets the
// capture go on with anything.
PcmMatch matchWithSilence(const std::vector<uint8_t>& captured, const std::vector<uint8_t>& want, size_t frameBytes,
                          size_t callbackFrames, size_t fromCallback = 0, bool more = false);

// The first callback at or after `fromCallback` whose buffer starts with the first `frames`
// frames of `want`; SIZE_MAX when there is none.
size_t findCallbackStartingWith(const std::vector<uint8_t>& captured, size_t fromCallback,
                                const std::vector<uint8_t>& want, size_t frameBytes, size_t callbackFrames,
                                size_t frames);

// The capture without what the output made up: each callback's trailing silent frames (an
// underrun's fill, or nothing to play) are dropped. For comparisons that allow small errors.
std::vector<uint8_t> withoutSilentTails(const std::vector<uint8_t>& captured, size_t frameBytes,
                                        size_t callbackFrames);

// Bytes of 16-bit samples (the decoders' interleaved PCM).
std::vector<uint8_t> pcmBytes(const std::vector<int16_t>& samples);

#endif  // VANTRI_TESTS_SUPPORT_COMMON_PCM_MATCH_H
