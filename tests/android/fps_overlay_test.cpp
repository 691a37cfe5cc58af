// The FPS overlay's statistics and text: windows of ten presented frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "android/ModuleDebuggableFps.h"

namespace {

constexpr uint64_t kFrameNs = 16666667;
constexpr uint64_t kStart = 5000000000ull;

// Feeds ten frames 16.67 ms apart with the given draw counters and native calls.
std::string window(_FpsStats* s, const std::vector<uint32_t>& counters, uint32_t nativeCalls, uint64_t start) {
  std::string text;
  for (size_t i = 0; i < counters.size(); ++i) {
    const bool closed = fps_stats_frame(s, nativeCalls, counters[i], start + (i + 1) * kFrameNs, &text);
    EXPECT_EQ(closed, i + 1 == counters.size()) << i;
  }
  return text;
}

TEST(FpsOverlayTest, TheTextOfAWindow) {
  _FpsStats s;
  fps_stats_start(&s, 100, kStart);
  const std::string text = window(&s, {104, 110, 112, 112, 120, 121, 125, 130, 131, 140}, 12, kStart);
  EXPECT_EQ(text,
            "[FPS]               60.0\n[Average Draw Call]    4\n[Max Draw Call]        9\n"
            "[Min Draw Call]        0\n[JSB Call]            12");
  // The next window starts from this one's end.
  EXPECT_EQ(window(&s, {150, 160, 170, 180, 190, 200, 210, 220, 230, 240}, 3, kStart + 10 * kFrameNs),
            "[FPS]               60.0\n[Average Draw Call]   10\n[Max Draw Call]       10\n"
            "[Min Draw Call]       10\n[JSB Call]             3");
}

TEST(FpsOverlayTest, FiguresAreCappedToTheirColumns) {
  _FpsStats s;
  fps_stats_start(&s, 0, kStart);
  std::vector<uint32_t> counters;
  for (uint32_t i = 1; i <= 10; ++i) counters.push_back(i * 150000);
  EXPECT_EQ(window(&s, counters, 2000, kStart),
            "[FPS]               60.0\n[Average Draw Call]99999\n[Max Draw Call]    99999\n"
            "[Min Draw Call]    99999\n[JSB Call]           999");
}

TEST(FpsOverlayTest, TheFirstWindowIsMeasuredFromTheStartNotTheClocksOrigin) {
  // Counted from a record of zeros, the first frame would add a rate of about 0.2 (5 s since the
  // clock's origin) and a draw count equal to the whole counter.
  _FpsStats s;
  fps_stats_start(&s, 7000, kStart);
  const std::string text = window(&s, std::vector<uint32_t>(10, 7000), 0, kStart);
  EXPECT_EQ(text.substr(0, text.find('\n')), "[FPS]               60.0");
  EXPECT_NE(text.find("[Max Draw Call]        0"), std::string::npos);
}

TEST(FpsOverlayTest, TheCounterWrapsInUnsignedArithmetic) {
  _FpsStats s;
  fps_stats_start(&s, 0xfffffffe, kStart);
  const std::string text = window(&s, {0xffffffff, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 0, kStart);
  EXPECT_NE(text.find("[Average Draw Call]    1"), std::string::npos);
  EXPECT_NE(text.find("[Max Draw Call]        1"), std::string::npos);
}

}  // namespace
