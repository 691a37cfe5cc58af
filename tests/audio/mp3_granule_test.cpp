// The frame decoder on streams whose granules are built here (every block type with and
// without the mixed flag; intensity stereo with and without mid/side in long, short and mixed
// blocks), against a decoding of the same granule data in double precision: requantisation,
// stereo, reordering, alias reduction, IMDCT and polyphase synthesis written out from their
// definitions. Each stream is decoded at every vector level this processor has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "audio/mp3/MP3DecoderState.h"
#include "audio/mp3/MP3FixedTables.h"
#include "audio/mp3/MP3Simd.h"
#include "support/native/mp3_bitstream.h"

using namespace vantri::audio;
using vantri::audio::mp3::Mp3Simd;

namespace {

const double kPi = 3.14159265358979323846;

int rateIndexOf(int rate) {
  static const int kRates[9] = {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000};
  for (int i = 0; i < 9; ++i)
    if (kRates[i] == rate) return i;
  return 0;
}

// Where a coded line lies: a long band, or a short band and window (lines in coded order).
struct LinePlace {
  bool isShort;
  int band;
  int window;
};

LinePlace placeOf(const mp3::BandTable& bt, const Mp3GranuleSpec& g, bool lsf, int i) {
  const int longEnd = g.blockType != 2 ? 576 : (g.mixed ? bt.l[lsf ? 6 : 8] : 0);
  if (i < longEnd) {
    int b = 0;
    while (bt.l[b + 1] <= i) ++b;
    return {false, b, 0};
  }
  int b = 0;
  while (3 * bt.s[b + 1] <= i) ++b;
  return {true, b, (i - 3 * bt.s[b]) / (bt.s[b + 1] - bt.s[b])};
}

// Floating-point decoding of the granules of Mp3FrameSpec frames, at full scale 32768.
class ReferenceDecoder {
 public:
  // Appends the granule's samples, interleaved by channel.
  void granule(const Mp3FrameSpec& f, int gr, std::vector<double>* out) {
    const int nch = f.channels();
    std::vector<double> xr[2] = {std::vector<double>(576), std::vector<double>(576)};
    for (int ch = 0; ch < nch; ++ch) dequantise(f, f.gr[gr][ch], xr[ch].data());
    if (nch == 2) stereo(f, gr, xr[0].data(), xr[1].data());
    std::vector<double> pcm[2];
    for (int ch = 0; ch < nch; ++ch) {
      double subbands[18][32];
      transform(f, f.gr[gr][ch], xr[ch].data(), &state_[ch], subbands);
      synthesise(subbands, &state_[ch], &pcm[ch]);
    }
    for (int i = 0; i < 576; ++i)
      for (int ch = 0; ch < nch; ++ch) out->push_back(pcm[ch][size_t(i)] * 32768.0);
  }

 private:
  struct ChannelState {
    double overlap[32][18] = {};
    double v[1024] = {};
  };

  static void dequantise(const Mp3FrameSpec& f, const Mp3GranuleSpec& g, double* xr) {
    const mp3::BandTable& bt = mp3::bandTable(rateIndexOf(f.sampleRate));
    const double step = g.scalefacScale ? 1.0 : 0.5;
    for (int i = 0; i < 576; ++i) {
      const int x = g.values[i];
      const LinePlace p = placeOf(bt, g, f.lsf(), i);
      double e;
      if (!p.isShort) {
        int sf = p.band < 21 ? g.longScale[p.band] : 0;
        if (g.preflag && !f.lsf()) sf += mp3::kPretab[p.band];
        e = 0.25 * (g.globalGain - 210) - step * sf;
      } else {
        int sf = p.band < 12 ? g.shortScale[p.band][p.window] : 0;
        e = 0.25 * (g.globalGain - 210 - 8 * g.subblockGain[p.window]) - step * sf;
      }
      xr[i] = (x < 0 ? -1 : 1) * std::pow(std::abs(double(x)), 4.0 / 3.0) * std::pow(2.0, e);
    }
  }

  // The intensity position of each line, or -1 below the intensity region; and the value that
  // marks a band as not intensity-coded.
  struct Position {
    int pos = -1;
    int illegal = 7;
  };

  static std::vector<Position> intensityPositions(const Mp3FrameSpec& f, int gr) {
    const Mp3GranuleSpec& g = f.gr[gr][1];
    const bool lsf = f.lsf();
    const mp3::BandTable& bt = mp3::bandTable(rateIndexOf(f.sampleRate));
    const Mp3ScaleLayout layout = mp3ScaleLayout(f, gr, 1);
    std::vector<Position> at(576);
    auto illegal = [lsf](int bits) { return lsf ? (1 << bits) - 1 : 7; };
    auto longBand = [&](int b) { return Position{g.longScale[b], illegal(layout.longBits[b])}; };
    auto shortBand = [&](int b, int w) { return Position{g.shortScale[b][w], illegal(layout.shortBits[b][w])}; };
    // The bands without a scale factor take the position of the band below when that band
    // is intensity-coded too, else position 0 (LSF: with largest value 1).
    auto longRegion = [&](int from, int to) {
      for (int b = from; b <= to; ++b) {
        Position p = b < 21 ? longBand(b) : (from == 21 ? Position{0, lsf ? 1 : 7} : longBand(20));
        for (int i = bt.l[b]; i < bt.l[b + 1]; ++i) at[size_t(i)] = p;
      }
    };
    auto shortRegion = [&](int w, int from) {
      for (int b = from; b <= 12; ++b) {
        Position p = b < 12 ? shortBand(b, w) : (from == 12 ? Position{0, lsf ? 1 : 7} : shortBand(11, w));
        const int width = bt.s[b + 1] - bt.s[b];
        for (int i = 0; i < width; ++i) at[size_t(3 * bt.s[b] + w * width + i)] = p;
      }
    };
    auto lastNonZero = [&](int from, int to) {
      int last = -1;
      for (int i = from; i < to; ++i)
        if (g.values[i] != 0) last = i;
      return last;
    };
    auto firstLongBandAbove = [&](int line) {
      int b = 0;
      while (b < 22 && bt.l[b] <= line) ++b;
      return b;
    };
    if (g.blockType != 2) {
      longRegion(firstLongBandAbove(lastNonZero(0, 576)), 21);
      return at;
    }
    // Per window, the highest short band holding a right value (the long part counts as band 2
    // of a mixed block).
    int top[3];
    for (int w = 0; w < 3; ++w) {
      top[w] = g.mixed ? 2 : -1;
      for (int b = g.mixed ? 3 : 0; b <= 12; ++b) {
        const int width = bt.s[b + 1] - bt.s[b];
        const int from = 3 * bt.s[b] + w * width;
        if (lastNonZero(from, from + width) >= 0) top[w] = b;
      }
    }
    if (g.mixed && top[0] == 2 && top[1] == 2 && top[2] == 2) {
      const int longBands = lsf ? 6 : 8;
      longRegion(firstLongBandAbove(lastNonZero(0, bt.l[longBands])), longBands - 1);
      for (int w = 0; w < 3; ++w) shortRegion(w, 3);
    } else {
      for (int w = 0; w < 3; ++w) shortRegion(w, top[w] + 1);
    }
    return at;
  }

  static void stereo(const Mp3FrameSpec& f, int gr, double* left, double* right) {
    if (f.mode != 1) return;
    const bool midSide = (f.modeExtension & 2) != 0;
    std::vector<Position> at(576);
    if (f.modeExtension & 1) at = intensityPositions(f, gr);
    const double io = f.gr[gr][1].intensityScale ? std::sqrt(0.5) : std::pow(2.0, -0.25);
    for (size_t i = 0; i < 576; ++i) {
      const Position p = at[i];
      const double l = left[i], r = right[i];
      if (p.pos < 0 || p.pos == p.illegal) {
        if (midSide) left[i] = (l + r) / std::sqrt(2.0), right[i] = (l - r) / std::sqrt(2.0);
      } else if (!f.lsf()) {
        const double a = p.pos * kPi / 12;
        left[i] = l * std::sin(a) / (std::sin(a) + std::cos(a));
        right[i] = l * std::cos(a) / (std::sin(a) + std::cos(a));
      } else if (p.pos & 1) {
        left[i] = l * std::pow(io, (p.pos + 1) / 2);
        right[i] = l;
      } else {
        right[i] = l * std::pow(io, p.pos / 2);
      }
    }
  }

  // The 36-point windows of block types 0 (normal), 1 (start) and 3 (stop).
  static double window(int type, int i) {
    const double normal = std::sin(kPi / 36 * (i + 0.5));
    if (type == 1) {
      if (i < 18) return normal;
      if (i < 24) return 1.0;
      return i < 30 ? std::sin(kPi / 12 * (i - 18 + 0.5)) : 0.0;
    }
    if (type == 3) {
      if (i < 6) return 0.0;
      if (i < 12) return std::sin(kPi / 12 * (i - 6 + 0.5));
      return i < 18 ? 1.0 : normal;
    }
    return normal;
  }

  // Alias reduction, IMDCT, overlap-add and frequency inversion: out[slot][subband].
  static void transform(const Mp3FrameSpec& f, const Mp3GranuleSpec& g, const double* xr, ChannelState* st,
                        double out[18][32]) {
    const mp3::BandTable& bt = mp3::bandTable(rateIndexOf(f.sampleRate));
    // A mixed block keeps two subbands (four at 8000 Hz) on the normal window, long for type 2.
    const int mixedSubbands = g.mixed ? (f.sampleRate == 8000 ? 4 : 2) : 0;
    const int shortFrom = g.blockType == 2 ? mixedSubbands : 32;
    std::vector<double> lines(xr, xr + 576);
    static const double kC[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
    for (int k = 1; k < shortFrom; ++k)
      for (int i = 0; i < 8; ++i) {
        const double cs = 1 / std::sqrt(1 + kC[i] * kC[i]), ca = kC[i] * cs;
        const double lo = lines[size_t(18 * k - 1 - i)], up = lines[size_t(18 * k + i)];
        lines[size_t(18 * k - 1 - i)] = lo * cs - up * ca;
        lines[size_t(18 * k + i)] = up * cs + lo * ca;
      }
    for (int sb = 0; sb < 32; ++sb) {
      double z[36] = {};
      if (sb < shortFrom) {
        const int type = sb < mixedSubbands ? 0 : g.blockType;
        for (int i = 0; i < 36; ++i) {
          double s = 0;
          for (int k = 0; k < 18; ++k)
            s += lines[size_t(18 * sb + k)] * std::cos(kPi / 72 * (2 * i + 19) * (2 * k + 1));
          z[i] = s * window(type, i);
        }
      } else {
        for (int w = 0; w < 3; ++w)
          for (int i = 0; i < 12; ++i) {
            double s = 0;
            for (int k = 0; k < 6; ++k) {
              // Window w's frequency line 6 sb + k, from its short band in coded order.
              const int line = 6 * sb + k;
              int b = 0;
              while (bt.s[b + 1] <= line) ++b;
              const int width = bt.s[b + 1] - bt.s[b];
              s += xr[3 * bt.s[b] + w * width + line - bt.s[b]] * std::cos(kPi / 24 * (2 * i + 7) * (2 * k + 1));
            }
            z[6 + 6 * w + i] += s * std::sin(kPi / 12 * (i + 0.5));
          }
      }
      for (int i = 0; i < 18; ++i) {
        double v = z[i] + st->overlap[sb][i];
        st->overlap[sb][i] = z[18 + i];
        out[i][sb] = (sb & 1) && (i & 1) ? -v : v;
      }
    }
  }

  static void synthesise(const double subbands[18][32], ChannelState* st, std::vector<double>* pcm) {
    const mp3::FixedTables& t = mp3::fixedTables();  // the window D[i] in units of 2^-16
    for (int slot = 0; slot < 18; ++slot) {
      std::memmove(st->v + 64, st->v, sizeof(double) * 960);
      for (int i = 0; i < 64; ++i) {
        double s = 0;
        for (int k = 0; k < 32; ++k) s += std::cos((16 + i) * (2 * k + 1) * kPi / 64) * subbands[slot][k];
        st->v[i] = s;
      }
      double u[512];
      for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 32; ++j) {
          u[64 * i + j] = st->v[128 * i + j];
          u[64 * i + 32 + j] = st->v[128 * i + 96 + j];
        }
      for (int j = 0; j < 32; ++j) {
        double s = 0;
        for (int i = 0; i < 16; ++i) s += u[j + 32 * i] * t.synthWindow[j + 32 * i] / 65536.0;
        pcm->push_back(s);
      }
    }
  }

  ChannelState state_[2];
};

// ---- The streams ----

uint32_t nextRandom(uint32_t* seed) { return *seed = *seed * 1664525u + 1013904223u; }
int randomBelow(uint32_t* seed, int n) { return int((nextRandom(seed) >> 8) % uint32_t(n)); }

// What the right channel of a joint-stereo case carries.
enum class Intensity {
  kNone,
  kLong,        // values in long bands 0..11, positions above
  kShort,       // per window, values up to short band 4, 8 or 10 (rotating by granule)
  kMixedAbove,  // values in the long part; in the short part none in one window, up to 6 and 10 in the others
  kMixedBelow,  // values in long bands 0..3 only: intensity from the long part on
};

struct GranuleCase {
  const char* name;
  int sampleRate;
  int kbps;
  int mode;
  int modeExtension;
  const char* blocks;  // block type of each granule in turn; "m" marks the mixed flag
  Intensity intensity;
};

void PrintTo(const GranuleCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::pair<int, bool>> blockPattern(const char* text) {
  std::vector<std::pair<int, bool>> out;
  for (const char* p = text; *p; ++p)
    if (*p >= '0' && *p <= '3') out.push_back({*p - '0', p[1] == 'm'});
  return out;
}

// Random quantised values over the granule (density in percent), mostly small, a few that
// need linbits; random gains and scale factors.
void fillGranule(Mp3GranuleSpec* g, int blockType, bool mixed, bool lsf, int density, uint32_t* seed) {
  g->blockType = blockType;
  g->mixed = mixed;
  g->globalGain = 164 + randomBelow(seed, 8);
  for (int w = 0; w < 3; ++w) g->subblockGain[w] = randomBelow(seed, 3);
  g->scalefacScale = randomBelow(seed, 2) != 0;
  g->preflag = !lsf && randomBelow(seed, 2) != 0;
  for (int b = 0; b < 21; ++b) g->longScale[b] = randomBelow(seed, 4);
  for (int b = 0; b < 12; ++b)
    for (int w = 0; w < 3; ++w) g->shortScale[b][w] = randomBelow(seed, 4);
  for (int i = 0; i < 576; ++i) {
    int v = 0;
    if (randomBelow(seed, 100) < density) {
      int r = randomBelow(seed, 100);
      v = r < 60 ? 1 : r < 85 ? 2 : r < 97 ? 3 + randomBelow(seed, 4) : 15 + randomBelow(seed, 30);
      if (randomBelow(seed, 2)) v = -v;
    }
    g->values[i] = v;
  }
}

// The right channel of an intensity case: values kept where it still carries its own signal,
// intensity positions (0..6, some 7: not intensity-coded) as the scale factors above.
void shapeRight(Mp3GranuleSpec* g, Intensity kind, const mp3::BandTable& bt, bool lsf, int gr, uint32_t* seed) {
  auto clearLines = [g](int from, int to) {
    for (int i = from; i < to; ++i) g->values[i] = 0;
  };
  auto position = [seed]() { return randomBelow(seed, 7); };
  if (kind == Intensity::kLong) {
    clearLines(bt.l[12], 576);
    for (int b = 12; b < 21; ++b) g->longScale[b] = position();
    g->longScale[15] = 7;
    if (gr & 1) g->longScale[20] = 7;
    return;
  }
  const int longBands = lsf ? 6 : 8;
  int top[3];
  if (kind == Intensity::kShort) {
    static const int kTops[3] = {4, 8, 10};
    for (int w = 0; w < 3; ++w) top[w] = kTops[(w + gr) % 3];
  } else if (kind == Intensity::kMixedAbove) {
    static const int kTops[3] = {2, 6, 10};
    for (int w = 0; w < 3; ++w) top[w] = kTops[(w + gr) % 3];
  } else {
    for (int w = 0; w < 3; ++w) top[w] = 2;
    clearLines(bt.l[4], bt.l[longBands]);
    for (int b = 4; b < longBands; ++b) g->longScale[b] = position();
    g->longScale[5] = 7;
  }
  for (int w = 0; w < 3; ++w) {
    for (int b = top[w] + 1; b <= 12; ++b) {
      const int width = bt.s[b + 1] - bt.s[b];
      clearLines(3 * bt.s[b] + w * width, 3 * bt.s[b] + (w + 1) * width);
      if (b < 12) g->shortScale[b][w] = position();
    }
    // Band 12 follows band 11: not intensity-coded in one window.
    if (w == gr % 3) g->shortScale[11][w] = 7;
    if (top[w] + 2 < 12) g->shortScale[top[w] + 2][w] = 7;
  }
}

std::vector<Mp3FrameSpec> buildStream(const GranuleCase& c, int frames) {
  std::vector<std::pair<int, bool>> pattern = blockPattern(c.blocks);
  uint32_t seed = 0x5EED;
  for (const char* p = c.name; *p; ++p) seed = seed * 31 + uint32_t(*p);
  std::vector<Mp3FrameSpec> stream;
  int granule = 0;
  for (int n = 0; n < frames; ++n) {
    Mp3FrameSpec f;
    f.sampleRate = c.sampleRate;
    f.kbps = c.kbps;
    f.mode = c.mode;
    f.modeExtension = c.modeExtension;
    const mp3::BandTable& bt = mp3::bandTable(rateIndexOf(c.sampleRate));
    for (int gr = 0; gr < f.granules(); ++gr, ++granule) {
      const auto& block = pattern[size_t(granule) % pattern.size()];
      const int density = f.channels() == 2 ? 30 : 45;
      for (int ch = 0; ch < f.channels(); ++ch)
        fillGranule(&f.gr[gr][ch], block.first, block.second, f.lsf(), density, &seed);
      if (c.intensity != Intensity::kNone) {
        shapeRight(&f.gr[gr][1], c.intensity, bt, f.lsf(), granule, &seed);
        f.gr[gr][1].intensityScale = (granule & 1) != 0;
      }
    }
    stream.push_back(f);
  }
  return stream;
}

class Mp3Granules : public ::testing::TestWithParam<GranuleCase> {};

TEST_P(Mp3Granules, WithinOneLsbOfTheReferenceAtEveryLevel) {
  const GranuleCase& c = GetParam();
  const std::vector<Mp3FrameSpec> stream = buildStream(c, 4);
  std::vector<Bytes> frames;
  std::vector<double> expected;
  ReferenceDecoder reference;
  for (const Mp3FrameSpec& f : stream) {
    frames.push_back(mp3WriteFrame(f));
    ASSERT_FALSE(frames.back().empty()) << "the granules do not fit a frame";
    for (int gr = 0; gr < f.granules(); ++gr) reference.granule(f, gr, &expected);
  }
  double peak = 0;
  for (double v : expected) peak = std::max(peak, std::fabs(v));
  ASSERT_GT(peak, 1000.0);
  ASSERT_LT(peak, 30000.0);  // no clipping

  for (int level = 0; level <= int(mp3::mp3SimdDetected()); ++level) {
    mp3::mp3LimitSimd(Mp3Simd(level));
    FrameDecoder decoder;
    std::vector<int16_t> pcm;
    for (const Bytes& frame : frames) {
      ASSERT_EQ(decoder.decode(frame), 0);
      std::vector<int16_t> p = decoder.pcm();
      pcm.insert(pcm.end(), p.begin(), p.end());
    }
    ASSERT_EQ(pcm.size(), expected.size());
    double sum = 0, worst = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
      const double d = pcm[i] - expected[i];
      sum += d * d;
      worst = std::max(worst, std::fabs(d));
    }
    const double rms = std::sqrt(sum / double(pcm.size()));
    std::printf("mp3 granules %-24s level %d: rms %.3f LSB, max %.1f LSB (peak %.0f)\n", c.name, level, rms, worst,
                peak);
    EXPECT_LT(rms, 1.0) << c.name << " at level " << level << ", max " << worst << " LSB";
  }
  mp3::mp3LimitSimd(Mp3Simd::kAvx512Ifma);
}

std::string caseName(const ::testing::TestParamInfo<GranuleCase>& info) {
  std::string s = info.param.name;
  for (char& ch : s)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
}

// Mono streams of each block type with and without the mixed flag (a normal block, sent
// without window switching, has no mixed flag), and window switching sequences.
const GranuleCase kBlockCases[] = {
    {"long", 44100, 320, 3, 0, "0", Intensity::kNone},
    {"start", 44100, 320, 3, 0, "1", Intensity::kNone},
    {"start mixed", 44100, 320, 3, 0, "1m", Intensity::kNone},
    {"short", 44100, 320, 3, 0, "2", Intensity::kNone},
    {"short mixed", 44100, 320, 3, 0, "2m", Intensity::kNone},
    {"stop", 44100, 320, 3, 0, "3", Intensity::kNone},
    {"stop mixed", 44100, 320, 3, 0, "3m", Intensity::kNone},
    {"switching", 44100, 320, 3, 0, "0 1 2 3 0 1m 2m 3m", Intensity::kNone},
    {"switching lsf", 22050, 160, 3, 0, "0 1m 2m 3m 0 1 2 3", Intensity::kNone},
    {"switching 8000", 8000, 64, 3, 0, "0 1m 2m 3m 0 1 2 3", Intensity::kNone},
};
INSTANTIATE_TEST_SUITE_P(BlockTypes, Mp3Granules, ::testing::ValuesIn(kBlockCases), caseName);

// Joint stereo with intensity (mode extension 1) and with mid/side too (3).
const GranuleCase kIntensityCases[] = {
    {"long", 44100, 320, 1, 1, "0", Intensity::kLong},
    {"long ms", 44100, 320, 1, 3, "0", Intensity::kLong},
    {"short", 44100, 320, 1, 1, "2", Intensity::kShort},
    {"short ms", 44100, 320, 1, 3, "2", Intensity::kShort},
    {"mixed", 44100, 320, 1, 1, "2m", Intensity::kMixedAbove},
    {"mixed ms", 44100, 320, 1, 3, "2m", Intensity::kMixedAbove},
    {"mixed low", 44100, 320, 1, 1, "2m", Intensity::kMixedBelow},
    {"mixed low ms", 44100, 320, 1, 3, "2m", Intensity::kMixedBelow},
    {"lsf long", 22050, 160, 1, 1, "0", Intensity::kLong},
    {"lsf long ms", 22050, 160, 1, 3, "0", Intensity::kLong},
    {"lsf short", 22050, 160, 1, 1, "2", Intensity::kShort},
    {"lsf short ms", 22050, 160, 1, 3, "2", Intensity::kShort},
    {"lsf mixed", 22050, 160, 1, 1, "2m", Intensity::kMixedAbove},
    {"lsf mixed ms", 22050, 160, 1, 3, "2m", Intensity::kMixedAbove},
    {"lsf mixed low", 22050, 160, 1, 1, "2m", Intensity::kMixedBelow},
    {"lsf mixed low ms", 22050, 160, 1, 3, "2m", Intensity::kMixedBelow},
    {"ms short", 44100, 320, 1, 2, "2", Intensity::kNone},
};
INSTANTIATE_TEST_SUITE_P(Intensity, Mp3Granules, ::testing::ValuesIn(kIntensityCases), caseName);

}  // namespace
