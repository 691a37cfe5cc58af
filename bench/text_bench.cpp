// Text helpers on 1 MiB inputs, each beside the memcpy of the same bytes that bounds it.
//   ./vantri bench text
#include <cstring>
#include <string>
#include <vector>

#include "scripting/utils/base64.h"
#include "scripting/utils/convert_utf_string.h"
#include "support/bench_ratio.h"

namespace {

constexpr size_t kMiB = 1 << 20;

// 1 MiB of base64 text (of 786,432 pseudo-random bytes).
const std::string& base64_text() {
  static const std::string text = [] {
    // 1,048,576 / 4 * 3 = 786,432 bytes, a multiple of 3, so the encoding needs no padding and
    // comes to exactly 1 MiB.
    std::vector<uint8_t> bytes(kMiB / 4 * 3);
    uint32_t x = 2463534242u;
    for (auto& b : bytes) {
      // A xorshift step: the state must start non-zero, since zero would stay zero, and the fixed
      // seed gives the same bytes in every run.
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      b = static_cast<uint8_t>(x);
    }
    return base64_encode(bytes.data(), bytes.size());
  }();
  return text;
}

// 1 MiB of UTF-8: runs of ASCII mixed with 2-, 3- and 4-byte characters.
const std::string& utf8_text() {
  static const std::string text = [] {
    const char* pieces[] = {"The quick brown fox ", "caf\xC3\xA9 ", "\xE4\xB8\xAD\xE6\x96\x87 ",
                            "jumps over ", "\xF0\x9F\x98\x80 ", "na\xC3\xAFve ", "\xED\x95\x9C "};
    std::string s;
    size_t i = 0;
    while (s.size() < kMiB - 32) s += pieces[i++ % (sizeof pieces / sizeof pieces[0])];
    // The loop adds whole pieces of at most 20 bytes and stops at kMiB - 32 or just past it, so
    // the size is at most kMiB - 13: the subtraction cannot wrap, and the ASCII filler reaches 1
    // MiB without cutting a character.
    s.append(kMiB - s.size(), 'x');
    return s;
  }();
  return text;
}

void memcpy_of(benchmark::State& state, const std::string& src) {
  std::vector<char> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    // Makes the copied bytes count as observed, so the compiler cannot drop the memcpy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}

void BM_Base64Decode_1MiB(benchmark::State& state) {
  // Fetched before the timed loop, so building the text on first use is not measured.
  const std::string& text = base64_text();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    int r = base64_decode(text.data(), text.size(), out);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(out.data());
  }
  // Counts the encoded bytes read, not the 786,432 decoded ones, so the rate compares directly
  // with the memcpy of the same text.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Memcpy_Base64Text_1MiB(benchmark::State& state) { memcpy_of(state, base64_text()); }

void BM_Utf8ToUtf16_1MiB(benchmark::State& state) {
  const std::string& text = utf8_text();
  std::u16string out;
  for (auto _ : state) {
    bool ok = utf8_to_utf16(text, &out);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Memcpy_Utf8Text_1MiB(benchmark::State& state) { memcpy_of(state, utf8_text()); }

}  // namespace

BENCHMARK(BM_Base64Decode_1MiB);
BENCHMARK(BM_Memcpy_Base64Text_1MiB);
BENCHMARK(BM_Utf8ToUtf16_1MiB);
BENCHMARK(BM_Memcpy_Utf8Text_1MiB);
// These strings repeat the function names registered above; rename both together.
VANTRI_BENCH_RATIO("BM_Base64Decode_1MiB", "BM_Memcpy_Base64Text_1MiB");
VANTRI_BENCH_RATIO("BM_Utf8ToUtf16_1MiB", "BM_Memcpy_Utf8Text_1MiB");
