// The v-console's buffer: message clipping, line records, the hand-over and the buffer's end.
#include "js-bindings/rt-debuggable/VConsole.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "js-bindings/rt-debuggable/VConsoleRegistry.h"

namespace {

struct ClipCase {
  const char* name;
  std::string message;
  std::string expected;
};

class VConsoleClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(VConsoleClip, KeepsWholeCharactersWithin1024Bytes) {
  const ClipCase& c = GetParam();
  std::string clipped = vconsole_clip_message(c.message);
  EXPECT_EQ(clipped, c.expected);
  EXPECT_LE(clipped.size(), VConsole::kMessageLimit);
}

std::string times(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

const std::string kFffd = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Cases, VConsoleClip,
    ::testing::Values(
        ClipCase{"short_text_unchanged", "h\xC3\xA9llo \xF0\x9F\x98\x80", "h\xC3\xA9llo \xF0\x9F\x98\x80"},
        ClipCase{"exactly_1024_bytes", std::string(1024, 'a'), std::string(1024, 'a')},
        ClipCase{"ascii_cut_at_1024", std::string(2000, 'a'), std::string(1024, 'a')},
        // 341 three-byte characters make 1023 bytes; the 342nd would end at byte 1026.
        ClipCase{"three_byte_characters", times("\xE2\x82\xAC", 400), times("\xE2\x82\xAC", 341)},
        ClipCase{"four_byte_character_across_the_cut", std::string(1022, 'a') + "\xF0\x9F\x98\x80",
                 std::string(1022, 'a')},
        ClipCase{"invalid_byte_replaced", "a\xFF" "b", "a" + kFffd + "b"},
        ClipCase{"encoded_surrogate_replaced", "x\xED\xA0\x80", "x" + kFffd + kFffd + kFffd},
        ClipCase{"overlong_form_replaced", "\xC0\xAF", kFffd + kFffd},
        ClipCase{"truncated_sequence_at_the_end", "ok\xE2\x82", "ok" + kFffd + kFffd},
        ClipCase{"embedded_nul_kept", std::string("a\0b", 3), std::string("a\0b", 3)}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST(VConsoleRecord, FormatsLinesInOrder) {
  VConsole vc;
  vc.allocate();
  vc.record("log", "hello");
  vc.record("warn", "it's");
  vc.record("error", "");
  std::vector<std::string> lines;
  ASSERT_TRUE(vc.takeLines(&lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"console.log('hello')", "console.warn('it's')", "console.error('')"}));
}

TEST(VConsoleRecord, NothingBeforeAllocation) {
  VConsole vc;
  EXPECT_FALSE(vc.record("log", "x"));
  std::vector<std::string> lines;
  EXPECT_FALSE(vc.takeLines(&lines));
  vc.allocate();
  vc.allocate();
  EXPECT_EQ(vc.lineCapacity(), VConsole::kInitialLineCapacity);
  EXPECT_TRUE(vc.record("log", "x"));
}

TEST(VConsoleRecord, NotifiesOncePerHandOver) {
  VConsole vc;
  vc.allocate();
  EXPECT_TRUE(vc.record("log", "1"));
  EXPECT_FALSE(vc.record("log", "2"));
  EXPECT_FALSE(vc.record("info", "3"));
  std::vector<std::string> lines;
  ASSERT_TRUE(vc.takeLines(&lines));
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_FALSE(vc.notified());
  EXPECT_TRUE(vc.record("log", "4"));
  EXPECT_FALSE(vc.record("log", "5"));
}

TEST(VConsoleRecord, SecondHandOverFindsNothing) {
  VConsole vc;
  vc.allocate();
  vc.record("log", "a");
  std::vector<std::string> lines;
  ASSERT_TRUE(vc.takeLines(&lines));
  std::vector<std::string> again{"kept"};
  EXPECT_FALSE(vc.takeLines(&again));
  EXPECT_EQ(again, std::vector<std::string>{"kept"});
  EXPECT_EQ(vc.used(), 0);
}

TEST(VConsoleRecord, DiscardsEveryLineWhenTheNextMightNotFit) {
  VConsole vc;
  vc.allocate();
  const std::string message(1000, 'm');
  // Each line is 8 + 3 + 2 + 1000 + 2 = 1015 bytes and needs 1020. After k lines
  // 1048576 - 1015k > 1020 holds up to k = 1032, so the 1033rd line still fits and the 1034th
  // discards all of them.
  for (int i = 0; i < 1033; ++i) vc.record("log", message);
  ASSERT_EQ(vc.lineCount(), 1033u);
  EXPECT_EQ(vc.used(), 1033 * 1015);
  const std::string last = std::string(999, 'm') + "L";
  EXPECT_FALSE(vc.record("log", last)) << "the waiting lines were notified already";
  EXPECT_EQ(vc.lineCount(), 1u);
  std::vector<std::string> lines;
  ASSERT_TRUE(vc.takeLines(&lines));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0] == "console.log('" + last + "')");
}

TEST(VConsoleRecord, ShortLinesFillTheBufferToItsEnd) {
  VConsole vc;
  vc.allocate();
  // "console.log('x')" is 16 bytes and needs 21: 65,535 lines use 1,048,560 bytes, 16 remain.
  for (int i = 0; i < 65535; ++i) vc.record("log", "x");
  ASSERT_EQ(vc.lineCount(), 65535u);
  vc.record("log", "y");
  EXPECT_EQ(vc.lineCount(), 1u);
  EXPECT_EQ(vc.used(), 16);
}

TEST(VConsoleRecord, LineTablesDoubleWhenFull) {
  VConsole vc;
  vc.allocate();
  for (int i = 0; i < 5000; ++i) vc.record("log", std::to_string(i));
  EXPECT_EQ(vc.lineCapacity(), 8192);
  std::vector<std::string> lines;
  ASSERT_TRUE(vc.takeLines(&lines));
  ASSERT_EQ(lines.size(), 5000u);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(lines[i], "console.log('" + std::to_string(i) + "')");
}

TEST(VConsoleRecord, LongMessageIsCutOnACharacterBoundary) {
  VConsole vc;
  vc.allocate();
  vc.record("log", times("\xC3\xA9", 600) + "\xFF");
  std::vector<std::string> lines;
  ASSERT_TRUE(vc.takeLines(&lines));
  EXPECT_EQ(lines[0], "console.log('" + times("\xC3\xA9", 512) + "')");
}

TEST(VConsoleRecord, ConcurrentHandOversLoseAndRepeatNothing) {
  VConsole vc;
  vc.allocate();
  constexpr int kLines = 20000;
  std::vector<std::string> taken;
  std::atomic<bool> done{false};
  std::thread host([&] {
    std::vector<std::string> lines;
    while (!done.load() || vc.lineCount() > 0) {
      if (vc.takeLines(&lines)) taken.insert(taken.end(), lines.begin(), lines.end());
    }
  });
  for (int i = 0; i < kLines; ++i) vc.record("log", std::to_string(i));
  done = true;
  host.join();
  ASSERT_EQ(taken.size(), static_cast<size_t>(kLines));
  for (int i = 0; i < kLines; ++i) ASSERT_EQ(taken[i], "console.log('" + std::to_string(i) + "')");
}

TEST(VConsoleRegistry, UnknownAndStaleHandlesFindNothing) {
  VConsole* vc = new VConsole();
  uint64_t handle = VConsoleRegistry::add(vc);
  EXPECT_NE(handle, 0u);
  int calls = 0;
  EXPECT_TRUE(VConsoleRegistry::with(handle, [&](VConsole& found) {
    EXPECT_EQ(&found, vc);
    ++calls;
  }));
  EXPECT_FALSE(VConsoleRegistry::with(0, [&](VConsole&) { ++calls; }));
  EXPECT_FALSE(VConsoleRegistry::with(handle + 1000, [&](VConsole&) { ++calls; }));
  EXPECT_FALSE(VConsoleRegistry::with(reinterpret_cast<uintptr_t>(vc), [&](VConsole&) { ++calls; }));
  VConsoleRegistry::remove(handle);
  delete vc;
  VConsole* next = new VConsole();  // may reuse the address; never the handle
  uint64_t nextHandle = VConsoleRegistry::add(next);
  EXPECT_NE(nextHandle, handle);
  EXPECT_FALSE(VConsoleRegistry::with(handle, [&](VConsole&) { ++calls; }));
  EXPECT_EQ(calls, 1);
  VConsoleRegistry::remove(nextHandle);
  delete next;
}

}  // namespace
