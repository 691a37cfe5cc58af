// Reading one zip entry from its central-directory position (internal to the zip bundle).
//   ZipEntryReader reader;                                   // one per archive handle
//   int64_t n = reader.read(zip, entry.position, want, &out);
// minizip hands over the entry's stored bytes (a raw open); a deflated entry is inflated here by
// one inflate state kept from read to read. The entry's input and output are given to inflate
// at once where they fit, so a small entry is inflated in one call, without a sliding window
// and without allocating. Sizes and CRC are honoured as minizip's own reading does: at most the
// bytes the entry holds, the CRC checked when the whole entry was read.
// A reader touches only itself, the handle given and the output: one thread at a time.
#ifndef VANTRI_RUNTIME_BUNDLE_ZIP_ENTRY_READ_H
#define VANTRI_RUNTIME_BUNDLE_ZIP_ENTRY_READ_H

#include <minizip/unzip.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

class ZipEntryReader {
 public:
  ZipEntryReader();
  ~ZipEntryReader();
  ZipEntryReader(const ZipEntryReader&) = delete;
  ZipEntryReader& operator=(const ZipEntryReader&) = delete;

  // Reads up to want bytes of the entry at position into out, which ends up holding exactly the
  // bytes read. Returns that count, or 0 (logged) when the entry cannot be read or is corrupt.
  int64_t read(unzFile zip, const unz64_file_pos& position, uint64_t want, std::vector<uint8_t>* out);
  int64_t read(unzFile zip, const unz64_file_pos& position, uint64_t want, std::string* out);

 private:
  template <typename Buffer>
  int64_t readEntry(unzFile zip, const unz64_file_pos& position, uint64_t want, Buffer* out);
  // The next piece of the entry's stored bytes into input_; false on a read error.
  bool refill(unzFile zip, uint64_t compressedSize);

  z_stream stream_;
  bool streamReady_ = false;
  bool inputEnded_ = false;
  std::vector<unsigned char> input_;  // stored bytes on their way to inflate; reused
};

#endif  // VANTRI_RUNTIME_BUNDLE_ZIP_ENTRY_READ_H
