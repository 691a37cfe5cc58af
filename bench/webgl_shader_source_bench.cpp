// Scanning a 1 MiB shader source for its version directive, against the bound that any scan
// has: reading every byte (strlen, then memchr for a byte that is not there). The scan of a
// source full of preprocessor lines should stay within 16 times that bound (about 8 here).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "graphics/WebGLShaderSource.h"
#include "support/bench_ratio.h"

namespace {

// 1 MiB of "#define" and code lines, no version directive: every '#' is a candidate.
const std::string& source() {
  static const std::string s = [] {
    std::string text = "\n\n  ";
    while (text.size() < (1u << 20)) text += "#define VALUE_A 1.0\nfloat a = VALUE_A * 2.0;\n";
    return text;
  }();
  return s;
}

void BM_ShaderSourceSplit(benchmark::State& state) {
  const std::string& s = source();
  for (auto _ : state) {
    WebGLShaderSourceParts parts = webgl_shader_source_split(s.c_str());
    benchmark::DoNotOptimize(parts);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}

void BM_ReadEveryByte(benchmark::State& state) {
  const std::string& s = source();
  for (auto _ : state) {
    size_t n = std::strlen(s.c_str());
    const void* hit = std::memchr(s.data(), '\x01', n);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(hit);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}

}  // namespace

BENCHMARK(BM_ShaderSourceSplit);
BENCHMARK(BM_ReadEveryByte);
VANTRI_BENCH_RATIO("BM_ShaderSourceSplit", "BM_ReadEveryByte");
