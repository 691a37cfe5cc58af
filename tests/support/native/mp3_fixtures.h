// MP3 reference material for the audio tests: files made by tools/make-mp3-fixtures.sh in the
// build tree (on first use, once per process), their mpg123 float references, and the PCM
// comparison used for the accuracy limits.
//   const Mp3Fixture* f = mp3Fixture("44100-j-cbr");
//   PcmDiff d = comparePcm(ours, readFloats(f->refPath), f->channels, f->samplesPerFrame, 2);
#ifndef VANTRI_TESTS_SUPPORT_NATIVE_MP3_FIXTURES_H
#define VANTRI_TESTS_SUPPORT_NATIVE_MP3_FIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

struct Mp3Fixture {
  std::string name;
  int rate = 0;
  int channels = 0;
  int samplesPerFrame = 0;
  bool vbr = false;
  bool id3 = false;
  std::string path;     // .mp3
  std::string refPath;  // mpg123's float output
};

// The fixture directory, made on first use; empty when the script failed.
const std::string& mp3FixtureDir();
// The named fixture from the manifest, or null.
const Mp3Fixture* mp3Fixture(const std::string& name);

std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<float> readFloats(const std::string& path);
// Whether the first frame after any ID3v2 tags carries a Xing or Info tag.
bool hasLameTag(const std::vector<uint8_t>& file);

struct PcmDiff {
  double rmsLsb = 1e9;  // in 16-bit steps (2^-15 of full scale)
  double maxLsb = 1e9;
  long shiftFrames = 0;  // ours[i + shift * frame] pairs with ref[i]
  size_t compared = 0;   // samples per channel compared
};
// Aligns by whole frames (|shift| <= maxShift) and returns the best alignment's differences.
PcmDiff comparePcm(const std::vector<int16_t>& ours, const std::vector<float>& ref, int channels,
                   int samplesPerFrame, int maxShift);
// Differences of ours[oursFrame ..] against ref[refFrame ..] over `frames` frames.
PcmDiff comparePcmAt(const std::vector<int16_t>& ours, long oursFrame, const std::vector<float>& ref,
                     long refFrame, int channels, int samplesPerFrame, long frames);

#endif  // VANTRI_TESTS_SUPPORT_NATIVE_MP3_FIXTURES_H
