// Polyphase synthesis: per time slot a 32-point DCT (as even and odd 16-point halves) into the
// channel's history, then the 512-tap window over the last 16 slots, rounded and saturated to
// 16 bits. The history keeps the 32-value DCT of each of the last 15 slots; the 64-value
// vector of the standard's filter is rebuilt from it by symmetry.
#include "audio/mp3/MP3DecoderState.h"
#include "audio/mp3/MP3FixedTables.h"

#include <cstring>

namespace vantri {
namespace audio {
namespace mp3 {
namespace {

inline void dct32(const FixedTables& t, const int32_t* s, int32_t* a) {
  int64_t sum[16], diff[16];
  for (int k = 0; k < 16; ++k) {
    sum[k] = int64_t(s[k]) + s[31 - k];
    diff[k] = int64_t(s[k]) - s[31 - k];
  }
  for (int r = 0; r < 16; ++r) {
    const int32_t* ce = t.dctEven[r];
    const int32_t* co = t.dctOdd[r];
    int64_t e = 0, o = 0;
    for (int k = 0; k < 16; ++k) {
      e += sum[k] * ce[k];
      o += diff[k] * co[k];
    }
    a[2 * r] = saturate32(e >> 26);
    a[2 * r + 1] = saturate32(o >> 26);
  }
}

struct SynthTables {
  // For output j and tap i (0..15, the vector's age): the signed window value and the index
  // into that vector's 32-value DCT. Element e (0..63) of the 64-value vector is a[16 + e]
  // below 16, 0 at 16, -a[48 - e] up to 47 and -a[e - 48] above.
  int32_t coef[32][16];
  int8_t index[32][16];  // index into the 32-value DCT
};

SynthTables buildSynth() {
  const FixedTables& t = fixedTables();
  SynthTables s;
  for (int j = 0; j < 32; ++j) {
    for (int i = 0; i < 16; ++i) {
      // Tap i: age i; even ages read element j, odd ages element 32 + j.
      int e = (i & 1) ? 32 + j : j;
      int idx, sg;
      if (e < 16) idx = 16 + e, sg = 1;
      else if (e == 16) idx = 0, sg = 0;
      else if (e < 48) idx = 48 - e, sg = -1;
      else idx = e - 48, sg = -1;
      s.coef[j][i] = sg * t.synthWindow[32 * i + j];
      s.index[j][i] = int8_t(idx);
    }
  }
  return s;
}

const SynthTables& synthTables() {
  static const SynthTables s = buildSynth();
  return s;
}

inline int16_t toSample(int64_t acc) {
  int64_t v = (acc + (int64_t(1) << 24)) >> 25;
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return int16_t(v);
}

}  // namespace

void synthesize(State* st, int ch, int16_t* out, int channels) {
  const FixedTables& t = fixedTables();
  const SynthTables& sy = synthTables();
  Channel& c = st->ch[ch];
  // Vectors oldest first: 15 from the history, then the 18 of this granule.
  int32_t vec[33 * 32];
  std::memcpy(vec, c.history, sizeof(c.history));
  for (int slot = 0; slot < 18; ++slot) dct32(t, c.work + slot * 32, vec + (15 + slot) * 32);
  for (int slot = 0; slot < 18; ++slot) {
    const int32_t* newest = vec + (15 + slot) * 32;
    int16_t* o = out + slot * 32 * channels + ch;
    for (int j = 0; j < 32; ++j) {
      int64_t acc = 0;
      for (int i = 0; i < 16; ++i) {
        acc += int64_t(newest[-32 * i + sy.index[j][i]]) * sy.coef[j][i];
      }
      o[j * channels] = toSample(acc);
    }
  }
  std::memcpy(c.history, vec + 18 * 32, sizeof(c.history));
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
