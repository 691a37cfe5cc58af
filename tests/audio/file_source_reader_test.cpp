// FileSourceReader: reads in steps, keeps the consumer's remainder in front of fresh bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "audio/FileSourceReader.h"
#include "support/common/temp_dir.h"
#include "support/native/node_calls.h"
#include "support/native/mp3_fixtures.h"

using namespace vantri::audio;

namespace {

// A file of `size` patterned bytes in the test's directory.
std::string makeFile(const vantri_test::TempDir& dir, const std::string& name, size_t size) {
  std::string path = dir.file("reader-" + name + ".bin");
  std::vector<uint8_t> b(size);
  // The i >> 8 term shifts the pattern by one in each 256-byte block, since i * 7 alone repeats
  // every 256 bytes: byte 0 is 0 but byte 256 is 1. A read that is off by a whole block therefore
  // shows.
  for (size_t i = 0; i < size; ++i) b[i] = uint8_t(i * 7 + (i >> 8));
  writeBytes(path, b);
  return path;
}

// Plays the consumer: gives the list back to its owner with the last `keep` bytes of the first
// packet marked unconsumed. The remainder points into the packet's own data, so 300 kept of 6000
// starts at data + 5700. `keep` must not exceed the packet's length.
void releaseWithRemainder(AudioPacketList* list, size_t keep) {
  const AudioPacket& p = list->packets[0];
  list->hasRemainder = keep ? 1 : 0;
  list->remainder = keep ? p.data + p.length - keep : nullptr;
  list->remainderLength = uint32_t(keep);
  list->owner->releasePackets(list);
}

TEST(FileSourceReader, SmallFileThenEndOfStream) {
  vantri_test::TempDir dir("audio-reader");
  FileSourceReader r;
  ASSERT_TRUE(r.open(makeFile(dir, "ten", 10)));
  EXPECT_EQ(r.size(), 10u);
  EXPECT_EQ(r.kind(), uint32_t(SOURCE));
  EXPECT_EQ(r.processMode(), 1);
  NodeCalls s;
  r.setBytesCallback(recordNodeCall, &s);
  EXPECT_EQ(r.processBytes(4096), uint32_t(OK));
  ASSERT_NE(s.list, nullptr);
  ASSERT_EQ(s.list->packets.size(), 1u);
  EXPECT_EQ(s.list->packets[0].kind, uint32_t(BYTES));
  EXPECT_EQ(s.list->packets[0].length, 10u);
  EXPECT_EQ(s.list->owner, &r);
  releaseWithRemainder(s.list, 0);
  // The short read above still answered OK; the end shows only on the call that finds no bytes
  // left, and the callback gets it with a null list.
  EXPECT_EQ(r.processBytes(4096), uint32_t(END_OF_STREAM));
  EXPECT_EQ(s.list, nullptr);
  EXPECT_EQ(s.status, uint32_t(END_OF_STREAM));
  EXPECT_TRUE(r.isEndOfStream());
}

// `keep` is what the consumer leaves of a first 6000-byte packet; `nextSize` is the second
// request, which includes those bytes.
struct RemainderCase {
  size_t keep;
  uint32_t nextSize;
};

class ReaderRemainder : public ::testing::TestWithParam<RemainderCase> {};

TEST_P(ReaderRemainder, RemainderComesFirstInTheNextPacket) {
  const RemainderCase& c = GetParam();
  vantri_test::TempDir dir("audio-reader");
  std::string path = makeFile(dir, "remainder-" + std::to_string(c.keep), 50000);
  std::vector<uint8_t> file = readBytes(path);
  FileSourceReader r;
  ASSERT_TRUE(r.open(path));
  NodeCalls s;
  r.setBytesCallback(recordNodeCall, &s);
  ASSERT_EQ(r.processBytes(6000), uint32_t(OK));
  releaseWithRemainder(s.list, c.keep);
  // The position counts consumed bytes, not bytes read: with 300 kept it is 5700.
  EXPECT_EQ(r.position(), 6000u - c.keep);
  ASSERT_EQ(r.processBytes(c.nextSize), uint32_t(OK));
  const AudioPacket& p = s.list->packets[0];
  ASSERT_EQ(p.length, c.nextSize);
  // The packet is the file from the first unconsumed byte on.
  EXPECT_TRUE(std::equal(p.data, p.data + p.length, file.begin() + long(6000 - c.keep)));
}

// With 300 kept, 4096 asked means 3796 fresh bytes; 6000 and 6000 hands out the same packet again.
// 6000 - keep + nextSize has to stay within the 50000-byte file, or the second packet comes out
// short.
INSTANTIATE_TEST_SUITE_P(Sizes, ReaderRemainder,
                         ::testing::Values(RemainderCase{300, 4096}, RemainderCase{5000, 8192},
                                           RemainderCase{6000, 6000}, RemainderCase{1, 65536 - 50000 + 100}));

TEST(FileSourceReader, WithoutACallbackNothingIsPublished) {
  vantri_test::TempDir dir("audio-reader");
  FileSourceReader r;
  ASSERT_TRUE(r.open(makeFile(dir, "quiet", 100)));
  // With no consumer to hold anything back, the bytes count as consumed.
  EXPECT_EQ(r.processBytes(4096), uint32_t(OK));
  EXPECT_EQ(r.position(), 100u);
}

TEST(FileSourceReader, SeekAndReset) {
  vantri_test::TempDir dir("audio-reader");
  FileSourceReader none;
  EXPECT_EQ(none.seek(0, SEEK_SET), -1);
  EXPECT_FALSE(none.open(dir.file("no-such-file.mp3")));
  EXPECT_FALSE(none.isEndOfStream());

  std::string path = makeFile(dir, "seek", 20000);
  std::vector<uint8_t> file = readBytes(path);
  FileSourceReader r;
  ASSERT_TRUE(r.open(path));
  NodeCalls s;
  r.setBytesCallback(recordNodeCall, &s);
  ASSERT_EQ(r.processBytes(4096), uint32_t(OK));
  // Leaves the position at 3096 with 1000 bytes held, so a seek that kept them would deliver
  // file[3096] (180) rather than file[12345] (191).
  releaseWithRemainder(s.list, 1000);
  EXPECT_EQ(r.seek(12345, SEEK_SET), 0);
  EXPECT_EQ(r.position(), 12345u);  // the held bytes are gone
  ASSERT_EQ(r.processBytes(100), uint32_t(OK));
  EXPECT_EQ(s.list->packets[0].data[0], file[12345]);
  releaseWithRemainder(s.list, 0);
  // The file stays open across a reset, so the next read needs no new open.
  r.reset();
  EXPECT_EQ(r.position(), 0u);
  ASSERT_EQ(r.processBytes(100), uint32_t(OK));
  EXPECT_EQ(s.list->packets[0].data[0], file[0]);
}

// The codes are plain numbers here, so renumbering them breaks this test.
TEST(AudioNode, UnsupportedOperationsAnswerTheirCodes) {
  FileSourceReader r;
  EXPECT_EQ(r.processBytesNow(10), 1u);
  EXPECT_EQ(r.processPacketsNow(nullptr), 2u);
  EXPECT_EQ(r.processPackets(nullptr), 4u);
  EXPECT_FALSE(r.canProcessBytesNow());
  EXPECT_FALSE(r.canProcessPacketsNow());
  EXPECT_TRUE(audioFormatValid(MPEG_LAYER_III));
  EXPECT_FALSE(audioFormatValid(4));
  EXPECT_FALSE(audioFormatValid(0));
  EXPECT_FALSE(audioFormatValid(28));
}

}  // namespace
