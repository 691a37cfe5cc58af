/*
 * Builds the decoder's fixed-point tables by evaluating their formulas in double precision and
 * rounding each result to its field's number of fraction bits. The first call of fixedTables runs
 * build, which passes the computed values through fix; the synthesis window is instead unfolded
 * from a stored integer prototype, so no floating-point rounding touches it. Later calls return
 * the same object. The gain and ratio arrays near the end are plain constants and need no such
 * call.
 */
#include "audio/mp3/MP3FixedTables.h"

#include <cmath>

namespace vantri {
namespace audio {
namespace mp3 {
namespace {

// The synthesis window's prototype, D[0..256] up to the sign pattern, in units of 2^-16.
// The full window: D[i] = h[i] for i <= 256, h[512 - i] above, negated in the odd blocks of 64.
const int32_t kPrototype[257] = {
    0,      -1,     -1,     -1,     -1,     -1,     -1,     -2,     -2,     -2,     -2,     -3,
    -3,     -4,     -4,     -5,     -5,     -6,     -7,     -7,     -8,     -9,     -10,    -11,
    -13,    -14,    -16,    -17,    -19,    -21,    -24,    -26,    -29,    -31,    -35,    -38,
    -41,    -45,    -49,    -53,    -58,    -63,    -68,    -73,    -79,    -85,    -91,    -97,
    -104,   -111,   -117,   -125,   -132,   -139,   -147,   -154,   -161,   -169,   -176,   -183,
    -190,   -196,   -202,   -208,   -213,   -218,   -222,   -225,   -227,   -228,   -228,   -227,
    -224,   -221,   -215,   -208,   -200,   -189,   -177,   -163,   -146,   -127,   -106,   -83,
    -57,    -29,    2,      36,     72,     111,    153,    197,    244,    294,    347,    401,
    459,    519,    581,    645,    711,    779,    848,    919,    991,    1064,   1137,   1210,
    1283,   1356,   1428,   1498,   1567,   1634,   1698,   1759,   1817,   1870,   1919,   1962,
    2001,   2032,   2057,   2075,   2085,   2087,   2080,   2063,   2037,   2000,   1952,   1893,
    1822,   1739,   1644,   1535,   1414,   1280,   1131,   970,    794,    605,    402,    185,
    -45,    -288,   -545,   -814,   -1095,  -1388,  -1692,  -2006,  -2330,  -2663,  -3004,  -3351,
    -3705,  -4063,  -4425,  -4788,  -5153,  -5517,  -5879,  -6237,  -6589,  -6935,  -7271,  -7597,
    -7910,  -8209,  -8491,  -8755,  -8998,  -9219,  -9416,  -9585,  -9727,  -9838,  -9916,  -9959,
    -9966,  -9935,  -9863,  -9750,  -9592,  -9389,  -9139,  -8840,  -8492,  -8092,  -7640,  -7134,
    -6574,  -5959,  -5288,  -4561,  -3776,  -2935,  -2037,  -1082,  -70,    998,    2122,   3300,
    4533,   5818,   7154,   8540,   9975,   11455,  12980,  14548,  16155,  17799,  19478,  21189,
    22929,  24694,  26482,  28289,  30112,  31947,  33791,  35640,  37489,  39336,  41176,  43006,
    44821,  46617,  48390,  50137,  51853,  53534,  55178,  56778,  58333,  59838,  61289,  62684,
    64019,  65290,  66494,  67629,  68692,  69679,  70590,  71420,  72169,  72835,  73415,  73908,
    74313,  74630,  74856,  74992,  75038,
};

// Scales by 2^bits and rounds to nearest, halves away from zero, so v and -v round alike. The
// clamp has to come before the cast, because converting an out-of-range double to int32_t is
// undefined: 1.0 at 31 bits would be 2147483648 and is held at 2147483647.
int32_t fix(double v, int bits) {
  double s = std::ldexp(v, bits);
  s = s >= 0 ? std::floor(s + 0.5) : -std::floor(-s + 0.5);
  if (s > 2147483647.0) s = 2147483647.0;
  if (s < -2147483648.0) s = -2147483648.0;
  return int32_t(s);
}

// t starts uninitialised, so the loops below must write every entry of every table.
FixedTables build() {
  FixedTables t;
  const double pi = 3.14159265358979323846;
  // At 27 fraction bits the range ends just below 16; cbrt(512) = 8 becomes 2^30 and fits.
  for (int k = 0; k <= 513; ++k) t.cubeRoot[k] = fix(std::cbrt(double(k)), 27);
  static const double kAlias[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
  for (int i = 0; i < 8; ++i) {
    // Dividing by d makes cs^2 + ca^2 = 1, so each butterfly is a pure rotation: -0.6 gives about
    // 0.8575 and -0.5145.
    double d = std::sqrt(1.0 + kAlias[i] * kAlias[i]);
    t.aliasCs[i] = fix(1.0 / d, 31);
    t.aliasCa[i] = fix(kAlias[i] / d, 31);
  }
  for (int n = 0; n < 18; ++n)
    for (int k = 0; k < 18; ++k) t.imdct18[n][k] = fix(std::cos(pi / 72 * (2 * n + 1) * (2 * k + 1)), 27);
  for (int n = 0; n < 6; ++n)
    for (int k = 0; k < 6; ++k) t.imdct6[n][k] = fix(std::cos(pi / 24 * (2 * n + 1) * (2 * k + 1)), 27);
  // Type 3 is type 1 mirrored in time, w3[i] = w1[35 - i]. Type 2 has 12 real entries and zeros
  // behind them.
  for (int i = 0; i < 36; ++i) {
    t.window[0][i] = fix(std::sin(pi / 36 * (i + 0.5)), 30);
    double w1 = i < 18 ? std::sin(pi / 36 * (i + 0.5))
                       : (i < 24 ? 1.0 : (i < 30 ? std::sin(pi / 12 * (i - 18 + 0.5)) : 0.0));
    t.window[1][i] = fix(w1, 30);
    double w3 = i < 6 ? 0.0
                      : (i < 12 ? std::sin(pi / 12 * (i - 6 + 0.5)) : (i < 18 ? 1.0 : std::sin(pi / 36 * (i + 0.5))));
    t.window[3][i] = fix(w3, 30);
    t.window[2][i] = i < 12 ? fix(std::sin(pi / 12 * (i + 0.5)), 30) : 0;
  }
  for (int r = 0; r < 16; ++r)
    for (int k = 0; k < 16; ++k) {
      t.dctEven[r][k] = fix(std::cos((2 * k + 1) * r * pi / 32), 26);
      t.dctOdd[r][k] = fix(std::cos((2 * k + 1) * (2 * r + 1) * pi / 64), 26);
    }
  for (int i = 0; i < 512; ++i) {
    // The upper half is read back from the lower one: i = 257 takes entry 255, 74992. Its block
    // number 257 >> 6 = 4 is even, so the sign stays.
    int32_t h = i <= 256 ? kPrototype[i] : kPrototype[512 - i];
    t.synthWindow[i] = ((i >> 6) & 1) ? -h : h;
  }
  return t;
}

}  // namespace

const int32_t kQuarterGain[4] = {0x40000000, 0x4C1BF828, 0x5A827999, 0x6BA27E65};
// The factor 2^(s/3) is stored halved to fit at 30 bits. For s = 6 even the half is 2.0, one past
// the largest int32_t, so the last entry is saturated.
const int32_t kCubeRescale[6] = {676414963, 852229450, 1073741824, 1352829926, 1704458900, 0x7FFFFFFF};
const int32_t kIntensityRatio[7] = {0, 453816692, 786033569, 1073741823, 1361450077, 1693666954, 0x7FFFFFFF};
const int32_t kLsfIntensity[8] = {0x7FFFFFFF, 1969251187, 1805811300, 1655936263,
                                  1518500249, 1392470868, 1276901416, 1170923761};

// The function-local static is initialised once even when several threads make the first call, and
// the reference stays valid until program exit.
const FixedTables& fixedTables() {
  static const FixedTables t = build();
  return t;
}

}  // namespace mp3
}  // namespace audio
}  // namespace vantri
