// Polyphase synthesis: per time slot a 32-point DCT (Lee's recursive even/odd split) into the
// channel's history, then the 512-tap window over the last 16 slots, rounded and saturated to
// 16 bits. The history keeps the 32-value DCT a of each of the last 15 slots; element e of the
// standard's 64-value vector is a[16 + e] below 16, 0 at 16, -a[48 - e] up to 47 and
// -a[e - 48] above, so every window tap reads a contiguous run of a.
#include "audio/mp3/MP3DecoderState.h"
#include "audio/mp3/MP3FixedTables.h"

#include <cmath>
#include <cstring>

namespace vantri {
namespace audio {
namespace mp3 {
namespace {

constexpr int kFactorBits = 28;

// 1 / (2 cos((2k + 1) pi / 2N)) at 28 bits for N = 32, 16, 8, 4, 2 (offsets 0, 16, 24, 28, 30).
struct LeeFactors {
  int64_t f[31];
  LeeFactors() {
    const double pi = 3.14159265358979323846;
    int at = 0;
    for (int n = 32; n >= 2; n /= 2)
      for (int k = 0; k < n / 2; ++k) f[at++] = std::llround(std::ldexp(0.5 / std::cos((2 * k + 1) * pi / (2 * n)), kFactorBits));
  }
};

const LeeFactors& leeFactors() {
  static const LeeFactors f;
  return f;
}

inline int64_t clamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v); }

// X[m] = sum x[k] cos((2k + 1) m pi / 2N), in place on x. Every multiplication takes a value
// clamped to 32 bits, so no product leaves 64 bits whatever the input; sums are not clamped.
template <int N>
struct Lee {
  __attribute__((always_inline)) static inline void run(int64_t* x, const int64_t* factors) {
    int64_t a[N / 2], b[N / 2];
    for (int k = 0; k < N / 2; ++k) {
      int64_t lo = x[k], hi = x[N - 1 - k];
      a[k] = lo + hi;
      b[k] = (clamp32(lo - hi) * factors[k] + (int64_t(1) << (kFactorBits - 1))) >> kFactorBits;
    }
    Lee<N / 2>::run(a, factors + N / 2);
    Lee<N / 2>::run(b, factors + N / 2);
    for (int r = 0; r < N / 2; ++r) {
      x[2 * r] = a[r];
      x[2 * r + 1] = b[r] + (r + 1 < N / 2 ? b[r + 1] : 0);
    }
  }
};

template <>
struct Lee<1> {
  static inline void run(int64_t*, const int64_t*) {}
};

inline void dct32(const int32_t* s, int32_t* a) {
  int64_t x[32];
  for (int k = 0; k < 32; ++k) x[k] = s[k];
  Lee<32>::run(x, leeFactors().f);
  for (int m = 0; m < 32; ++m) a[m] = int32_t(clamp32(x[m]));
}

// Signed window rows: tap i (the vector's age) for output j, 16 fraction bits.
struct SynthWindow {
  int32_t c[32][16];  // [output][tap]
  SynthWindow() {
    const FixedTables& t = fixedTables();
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 32; ++j) {
        int32_t d = t.synthWindow[32 * i + j];
        int sign;
        if (i % 2 == 0)
          sign = j < 16 ? 1 : (j == 16 ? 0 : -1);
        else
          sign = -1;
        c[j][i] = sign * d;
      }
  }
};

const SynthWindow& synthWindow() {
  static const SynthWindow w;
  return w;
}

// The same rows by tap: t[i][j].
struct SynthWindowT {
  int32_t t[16][32];
  SynthWindowT() {
    const SynthWindow& w = synthWindow();
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 32; ++j) t[i][j] = w.c[j][i];
  }
};

const SynthWindowT& synthWindowT() {
  static const SynthWindowT t;
  return t;
}

inline int16_t toSample(int64_t acc) {
  int64_t v = (acc + (int64_t(1) << 24)) >> 25;
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return int16_t(v);
}

}  // namespace

namespace {

// The window for one time slot: taps by age, each tap a contiguous run of one vector, so the
// products vectorise; on x86-64 an AVX2 variant is picked at load time where the CPU has it.
// Not under ThreadSanitizer: the load-time resolver would run instrumented before its runtime.
#if defined(__SANITIZE_THREAD__)
#define VANTRI_MP3_WINDOW_CLONES
#elif defined(__x86_64__) && defined(__clang__)
#define VANTRI_MP3_WINDOW_CLONES __attribute__((target_clones("avx2", "default")))
#elif defined(__x86_64__) && defined(__GNUC__)
#define VANTRI_MP3_WINDOW_CLONES __attribute__((target_clones("avx2", "default"), optimize("tree-vectorize")))
#else
#define VANTRI_MP3_WINDOW_CLONES
#endif
VANTRI_MP3_WINDOW_CLONES
void windowSlot(const SynthWindowT* w, const int32_t* newest, int64_t* acc) {
  for (int j = 0; j < 32; ++j) acc[j] = 0;
  for (int i = 0; i < 16; i += 2) {
    const int32_t* a = newest - 32 * i;
    const int32_t* b = a - 32;
    const int32_t* ce = w->t[i];
    const int32_t* co = w->t[i + 1];
    for (int j = 0; j < 16; ++j) acc[j] += int64_t(ce[j]) * a[16 + j] + int64_t(co[j]) * b[16 - j];
    acc[16] += int64_t(co[16]) * b[0];
    for (int j = 17; j < 32; ++j) acc[j] += int64_t(ce[j]) * a[48 - j] + int64_t(co[j]) * b[j - 16];
  }
}

}  // namespace

void synthesize(State* st, int ch, int16_t* out, int channels) {
  const SynthWindowT& w = synthWindowT();
  Channel& c = st->ch[ch];
  int32_t vec[33 * 32];
  std::memcpy(vec, c.history, sizeof(c.history));
  for (int slot = 0; slot < 18; ++slot) dct32(c.work + slot * 32, vec + (15 + slot) * 32);
  int64_t acc[32];
  for (int slot = 0; slot < 18; ++slot) {
    windowSlot(&w, vec + (15 + slot) * 32, acc);
    int16_t* o = out + slot * 32 * channels + ch;
    for (int j = 0; j < 32; ++j) o[j * channels] = toSample(acc[j]);
  }
  std::memcpy(c.history, vec + 18 * 32, sizeof(c.history));
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
