// Writes zip archives for the tests with minizip's writer.
//   vantri_test::writeZip(path, {{"a/b.txt", "text"}, {"big.bin", data, vantri_test::kDeflated}});
//   vantri_test::writeZip(path, {{"ln", "/etc", vantri_test::kStored, S_IFLNK | 0777}});  // a link
// An item with a mode is written as a Unix host writes it (the mode in the external attributes'
// high half); one with a password is encrypted.
#ifndef VANTRI_TESTS_RUNTIME_ZIP_WRITER_H
#define VANTRI_TESTS_RUNTIME_ZIP_WRITER_H

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <string>
#include <vector>

namespace vantri_test {

constexpr int kStored = 0;
constexpr int kDeflated = Z_DEFLATED;

struct ZipItem {
  std::string name;  // a name ending in '/' is a directory record
  std::string content;
  int method = kStored;
  unsigned mode = 0;  // Unix mode bits, S_IFMT included; 0: none given
  const char* password = nullptr;
};

inline void writeZip(const std::string& path, const std::vector<ZipItem>& items) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr) << path;
  for (const ZipItem& item : items) {
    zip_fileinfo info = {};
    info.tmz_date.tm_year = 2024;
    info.tmz_date.tm_mon = 4;
    info.tmz_date.tm_mday = 12;
    info.tmz_date.tm_hour = 10;
    info.external_fa = static_cast<uLong>(item.mode) << 16;
    constexpr uLong kUnixHost = 3 << 8 | 20;
    uLong crc = item.password != nullptr ? crc32(0, reinterpret_cast<const Bytef*>(item.content.data()),
                                                 static_cast<uInt>(item.content.size()))
                                         : 0;
    ASSERT_EQ(zipOpenNewFileInZip4_64(zf, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, item.method,
                                      item.method == kStored ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                      Z_DEFAULT_STRATEGY, item.password, crc, item.mode != 0 ? kUnixHost : 0, 0, 0),
              ZIP_OK);
    if (!item.content.empty()) {
      ASSERT_EQ(zipWriteInFileInZip(zf, item.content.data(), static_cast<unsigned>(item.content.size())), ZIP_OK);
    }
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

}  // namespace vantri_test

#endif  // VANTRI_TESTS_RUNTIME_ZIP_WRITER_H
