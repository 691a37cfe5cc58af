/*
 * Compares PCM captured in fixed-size callbacks with the expected PCM when callbacks may be padded
 * with silence at the end. The matcher follows all possible positions at once, since zero frames
 * can be either padding or data. The other functions find a callback by its first frames, strip
 * the padding, or turn samples into bytes.
 */
#include "support/common/pcm_match.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>

namespace {

bool silentFrames(const uint8_t* p, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i)
    if (p[i] != 0) return false;
  return true;
}

}  // namespace

// Walks the callbacks from fromCallback, keeping the set of frames of `want` that may come next.
// With 4 frames per callback and `want` = A B C, the callback A B 0 0 moves the set from {0} to
// {2}, and C 0 0 0 then moves it to {3}, the end.
PcmMatch matchWithSilence(const std::vector<uint8_t>& captured, const std::vector<uint8_t>& want, size_t frameBytes,
                          size_t callbackFrames, size_t fromCallback, bool more) {
  PcmMatch m;
  const size_t cb = frameBytes * callbackFrames;
  if (cb == 0 || want.size() % frameBytes != 0) {
    m.why = "bad sizes";
    return m;
  }
  const size_t wantFrames = want.size() / frameBytes;
  const size_t callbacks = captured.size() / cb;
  // The places in `want` reached so far; a whole silent callback may also be silence of `want`.
  std::set<size_t> at = {0};
  bool started = false;
  for (size_t c = fromCallback; c < callbacks; ++c) {
    const uint8_t* buf = captured.data() + c * cb;
    // Trailing silent frames of this callback.
    size_t silent = 0;
    // An entirely silent callback gives silent == callbackFrames, so a data length of 0 is allowed
    // below and the position can stay where it is.
    while (silent < callbackFrames && silentFrames(buf + (callbackFrames - 1 - silent) * frameBytes, frameBytes))
      ++silent;
    std::set<size_t> next;
    for (size_t d : at) {
      // The longest run of `want` from d that this callback starts with.
      size_t run = 0;
      // Once d has reached the end the limit is 0, so only a wholly silent callback can follow.
      size_t limit = std::min(callbackFrames, wantFrames - d);
      while (run < limit && std::memcmp(buf + run * frameBytes, want.data() + (d + run) * frameBytes, frameBytes) == 0)
        ++run;
      // Every data length k leaves only silence after it: k >= callbackFrames - silent.
      for (size_t k = callbackFrames - silent; k <= run; ++k) next.insert(d + k);
    }
    if (next.empty()) {
      m.why = "callback " + std::to_string(c) + " is not the PCM (from frame " + std::to_string(*at.begin()) + " of " +
              std::to_string(wantFrames) + ")";
      return m;
    }
    if (!started && *next.rbegin() > 0) {
      started = true;
      m.startCallback = c;
    }
    // With `more`, other audio may follow, so the match ends as soon as the end of `want` is
    // reachable.
    if (more && next.count(wantFrames) != 0) {
      m.ok = true;
      return m;
    }
    // Long silence can multiply the positions; this bounds the set by keeping the 2048 lowest.
    if (next.size() > 4096) next.erase(std::next(next.begin(), 2048), next.end());
    at.swap(next);
  }
  if (at.count(wantFrames) == 0) {
    m.why = "the capture ends at frame " + std::to_string(*at.rbegin()) + " of " + std::to_string(wantFrames);
    return m;
  }
  m.ok = true;
  return m;
}

size_t findCallbackStartingWith(const std::vector<uint8_t>& captured, size_t fromCallback,
                                const std::vector<uint8_t>& want, size_t frameBytes, size_t callbackFrames,
                                size_t frames) {
  const size_t cb = frameBytes * callbackFrames;
  const size_t n = std::min(frames, callbackFrames) * frameBytes;
  // SIZE_MAX means not found.
  if (cb == 0 || want.size() < n) return SIZE_MAX;
  for (size_t c = fromCallback; (c + 1) * cb <= captured.size(); ++c)
    if (std::memcmp(captured.data() + c * cb, want.data(), n) == 0) return c;
  return SIZE_MAX;
}

std::vector<uint8_t> withoutSilentTails(const std::vector<uint8_t>& captured, size_t frameBytes,
                                        size_t callbackFrames) {
  std::vector<uint8_t> out;
  const size_t cb = frameBytes * callbackFrames;
  // Without the cb test a zero size would never advance the loop. An incomplete last callback is
  // left out.
  for (size_t at = 0; cb != 0 && at + cb <= captured.size(); at += cb) {
    // Counts down from the end to the last non-zero frame, so silence before that frame is kept.
    size_t keep = callbackFrames;
    while (keep > 0 && silentFrames(captured.data() + at + (keep - 1) * frameBytes, frameBytes)) --keep;
    out.insert(out.end(), captured.begin() + long(at), captured.begin() + long(at + keep * frameBytes));
  }
  return out;
}

std::vector<uint8_t> pcmBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out(samples.size() * 2);
  if (!samples.empty()) std::memcpy(out.data(), samples.data(), out.size());
  return out;
}
