/*
 * Makes one 40x40 RGB picture, records its PNG and JPEG decode and encode results on the main
 * thread, then has eight threads repeat the same work and counts the rounds whose results differ.
 * The threads share the inputs and expected bytes read-only and write only to an atomic counter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "codec_test_support.h"
#include "image/ImageCodec.h"
#include "image_fixtures.h"

using fixtures::Bytes;

// Codec objects share nothing: several threads decoding and encoding at once get the results a
// single thread gets.
TEST(ImageCodecThreads, ConcurrentDecodesAndEncodesAgree) {
  std::vector<Bytes> rows;
  for (int y = 0; y < 40; ++y) {
    Bytes row(40 * 3);
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 5 + y * 3);
    rows.push_back(row);
  }
  Bytes png = fixtures::png(40, 40, PNG_COLOR_TYPE_RGB, 8, rows);
  Bytes packed;
  for (const Bytes& r : rows) packed.insert(packed.end(), r.begin(), r.end());
  Bytes jpeg = fixtures::jpeg(40, 40, 3, JCS_RGB, packed, 90);
  const auto pngExpected = fixtures::decode_all(png).pixels;
  const auto jpegExpected = fixtures::decode_all(jpeg).pixels;
  // Height comes before width in this initializer; 120 is the stride, 40 pixels of 3 bytes,
  // matching packed, which has no gaps between rows.
  BitmapInfo info{0, RGB888, 40, 0, 120, 40, 1};
  Bytes pngEncoded, jpegEncoded;
  ImageCodec::createEncoder(ImageCodec::kFormatPNG)->encodeToMemory(info, packed.data(), pngEncoded);
  ImageCodec::createEncoder(ImageCodec::kFormatJPEG)->encodeToMemory(info, packed.data(), jpegEncoded);

  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // Capturing by reference holds because the joins below finish before these locals are
    // destroyed. Encoders are created anew for each call, since one encoder accepts a single
    // encode.
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        if (fixtures::decode_all(png).pixels != pngExpected) ++mismatches;
        if (fixtures::decode_all(jpeg).pixels != jpegExpected) ++mismatches;
        Bytes p, j;
        ImageCodec::createEncoder(ImageCodec::kFormatPNG)->encodeToMemory(info, packed.data(), p);
        ImageCodec::createEncoder(ImageCodec::kFormatJPEG)->encodeToMemory(info, packed.data(), j);
        if (p != pngEncoded || j != jpegEncoded) ++mismatches;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
}
