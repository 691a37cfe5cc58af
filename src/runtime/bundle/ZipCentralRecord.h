// One central-directory record read straight from the archive's bytes, for indexing without
// minizip's field-by-field reads (internal to the zip bundle).
//   ZipCentralRecord r;
//   if (zip_central_record_read(&window, position.pos_in_zip_directory, &r)) ... r.info, r.name
// It gives what unzGetCurrentFileInfo64 gives for the record (the fields, the date split as
// minizip splits it, the name) for the records that minizip reads no differently: a record with
// a ZIP64 size or offset, an extra field that runs past its length, or bytes past the end of the
// file give false, and the caller asks minizip, which then also says what is wrong. Positions
// are file offsets: valid only for an archive that starts at the start of its file (the bundle
// checks the first record against minizip's reading before it relies on them).
#ifndef VANTRI_RUNTIME_BUNDLE_ZIP_CENTRAL_RECORD_H
#define VANTRI_RUNTIME_BUNDLE_ZIP_CENTRAL_RECORD_H

#include <minizip/unzip.h>

#include <cstdint>

#include "runtime/bundle/ZipArchiveFile.h"

struct ZipCentralRecord {
  unz_file_info64 info;
  const char* name;  // info.size_filename bytes, valid until the window reads again
  uint64_t next;     // where the record after it starts
};

bool zip_central_record_read(ZipArchiveWindow* window, uint64_t position, ZipCentralRecord* out);

// The record's fields and name as minizip gave them are the same as `record`'s.
bool zip_central_record_matches(const ZipCentralRecord& record, const unz_file_info64& info, const char* name);

#endif  // VANTRI_RUNTIME_BUNDLE_ZIP_CENTRAL_RECORD_H
