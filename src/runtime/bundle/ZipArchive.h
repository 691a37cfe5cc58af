// A zip archive read record by record, as it is stored, for extracting it: every record of the
// central directory with its raw name and attributes, and each entry streamed in chunks.
//   std::unique_ptr<ZipArchive> zip(ZipArchive::open(fd));        // null: not a zip archive
//   std::vector<ZipRecord> records;
//   if (zip && zip->records(&records) == UNZ_OK)
//     for (const ZipRecord& r : records) zip_entry_open(zip->handle(), r.position) ...
// Unlike the zip bundle, nothing is normalised, merged or left out: judging the names is the
// caller's part. The archive is read through its own duplicate of the descriptor given (or the
// file opened read-only), with positioned reads, so a file renamed or replaced meanwhile is not
// seen. Owns the handle and the descriptor; one thread at a time.
#ifndef VANTRI_RUNTIME_BUNDLE_ZIP_ARCHIVE_H
#define VANTRI_RUNTIME_BUNDLE_ZIP_ARCHIVE_H

#include <minizip/unzip.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/path/Path.h"

// One record of the central directory.
struct ZipRecord {
  std::string name;   // the stored bytes (a NUL among them included)
  uint64_t size = 0;  // declared uncompressed size
  uint64_t compressedSize = 0;
  uint32_t crc = 0;
  uint16_t method = 0;              // 0 stored, 8 deflated, ...
  uint16_t flags = 0;               // general purpose bits (bit 0: encrypted)
  uint16_t madeBy = 0;              // version made by: the high byte is the host system
  uint32_t externalAttributes = 0;  // Unix hosts: the mode in the high 16 bits
  unz64_file_pos position{0, 0};
};

class ZipArchive {
 public:
  // Reads the archive through a duplicate of fd (the caller keeps its own). Null, logged, when
  // the file is no zip archive or its end-of-directory record does not hold together.
  static ZipArchive* open(int fd);
  // The regular file at path, opened read-only without following a last link.
  static ZipArchive* open(const Path& path);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Every record, in the directory's order: UNZ_OK, or minizip's code when a record cannot be
  // read or the directory holds fewer records than its end says (logged).
  int records(std::vector<ZipRecord>* out);
  // For zip_entry_open and its kin (ZipEntryRead.h); null for an archive of no entries.
  unzFile handle() const { return _zip; }

 private:
  explicit ZipArchive(unzFile zip) : _zip(zip) {}

  unzFile _zip;
};

#endif  // VANTRI_RUNTIME_BUNDLE_ZIP_ARCHIVE_H
