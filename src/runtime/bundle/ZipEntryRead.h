// Reading one zip entry from its central-directory position (internal to the zip readers): whole
// into a buffer, or streamed in chunks.
//   if (zip_entry_open(zip, position) == UNZ_OK) {
//     int n;
//     while ((n = zip_entry_read(zip, buf, sizeof buf)) > 0) use(buf, n);
//     bool good = n == 0 && zip_entry_close(zip) == UNZ_OK;   // the CRC is checked at the close
//   }
// Reads never give more than the size the archive declares for the entry. Thread-safe for
// distinct handles: each call touches only the handle given and the output.
#ifndef VANTRI_RUNTIME_BUNDLE_ZIP_ENTRY_READ_H
#define VANTRI_RUNTIME_BUNDLE_ZIP_ENTRY_READ_H

#include <minizip/unzip.h>

#include <cstdint>
#include <string>
#include <vector>

// Reads up to want bytes of the entry at position into out, which ends up holding exactly the
// bytes read. Returns that count, or 0 (logged) when the entry cannot be read or is corrupt.
int64_t zip_read_entry(unzFile zip, const unz64_file_pos& position, uint64_t want, std::vector<uint8_t>* out);
int64_t zip_read_entry(unzFile zip, const unz64_file_pos& position, uint64_t want, std::string* out);

// Opens the entry at position for reading: UNZ_OK, or minizip's code (logged; nothing left open).
int zip_entry_open(unzFile zip, const unz64_file_pos& position);
// The next bytes of the open entry: a count, 0 at its end, or minizip's negative code (logged).
int zip_entry_read(unzFile zip, void* buf, unsigned size);
// Closes the open entry: UNZ_OK, or UNZ_CRCERROR (logged) when it was read to its end and its
// bytes do not match the CRC the archive gives.
int zip_entry_close(unzFile zip);

#endif  // VANTRI_RUNTIME_BUNDLE_ZIP_ENTRY_READ_H
