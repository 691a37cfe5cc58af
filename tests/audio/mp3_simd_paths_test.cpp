// Every vector path of the MP3 stages gives the same bits as the portable one (the only path
// on processors without those instruction sets): each reference file, and damaged copies of it,
// decoded at every level this processor has.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/AudioChainDecode.h"
#include "audio/mp3/MP3Simd.h"
#include "support/native/mp3_fixtures.h"

using namespace vantri::audio;
using vantri::audio::mp3::Mp3Simd;

namespace {

struct Decoded {
  uint32_t status = 0;
  uint32_t decodeErrors = 0;
  std::vector<int16_t> pcm;
  bool operator==(const Decoded& o) const {
    return status == o.status && decodeErrors == o.decodeErrors && pcm == o.pcm;
  }
};

Decoded decodeAt(const std::string& path, Mp3Simd level) {
  mp3::mp3LimitSimd(level);
  AudioChainResult r;
  Decoded d;
  d.status = audioChainDecodeFile(path, 0, &r);
  d.decodeErrors = r.decodeErrors;
  d.pcm = std::move(r.pcm);
  mp3::mp3LimitSimd(Mp3Simd::kAvx512Ifma);
  return d;
}

std::vector<std::string> fixtureNames() {
  std::vector<std::string> names;
  std::ifstream manifest(mp3FixtureDir() + "/manifest");
  for (std::string line; std::getline(manifest, line);) {
    std::istringstream fields(line);
    std::string name;
    if (fields >> name) names.push_back(name);
  }
  return names;
}

// Copies of file with bytes overwritten and bits flipped past the first frame header, by a
// fixed generator: bad side information, scale factors, Huffman data and block types.
std::vector<std::vector<uint8_t>> damagedCopies(const std::vector<uint8_t>& file) {
  std::vector<std::vector<uint8_t>> copies;
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int k = 0; k < 3 && file.size() > 4096; ++k) {
    std::vector<uint8_t> c = file;
    int edits = 40 + 80 * k;
    for (int e = 0; e < edits; ++e) {
      size_t at = 1024 + next() % (c.size() - 1024);
      if (k == 0) c[at] = uint8_t(next() >> 24);
      else c[at] ^= uint8_t(1u << (next() >> 29));
    }
    copies.push_back(std::move(c));
  }
  return copies;
}

TEST(Mp3SimdPaths, EveryLevelGivesThePortableBits) {
  const Mp3Simd top = mp3::mp3SimdDetected();
  std::vector<std::string> names = fixtureNames();
  ASSERT_GE(names.size(), 20u) << "fixtures missing in " << mp3FixtureDir();
  if (top == Mp3Simd::kPortable) GTEST_SKIP() << "no vector paths on this processor";
  int files = 0;
  for (const std::string& name : names) {
    const Mp3Fixture* f = mp3Fixture(name);
    ASSERT_NE(f, nullptr) << name;
    std::vector<std::string> paths = {f->path};
    std::vector<std::vector<uint8_t>> damaged = damagedCopies(readBytes(f->path));
    for (size_t k = 0; k < damaged.size(); ++k) {
      // Named per process (other runs may share the directory) and removed below.
      std::string p = ::testing::TempDir() + "/simd-" + std::to_string(getpid()) + "-" + name + "-" +
                      std::to_string(k) + ".mp3";
      writeBytes(p, damaged[k]);
      paths.push_back(p);
    }
    for (const std::string& path : paths) {
      Decoded portable = decodeAt(path, Mp3Simd::kPortable);
      for (int level = 1; level <= int(top); ++level) {
        Decoded d = decodeAt(path, Mp3Simd(level));
        EXPECT_TRUE(d == portable) << path << " at level " << level << ": status " << d.status << " vs "
                                   << portable.status << ", " << d.pcm.size() << " vs " << portable.pcm.size()
                                   << " samples";
      }
      ++files;
    }
    for (size_t k = 1; k < paths.size(); ++k) std::remove(paths[k].c_str());
  }
  EXPECT_GT(files, 60);
}

}  // namespace
