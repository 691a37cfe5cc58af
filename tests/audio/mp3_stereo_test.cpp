// The layer III signal stages on hand-set granules: requantisation exponents and the mid/side
// and intensity stereo forms (which lame-made material does not use).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/mp3/MP3DecoderState.h"

using namespace vantri::audio::mp3;

namespace {

constexpr int32_t kOne = 1 << 24;  // xr = 1.0

std::unique_ptr<State> joint(bool lsf, int modeExtension) {
  std::unique_ptr<State> st(new State());
  st->channels = 2;
  st->header.mode = 1;
  st->header.modeExtension = modeExtension;
  st->header.lsf = lsf ? 1 : 0;
  st->header.version = lsf ? 1 : 0;
  st->header.rateIndex = lsf ? 3 : 0;
  for (int ch = 0; ch < 2; ++ch) st->ch[ch].nonZero = 576;
  return st;
}

void fill(int32_t* x, int from, int to, int32_t v) {
  for (int i = from; i < to; ++i) x[i] = v;
}

TEST(Mp3Stereo, MidSideOnly) {
  auto st = joint(false, 2);
  fill(st->ch[0].spectrum, 0, 576, kOne);
  fill(st->ch[1].spectrum, 0, 576, kOne / 2);
  stereoMpeg1(st.get(), 0);
  EXPECT_NEAR(st->ch[0].spectrum[100], 1.5 / std::sqrt(2.0) * kOne, 2);
  EXPECT_NEAR(st->ch[1].spectrum[100], 0.5 / std::sqrt(2.0) * kOne, 2);
}

TEST(Mp3Stereo, Mpeg1IntensityPositionThreeHalvesTheLeftValue) {
  auto st = joint(false, 1);
  fill(st->ch[0].spectrum, 0, 576, kOne);
  for (int b = 0; b < 22; ++b) st->sf[1].l[b] = 3;
  stereoMpeg1(st.get(), 0);
  for (int i : {0, 200, 575}) {
    EXPECT_NEAR(st->ch[0].spectrum[i], kOne / 2, 2) << i;
    EXPECT_NEAR(st->ch[1].spectrum[i], kOne / 2, 2) << i;
  }
}

// A 4-bit scale factor of a low band can hold positions 8..15, for which there is no ratio:
// those bands are mid/side (or unchanged), like position 7, for long and short blocks.
TEST(Mp3Stereo, Mpeg1PositionsAboveSevenAreNotIntensity) {
  for (bool shortBlocks : {false, true}) {
    auto st = joint(false, 3);
    if (shortBlocks) {
      st->side.gr[0][1].windowSwitching = st->side.gr[0][0].windowSwitching = 1;
      st->side.gr[0][1].blockType = st->side.gr[0][0].blockType = 2;
    }
    fill(st->ch[0].spectrum, 0, 576, kOne);
    for (int b = 0; b < 22; ++b) st->sf[1].l[b] = 15;
    for (int b = 0; b < 13; ++b)
      for (int w = 0; w < 3; ++w) st->sf[1].s[b][w] = 15;
    stereoMpeg1(st.get(), 0);
    // Right all zero: every band is a candidate, none has a ratio, so mid/side everywhere.
    for (int i : {0, 4, 40, 100}) {
      EXPECT_NEAR(st->ch[0].spectrum[i], kOne / std::sqrt(2.0), 2) << shortBlocks << " " << i;
      EXPECT_NEAR(st->ch[1].spectrum[i], kOne / std::sqrt(2.0), 2) << shortBlocks << " " << i;
    }
  }
}

TEST(Mp3Stereo, Mpeg1IntensityStartsAboveTheRightChannelsLastLine) {
  auto st = joint(false, 3);  // mid/side and intensity
  const BandTable& bands = bandTable(0);
  fill(st->ch[0].spectrum, 0, 576, kOne);
  st->ch[1].spectrum[bands.l[5]] = kOne;  // a right value at band 5's first line
  for (int b = 0; b < 22; ++b) st->sf[1].l[b] = 0;
  st->sf[1].l[8] = 7;  // not intensity: mid/side
  stereoMpeg1(st.get(), 0);
  // Band 5 keeps its right value (mid/side), band 6 on is intensity with position 0: all left
  // value to the right channel... position 0 gives ratio 0: L = 0, R = x.
  EXPECT_NEAR(st->ch[0].spectrum[bands.l[5]], 2 / std::sqrt(2.0) * kOne, 2);
  EXPECT_EQ(st->ch[1].spectrum[bands.l[5]], 0);
  EXPECT_EQ(st->ch[0].spectrum[bands.l[6]], 0);
  EXPECT_EQ(st->ch[1].spectrum[bands.l[6]], kOne);
  EXPECT_NEAR(st->ch[0].spectrum[bands.l[8]], kOne / std::sqrt(2.0), 2);
  EXPECT_NEAR(st->ch[1].spectrum[bands.l[8]], kOne / std::sqrt(2.0), 2);
}

TEST(Mp3Stereo, LsfIntensityScaleOnePositionOne) {
  auto st = joint(true, 1);
  st->side.gr[0][1].scalefacCompress = 1;  // intensity_scale 1
  fill(st->ch[0].spectrum, 0, 576, kOne);
  for (int b = 0; b < 22; ++b) st->sf[1].l[b] = 1, st->sf[1].lMax[b] = 7;
  stereoLsf(st.get(), 0);
  EXPECT_NEAR(st->ch[0].spectrum[50], kOne / std::sqrt(2.0), 2);
  EXPECT_EQ(st->ch[1].spectrum[50], kOne);
}

TEST(Mp3Stereo, LsfPositionAtItsFieldsLargestValueIsNotIntensity) {
  auto st = joint(true, 1);
  fill(st->ch[0].spectrum, 0, 576, kOne);
  for (int b = 0; b < 22; ++b) st->sf[1].l[b] = 3, st->sf[1].lMax[b] = 3;
  stereoLsf(st.get(), 0);
  EXPECT_EQ(st->ch[0].spectrum[50], kOne);
  EXPECT_EQ(st->ch[1].spectrum[50], 0);
}

TEST(Mp3Stereo, LsfEvenPositionScalesTheRightChannel) {
  auto st = joint(true, 1);
  fill(st->ch[0].spectrum, 0, 576, kOne);
  for (int b = 0; b < 22; ++b) st->sf[1].l[b] = 4, st->sf[1].lMax[b] = 7;  // io^2, io = 2^-1/4
  stereoLsf(st.get(), 0);
  EXPECT_EQ(st->ch[0].spectrum[50], kOne);
  EXPECT_NEAR(st->ch[1].spectrum[50], kOne / std::sqrt(2.0), 2);
}

struct RequantCase {
  int32_t x;
  int32_t v;  // exponent in quarter steps (global_gain - 210 with no scale factors)
  double xr;
};

class Mp3Requantize : public ::testing::TestWithParam<RequantCase> {};

TEST_P(Mp3Requantize, PowerFourThirdsTimesTheGain) {
  const RequantCase& c = GetParam();
  std::unique_ptr<State> st(new State());
  st->header.rateIndex = 0;
  st->side.gr[0][0].globalGain = c.v;
  st->ch[0].spectrum[3] = c.x;
  st->ch[0].spectrum[400] = 5;  // above the line count: cleared
  st->ch[0].nonZero = 4;
  requantize(st.get(), 0, 0);
  EXPECT_NEAR(st->ch[0].spectrum[3], c.xr * kOne, std::fabs(c.xr) * kOne * 1e-6 + 1);
  EXPECT_EQ(st->ch[0].spectrum[400], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Mp3Requantize,
    ::testing::Values(RequantCase{1, 0, 1.0}, RequantCase{-8, 0, -16.0}, RequantCase{1, 1, std::pow(2.0, 0.25)},
                      RequantCase{27, -12, 81.0 / 8}, RequantCase{1000, -40, std::pow(1000.0, 4.0 / 3) / 1024},
                      RequantCase{8206, -60, std::pow(8206.0, 4.0 / 3) / 32768},
                      RequantCase{8206, -172, 0.0}, RequantCase{8206, -173, 0.0}, RequantCase{1, -400, 0.0},
                      RequantCase{8206, 45, 2147483647.0 / kOne}));

}  // namespace
