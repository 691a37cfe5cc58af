// Opening a zip archive for minizip over positioned reads (internal to the zip bundle).
//   unzFile zip = zip_archive_open("/app/base.apk");   // null when unzOpen would fail
//   ... unzGoToFilePos64 / unzGetCurrentFileInfo64 / unzReadCurrentFile ...
//   unzClose(zip);                                     // closes the file too
// minizip reads the central directory and the local headers a field at a time (two and four
// bytes, each after a seek). Here those reads are served from a window of the file kept in
// memory, refilled with one pread where it does not cover them, and seeks only move a number:
// no system call per field and no stdio lock. Reads as large as the window go straight into
// minizip's buffer. The handle reads the file as it is at each read (a file cut short gives
// short reads, which minizip reports); it never maps the file. One handle, one thread.
#ifndef VANTRI_RUNTIME_BUNDLE_ZIP_ARCHIVE_FILE_H
#define VANTRI_RUNTIME_BUNDLE_ZIP_ARCHIVE_FILE_H

#include <minizip/unzip.h>

// unzOpen64 of `path` through the windowed reader; null on the same failures.
unzFile zip_archive_open(const char* path);

#endif  // VANTRI_RUNTIME_BUNDLE_ZIP_ARCHIVE_FILE_H
