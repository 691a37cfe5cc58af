// Reading one zip entry from its central-directory position (internal to the zip readers):
// whole into a buffer, or streamed in chunks.
//   ZipEntryReader reader;                                   // one per archive handle
//   int64_t n = reader.read(zip, entry.position, want, &out);
//   if (zip_entry_open(zip, position) == UNZ_OK) {
//     int n;
//     while ((n = zip_entry_read(zip, buf, sizeof buf)) > 0) use(buf, n);
//     bool good = n == 0 && zip_entry_close(zip) == UNZ_OK;   // the CRC is checked at the close
//   }
// minizip hands over the entry's stored bytes (a raw open); a deflated entry is inflated here by
// one inflate state kept from read to read. The entry's input and output are given to inflate
// at once where they fit, so a small entry is inflated in one call, without a sliding window
// and without allocating. Sizes and CRC are honoured as minizip's own reading does: at most the
// bytes the entry holds, the CRC checked when the whole entry was read.
// A reader touches only itself, the handle given and the output: one thread at a time. Streamed
// reads never give more than the size the archive declares for the entry; each call touches
// only the handle given and the output (thread-safe for distinct handles).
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

// Opens the entry at position for reading: UNZ_OK, or minizip's code (logged; nothing left open).
int zip_entry_open(unzFile zip, const unz64_file_pos& position);
// The next bytes of the open entry: a count, 0 at its end, or minizip's negative code (logged).
int zip_entry_read(unzFile zip, void* buf, unsigned size);
// Closes the open entry: UNZ_OK, or UNZ_CRCERROR (logged) when it was read to its end and its
// bytes do not match the CRC the archive gives.
int zip_entry_close(unzFile zip);

#endif  // VANTRI_RUNTIME_BUNDLE_ZIP_ENTRY_READ_H
