// Reading one zip entry from its central-directory position (internal to the zip bundle).
// Thread-safe for distinct handles: it touches only the handle given and the output.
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

#endif  // VANTRI_RUNTIME_BUNDLE_ZIP_ENTRY_READ_H
