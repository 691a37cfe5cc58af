// A scripted media library for the platform node tests: installs functions of its own into
// MediaNdk (which then never opens libmediandk.so) and records what the nodes ask of them.
//   FakeMedia& m = installFakeMedia();
//   m.tracks = {FakeFormat().str("mime", "video/avc"), FakeFormat().str("mime", "audio/mp4a-latm")...};
//   m.samples = {{bytes, timeUs}, ...};                  // the selected track's samples
//   auto d = createPlatformDemuxer(existingFile);        // over the fake
//   EXPECT_EQ(m.selected, 1);
// The codec side: every queued input comes out as one output buffer with the same bytes, unless
// the mode says otherwise. One fake per process (each ctest case runs in its own).
#ifndef VANTRI_TESTS_SUPPORT_NATIVE_FAKE_MEDIA_NDK_H
#define VANTRI_TESTS_SUPPORT_NATIVE_FAKE_MEDIA_NDK_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FakeFormat {
  std::map<std::string, std::string> strings;
  std::map<std::string, int32_t> ints;
  std::map<std::string, int64_t> longs;
  FakeFormat& str(const std::string& k, const std::string& v) {
    strings[k] = v;
    return *this;
  }
  FakeFormat& i32(const std::string& k, int32_t v) {
    ints[k] = v;
    return *this;
  }
  FakeFormat& i64(const std::string& k, int64_t v) {
    longs[k] = v;
    return *this;
  }
};

struct FakeSample {
  std::vector<uint8_t> bytes;
  int64_t timeUs = 0;
};

enum class FakeCodecMode {
  ECHO,           // each input is one output buffer with the same bytes
  SILENT,         // takes input, never gives output
  STALLED,        // takes no input, gives no output
  FORMAT_CHANGE,  // announces `outputFormat` before the first output, then echoes
};

struct FakeMedia {
  // Extractor.
  std::vector<FakeFormat> tracks;
  std::vector<FakeSample> samples;
  bool extractorNewFails = false;
  bool nullTrackFormat = false;  // getTrackFormat gives null
  int seekStatus = 0;
  // What the extractor saw.
  int extractorsAlive = 0;
  int fdGiven = -1;
  int64_t offsetGiven = -1, lengthGiven = -1;
  bool fdOpenAtDelete = false;  // the descriptor was still open when the extractor went
  std::string location;         // of setDataSource
  long selected = -1;
  std::vector<int64_t> seeks;  // microseconds asked
  std::vector<int> seekModes;
  std::vector<size_t> readCapacities;
  int formatsAlive = 0;  // track formats handed out and not deleted

  // Codec.
  FakeCodecMode mode = FakeCodecMode::ECHO;
  bool createCodecFails = false;
  size_t inputCapacity = 65536;
  FakeFormat outputFormat;   // for FORMAT_CHANGE
  int32_t outputOffset = 0;  // offset of the data in each output buffer
  // What the codec saw.
  std::string codecMime;
  FakeFormat configured;
  bool configuredWithoutFormat = false;
  bool started = false, stopped = false, deleted = false;
  std::vector<size_t> queuedSizes;
  std::vector<int64_t> queuedTimes;
  int outputPolls = 0;
  int inputPolls = 0;
  int heldInputs = 0;  // dequeued and not queued back
};

// Resets MediaNdk and installs the fake's functions in every family; returns the fresh fake.
FakeMedia& installFakeMedia();
FakeMedia& fakeMedia();

#endif  // VANTRI_TESTS_SUPPORT_NATIVE_FAKE_MEDIA_NDK_H
